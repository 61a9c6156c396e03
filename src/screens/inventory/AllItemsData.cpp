/*
 * Flattens the engine's collection of a file's items and options, together with the grouping of
 * identical items, into one ordered list of entries. BuildExistingAndRecommendedDTOs first notes
 * which copies, by hash and area, the collection covers. It then appends the existing, recommended
 * and associated entries item by item and fills up from the groups with the copies not covered.
 * Distinctions come last, because they compare the existing entries with one another.
 * TransformationOf later follows an entry's indices back into the collection, which must therefore
 * outlive the entries and keep its order.
 */
#include "screens/inventory/AllItemsData.h"

#include "model/Entities.h"
#include "app/CaseLookups.h"
#include "app/UniqueItems.h"
#include "screens/inventory/ItemDistinctions.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

// Options of other types get no entry, and their associated items are left out with them, because
// the loop in AddRecommendations skips the option as a whole.
bool IsRecommendation(TProposalViewItemType type)
{
    return type == TProposalViewItemType::added || type == TProposalViewItemType::exchanged;
}

void AddExisting(TExistingAndRecommendedDTOs& out, const TFileItemWithOptions& item)
{
    auto entry = std::make_shared<TExistingAndRecommendedDTO>();
    entry->name = item.areaItemTitle;
    entry->mainDetail = item.areaItemDetail;
    entry->itemHash = item.areaItemHash;
    entry->itemCount = item.GetTotalExistingInstanceCount();
    // Counts the options of every type, including those that AddRecommendations passes over.
    entry->optionCount = int(item.similarityGroup->items.size());
    entry->isExistingItem = true;
    // FillMixed takes the front option of the group on the strength of this flag, so it has to
    // stay false for an empty group.
    entry->hasRecommendation = entry->optionCount > 0;
    entry->optionItem = &item;
    for (const auto& instance : item.similarityInstances) {
        // The existing count is read from the first option's record in the area. An area without
        // records still pushes 0, so that index i means the same area in both vectors. A
        // multiplicity of 3 with 4 existing items gives 12.
        const auto& first = instance->items.empty() ? nullptr : instance->items.front().get();
        entry->occurenceAreas.push_back(instance->areaID);
        entry->occurenceCount.push_back(first ? first->areaMultiplicity * first->existingItemCount : 0);
    }
    out.push_back(std::move(entry));
}

void AddRecommendations(TExistingAndRecommendedDTOs& out, const TFileItemWithOptions& item)
{
    const auto& options = item.similarityGroup->items;
    const int optionCount = int(options.size());
    // Decided per item, not per option: without existing copies, all its recommendations are
    // marked as added, whatever their type.
    const bool noExisting = item.GetExistingInstanceCount() == 0;
    for (int j = 0; j < optionCount; ++j) {
        const TOptionalFileReplacementSimilarityItem& option = *options[size_t(j)];
        if (!IsRecommendation(option.itemType))
            continue;
        auto entry = std::make_shared<TExistingAndRecommendedDTO>();
        entry->name = option.title;
        entry->itemHash = item.areaItemHash;
        // The position in the full option list, not a running number of entries: if the first of
        // three options is skipped, the entries carry 1 and 2. TransformationOf indexes the same
        // list with it.
        entry->optionIndex = j;
        entry->optionCount = optionCount;
        entry->isAddedItem = noExisting;
        entry->itemCount = item.GetTotalInstanceCount(j);
        entry->optionItem = &item;
        for (const auto& instance : item.similarityInstances) {
            // An area's list may be shorter than the group's. Option j then counts 0 there, but
            // the area is still named.
            const auto* at = size_t(j) < instance->items.size() ? instance->items[size_t(j)].get() : nullptr;
            entry->occurenceAreas.push_back(instance->areaID);
            entry->occurenceCount.push_back(at ? at->areaMultiplicity * at->count : 0);
        }
        out.push_back(std::move(entry));
        for (int l = 0; l < int(option.associatedItems.size()); ++l) {
            const TAssociationSimilarityItem& associated = *option.associatedItems[size_t(l)];
            auto assoc = std::make_shared<TExistingAndRecommendedDTO>();
            assoc->name = associated.title;
            assoc->itemHash = item.areaItemHash;
            assoc->isAssociatedItem = true;
            assoc->optionCount = 1;
            // Finding the associated item again takes both indices: first the option, then the
            // place in that option's list.
            assoc->optionIndex = j;
            assoc->associationIndex = l;
            assoc->itemCount = item.GetAssociateTotalInstanceCount(j, associated.measureID, associated.transformationID);
            assoc->optionItem = &item;
            for (const auto& instance : item.similarityInstances) {
                // Areas where the associated item does not occur are left out, unlike for the
                // option itself. Both vectors grow under the one condition and so stay parallel.
                const int count = item.GetAssociateInstanceCountForArea(instance->areaID, j, associated.measureID,
                                                                        associated.transformationID);
                if (count > 0) {
                    assoc->occurenceAreas.push_back(instance->areaID);
                    assoc->occurenceCount.push_back(count);
                }
            }
            out.push_back(std::move(assoc));
        }
    }
}

