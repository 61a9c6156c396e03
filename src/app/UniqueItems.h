// Groups of identical things: areas that share a CompareID, items that share an identity hash
// (and, unless told otherwise, their operating schedules), with the item counts of each group.
// Groups are made in first-seen order (a hash map finds a key's group, so building stays linear)
// and then ordered by the modification time of their first member, newest first.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;

struct TUniqueArea {
    explicit TUniqueArea(QString hash) : hash(std::move(hash)) {}
    std::vector<std::shared_ptr<TIBF_Area>> areas;  // in file order
    QString hash;                                   // the CompareID text of the areas
};

struct TUniqueAreas {
    // Every area of the file, deleted ones included.
    explicit TUniqueAreas(const TIBF_File* thecase);
    std::vector<TUniqueArea> Items;
};

struct TUniqueAreaItem {
    TUniqueAreaItem(QString hash, double operatingSchedule, double operatingScheduleInPeak)
        : hash(std::move(hash)), operatingSchedule(operatingSchedule), operatingScheduleInPeak(operatingScheduleInPeak)
    {
    }
    std::vector<std::shared_ptr<TIBF_AreaItem>> areaItems;  // in visiting order
    QString hash;
    double operatingSchedule = 0;        // of the first item; 0 when missing
    double operatingScheduleInPeak = 0;
    int totalItemCount = 0;              // item count x area count over the group, each at least 1
    int areaMultiplicity = 0;            // the area's count (at least 1) for one area's groups; 0 for a file's

    int GetCount() const { return totalItemCount; }
    // The item counts (each at least 1) without the area count.
    int SingleAreaGetCount() const;
};

// How many items of a group run on one pair of schedules.
struct TOperatingScheduleAndCountPair {
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    int count = 0;
};

// The pairs of a group in first-seen order; an item counts its item count (1 below 2), area
// counts are not applied. Empty without a group.
std::vector<TOperatingScheduleAndCountPair> GetOperatingScheduleCountPairs(const TUniqueAreaItem* item);

struct TUniqueAreaItems {
    // Every item of the area that `keep` keeps; without it every item, with no deletion or stage test.
    explicit TUniqueAreaItems(const TIBF_Area* thearea, const std::function<bool(const TIBF_AreaItem&)>& keep = {});
    std::vector<TUniqueAreaItem> Items;
};

struct TUniqueFileItems {
    // The items counted for the file's current stage in areas that are not deleted; with
    // discardOperatingSchedule one group per identity hash, else one per hash and schedule pair.
    TUniqueFileItems(const TIBF_File* thecase, bool discardOperatingSchedule);
    std::vector<TUniqueAreaItem> Items;
};

// A file's item groups, one per identity hash (TUniqueFileItems with the schedules discarded),
// kept while nothing described by the model has been written since they were made: the lists of
// a screen share one grouping instead of each making its own. A grouping handed out stays as it
// was for whoever holds it.
class TFileItemGroups {
public:
    std::shared_ptr<const TUniqueFileItems> Of(const std::shared_ptr<const TIBF_File>& file);
    void Forget();

private:
    std::weak_ptr<const TIBF_File> groupedFile;
    std::uint64_t writesWhenGrouped = 0;
    std::shared_ptr<const TUniqueFileItems> groups;
};
