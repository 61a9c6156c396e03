// Items and replacement options: an area's items with the replacements, added and accompanying
// items the measures offer, its display rows, the file's unique items grouped by their options with
// their counts, the items of the transformations, first options marked as used, and automatic
// replacements.
#include "ProposalFixture.h"
#include "SampleItems.h"

#include "app/FOApplication.h"
#include "model/json/StageModels.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"

#include <QUuid>
#include <map>

namespace {

using namespace prop;
using Kind = TFlattenedAreaItemsAndOptionsType;

// The fixture holds a small file with known counts and one measure, which the tests fill with
// offers. Most expected totals come from the same sum: an item's count times the count of its
// area, added up over the areas.
class ItemOptionsTest : public ProposalTest {
protected:
    void SetUp() override
    {
        ProposalTest::SetUp();
        AddStandardClasses();
        file = TBOBaseObject::Create<TIBF_File>();
        // The same old lamps in areas 1 (count 1) and 2 (count 2); a pump in area 3 (count 0).
        AddArea(1, 1);
        AddArea(2, 2);
        AddArea(3, 0);
        // Name and wattage are the same in areas 1 and 2 and only the counts differ, 5 and 3. The
        // equal hash shows that the count is not part of it, and it lets one transformation for
        // lampHash cover the lamps of both areas.
        lampHash = AddItem(1, QStringLiteral("Old lamp"), 5, 50)->AreaItemHashID();
        EXPECT_EQ(AddItem(2, QStringLiteral("Old lamp"), 3, 50)->AreaItemHashID(), lampHash);
        AddItem(3, QStringLiteral("Pump"), 0, 0);
        // The engine gets the file before the measure is added. Tests that change histories or
        // configuration and need the engine to read them call SetFile again.
        engine.SetFile(file);
        Measure library;
        library.id = QStringLiteral("{LIB}");
        library.title = QStringLiteral("Lighting");
        // The returned ID is the one to use from here on; the calls below address the measure by
        // it and not by the library's own ID.
        measure = engine.AddMeasure(library, false);
    }

    // The number n becomes the CompareID, which is what the engine's calls take as an area's ID,
    // while the entity ID is random. Areas must be added in the order 1, 2, 3 and so on, because
    // AddItem finds them by position.
    std::shared_ptr<TIBF_Area> AddArea(int n, int areaCount)
    {
        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->SetID(QUuid::createUuid());
        area->SetCompareID(QUuid(AreaId(n)));
        area->SetName(QStringLiteral("Area %1").arg(n));
        area->SetAreaCount(NInt(areaCount));
        file->Areas().Add(area);
        return area;
    }

    std::shared_ptr<TIBF_AreaItem> AddItem(int area, const QString& name, int count, double watts)
    {
        auto item = Lamp(watts);
        item->SetID(QUuid::createUuid());
        item->SetName(name);
        item->SetItemCount(NInt(count));
        // Area numbers start at 1 and vector positions at 0, so area 1 is element 0. The number
        // must belong to an area already added, as operator[] does no range check.
        const auto owner = file->Areas().ToVector()[size_t(area - 1)];
        // Item and area are linked in both directions: the item names its area and the area lists
        // the item.
        item->SetArea(owner);
        owner->AreaItems().Add(item);
        // The hash is computed after the name and wattage are set, because it is taken from the
        // item's contents. Computed earlier, it would not match the same lamp in another area.
        application.UpdateHash(item.get(), true, false);
        return item;
    }

    // Targets of a transformation: area number and count.
    void Target(const QString& t, std::initializer_list<std::pair<int, int>> targets)
    {
        // AreaId(area) has to equal the CompareID given in AddArea. Each pair adds one target, so
        // calling this twice for a transformation extends its targets.
        for (const auto& [area, count] : targets)
            engine.AppendAreaTargetCount(t, measure, AreaId(area), count);
    }

