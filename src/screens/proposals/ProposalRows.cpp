/*
 * Flattens the engine's items into grid rows and answers the grid's questions about them.
 * BuildRows fills proposedItemCostOptionsDTO, and the other TProposalDTOs methods walk that same
 * list, group by group and option by option, so a count, a row number and AllRows agree on the
 * order. The groups own the rows, so row pointers handed out here last only until the next
 * BuildRows. The rows in turn hold bare pointers into the items passed to BuildRows, which must
 * outlive them.
 */
#include "screens/proposals/ProposalRows.h"

#include "proposal/ItemOptions.h"

namespace {
// An identifier has to equal a whole filter entry apart from case; a part of an entry does not
// match.
bool Shown(const TProposalItemCostDTO& row, const QStringList& filterItems)
{
    return filterItems.isEmpty() || filterItems.contains(row.classIdentifier, Qt::CaseInsensitive);
}

void CopyMoney(TProposalItemCostDTO& row, const TReplacementMoney& money)
{
    row.costMaterial = money.costMaterial;
    row.costLabor = money.costLabor;
    row.priceMaterial = money.priceMaterial;
    row.priceLabor = money.priceLabor;
    row.materialTax = money.taxMaterial;
    row.installationTax = money.taxInstallation;
    row.fundingSourceName = money.fundingSourceName;
}
}

// The associated test comes first, so an accompanying row never gets the other prefix. Of three
// options the first shows its plain name and the other two show "(optional)". The prefix stays out
// of proposedItemName, which serves as a lookup key.
QString TProposalItemCostDTO::DisplayName() const
{
    if (isAssociatedItem)
        return QStringLiteral("   (associated) %1").arg(proposedItemName);
    if (hasOptions && !isFirstOption)
        return QStringLiteral("(optional) %1").arg(proposedItemName);
    return proposedItemName;
}

std::vector<TProposalItemCostDTO*> TProposalDTOs::AllRows() const
{
    std::vector<TProposalItemCostDTO*> rows;
    for (const auto& group : proposedItemCostOptionsDTO)
        for (const auto& row : group->options)
            rows.push_back(row.get());
    return rows;
}

int TProposalDTOs::GetTotalItemCostOptionsCount(const QStringList& filterItems) const
{
    int count = 0;
    for (const auto& group : proposedItemCostOptionsDTO)
        for (const auto& row : group->options)
            count += Shown(*row, filterItems) ? 1 : 0;
    return count;
}

// The grid asks for every cell it sizes or paints: the rows are walked where they lie.
TProposalItemCostDTO* TProposalDTOs::GetProposalItemCostDTOByRow(int row, const QStringList& filterItems) const
{
    // A negative number would never count down to zero in the walk below.
    if (row < 0)
        return nullptr;
    // Only shown rows use up the count, because the filter is tested before the decrement. With
    // row 1 and rows A shown, B hidden, C shown, A lowers it to 0, B leaves it and C is returned.
    for (const auto& group : proposedItemCostOptionsDTO)
        for (const auto& candidate : group->options)
            if (Shown(*candidate, filterItems) && row-- == 0)
                return candidate.get();
    return nullptr;
}

// Finds the group by the row's address, so a copy of a row gives nullptr.
TProposedItemCostOptionsDTO* TProposalDTOs::GetOptionsGroupByOption(const TProposalItemCostDTO* option) const
{
    for (const auto& group : proposedItemCostOptionsDTO)
        for (const auto& row : group->options)
            if (row.get() == option)
                return group.get();
    return nullptr;
}

void TProposalDTOs::BuildRows(TFileItemsAndOptionsForProposal& items)
{
    proposedItemCostOptionsDTO.clear();
    for (const auto& item : items.itemsAndOptions) {
        auto group = std::make_unique<TProposedItemCostOptionsDTO>();
        // Accompanying rows wait here until the item's own group is in the list.
        std::vector<std::unique_ptr<TProposedItemCostOptionsDTO>> associated;
        const auto& options = item->similarityGroup->items;
        const int n = int(options.size());
        for (int q = 0; q < n; ++q) {
            const auto& option = *options[size_t(q)];
            auto row = std::make_unique<TProposalItemCostDTO>();
            row->proposedItemName = option.title;
            row->classIdentifier = option.classIdentifier;
            row->quantity = item->GetTotalInstanceCount(q);
            CopyMoney(*row, option);
            row->hasOptions = n > 1;
            row->isFirstOption = row->hasOptions && q == 0;
            for (const auto& instance : item->similarityInstances) {
                // An instance may carry fewer options than the group; it then adds nothing to this
                // row.
                if (q >= int(instance->items.size()))
                    continue;
                auto* entry = instance->items[size_t(q)].get();
                row->instances.push_back(entry);
                // One marked instance is enough to tick the whole row.
                row->use = row->use || entry->usedInProposal;
            }
            row->wasUsed = row->use;
            // Taken after CopyMoney, so that a freshly built row counts as unchanged.
            row->storedValues = row->CurrentValues();
            group->options.push_back(std::move(row));
            for (const auto& a : option.associatedItems) {
                auto accompanying = std::make_unique<TProposalItemCostDTO>();
                accompanying->isAssociatedItem = true;
                accompanying->quantity = item->GetAssociateTotalInstanceCount(q, a->measureID, a->transformationID);
                accompanying->proposedItemName = a->title;
                accompanying->classIdentifier = a->classIdentifier;
                CopyMoney(*accompanying, *a);
                for (const auto& instance : item->similarityInstances) {
                    if (q >= int(instance->items.size()))
                        continue;
                    // Both identifiers must agree, and the break takes at most one match from each
                    // instance.
                    for (const auto& candidate : instance->items[size_t(q)]->associatedItems)
                        if (candidate->responsibleMeasureID == a->measureID && candidate->transformationID == a->transformationID) {
                            accompanying->associatedInstances.push_back(candidate.get());
                            accompanying->use = accompanying->use || candidate->usedInProposal;
                            break;
                        }
                }
                accompanying->wasUsed = accompanying->use;
                accompanying->storedValues = accompanying->CurrentValues();
                auto single = std::make_unique<TProposedItemCostOptionsDTO>();
                single->options.push_back(std::move(accompanying));
                associated.push_back(std::move(single));
            }
        }
        // Options A and B, with a1 accompanying A and b1 accompanying B, give the groups {A, B},
        // {a1}, {b1}.
        proposedItemCostOptionsDTO.push_back(std::move(group));
        for (auto& single : associated)
            proposedItemCostOptionsDTO.push_back(std::move(single));
    }
}
