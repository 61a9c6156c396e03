// Measure qualification: pre-conditions over the whole file, one area and one item under every scope
// kind, post-conditions against recommended items, and concurrency of a measure with a proposal.
#include "ProposalFixture.h"
#include "SampleItems.h"

#include "app/FOApplication.h"
#include "model/json/StageModels.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"

#include <QUuid>

namespace {

using namespace prop;

// Gathers the returned verdict and the two level outputs of a qualification call, so that one
// EXPECT_EQ checks all three and a failure shows them together.
struct Flags {
    bool result;
    bool level1;
    bool level2;
    bool operator==(const Flags&) const = default;
};
// Lets the test framework print readable values on a mismatch, for example {result 0, level1 1,
// level2 0} for kOnlyLevel1.
std::ostream& operator<<(std::ostream& os, const Flags& f)
{
    return os << "{result " << f.result << ", level1 " << f.level1 << ", level2 " << f.level2 << "}";
}
constexpr Flags kNone{false, false, false};
// The scope was met but the condition did not hold: a Lamp scope with Wattage > 1000 finds lamps,
// yet neither 40 nor 60 passes.
constexpr Flags kOnlyLevel1{false, true, false};
constexpr Flags kBoth{true, true, true};

// Each test starts from the same two areas: Hall with two lamps and Store with one sensor. The
// expected flags below depend on these numbers, so a changed wattage or an additional item shifts
// results in several tests.
class QualificationTest : public ProposalTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because it installs the definitions that the
        // following calls extend and read.
        ProposalTest::SetUp();
        AddStandardClasses();
        // AddStandardClasses has already initialised the mappings, so this later class needs the
        // second Initialize below.
        AddClass(QStringLiteral("Sensor"), NString(), {{"Range", "F1", ""}});
        Initialize();
        // Hall: lamps of 40 W and 60 W; Store: one sensor.
        file = MakeFile({Lamp(40, QStringLiteral("a")), Lamp(60, QStringLiteral("b"))});
        hall = file->Areas().ToVector()[0];
        // The compare IDs are fixed values, unlike the random IDs, so that tests can address Hall
        // as AreaId(1) and Store as AreaId(2) when they set target counts.
        hall->SetCompareID(QUuid(AreaId(1)));
        store = TBOBaseObject::Create<TIBF_Area>();
        store->SetID(QUuid::createUuid());
        store->SetCompareID(QUuid(AreaId(2)));
        store->SetName(QStringLiteral("Store"));
        file->Areas().Add(store);
        auto sensor = TBOBaseObject::Create<TIBF_AreaItem>();
        sensor->SetID(QUuid::createUuid());
        sensor->SetClassIdentifier(QStringLiteral("Sensor"));
        sensor->SetF(1, NDouble(5));
        store->AreaItems().Add(sensor);
        for (const auto& area : file->Areas().ToVector())
            for (const auto& item : area->AreaItems().ToVector()) {
                // Area, class and slot values are all set before the hash is updated. Tests later
                // use AreaItemHashID to say which existing item a measure exchanges.
                item->SetArea(area);
                application.UpdateHash(item.get(), true, false);
            }
        // The engine gets the file last, when areas, items and hashes are complete.
        engine.SetFile(file);
    }

    // A measure kept by the test; the tree's operands are built by the fixture's helpers.
    Measure* Make(const QString& title, const QString& scope, std::unique_ptr<Expression> tree, bool post = false)
    {
        // The ID is derived from the title, "bright" giving "{M-bright}", so titles within a test
        // should differ. The flag post selects which scope and tree are filled, and the other pair
        // stays empty. The returned pointer stays valid when more measures are added, because the
        // vector moves only the owning pointers, not the measures.
        auto m = std::make_unique<Measure>();
        m->id = QStringLiteral("{M-%1}").arg(title);
        m->title = title;
        (post ? m->postConditionScope : m->preConditionScope) = scope;
        (post ? m->postConditionParseTree : m->preConditionParseTree) = std::move(tree);
        measures.push_back(std::move(m));
        return measures.back().get();
    }

    static std::unique_ptr<Expression> Compare(const char* op, const char* variable, const char* literal)
    {
        // Compare(">", "Wattage", "50") gives the tree Wattage > 50. The number is passed as
        // literal text.
        return Node(QString::fromLatin1(op), Var(QString::fromLatin1(variable)), Lit(QString::fromLatin1(literal)));
    }

    // The index is zero-based and must lie within the current items: 0 is the 40 W lamp, 1 the 60
    // W lamp.
    std::shared_ptr<TIBF_AreaItem> HallItem(int i) const { return hall->AreaItems().ToVector()[size_t(i)]; }

    TFOApplication application;
    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_Area> hall;
    std::shared_ptr<TIBF_Area> store;
    TMeasuresEngine engine;
    std::vector<std::unique_ptr<Measure>> measures;
};

