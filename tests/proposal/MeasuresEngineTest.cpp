// The measures engine: binding and storage, collector measures cloned into proposals and brought
// back in step, incentives and additional lines, transformations with area targets, occurrences and
// identity-hash changes, measure templates and funding sources.
#include "SampleItems.h"
#include "support/ItemShows.h"

#include "app/CaseFileFixture.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "model/MD5HashHelpers.h"
#include "model/json/AreaItemNotes.h"
#include "orm/AreaItemStrings.h"
#include "proposal/FundingSourceHelper.h"
#include "proposal/MeasureTemplates.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/ProposalExtensions.h"

#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using prop::AreaId;
using prop::ItemText;

// Every old hash whose references all go to one new hash.
TItemHashMoves WholeMoves(const QHash<QString, QString>& moves)
{
    TItemHashMoves whole;
    for (auto it = moves.begin(); it != moves.end(); ++it)
        whole.insert(it.key(), {{it.value()}, {}});
    return whole;
}

std::shared_ptr<TIBF_Area> AddArea(TIBF_File& file, int n, const QString& name)
{
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->SetCompareID(QUuid(AreaId(n)));
    area->SetName(name);
    file.Areas().Add(area);
    return area;
}

class MeasuresEngineTest : public ::testing::Test {
protected:
    MeasuresEngineTest()
    {
        file = TBOBaseObject::Create<TIBF_File>();
        for (int n = 1; n <= 3; ++n)
            AddArea(*file, n, QStringLiteral("Area %1").arg(n));
        engine.SetFile(file);
    }

    // A collector measure with one "add" transformation carrying targets in the given areas.
    QString AddCollector(const QString& title, std::initializer_list<std::pair<int, int>> areaCounts,
                         QString* transformationID = nullptr)
    {
        Measure library;
        library.id = QStringLiteral("{LIB-%1}").arg(title);
        library.title = title;
        library.scopeHandling = std::make_unique<MeasureScopeHandling>();
        library.areaItemClassHandling = std::make_unique<MeasureAreaItemClassHandling>();
        const QString id = engine.AddMeasure(library, false);
        const QString t = engine.AppendAddItem(ItemText(title), id);
        for (const auto& [area, count] : areaCounts)
            engine.AppendAreaTargetCount(t, id, AreaId(area), count);
        if (transformationID)
            *transformationID = t;
        return id;
    }

    Measure* CloneIn(const QString& proposalID, const QString& collectorID)
    {
        for (Measure* m : engine.GetMeasuresForProposal(proposalID))
            if (m->collectorMeasureID == collectorID)
                return m;
        return nullptr;
    }

    TFOApplication application;
    std::shared_ptr<TIBF_File> file;
    TMeasuresEngine engine;
};

TEST_F(MeasuresEngineTest, BindingSuppliesDefaultsAndUpdateFileRoundTripsByteForByte)
{
    // Texts that hold no list say what an empty list says: they stay as they are.
    for (const NString& none : {NString(), NString(QString()), NString(QStringLiteral("null"))}) {
        file->SetFileMeasures(none);
        file->SetFileProposals(none);
        engine.SetFile(file);
        engine.UpdateFile();
        EXPECT_EQ(file->FileMeasures(), none);
        EXPECT_EQ(file->FileProposals(), none);
    }
    // Once the engine holds something, it is written over them.
    file->SetFileMeasures(NString());
    file->SetFileProposals(NString());
    engine.SetFile(file);
    engine.AddProposal(QStringLiteral("First"), QString());
    engine.UpdateFile();
    EXPECT_FALSE(file->FileMeasures().HasValue());
    EXPECT_TRUE(file->FileProposals().Value().contains(QStringLiteral("\"First\"")));

    file->SetFileMeasures(NString(QStringLiteral(R"({"items":[{"id":"{M}","title":"Old"}]})")));
    engine.SetFile(file);
    engine.UpdateFile();
    const QString measures = file->FileMeasures().Value();
    EXPECT_TRUE(measures.contains(
        QStringLiteral(R"("scopeHandling":{"allowExistingItems":true,"allowItemsFromMultipleMeasures":false})")));
    EXPECT_TRUE(measures.contains(QStringLiteral(R"("areaItemClassHandling":{"allowAreaItems":true,"allowControls":false})")));

    // A file written by the engine, with proposals, measures, targets and incentives, comes back
    // through a new engine unchanged, byte for byte.
    const QString collector = AddCollector(QStringLiteral("LED"), {{1, 4}, {2, 6}});
    engine.AddMeasureIncentive(collector)->amount = 25;
    const QString proposal = engine.AddProposal(QStringLiteral("Basic"), QStringLiteral("none"));
    engine.AddAddtionalProposalItem(proposal)->cost = 99.5;
    engine.UpdateFile();
    const QString writtenMeasures = file->FileMeasures().Value();
    const QString writtenProposals = file->FileProposals().Value();
    TMeasuresEngine other;
    other.SetFile(file);
    other.UpdateFile();
    EXPECT_EQ(file->FileMeasures().Value().toStdString(), writtenMeasures.toStdString());
    EXPECT_EQ(file->FileProposals().Value(), writtenProposals);

    file->SetFileMeasures(NString(QStringLiteral("[1,2]")));
    EXPECT_THROW(other.SetFile(file), jsonmodel::JsonModelError);
    EXPECT_THROW(other.GetMeasures(), EMeasuresEngineError);
    // An engine whose binding failed never writes: the damaged text stays for a later repair.
    EXPECT_THROW(other.UpdateFile(), EMeasuresEngineError);
    EXPECT_EQ(file->FileMeasures().Value(), QStringLiteral("[1,2]"));
    EXPECT_EQ(file->FileProposals().Value(), writtenProposals);
}

