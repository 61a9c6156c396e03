// Speed and memory of the local store with generated case files (run by hand or by scripts/bench).
#include "GeneratedCaseData.h"
#include "platform/db/ColumnValues.h"
#include "platform/db/ObjectManager.h"
#include "platform/db/SchemaManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int kItemsPerArea = 60;
constexpr int kAreasPerFile = 4;

std::shared_ptr<const db::Mapping> StoreMapping()
{
    RegisterModelClasses();
    static auto mapping = db::Mapping::FromRegistry();
    return mapping;
}

// An anchor with files of four areas of sixty items; each item has about sixty filled slots.
std::shared_ptr<TIBF_UserExtension> MakeAnchor(int itemCount)
{
    auto anchor = std::make_shared<TIBF_UserExtension>();
    const int files = std::max(1, itemCount / (kAreasPerFile * kItemsPerArea));
    int made = 0;
    for (int f = 0; f < files; ++f) {
        auto file = std::make_shared<TIBF_File>();
        file->SetFileID(QString::number(1000 + f));
        anchor->TransferFiles().Add(file);
        for (int a = 0; a < kAreasPerFile && made < itemCount; ++a)
            AddGeneratedArea(file, a, std::min(kItemsPerArea, itemCount - made), made, Ids::LeftToTheStore);
    }
    return anchor;
}

struct Store {
    QTemporaryDir dir;
    std::shared_ptr<db::Connection> connection;
    std::unique_ptr<db::ObjectManager> manager;

    Store()
    {
        connection = std::make_shared<db::Connection>(dir.filePath(QStringLiteral("bench.sdb")));
        db::SchemaManager(connection, StoreMapping()).Build();
        manager = std::make_unique<db::ObjectManager>(connection, StoreMapping());
    }
    void SaveAnchor(const std::shared_ptr<TIBF_UserExtension>& anchor)
    {
        manager->SaveOrUpdate(anchor);
        manager->Flush();
    }
};

// Loads every list of the graph, as start-up does.
size_t LoadGraph(const rtti::ObjectPtr& object)
{
    size_t count = 1;
    for (const rtti::MemberInfo* m : object->GetClassInfo().AllMembers())
        if (m->kind == rtti::Kind::List)
            for (const auto& item : m->listSlot(*object)->GetItems())
                count += LoadGraph(item);
    return count;
}

void FirstFullSave(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        auto anchor = MakeAnchor(int(state.range(0)));
        state.ResumeTiming();
        store.SaveAnchor(anchor);
    }
    state.counters["items"] = double(state.range(0));
}

// The same rows written by hand: one prepared INSERT per table, bound from prepared values, in one transaction.
void HandWrittenBulkInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        auto anchor = MakeAnchor(int(state.range(0)));
        store.manager->SaveOrUpdate(anchor);  // ids only; nothing written
        std::vector<std::pair<const db::ClassMapping*, std::vector<rtti::Value>>> rows;
        std::function<void(const rtti::ObjectPtr&)> collect = [&](const rtti::ObjectPtr& o) {
            const db::ClassMapping& m = StoreMapping()->Get(o->GetClassInfo());
            std::vector<rtti::Value> values;
            for (const db::ColumnMapping* c : m.columns) {
                if (c->listMember)
                    values.emplace_back();
                else if (c->member->kind == rtti::Kind::Reference)
                    values.emplace_back(c->member->referenceSlot(*o)->Id());
                else
                    values.push_back(c->member->read(*o));
            }
            rows.emplace_back(&m, std::move(values));
            for (const rtti::MemberInfo* member : o->GetClassInfo().AllMembers())
                if (member->kind == rtti::Kind::List)
                    for (const auto& item : member->listSlot(*o)->GetItems())
                        collect(item);
        };
        collect(anchor);
        sqlite3* handle = store.connection->Database().getHandle();
        state.ResumeTiming();

        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
        std::map<const db::ClassMapping*, sqlite3_stmt*> statements;
        for (const auto& [m, values] : rows) {
            if (m->chain.size() != 1)
                continue;  // the anchor's two tables: one row, not worth a second path here
            sqlite3_stmt*& statement = statements[m];
            if (!statement)
                sqlite3_prepare_v2(handle, m->insertSql.toUtf8().constData(), -1, &statement, nullptr);
            for (size_t i = 0; i < values.size(); ++i)
                db::BindValue(statement, int(i + 1), values[i]);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        for (auto& [m, statement] : statements)
            sqlite3_finalize(statement);
    }
    state.counters["items"] = double(state.range(0));
}

void SaveAnchorAfterOneEdit(benchmark::State& state)
{
    Store store;
    auto anchor = MakeAnchor(int(state.range(0)));
    store.SaveAnchor(anchor);
    auto item = anchor->TransferFiles().At(0)->Areas().At(0)->AreaItems().At(0);
    int n = 0;
    for (auto _ : state) {
        item->SetS100_(1, QStringLiteral("edit %1").arg(++n));
        store.SaveAnchor(anchor);
    }
    state.counters["items"] = double(state.range(0));
}

void ColdOpenAndLoad(benchmark::State& state)
{
    Store store;
    store.SaveAnchor(MakeAnchor(int(state.range(0))));
    const QString path = store.connection->Path();
    store.manager.reset();
    store.connection.reset();
    for (auto _ : state) {
        auto connection = std::make_shared<db::Connection>(path);
        db::ObjectManager manager(connection, StoreMapping());
        auto anchor = manager.FindFirst(TIBF_UserExtension::StaticClassInfo());
        benchmark::DoNotOptimize(LoadGraph(anchor));
    }
    state.counters["items"] = double(state.range(0));
}

long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Peak resident memory of a process that only opens the store and loads its anchor graph: this
// program started again with --load-peak <store>, so generating the store does not count.
void PeakMemoryWithGraphLoaded(benchmark::State& state)
{
    Store store;
    store.SaveAnchor(MakeAnchor(int(state.range(0))));
    store.manager.reset();
    const std::string command = QCoreApplication::applicationFilePath().toStdString() + " --load-peak " + store.connection->Path().toStdString();
    long peakKb = -1;
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        if (child && std::fscanf(child, "%ld", &peakKb) != 1)
            peakKb = -1;
        if (child)
            pclose(child);
    }
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
    state.counters["items"] = double(state.range(0));
}

int LoadPeak(const char* path)
{
    auto connection = std::make_shared<db::Connection>(QString::fromLocal8Bit(path));
    db::ObjectManager manager(connection, StoreMapping());
    const size_t objects = LoadGraph(manager.FindFirst(TIBF_UserExtension::StaticClassInfo()));
    std::printf("%ld %zu\n", PeakResidentKb(), objects);
    return 0;
}

}

BENCHMARK(FirstFullSave)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HandWrittenBulkInsert)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SaveAnchorAfterOneEdit)->Arg(1000)->Arg(12000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ColdOpenAndLoad)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeakMemoryWithGraphLoaded)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--load-peak")
        return LoadPeak(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
