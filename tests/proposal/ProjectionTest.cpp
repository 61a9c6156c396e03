// The savings and cost projection: view-item data of area groups under a proposal's measures, the
// unique items of the file, item lines and file totals (the worked exchange example, area counts,
// re-counts, incentives, additional costs, controls, no utilities), and a result with non-finite
// values written as valid JSON.
#include "SampleItems.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"
#include "support/SensorsAreControls.h"

#include <QDir>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using prop::AreaId;

// Runs the measures engine on small in-memory files and compares its projection with figures
// worked out by hand. A test fills the file with utilities, areas and items, hands it to the
// engine with SetFile, and builds collector measures from the item hashes. AddProposal then gives
// the proposal its own copies of these measures, and EqualizeProposalMeasures brings them in step
// with later changes. Targets count only when marked as used; view item data are calculated next,
// and savings and costs after them. The file, the engine and the proposal id are fixture members
// shared by the helpers, so tests that loop over cases put a new file in place first.
class ProjectionTest : public ::testing::Test {
protected:
    ProjectionTest() { file = TBOBaseObject::Create<TIBF_File>(); }

    // The area goes into whatever file the fixture holds at the time, so a test that replaces the
    // file must do so before calling this. The compare ID is derived from n, which lets tests
    // address the area in the engine as AreaId(n).
    std::shared_ptr<TIBF_Area> AddArea(int n, int areaCount)
    {
        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->SetCompareID(QUuid(AreaId(n)));
        area->SetName(QStringLiteral("Area %1").arg(n));
        area->SetAreaCount(NInt(areaCount));
        file->Areas().Add(area);
        return area;
    }

    // Items of one kind in an area: the electricity rate is in watts (read as kW).
    std::shared_ptr<TIBF_AreaItem> AddItems(const std::shared_ptr<TIBF_Area>& area, const QString& name, int count,
                                            double watts, double hours, double peakHours)
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lamp"));
        item->SetItemCount(NInt(count));
        item->SetEnergyConsumptionRateElectricity(NDouble(watts));
        // The yearly hours include the peak hours: 3000 with 1000 in peak leaves 2000 outside
        // peak, the figure behind the non-peak expectations.
        item->SetOperating_Schedule(NDouble(hours));
        item->SetOperating_ScheduleInPeak(NDouble(peakHours));
        // The link is set on both sides, on the item and in the area's list, before the hash is
        // updated.
        item->SetArea(area);
        area->AreaItems().Add(item);
        // The hash is how measures refer to these items, so it is updated after the properties are
        // set and before a caller reads AreaItemHashID(). A test that renames an item later has to
        // update it again.
        application.UpdateHash(item.get(), true, false);
        return item;
    }

    // The new item carries no schedule, count or area. An exchange therefore runs on the hours of
    // the items it replaces, as the 1000 kWh of ten 50 W LEDs over 2000 h shows, while an added
    // item falls back on the file's default schedules.
    static QString NewItemText(const QString& name, double watts)
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lamp"));
        item->SetEnergyConsumptionRateElectricity(NDouble(watts));
        return SerializeAreaItemToBase64(item);
    }

    // The peak price may be null, as in the re-count test, where the lamps have no peak hours and
    // the price is not needed.
    void AddUtility(const QString& fuel, NDouble unitCost, NDouble peakCost)
    {
        auto utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetFuelType(fuel);
        utility->SetUnitCost(unitCost);
        utility->SetUnitCostPeak(peakCost);
        file->Utilities().Add(utility);
    }

    // A collector measure with one transformation, its targets used in the proposal.
    struct Built {
        // Both ids belong to the collector side. The proposal's copy of the measure has an id of
        // its own, found through the proposal, whereas its transformations keep the ids they have
        // here.
        QString measure;
        QString transformation;
    };
    // Anything but "exchange" or "changeCount" adds a sensor and ignores the hash. The defaults
    // are unit figures: an item costs 15 and sells for 20, its installation costs 5 and sells for
    // 10, so ten exchanged lamps come to 200 + 100 = 300.
    Built Transform(const QString& operation, const QString& hash, std::initializer_list<std::pair<int, int>> targets,
                    double itemCost = 15, double itemPrice = 20, double installCost = 5, double installPrice = 10)
    {
        Measure library;
        library.id = QStringLiteral("{LIB}");
        const QString m = engine.AddMeasure(library, false);
        QString t;
        if (operation == QLatin1String("exchange"))
            t = engine.AppendExchangeItem(hash, NewItemText(QStringLiteral("LED"), 50), m);
        else if (operation == QLatin1String("changeCount"))
            t = engine.AppendChangeCountItem(hash, m);
        else
            t = engine.AppendAddItem(NewItemText(QStringLiteral("Sensor"), 2), m);
        // Costs come first and prices after them, each starting with item and installation. The
        // remaining cost and price positions stay 0, so the totals consist of these two kinds
        // alone.
        engine.UpdateItemCosts(t, itemCost, installCost, 0, 0, 0, itemPrice, installPrice, 0, 0, m, QString());
        // Each pair is an area number and the count wanted in one such area, not the count over
        // all areas it stands for.
        for (const auto& [area, count] : targets) {
            engine.AppendAreaTargetCount(t, m, AreaId(area), count);
            // GetOccurence finds the target that the line above has just appended; its result is
            // used without a null check, so the two calls must stay in this order.
            engine.GetOccurence(t, m, AreaId(area))->usedInProposal = true;
        }
        return {m, t};
    }

    // Binds, proposes the collector measures and projects.
    const ProposalResultProjections& Project()
    {
        // The copy is made from the collector measures as they stand now, so everything a test
        // wants in the proposal has to be built before this call.
        proposal = engine.AddProposal(QStringLiteral("P"), QStringLiteral("A"));
        // Equalizing comes before the marking below, so that targets it may bring into the copy
        // are marked as well.
        engine.EqualizeProposalMeasures(proposal);
        for (Measure* m : engine.GetMeasuresForProposal(proposal))
            for (const auto& t : m->transformations)
                for (const auto& target : t->actionV1->targets)
                    target->usedInProposal = true;
        // The savings are worked out from the view item data, so this call has to precede the next
        // one.
        engine.CalculateViewItemDataForProposal(proposal);
        engine.CalculateSavingsAndCost(proposal);
        return engine.ResultProjection();
    }

    // A fuel that is not listed gives NAN, which compares equal to nothing. A missing entry thus
    // fails the expectation instead of passing for a reduction of 0.
    static double Fuel(const ProposalResultProjectionToFile::FuelValues& values, const char* fuel)
    {
        for (const auto& pair : values)
            if (pair->energyType == QLatin1String(fuel))
                return pair->value;
        return NAN;
    }

    // Provides UpdateHash for the helpers; declared first, it is created before the file and the
    // engine and destroyed after them.
    TFOApplication application;
    std::shared_ptr<TIBF_File> file;
    TMeasuresEngine engine;
    // Id of the proposal made last; Project() overwrites it on each call.
    QString proposal;
};

