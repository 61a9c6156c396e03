// The catalogue search index over a generated catalogue of 200,000 lines: loading it beside
// reading the same file line by line into strings (and both in turn, as one ratio), and one filter
// keystroke beside a plain case-insensitive substring scan of the same 200,000 texts. The resident memory of the loaded
// index is measured in a child process (this program started with --index-memory <file>).
#include "CpuClock.h"
#include "GeneratedCatalogue.h"
#include "model/Entities.h"
#include "proposal/SearchAreaItem.h"
#include "proposal/SearchIndexFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int kLines = 200000;

struct Catalogue {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("searchIndex.csv"));
    Catalogue()
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(GenerateCatalogue(kLines));
    }
};

Catalogue& TheCatalogue()
{
    static Catalogue catalogue;
    return catalogue;
}

// Waits as the program's UI thread does, asleep in its event loop until the loader's end is
// posted to it: a waiting loop that spins takes the processor from the loader it waits for.
void WaitUntilLoaded(TAreaItemLookup& lookup)
{
    while (lookup.IsThreadRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::unique_ptr<TAreaItemLookup> LoadedIndex(const QString& path)
{
    TAreaItemLookupEnvironment environment;
    environment.indexFilePath = [path] { return path; };
    auto lookup = std::make_unique<TAreaItemLookup>(environment);
    lookup->Initialize();
    WaitUntilLoaded(*lookup);
    return lookup;
}

void LoadIndex(benchmark::State& state)
{
    const QString path = TheCatalogue().path;
    for (auto _ : state) {
        auto lookup = LoadedIndex(path);
        benchmark::DoNotOptimize(lookup->TotalCount());
        state.PauseTiming();
        lookup.reset();
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
}

// The baseline: the file read line by line into the system's strings, nothing else.
void ReadLinesIntoStrings(benchmark::State& state)
{
    const QString path = TheCatalogue().path;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        QTextStream in(&file);
        std::vector<QString> lines;
        QString line;
        while (in.readLineInto(&line))
            lines.push_back(line);
        benchmark::DoNotOptimize(lines.data());
    }
}

std::vector<std::string> StdStringLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// For reference: the same with byte strings, without decoding.
void ReadLinesIntoStdStrings(benchmark::State& state)
{
    const std::string path = TheCatalogue().path.toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(StdStringLines(path).data());
}

// Both taken in turn, so both meet the same machine and fresh memory, as a load in the program
// does: ratio = the median load / the median reading into std::string in time, cpu_ratio the same
// in the process's CPU time (the load runs on a worker).
void LoadIndexVsStdStrings(benchmark::State& state)
{
    const QString path = TheCatalogue().path;
    const std::string stdPath = path.toStdString();
    std::vector<double> loadMs, linesMs, loadCpuMs, linesCpuMs;
    auto measure = [](auto work, std::vector<double>& wall, std::vector<double>& cpu) {
        QElapsedTimer clock;
        const double cpuStart = ProcessCpuMs();
        clock.start();
        work();
        wall.push_back(double(clock.nsecsElapsed()) / 1e6);
        cpu.push_back(ProcessCpuMs() - cpuStart);
    };
    for (auto _ : state) {
        std::unique_ptr<TAreaItemLookup> lookup;
        measure([&] { lookup = LoadedIndex(path); }, loadMs, loadCpuMs);
        lookup.reset();
        measure([&] { benchmark::DoNotOptimize(StdStringLines(stdPath).data()); }, linesMs, linesCpuMs);
    }
    state.counters["load_ms"] = Median(loadMs);
    state.counters["lines_ms"] = Median(linesMs);
    state.counters["ratio"] = Median(loadMs) / Median(linesMs);
    state.counters["cpu_ratio"] = Median(loadCpuMs) / Median(linesCpuMs);
}

const char* const kTyped[] = {"e", "led", "lamp 4000k"};

struct LoadedCatalogue {
    std::unique_ptr<TAreaItemLookup> lookup = LoadedIndex(TheCatalogue().path);
    std::shared_ptr<TIBF_Program> program = TBOBaseObject::Create<TIBF_Program>();
    std::vector<QString> texts;
    LoadedCatalogue()
    {
        lookup->Filter(QString(), program, true, true, QString());
        for (const auto& item : lookup->FilteredList())
            texts.push_back(item->filterString);
    }
};

LoadedCatalogue& Loaded()
{
    static LoadedCatalogue loaded;
    return loaded;
}

// A keystroke on an empty search field: the typed text filters all 200,000 entries.
void FilterKeystroke(benchmark::State& state)
{
    LoadedCatalogue& data = Loaded();
    const QString typed = QString::fromLatin1(kTyped[state.range(0)]);
    for (auto _ : state) {
        data.lookup->Filter(QString(), data.program, true, true, QString());
        data.lookup->Filter(typed, data.program, true, true, QString());
        benchmark::DoNotOptimize(data.lookup->FilterCount());
    }
    state.SetLabel(kTyped[state.range(0)]);
    state.counters["found"] = data.lookup->FilterCount();
}

// The baseline: each typed word searched case-insensitively in every text, the matches collected.
void PlainCaseInsensitiveScan(benchmark::State& state)
{
    LoadedCatalogue& data = Loaded();
    const QStringList words = QString::fromLatin1(kTyped[state.range(0)]).split(u' ', Qt::SkipEmptyParts);
    size_t found = 0;
    for (auto _ : state) {
        std::vector<const QString*> matches;
        for (const QString& text : data.texts) {
            bool all = true;
            for (const QString& word : words)
                all = all && text.contains(word, Qt::CaseInsensitive);
            if (all)
                matches.push_back(&text);
        }
        found = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.SetLabel(kTyped[state.range(0)]);
    state.counters["found"] = double(found);
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Resident memory the loaded index adds to a process that does nothing else.
void IndexResidentMemory(benchmark::State& state)
{
    const std::string command =
        QCoreApplication::applicationFilePath().toStdString() + " --index-memory " + TheCatalogue().path.toStdString();
    long kb = -1;
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        if (child && std::fscanf(child, "%ld", &kb) != 1)
            kb = -1;
        if (child)
            pclose(child);
    }
    state.counters["index_MB"] = double(kb) / 1024.0;
}

int IndexMemory(const char* path)
{
    const long before = ResidentKb();
    auto lookup = LoadedIndex(QString::fromLocal8Bit(path));
    std::printf("%ld %d\n", ResidentKb() - before, lookup->TotalCount());
    return 0;
}

}

BENCHMARK(LoadIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLinesIntoStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLinesIntoStdStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadIndexVsStdStrings)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(FilterKeystroke)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCaseInsensitiveScan)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(IndexResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--index-memory")
        return IndexMemory(argv[2]);
    RegisterModelClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