    // An LED exchange with a driver accompanying it, a panel exchange and an added sensor.
    void OfferLampOptions()
    {
        // The LED is appended before the panel and so becomes option 0 and the panel option 1;
        // tests rely on these indexes.
        led = engine.AppendExchangeItem(lampHash, ItemText(QStringLiteral("LED"), NDouble(7.5)), measure);
        // A unit cost of 0 shows the replacement item's own material cost.
        engine.UpdateItemCosts(led, 0, 4, 0, 0, 0, 20, 10, 1, 2, measure, QStringLiteral("Utility"));
        // All 5 lamps of area 1 and all 3 of area 2 are exchanged. Area 2 counts twice, so the
        // total is 5 + 3 * 2 = 11.
        Target(led, {{1, 5}, {2, 3}});
        // The driver hangs on the LED's transformation, not on the lamp's hash. It therefore shows
        // up beneath the LED option and not as an option of its own.
        driver = engine.AppendAssociateItem(led, ItemText(QStringLiteral("Driver")), measure);
        Target(driver, {{1, 1}, {2, 2}});
        panel = engine.AppendExchangeItem(lampHash, ItemText(QStringLiteral("Panel")), measure);
        Target(panel, {{1, 2}, {2, 2}});
        // An added item replaces nothing, so no hash is passed. Its target count of 0 serves the
        // tests of how an empty count is shown and summed.
        sensor = engine.AppendAddItem(ItemText(QStringLiteral("Sensor"), {}, QStringLiteral("Sensor")), measure);
        Target(sensor, {{1, 0}});
    }

    // Declared before the file and the engine, the application is constructed ahead of them and
    // destroyed after them.
    TFOApplication application;
    std::shared_ptr<TIBF_File> file;
    TMeasuresEngine engine;
    // The hash and the IDs that tie tests to engine data. The last four stay empty until
    // OfferLampOptions has run.
    QString lampHash, measure, led, driver, panel, sensor;
};

// Follows one area from the collected list, where options are nested below their item, to the flat
// rows made for display.
TEST_F(ItemOptionsTest, AreaListAndItsRows)
{
    OfferLampOptions();
    const auto aio = engine.CollectItemsAndReplacementOptionsForArea(AreaId(1), false, QString());
    // One entry is the lamp with its two options. The other holds the added sensor and has no
    // existing item behind it.
    ASSERT_EQ(aio->itemsAndOptions.size(), 2u);
    const TAreaItemWithOptions& lamp = *aio->itemsAndOptions[0];
    EXPECT_EQ(lamp.itemHash, lampHash);
    EXPECT_EQ(lamp.areaMultiplicity, 1);
    ASSERT_EQ(lamp.optionalReplacements.size(), 2u);
    const TOptionalReplacement& first = *lamp.optionalReplacements[0];
    EXPECT_EQ(first.title, QStringLiteral("LED"));
    EXPECT_EQ(first.count, 5);
    EXPECT_EQ(first.itemType, TProposalViewItemType::exchanged);
    // The material cost was passed as 0 in UpdateItemCosts, so the 7.5 of the LED item itself
    // appears, while the labor cost of 4 is taken as given.
    EXPECT_EQ(first.costMaterial, 7.5);
    EXPECT_EQ(first.costLabor, 4);
    EXPECT_EQ(first.priceMaterial, 20);
    EXPECT_EQ(first.taxInstallation, 2);
    EXPECT_EQ(first.fundingSourceName, QStringLiteral("Utility"));
    EXPECT_EQ(first.responsibleMeasureID, measure);
    EXPECT_EQ(first.transformationID, led);
    EXPECT_FALSE(first.itemHash.isEmpty());
    ASSERT_EQ(first.associatedItems.size(), 1u);
    EXPECT_EQ(first.associatedItems[0]->title, QStringLiteral("Driver"));
    EXPECT_EQ(first.associatedItems[0]->itemType, TProposalViewItemType::associated);
    EXPECT_EQ(first.associatedItems[0]->transformationID, driver);
    EXPECT_TRUE(lamp.optionalReplacements[1]->associatedItems.empty());
    // Code that walks the entries must expect a null areaItem and an empty hash here, since
    // nothing exists in the area for this entry.
    const TAreaItemWithOptions& added = *aio->itemsAndOptions[1];
    EXPECT_EQ(added.areaItem, nullptr);
    EXPECT_TRUE(added.itemHash.isEmpty());
    ASSERT_EQ(added.optionalReplacements.size(), 1u);
    EXPECT_EQ(added.optionalReplacements[0]->itemType, TProposalViewItemType::added);

    // Two entries give three rows: the lamp together with its first option, that option's driver,
    // and the sensor. The panel gets no row and shows only in the recommendation count of 2.
    const auto rows = engine.FlattenItemsAndReplacementOptionsForArea(*aio);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->kind, Kind::isExistingWithRecommendation);
    EXPECT_EQ(rows[0]->name, QStringLiteral("Old lamp"));
    EXPECT_EQ(rows[0]->recommendationName, QStringLiteral("LED"));
    EXPECT_EQ(rows[0]->recommendationCount, 2);
    EXPECT_EQ(rows[0]->itemCount, 5);
    // The row points at the entry inside the collected list and does not copy it, so the list has
    // to outlive its rows.
    EXPECT_EQ(rows[0]->itemLink, &lamp);
    EXPECT_EQ(rows[1]->kind, Kind::isAssociated);  // of the first option only
    EXPECT_EQ(rows[1]->name, QStringLiteral("Driver"));
    EXPECT_EQ(rows[2]->kind, Kind::isAdded);
    EXPECT_EQ(rows[2]->name, QStringLiteral("Sensor"));
    EXPECT_EQ(rows[2]->itemCount, 1);  // a count of 0 shows as 1
    EXPECT_EQ(rows[2]->classIdentifier, QStringLiteral("Sensor"));