TEST_F(ProjectionTest, WorkedExchangeExampleAndItsAreaCountThreeVariant)
{
    // The second round repeats the case with an area that stands for three. Amounts must triple,
    // while payback and SIR, being ratios of amounts, must stay the same.
    for (const int areaCount : {1, 3}) {
        SCOPED_TRACE(areaCount);
        file = TBOBaseObject::Create<TIBF_File>();
        AddUtility(QStringLiteral("Electricity"), 0.10, 0.20);
        auto area = AddArea(1, areaCount);
        const QString hash = AddItems(area, QStringLiteral("Lamp"), 10, 100, 3000, 1000)->AreaItemHashID();
        engine.SetFile(file);
        Transform(QStringLiteral("exchange"), hash, {{1, 10}});
        const ProposalResultProjections& r = Project();
        const ProposalResultProjectionToFile& f = *r.fileProjection;
        const double k = areaCount;
        // Ten lamps of 0.1 kW use 2000 kWh in the 2000 h outside peak, ten LEDs of 0.05 kW use
        // 1000. The file total is after minus before, so a reduction is negative: -1000, and in
        // the 1000 peak hours 500 - 1000 = -500.
        EXPECT_DOUBLE_EQ(Fuel(f.totalEnergyReductionPerYearNonPeak, "Electricity"), -1000 * k);
        EXPECT_DOUBLE_EQ(Fuel(f.totalEnergyReductionPerYearInPeak, "Electricity"), -500 * k);
        // 1000 kWh at 0.10 and 500 kWh at the peak price of 0.20 are worth 100 each. They keep the
        // negative sign of the reductions, which makes the yearly total -200.
        EXPECT_DOUBLE_EQ(Fuel(f.energyCostSavingsPerYearNonPeak, "Electricity"), -100 * k);
        EXPECT_DOUBLE_EQ(Fuel(f.energyCostSavingsPerYearInPeak, "Electricity"), -100 * k);
        EXPECT_DOUBLE_EQ(f.savingsPerYear, -200 * k);
        // Ten items at a cost of 15 are 150 net; sold at 20 they come to 200, and the margin is
        // the difference of 50.
        EXPECT_DOUBLE_EQ(f.totalItemCost->netCost, 150 * k);
        EXPECT_DOUBLE_EQ(f.totalItemCost->margin, 50 * k);
        EXPECT_DOUBLE_EQ(f.totalItemCost->totalCost, 200 * k);
        EXPECT_DOUBLE_EQ(f.totalInstallationCost->netCost, 50 * k);
        EXPECT_DOUBLE_EQ(f.totalInstallationCost->totalCost, 100 * k);
        // The price of 200 + 100 = 300 divided by yearly savings of -200 gives -1.5: the payback
        // takes over the sign of the savings.
        EXPECT_DOUBLE_EQ(f.simplePaybackYears, -1.5);
        // SIR and NPV agree on savings of 1000 over the whole term, five times the yearly 200:
        // 1000 / 300 is 10/3 and 1000 - 300 is 700.
        EXPECT_NEAR(f.SIR, 10.0 / 3, 1e-12);
        EXPECT_DOUBLE_EQ(f.NPV, 700 * k);

        // The item line: before minus after, count over all areas.
        ASSERT_EQ(r.uniqueItemProjections.size(), 1u);
        const ProposalResultProjectionToUniqueItem& line = *r.uniqueItemProjections[0];
        // The line counts over all areas, 30 for an area count of 3, while the occurrence further
        // down keeps the 10 of a single area.
        EXPECT_EQ(line.count, 10 * areaCount);
        EXPECT_EQ(line.originalCount, 10 * areaCount);
        EXPECT_DOUBLE_EQ(line.totalCost, 20.0 * 10 * areaCount);
        // Here a saving is positive, the opposite sign of the file totals above: 2000 - 1000
        // outside peak and 1000 - 500 in peak.
        EXPECT_DOUBLE_EQ(line.energySavingsAndCostPerYear[0]->energySavingsPerYear, 1000 * k);
        EXPECT_DOUBLE_EQ(line.energySavingsAndCostPerYear[0]->energySavingsPerYearInPeak, 500 * k);
        ASSERT_EQ(line.occurences.size(), 1u);
        EXPECT_EQ(line.occurences[0]->existingCount, 10);
        EXPECT_EQ(line.occurences[0]->recommendedCount, 10);
        EXPECT_EQ(line.occurences[0]->area, QStringLiteral("Area 1"));
    }
}

