// The tick of a list row drawn 30 x 30 and answering a tap anywhere in the square at the row's
// start, so a finger need not find the platform style's small box; in a list whose rows are only
// there to be ticked, a tap anywhere on the row.
#pragma once

#include <QStyledItemDelegate>

class TFingerTickDelegate final : public QStyledItemDelegate {
public:
    static constexpr int kTickSide = 30;

    // Where a tap toggles the tick: the square at the row's start, or the whole row.
    enum class Reach { Square, Row };

    explicit TFingerTickDelegate(QObject* parent, Reach reach = Reach::Square) : QStyledItemDelegate(parent), reach(reach) {}

    // The square at a cell's start that holds its tick, as high as the row.
    static QRect TickArea(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    const Reach reach;
};