    // An area count of 0 counts once; an item without options is a plain row.
    const auto pumps = engine.CollectItemsAndReplacementOptionsForArea(AreaId(3), false, QString());
    ASSERT_EQ(pumps->itemsAndOptions.size(), 1u);
    EXPECT_EQ(pumps->itemsAndOptions[0]->areaMultiplicity, 1);
    const auto pumpRows = engine.FlattenItemsAndReplacementOptionsForArea(*pumps);
    ASSERT_EQ(pumpRows.size(), 1u);
    EXPECT_EQ(pumpRows[0]->kind, Kind::isExisting);
    // The pump's own count is 0 and is shown as 1, just like the sensor's above.
    EXPECT_EQ(pumpRows[0]->itemCount, 1);
    EXPECT_EQ(pumpRows[0]->operatingSchedule, 0);
    // An unknown area gives an empty list and not a null pointer, which is why the result can be
    // dereferenced at once.
    EXPECT_TRUE(engine.CollectItemsAndReplacementOptionsForArea(AreaId(9), false, QString())->itemsAndOptions.empty());
}

TEST_F(ItemOptionsTest, DeletedItemsAndItemsOutsideTheStageAreNotListed)
{
    // Builds the history text of an item: optionally marked as deleted, optionally with one stage.
    // Without a stage, the list of stages stays empty.
    const auto history = [](bool deleted, std::optional<int> stage) {
        JSONModel_AreaItemHistoryItems h;
        if (deleted)
            h.itemState = JSONModel_AreaItemObjectState::iosDeleted;
        if (stage) {
            h.stages.push_back(std::make_unique<JSONModel_AreaItemHistoryStage>());
            h.stages.back()->stageID = *stage;
        }
        return h.ToString();
    };
    const auto area1 = file->Areas().ToVector()[0];
    const auto lamp = area1->AreaItems().ToVector()[0];
    AddItem(1, QStringLiteral("Tube"), 2, 20);
    lamp->SetHistory(history(true, 0));
    // SetFile is called on every run so that the engine takes in the history and file type changed
    // since. Reading areaItem without a check works because no options are offered here, so no
    // entry lacks an existing item.
    const auto listed = [&] {
        engine.SetFile(file);
        QStringList names;
        const auto collected = engine.CollectItemsAndReplacementOptionsForArea(AreaId(1), false, QString());
        for (const auto& entry : collected->itemsAndOptions)
            names << entry->areaItem->Name();
        return names;
    };
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Tube")});
    // In this file type an item must belong to the stage to be listed. The lamp, no longer
    // deleted, has stage 0 and returns, while the tube has no history at all and drops out.
    file->SetFileType(TEnumFileType::InstallationDataNoTransformations);
    lamp->SetHistory(history(false, 0));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Old lamp")});
}

