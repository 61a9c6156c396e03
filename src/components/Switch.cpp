/*
 * Draws the switch from the button's own checked and enabled state and passes each change of the
 * checked state on to OnSwitch.
 */
#include "components/Switch.h"

#include <QPainter>

TSwitch::TSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    // Setting the state it already has emits no toggled, so OnSwitch is not called.
    connect(this, &QAbstractButton::toggled, this, [this] {
        if (OnSwitch)
            OnSwitch(this);
    });
}

void TSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QRectF drawn(0, (height() - kDrawnHeight) / 2.0, width(), kDrawnHeight);
    const QRectF track = drawn.adjusted(1, 3, -1, -3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(isChecked() ? kOnColor : kOffColor));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal diameter = drawn.height() - 2;
    // The thumb is 30 - 2 = 28 across, so x is 1 when off and 54 - 28 - 1 = 25 when on.
    const qreal x = isChecked() ? width() - diameter - 1 : 1;
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    painter.drawEllipse(QRectF(x, drawn.top() + 1, diameter, diameter));
}