// Photo references come with downloaded files: each picture is the bare name in the photos
// folder, and a reference that names no file gives no picture.
TEST_F(ProjectionTest, PhotosOfAnItemAreBareNamesInThePhotosFolder)
{
    QTemporaryDir documents;
    SetDocumentsFolder(documents.path());
    // The documents folder is a setting outside the fixture, so it is reset on every way out,
    // including the early return of a failed ASSERT. Declared after the temporary directory, the
    // guard runs before that directory is deleted.
    const auto restoreFolder = qScopeGuard([] { SetDocumentsFolder(QString()); });
    AddUtility(QStringLiteral("Electricity"), 0.10, 0.20);
    const QString hash = AddItems(AddArea(1, 1), QStringLiteral("Lamp"), 10, 100, 3000, 1000)->AreaItemHashID();
    // Three references test the reduction to a bare name: one climbing out with "..", one that is
    // nothing but "..", and one with a backslash as separator.
    TAreaItemNoteHelper notes;
    notes.AddPhotoNote(hash, QStringLiteral("portal://../../x.jpg"), QStringLiteral("escaping"));
    notes.AddPhotoNote(hash, QStringLiteral("portal://.."), QStringLiteral("no name"));
    notes.AddPhotoNote(hash, QStringLiteral("mobile://sub\\y.jpg"), QStringLiteral("in a subfolder"));
    // Notes are stored in the file as JSON and are tied to the items by hash, so they have to be
    // there before the engine gets the file.
    file->SetAreaItemNotes(notes.ToJson());
    engine.SetFile(file);
    Transform(QStringLiteral("exchange"), hash, {{1, 10}});

    const ProposalResultProjections& r = Project();
    ASSERT_EQ(r.uniqueItemProjections.size(), 1u);
    const auto& photos = r.uniqueItemProjections[0]->existingPhotos;
    ASSERT_EQ(photos.size(), 2u);
    // The expected prefix already ends in a slash, so mid(1) drops the one that starts the
    // absolute path; otherwise the URI would contain two in a row.
    const QString folder = QDir(documents.path()).filePath(QStringLiteral("QIRA/Photos")).mid(1);
    EXPECT_EQ(photos[0]->uri, QStringLiteral("file://localhost/") + folder + QStringLiteral("/x.jpg"));
    EXPECT_EQ(photos[0]->text, QStringLiteral("escaping"));
    EXPECT_EQ(photos[1]->uri, QStringLiteral("file://localhost/") + folder + QStringLiteral("/y.jpg"));
}

TEST_F(ProjectionTest, RecountsDownAndUpCompareCountsPerArea)
{
    // newCount is the target for a single area. The two net figures are for the whole file, with
    // the area count already multiplied in.
    struct Case {
        int areaCount;
        int newCount;
        double itemNet;
        double installNet;
    };
    // 10 lamps per area; re-counting to 6 installs (removes) 4 per area; to 12 adds 2 per area.
    for (const Case c : {Case{1, 6, 0, 5 * 4}, Case{1, 12, 15 * 2, 5 * 2}, Case{2, 6, 0, 5 * 4 * 2},
                         Case{2, 12, 15 * 2 * 2, 5 * 2 * 2}}) {
        SCOPED_TRACE(testing::Message() << c.areaCount << " -> " << c.newCount);
        // Each case starts from a new file, so that areas and utilities of the case before do not
        // add to its totals.
        file = TBOBaseObject::Create<TIBF_File>();
        AddUtility(QStringLiteral("Electricity"), 0.10, NDouble());
        auto area = AddArea(1, c.areaCount);
        const QString hash = AddItems(area, QStringLiteral("Lamp"), 10, 100, 3000, 0)->AreaItemHashID();
        engine.SetFile(file);
        Transform(QStringLiteral("changeCount"), hash, {{1, c.newCount}});
        const ProposalResultProjections& r = Project();
        // Removing items costs no material but does cost labour. From 10 to 6 in one area gives 0
        // for items and 4 x 5 = 20 for installation; from 10 to 12 in two areas gives 4 x 15 = 60
        // and 4 x 5 = 20.
        EXPECT_DOUBLE_EQ(r.fileProjection->totalItemCost->netCost, c.itemNet);
        EXPECT_DOUBLE_EQ(r.fileProjection->totalInstallationCost->netCost, c.installNet);
        // The count of the line is the signed change over all areas, so 10 to 6 with an area count
        // of 2 gives -8.
        EXPECT_EQ(r.uniqueItemProjections[0]->count, (c.newCount - 10) * c.areaCount);
        // Consumption follows the count: 0.1 kW x 3000 h per lamp, per area, times the area count.
        EXPECT_DOUBLE_EQ(Fuel(r.fileProjection->totalEnergyReductionPerYearNonPeak, "Electricity"),
                         300.0 * (c.newCount - 10) * c.areaCount);
    }
}

TEST_F(ProjectionTest, RecountToTheSameCountPerAreaLeavesTheItemUntouched)
{
    auto area = AddArea(1, 2);
    const QString hash = AddItems(area, QStringLiteral("Lamp"), 5, 100, 3000, 0)->AreaItemHashID();
    engine.SetFile(file);
    // The target of 5 equals the count in one area, not the 10 the group holds over its area count
    // of 2. Compared with 10 it would look like a removal and be charged installation.
    Transform(QStringLiteral("changeCount"), hash, {{1, 5}});
    const ProposalResultProjections& r = Project();
    const auto* records = engine.GetAreaViewItemData(AreaId(1));
    ASSERT_NE(records, nullptr);
    // The record stays an original although a transformation targets it, because its count does
    // not change.
    EXPECT_EQ((*records)[0]->itemType, TProposalViewItemType::original);
    // The multiplier is the count in one area, the item count that figure times the area count: 5
    // and 5 x 2 = 10.
    EXPECT_EQ((*records)[0]->multiplier, 5);
    EXPECT_EQ((*records)[0]->itemCount, 10);
    EXPECT_DOUBLE_EQ(r.fileProjection->totalInstallationCost->totalCost, 0);
}