// What stands in a deleted area, or replaces a deleted item, counts in no total: the recommendation
// totals, the file's unique items and the installation progress give the same figures.
TEST_F(ItemOptionsTest, DeletedAreasAndItemsCountInNoRecommendationTotal)
{
    OfferLampOptions();
    // Area 4, deleted, held lamps replaced and installed and the only target of an added fan.
    AddArea(4, 1);
    AddItem(4, QStringLiteral("Old lamp"), 4, 50);
    // These targets are added while the area still counts; its history is set afterwards, so they
    // stay in the measure as leftovers.
    Target(led, {{4, 4}});
    Target(driver, {{4, 4}});
    // Marks the LED in the doomed area as installed. If deleted areas were counted, the installed
    // figure at the end would not be 0.
    engine.GetOccurence(led, measure, AreaId(4))->availableIndicator = 1;
    const QString fan = engine.AppendAddItem(ItemText(QStringLiteral("Fan")), measure);
    Target(fan, {{4, 2}});
    JSONModel_AreaHistoryItems deletedArea;
    deletedArea.itemState = JSONModel_AreaItemObjectState::iosDeleted;
    file->Areas().ToVector()[3]->SetHistory(deletedArea.ToString());
    // Area 3 held lamps, deleted since, with an LED target left behind.
    const auto deletedLamp = AddItem(3, QStringLiteral("Old lamp"), 6, 50);
    // Here the area remains and only the lamp is deleted. The 6 LEDs must vanish from the totals
    // although their area still exists.
    Target(led, {{3, 6}});
    JSONModel_AreaItemHistoryItems deletedItem;
    deletedItem.itemState = JSONModel_AreaItemObjectState::iosDeleted;
    deletedLamp->SetHistory(deletedItem.ToString());

    const auto items = engine.CollectTransformationItemsForFile(false, QString());
    std::map<QString, int> totals;
    // The map also shows which transformations are listed at all: the fan, whose one target lies
    // in the deleted area, is missing, whereas the sensor keeps its entry with a total of 0.
    for (const auto& item : items->items)
        totals[item->transformationID] = item->totalCount;
    // The LED total stays at 5 + 3 * 2 = 11; neither the 4 of area 4 nor the 6 of area 3 is added.
    EXPECT_EQ(totals, (std::map<QString, int>{{led, 5 + 3 * 2}, {driver, 1 + 2 * 2}, {panel, 2 + 2 * 2}, {sensor, 0}}));

    const auto collected = engine.CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    ASSERT_FALSE(collected->itemsAndOptions.empty());
    const TFileItemWithOptions& lamps = *collected->itemsAndOptions[0];
    ASSERT_EQ(lamps.areaItemHash, lampHash);
    EXPECT_EQ(lamps.GetTotalExistingInstanceCount(), 5 + 3 * 2);
    // Ties the two calculations together: the unique item's count for option 0 must equal the
    // total collected per transformation.
    EXPECT_EQ(lamps.GetTotalInstanceCount(0), totals[led]);

    // Starting at -1 shows that the call writes both results, since 0 is the value expected for
    // one of them.
    int installed = -1, total = -1;
    engine.CollectInstallationProgressForFile(false, QString(), installed, total);
    // The total of 22 is made up of LED 11, driver 5, panel 6 and sensor 0, the same figures as in
    // the map above.
    EXPECT_EQ(std::pair(installed, total), std::pair(0, 11 + 5 + 6 + 0));
}

