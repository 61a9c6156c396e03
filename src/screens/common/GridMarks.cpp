/*
 * Draws a cell whose text is exactly one of the two marks as painted lines, and leaves any other
 * cell to the standard delegate. For a mark, the style first draws the cell without text, then the
 * lines go on top.
 */
#include "screens/common/GridMarks.h"

#include <QApplication>
#include <QPainter>

void TGridMarkDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString mark = index.data().toString();
    if (mark != kAddMark && mark != kDeleteMark) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Only this copy loses its text: the style still draws the cell's background and selection,
    // but no small font glyph under the lines.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text.clear();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);

    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QColor ink = foreground.isValid() ? foreground.value<QBrush>().color() : option.palette.color(QPalette::Text);
    // With a mark side of 20 the square is 16 wide, and the round caps add 2 at each end.
    constexpr qreal line = 4;
    // The lines' round ends reach the square's edges.
    QRectF square(0, 0, kMarkSide - line, kMarkSide - line);
    square.moveCenter(QRectF(option.rect).center());
    // The view uses the same painter for other cells, so pen and antialiasing are put back
    // afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ink, line, Qt::SolidLine, Qt::RoundCap));
    if (mark == kDeleteMark) {
        painter->drawLine(square.topLeft(), square.bottomRight());
        painter->drawLine(square.bottomLeft(), square.topRight());
    } else {
        painter->drawLine(QPointF(square.center().x(), square.top()), QPointF(square.center().x(), square.bottom()));
        painter->drawLine(QPointF(square.left(), square.center().y()), QPointF(square.right(), square.center().y()));
    }
    painter->restore();
}
