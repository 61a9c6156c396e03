/*
 * Feeds the table views from the controller's row lists without copying them: each request looks
 * its row up anew, so the models hold no rows of their own. A cell's value is then picked by role
 * and column, and without lists both models report no rows. Because the lists change outside the
 * models, Refresh has to follow such a change, or the views keep stale counts and indexes. The
 * delegate sits on top of the item model and takes a cell's displayed text as the key to its
 * remembered size.
 */
#include "screens/proposals/ProposalGridModels.h"

#include "screens/proposals/ControllerProposalNew.h"
#include "screens/common/GridMarks.h"

#include <QBrush>
#include <QColor>

namespace {
const QString kUsedMark = QStringLiteral("\u2714");

// fromRgba keeps the alpha in the top two hex digits, which the QColor constructor for a QRgb
// ignores. 0x4D is 77 of 255, about 30 percent opaque, and 0x18 is 24, about 9 percent.
QColor Argb(quint32 argb) { return QColor::fromRgba(argb); }
}

TProposedItemsModel::TProposedItemsModel(TControllerProposalNew& controller, QObject* parent)
    : QAbstractTableModel(parent), controller(controller)
{
}

int TProposedItemsModel::rowCount(const QModelIndex& parent) const
{
    const TProposalDTOs* rows = controller.Rows();
    // A valid parent is a cell, and cells of a table have no children. The count goes by the same
    // filter as Row, so that each row number below it finds its row there.
    return parent.isValid() || !rows ? 0 : rows->GetTotalItemCostOptionsCount(controller.FilterItems());
}

int TProposedItemsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 10; }

const TProposalItemCostDTO* TProposedItemsModel::Row(const QModelIndex& index) const
{
    const TProposalDTOs* rows = controller.Rows();
    return rows ? rows->GetProposalItemCostDTOByRow(index.row(), controller.FilterItems()) : nullptr;
}

QVariant TProposedItemsModel::data(const QModelIndex& index, int role) const
{
    return CellData(Row(index), index.column(), role);
}

void TProposedItemsModel::multiData(const QModelIndex& index, QModelRoleDataSpan roleDataSpan) const
{
    const TProposalItemCostDTO* r = Row(index);
    // Roles without a value are written too: the empty QVariant replaces whatever the span held
    // before.
    for (QModelRoleData& roleData : roleDataSpan)
        roleData.setData(CellData(r, index.column(), roleData.role()));
}

QVariant TProposedItemsModel::CellData(const TProposalItemCostDTO* r, int column, int role)
{
    if (!r)
        return {};
    if (role == Qt::BackgroundRole) {
        // Options of one item stand out together, the first stronger; accompanying items are pale.
        if (r->isAssociatedItem)
            return QBrush(Argb(0x4DFFFABD));
        // The check for an accompanying item comes first, so such a row keeps its pale colour even
        // when it has options.
        if (r->hasOptions)
            return QBrush(Argb(r->isFirstOption ? 0x4DFFD777 : 0x18FFD777));
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return column >= 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                           : QVariant(column == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Columns 3 to 6 are prices with tax and total, 7 to 9 are costs. The order must match the
    // texts in headerData, where Material, Labor and Total appear twice, and the 10 of
    // columnCount.
    switch (column) {
    case 0: return r->use ? kUsedMark : QString();
    case 1: return r->DisplayName();
    case 2: return r->quantity;
    case 3: return FormatMoney(r->priceMaterial);
    case 4: return FormatMoney(r->priceLabor);
    case 5: return FormatMoney(r->TaxTotal());
    case 6: return FormatMoney(r->PriceTotal());
    case 7: return FormatMoney(r->costMaterial);
    case 8: return FormatMoney(r->costLabor);
    case 9: return FormatMoney(r->CostTotal());
    default: return {};
    }
}

QVariant TProposedItemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers = {QString(), QStringLiteral("Proposed Item"), QStringLiteral("Qty"),
                                        QStringLiteral("Material"), QStringLiteral("Labor"), QStringLiteral("Tax"),
                                        QStringLiteral("Total"), QStringLiteral("Material"), QStringLiteral("Labor"),
                                        QStringLiteral("Total")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers.size())
        return headers[section];
    return {};
}

void TProposedItemsModel::Refresh()
{
    // Nothing stands between the two calls because the rows have already changed in the
    // controller. The reset makes the views ask for counts and cells again, and it drops their
    // selection.
    beginResetModel();
    endResetModel();
}

QSize TProposedItemsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!measuring)
        return QStyledItemDelegate::sizeHint(option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Null is kept as a flag of its own because QString compares a null text equal to an empty
    // one. The column is part of the key, so the same amount in columns 5 and 6 is measured twice,
    // but in two rows of column 5 once.
    CellText key{index.column(), text.isNull(), text};
    const auto known = sizes.constFind(key);
    if (known != sizes.cend())
        return known.value();
    return sizes.insert(std::move(key), QStyledItemDelegate::sizeHint(option, index)).value();
}

TExtraLinesModel::TExtraLinesModel(TControllerProposalNew& controller, bool savings, QObject* parent)
    : QAbstractTableModel(parent), controller(controller), savings(savings)
{
}

const std::vector<std::unique_ptr<TExtraLineDTO>>* TExtraLinesModel::Lines() const
{
    const TProposalDTOs* rows = controller.Rows();
    if (!rows)
        return nullptr;
    return savings ? &rows->additionalIncentiveDTO : &rows->additionalCostDTO;
}

int TExtraLinesModel::rowCount(const QModelIndex& parent) const
{
    const auto* lines = Lines();
    // The extra row is the one that adds a line: 3 lines give 4 rows, an empty list gives 1.
    return parent.isValid() || !lines ? 0 : int(lines->size()) + 1;
}

int TExtraLinesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant TExtraLinesModel::data(const QModelIndex& index, int role) const
{
    const auto* lines = Lines();
    if (!lines)
        return {};
    const bool isLine = index.row() < int(lines->size());
    if (role == Qt::TextAlignmentRole)
        return index.column() == 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                   : QVariant(index.column() == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && index.column() == 0)
        return QBrush(Argb(isLine ? 0xFFBF4343 : 0xFF287D25));
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == 0)
        return isLine ? kDeleteMark : kAddMark;
    // Must stay ahead of the indexing below: the add row's number equals the size of the list, one
    // past its last element.
    if (!isLine)
        return QString();
    const TExtraLineDTO& line = *(*lines)[size_t(index.row())];
    return index.column() == 1 ? QVariant(line.costTypeName) : QVariant(FormatMoney(line.cost));
}

QVariant TExtraLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 1 ? QStringLiteral("Cost Type") : section == 2 ? QStringLiteral("Cost") : QString();
}

void TExtraLinesModel::Refresh()
{
    beginResetModel();
    endResetModel();
}