TEST_F(ItemOptionsTest, FlattenedFileRowsNameTheOriginalItem)
{
    // Original names are tested on a file whose stage is flagged as flattened, with the name
    // stored as JSON in the item's additional note.
    JSONModel_FileConfigItems config;
    config.stages.push_back(std::make_unique<JSONModel_FileConfigItem>());
    config.stages.back()->isFlattenedFile = true;
    file->SetConfiguration(config.ToString());
    const auto area3 = file->Areas().ToVector()[2];
    area3->AreaItems().ToVector()[0]->SetAdditionalNote(
        NString(QStringLiteral(R"({"name":"Old pump","originalItem":"","originalNote":""})")));
    // A note that cannot be read as JSON must not break the listing; the row simply has no
    // original name.
    AddItem(3, QStringLiteral("Fan"), 1, 5)->SetAdditionalNote(NString(QStringLiteral("not a note")));
    // Passes the file in again, now that its configuration and notes have changed.
    engine.SetFile(file);
    const auto aio = engine.CollectItemsAndReplacementOptionsForArea(AreaId(3), false, QString());
    const auto rows = engine.FlattenItemsAndReplacementOptionsForArea(*aio);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0]->hasOriginalName);
    EXPECT_EQ(rows[0]->originalName, QStringLiteral("Old pump"));
    EXPECT_FALSE(rows[1]->hasOriginalName);
}

// A unique item stands for all areas in which the same item is offered the same options. The test
// checks this grouping, the counts drawn from it, and how a differing offer splits it.
TEST_F(ItemOptionsTest, FileWideUniqueItemsAndTheirCounts)
{
    OfferLampOptions();
    const auto all = engine.CollectItemsAndReplacementOptionsForFile(false, QString(), false);
    // The three entries are the lamps of both areas in one, the pump without options, and a
    // collective entry for added items.
    ASSERT_EQ(all->itemsAndOptions.size(), 3u);
    const TFileItemWithOptions& lamps = *all->itemsAndOptions[0];
    EXPECT_EQ(lamps.areaItemTitle, QStringLiteral("Old lamp"));
    EXPECT_EQ(lamps.areaItemHash, lampHash);
    // The group holds the options shared by the areas, here LED and panel, and the instances hold
    // one record per area.
    ASSERT_EQ(lamps.similarityGroup->items.size(), 2u);
    EXPECT_EQ(lamps.similarityGroup->items[0]->title, QStringLiteral("LED"));
    EXPECT_EQ(lamps.similarityGroup->items[0]->associatedItems.size(), 1u);
    ASSERT_EQ(lamps.similarityInstances.size(), 2u);
    EXPECT_EQ(lamps.similarityInstances[1]->areaID, AreaId(2));
    // LED: 5 in area 1 (count 1) and 3 in area 2 (count 2).
    EXPECT_EQ(lamps.GetInstanceCount(0), 8);
    // The plain count adds 5 + 3 = 8, while the total weights each area by its count and gives 11.
    // The existing items are counted in the same two ways below.
    EXPECT_EQ(lamps.GetTotalInstanceCount(0), 5 + 3 * 2);
    EXPECT_EQ(lamps.GetTotalInstanceCount(1), 2 + 2 * 2);
    // An option index beyond the list yields 0 and does not fail.
    EXPECT_EQ(lamps.GetTotalInstanceCount(7), 0);
    EXPECT_EQ(lamps.GetExistingInstanceCount(), 5 + 3);
    EXPECT_EQ(lamps.GetTotalExistingInstanceCount(), 5 + 3 * 2);
    // An accompanying item is found by the option's index together with its measure and
    // transformation. Under the panel, index 1, the same driver gives 0 because it accompanies the
    // LED alone.
    EXPECT_EQ(lamps.GetAssociateTotalInstanceCount(0, measure, driver), 1 + 2 * 2);
    // The count for a single area is weighted as well: 2 drivers in an area that counts twice make
    // 4.
    EXPECT_EQ(lamps.GetAssociateInstanceCountForArea(AreaId(2), 0, measure, driver), 4);
    EXPECT_EQ(lamps.GetAssociateTotalInstanceCount(1, measure, driver), 0);
    EXPECT_EQ(all->itemsAndOptions[1]->areaItemTitle, QStringLiteral("Pump"));
    const TFileItemWithOptions& additional = *all->itemsAndOptions[2];
    EXPECT_EQ(additional.areaItemTitle, QStringLiteral("--Additional Recommendation--"));
    // Added items replace nothing, so the existing count of this entry is 0.
    EXPECT_EQ(additional.similarityInstances[0]->items[0]->existingItemCount, 0);

    // Only items with options: the pump and its area drop out.
    const auto changed = engine.CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    ASSERT_EQ(changed->itemsAndOptions.size(), 2u);
    EXPECT_EQ(changed->itemsAndOptions[1]->areaItemTitle, QStringLiteral("--Additional Recommendation--"));

    // Area 2 offered a tube instead of the panel: the same lamps now form two unique items.
    std::vector<QString> emptied;
    engine.RemoveOccurence(panel, measure, AreaId(2), emptied);
    const QString tube = engine.AppendExchangeItem(lampHash, ItemText(QStringLiteral("Tube")), measure);
    Target(tube, {{2, 1}});
    const auto split = engine.CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    // Equal hashes are not enough for one unique item. Area 1 offers LED and panel, area 2 LED and
    // tube, so there are two lamp entries plus the one for added items.
    ASSERT_EQ(split->itemsAndOptions.size(), 3u);
    EXPECT_EQ(split->itemsAndOptions[0]->areaItemHash, lampHash);
    EXPECT_EQ(split->itemsAndOptions[1]->areaItemHash, lampHash);
    EXPECT_EQ(split->itemsAndOptions[1]->similarityGroup->items[1]->title, QStringLiteral("Tube"));
}