// A recommendation brought into a proposal's copy after the proposal was made is used there only as
// what it parted into is, never because another recommendation of the measure is used whose id the
// service drew in sequence (the two end alike): the proposal's price is that of what was chosen,
// whichever of the two it was.
TEST_F(ProjectionTest, ARecommendationBroughtInStepIsNotUsedBecauseAnotherWhoseIdEndsAlikeIs)
{
    struct Recommendation {
        QString id, name;
        int area, count;
        double price;
    };
    // The two ids differ in their first group and share everything after it, so a comparison by
    // the tail alone would take one for the other. Prices and counts differ as well: 20 x 10 = 200
    // for the LEDs, 30 x 4 = 120 for the fans.
    const Recommendation leds{QStringLiteral("{11111111-0000-0000-0000-112233445566}"), QStringLiteral("LED"), 1, 10, 20};
    const Recommendation fans{QStringLiteral("{22222222-0000-0000-0000-112233445566}"), QStringLiteral("Fan"), 2, 4, 30};
    const struct {
        const char* name;
        const Recommendation &chosen, &later;
    } cases[] = {
        {"the LEDs chosen, the fans recommended later", leds, fans},
        {"the fans chosen, the LEDs recommended later", fans, leds},
    };
    // Both directions are tried, so the result cannot depend on which of the two stands first in
    // the measure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file = TBOBaseObject::Create<TIBF_File>();
        AddUtility(QStringLiteral("Electricity"), 0.10, 0.20);
        QHash<QString, QString> hashes;  // by recommendation id: the items it exchanges
        for (const Recommendation* r : {&leds, &fans})
            hashes[r->id] = AddItems(AddArea(r->area, 1), r->name + QStringLiteral(" before"), r->count, 100, 3000, 1000)->AreaItemHashID();
        engine.SetFile(file);
        Measure library;
        library.id = QStringLiteral("{LIB}");
        const QString m = engine.AddMeasure(library, false);
        for (const Recommendation* r : {&leds, &fans}) {
            // The exchange under the id the service's library measure gave it.
            engine.GetTransformation(m, engine.AppendExchangeItem(hashes[r->id], NewItemText(r->name, 50), m))->id = r->id;
            // The id has just been replaced, so the costs have to be addressed by the new one.
            // Installation stays at 0, which makes the expected total simply price times count.
            engine.UpdateItemCosts(r->id, 15, 0, 0, 0, 0, r->price, 0, 0, 0, m, QString());
        }
        // Only the chosen recommendation has a target when the proposal is made. The other one is
        // in the measure already, but gets its area after the copy.
        engine.AppendAreaTargetCount(c.chosen.id, m, AreaId(c.chosen.area), c.chosen.count);
        proposal = engine.AddProposal(QStringLiteral("P"), QStringLiteral("A"));
        const Measure* clone = engine.GetMeasuresForProposal(proposal).front();
        // The mark goes on the proposal's copy; the collector's own target remains unmarked.
        engine.GetOccurence(c.chosen.id, clone->id, AreaId(c.chosen.area))->usedInProposal = true;
        // The later target is appended to the collector measure only. Equalizing is what carries
        // it into the copy, where it has to arrive unused.
        engine.AppendAreaTargetCount(c.later.id, m, AreaId(c.later.area), c.later.count);
        engine.EqualizeProposalMeasures(proposal);
        engine.CalculateViewItemDataForProposal(proposal);
        engine.CalculateSavingsAndCost(proposal);
        // Project() is not used in this test because it would mark every target as used and hide
        // the difference checked here.
        EXPECT_DOUBLE_EQ(engine.ResultProjection().fileProjection->totalItemCost->totalCost, c.chosen.price * c.chosen.count);
        // The target must exist in the copy for this line to work at all, so it proves both that
        // the recommendation was brought in and that it was left unused.
        EXPECT_FALSE(engine.GetOccurence(c.later.id, clone->id, AreaId(c.later.area))->usedInProposal);
    }
}

TEST_F(ProjectionTest, IncentivesAdditionalCostsAndNoUtilities)
{
    auto area = AddArea(1, 1);
    const QString hash = AddItems(area, QStringLiteral("Lamp"), 10, 100, 3000, 1000)->AreaItemHashID();
    engine.SetFile(file);
    const Built built = Transform(QStringLiteral("exchange"), hash, {{1, 10}});
    // Incentives are set on the collector measure before the proposal is made, so that the copy
    // takes them along; the two add up to 150.
    engine.AddMeasureIncentive(built.measure)->amount = 100;
    engine.AddMeasureIncentive(built.measure)->amount = 50;
    // The steps of Project() are written out here, since the additional cost and the funding
    // percentage must be set between making the proposal and calculating it.
    proposal = engine.AddProposal(QStringLiteral("P"), QString());
    AdditionalCostItem* extra = engine.AddAddtionalProposalItem(proposal);
    // The margin is a percentage on top of the cost: 10 % of 200 is 20, which makes 220.
    extra->cost = 200;
    extra->marginPercent = 10;
    engine.GetProposal(proposal)->fundingSourceIncentivePercentage = 50;
    for (Measure* m : engine.GetMeasuresForProposal(proposal))
        for (const auto& t : m->transformations)
            for (const auto& target : t->actionV1->targets)
                target->usedInProposal = true;
    engine.CalculateViewItemDataForProposal(proposal);
    engine.CalculateSavingsAndCost(proposal);
    const ProposalResultProjectionToFile& f = *engine.ResultProjection().fileProjection;
    EXPECT_DOUBLE_EQ(f.incentiveAmount->totalCost, 150);
    EXPECT_DOUBLE_EQ(f.proposalTotalAdditonalCosts->netCost, 200);
    EXPECT_DOUBLE_EQ(f.proposalTotalAdditonalCosts->margin, 20);
    EXPECT_DOUBLE_EQ(f.proposalTotalAdditonalCosts->totalCost, 220);
    EXPECT_DOUBLE_EQ(f.proposalFundingSourceIncentiveAmount->totalCost, 100);
    // Without utilities every reduction is worth nothing.
    EXPECT_DOUBLE_EQ(f.savingsPerYear, 0);
    // A positive price divided by savings of 0 gives infinity.
    EXPECT_TRUE(std::isinf(f.simplePaybackYears));
    // With no savings the NPV is the whole price, negated: 200 for items, 100 for installation and
    // 220 for the extra. Neither the incentives of 150 nor the funding of 100 are taken off.
    EXPECT_DOUBLE_EQ(f.NPV, -(200 + 100 + 220));
    // Fuels that the items use but the file has no utility for are reported by name, which tells
    // savings of 0 for want of a price from real ones.
    EXPECT_EQ(engine.ResultProjection().usedButMissingUtilities, (std::vector<QString>{"Electricity"}));
}

