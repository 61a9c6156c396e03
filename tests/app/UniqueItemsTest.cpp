// Grouping identical areas and items, with the area and item counts of each group.
#include "app/CaseLookups.h"
#include "app/UniqueItems.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Links the area both ways, the area to its file and the file's list to the area. A count left
// null multiplies by 1 in the groups' totals, and dates are plain day numbers, so a larger number
// is a newer area.
std::shared_ptr<TIBF_Area> AddArea(const std::shared_ptr<TIBF_File>& file, NInt areaCount = {}, double modified = 0)
{
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->SetAreaCount(areaCount);
    area->SetLastModifiedDate(TDateTime{modified});
    area->Set_File(file);
    file->Areas().Add(area);
    return area;
}

// Items join the area's list in call order, which the tests rely on: the first item of a group
// gives it its date, and groups of equal date keep the order in which they were first seen.
std::shared_ptr<TIBF_AreaItem> AddItem(const std::shared_ptr<TIBF_Area>& area, const QString& hash, NInt count = {},
                                       NDouble schedule = {}, double modified = 0)
{
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetAreaItemHashID(hash);
    item->SetItemCount(count);
    item->SetOperating_Schedule(schedule);
    item->SetLastModifiedDate(TDateTime{modified});
    item->SetArea(area);
    area->AreaItems().Add(item);
    return item;
}

// Deletion is a state inside the history JSON, not removal from the list, so the item can still be
// reached through its area and each grouping has to decide whether to take it.
void MarkDeleted(TIBF_AreaItem& item)
{
    JSONModel_AreaItemHistoryItems history;
    history.itemState = JSONModel_AreaItemObjectState::iosDeleted;
    item.SetHistory(history.ToString());
}

TEST(Grouping, AreasByCompareIDOrderedByTheirFirstArea)
{
    auto file = TBOBaseObject::Create<TIBF_File>();
    const QUuid shared = QUuid::createUuid();
    // The dates tell the first area from the earliest one: dated 1, this group would sort behind
    // the group below, which its first area dates 3.
    for (double modified : {5.0, 1.0, 9.0})
        AddArea(file, {}, modified)->SetCompareID(shared);
    AddArea(file, {}, 3.0);
    AddArea(file, {}, 2.0);

    const TUniqueAreas groups(file.get());
    ASSERT_EQ(groups.Items.size(), 2u);
    EXPECT_EQ(groups.Items[0].hash, guid::ToText(shared));  // dated 5 by its first area, not 9
    EXPECT_EQ(groups.Items[0].areas.size(), 3u);
    EXPECT_EQ(groups.Items[0].areas[0]->LastModifiedDate().days, 5.0);
    // Areas that were given no CompareID share the null GUID and so form one group.
    EXPECT_EQ(groups.Items[1].hash, "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(groups.Items[1].areas.size(), 2u);
    EXPECT_TRUE(TUniqueAreas(nullptr).Items.empty());
}

// H1 adds 2 and a null count taken as 1, which makes 3 in a single area and 3 * 4 = 12 over the
// area's count of 4.
TEST(Grouping, ItemsOfOneAreaWithAreaAndItemCounts)
{
    auto file = TBOBaseObject::Create<TIBF_File>();
    auto area = AddArea(file, 4);
    AddItem(area, "H1", 2, {}, 1.0);
    AddItem(area, "H2", -5, {}, 2.0);
    AddItem(area, "H1", {}, {}, 3.0);
    MarkDeleted(*AddItem(area, "H3", 1, {}, 0.5));  // one area's groups take every item

    const TUniqueAreaItems groups(area.get());
    ASSERT_EQ(groups.Items.size(), 3u);
    const TUniqueAreaItem& lamps = groups.Items[1];  // dated 1 by its first item
    EXPECT_EQ(groups.Items[0].hash, "H2");
    EXPECT_EQ(lamps.hash, "H1");
    EXPECT_EQ(lamps.GetCount(), 12);
    EXPECT_EQ(lamps.areaMultiplicity, 4);
    EXPECT_EQ(lamps.SingleAreaGetCount(), 3);
    EXPECT_EQ(groups.Items[0].GetCount(), 4);  // -5 counts as 1
    EXPECT_EQ(groups.Items[2].hash, "H3");
}

TEST(Grouping, GroupsComeNewestFirstWithTiesInFirstSeenOrder)
{
    auto file = TBOBaseObject::Create<TIBF_File>();
    auto area = AddArea(file);
    // The repeated 5, 3 and 1 check that the sort is stable: H4 stays before H8, H0 before H9 and
    // H1 before H3.
    const double dates[] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
    for (int i = 0; i < 10; ++i)
        AddItem(area, QStringLiteral("H%1").arg(i), {}, {}, dates[i]);
    QStringList order;
    // The temporary grouping lives until the loop ends only because Items is a data member; a
    // function returning a reference to it would not extend that lifetime.
    for (const auto& group : TUniqueAreaItems(area.get()).Items)
        order.append(group.hash);
    EXPECT_EQ(order, (QStringList{"H5", "H7", "H4", "H8", "H2", "H0", "H9", "H6", "H1", "H3"}));
}

// Unlike the grouping of one area, the grouping of a file leaves out deleted items; the 7 marked
// deleted here would otherwise raise the 2000 hour totals.
TEST(Grouping, FileItemsBySchedulesUnlessDiscarded)
{
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    auto first = AddArea(file, 2);
    auto second = AddArea(file);
    AddItem(first, "H1", 3, 2000.0);
    AddItem(second, "H1", 1, 3000.0);
    AddItem(second, "H1", 2, 2000.0);
    MarkDeleted(*AddItem(second, "H1", 7, 2000.0));

    const TUniqueFileItems split(file.get(), false);
    ASSERT_EQ(split.Items.size(), 2u);
    EXPECT_EQ(split.Items[0].operatingSchedule, 2000.0);
    // Each item is multiplied by the count of its own area: 3 in the area counted twice, 2 in the
    // area without a count, so 8.
    EXPECT_EQ(split.Items[0].GetCount(), 3 * 2 + 2);
    EXPECT_EQ(split.Items[0].areaMultiplicity, 0);
    EXPECT_EQ(split.Items[1].operatingSchedule, 3000.0);

    const TUniqueFileItems merged(file.get(), true);
    ASSERT_EQ(merged.Items.size(), 1u);
    EXPECT_EQ(merged.Items[0].areaItems.size(), 3u);
    // A merged group shows the schedule of its first item, although it also holds one of 3000.
    EXPECT_EQ(merged.Items[0].operatingSchedule, 2000.0);
    EXPECT_EQ(merged.Items[0].GetCount(), 9);
    const auto pairs = GetOperatingScheduleCountPairs(&merged.Items[0]);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].operatingSchedule, 2000.0);
    // The pairs split the merged group by schedule again and add the bare item counts, 3 + 2,
    // where GetCount gives 6 + 1 + 2 = 9.
    EXPECT_EQ(pairs[0].count, 5);  // area counts not applied
    EXPECT_EQ(pairs[1].operatingSchedule, 3000.0);
    EXPECT_EQ(pairs[1].count, 1);
    EXPECT_TRUE(GetOperatingScheduleCountPairs(nullptr).empty());
}