TEST_F(ItemOptionsTest, TransformationItemsAndFirstOptionsOfAProposal)
{
    OfferLampOptions();
    // A target whose area is not in the file, with a count of 50 large enough to stand out if it
    // were added to the panel's 6.
    engine.AppendAreaTargetCount(panel, measure, QStringLiteral("{NO-SUCH-AREA}"), 50);
    const auto items = engine.CollectTransformationItemsForFile(false, QString());
    ASSERT_EQ(items->items.size(), 4u);
    // Returns -1 for a transformation that is not listed, which keeps it apart from the sensor's
    // genuine total of 0.
    const auto total = [&](const QString& t) {
        for (const auto& item : items->items)
            if (item->transformationID == t)
                return item->totalCount;
        return -1;
    };
    EXPECT_EQ(items->items[0]->title, QStringLiteral("LED"));
    EXPECT_EQ(total(led), 5 + 3 * 2);
    EXPECT_EQ(total(driver), 1 + 2 * 2);
    EXPECT_EQ(total(panel), 2 + 2 * 2);  // the unknown area adds nothing
    EXPECT_EQ(total(sensor), 0);

    // Without the LED in area 2 the panel comes first there: every target of the panel's
    // transformation is marked, in area 1 too, as are the LED's and the added sensor's; the
    // driver's are not.
    std::vector<QString> emptied;
    engine.RemoveOccurence(led, measure, AreaId(2), emptied);
    const QString proposal = engine.AddProposal(QStringLiteral("P"), QString());
    engine.UseAllFirstOptionsInProposal(proposal);
    // The marks of each transformation's targets in order, by transformation title.
    using Marks = std::map<std::string, std::vector<bool>>;
    // Lists the marks under readable titles, so a failing comparison names the transformation. The
    // same ID table works for the proposal's measure too, as its transformations keep their IDs.
    const auto marks = [&](const Measure& m) {
        const std::map<QString, std::string> titles = {{led, "led"}, {driver, "driver"}, {panel, "panel"}, {sensor, "sensor"}};
        Marks byTitle;
        for (const auto& t : m.transformations)
            for (const auto& target : t->actionV1->targets)
                byTitle[titles.count(t->id) ? titles.at(t->id) : t->id.toStdString()].push_back(target->usedInProposal);
        return byTitle;
    };
    const Measure* clone = engine.GetMeasure(engine.GetProposal(proposal)->measureIDs.front());
    // The LED has one mark left after the removal in area 2, and so has the driver, whose target
    // there went with it. The panel's three marks are area 1, area 2 and the unknown area.
    EXPECT_EQ(marks(*clone), (Marks{{"led", {true}}, {"driver", {false}}, {"panel", {true, true, true}}, {"sensor", {true}}}));
    // The collector measures are left as they were.
    EXPECT_EQ(marks(*engine.GetMeasure(measure)),
              (Marks{{"led", {false}}, {"driver", {false}}, {"panel", {false, false, false}}, {"sensor", {false}}}));
}