TEST_F(ProjectionTest, AProposalThatChangesNothing)
{
    auto area = AddArea(1, 3);
    AddItems(area, QStringLiteral("Lamp"), 4, 100, 3000, 0);  // a group of 12 over the area count
    engine.SetFile(file);
    // No collector measure exists, so the proposal has nothing to mark or to change.
    const ProposalResultProjections& r = Project();
    const ProposalResultProjectionToFile& f = *r.fileProjection;
    // Payback is 0 / 0 here and thus NaN, whereas SIR and NPV are plain zeros.
    EXPECT_TRUE(std::isnan(f.simplePaybackYears));
    EXPECT_EQ(f.SIR, 0);
    EXPECT_EQ(f.NPV, 0);
    ASSERT_EQ(r.uniqueItemProjections.size(), 1u);
    const ProposalResultProjectionToUniqueItem& line = *r.uniqueItemProjections[0];
    EXPECT_EQ(line.count, 0);
    EXPECT_EQ(line.originalCount, 4);  // per-area counts, area count not applied
    // An untouched item gets no savings entries at all, so callers must not read element 0 without
    // checking.
    EXPECT_TRUE(line.energySavingsAndCostPerYear.empty());
    EXPECT_TRUE(std::isnan(line.simplePaybackYears));
}

TEST_F(ProjectionTest, AddedItemsAndControlsOfTheSameMeasure)
{
    AddUtility(QStringLiteral("Electricity"), 0.10, 0.20);
    auto area = AddArea(1, 1);
    // The added sensor has no schedule of its own and runs on these defaults: 2000 h a year, 1000
    // of them in peak, which leaves 1000 outside.
    file->SetDefault_Operating_Schedule(NDouble(2000));
    file->SetDefault_Operating_ScheduleInPeak(NDouble(1000));
    const QString hash = AddItems(area, QStringLiteral("Lamp"), 10, 100, 3000, 1000)->AreaItemHashID();
    engine.SetFile(file);
    // An added sensor of 2 W on the default schedules, one per area.
    Transform(QStringLiteral("add"), QString(), {{1, 1}}, 30, 40, 10, 20);
    const ProposalResultProjections& r = Project();
    ASSERT_EQ(r.uniqueItemProjections.size(), 2u);
    const ProposalResultProjectionToUniqueItem& added = *r.uniqueItemProjections[0];
    EXPECT_TRUE(added.hasRecommendedItem);
    // Nothing stood there before, so the line has a recommended item but no existing one.
    EXPECT_FALSE(added.hasExistingItem);
    EXPECT_EQ(added.count, 1);
    // 0.002 kW x 1000 h outside peak and x 1000 h in peak, as negative savings.
    EXPECT_DOUBLE_EQ(added.energySavingsAndCostPerYear[0]->energySavingsPerYear, -2);
    EXPECT_DOUBLE_EQ(added.energySavingsAndCostPerYear[0]->energySavingsPerYearInPeak, -2);
    EXPECT_DOUBLE_EQ(added.energySavingsAndCostPerYear[0]->energyCostSavingsPerYear, 0);
    EXPECT_DOUBLE_EQ(Fuel(r.fileProjection->totalEnergyReductionPerYearNonPeak, "Electricity"), -2);
    EXPECT_DOUBLE_EQ(r.fileProjection->totalItemCost->netCost, 30);
    // The untouched lamps follow as their own line.
    EXPECT_TRUE(r.uniqueItemProjections[1]->hasExistingItem);
    EXPECT_EQ(r.uniqueItemProjections[1]->originalCount, 10);
    (void)hash;
}

TEST_F(ProjectionTest, ControlSavingsReduceTheControlledItems)
{
    auto area = AddArea(1, 1);
    const QString hash = AddItems(area, QStringLiteral("Lamp"), 10, 100, 3000, 1000)->AreaItemHashID();
    engine.SetFile(file);
    // The lamps are exchanged, then a control target of the exchange takes 30 % of their energy.
    const Built built = Transform(QStringLiteral("exchange"), hash, {{1, 10}});
    // The new item is replaced by one with another name and the same 50 W, so the energy figures
    // stay those of the plain LED.
    engine.GetTransformation(built.measure, built.transformation)->actionV1->jsonObject =
        NewItemText(QStringLiteral("Smart LED"), 50);
    AreaTarget* target = engine.GetOccurence(built.transformation, built.measure, AreaId(1));
    auto control = std::make_unique<ControlTarget>();
    control->controlSavingsPercentage = 30;
    control->filter = std::make_unique<Filter>();
    control->filter->filterMode = QStringLiteral("transformation");
    // The filter names the very transformation the control target hangs on, so the exchange points
    // at its own lamps.
    control->filter->transformationID = built.transformation;
    target->controlTargets.push_back(std::move(control));
    // Only a control record carries control savings: mark the exchanged item as one.
    engine.InitializeViewItemData();
    Measure* m = engine.GetMeasure(built.measure);
    // Only the collector measure is calculated; no proposal is needed to read the records of the
    // area.
    engine.CalculateViewItemDataForMeasure(m->id);
    const auto* records = engine.GetAreaViewItemData(AreaId(1));
    ASSERT_NE(records, nullptr);
    const TProposalViewItemData& lamps = *(*records)[0];
    EXPECT_EQ(lamps.itemType, TProposalViewItemType::exchanged);
    // 10 x 0.05 kW x 2000 h = 1000 outside peak before control savings.
    EXPECT_DOUBLE_EQ((*lamps.measureCostAndSavings.back()->energyConsumptionTotalPerSingleAreaNonPeak)[0].value, 1000);
    EXPECT_EQ(lamps.GetEnergySavingsKWh().size(), 6u);
    // Figures for a single lamp, after minus before: 100 - 200 = -100. The 30 % does not show in
    // them, and the total of 1000 above is free of it too.
    EXPECT_DOUBLE_EQ(lamps.GetEnergySavingsKWh()[0], 1000.0 / 10 - 2000.0 / 10);
}

