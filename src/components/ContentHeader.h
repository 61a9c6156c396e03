// The header of a content page: an icon glyph beside a title and a subtitle on a coloured band.
#pragma once

#include "components/ControlTypes.h"

#include <QFrame>
#include <QLabel>

class TContentHeader : public QFrame {
    Q_OBJECT
public:
    explicit TContentHeader(QWidget* parent = nullptr);

    // The band's fill.
    void SetBackgroundFill(TAlphaColor color);
    // The icon as a glyph letter of the icon font.
    void SetIconGlyph(const QString& glyph);

    QFrame* recBackground;
    QLabel* lblIcon;
    QLabel* lblTitle;
    QLabel* lblSubTitle;
};
