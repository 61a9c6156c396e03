// The tick of a list row drawn 30 x 30 and answering a tap anywhere in the square at the row's
// start, so a finger need not find the platform style's small box.
#pragma once

#include <QStyledItemDelegate>

class TFingerTickDelegate final : public QStyledItemDelegate {
public:
    static constexpr int kTickSide = 30;

    using QStyledItemDelegate::QStyledItemDelegate;

    // The part of a cell that toggles its tick: a square as high as the row, at the row's start.
    static QRect TickArea(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