TEST_F(QualificationTest, WholeFileUnderEveryScopeKind)
{
    struct Case {
        const char* title;
        QString scope;
        // A function and not a finished tree, because the braced list of cases is copied into the
        // vector and a unique_ptr cannot be copied. Each call builds a fresh tree for one measure.
        std::function<std::unique_ptr<Expression>()> tree;
        Flags expected;
    };
    const auto none = [] { return std::unique_ptr<Expression>(); };
    // A missing tree counts as a condition that holds, but a class scope still needs an item of
    // that class, so "Pump" fails without any condition. Scope names match in any letter case
    // here, as "ScopeArea", "lamp" and "LAMP" show. For Wattage > 50 the 40 W lamp fails and the
    // 60 W lamp passes, which is enough for the whole file.
    const std::vector<Case> cases = {
        {"no condition, file", QStringLiteral("scopeFile"), none, kBoth},
        {"no condition, area", QStringLiteral("scopeArea"), none, kBoth},
        {"no condition, class", QStringLiteral("Lamp"), none, kBoth},
        {"no condition, no scope", QString(), none, kBoth},
        {"no condition, class without items", QStringLiteral("Pump"), none, kNone},
        {"file condition", QStringLiteral("scopeFile"), [] { return Compare("==", "File.ClientInfo.Company", "Acme"); }, kBoth},
        {"file condition in error", QStringLiteral("scopeFile"), [] { return Compare(">", "Wattage", "1"); }, kNone},
        {"a number is no truth value", QStringLiteral("scopeFile"),
         [] { return Node(QStringLiteral("+"), Lit(QStringLiteral("1")), Lit(QStringLiteral("1"))); }, kNone},
        {"any area may satisfy an area condition", QStringLiteral("ScopeArea"), [] { return Compare("==", "Area.Name", "Store"); }, kBoth},
        {"no area satisfies", QStringLiteral("scopeArea"), [] { return Compare("==", "Area.Name", "Attic"); }, kNone},
        {"class met, condition never holds", QStringLiteral("lamp"), [] { return Compare(">", "Wattage", "1000"); }, kOnlyLevel1},
        {"class met, a later item holds", QStringLiteral("LAMP"), [] { return Compare(">", "Wattage", "50"); }, kBoth},
        {"class not met", QStringLiteral("Pump"), [] { return Compare(">", "Wattage", "0"); }, kNone},
        {"no scope: items visited though none holds", QString(), [] { return Compare(">", "Wattage", "1000"); }, kOnlyLevel1},
        {"no scope: an item holds", QString(), [] { return Compare("==", "Wattage", "60"); }, kBoth},
    };
    // Built in the order of the cases, so that index i means the same entry in cases, tested and
    // results.
    std::vector<Measure*> tested;
    for (const Case& c : cases)
        tested.push_back(Make(QString::fromLatin1(c.title), c.scope, c.tree()));

    std::vector<Measure*> qualified;
    std::vector<std::unique_ptr<TMeasureQualificationResult>> results;
    engine.GetListOfPrequalifiedMeasures(tested, qualified, results);
    // A measure that fails still gets its result entry. An assertion, because the loop below
    // indexes results by case number.
    ASSERT_EQ(results.size(), cases.size());
    std::vector<Measure*> expectedQualified;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].title);
        EXPECT_EQ(results[i]->measureID, tested[i]->id);
        // The verdict is read from membership in the qualified list, while the two levels come
        // from the result entry.
        const bool result = std::find(qualified.begin(), qualified.end(), tested[i]) != qualified.end();
        EXPECT_EQ((Flags{result, results[i]->level1Qualified, results[i]->level2Qualified}), cases[i].expected);
        if (cases[i].expected.result)
            expectedQualified.push_back(tested[i]);
    }
    // Besides the membership checked above, this fixes the order: qualified measures follow the
    // order in which they were passed in.
    EXPECT_EQ(qualified, expectedQualified);

    // A file without items: no scope visits nothing, so even level 1 stays false.
    for (const auto& area : file->Areas().ToVector())
        area->AreaItems().Clear();
    // The last case is Wattage == 60 without a scope, which held before the items were removed.
    // Both lists still carry the entries of the first call, so the checks also require that the
    // engine replaces their contents: an old results[0] would have level 1 set.
    engine.GetListOfPrequalifiedMeasures({tested.back()}, qualified, results);
    EXPECT_TRUE(qualified.empty());
    EXPECT_FALSE(results[0]->level1Qualified);
}