// Each automatic replacement may carry a condition that is evaluated against an item. One call
// returns all that apply, the other picks a single one.
TEST_F(ItemOptionsTest, AutomaticReplacements)
{
    Measure* m = engine.GetMeasure(measure);
    // The measure owns the new entry and the caller gets a plain pointer to it. The pointer stays
    // valid while more entries are added, because the vector moves the unique_ptr and not the
    // object.
    const auto replacement = [&](std::unique_ptr<Expression> condition) {
        m->automaticAreaItems.push_back(std::make_unique<AutomaticAreaItemReplacement>());
        m->automaticAreaItems.back()->choiceConditionParseTree = std::move(condition);
        // Starting from -1 makes it visible that the engine assigns the index itself, as checked
        // further down.
        m->automaticAreaItems.back()->arrayIndex = -1;
        return m->automaticAreaItems.back().get();
    };
    const auto wattsAbove = [](const char* w) { return Node(QStringLiteral(">"), Var(QStringLiteral("Wattage")), Lit(QString::fromLatin1(w))); };
    // Without a condition the entry applies to any item passed, so it appears for the lamp and for
    // the pump.
    AutomaticAreaItemReplacement* always = replacement(nullptr);
    AutomaticAreaItemReplacement* bright = replacement(wattsAbove("40"));
    replacement(wattsAbove("1000"));
    const auto lamp50 = file->Areas().ToVector()[0]->AreaItems().ToVector()[0];
    const auto area3 = file->Areas().ToVector()[2];
    const auto pump = area3->AreaItems().ToVector()[0];  // 0 W

    // For the 50 W lamp, 50 > 40 holds and 50 > 1000 does not, leaving the first two entries in
    // their order within the measure. The area may be null.
    EXPECT_EQ(engine.GetAutomaticReplacementItems(m, lamp50.get(), nullptr),
              (std::vector<AutomaticAreaItemReplacement*>{always, bright}));
    // The third entry did not match and still received its position, so indexes are assigned
    // regardless of the conditions.
    EXPECT_EQ(m->automaticAreaItems[2]->arrayIndex, 2);
    // The pump has 0 W, so both wattage conditions fail and the entry without a condition is left
    // alone.
    EXPECT_EQ(engine.GetAutomaticReplacementItems(m, pump.get(), area3.get()),
              (std::vector<AutomaticAreaItemReplacement*>{always}));
    EXPECT_TRUE(engine.GetAutomaticReplacementItems(m, nullptr, nullptr).empty());
    EXPECT_TRUE(engine.GetAutomaticReplacementItems(nullptr, lamp50.get(), nullptr).empty());

    // Choosing one: a replacement without a condition is never the one chosen.
    AutomaticAreaItemReplacement* chosen = always;
    // The variable starts with another entry so that the overwrite can be seen.
    EXPECT_TRUE(engine.TryGetAutomaticReplacementItem(m, lamp50.get(), chosen));
    EXPECT_EQ(chosen, bright);
    // When nothing is chosen, the output is reset to null and does not keep the replacement found
    // before.
    EXPECT_FALSE(engine.TryGetAutomaticReplacementItem(m, pump.get(), chosen));
    EXPECT_EQ(chosen, nullptr);
    EXPECT_FALSE(engine.TryGetAutomaticReplacementItem(m, nullptr, chosen));
}

}

