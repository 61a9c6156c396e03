// An on/off switch: a rounded track with a round thumb that a tap moves to the other side; OnSwitch
// tells the new state, whether the user or the program switched it.
#pragma once

#include "components/ControlTypes.h"

#include <QAbstractButton>
#include <functional>

class TSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit TSwitch(QWidget* parent = nullptr);

    bool IsChecked() const { return isChecked(); }
    void SetIsChecked(bool on) { setChecked(on); }
    std::function<void(TSwitch* sender)> OnSwitch;

    // The switch takes a finger's height; the track and thumb are drawn kDrawnHeight high in its middle.
    static constexpr int kWidth = 54;
    static constexpr int kHeight = 40;
    static constexpr int kDrawnHeight = 30;
    static constexpr TAlphaColor kOnColor = 0xFF287D25;
    static constexpr TAlphaColor kOffColor = 0xFFC8C8C8;

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