TEST_F(QualificationTest, OneAreaOrOneItem)
{
    // Prepared once with the data of the whole file and then passed to every single test below.
    TExpressionEngine prepared;
    prepared.SetupCompleteData(file.get());
    const auto test = [&](const Measure* m, const TIBF_Area* area, const TIBF_AreaItem* item) {
        // Both levels start as false and are filled through references by the call.
        Flags f{};
        f.result = engine.IsMeasureQualified(*m, prepared, f.level1, f.level2, area, item, false);
        return f;
    };
    const Measure* bright = Make(QStringLiteral("bright"), QStringLiteral("Lamp"), Compare(">", "Wattage", "50"));
    const Measure* inHall = Make(QStringLiteral("in hall"), QStringLiteral("Lamp"), Compare("==", "Area.Name", "Hall"));
    const Measure* anyBright = Make(QStringLiteral("any bright"), QString(), Compare(">", "Wattage", "50"));
    const Measure* storeArea = Make(QStringLiteral("store"), QStringLiteral("scopeArea"), Compare("==", "Area.Name", "Store"));
    // The area's items in order: the 40 W lamp fails, the 60 W one holds.
    EXPECT_EQ(test(bright, hall.get(), nullptr), kBoth);
    // Store holds only a sensor, so the Lamp scope is not met and even level 1 stays false.
    EXPECT_EQ(test(bright, store.get(), nullptr), kNone);
    // With both an area and an item given, only the item counts: 40 > 50 fails, although the 60 W
    // lamp beside it would pass.
    EXPECT_EQ(test(bright, hall.get(), HallItem(0).get()), kOnlyLevel1);
    EXPECT_EQ(test(bright, nullptr, store->AreaItems().ToVector()[0].get()), kNone);
    // An item alone is evaluated with its own area.
    EXPECT_EQ(test(inHall, nullptr, HallItem(0).get()), kBoth);
    EXPECT_EQ(test(anyBright, nullptr, HallItem(1).get()), kBoth);
    // Without a scope, a single item that fails leaves level 1 false as well. This differs from
    // the test over the whole file, where visiting the items was enough for level 1.
    EXPECT_EQ(test(anyBright, hall.get(), HallItem(0).get()), kNone);
    // The area scope tests the area given; with only an item given it tests every area.
    EXPECT_EQ(test(storeArea, hall.get(), nullptr), kNone);
    // The lamp lies in Hall, yet the measure qualifies because Store exists in the file.
    EXPECT_EQ(test(storeArea, nullptr, HallItem(0).get()), kBoth);

    // The list form prepares only the one area and item.
    std::vector<Measure*> qualified;
    std::vector<std::unique_ptr<TMeasureQualificationResult>> results;
    // The first three measures are bright, in hall and any bright. The item is the 60 W lamp in
    // Hall, so 60 > 50 holds for the first and third and the area name matches for the second.
    engine.GetListOfPrequalifiedMeasuresForSpecificAreaItem({measures[0].get(), measures[1].get(), measures[2].get()},
                                                            HallItem(1).get(), hall.get(), qualified, results);
    EXPECT_EQ(qualified, (std::vector<Measure*>{measures[0].get(), measures[1].get(), measures[2].get()}));
    ASSERT_EQ(results.size(), 3u);
    // Checked with one assertion for the first entry, since the ASSERT_EQ above guarantees that it
    // exists.
    EXPECT_TRUE(results[0]->level1Qualified && results[0]->level2Qualified);
}

