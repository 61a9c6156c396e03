// The measures engine on a small and a large file with the same measures: adding a measure with a
// target in every area, equalizing every proposal and writing the measures back; the projection of
// a proposal; pre-qualifying the measure library over the whole file (scripts/bench).
#include "BenchClassMappings.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "orm/AreaItemStrings.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/MeasuresEngine.h"

#include <QCoreApplication>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

// Must be at least kCollectorMeasures, because MeasuresFile indexes its library with every
// collector number. BM_PrequalifyMeasures uses the same count for its own list, where 400 over
// eight kinds gives 50 measures of each.
constexpr int kLibraryMeasures = 400;
constexpr int kCollectorMeasures = 20;
constexpr int kTransformationsPerCollector = 5;  // 100 collector transformations
constexpr int kProposals = 10;

// The engine reads the application's defaults; one application object serves every benchmark.
void EnsureApplication()
{
    // Built on the first call, so after main has made its QCoreApplication; later calls find it
    // made. Held by pointer and never deleted, so no destructor runs at exit, when the
    // QCoreApplication is already gone.
    static TFOApplication* application = new TFOApplication();
    (void)application;
}

// A file that already carries collector measures and proposals, plus what an iteration needs to
// add one more: the area ids, the library and a serialized item. The engine that fills it is local
// to the constructor, so the file alone carries the result on.
struct MeasuresFile {
    std::shared_ptr<TIBF_File> file = TBOBaseObject::Create<TIBF_File>();
    std::vector<QString> areaIds;
    std::vector<Measure> library;
    QString itemText;

    explicit MeasuresFile(int areas)
    {
        for (int a = 0; a < areas; ++a) {
            auto area = TBOBaseObject::Create<TIBF_Area>();
            const QUuid id = QUuid::createUuid();
            area->SetCompareID(id);
            file->Areas().Add(area);
            // The engine is given areas by the text of their CompareID, in braces and upper case,
            // not by the area object.
            areaIds.push_back(id.toString(QUuid::WithBraces).toUpper());
        }
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(QStringLiteral("LED panel"));
        item->SetClassIdentifier(QStringLiteral("Lamp"));
        itemText = SerializeAreaItemToBase64(item);
        library.resize(kLibraryMeasures);
        for (int i = 0; i < kLibraryMeasures; ++i) {
            library[size_t(i)].id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
            library[size_t(i)].title = QStringLiteral("Library measure %1").arg(i);
        }
        TMeasuresEngine engine;
        engine.SetFile(file);
        for (int c = 0; c < kCollectorMeasures; ++c) {
            // The calls below are keyed by the id AddMeasure returns, not by the library measure's
            // own id.
            const QString id = engine.AddMeasure(library[size_t(c)], false);
            for (int t = 0; t < kTransformationsPerCollector; ++t) {
                const QString transformation = engine.AppendAddItem(itemText, id);
                // Every transformation gets a target in every area: with 500 areas that is 100 x
                // 500 = 50,000 targets before any timing starts.
                for (const QString& area : areaIds)
                    engine.AppendAreaTargetCount(transformation, id, area, 2);
            }
        }
        for (int p = 0; p < kProposals; ++p)
            engine.AddProposal(QStringLiteral("Proposal %1").arg(p), QString());
        // Writes the measures and proposals back before this engine goes out of scope; the
        // benchmark takes its starting texts from the file.
        engine.UpdateFile();
    }
};

