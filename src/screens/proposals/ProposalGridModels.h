// The grids of the proposals screen as item models over the controller's rows: the proposed items
// (use mark, name, quantity, prices, tax, totals, costs) and the extra cost or saving lines with
// their delete marks and the last row that adds a line.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStyledItemDelegate>

class TControllerProposalNew;
struct TProposalItemCostDTO;

// The "Proposed Item" column of the item grid.
inline constexpr int kProposedItemColumn = 1;

class TProposedItemsModel final : public QAbstractTableModel {
public:
    TProposedItemsModel(TControllerProposalNew& controller, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Every role a cell is asked for, its row found once.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Refresh();

private:
    const TProposalItemCostDTO* Row(const QModelIndex& index) const;
    static QVariant CellData(const TProposalItemCostDTO* row, int column, int role);
    TControllerProposalNew& controller;
};

// Sizes the item grid's cells. While its columns are measured, the cells of one column that show
// the same text are measured once: they differ in nothing else that takes room (their colours
// take none), and laying out each cell's text again is most of a fit's work.
class TProposedItemsDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Sizes are remembered for the life of one measuring: the texts change with the rows.
    class Measuring {
    public:
        explicit Measuring(TProposedItemsDelegate& delegate) : delegate(delegate) { delegate.measuring = true; }
        ~Measuring()
        {
            delegate.measuring = false;
            delegate.sizes.clear();
        }
        Measuring(const Measuring&) = delete;
        Measuring& operator=(const Measuring&) = delete;

    private:
        TProposedItemsDelegate& delegate;
    };

private:
    // The column and the text; a cell without text is sized apart from an empty one.
    struct CellText {
        int column;
        bool isNull;
        QString text;
        bool operator==(const CellText&) const = default;
        friend size_t qHash(const CellText& cell, size_t seed = 0)
        {
            return qHashMulti(seed, cell.column, cell.isNull, cell.text);
        }
    };
    bool measuring = false;
    mutable QHash<CellText, QSize> sizes;
};

class TExtraLinesModel final : public QAbstractTableModel {
public:
    TExtraLinesModel(TControllerProposalNew& controller, bool savings, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Refresh();

private:
    const std::vector<std::unique_ptr<struct TExtraLineDTO>>* Lines() const;
    TControllerProposalNew& controller;
    bool savings;
};
