// The application's style over the platform's: the size a finger needs where the style sheet cannot
// give it (the buttons inside a line edit: clear, open the calendar) and the icons drawn for them.
#pragma once

#include <QProxyStyle>

class TFingerStyle final : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};