// Each iteration adds one measure to the same starting file, so the time does not grow with the
// number of iterations run.
void BM_AddMeasureEqualizeAndUpdate(benchmark::State& state)
{
    EnsureApplication();
    MeasuresFile data(int(state.range(0)));
    // Kept as the starting state that every iteration puts back, since UpdateFile at the end of an
    // iteration writes to the file.
    const NString measures = data.file->FileMeasures();
    const NString proposals = data.file->FileProposals();
    TMeasuresEngine engine;
    // Starts past the 20 library measures the constructor added. The modulo wraps it, so the 381st
    // iteration takes measure 0 again.
    int next = kCollectorMeasures;
    for (auto _ : state) {
        // Putting the file back and loading it into the engine is left out of the measured time.
        // The engine gets the file only after both texts are restored.
        state.PauseTiming();
        data.file->SetFileMeasures(measures);
        data.file->SetFileProposals(proposals);
        engine.SetFile(data.file);
        state.ResumeTiming();
        const QString id = engine.AddMeasure(data.library[size_t(next++ % kLibraryMeasures)], false);
        const QString transformation = engine.AppendAddItem(data.itemText, id);
        for (const QString& area : data.areaIds)
            engine.AppendAreaTargetCount(transformation, id, area, 3);
        // Equalizing follows the appended targets, so the new measure is complete when the
        // proposals are worked through.
        for (const auto& proposal : engine.GetProposals().items)
            engine.EqualizeProposalMeasures(proposal->id);
        engine.UpdateFile();
    }
}
BENCHMARK(BM_AddMeasureEqualizeAndUpdate)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// A file of areas with 40 different items each (two classes, alternating), every item exchanged in
// every area by one of 40 exchange transformations of one collector measure, proposed.
struct ExchangeFile {
    // Also the number of exchange transformations, one for each hash from HASH0 to HASH39.
    // BM_PrequalifyMeasures relies on item 39 being the last of an area.
    static constexpr int kItemsPerArea = 40;
    std::shared_ptr<TIBF_File> file = TBOBaseObject::Create<TIBF_File>();
    // Kept as a member because the constructor does not call UpdateFile: the benchmarks must go on
    // with this engine to find the measures and the proposal.
    TMeasuresEngine engine;
    QString proposal;

    explicit ExchangeFile(int areas)
    {
        std::vector<QString> areaIds;
        for (int a = 0; a < areas; ++a) {
            auto area = TBOBaseObject::Create<TIBF_Area>();
            const QUuid id = QUuid::createUuid();
            area->SetID(QUuid::createUuid());
            area->SetCompareID(id);
            area->SetName(QStringLiteral("Area %1").arg(a));
            file->Areas().Add(area);
            areaIds.push_back(id.toString(QUuid::WithBraces).toUpper());
            for (int i = 0; i < kItemsPerArea; ++i) {
                auto item = TBOBaseObject::Create<TIBF_AreaItem>();
                item->SetID(QUuid::createUuid());
                item->SetName(QStringLiteral("Item %1").arg(i));
                // Odd numbers are Fixture and even ones Lamp, so the last item, 39, is a Fixture.
                item->SetClassIdentifier(i % 2 ? QStringLiteral("Fixture") : QStringLiteral("Lamp"));
                // The hash depends on i alone and repeats in every area, so one transformation can
                // target the same item everywhere.
                item->SetAreaItemHashID(QStringLiteral("HASH%1").arg(i));
                // The target count below is also 4, so all pieces are exchanged. The conditions on
                // Count in BM_PrequalifyMeasures depend on this value too.
                item->SetItemCount(NInt(4));
                item->SetEnergyConsumptionRateElectricity(NDouble(60));
                item->SetOperating_Schedule(NDouble(3000));
                item->SetOperating_ScheduleInPeak(NDouble(1000));
                item->SetArea(area);
                area->AreaItems().Add(item);
            }
        }
        auto utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetFuelType(QStringLiteral("Electricity"));
        utility->SetUnitCost(NDouble(0.1));
        file->Utilities().Add(utility);
        auto newItem = TBOBaseObject::Create<TIBF_AreaItem>();
        newItem->SetName(QStringLiteral("LED"));
        newItem->SetEnergyConsumptionRateElectricity(NDouble(20));
        const QString newItemText = SerializeAreaItemToBase64(newItem);
        engine.SetFile(file);
        Measure library;
        library.id = QStringLiteral("{LIB}");
        const QString m = engine.AddMeasure(library, false);
        for (int i = 0; i < kItemsPerArea; ++i) {
            const QString t = engine.AppendExchangeItem(QStringLiteral("HASH%1").arg(i), newItemText, m);
            // Price 15 material and 5 labour, cost 20 and 10, the same figures as in
            // AddExchangeProposal.
            engine.UpdateItemCosts(t, 15, 5, 0, 0, 0, 20, 10, 0, 0, m, QString());
            for (const QString& area : areaIds) {
                engine.AppendAreaTargetCount(t, m, area, 4);
                // The occurrence is dereferenced at once, so the target has to be appended first.
                engine.GetOccurence(t, m, area)->usedInProposal = true;
            }
        }
        proposal = engine.AddProposal(QStringLiteral("P"), QString());
        // The flags set above are on the targets of measure m; the targets of the measures listed
        // for the proposal are marked here as well.
        for (Measure* clone : engine.GetMeasuresForProposal(proposal))
            for (const auto& t : clone->transformations)
                for (const auto& target : t->actionV1->targets)
                    target->usedInProposal = true;
    }
};

