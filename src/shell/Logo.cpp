/*
 * Draws the word mark centred on a transparent pixmap.
 */
#include "shell/Logo.h"

#include <QFontMetricsF>
#include <QPainter>

QPixmap LogoPicture(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString mark = QStringLiteral("QIRA");
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(100);
    // As large as the height allows, and narrower than the picture.
    const double widthScale = 0.9 * size.width() / QFontMetricsF(font).horizontalAdvance(mark);
    // The mark is measured at 100 pixels and scaled: if it is 300 wide there, a 200 by 100 picture
    // allows 75 by height and 60 by width, so 60 is used.
    font.setPixelSize(std::max(1, int(std::min(0.75 * size.height(), 100 * widthScale))));
    painter.setFont(font);
    painter.setPen(QColor(0xFF3E943B));
    painter.drawText(picture.rect(), Qt::AlignCenter, mark);
    return picture;
}
