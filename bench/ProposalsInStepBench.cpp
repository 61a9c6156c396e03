// What bringing the proposals in step costs on a large file: a whole bind of the measures engine and
// a measures write (UpdateFile after a count changed, or after a recommendation was added in an
// area), each timed brought in step (in_step_ms) and read as stored (as_stored_ms) on the same file,
// for no proposal, one and five; medians of the thread's CPU time, ratio = in_step_ms / as_stored_ms
// (scripts/bench ProposalsInStep).
#include "CpuClock.h"
#include "GeneratedProposal.h"

#include "app/FOApplication.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kAreas = 300;  // 12,000 items
constexpr int kDistinctItems = 400;
constexpr int kExchangedItems = 40;  // 40 recommendations in each of the 300 areas

// The engine reads the application's defaults; one application object serves every benchmark.
void EnsureApplication()
{
    static TFOApplication* application = new TFOApplication();
    (void)application;
}

// The large file with its recommendations, stored in step, and `proposals` proposals over them.
std::shared_ptr<TIBF_File> LargeFile(int proposals)
{
    auto file = TBOBaseObject::Create<TIBF_File>();
    AddRoadAreas(file, kAreas, kDistinctItems);
    AddRoadMeasures(file, kExchangedItems);
    TMeasuresEngine engine;
    engine.SetFile(file);
    const QString first = engine.GetProposals().items.front()->id;
    for (int p = 1; p < proposals; ++p)
        engine.UseAllFirstOptionsInProposal(engine.AddProposal(QStringLiteral("Proposal %1").arg(p + 1), QString()));
    if (proposals == 0)
        engine.DeleteProposal(first);
    engine.UpdateFile();
    return file;
}

void Report(benchmark::State& state, const std::vector<double>& inStepMs, const std::vector<double>& asStoredMs)
{
    state.counters["in_step_ms"] = Median(inStepMs);
    state.counters["as_stored_ms"] = Median(asStoredMs);
    state.counters["ratio"] = Median(inStepMs) / Median(asStoredMs);
    state.counters["proposals"] = double(state.range(0));
}

double TimedBind(const std::shared_ptr<TIBF_File>& file, TMeasuresReading reading)
{
    TMeasuresEngine engine;
    const double start = ThreadCpuMs();
    engine.SetFile(file, reading);
    return ThreadCpuMs() - start;
}

void WholeBind(benchmark::State& state)
{
    EnsureApplication();
    const auto file = LargeFile(int(state.range(0)));
    std::vector<double> inStepMs, asStoredMs;
    for (auto _ : state) {
        inStepMs.push_back(TimedBind(file, TMeasuresReading::Whole));
        asStoredMs.push_back(TimedBind(file, TMeasuresReading::AsStored));
    }
    Report(state, inStepMs, asStoredMs);
}

// What the inventory changes before a write: a count of the collector measure, or its first
// recommendation added in the last area, where the stored file does not hold it.
enum class Change { Count, Area };

struct WriteFile {
    std::shared_ptr<TIBF_File> file;
    NString measures, proposals;  // as stored, in step
    QString collector, transformation, lastArea;

    WriteFile(int proposalCount, Change change)
        : file(LargeFile(proposalCount))
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        const Measure* measure = engine.GetCollectorMeasures().front();
        collector = measure->id;
        transformation = measure->transformations.front()->id;
        lastArea = measure->transformations.front()->actionV1->targets.back()->areaCompareID;
        if (change == Change::Area) {
            std::vector<QString> associated;
            engine.RemoveOccurence(transformation, collector, lastArea, associated);
            engine.UpdateFile();
        }
        measures = file->FileMeasures();
        proposals = file->FileProposals();
    }
};

double TimedWrite(const WriteFile& data, Change change, TMeasuresReading reading, int count)
{
    data.file->SetFileMeasures(data.measures);
    data.file->SetFileProposals(data.proposals);
    TMeasuresEngine engine;
    engine.SetFile(data.file, reading);
    if (change == Change::Count)
        engine.GetOccurence(data.transformation, data.collector, data.lastArea)->count = count;
    else
        engine.AppendAreaTargetCount(data.transformation, data.collector, data.lastArea, count);
    const double start = ThreadCpuMs();
    engine.UpdateFile();
    return ThreadCpuMs() - start;
}

void MeasuresWrite(benchmark::State& state, Change change)
{
    EnsureApplication();
    const WriteFile data(int(state.range(0)), change);
    std::vector<double> inStepMs, asStoredMs;
    int count = 1;
    for (auto _ : state) {
        inStepMs.push_back(TimedWrite(data, change, TMeasuresReading::Whole, ++count));
        asStoredMs.push_back(TimedWrite(data, change, TMeasuresReading::AsStored, ++count));
    }
    Report(state, inStepMs, asStoredMs);
}

}

BENCHMARK(WholeBind)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(MeasuresWrite, count_changed, Change::Count)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(MeasuresWrite, area_added, Change::Area)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
