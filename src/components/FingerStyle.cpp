#include "components/FingerStyle.h"

#include "components/StyleBook.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// What the icons of a line edit's buttons are drawn as large as: a finger's button shows a mark
// that can be seen, in the middle of an area that can be hit.
constexpr int kIconSide = 24;

QPixmap BlankIcon()
{
    QPixmap icon(kIconSide, kIconSide);
    icon.fill(Qt::transparent);
    return icon;
}

// A white cross on a grey disc: the button that empties a search or name box.
QIcon ClearIcon()
{
    QPixmap icon = BlankIcon();
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x9E, 0x9E, 0x9E));
    painter.drawEllipse(QRectF(0, 0, kIconSide, kIconSide));
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    const qreal near = kIconSide * 0.3, far = kIconSide * 0.7;
    painter.drawLine(QPointF(near, near), QPointF(far, far));
    painter.drawLine(QPointF(near, far), QPointF(far, near));
    return QIcon(icon);
}

// A dark triangle pointing down: the button that opens a list or calendar under its box.
QIcon DropIcon()
{
    QPixmap icon = BlankIcon();
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    QPainterPath triangle;
    triangle.moveTo(kIconSide * 0.1, kIconSide * 0.3);
    triangle.lineTo(kIconSide * 0.9, kIconSide * 0.3);
    triangle.lineTo(kIconSide * 0.5, kIconSide * 0.75);
    triangle.closeSubpath();
    painter.drawPath(triangle);
    return QIcon(icon);
}
}

int TFingerStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // A line edit's button is its icon size and 2 pixels high (and 6 wide).
    if (metric == PM_LineEditIconSize)
        return StyleBook::kFingerSide - 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QIcon TFingerStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon == SP_LineEditClearButton)
        return ClearIcon();
    if (icon == SP_ArrowDown)
        return DropIcon();
    return QProxyStyle::standardIcon(icon, option, widget);
}