TEST_F(QualificationTest, LighterAreaTestTakesOnlyFileAndAreaScopesAsWritten)
{
    // Has no condition and therefore qualifies for Store, although no lamp stands there: its class
    // scope is not examined by this call.
    Measure* open = Make(QStringLiteral("open"), QStringLiteral("Lamp"), nullptr);
    Measure* area = Make(QStringLiteral("area"), QStringLiteral("scopeArea"), Compare("==", "Area.Name", "Store"));
    // Same condition as the measure before it, but the capital letter keeps it out. This call
    // compares the scope text exactly, whereas the full test accepts "ScopeArea".
    Measure* capital = Make(QStringLiteral("capital"), QStringLiteral("ScopeArea"), Compare("==", "Area.Name", "Store"));
    Measure* fileWide = Make(QStringLiteral("file"), QStringLiteral("scopeFile"), Compare("==", "File.ClientInfo.Company", "Acme"));
    Measure* wrongArea = Make(QStringLiteral("hall"), QStringLiteral("scopeArea"), Compare("==", "Area.Name", "Hall"));
    Measure* byClass = Make(QStringLiteral("class"), QStringLiteral("Lamp"), Compare(">", "Wattage", "0"));
    Measure* noScope = Make(QStringLiteral("none"), QString(), Compare(">", "Wattage", "0"));
    // Filled beforehand with a measure that must not qualify, so the comparison below fails if old
    // entries survive the call.
    std::vector<Measure*> qualified{byClass};
    engine.GetListOfPrequalifiedMeasuresForSpecificArea({open, area, capital, fileWide, wrongArea, byClass, noScope},
                                                        store.get(), qualified);
    // Wrong area fails because Store is not Hall, and the two measures with a class scope or no
    // scope are left out together with their item conditions. The rest keeps the order of the
    // input.
    EXPECT_EQ(qualified, (std::vector<Measure*>{open, area, fileWide}));
}

// A deleted item, or any item of a deleted area, meets no condition, and a deleted area no area
// condition, before and after a measure is applied.
TEST_F(QualificationTest, WhatWasDeletedMeetsNoCondition)
{
    // Before the deletion each measure has exactly one thing that satisfies it: the 40 W lamp for
    // both dim measures, Store for the area condition, the sensor for its class and the 60 W lamp
    // for bright.
    Measure* dim = Make(QStringLiteral("dim"), QStringLiteral("Lamp"), Compare("<", "Wattage", "50"));
    Measure* anyDim = Make(QStringLiteral("any dim"), QString(), Compare("<", "Wattage", "50"));
    Measure* inStore = Make(QStringLiteral("in store"), QStringLiteral("scopeArea"), Compare("==", "Area.Name", "Store"));
    Measure* sensor = Make(QStringLiteral("sensor"), QStringLiteral("Sensor"), nullptr);
    Measure* bright = Make(QStringLiteral("bright"), QStringLiteral("Lamp"), Compare(">", "Wattage", "50"));
    Measure* storeAfter = Make(QStringLiteral("store after"), QStringLiteral("scopeArea"), Compare("==", "Area.Name", "Store"), true);
    const std::vector<Measure*> tested{dim, anyDim, inStore, sensor, bright};
    // Uses new lists on every call, so the states before and after the deletion are compared
    // without leftovers.
    const auto prequalified = [&] {
        std::vector<Measure*> qualified;
        std::vector<std::unique_ptr<TMeasureQualificationResult>> results;
        engine.GetListOfPrequalifiedMeasures(tested, qualified, results);
        return qualified;
    };
    // Prepared before anything is deleted and used again afterwards, so the later checks also
    // require that a deletion is noticed without preparing the data anew.
    TExpressionEngine prepared;
    prepared.SetupCompleteData(file.get());
    const auto inHall = [&](const Measure* m) {
        Flags f{};
        f.result = engine.IsMeasureQualified(*m, prepared, f.level1, f.level2, hall.get(), nullptr, false);
        return f;
    };
    const auto postQualified = [&](const Measure* m) {
        bool level1 = false, level2 = false;
        // Null for both area and item tests the post-condition against the whole file.
        return engine.IsMeasurePostQualified(*m, level1, level2, nullptr, nullptr);
    };
    EXPECT_EQ(prequalified(), tested);
    EXPECT_EQ(inHall(dim), kBoth);
    EXPECT_TRUE(postQualified(storeAfter));

    JSONModel_AreaItemHistoryItems deletedItem;
    deletedItem.itemState = JSONModel_AreaItemObjectState::iosDeleted;
    // Deletion is expressed through the history text of the item. The lamp itself stays in the
    // area's list, so HallItem indexes do not shift.
    HallItem(0)->SetHistory(deletedItem.ToString());  // the 40 W lamp
    JSONModel_AreaHistoryItems deletedArea;
    deletedArea.itemState = JSONModel_AreaItemObjectState::iosDeleted;
    // Only the area is marked. The sensor in it has no deleted state of its own and must drop out
    // because of its area.
    store->SetHistory(deletedArea.ToString());
    // The one lamp left has 60 W: 60 < 50 fails for both dim measures, while 60 > 50 keeps bright.
    EXPECT_EQ(prequalified(), std::vector<Measure*>{bright});
    // The 60 W lamp still meets the class, so level 1 remains true and only the condition fails.
    EXPECT_EQ(inHall(dim), kOnlyLevel1);
    // Without a scope there is no class to meet, so a search limited to one area reports level 1
    // only if some item holds.
    EXPECT_EQ(inHall(anyDim), kNone);
    EXPECT_FALSE(postQualified(storeAfter));
}