// The groups a screen shares are made again after any write that may change them, and a grouping
// once handed out stays as it was for its holder.
TEST(Grouping, SharedFileItemGroupsFollowEveryWrite)
{
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    auto area = AddArea(file);
    auto lamp = AddItem(area, "H1", 2);
    TFileItemGroups shared;
    const auto first = shared.Of(file);
    // Compares identity, not content: with no write in between, the same grouping is handed out
    // again.
    EXPECT_EQ(shared.Of(file), first);
    // An object being made, which nothing reaches yet, is written uncounted: the groups stay, and
    // writes made after it count again.
    auto spare = TBOBaseObject::Create<TIBF_AreaItem>();
    {
        // The scope must end before the cases below, as writes go uncounted while this object
        // lives and the groups would then not be made again.
        const rtti::UncountedWrites fresh;
        spare->SetAreaItemHashID("H3");
    }
    EXPECT_EQ(shared.Of(file), first);
    // The cases build on each other, so their order matters: the lamp's 5 becomes 15 once the area
    // counts 3, and stays 15 when the reloaded list drops H2 and brings in the spare H3.
    const struct {
        const char* write;
        std::function<void()> make;
        QStringList hashes;
        int lampCount;
    } cases[] = {
        {"an item's count", [&] { lamp->SetItemCount(5); }, {"H1"}, 5},
        {"an item added", [&] { AddItem(area, "H2", 1, {}, 1.0); }, {"H2", "H1"}, 5},
        {"the area's count", [&] { area->SetAreaCount(3); }, {"H2", "H1"}, 15},
        {"a list loaded again", [&] { area->AreaItems().SetLoader([&](rtti::ListSlot::Items& items) { items = {lamp, spare}; }); },
         {"H1", "H3"}, 15},
        {"the area deleted", [&] {
             JSONModel_AreaHistoryItems history;
             history.itemState = JSONModel_AreaItemObjectState::iosDeleted;
             area->SetHistory(history.ToString());
         }, {}, 0},
    };
    for (const auto& c : cases) {
        // Has to be fetched ahead of the write, since a call after it would already return the new
        // grouping.
        const auto before = shared.Of(file);
        c.make();
        const auto after = shared.Of(file);
        EXPECT_NE(after, before) << c.write;
        QStringList hashes;
        int lampCount = 0;
        for (const auto& group : after->Items) {
            // Hashes are collected in group order, so the comparison also checks sorting: H2,
            // dated 1, comes before the undated lamp.
            hashes << group.hash;
            if (group.hash == "H1")
                lampCount = group.GetCount();
        }
        EXPECT_EQ(hashes, c.hashes) << c.write;
        EXPECT_EQ(lampCount, c.lampCount) << c.write;
    }
    // The lamp now counts 5 and its area is deleted, yet the first grouping still answers 2: its
    // total does not follow later writes to the items it was made from.
    ASSERT_EQ(first->Items.size(), 1u);
    EXPECT_EQ(first->Items[0].GetCount(), 2);

    // Asking the same object for another file must give that file's groups, not those kept for the
    // previous one.
    auto other = TBOBaseObject::Create<TIBF_File>();
    AddItem(AddArea(other), "H9");
    ASSERT_EQ(shared.Of(other)->Items.size(), 1u);
    EXPECT_EQ(shared.Of(other)->Items[0].hash, "H9");
}

}
