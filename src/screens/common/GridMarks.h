// The glyphs of the tap-to-act columns of the screens' grids, and the delegate that draws them as
// marks large enough to see in the middle of their cell (the whole cell answers a tap).
#pragma once

#include <QString>
#include <QStyledItemDelegate>

inline const QString kDeleteMark = QStringLiteral("\u2716");
inline const QString kAddMark = QStringLiteral("\u271A");

class TGridMarkDelegate final : public QStyledItemDelegate {
public:
    // The side of the square a mark is drawn in; a font's glyph of it is a few pixels only.
    static constexpr int kMarkSide = 20;
    // A mark's cell is a fingertip square with the grid's line; the rows are as high.
    static constexpr int kCellSide = 44;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
