// A case file of 12,000 items written and read (merged into its local objects) by the
// entity-graph JSON writer and reader, beside the JSON library's dump and parse of the same text.
#include "GeneratedCaseData.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "orm/CorvaneJsonSerializer.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <nlohmann/json.hpp>

namespace {

constexpr int kAreas = 50;
constexpr int kItemsPerArea = 240;

// One file of 12,000 items in 50 areas, each item filled like those of the store benchmark
// (thirty texts, twenty numbers and ten integers in its slots).
std::shared_ptr<TIBF_File> MakeLargeFile()
{
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->SetID(QUuid::createUuid());
    file->SetFileID(QStringLiteral("1000"));
    file->SetFileMeasures(NString(QStringLiteral(R"([{"measureID":"{A}","usage":"Collection"}])")));
    int made = 0;
    for (int a = 0; a < kAreas; ++a)
        AddGeneratedArea(file, a, kItemsPerArea, made, Ids::Given);
    return file;
}

struct Fixture {
    std::shared_ptr<TIBF_File> file = MakeLargeFile();
    std::string text = TCorvaneJsonSerializer().ToJson(file);
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text);
    // The local objects the reader merges into, by class and identity.
    std::map<std::pair<const rtti::ClassInfo*, QString>, rtti::ObjectPtr> local;

    Fixture()
    {
        TCorvaneJsonDeserializer collector;
        collector.OnFindObject = [this](const rtti::ClassInfo& cls, const QString& id) {
            auto& slot = local[{&cls, id}];
            if (!slot)
                slot = cls.factory();
            return slot;
        };
        collector.FromJson(text);
    }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

void WriteEntityGraph(benchmark::State& state)
{
    Fixture& data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(TCorvaneJsonSerializer().ToJson(data.file));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.text.size()));
}

void LibraryDump(benchmark::State& state)
{
    Fixture& data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(data.parsed.dump());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.text.size()));
}

void ReadAndMergeEntityGraph(benchmark::State& state)
{
    Fixture& data = Data();
    for (auto _ : state) {
        TCorvaneJsonDeserializer reader;
        reader.OnFindObject = [&](const rtti::ClassInfo& cls, const QString& id) { return data.local.at({&cls, id}); };
        benchmark::DoNotOptimize(reader.FromJson(data.text));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.text.size()));
}

// The parse the reader itself runs (members kept in document order)...
template <class Json>
void LibraryParse(benchmark::State& state)
{
    Fixture& data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(data.text));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.text.size()));
}

}

BENCHMARK(WriteEntityGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryDump)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndMergeEntityGraph)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryParse<nlohmann::ordered_json>)->Unit(benchmark::kMillisecond);
// ...and the library's default, sorted objects, for reference.
BENCHMARK(LibraryParse<nlohmann::json>)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterModelClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
