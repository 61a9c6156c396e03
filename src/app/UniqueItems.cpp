/*
 * Groups areas and area items that share a hash, adds up the item counts and puts the groups
 * newest first. The constructors walk a case or an area, ask an index from key to position for the
 * group, append the member and then sort. A new group gets its first member at once, which the
 * sort relies on because it reads the front of each group. TFileItemGroups keeps the last grouping
 * of a file and makes a new one after a write.
 */
#include "app/UniqueItems.h"

#include "app/CaseLookups.h"
#include "model/Entities.h"
#include "platform/rtti/Object.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The key of a schedule in a hash map: equal keys for equal doubles (0 and -0 alike). NaN equals
// nothing, so an item with a NaN schedule opens a group of its own: it gets no key.
std::optional<quint64> ScheduleKey(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    // -0 equals 0 but has another sign bit; the assignment replaces it, so both give the same
    // bits.
    if (value == 0)
        value = 0;
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct ItemKey {
    QString hash;
    quint64 schedule = 0;
    quint64 scheduleInPeak = 0;
    bool operator==(const ItemKey&) const = default;
};

size_t qHash(const ItemKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.hash, key.schedule, key.scheduleInPeak);
}

// Groups items by key in first-seen order.
class ItemGrouper {
public:
    // The index holds positions, not pointers, so it survives the vector growing. Sorting the
    // vector makes the positions wrong, so grouping must be finished by then.
    explicit ItemGrouper(std::vector<TUniqueAreaItem>& items, qsizetype expected = 0) : items(items)
    {
        index.reserve(expected);
    }

    // A new group comes back without members, and the caller must add the item. The reference
    // lasts until a later call adds a group, which may move the vector. Without withSchedules the
    // group still records its first item's schedules.
    TUniqueAreaItem& GroupOf(const TIBF_AreaItem& item, bool withSchedules)
    {
        const double schedule = item.Operating_Schedule().GetValueOrDefault();
        const double inPeak = item.Operating_ScheduleInPeak().GetValueOrDefault();
        ItemKey key{item.AreaItemHashID()};
        bool keyed = true;
        if (withSchedules) {
            const auto a = ScheduleKey(schedule);
            const auto b = ScheduleKey(inPeak);
            keyed = a && b;
            key.schedule = a.value_or(0);
            key.scheduleInPeak = b.value_or(0);
        }
        if (keyed)
            if (const auto found = index.constFind(key); found != index.constEnd())
                return items[*found];
        // items.size() is the position the new group is about to get, so the insert has to come
        // before the emplace_back.
        if (keyed)
            index.insert(key, items.size());
        return items.emplace_back(item.AreaItemHashID(), schedule, inPeak);
    }

private:
    std::vector<TUniqueAreaItem>& items;
    QHash<ItemKey, size_t> index;
};

// Newest first by the first member's modification time. The sort moves small (time, place) pairs;
// the groups are then put in place by following the permutation's cycles, without a second list.
template <class Group, class First>
void NewestFirst(std::vector<Group>& groups, First first)
{
    std::vector<std::pair<double, size_t>> order;
    order.reserve(groups.size());
    for (size_t i = 0; i < groups.size(); ++i)
        order.emplace_back(first(groups[i])->LastModifiedDate().days, i);
    // Groups with equal times keep their first-seen order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
    // Position i takes the group now at order[i].second.
    for (size_t start = 0; start < order.size(); ++start) {
        // Times 1, 3, 2 for groups A, B, C sort to places 1, 2, 0. From start 0, A is held, B
        // moves to 0, C to 1, and A lands in 2. Each filled place is marked by pointing to itself,
        // so later starts skip it.
        if (order[start].second == start)
            continue;
        Group held = std::move(groups[start]);
        size_t at = start;
        while (order[at].second != start) {
            const size_t from = order[at].second;
            groups[at] = std::move(groups[from]);
            order[at].second = at;
            at = from;
        }
        groups[at] = std::move(held);
        order[at].second = at;
    }
}

void NewestItemsFirst(std::vector<TUniqueAreaItem>& groups)
{
    NewestFirst(groups, [](const TUniqueAreaItem& group) { return group.areaItems.front(); });
}

}

// No test for deletion is made here: each non-null area joins the group of its CompareIDText.
TUniqueAreas::TUniqueAreas(const TIBF_File* thecase)
{
    if (!thecase)
        return;
    QHash<QString, size_t> index;
    for (const auto& area : thecase->Areas().ToVector()) {
        if (!area)
            continue;
        const QString hash = CompareIDText(*area);
        auto found = index.constFind(hash);
        if (found == index.constEnd()) {
            found = index.insert(hash, Items.size());
            Items.emplace_back(hash);
        }
        Items[*found].areas.push_back(area);
    }
    NewestFirst(Items, [](const TUniqueArea& group) { return group.areas.front(); });
}