TEST_F(MeasuresEngineTest, AreaLookupsByCompareId)
{
    AddArea(*file, 2, QStringLiteral("Second of 2"));
    engine.SetFile(file);
    EXPECT_EQ(engine.GetAreaForID(AreaId(2))->Name(), QStringLiteral("Second of 2"));
    EXPECT_EQ(engine.GetAreaNameForGUID(AreaId(2)), QStringLiteral("Area 2"));
    EXPECT_EQ(engine.GetAreaForID(AreaId(2).toLower()), nullptr);
    EXPECT_EQ(TMeasuresEngine::GetScopeKind(QStringLiteral("ScopeFile")), TScopeKind::File);
    EXPECT_EQ(TMeasuresEngine::GetScopeKind(QStringLiteral("scopeAREA")), TScopeKind::Area);
    EXPECT_EQ(TMeasuresEngine::GetScopeKind(QStringLiteral("Lamp")), TScopeKind::Class);
    EXPECT_EQ(TMeasuresEngine::GetScopeKind(QString()), TScopeKind::None);
}

TEST_F(MeasuresEngineTest, CollectorsAreClonedIntoProposals)
{
    QString t1;
    const QString a = AddCollector(QStringLiteral("A"), {{1, 2}}, &t1);
    const QString b = AddCollector(QStringLiteral("B"), {{2, 3}});
    const QString c = AddCollector(QStringLiteral("C"), {{3, 1}});
    EXPECT_EQ(engine.GetMeasure(a)->templateMeasureID, QStringLiteral("{LIB-A}"));
    EXPECT_EQ(engine.GetMeasure(a)->usage, QStringLiteral("Collection"));

    std::vector<QString> proposals;
    for (int i = 0; i < 3; ++i)
        proposals.push_back(engine.AddProposal(QStringLiteral("P%1").arg(i), QString()));
    for (const QString& p : proposals) {
        const Proposal* proposal = engine.GetProposal(p);
        ASSERT_EQ(proposal->measureIDs.size(), 3u);
        EXPECT_FALSE(proposal->lastChanged.isEmpty());
        std::vector<QString> collectors;
        for (const QString& id : proposal->measureIDs) {
            const Measure* clone = engine.GetMeasure(id);
            EXPECT_EQ(clone->usage, QStringLiteral("Proposal"));
            collectors.push_back(clone->collectorMeasureID);
        }
        EXPECT_EQ(collectors, (std::vector<QString>{a, b, c}));
        EXPECT_TRUE(engine.CheckProposalOnlyContainsProposalMeasures(p));
        // The clone keeps the collector's transformation ids.
        EXPECT_NE(engine.GetTransformation(proposal->measureIDs[0], t1), nullptr);
    }
    EXPECT_EQ(engine.GetCollectorMeasures().size(), 3u);
    EXPECT_EQ(engine.FindMeasureForTransformation(t1)->id, a);

    engine.AddMeasureToProposal(proposals[0], a);
    EXPECT_FALSE(engine.CheckProposalOnlyContainsProposalMeasures(proposals[0]));

    const QString doomed = engine.GetProposal(proposals[1])->measureIDs[0];
    engine.DeleteProposal(proposals[1]);
    EXPECT_EQ(engine.GetProposal(proposals[1]), nullptr);
    EXPECT_EQ(engine.GetMeasure(doomed), nullptr);
}

TEST_F(MeasuresEngineTest, EqualizeFollowsCollectorsAndKeepsWhatTheProposalOwns)
{
    QString t1;
    const QString a = AddCollector(QStringLiteral("A"), {{1, 2}, {2, 5}}, &t1);
    const QString p = engine.AddProposal(QStringLiteral("P"), QString());
    Measure* clone = CloneIn(p, a);
    TransformationActionV1& own = *engine.GetTransformation(clone->id, t1)->actionV1;
    own.unitItemPrice = 42;                       // the proposal's price
    own.selectedFundingSourceName = QStringLiteral("Utility");  // and chosen option
    engine.GetOccurence(t1, clone->id, AreaId(1))->usedInProposal = true;

    // The collector changes: counts, a new area, a removed area, a new transformation, a new price.
    engine.AppendAreaTargetCount(t1, a, AreaId(1), 7);
    engine.AppendAreaTargetCount(t1, a, AreaId(3), 1);
    std::vector<QString> emptied;
    engine.RemoveOccurence(t1, a, AreaId(2), emptied);
    engine.GetTransformation(a, t1)->actionV1->unitItemPrice = 1;
    const QString t2 = engine.AppendChangeCountItem(QStringLiteral("HASH"), a);
    const QString b = AddCollector(QStringLiteral("B"), {{2, 3}});

    engine.EqualizeProposalMeasures(p);
    clone = CloneIn(p, a);
    const TransformationActionV1& after = *engine.GetTransformation(clone->id, t1)->actionV1;
    EXPECT_EQ(after.unitItemPrice, 42);
    EXPECT_EQ(after.selectedFundingSourceName, QStringLiteral("Utility"));
    ASSERT_EQ(after.targets.size(), 2u);
    EXPECT_EQ(engine.GetOccurence(t1, clone->id, AreaId(1))->count, 7);
    EXPECT_EQ(engine.GetOccurence(t1, clone->id, AreaId(3))->count, 1);
    EXPECT_EQ(engine.GetOccurence(t1, clone->id, AreaId(2)), nullptr);
    // The used mark spreads to the new area's target.
    EXPECT_TRUE(engine.GetOccurence(t1, clone->id, AreaId(3))->usedInProposal);
    EXPECT_NE(engine.GetTransformation(clone->id, t2), nullptr);
    ASSERT_NE(CloneIn(p, b), nullptr);

    // A deleted collector's clone is detached; a dangling id is dropped.
    engine.DeleteMeasure(b);
    engine.GetProposal(p)->measureIDs.push_back(QStringLiteral("{GONE}"));
    engine.EqualizeProposalMeasures(p);
    EXPECT_EQ(engine.GetProposal(p)->measureIDs, (std::vector<QString>{clone->id}));

    // Prices copy from one proposal to another only where the collectors match.
    const QString q = engine.AddProposal(QStringLiteral("Q"), QString());
    engine.CopyProposalCostAndPricing(p, q);
    EXPECT_EQ(engine.GetTransformation(CloneIn(q, a)->id, t1)->actionV1->unitItemPrice, 42);
}