// A measure exchanges the lamps of areas 1 and 2 and adds a sensor in area 2 that saves 30 % of
// what it controls there: the new lamps, named by the exchange or by the lamps' hash. Area 2's
// lamps are then renamed alone, so the exchange parts and its part for area 2 is appended behind
// the sensor. Before and after, with the sensor standing first or last in the measure's list (as
// a list from the service may hold it), the sensor saves the same, in the collector and in the
// proposal's copy, and so do the file totals.
TEST_F(ProjectionTest, AControlSavesTheSameWhereverWhatItControlsStandsInItsMeasure)
{
    // Held in a named object until the end of the test, so that it covers every calculation below;
    // a temporary would be gone after this line.
    const SensorsAreControls sensors;
    for (const QString mode : {QStringLiteral("transformation"), QStringLiteral("hash")}) {
        SCOPED_TRACE(mode.toStdString());
        file = TBOBaseObject::Create<TIBF_File>();
        // The lamps of both areas have the same description and so share one hash, which is why
        // the hash from area 1 serves for the exchange in both.
        const QString hash = AddItems(AddArea(1, 1), QStringLiteral("Lamp"), 4, 100, 3000, 1000)->AreaItemHashID();
        const auto renamed = AddItems(AddArea(2, 1), QStringLiteral("Lamp"), 4, 100, 3000, 1000);
        engine.SetFile(file);
        const Built exchange = Transform(QStringLiteral("exchange"), hash, {{1, 4}, {2, 4}});  // to 50 W LEDs
        auto sensorItem = TBOBaseObject::Create<TIBF_AreaItem>();
        sensorItem->SetName(QStringLiteral("Occupancy Sensor"));
        sensorItem->SetClassIdentifier(QStringLiteral("Sensor"));
        // The sensor joins the measure of the exchange instead of getting its own, since the order
        // within one list is what is tested.
        const QString sensor = engine.AppendAddItem(SerializeAreaItemToBase64(sensorItem), exchange.measure);
        engine.AppendAreaTargetCount(sensor, exchange.measure, AreaId(2), 1);
        AreaTarget& sensorTarget = *engine.GetOccurence(sensor, exchange.measure, AreaId(2));
        sensorTarget.usedInProposal = true;
        auto control = std::make_unique<ControlTarget>();
        control->controlSavingsPercentage = 30;
        // The control is limited to area 2, so the four LEDs of area 1 must not add to its
        // savings.
        control->areaCompareID = AreaId(2);
        control->filter = std::make_unique<Filter>();
        control->filter->filterMode = mode;
        (mode == QLatin1String("hash") ? control->filter->filterHash : control->filter->transformationID) =
            mode == QLatin1String("hash") ? hash : exchange.transformation;
        sensorTarget.controlTargets.push_back(std::move(control));
        // The targets are marked as used before the copy is made, because nothing marks the copy's
        // targets afterwards in this test.
        proposal = engine.AddProposal(QStringLiteral("P"), QString());
        const QString copy = engine.GetProposal(proposal)->measureIDs.at(0);

        // The sensor's savings outside and in peak hours as the view data of area 2 hold them.
        const auto sensorSaves = [&]() -> QString {
            for (const auto& r : *engine.GetAreaViewItemData(AreaId(2)))
                if (r->title == QLatin1String("Occupancy Sensor"))
                    return QStringLiteral("%1/%2")
                        .arg((*r->measureCostAndSavings.back()->energySavingsTotalForControlNonPeak)[0].value)
                        .arg((*r->measureCostAndSavings.back()->energySavingsTotalForControlInPeak)[0].value);
            // A missing record gives a readable text that fails the comparison and shows up in its
            // message.
            return QStringLiteral("no sensor");
        };
        const auto figures = [&]() -> std::string {
            engine.InitializeViewItemData();
            engine.CalculateViewItemDataForMeasure(exchange.measure);
            // The collector and the proposal are both read through the same view data of the
            // areas, so this text must be taken before the proposal's calculation replaces them.
            const QString collector = sensorSaves();
            engine.CalculateViewItemDataForProposal(proposal);
            const QString copied = sensorSaves();
            engine.CalculateSavingsAndCost(proposal);
            const ProposalResultProjectionToFile& totals = *engine.ResultProjection().fileProjection;
            return QStringLiteral("collector %1, copy %2, file %3/%4")
                .arg(collector, copied)
                .arg(Fuel(totals.totalEnergySavingsOfControlsPerYearNonPeak, "Electricity"))
                .arg(Fuel(totals.totalEnergySavingsOfControlsPerYearInPeak, "Electricity"))
                .toStdString();
        };
        // 30 % of 4 LEDs x 0.05 kW x 2000 h outside peak and x 1000 h in peak; the file totals count
        // an added control's savings with the sign of an added item's.
        const std::string expected = "collector 120/60, copy 120/60, file -120/-60";
        // Moves the sensor to the front or the end and keeps the order of the rest: exchange,
        // sensor, part becomes sensor, exchange, part or exchange, part, sensor. The collector and
        // the copy are changed alike, and the search works in both because the copy keeps the
        // transformation ids; an id that is not found would make the rotation invalid.
        const auto placeSensor = [&](bool first) {
            for (const QString& id : {exchange.measure, copy}) {
                auto& list = engine.GetMeasure(id)->transformations;
                const auto at = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t->id == sensor; });
                if (first)
                    std::rotate(list.begin(), at, at + 1);
                else
                    std::rotate(at, at + 1, list.end());
            }
        };
        // The round with the sensor last must come last: it leaves the list as exchange, sensor,
        // and the position checks after the parting rely on that.
        for (const bool first : {true, false}) {
            placeSensor(first);
            EXPECT_EQ(figures(), expected) << "before parting, the sensor " << (first ? "first" : "last");
        }

        renamed->SetName(QStringLiteral("Lamp (hall)"));
        // The rename alone does not renew the stored hash; it has to be updated before the new
        // value is read.
        application.UpdateHash(renamed.get(), true, false);
        const QString newHash = renamed->AreaItemHashID();
        // The old hash now stands for two groups: area 1 keeps it and area 2 moves to the new one.
        // That is what makes the exchange part.
        engine.MoveItemHashes({{hash, {{hash, newHash}, {{AreaId(2), newHash}}}}});
        // A reference to the live list, so the checks by position are made before placeSensor
        // changes the order again.
        const auto& parted = engine.GetMeasure(exchange.measure)->transformations;
        ASSERT_EQ(parted.size(), 3u);
        EXPECT_EQ(parted[1]->id, sensor) << "the part stands behind the sensor";
        EXPECT_EQ(parted[2]->filter->filterHash, newHash);
        // The control has to follow its lamps to the new part, by the new hash or by the id of the
        // part. If it still pointed at the old exchange, it would find nothing to save in area 2.
        const Filter& controls = *engine.GetOccurence(sensor, exchange.measure, AreaId(2))->controlTargets[0]->filter;
        EXPECT_EQ(mode == QLatin1String("hash") ? controls.filterHash : controls.transformationID,
                  mode == QLatin1String("hash") ? newHash : parted[2]->id);
        EXPECT_EQ(figures(), expected) << "after parting, the part behind the sensor";
        for (const bool first : {true, false}) {
            placeSensor(first);
            EXPECT_EQ(figures(), expected) << "after parting, the sensor " << (first ? "first" : "last");
        }
    }
}