// The compare id text of each area, made once per area: a file's items share few areas.
class AreaIds {
public:
    // The reference points into the hash, and a later insertion may move it, so use it before the
    // next call. A null area is stored too, with an empty text.
    const QString& Of(const TIBF_Area* area)
    {
        auto found = ids.find(area);
        if (found == ids.end())
            found = ids.insert(area, area ? CompareIDText(*area) : QString());
        return *found;
    }

private:
    // Keyed by address, so the areas must stay alive as long as this object.
    QHash<const TIBF_Area*, QString> ids;
};

// Where the entries made from the engine's collection stand: hash and area id of each copy.
QString CopyKey(const QString& hash, const QString& areaID) { return hash + QLatin1Char('/') + areaID; }

// An existing entry without options for the copies of the group that no entry holds yet: the
// whole group, or the copies in the areas where the item has no replacement.
void AddCopiesWithoutOptions(TExistingAndRecommendedDTOs& out, const TUniqueAreaItem& group, const QSet<QString>& listed,
                             AreaIds& areaIds)
{
    // Made at the first copy that is not listed, so a group whose copies are all covered adds no
    // empty entry.
    std::shared_ptr<TExistingAndRecommendedDTO> entry;
    for (const auto& item : group.areaItems) {
        const auto area = item->Area();
        const QString& areaID = areaIds.Of(area.get());
        if (listed.contains(CopyKey(group.hash, areaID)))
            continue;
        if (!entry) {
            entry = std::make_shared<TExistingAndRecommendedDTO>();
            entry->name = item->Name();
            entry->mainDetail = GetAreaItemDetailPair(item.get()).first;
            entry->itemHash = group.hash;
            entry->isExistingItem = true;
        }
        // Unset or zero counts are taken as 1: an item without a count in an area that stands 3
        // times gives 3.
        const int areaCount = area ? std::max(area->AreaCount().GetValueOrDefault(), 1) : 1;
        const int count = std::max(item->ItemCount().GetValueOrDefault(), 1) * areaCount;
        // One pair per copy: an area holding two copies of the group is named twice, each time
        // with that copy's count.
        entry->occurenceAreas.push_back(areaID);
        entry->occurenceCount.push_back(count);
        entry->itemCount += count;
    }
    if (entry)
        out.push_back(std::move(entry));
}

}

