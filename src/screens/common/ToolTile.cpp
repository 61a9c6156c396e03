/*
 * Paints a tool button entirely by hand from colours held as state: the setters store values and
 * ask for a repaint, and paintEvent lays frame, picture and caption over each other in that order.
 * Whether a tile counts as active is not stored separately but follows from its stroke thickness,
 * so SetColors with a thickness of 3 or more marks it too.
 */
#include "screens/common/ToolTile.h"

#include "components/IconFont.h"

#include <QPainter>

TToolTile::TToolTile(const QString& objectName, const QString& glyph, const QString& caption, QWidget* parent, Shape shape)
    : QPushButton(caption, parent), glyph(glyph), shape(shape)
{
    setObjectName(objectName);
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::NoFocus);
}

void TToolTile::Reset()
{
    SetColors(0xFF808080, 1, 0xFFE0E0E0);
    SetGlyphColor(0xFF808080);
}

void TToolTile::Mark()
{
    // The glyph keeps its colour here, whereas Reset puts it back to grey.
    SetColors(0xFF000000, 3, 0xFFFFFFFF);
}

void TToolTile::SetColors(TAlphaColor strokeColor, float thickness, TAlphaColor fillColor)
{
    stroke = strokeColor;
    strokeThickness = thickness;
    fill = fillColor;
    update();
}

void TToolTile::SetGlyphColor(TAlphaColor color)
{
    glyphColor = color;
    update();
}

void TToolTile::SetShapeColors(TAlphaColor strokeColor, TAlphaColor fillColor)
{
    shapeStroke = strokeColor;
    shapeFill = fillColor;
    update();
}

void TToolTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    // A pen straddles its line, so the rectangle moves in by half the thickness: at 3 the inset is
    // 1.5 and the whole frame stays inside the widget.
    const qreal inset = strokeThickness / 2;
    painter.setPen(QPen(QColor::fromRgba(stroke), strokeThickness));
    painter.setBrush(QColor::fromRgba(fill));
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
    // On the 50 by 64 tile this is 34 by 36 and ends at y 42, just above the caption, which starts
    // at 44.
    const QRectF picture(8, 6, width() - 16, height() - 28);
    if (shape == Shape::Glyph) {
        IconFont::Draw(painter, picture, glyph, 28, QColor::fromRgba(glyphColor));
    } else {
        painter.setPen(QPen(QColor::fromRgba(shapeStroke), 2));
        painter.setBrush(QColor::fromRgba(shapeFill));
        const QRectF box = picture.adjusted(2, 2, -2, -2);
        if (shape == Shape::Circle)
            painter.drawEllipse(box);
        else
            painter.drawRect(box);
    }
    painter.setPen(Qt::black);
    // Long captions ("Move Area") shrink to the tile's width rather than lose letters.
    QFont font = painter.font();
    // Tries 11, 10 and 9 pixels until the caption fits 48 of the 50 pixels, and stops at 8 even if
    // it is still too wide.
    int size = 11;
    font.setPixelSize(size);
    while (size > 8 && QFontMetrics(font).horizontalAdvance(text()) > width() - 2)
        font.setPixelSize(--size);
    painter.setFont(font);
    painter.drawText(QRectF(0, height() - 20, width(), 18), Qt::AlignCenter, text());
}