// A sensor saving 30 % of the lamps of its area is added in area 1 and used in the proposal, or
// left unused. The same sensor then comes into area 2 as a new instance: on the same
// transformation, as a second transformation of its measure, in a collector measure standing
// before its own, or in a new one standing after. Once the proposal is brought in step with its
// collectors, a used sensor is counted twice, with its price and its control savings; an unused
// one not at all.
TEST_F(ProjectionTest, ANewInstanceOfAUsedItemIsCountedByTheProposal)
{
    const SensorsAreControls sensors;
    enum class Where { SameTransformation, SameMeasure, MeasureBefore, NewMeasureAfter };
    for (const Where where : {Where::SameTransformation, Where::SameMeasure, Where::MeasureBefore, Where::NewMeasureAfter})
        for (const bool used : {true, false}) {
            SCOPED_TRACE(testing::Message() << "case " << int(where) << (used ? ", used" : ", not used"));
            file = TBOBaseObject::Create<TIBF_File>();
            AddUtility(QStringLiteral("Electricity"), 0.10, 0.20);
            const QString lamps = AddItems(AddArea(1, 1), QStringLiteral("Lamp"), 4, 100, 3000, 1000)->AreaItemHashID();
            AddItems(AddArea(2, 1), QStringLiteral("Lamp"), 4, 100, 3000, 1000);
            engine.SetFile(file);
            Measure library;
            library.id = QStringLiteral("{LIB}");
            // Created first, this measure stands ahead of the sensor's own and remains empty
            // except in the MeasureBefore case.
            const QString before = engine.AddMeasure(library, false);
            const QString own = engine.AddMeasure(library, false);
            auto sensorItem = TBOBaseObject::Create<TIBF_AreaItem>();
            sensorItem->SetName(QStringLiteral("Occupancy Sensor"));
            sensorItem->SetClassIdentifier(QStringLiteral("Sensor"));
            const QString sensorText = SerializeAreaItemToBase64(sensorItem);
            // An instance of the sensor in the area, priced 100 + 25, controlling the lamps there.
            const auto place = [&](const QString& measure, QString transformation, int area) {
                // An empty transformation id asks for a new add transformation with its own
                // prices; a given one is reused and only gets another area.
                if (transformation.isEmpty()) {
                    transformation = engine.AppendAddItem(sensorText, measure);
                    engine.UpdateItemCosts(transformation, 60, 15, 0, 0, 0, 100, 25, 0, 0, measure, QString());
                }
                engine.AppendAreaTargetCount(transformation, measure, AreaId(area), 1);
                auto control = std::make_unique<ControlTarget>();
                control->controlSavingsPercentage = 30;
                control->areaCompareID = AreaId(area);
                control->filter = std::make_unique<Filter>();
                control->filter->filterMode = QStringLiteral("hash");
                // The lamps of both areas share this hash, so the same filter serves wherever the
                // sensor is placed.
                control->filter->filterHash = lamps;
                engine.GetOccurence(transformation, measure, AreaId(area))->controlTargets.push_back(std::move(control));
                return transformation;
            };
            const QString first = place(own, QString(), 1);
            proposal = engine.AddProposal(QStringLiteral("P"), QString());
            // The copies stand in the order of the collector measures, so index 1 is the copy of
            // the sensor's own measure. Only this copied target gets the mark; the collector's is
            // left as it was.
            engine.GetOccurence(first, engine.GetProposal(proposal)->measureIDs.at(1), AreaId(1))->usedInProposal = used;

            // The second instance is added to the collector side after the proposal was made, so
            // only the equalizing below can bring it into the proposal.
            switch (where) {
            case Where::SameTransformation: place(own, first, 2); break;
            case Where::SameMeasure: place(own, QString(), 2); break;
            case Where::MeasureBefore: place(before, QString(), 2); break;
            case Where::NewMeasureAfter: place(engine.AddMeasure(library, false), QString(), 2); break;
            }
            // No target is marked after this step. That the new instance counts as used comes from
            // the equalizing alone, which takes it over from the sensor already in the proposal.
            engine.EqualizeProposalMeasures(proposal);
            engine.CalculateViewItemDataForProposal(proposal);
            engine.CalculateSavingsAndCost(proposal);
            const ProposalResultProjections& r = engine.ResultProjection();
            int count = 0;
            // Lines without a recommended item are the untouched lamps and must not be counted as
            // sensors.
            for (const auto& line : r.uniqueItemProjections)
                if (line->hasRecommendedItem)
                    count += line->count;
            const ProposalResultProjectionToFile& f = *r.fileProjection;
            const double price = f.totalItemCost->totalCost + f.totalInstallationCost->totalCost;
            const double kWh = Fuel(f.totalEnergySavingsOfControlsPerYearNonPeak, "Electricity")
                + Fuel(f.totalEnergySavingsOfControlsPerYearInPeak, "Electricity");
            // 30 % of 4 x 0.1 kW x (2000 + 1000) h per sensor, counted with an added item's sign.
            EXPECT_EQ(QStringLiteral("%1 sensors, price %2, control savings %3 kWh").arg(count).arg(price).arg(kWh),
                      used ? QStringLiteral("2 sensors, price 250, control savings -720 kWh")
                           : QStringLiteral("0 sensors, price 0, control savings 0 kWh"));
        }
}