TEST_F(QualificationTest, PostConditionsTestTheRecommendedItems)
{
    // The 40 W lamps of the hall are exchanged for 20 W lamps, and a sensor is added.
    Measure library;
    library.id = QStringLiteral("{LIB}");
    // The measure is added to the engine from a library measure, and the returned ID, not "{LIB}",
    // is what the following calls use.
    const QString m = engine.AddMeasure(library, false);
    const auto newItem = [](const QString& cls, double f1) {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(cls);
        item->SetClassIdentifier(cls);
        // Slot F1 is Wattage for a Lamp and Range for a Sensor, so the same helper makes a 20 W
        // lamp and a sensor with range 9.
        item->SetF(1, NDouble(f1));
        return SerializeAreaItemToBase64(item);
    };
    // The exchange finds its source by the hash of the 40 W lamp, which SetUp has computed. The
    // addition has no source item.
    for (const QString& t : {engine.AppendExchangeItem(HallItem(0)->AreaItemHashID(), newItem(QStringLiteral("Lamp"), 20), m),
                             engine.AppendAddItem(newItem(QStringLiteral("Sensor"), 9), m)}) {
        engine.AppendAreaTargetCount(t, m, AreaId(1), 1);
        // The target count comes first, because the occurrence looked up here is dereferenced
        // without a null check.
        engine.GetOccurence(t, m, AreaId(1))->usedInProposal = true;
    }
    // Run after both transformations have their counts and are marked as used, since the view data
    // is calculated from the measure as it stands at this point.
    engine.InitializeViewItemData();
    engine.CalculateViewItemDataForMeasure(m);

    const auto test = [&](const Measure* measure, const TIBF_Area* area, const TIBF_AreaItem* item) {
        Flags f{};
        f.result = engine.IsMeasurePostQualified(*measure, f.level1, f.level2, area, item);
        return f;
    };
    const Measure* dim = Make(QStringLiteral("dim"), QStringLiteral("Lamp"), Compare("<", "Wattage", "30"), true);
    const Measure* bright = Make(QStringLiteral("bright"), QStringLiteral("Lamp"), Compare(">", "Wattage", "100"), true);
    // The scope is written in lower case while the class is "Sensor", so post-conditions ignore
    // letter case too.
    const Measure* sensor = Make(QStringLiteral("sensor"), QStringLiteral("sensor"), nullptr, true);
    const Measure* pump = Make(QStringLiteral("pump"), QStringLiteral("Pump"), nullptr, true);
    const Measure* anyRange = Make(QStringLiteral("range"), QString(), Compare("==", "Range", "9"), true);
    const Measure* fileWide = Make(QStringLiteral("file"), QStringLiteral("scopeFile"), nullptr, true);
    // The recommended lamp has 20 W, and 20 < 30 holds. The existing lamps of 40 W and 60 W would
    // both fail.
    EXPECT_EQ(test(dim, nullptr, nullptr), kBoth);
    EXPECT_EQ(test(dim, hall.get(), nullptr), kBoth);
    EXPECT_EQ(test(dim, store.get(), nullptr), kNone);  // no recommendations there
    // A recommended lamp meets the class, but 20 > 100 fails.
    EXPECT_EQ(test(bright, nullptr, nullptr), kOnlyLevel1);
    EXPECT_EQ(test(sensor, nullptr, nullptr), kBoth);
    EXPECT_EQ(test(pump, hall.get(), nullptr), kNone);
    // Satisfied by the added sensor with range 9; the existing one has range 5 and stands in
    // Store.
    EXPECT_EQ(test(anyRange, hall.get(), nullptr), kBoth);
    EXPECT_EQ(test(anyRange, store.get(), nullptr), kNone);
    // A file scope without a condition holds even for an area that has no recommendations.
    EXPECT_EQ(test(fileWide, store.get(), nullptr), kBoth);
    // A tested item is evaluated itself (40 W), not the recommendation made for it (20 W).
    EXPECT_EQ(test(dim, nullptr, HallItem(0).get()), kOnlyLevel1);
    // The same rule with an area given as well: the lamp tested has 60 W, and 60 > 100 fails.
    EXPECT_EQ(test(bright, hall.get(), HallItem(1).get()), kOnlyLevel1);
}

