// The grids of the proposals screen as item models over the controller's rows: the proposed items
// (use mark, name, quantity, prices, tax, totals, costs) and the extra cost or saving lines with
// their delete marks and the last row that adds a line.
#pragma once

#include <QAbstractTableModel>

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