TEST_F(MeasuresEngineTest, IncentivesAndAdditionalLines)
{
    const QString a = AddCollector(QStringLiteral("A"), {{1, 1}});
    ManualIncentive* manual = engine.AddMeasureIncentive(a);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(engine.GetMeasureIncentiveManual(a, manual->id), manual);
    EXPECT_EQ(engine.FindMeasureForIncentive(manual->id)->id, a);
    const QString p = engine.AddProposal(QStringLiteral("P"), QString());
    // Clones get incentives of their own ids.
    const auto incentives = engine.GetMeasureIncentivesForProposalManual(p);
    ASSERT_EQ(incentives.size(), 1u);
    EXPECT_NE(incentives[0]->id, manual->id);
    engine.DeleteMeasureIncentive(a, manual->id);
    EXPECT_EQ(engine.GetMeasureIncentiveManual(a, manual->id), nullptr);
    EXPECT_EQ(engine.AddMeasureIncentive(QStringLiteral("{NONE}")), nullptr);

    AdditionalCostItem* line = engine.AddAddtionalProposalItem(p);
    EXPECT_EQ(engine.GetAddtionalProposalItem(p, line->id), line);
    engine.DeleteAddtionalProposalItem(p, line->id);
    EXPECT_EQ(engine.GetAddtionalProposalItem(p, line->id), nullptr);
    ManualIncentive* proposalIncentive = engine.AddAdditionalProposalIncentive(p);
    EXPECT_EQ(engine.GetAdditionalProposalIncentive(p, proposalIncentive->id), proposalIncentive);
    engine.DeleteAdditionalProposalIncentive(p, proposalIncentive->id);
    EXPECT_EQ(engine.GetAdditionalProposalIncentive(p, proposalIncentive->id), nullptr);
}

TEST_F(MeasuresEngineTest, TransformationsTargetsAndCosts)
{
    Measure library;
    library.id = QStringLiteral("{LIB}");
    const QString m = engine.AddMeasure(library, false);
    const QString add = engine.AppendAddItem(ItemText(QStringLiteral("Lamp"), NDouble()), m);
    const TransformationV1& t = *engine.GetTransformation(m, add);
    EXPECT_EQ(t.operation, QStringLiteral("add"));
    EXPECT_EQ(t.filter->classIdentifier, QStringLiteral("Lamp"));
    EXPECT_EQ(t.actionV1->unitItemCost, 0);
    EXPECT_EQ(t.actionV1->unitInstallationCost, 12.5);
    EXPECT_EQ(t.actionV1->unitItemPrice, 0);
    EXPECT_EQ(t.actionV1->estimatedUnitLifetimeYears, application.DefaultLifetimeYears);

    engine.AppendAreaTargetCount(add, m, AreaId(1), 3);
    engine.AppendAreaTargetCount(add, m, AreaId(1), 5);
    ASSERT_EQ(t.actionV1->targets.size(), 1u);
    EXPECT_EQ(t.actionV1->targets[0]->count, 5);
    engine.UpdateSpecificItemAreaTargetCount(add, m, AreaId(2), 9);
    EXPECT_EQ(t.actionV1->targets.size(), 1u);

    // A control target per area travels with the target.
    auto control = std::make_unique<ControlTarget>();
    control->areaCompareID = AreaId(1);
    control->controlSavingsPercentage = 30;
    engine.GetOccurence(add, m, AreaId(1))->controlTargets.push_back(std::move(control));

    const QString exchange = engine.AppendExchangeItem(QStringLiteral("OLD"), ItemText(QStringLiteral("LED"), 8.0), m);
    EXPECT_EQ(engine.GetTransformation(m, exchange)->filter->filterHash, QStringLiteral("OLD"));
    const QString assoc = engine.AppendAssociateItem(add, ItemText(QStringLiteral("Sensor")), m);
    const QString assoc2 = engine.AppendAssociateItem(add, ItemText(QStringLiteral("Sensor 2")), m);
    engine.AppendAreaTargetCount(assoc, m, AreaId(1), 1);
    EXPECT_EQ(engine.FindAssociatedItems(m, add, QString()).size(), 2u);
    EXPECT_EQ(engine.FindAssociatedItems(m, add, AreaId(1)).size(), 1u);
    (void)assoc2;

    const QString count = engine.AppendChangeCountItem(QStringLiteral("H1"), m);
    EXPECT_EQ(engine.FindChangeCountTransformation(QStringLiteral("H1"), m), count);

    engine.UpdateItemCosts(exchange, 1, 2, 3, 4, 5, 6, 7, 8, 9, m, QStringLiteral("Fund"));
    const TransformationActionV1& costs = *engine.GetTransformation(m, exchange)->actionV1;
    EXPECT_EQ(costs.unitItemCost, 1);
    EXPECT_EQ(costs.unitInstallationCost, 2);
    EXPECT_EQ(costs.unitItemPrice, 6);
    EXPECT_EQ(costs.unitInstallationPrice, 7);
    EXPECT_EQ(costs.unitInstallationTax, 9);
    engine.GetTransformation(m, count)->operation = QStringLiteral("remove");
    engine.UpdateItemCosts(count, 1, 2, 3, 4, 5, 6, 7, 8, 9, m, QString());
    EXPECT_EQ(engine.GetTransformation(m, count)->optionalDeinstallationCost, 2);
    EXPECT_EQ(engine.GetTransformation(m, count)->actionV1->unitInstallationCost, 0);

    QString measureID;
    int measureCount = 0;
    const QString other = AddCollector(QStringLiteral("Other"), {});
    engine.AppendExchangeItem(QStringLiteral("OLD"), ItemText(QStringLiteral("X")), other);
    EXPECT_TRUE(engine.TryGetMeasureForAreaItem(QStringLiteral("OLD"), measureID, measureCount));
    EXPECT_EQ(measureCount, 2);
    EXPECT_EQ(measureID, m);

    // A note counts where its recommendation stands: the lamp added in area 1 does, the exchange
    // of an item that is in none of the file's areas does not.
    engine.GetTransformation(m, exchange)->actionV1->note = QStringLiteral("Check wiring");
    engine.AppendAreaTargetCount(exchange, m, AreaId(2), 1);
    EXPECT_EQ(engine.GetRecommendedNoteCount(engine.LastFileStageID()), 0);
    engine.GetTransformation(m, add)->actionV1->note = QStringLiteral("Check wiring");
    EXPECT_EQ(engine.GetRecommendedNoteCount(engine.LastFileStageID()), 1);
    const auto notes = engine.GetRecommendedNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].recommendedItemName, QStringLiteral("Lamp"));
}

