/*
 * Paints a checkable row in two pieces, a fixed-size tick centred in a square at the row's start
 * and the ordinary item beside it, and turns left taps into changes of the check state. Painting
 * and hit testing both take the square from TickArea, so what is drawn and what answers a tap stay
 * in step. Rows without a tick go to QStyledItemDelegate unchanged.
 */
#include "components/FingerTickDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
// A row with a tick is never lower than a finger needs.
constexpr int kTickRowHeight = 44;

bool HasTick(const QModelIndex& index)
{
    return index.flags().testFlag(Qt::ItemIsUserCheckable) && index.data(Qt::CheckStateRole).isValid();
}

const QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}
}

QRect TFingerTickDelegate::TickArea(const QRect& cell)
{
    // The width follows the row's height but never falls below 44: a cell 30 high gets an area 44
    // wide and 30 high, one 60 high gets 60 by 60.
    const int side = std::max(cell.height(), kTickRowHeight);
    return {cell.left(), cell.top(), side, cell.height()};
}

void TFingerTickDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (!item.features.testFlag(QStyleOptionViewItem::HasCheckIndicator)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QRect area = TickArea(option.rect);
    // With the flag cleared the style draws no box of its own. The rest of the item starts at
    // right() + 1 because QRect::right() is the last column inside the area.
    item.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    item.rect.setLeft(area.right() + 1);
    const QStyle* style = StyleOf(option);
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, option.widget);

    QStyleOptionViewItem tick = option;
    tick.rect = QRect(0, 0, kTickSide, kTickSide);
    tick.rect.moveCenter(area.center());
    // The three check flags exclude one another, so all are cleared before one is set from the
    // model.
    tick.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    const auto state = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
    tick.state |= state == Qt::Checked ? QStyle::State_On
                  : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                  : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &tick, painter, option.widget);
}

QSize TFingerTickDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (HasTick(index))
        size.setHeight(std::max(size.height(), kTickRowHeight));
    return size;
}

bool TFingerTickDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick;
    // Key events, such as Space on a ticked row, keep the base class's handling.
    if (!mouse || !HasTick(index) || !index.flags().testFlag(Qt::ItemIsEnabled))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* click = static_cast<QMouseEvent*>(event);
    const QRect tapped = reach == Reach::Row ? option.rect : TickArea(option.rect);
    if (click->button() != Qt::LeftButton || !tapped.contains(click->position().toPoint()))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // Only the release toggles, so one tap changes the state once. A partly checked row becomes
    // checked.
    if (type == QEvent::MouseButtonRelease) {
        const auto state = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
        model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    return true;  // the press and a second tap of a double tap belong to the tick too
}