TEST_F(ProjectionTest, ResultWithNonFiniteValuesIsValidJson)
{
    auto area = AddArea(1, 1);
    const QString hash = AddItems(area, QStringLiteral("Lamp"), 10, 100, 3000, 1000)->AreaItemHashID();
    AddItems(area, QStringLiteral("Fan"), 2, 40, 3000, 1000);  // untouched: a 0/0 payback line
    engine.SetFile(file);
    Transform(QStringLiteral("exchange"), hash, {{1, 10}});
    const ProposalResultProjections& r = Project();
    // These two checks make sure that the result really holds an infinity and a NaN; without them
    // the JSON test could pass on finite numbers alone. With no utilities the price of 300 is
    // divided by savings of 0.
    ASSERT_TRUE(std::isinf(r.fileProjection->simplePaybackYears));
    ASSERT_TRUE(std::isnan(r.uniqueItemProjections.back()->simplePaybackYears));
    // JSON has no literal for NaN or infinity, so both ways of replacing them must give text that
    // a strict parser accepts.
    for (const auto mode : {jsonmodel::NonFiniteNumbers::AsNull, jsonmodel::NonFiniteNumbers::AsSentinel}) {
        const QString text = jsonmodel::ToJson(r, mode);
        // With exceptions turned off, invalid text gives a discarded value, which the next line
        // turns into an ordinary test failure.
        const auto parsed = nlohmann::json::parse(text.toStdString(), nullptr, false);
        ASSERT_FALSE(parsed.is_discarded());
        EXPECT_EQ(parsed["fileProjection"]["totalItemCost"]["totalCost"], 200);
        EXPECT_EQ(parsed["userData"]["ExternalSystemUserPWD"], "");
    }
}

TEST_F(ProjectionTest, InstallationProgressAndDisplayItems)
{
    auto a1 = AddArea(1, 1);
    auto a2 = AddArea(2, 1);
    const QString hash = AddItems(a1, QStringLiteral("Lamp"), 10, 100, 3000, 0)->AreaItemHashID();
    AddItems(a2, QStringLiteral("Lamp"), 10, 100, 3000, 0);
    engine.SetFile(file);
    // One transformation covers both areas, but its target for area 2 is 0, so only four lamps of
    // area 1 are to be installed.
    const Built built = Transform(QStringLiteral("exchange"), hash, {{1, 4}, {2, 0}});
    // The indicator belongs to the whole target, so setting it counts all four lamps as installed.
    engine.GetOccurence(built.transformation, built.measure, AreaId(1))->availableIndicator = 1;
    int installed = 0, total = 0;
    engine.CollectInstallationProgressForFile(false, QString(), installed, total);
    EXPECT_EQ(installed, 4);
    EXPECT_EQ(total, 4);

    Project();
    // The collection is changed in place by the processing steps below, each working on what the
    // one before left, so their order matters.
    auto unique = engine.GetUniqueViewItemData(false);
    ASSERT_EQ(unique->items.size(), 1u);  // both areas exchanged by one transformation
    EXPECT_EQ(unique->items[0]->occurences.size(), 2u);
    engine.PostProcessUniqueViewItemDataForDisplay(*unique);
    // Processing for display splits the single item: one of its two occurrences moves to an item
    // of its own, shown as original.
    ASSERT_EQ(unique->items.size(), 2u);
    EXPECT_EQ(unique->items[1]->item->itemType, TProposalViewItemType::original);
    EXPECT_EQ(unique->items[1]->occurences.size(), 1u);
    // Narrowing to an id that occurs nowhere leaves one item without occurrences, not an empty
    // list.
    TMeasuresEngine::PostProcessUniqueViewItemDataForAreaMeasure(*unique, QStringLiteral("{NOWHERE}"));
    ASSERT_EQ(unique->items.size(), 1u);
    EXPECT_TRUE(unique->items[0]->occurences.empty());
    // A transformation that is not found gives a null pointer, which callers have to check for.
    EXPECT_EQ(engine.GetUniqueVIDItemsForTransformationAndHash(*unique, QStringLiteral("{NONE}")), nullptr);
}

}
