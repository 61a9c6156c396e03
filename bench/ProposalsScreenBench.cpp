// Entering the proposals screen on a file of 10 or 500 areas of 40 items, each item exchanged in every
// area and proposed, next to the engine's own projection of the same proposal (view-item data and
// savings and cost), which entering may exceed by at most half; and the first entry on a file of a
// few hundred items, as a technician meets the screen, in the UI thread's CPU time.
#include "CpuClock.h"
#include "GeneratedCaseData.h"
#include "GeneratedProposal.h"
#include "NoWindow.h"
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"
#include "screens/proposals/ProposalViewNew.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItemsPerArea = 40;

class ProposalsOnFile {
public:
    explicit ProposalsOnFile(int areaCount)
    {
        SetDocumentsFolder(documents.path());
        application.InitializeMainView(nullptr, &window);
        file = NewSiteAssessmentFile();
        std::vector<QString> areaIds;
        for (int a = 0; a < areaCount; ++a) {
            auto area = TBOBaseObject::Create<TIBF_Area>();
            const QUuid id = QUuid::createUuid();
            area->SetID(QUuid::createUuid());
            area->SetCompareID(id);
            area->SetName(QStringLiteral("Area %1").arg(a));
            area->Set_File(file);
            file->Areas().Add(area);
            areaIds.push_back(id.toString(QUuid::WithBraces).toUpper());
            for (int i = 0; i < kItemsPerArea; ++i) {
                auto item = TBOBaseObject::Create<TIBF_AreaItem>();
                item->SetID(QUuid::createUuid());
                item->SetName(QStringLiteral("Item %1").arg(i));
                item->SetClassIdentifier(i % 2 ? QStringLiteral("Fixture") : QStringLiteral("Lamp"));
                item->SetAreaItemHashID(QStringLiteral("HASH%1").arg(i));
                item->SetItemCount(NInt(4));
                item->SetEnergyConsumptionRateElectricity(NDouble(60));
                item->SetOperating_Schedule(NDouble(3000));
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
        QStringList hashes;
        for (int i = 0; i < kItemsPerArea; ++i)
            hashes.append(QStringLiteral("HASH%1").arg(i));
        Measure library;
        library.id = QStringLiteral("{LIB}");
        proposal = AddExchangeProposal(file, library, SerializeAreaItemToBase64(newItem), hashes, areaIds, 4);
        application.SetCurrentFile(file);
        application.currentProposalID = proposal;
        screen = std::make_unique<TProposalViewNew>();
        screen->resize(1024, 768);
        // No browser is made: the file's program has no report.
        screen->Controller().reportServicePort = 0;
        application.presentationController.InitializeControllers();
        screen->show();
    }
    ~ProposalsOnFile()
    {
        screen.reset();
        LocalDB.reset();
        SetDocumentsFolder(QString());
    }

    TControllerProposalNew& Controller() { return screen->Controller(); }
    std::shared_ptr<TIBF_File> file;
    QString proposal;
    std::unique_ptr<TProposalViewNew> screen;

private:
    QTemporaryDir documents;
    NoWindow window;
    TFOApplication application;
};

// The engine's own work on the proposal: reading the file's measures and the projection.
void BM_EngineProjection(benchmark::State& state)
{
    ProposalsOnFile data(int(state.range(0)));
    for (auto _ : state) {
        TMeasuresEngine engine;
        engine.SetFile(data.file);
        engine.CalculateViewItemDataForProposal(data.proposal);
        engine.CalculateSavingsAndCost(data.proposal);
        benchmark::DoNotOptimize(engine.ResultProjection().fileProjection.get());
    }
    state.counters["items"] = double(state.range(0) * kItemsPerArea);
}
BENCHMARK(BM_EngineProjection)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);

// Entering the screen: the engine, the rows, the projection, the grids; leaving is not timed.
void BM_EnterProposalsScreen(benchmark::State& state)
{
    ProposalsOnFile data(int(state.range(0)));
    for (auto _ : state) {
        data.Controller().BeforeEnterView();
        data.Controller().AfterEnterView();
        state.PauseTiming();
        data.Controller().BeforeLeaveView();
        data.Controller().AfterLeaveView();
        state.ResumeTiming();
    }
    state.counters["items"] = double(state.range(0) * kItemsPerArea);
}
BENCHMARK(BM_EnterProposalsScreen)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);

// The first entry on a fresh file and screen (400 items for ten areas): the UI thread's CPU of the
// entry next to the engine's projection of the same proposal; medians, ratio = entry / engine.
void BM_FirstEntryProposalsScreen(benchmark::State& state)
{
    std::vector<double> entryMs, engineMs;
    for (auto _ : state) {
        state.PauseTiming();
        {
            ProposalsOnFile data(int(state.range(0)));
            state.ResumeTiming();
            const double entryStart = ThreadCpuMs();
            data.Controller().BeforeEnterView();
            data.Controller().AfterEnterView();
            entryMs.push_back(ThreadCpuMs() - entryStart);
            state.PauseTiming();
            const double engineStart = ThreadCpuMs();
            TMeasuresEngine engine;
            engine.SetFile(data.file);
            engine.CalculateViewItemDataForProposal(data.proposal);
            engine.CalculateSavingsAndCost(data.proposal);
            benchmark::DoNotOptimize(engine.ResultProjection().fileProjection.get());
            engineMs.push_back(ThreadCpuMs() - engineStart);
            data.Controller().BeforeLeaveView();
            data.Controller().AfterLeaveView();
        }
        state.ResumeTiming();
    }
    state.counters["items"] = double(state.range(0) * kItemsPerArea);
    state.counters["entry_cpu_ms"] = Median(entryMs);
    state.counters["engine_cpu_ms"] = Median(engineMs);
    state.counters["ratio"] = Median(engineMs) > 0 ? Median(entryMs) / Median(engineMs) : 0;
}
BENCHMARK(BM_FirstEntryProposalsScreen)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