// View-item data and projection of the proposal.
void BM_CalculateSavingsAndCost(benchmark::State& state)
{
    EnsureApplication();
    ExchangeFile data(int(state.range(0)));
    for (auto _ : state) {
        // The view-item data is calculated before the savings in every iteration, and both count
        // towards the time.
        data.engine.CalculateViewItemDataForProposal(data.proposal);
        data.engine.CalculateSavingsAndCost(data.proposal);
        benchmark::DoNotOptimize(data.engine.ResultProjection().fileProjection->savingsPerYear);
    }
}
BENCHMARK(BM_CalculateSavingsAndCost)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The item classes the qualification conditions read.
void InstallItemClasses() { InstallBenchClasses({"Lamp", "Fixture"}, {{"Title", "Name"}, {"Count", "ItemCount"}}); }

// Builds the tree for "variable op literal", with the variable always on the left. Numbers are
// passed as text too, such as "4".
std::unique_ptr<Expression> Compare(const char* op, const char* variable, const QString& literal)
{
    auto node = std::make_unique<Expression>();
    node->_operator = QString::fromLatin1(op);
    node->_operand1 = std::make_unique<Operand>();
    node->_operand1->_type = QStringLiteral("variable");
    node->_operand1->_variable = QString::fromLatin1(variable);
    node->_operand2 = std::make_unique<Operand>();
    node->_operand2->_type = QStringLiteral("literal");
    node->_operand2->_literal = literal;
    return node;
}

// 400 library measures over the whole file, in eight kinds: a class condition met by the last item
// of the first area or by none, an area condition met by the last area or by none, item conditions
// without scope met at once or by none, a file condition and no condition at all.
void BM_PrequalifyMeasures(benchmark::State& state)
{
    EnsureApplication();
    // Maps Title to Name and Count to ItemCount, the names the conditions below use.
    InstallItemClasses();
    const int areas = int(state.range(0));
    ExchangeFile data(areas);
    std::vector<std::unique_ptr<Measure>> library;
    for (int i = 0; i < kLibraryMeasures; ++i) {
        auto m = std::make_unique<Measure>();
        m->id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
        switch (i % 8) {
        // Title stands for Name, and "Item 39" is the last item of each area, so the first area
        // already meets this.
        case 0: m->preConditionScope = QStringLiteral("Fixture"); m->preConditionParseTree = Compare("==", "Title", QStringLiteral("Item 39")); break;
        // Every item has a count of exactly 4, so "greater than 4" is met by none; the same holds
        // for case 5.
        case 1: m->preConditionScope = QStringLiteral("lamp"); m->preConditionParseTree = Compare(">", "Count", QStringLiteral("4")); break;
        // Areas are numbered from 0, so with 500 areas this asks for "Area 499", the last one.
        case 2: m->preConditionScope = QStringLiteral("scopeArea"); m->preConditionParseTree = Compare("==", "Area.Name", QStringLiteral("Area %1").arg(areas - 1)); break;
        case 3: m->preConditionScope = QStringLiteral("scopeArea"); m->preConditionParseTree = Compare("==", "Area.Name", QStringLiteral("Attic")); break;
        case 4: m->preConditionParseTree = Compare("==", "Count", QStringLiteral("4")); break;
        case 5: m->preConditionParseTree = Compare(">", "Count", QStringLiteral("4")); break;
        case 6: m->preConditionScope = QStringLiteral("scopeFile"); m->preConditionParseTree = Compare(">", "File.FileID", QStringLiteral("0")); break;
        default: break;
        }
        library.push_back(std::move(m));
    }
    // Plain pointers into library, which owns the measures and must outlive the loop.
    std::vector<Measure*> tested;
    for (const auto& m : library)
        tested.push_back(m.get());
    std::vector<Measure*> qualified;
    std::vector<std::unique_ptr<TMeasureQualificationResult>> results;
    for (auto _ : state) {
        data.engine.GetListOfPrequalifiedMeasures(tested, qualified, results);
        benchmark::DoNotOptimize(qualified.size());
    }
    // Reports the list as the last iteration left it.
    state.counters["qualified"] = double(qualified.size());
}
BENCHMARK(BM_PrequalifyMeasures)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Comes before the benchmarks run, as their fixtures create model objects.
    RegisterModelClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