TEST_F(QualificationTest, ConcurrencyWithAProposal)
{
    // Both exchanges below start from this one hash. Sharing a source item in the same area is
    // what makes two measures concurrent.
    const QString hash = HallItem(0)->AreaItemHashID();
    const auto newItem = [](const QString& name) {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lamp"));
        return SerializeAreaItemToBase64(item);
    };
    // Returns the ID under which the engine keeps the measure. Each title gives a different
    // library ID, so the measures stay apart.
    const auto measure = [&](const QString& title) {
        Measure library;
        library.id = QStringLiteral("{LIB-%1}").arg(title);
        library.title = title;
        return engine.AddMeasure(library, false);
    };
    const QString inProposal = measure(QStringLiteral("Retrofit"));
    const QString exchange = engine.AppendExchangeItem(hash, newItem(QStringLiteral("LED")), inProposal);
    engine.AppendAreaTargetCount(exchange, inProposal, AreaId(1), 2);
    // The exchange and its count are in place before the proposal is created, and Candidate is
    // created only afterwards, so it is not part of the proposal.
    const QString proposal = engine.AddProposal(QStringLiteral("P"), QString());
    const QString clone = engine.GetProposal(proposal)->measureIDs.front();

    const QString candidate = measure(QStringLiteral("Candidate"));
    const QString other = engine.AppendExchangeItem(hash, newItem(QStringLiteral("Panel")), candidate);
    // The candidate first targets Store only. It exchanges the same lamp as the proposal but in
    // another area, so the two do not collide.
    engine.AppendAreaTargetCount(other, candidate, AreaId(2), 1);
    // Filled with a leftover line, so the empty check after the first call shows that the list is
    // reset even when nothing is concurrent.
    QStringList lines{QStringLiteral("stale")};
    EXPECT_FALSE(engine.IsMeasureConcurrentWithProposal(proposal, candidate, lines));
    EXPECT_TRUE(lines.isEmpty());
    // Hall is now targeted by both measures for the same source item, which turns the answer to
    // true. The differing replacements, LED and Panel, do not matter.
    engine.AppendAreaTargetCount(other, candidate, AreaId(1), 1);
    EXPECT_TRUE(engine.IsMeasureConcurrentWithProposal(proposal, candidate, lines));
    // The owner named is the first measure of the file with that transformation: the collector.
    EXPECT_EQ(lines, QStringList{QStringLiteral("\"Panel\" in Area \"Hall\" (from Measure \"Retrofit\".)")});

    // A measure of the proposal meets its own transformations.
    EXPECT_TRUE(engine.IsMeasureConcurrentWithProposal(proposal, clone, lines));
    EXPECT_EQ(lines.size(), 1);

    // Only adds, an unknown proposal or measure: never concurrent.
    const QString adder = measure(QStringLiteral("Adder"));
    // The inner call supplies the transformation ID for the count. The addition goes into Hall,
    // where the proposal is active, but it replaces no item and so cannot compete for one.
    engine.AppendAreaTargetCount(engine.AppendAddItem(newItem(QStringLiteral("LED")), adder), adder, AreaId(1), 1);
    EXPECT_FALSE(engine.IsMeasureConcurrentWithProposal(proposal, adder, lines));
    EXPECT_FALSE(engine.IsMeasureConcurrentWithProposal(QStringLiteral("{NONE}"), candidate, lines));
    EXPECT_FALSE(engine.IsMeasureConcurrentWithProposal(proposal, QStringLiteral("{NONE}"), lines));
    // The list held one line before these three calls, so it must have been cleared along the way.
    EXPECT_TRUE(lines.isEmpty());

    // EXPECT_THROW checks only the exception type. The inner try compares the message and then
    // rethrows; without the rethrow the outer check would report that nothing was thrown.
    EXPECT_THROW(
        {
            try {
                engine.IsMeasureApplicableForPreCondition(*engine.GetMeasure(candidate), {});
            } catch (const EMeasuresEngineError& e) {
                EXPECT_STREQ(e.what(), "Method needs to be converted to class identifiers");
                throw;
            }
        },
        EMeasuresEngineError);
    // Here only the exception type is checked, and a null item is enough to reach it.
    EXPECT_THROW(engine.IsMeasureApplicableForPreConditionAndSpecificAreaItem(*engine.GetMeasure(candidate), nullptr),
                 EMeasuresEngineError);
}

}
