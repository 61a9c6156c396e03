// Speed of the case services on generated case data: rehashing every file of a store, a start on
// a large file whose item hashes all went stale next to a normal start, and grouping the items of
// one file as the area count grows (run by hand or by scripts/bench).
#include "CpuClock.h"
#include "NoWindow.h"
#include "GeneratedCaseData.h"
#include "GeneratedProposal.h"
#include "SignedInAnchor.h"
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/UniqueItems.h"
#include "proposal/ProposalExtensions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>
#include <benchmark/benchmark.h>

namespace {

constexpr int kItemsPerArea = 60;
constexpr int kAreasPerFile = 4;

// RehashFiles over a store with the store benchmark's shape: files of four areas of sixty items.
void RehashFiles(benchmark::State& state)
{
    QTemporaryDir documents;
    SetDocumentsFolder(documents.path());
    {
        NoWindow window;
        TFOApplication application;
        application.InitializeMainView(nullptr, &window);
        auto anchor = SignedInAnchor(application);
        const int itemCount = int(state.range(0));
        int made = 0;
        for (int f = 0; made < itemCount; ++f) {
            auto file = TBOBaseObject::Create<TIBF_File>();
            file->SetFileID(QString::number(1000 + f));
            anchor->TransferFiles().Add(file);
            for (int a = 0; a < kAreasPerFile && made < itemCount; ++a)
                AddGeneratedArea(file, a, std::min(kItemsPerArea, itemCount - made), made, Ids::LeftToTheStore);
        }
        application.SaveAnchor();
        for (auto _ : state)
            application.RehashFiles();
        state.counters["items"] = double(itemCount);
    }
    LocalDB.reset();
    SetDocumentsFolder(QString());
}

// The engine side of a start on the stored files, as before Home is shown: the store opened, the
// settings and the anchor read and every file rehashed. Answers its milliseconds.
double TimedStart()
{
    QElapsedTimer clock;
    clock.start();
    NoWindow window;
    TFOApplication application;
    InstallMeasuresEngineExtensions(application);
    application.InitializeMainView(nullptr, &window);
    application.StartupObject().ReloadSettings();
    application.StartupObject().CheckAnchorObject();
    application.RehashFiles();
    return double(clock.nsecsElapsed()) / 1e6;
}

// One file shaped as the whole road's (areas of 40 items, an item in 30 of them on average, 40
// distinct items recommended for exchange in every area, so that the groups and the measures both
// grow with the file), stored with every identity hash stale, as a catalogue or definitions change
// leaves it: its first start (stale_ms) moves every hash in the items, notes and measures, next to
// the start after it (normal_ms); medians, ratio = stale_ms / normal_ms. Both sizes side by side
// show how the stale start grows with the file.
void StartWithStaleHashes(benchmark::State& state)
{
    QTemporaryDir documents;
    SetDocumentsFolder(documents.path());
    const int items = int(state.range(0));
    const int distinct = items / 30;
    QString store;
    {
        NoWindow window;
        TFOApplication application;
        application.InitializeMainView(nullptr, &window);
        auto anchor = SignedInAnchor(application);
        auto file = NewSiteAssessmentFile();
        file->SetFileID(QStringLiteral("1000"));
        anchor->TransferFiles().Add(file);
        AddRoadAreas(file, items / kRoadItemsPerArea, distinct);
        AddRoadMeasures(file, 40);
        application.SaveAnchor();
        store = LocalDB->dbConnection().Path();
    }
    const QString stale = store + QStringLiteral(".stale");
    QFile::copy(store, stale);
    std::vector<double> staleMs, normalMs;
    for (auto _ : state) {
        QFile::remove(store);
        QFile::copy(stale, store);
        staleMs.push_back(TimedStart());
        normalMs.push_back(TimedStart());
    }
    state.counters["stale_ms"] = Median(staleMs);
    state.counters["normal_ms"] = Median(normalMs);
    state.counters["ratio"] = Median(staleMs) / Median(normalMs);
    state.counters["items"] = double(items);
    SetDocumentsFolder(QString());
}

// One file of `areas` areas of 40 items; every two areas share their 40 identity hashes, so the
// number of groups grows with the file.
std::shared_ptr<TIBF_File> AreaGroupFile(int areas)
{
    auto file = TBOBaseObject::Create<TIBF_File>();
    const QUuid compareID = QUuid::createUuid();
    for (int a = 0; a < areas; ++a) {
        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->SetCompareID(compareID);
        area->SetAreaCount(2);
        area->Set_File(file);
        file->Areas().Add(area);
        for (int i = 0; i < 40; ++i) {
            auto item = TBOBaseObject::Create<TIBF_AreaItem>();
            item->SetAreaItemHashID(QStringLiteral("H%1").arg((a / 2) * 40 + i));
            item->SetItemCount(i % 3);
            item->SetOperating_Schedule(double(1000 + 500 * (i % 4)));
            item->SetArea(area);
            area->AreaItems().Add(item);
        }
    }
    return file;
}

// Writes over more memory than the caches hold, so the next step finds none of the file there.
void EvictCaches()
{
    static std::vector<char> buffer(size_t(128) << 20);
    for (size_t i = 0; i < buffer.size(); i += 64)
        buffer[i] = char(buffer[i] + 1);
    benchmark::ClobberMemory();
}

void GroupFileItems(benchmark::State& state, bool coldCaches)
{
    const auto file = AreaGroupFile(int(state.range(0)));
    size_t groups = 0;
    for (auto _ : state) {
        if (coldCaches) {
            state.PauseTiming();
            EvictCaches();
            state.ResumeTiming();
        }
        const TUniqueFileItems grouped(file.get(), false);
        groups = grouped.Items.size();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["items"] = double(state.range(0) * 40);
    state.counters["groups"] = double(groups);
}

}

BENCHMARK(RehashFiles)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StartWithStaleHashes)->Arg(3000)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);
// An item takes about 4 KB, so 2,000 items stay in the caches between runs while 20,000 do not:
// warm, the larger file also pays for memory. With the caches emptied before every run (as for a
// file among a whole store's data) both pay alike and the ratio shows the algorithm. On a shared
// machine the fastest of several runs shows the cost best.
BENCHMARK_CAPTURE(GroupFileItems, warm, false)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(GroupFileItems, cold_caches, true)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterModelClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