TEST_F(MeasuresEngineTest, RemovalsAndHashChangesReachEveryTransformation)
{
    QString t1;
    const QString a = AddCollector(QStringLiteral("A"), {{1, 2}, {2, 1}}, &t1);
    const QString assoc = engine.AppendAssociateItem(t1, ItemText(QStringLiteral("Sensor")), a);
    engine.AppendAreaTargetCount(assoc, a, AreaId(1), 1);
    const QString onlyInArea3 = AddCollector(QStringLiteral("Only3"), {{3, 1}});
    const QString exchange = engine.AppendExchangeItem(QStringLiteral("H"), ItemText(QStringLiteral("LED")), a);
    engine.AppendAreaTargetCount(exchange, a, AreaId(2), 4);
    const QString p = engine.AddProposal(QStringLiteral("P"), QString());

    // Removing area 1 from the add empties its associated sensor, which is named for deletion.
    std::vector<QString> emptied;
    EXPECT_FALSE(engine.RemoveOccurence(t1, a, AreaId(1), emptied));
    EXPECT_EQ(emptied, (std::vector<QString>{assoc}));
    EXPECT_TRUE(engine.RemoveOccurence(t1, a, AreaId(2), emptied));

    // Removing area 3 deletes the measure standing only there, also from the proposal.
    engine.RemoveOccurenceInAllTransformations(AreaId(3));
    EXPECT_EQ(engine.GetMeasure(onlyInArea3), nullptr);
    for (const QString& id : engine.GetProposal(p)->measureIDs)
        EXPECT_NE(engine.GetMeasure(id)->collectorMeasureID, onlyInArea3);

    // A changed hash reaches the collector and its clone alike; "transformation" filters stay.
    engine.MoveItemHashes(WholeMoves({{"H", "H2"}}));
    int renamed = 0;
    for (const auto& m : engine.GetMeasures().items)
        for (const auto& t : m->transformations) {
            EXPECT_NE(t->filter->filterHash, QStringLiteral("H"));
            renamed += t->filter->filterHash == QStringLiteral("H2");
        }
    EXPECT_EQ(renamed, 2);
    // The exchange stands in area 2 alone: it goes whole where the item of area 2 went.
    engine.MoveItemHashes({{"H2", {{"H2", "H3"}, {{AreaId(1), "H3"}}}}});
    EXPECT_EQ(engine.GetTransformation(a, exchange)->filter->filterHash, QStringLiteral("H2"));
    engine.MoveItemHashes({{"H2", {{"H2", "H3"}, {{AreaId(2), "H3"}}}}});
    EXPECT_EQ(engine.GetTransformation(a, exchange)->filter->filterHash, QStringLiteral("H3"));

    // The existing item removed from every area: its exchanges go, and measures left empty go.
    engine.DeleteTransformation(t1, a);
    engine.DeleteTransformation(assoc, a);
    engine.RemoveOccurencesForHashInAllTransformations(QStringLiteral("H3"), {AreaId(1), AreaId(2)});
    EXPECT_EQ(engine.GetMeasure(a), nullptr);
}

TEST_F(MeasuresEngineTest, CircularMeasureDependenciesEndInAnError)
{
    const QString a = AddCollector(QStringLiteral("A"), {{1, 1}});
    const QString b = AddCollector(QStringLiteral("B"), {{1, 1}});
    const QString c = AddCollector(QStringLiteral("C"), {{1, 1}});
    engine.GetMeasure(c)->scopeMeasureIDs = {a, b, QStringLiteral("{MISSING}")};
    engine.GetMeasure(b)->scopeMeasureIDs = {a};
    std::vector<QString> order;
    for (const Measure* m : engine.GetMeasureDependencyList(c))
        order.push_back(m->id);
    EXPECT_EQ(order, (std::vector<QString>{a, b, c}));
    engine.GetMeasure(a)->scopeMeasureIDs = {c};
    EXPECT_THROW(engine.GetMeasureDependencyList(c), EMeasuresEngineError);
    engine.DeleteMeasure(a);
    EXPECT_EQ(engine.GetMeasure(c)->scopeMeasureIDs, (std::vector<QString>{b, QStringLiteral("{MISSING}")}));
}

