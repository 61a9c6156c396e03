// A check box a finger high that answers a tap anywhere on it, not only on its box and its text
// (which the style sheet's check boxes do, whatever the application's style says).
#pragma once

#include <QCheckBox>

class TFingerCheckBox final : public QCheckBox {
    Q_OBJECT
public:
    explicit TFingerCheckBox(const QString& text, QWidget* parent = nullptr);

protected:
    bool hitButton(const QPoint& pos) const override;
};