TExistingAndRecommendedDTOs BuildExistingAndRecommendedDTOs(const TFileItemsAndOptionsForProposal& fileOptionItems,
                                                            const TUniqueFileItems& uniqueFileItems,
                                                            bool showRecommended)
{
    // The copies the collection's entries hold (a set, so a file of many items is not searched
    // row by row), and the last of its items with existing copies of each hash.
    QSet<QString> listed;
    // Inserting under a known hash replaces the value, which leaves the last item. That is known
    // only after a full pass, hence the separate loop before any entry is made.
    QHash<QString, const TFileItemWithOptions*> lastOfHash;
    for (const auto& item : fileOptionItems.itemsAndOptions)
        if (item->GetExistingInstanceCount() > 0) {
            // Items without existing copies are kept out, since they get no existing entry and
            // must not mark a copy as held.
            for (const auto& instance : item->similarityInstances)
                listed.insert(CopyKey(item->areaItemHash, instance->areaID));
            lastOfHash.insert(item->areaItemHash, item.get());
        }
    // Holds pointers into uniqueFileItems.Items, as does the done set below, so that container
    // must not change while they are in use.
    QHash<QString, const TUniqueAreaItem*> groupOfHash;
    for (const TUniqueAreaItem& group : uniqueFileItems.Items)
        groupOfHash.insert(group.hash, &group);

    TExistingAndRecommendedDTOs out;
    AreaIds areaIds;
    QSet<const TUniqueAreaItem*> done;
    for (const auto& item : fileOptionItems.itemsAndOptions) {
        const bool existing = item->GetExistingInstanceCount() > 0;
        if (existing)
            AddExisting(out, *item);
        if (showRecommended)
            AddRecommendations(out, *item);
        // The item's copies without a replacement follow its last entry, so that they stand together.
        const TUniqueAreaItem* group = groupOfHash.value(item->areaItemHash);
        // If an item covers areas A and B of a hash that also occurs in C, its entries come first
        // and one more entry for C follows here.
        if (existing && group && lastOfHash.value(item->areaItemHash) == item.get()) {
            AddCopiesWithoutOptions(out, *group, listed, areaIds);
            done.insert(group);
        }
    }
    // Groups whose hash has no collection item with existing copies are still open and follow in
    // their own order.
    for (const TUniqueAreaItem& group : uniqueFileItems.Items)
        if (!done.contains(&group))
            AddCopiesWithoutOptions(out, group, listed, areaIds);

    // Runs parallel to identities. The pointers stay good because the entries are owned by out,
    // which no longer changes.
    std::vector<TExistingAndRecommendedDTO*> existing;
    std::vector<TItemRowIdentity> identities;
    for (const auto& entry : out)
        if (entry->isExistingItem) {
            const TUniqueAreaItem* group = groupOfHash.value(entry->itemHash);
            existing.push_back(entry.get());
            // The group's first copy stands for the item; it is null when the hash has no group or
            // the group is empty.
            identities.push_back({entry->name, entry->itemHash,
                                  group && !group->areaItems.empty() ? group->areaItems.front().get() : nullptr});
        }
    const std::vector<QString> distinctions = ItemDistinctions(identities);
    // Relies on ItemDistinctions giving one text per identity, in the same order.
    for (size_t i = 0; i < existing.size(); ++i)
        existing[i]->distinction = distinctions[i];
    return out;
}

TTransformationRef TransformationOf(const TExistingAndRecommendedDTO& entry)
{
    // Entries from AddCopiesWithoutOptions have no optionItem and end here as well, before
    // anything is dereferenced.
    if (entry.isExistingItem || !entry.optionItem)
        return {};
    const auto& options = entry.optionItem->similarityGroup->items;
    // An index outside the list gives empty ids instead of an access past its end; the association
    // index below is checked the same way.
    if (entry.optionIndex < 0 || size_t(entry.optionIndex) >= options.size())
        return {};
    const TOptionalFileReplacementSimilarityItem& option = *options[size_t(entry.optionIndex)];
    if (!entry.isAssociatedItem)
        return {option.measureID, option.transformationID};
    if (entry.associationIndex < 0 || size_t(entry.associationIndex) >= option.associatedItems.size())
        return {};
    const auto& associated = *option.associatedItems[size_t(entry.associationIndex)];
    return {associated.measureID, associated.transformationID};
}