TEST_F(MeasuresEngineTest, TemplatesOfferedPerProgram)
{
    InitializeCustomMeasures();
    TMeasureTemplates none;
    none.SetFile(*file, false);
    ASSERT_EQ(none.Libraries().size(), 1u);
    EXPECT_EQ(none.Libraries()[0]->items.size() % 4, 0u);
    EXPECT_EQ(none.Libraries()[0]->items[1]->description,
              QStringLiteral("This measure is not part of a program. \rUse it to create your own measure if needed. "
                             "\rThis measure is specific to one area."));
    TMeasureTemplates ignored;
    ignored.SetFile(*file, true);
    EXPECT_TRUE(ignored.Libraries().empty());

    auto program = TBOBaseObject::Create<TIBF_Program>();
    program->SetMeasureLibrary(NString(QStringLiteral(
        R"({"items":[{"id":"{P1}","preConditionScope":"Lamp"},{"id":"{P2}","preConditionScope":"LAMP"},)"
        R"({"id":"{P3}","preConditionScope":"scopeFile"},{"id":"{P4}","preConditionScope":"Fan"}]})")));
    program->SetFundingSources(NString(QStringLiteral(
        R"({"fundingSources":[{"name":"State Fund","costItems":[{"catalogItemID":"c1"},{"catalogItemID":"C2"}],)"
        R"("defaultIncentivePercentage":20},{"name":"Utility","costItems":[{"catalogItemID":"c1"}]}]})")));
    application.programCaches.Load({program});
    file->Set_Program(program);
    TMeasureTemplates withLibrary;
    withLibrary.SetFile(*file, false);
    ASSERT_EQ(withLibrary.Libraries().size(), 2u);
    EXPECT_EQ(withLibrary.Libraries()[0]->items[0]->id, QStringLiteral("{P1}"));
    EXPECT_EQ(withLibrary.GetProgramClassIdentifiers(), QStringList({"Lamp", "Fan"}));

    TMeasureHelper helper;
    helper.FromJSONString(QStringLiteral("null"));
    EXPECT_EQ(helper.ToJSONString(), QStringLiteral(R"({"items":[]})"));
    EXPECT_THROW(helper.FromJSONString(QStringLiteral("NULL")), jsonmodel::JsonModelError);
    helper.FromJSONString(QString());
    helper.AddMeasure(measuresengine::DeepCopy(*withLibrary.Libraries()[0]->items[0]));
    helper.AddMeasure(measuresengine::DeepCopy(*withLibrary.Libraries()[0]->items[0]));
    EXPECT_EQ(helper.GetMeasure(0)->templateMeasureID, QStringLiteral("{P1}"));
    EXPECT_NE(helper.GetMeasure(0)->id, helper.GetMeasure(1)->id);

    TFundingSourceHelper funding;
    funding.SetFile(*file);
    EXPECT_EQ(funding.GetFundingSourceNamesAsCommaString(), QStringLiteral("\"State Fund\",Utility"));
    EXPECT_EQ(funding.GetIndexesFromIDs(funding.GetFundingSourceNamesAsCommaString()), (std::vector<int>{0, 1}));
    EXPECT_EQ(funding.GetIndexesFromIDs(QStringLiteral("State Fund,Utility")), (std::vector<int>{1}));
    EXPECT_EQ(funding.GetCostItemsForCatalogID(QStringLiteral("c1")).size(), 2u);
    EXPECT_EQ(funding.GetListOfContainedItems({0, 1, 7, -1}), QStringList({"c1", "C2"}));
    EXPECT_EQ(funding.GetCostItemsForCatalogIDAndFundingSource(QStringLiteral("c1"), -1), nullptr);
    EXPECT_EQ(funding.GetFundingSourceDefaultIncentive(QStringLiteral("State Fund")), 20);

    file->Set_Program(nullptr);
    TFundingSourceHelper empty;
    empty.SetFile(*file);
    EXPECT_EQ(empty.GetFundingSourceNamesAsCommaString(), QString());
    EXPECT_TRUE(empty.GetIndexesFromIDs(QStringLiteral("a,b")).empty());
}

}