namespace {

// Transformations of a measure that the file's unique items do not yet contain are appended as
// items of their own, so that they can be shown as well.
TEST_F(ItemOptionsTest, UnresolvedTransformationsOfAMeasureBecomeUniqueItems)
{
    OfferLampOptions();
    // A re-count keeps the lamp and changes only its number, so it refers to the existing hash and
    // brings no new item text.
    const QString recount = engine.AppendChangeCountItem(lampHash, measure);
    engine.AppendExchangeItem(QStringLiteral("NO-SUCH-HASH"), ItemText(QStringLiteral("Ghost")), measure);
    // Set before the view data is initialized, since the added sensor is to take its operating
    // schedule from the file's default.
    file->SetDefault_Operating_Schedule(NDouble(2000));
    engine.InitializeViewItemData();
    auto items = engine.GetUniqueViewItemData(false);
    // The new items are appended at the end, so this size is also the index of the first one.
    const size_t before = items->items.size();

    engine.CalculateUnresolvedMeasureItems(*items, measure);
    // The LED and panel exchanges, the sensor and the re-count; the driver's operation adds nothing,
    // nor does an exchange of a hash that no record has.
    ASSERT_EQ(items->items.size(), before + 4);
    // The order follows the measure's transformations: LED at before, panel at before + 1, sensor
    // at before + 2 and the re-count at before + 3.
    const TProposalViewItemData& exchanged = *items->items[before]->item;
    EXPECT_EQ(exchanged.itemType, TProposalViewItemType::exchanged);
    EXPECT_EQ(exchanged.transformationID, led);
    EXPECT_EQ(exchanged.title, QStringLiteral("LED"));
    EXPECT_EQ(exchanged.originalTitle, QStringLiteral("Old lamp"));
    EXPECT_EQ(exchanged.originalItemHash, lampHash);
    // The labor cost of 4 comes from UpdateItemCosts and reaches the item along with the title.
    // The multiplier of 0 shows that it brings no quantity into the list.
    EXPECT_EQ(exchanged.modifiedLaborCost, 4);
    EXPECT_EQ(exchanged.multiplier, 0);
    EXPECT_EQ(exchanged.responsibleMeasureID, measure);
    const TProposalViewItemData& added = *items->items[before + 2]->item;
    EXPECT_EQ(added.itemType, TProposalViewItemType::added);
    EXPECT_EQ(added.title, QStringLiteral("Sensor"));
    EXPECT_EQ(added.itemCount, 0);
    EXPECT_TRUE(added.originalItemHash.isEmpty());
    // An added item has no existing schedule to take over, so it gets a single pair made of the
    // file's default of 2000 and a count of 0.
    ASSERT_EQ(added.osAndCountPairs.size(), 1u);
    EXPECT_EQ(added.osAndCountPairs[0].operatingSchedule, 2000);
    EXPECT_EQ(added.osAndCountPairs[0].count, 0);
    const TProposalViewItemData& recounted = *items->items[before + 3]->item;
    EXPECT_EQ(recounted.itemType, TProposalViewItemType::changeCount);
    EXPECT_EQ(recounted.transformationID, recount);
    // The title is that of the existing lamp, because a re-count has no replacement to name.
    EXPECT_EQ(recounted.title, QStringLiteral("Old lamp"));
    EXPECT_EQ(recounted.responsibleMeasureID, measure);

    // Once resolved they are not added again; an unknown measure adds nothing.
    engine.CalculateUnresolvedMeasureItems(*items, measure);
    engine.CalculateUnresolvedMeasureItems(*items, QStringLiteral("{NONE}"));
    EXPECT_EQ(items->items.size(), before + 4);
}

}