// Leaves the area count out: items counted 2 and 3 give 5 here, while their totalItemCount in an
// area counted 4 times is 20.
int TUniqueAreaItem::SingleAreaGetCount() const
{
    int count = 0;
    for (const auto& item : areaItems)
        count += CountOrOne(item->ItemCount());
    return count;
}

std::vector<TOperatingScheduleAndCountPair> GetOperatingScheduleCountPairs(const TUniqueAreaItem* item)
{
    std::vector<TOperatingScheduleAndCountPair> pairs;
    if (!item)
        return pairs;
    for (const auto& areaItem : item->areaItems) {
        const double schedule = areaItem->Operating_Schedule().GetValueOrDefault();
        const double inPeak = areaItem->Operating_ScheduleInPeak().GetValueOrDefault();
        const int count = CountOrOne(areaItem->ItemCount());
        // Agrees with ScheduleKey: 0 and -0 share a pair, and a NaN schedule opens a new pair each
        // time.
        auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const TOperatingScheduleAndCountPair& p) {
            return p.operatingSchedule == schedule && p.operatingScheduleInPeak == inPeak;
        });
        if (pair != pairs.end())
            pair->count += count;
        else
            pairs.push_back({schedule, inPeak, count});
    }
    return pairs;
}

TUniqueAreaItems::TUniqueAreaItems(const TIBF_Area* thearea, const std::function<bool(const TIBF_AreaItem&)>& keep)
{
    if (!thearea)
        return;
    const int areaCount = CountOrOne(thearea->AreaCount());
    ItemGrouper grouper(Items);
    for (const auto& item : thearea->AreaItems().ToVector()) {
        if (!item || (keep && !keep(*item)))
            continue;
        TUniqueAreaItem& group = grouper.GroupOf(*item, false);
        if (group.areaItems.empty())
            group.areaMultiplicity = areaCount;
        group.areaItems.push_back(item);
        group.totalItemCount += CountOrOne(item->ItemCount()) * areaCount;
    }
    NewestItemsFirst(Items);
}

TUniqueFileItems::TUniqueFileItems(const TIBF_File* thecase, bool discardOperatingSchedule)
{
    if (!thecase)
        return;
    const int stage = CurrentStageOf(*thecase);
    const TEnumFileType fileType = thecase->FileType();
    const auto areas = thecase->Areas().ToVector();
    qsizetype itemCount = 0;
    for (const auto& area : areas)
        if (area)
            itemCount += area->AreaItems().Count();
    // An upper bound, since items skipped below are counted too; there are never more groups than
    // items.
    Items.reserve(size_t(itemCount));
    ItemGrouper grouper(Items, itemCount);
    for (const auto& area : areas) {
        if (!area || !IsAreaNotDeleted(*area))
            continue;
        const int areaCount = CountOrOne(area->AreaCount());
        for (const auto& item : area->AreaItems().ToVector()) {
            // The area was just found not deleted: only an item that names another area needs
            // the full test.
            if (!item || (item->Area() == area ? !IsAreaItemItselfCountedForStage(*item, fileType, stage)
                                               : !IsAreaItemCountedForStage(item.get(), fileType, stage)))
                continue;
            TUniqueAreaItem& group = grouper.GroupOf(*item, !discardOperatingSchedule);
            group.areaItems.push_back(item);
            // Each area weighs its own items: 2 in an area counted 3 times and 1 in an area
            // counted 4 times make 10.
            group.totalItemCount += CountOrOne(item->ItemCount()) * areaCount;
        }
    }
    NewestItemsFirst(Items);
}

std::shared_ptr<const TUniqueFileItems> TFileItemGroups::Of(const std::shared_ptr<const TIBF_File>& file)
{
    // Counted before grouping: a write made while the groups are made is not taken as seen.
    const std::uint64_t writes = rtti::WritesSoFar();
    // WritesSoFar takes no file, so any write it counts causes a new grouping. The weak pointer
    // cannot match a new file placed at a freed file's address. A null file is grouped anew, as
    // empty, at each call.
    if (groups && file && writes == writesWhenGrouped && groupedFile.lock() == file)
        return groups;
    groups = std::make_shared<const TUniqueFileItems>(file.get(), true);
    groupedFile = file;
    writesWhenGrouped = writes;
    return groups;
}

// The write count can stay: without groups, the next Of groups afresh.
void TFileItemGroups::Forget()
{
    groups.reset();
    groupedFile.reset();
}