namespace {

// Where the items of a hash part, each area's target goes with the hash of that area's item: the
// transformation parts, one per hash, with what is associated with it in those areas, and a
// proposal's clone parts into the same transformations (ids alike), so the two stay in step.
TEST_F(MeasuresEngineTest, ATransformationWhoseItemsPartPartsWithItsAssociatedItemsInCollectorAndClone)
{
    const QString m = AddCollector(QStringLiteral("A"), {});
    const QString exchange = engine.AppendExchangeItem(QStringLiteral("H"), ItemText(QStringLiteral("LED")), m);
    const QString sensor = engine.AppendAssociateItem(exchange, ItemText(QStringLiteral("Sensor")), m);
    for (int area : {1, 2, 3}) {
        engine.AppendAreaTargetCount(exchange, m, AreaId(area), area);
        engine.AppendAreaTargetCount(sensor, m, AreaId(area), 1);
    }
    const QString p = engine.AddProposal(QStringLiteral("P"), QString());
    // Area 1 keeps H, area 2's item went to N2, area 3's to N3.
    engine.MoveItemHashes({{"H", {{"H", "N2", "N3"}, {{AreaId(1), "H"}, {AreaId(2), "N2"}, {AreaId(3), "N3"}}}}});

    // What each measure holds: "operation hash-or-associated-filter-hash: areas".
    const auto shape = [&](const Measure& measure) {
        std::map<QString, QString> hashOf;  // transformation id -> its hash
        for (const auto& t : measure.transformations)
            hashOf[t->id] = t->filter->filterHash;
        QStringList lines;
        for (const auto& t : measure.transformations) {
            QStringList areas;
            for (const auto& target : t->actionV1->targets)
                areas << QString::number(QUuid(target->areaCompareID) == QUuid(AreaId(1)) ? 1 : QUuid(target->areaCompareID) == QUuid(AreaId(2)) ? 2 : 3);
            const QString hash = t->operation == "associated" ? "with " + hashOf[t->filter->transformationID] : t->filter->filterHash;
            lines << t->operation + u' ' + hash + ": " + areas.join(u',');
        }
        lines.sort();
        return lines;
    };
    const QStringList expected{"associated with H: 1", "associated with N2: 2", "associated with N3: 3",
                               "exchange H: 1",        "exchange N2: 2",        "exchange N3: 3",
                               "add : "};
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(shape(*engine.GetMeasure(m)), sorted);
    Measure* clone = CloneIn(p, m);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(shape(*clone), sorted);
    QStringList collectorIDs, cloneIDs;
    for (const auto& t : engine.GetMeasure(m)->transformations)
        collectorIDs << t->id;
    for (const auto& t : clone->transformations)
        cloneIDs << t->id;
    collectorIDs.sort();
    cloneIDs.sort();
    EXPECT_EQ(collectorIDs, cloneIDs);
    engine.EqualizeProposalMeasures(p);
    EXPECT_EQ(shape(*CloneIn(p, m)), sorted);
}

TEST_F(MeasuresEngineTest, RehashCarriesHashChangesIntoTheFilesMeasures)
{
    const QString a = AddCollector(QStringLiteral("A"), {{1, 1}});
    engine.AppendExchangeItem(QStringLiteral("OLD"), ItemText(QStringLiteral("LED")), a);
    engine.AddProposal(QStringLiteral("P"), QString());
    engine.UpdateFile();
    InstallMeasuresEngineExtensions(application);
    auto rehash = application.extensions.CreateRehashMeasures();
    rehash->MoveHashes(file, WholeMoves({{"OLD", "NEW"}}));
    EXPECT_FALSE(file->FileMeasures().Value().contains(QStringLiteral("\"OLD\"")));
    EXPECT_EQ(file->FileMeasures().Value().count(QStringLiteral("\"NEW\"")), 2);

    // A file whose measures cannot be read keeps them; the rehash goes on.
    file->SetFileMeasures(NString(QStringLiteral("[broken")));
    rehash->MoveHashes(file, WholeMoves({{"NEW", "NEWER"}}));
    EXPECT_EQ(file->FileMeasures().Value(), QStringLiteral("[broken"));
}

// A rehash moves a file's measures in one substitution of hashes and writes them back once: the
// texts and the file's change mark are those of moving every old hash first to a placeholder of its
// own and then on to its new hash, for a chain of changes (one group's new hash another's old one),
// a swap, and hashes the measures never held.
TEST_F(MeasuresEngineTest, RehashMovesEveryHashOnceFromWhereItWasStored)
{
    constexpr int kHashes = 12;
    const QString collectors[] = {AddCollector(QStringLiteral("A"), {{1, 1}, {2, 2}}), AddCollector(QStringLiteral("B"), {{3, 1}})};
    for (int n = 0; n < kHashes; ++n) {
        const QString& measure = collectors[n % 2];
        const QString t = engine.AppendExchangeItem(QStringLiteral("H%1").arg(n), ItemText(QStringLiteral("LED")), measure);
        engine.AppendAreaTargetCount(t, measure, AreaId(1 + n % 3), 1 + n);
    }
    engine.UseAllFirstOptionsInProposal(engine.AddProposal(QStringLiteral("P"), QString()));
    engine.UpdateFile();
    InstallMeasuresEngineExtensions(application);

    QHash<QString, QString> everyHash;
    for (int n = 0; n < kHashes; ++n)
        everyHash.insert(QStringLiteral("H%1").arg(n), QStringLiteral("NEW%1").arg(n));
    // How many filters (collector and proposal clone alike) name each hash afterwards.
    using Counts = std::map<QString, int>;
    const struct {
        const char* name;
        QHash<QString, QString> moves;
        Counts counts;
    } cases[] = {
        {"every hash stale", everyHash, {{"H1", 0}, {"NEW1", 2}, {"NEW11", 2}}},
        {"a chain of changes",
         {{"H0", "H1"}, {"H1", "H2"}, {"H3", "OTHER"}, {"NONE", "H3"}},
         {{"H0", 0}, {"H1", 2}, {"H2", 4}, {"H3", 0}, {"OTHER", 2}}},
        {"a swap", {{"H4", "H5"}, {"H5", "H4"}}, {{"H4", 2}, {"H5", 2}}},
        {"hashes the measures never held", {{"NONE", "OTHER"}, {"OTHER", "ELSE"}}, {{"OTHER", 0}, {"ELSE", 0}}},
    };
    for (const auto& [name, moves, counts] : cases) {
        SCOPED_TRACE(name);
        const auto copy = [&] {
            auto made = TBOBaseObject::Create<TIBF_File>();
            made->SetFileMeasures(file->FileMeasures());
            made->SetFileProposals(file->FileProposals());
            made->ClearChangeMark();
            return made;
        };
        auto viaPlaceholders = copy();
        TMeasuresEngine reference;
        reference.SetFile(viaPlaceholders);
        int placeholder = 0;
        for (auto it = moves.begin(); it != moves.end(); ++it)
            reference.MoveItemHashes(WholeMoves({{it.key(), QStringLiteral("PLACEHOLDER-%1").arg(placeholder++)}}));
        placeholder = 0;
        for (auto it = moves.begin(); it != moves.end(); ++it)
            reference.MoveItemHashes(WholeMoves({{QStringLiteral("PLACEHOLDER-%1").arg(placeholder++), it.value()}}));
        reference.UpdateFile();
        auto once = copy();
        application.extensions.CreateRehashMeasures()->MoveHashes(once, WholeMoves(moves));

        EXPECT_TRUE(once->FileMeasures() == viaPlaceholders->FileMeasures());
        EXPECT_TRUE(once->FileProposals() == viaPlaceholders->FileProposals());
        EXPECT_EQ(once->HasChangeMark(), viaPlaceholders->HasChangeMark());
        // Alike not by both being untouched, nor by both moving a hash on with the next move.
        for (const auto& [hash, count] : counts)
            EXPECT_EQ(once->FileMeasures().Value().count(u'"' + hash + u'"'), count) << hash.toStdString();
    }
}

// Items of a file on the application's store, each with a note and a photo note under the hash it
// has stored, and for each stored hash an exchange measure (with its proposal clone) whose targets
// are the areas of that hash's items; the items hash to others now.
class RehashOfItems : public CaseFileFixture {
protected:
    struct Item {
        QString name;
        int area;  // 1 or 2
    };
    // What every item shows, one line each, as the item's name then its notes and the measures that
    // target it in its area.
    static QStringList Shows(const TItemShows& shows)
    {
        QStringList lines;
        for (const auto& [id, line] : shows.lines)
            lines << line;
        return lines;
    }
};

// Every item keeps what it showed and shares what the items of its new hash showed, whichever
// group the rehash takes first: where the stored hashes chain (the pump's stored hash is what the
// lamp hashes to now) or swap, where a group parts (each part keeps the notes; each area's target
// goes with its own item), where one copy keeps the stored hash, and where two groups merge. Checked
// on the file as the store holds it after the rehash.
TEST_F(RehashOfItems, EveryItemKeepsItsNotesAndMeasuresThroughEveryChangeOfItsStoredHash)
{
    InstallMeasuresEngineExtensions(App());
    using Now = std::vector<QString>;
    const struct {
        const char* name;
        std::vector<Item> items;  // the first is the newest: its group comes first
        std::function<std::vector<QString>(const Now& now)> stored;
    } cases[] = {
        {"chain, the lamp's group first", {{"Lamp", 1}, {"Pump", 1}}, [](const Now& now) { return Now{"AAA", now[0]}; }},
        {"chain, the pump's group first", {{"Pump", 1}, {"Lamp", 1}}, [](const Now& now) { return Now{now[1], "AAA"}; }},
        {"swap, the lamp's group first", {{"Lamp", 1}, {"Pump", 1}}, [](const Now& now) { return Now{now[1], now[0]}; }},
        {"swap, the pump's group first", {{"Pump", 1}, {"Lamp", 1}}, [](const Now& now) { return Now{now[1], now[0]}; }},
        {"a group that parts", {{"Lamp", 1}, {"Lamp 4ft", 2}}, [](const Now&) { return Now{"AAA", "AAA"}; }},
        {"one copy keeps the hash", {{"Lamp", 1}, {"Lamp 4ft", 2}}, [](const Now& now) { return Now{now[1], now[1]}; }},
        {"the keeping copy's group second", {{"Lamp 4ft", 2}, {"Lamp", 1}}, [](const Now& now) { return Now{now[0], now[0]}; }},
        {"two groups merge", {{"Lamp", 1}, {"Lamp", 2}}, [](const Now&) { return Now{"AAA", "BBB"}; }},
        {"a part merges with a chained group", {{"Lamp", 1}, {"Lamp 4ft", 2}, {"Pump", 2}},
         [](const Now& now) { return Now{"AAA", "AAA", now[1]}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto file = NewFile();
        std::shared_ptr<TIBF_Area> areas[2] = {NewArea(file), NewArea(file)};
        areas[0]->SetCompareID(QUuid(AreaId(1)));
        areas[1]->SetCompareID(QUuid(AreaId(2)));
        std::vector<std::shared_ptr<TIBF_AreaItem>> items;
        Now now;
        for (size_t n = 0; n < c.items.size(); ++n) {
            items.push_back(NewItem(areas[c.items[n].area - 1], c.items[n].name));
            items.back()->SetLastModifiedDate(TDateTime{45000.0 - double(n)});
            now.push_back(MD5HashHelpers::CalculateItemHash(*items.back()));
        }
        const Now stored = c.stored(now);
        TAreaItemNoteHelper notes;
        TMeasuresEngine engine;
        engine.SetFile(file);
        std::map<QString, std::pair<QString, QString>> exchangeOf;  // stored hash -> measure, transformation
        for (size_t n = 0; n < items.size(); ++n) {
            items[n]->SetAreaItemHashID(stored[n]);
            const QString name = c.items[n].name + QStringLiteral(" of area %1").arg(c.items[n].area);
            notes.AddTextNote(stored[n], "note of " + name);
            notes.AddPhotoNote(stored[n], name + ".jpg", "photo of " + name);
            auto& [measure, exchange] = exchangeOf[stored[n]];
            if (measure.isEmpty()) {
                Measure library;
                library.title = "exchange for " + name;
                library.scopeHandling = std::make_unique<MeasureScopeHandling>();
                library.areaItemClassHandling = std::make_unique<MeasureAreaItemClassHandling>();
                measure = engine.AddMeasure(library, false);
                exchange = engine.AppendExchangeItem(stored[n], ItemText("LED"), measure);
            }
            engine.AppendAreaTargetCount(exchange, measure, AreaId(c.items[n].area), 1);
        }
        engine.UseAllFirstOptionsInProposal(engine.AddProposal("P", QString()));
        engine.UpdateFile();
        file->SetAreaItemNotes(notes.ToJson());
        App().SaveAnchor();
        // What each item shows afterwards: what its stored group showed, with what the groups of
        // the items that now share its hash showed; the measure of its stored group (and the clone).
        QStringList expected;
        for (size_t n = 0; n < items.size(); ++n) {
            QStringList shown;
            for (size_t other = 0; other < items.size(); ++other)
                if (now[other] == now[n])
                    for (size_t of = 0; of < items.size(); ++of)
                        if (stored[of] == stored[other] && !shown.contains("note of " + c.items[of].name + QStringLiteral(" of area %1").arg(c.items[of].area))) {
                            const QString name = c.items[of].name + QStringLiteral(" of area %1").arg(c.items[of].area);
                            shown << "note of " + name << "photo of " + name;
                        }
            const Measure* measure = engine.GetMeasure(exchangeOf[stored[n]].first);
            shown << measure->title << measure->title;
            shown.sort();
            expected << c.items[n].name + ": " + shown.join(", ");
        }

        App().RehashFiles();
        const QUuid id = file->ID();
        file.reset();
        items.clear();
        LocalDB->ClearObjectManager();  // a restart: what the store holds
        const auto reloaded = LocalDB->ObjectManager().Find<TIBF_File>(id);
        ASSERT_TRUE(reloaded);
        const TItemShows read = ReadItemShows(*reloaded, [](const TIBF_Area&, const TIBF_AreaItem& item) { return item.Name(); });
        QStringList shows = Shows(read);
        shows.sort();
        expected.sort();
        EXPECT_EQ(shows, expected);
        EXPECT_EQ(read.strays, QStringList());
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
    }
}

TEST_F(MeasuresEngineTest, RecommendationNotesCountAmongTheFilesNotes)
{
    const QString a = AddCollector(QStringLiteral("A"), {{1, 1}});
    engine.AppendExchangeItem(QStringLiteral("OLD"), ItemText(QStringLiteral("LED")), a);
    for (Measure* m : engine.GetCollectorMeasures())
        for (const auto& t : m->transformations)
            if (t && t->actionV1)
                t->actionV1->note = QStringLiteral("Fit a sensor");
    engine.UpdateFile();
    InstallMeasuresEngineExtensions(application);
    ASSERT_GT(engine.GetRecommendedNoteCount(engine.LastFileStageID()), 0);
    EXPECT_EQ(GetFileNoteCount(file.get()), engine.GetRecommendedNoteCount(engine.LastFileStageID()));
    SetRecommendedNoteCounter(nullptr);
}

}

namespace {

// An engine bound for counting gives the counts the whole reading gives, its notes those whose
// recommendation stands (B's addition, not the exchange of an item the file lacks), from only which
// areas the transformations reach, and refuses to write them back.
TEST_F(MeasuresEngineTest, AnEngineBoundForCountingCountsAsTheWholeReadingAndNeverWrites)
{
    QString noted;
    AddCollector(QStringLiteral("A"), {{1, 2}, {2, 1}}, &noted);
    const QString b = AddCollector(QStringLiteral("B"), {{3, 1}});
    engine.AppendExchangeItem(QStringLiteral("OLD"), ItemText(QStringLiteral("LED")), b);
    for (Measure* m : engine.GetCollectorMeasures())
        for (const auto& t : m->transformations)
            if (t && t->actionV1 && t->id != noted)
                t->actionV1->note = QStringLiteral("Fit a sensor");
    engine.AddProposal(QStringLiteral("P1"), QString());
    engine.AddProposal(QStringLiteral("P2"), QString());
    engine.UpdateFile();
    const QString stored = file->FileMeasures().Value();

    TMeasuresEngine whole, counting;
    whole.SetFile(file);
    counting.SetFile(file, TMeasuresReading::ForCounting);
    EXPECT_EQ(counting.GetMeasures().items.size(), whole.GetMeasures().items.size());
    EXPECT_EQ(counting.GetProposals().items.size(), 2u);
    EXPECT_EQ(counting.GetRecommendedNoteCount(whole.LastFileStageID()), whole.GetRecommendedNoteCount(whole.LastFileStageID()));
    EXPECT_EQ(whole.GetRecommendedNoteCount(whole.LastFileStageID()), 1);
    // Of the areas each transformation reaches it keeps only which they are.
    const auto areasOf = [](TMeasuresEngine& read) {
        QStringList areas;
        for (const auto& m : read.GetMeasures().items)
            for (const auto& t : m->transformations)
                if (t && t->actionV1)
                    for (const auto& target : t->actionV1->targets)
                        areas << QStringLiteral("%1 x%2").arg(target->areaCompareID).arg(target->count);
        return areas;
    };
    QStringList areasOnly = areasOf(whole);
    ASSERT_FALSE(areasOnly.isEmpty());
    areasOnly.replaceInStrings(QRegularExpression(QStringLiteral(" x\\d+$")), QStringLiteral(" x0"));
    EXPECT_EQ(areasOf(counting), areasOnly);

    EXPECT_THROW(counting.UpdateFile(), EMeasuresEngineError);
    EXPECT_EQ(file->FileMeasures().Value(), stored);

    // Measures that cannot be read fail the same either way.
    file->SetFileMeasures(NString(QStringLiteral(R"({"items":[{"transformations":[{"actionV1":{"targets":[1,]}}]}]})")));
    EXPECT_ANY_THROW(whole.SetFile(file));
    EXPECT_ANY_THROW(counting.SetFile(file, TMeasuresReading::ForCounting));
}

}
