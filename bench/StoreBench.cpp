// Speed and memory of the local store with generated case files (run by hand or by scripts/bench).
#include "ColdLoad.h"
#include "CpuClock.h"
#include "GeneratedCaseData.h"
#include "platform/db/ColumnValues.h"
#include "platform/db/ObjectManager.h"
#include "platform/db/SchemaManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <cstdio>
#include <deque>
#include <fstream>
#include <set>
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

// The rows of an anchor's graph as the hand-written insert binds them, per table.
using HandRows = std::vector<std::pair<const db::ClassMapping*, std::vector<rtti::Value>>>;

// Gives the graph its ids through the store (nothing is written) and collects its rows.
HandRows CollectRows(Store& store, const std::shared_ptr<TIBF_UserExtension>& anchor)
{
    store.manager->SaveOrUpdate(anchor);
    // Every object the save writes: those its lists and references reach, each once, with the list
    // that holds it (a list without back reference stores its owner's id in its elements' foreign
    // column), also when a reference reached it first.
    struct Reached {
        rtti::ObjectPtr object;
        const rtti::Object* owner = nullptr;
        const rtti::MemberInfo* list = nullptr;
    };
    std::vector<Reached> reached;
    std::map<const rtti::Object*, size_t> placeOf;
    std::function<void(const rtti::ObjectPtr&, const rtti::Object*, const rtti::MemberInfo*)> reach =
        [&](const rtti::ObjectPtr& o, const rtti::Object* owner, const rtti::MemberInfo* list) {
        const auto [place, fresh] = placeOf.emplace(o.get(), reached.size());
        if (!fresh) {
            if (list && !reached[place->second].list)
                reached[place->second] = {o, owner, list};
            return;
        }
        reached.push_back({o, owner, list});
        for (const rtti::MemberInfo* member : o->GetClassInfo().AllMembers())
            if (member->kind == rtti::Kind::List) {
                for (const auto& item : member->listSlot(*o)->GetItems())
                    reach(item, o.get(), member);
            } else if (member->kind == rtti::Kind::Reference) {
                if (const rtti::ObjectPtr target = member->referenceSlot(*o)->Peek())
                    reach(target, nullptr, nullptr);
            }
    };
    reach(anchor, nullptr, nullptr);
    HandRows rows;
    for (const auto& [o, owner, list] : reached) {
        const db::ClassMapping& m = StoreMapping()->Get(o->GetClassInfo());
        std::vector<rtti::Value> values;
        for (const db::ColumnMapping* c : m.columns) {
            if (c->listMember)
                values.push_back(c->listMember == list ? rtti::Value(rtti::ObjectId(*owner)) : rtti::Value());
            else if (c->member->kind == rtti::Kind::Reference) {
                const QUuid target = c->member->referenceSlot(*o)->Id();
                values.push_back(target.isNull() ? rtti::Value() : rtti::Value(target));  // no reference: NULL
            }
            else
                values.push_back(c->member->read(*o));
        }
        rows.emplace_back(&m, std::move(values));
    }
    return rows;
}

// The same rows written by hand: one prepared INSERT per table, bound from prepared values, in one
// transaction. A row of a chain of tables goes to each table in turn: its id, then that table's
// columns, which follow the previous tables' in the row. False when a row or the commit fails.
bool InsertByHand(Store& store, const HandRows& rows)
{
    sqlite3* handle = store.connection->Database().getHandle();
    sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    std::map<const db::ClassMapping*, sqlite3_stmt*> statements;
    bool stored = true;
    for (const auto& [m, values] : rows) {
        size_t first = 1;
        for (const db::ClassMapping* table : m->chain) {
            const size_t columns = table->table.columns.size();
            sqlite3_stmt*& statement = statements[table];
            if (!statement)
                sqlite3_prepare_v2(handle, table->insertSql.toUtf8().constData(), -1, &statement, nullptr);
            db::BindValue(statement, 1, values[0]);
            for (size_t i = 1; i < columns; ++i)
                db::BindValue(statement, int(i + 1), values[first + i - 1]);
            stored = sqlite3_step(statement) == SQLITE_DONE && stored;
            sqlite3_reset(statement);
            first += columns - 1;
        }
    }
    const bool committed = sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto& [m, statement] : statements)
        sqlite3_finalize(statement);
    return stored && committed;
}

void HandWrittenBulkInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        auto anchor = MakeAnchor(int(state.range(0)));
        const HandRows rows = CollectRows(store, anchor);
        state.ResumeTiming();
        if (!InsertByHand(store, rows)) {
            state.SkipWithError("the hand-written insert did not store every row");
            break;
        }
    }
    state.counters["items"] = double(state.range(0));
}

// The first full save and the hand-written insert of the same rows taken in turn, each on a new
// store, so both meet the same machine; only the save and the insert are timed. Medians, ratio =
// save_ms / hand_ms, cpu_ratio the same in CPU time.
void FirstFullSaveVsHandWritten(benchmark::State& state)
{
    std::vector<double> saveMs, handMs, saveCpuMs, handCpuMs;
    auto measure = [](auto write, std::vector<double>& wall, std::vector<double>& cpu) {
        QElapsedTimer clock;
        const double cpuStart = ThreadCpuMs();
        clock.start();
        write();
        wall.push_back(double(clock.nsecsElapsed()) / 1e6);
        cpu.push_back(ThreadCpuMs() - cpuStart);
    };
    for (auto _ : state) {
        {
            Store store;
            const auto anchor = MakeAnchor(int(state.range(0)));
            measure([&] { store.SaveAnchor(anchor); }, saveMs, saveCpuMs);
        }
        {
            Store store;
            const auto anchor = MakeAnchor(int(state.range(0)));
            const HandRows rows = CollectRows(store, anchor);
            bool committed = false;
            measure([&] { committed = InsertByHand(store, rows); }, handMs, handCpuMs);
            if (!committed) {
                state.SkipWithError("the hand-written insert did not store every row");
                return;
            }
        }
    }
    state.counters["save_ms"] = Median(saveMs);
    state.counters["hand_ms"] = Median(handMs);
    state.counters["ratio"] = Median(saveMs) / Median(handMs);
    state.counters["cpu_ratio"] = Median(saveCpuMs) / Median(handCpuMs);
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

// A row as a hand-written loader keeps it: every column in a plain field of its kind.
struct PlainRow {
    QUuid id;
    QUuid owner;  // the foreign column of the list that holds the row
    std::vector<QString> texts;
    std::vector<QUuid> ids;
    std::vector<double> numbers;
    std::vector<qint64> integers;
    std::vector<bool> present;  // per column: false for NULL
};

QUuid ReadUuid(sqlite3_stmt* statement, int column)
{
    const auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return QUuid::fromString(QLatin1StringView(text, sqlite3_column_bytes(statement, column)));
}

// One element table of a list: the rows in store order, grouped by owner as the graph holds them.
void ReadListTable(sqlite3* handle, const db::ClassMapping& element, const QString& foreignColumn,
                   std::vector<PlainRow>& rows, QHash<QUuid, std::vector<const PlainRow*>>& byOwner)
{
    const QByteArray sql = (element.selectSql + QStringLiteral(" ORDER BY t0.rowid")).toUtf8();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr);
    const auto& columns = element.columns;
    int ownerColumn = -1;
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c]->name == foreignColumn)
            ownerColumn = int(c);
    const size_t first = rows.size();
    while (sqlite3_step(statement) == SQLITE_ROW) {
        PlainRow& row = rows.emplace_back();
        row.present.resize(columns.size());
        for (size_t c = 0; c < columns.size(); ++c) {
            const int i = int(c);
            if (sqlite3_column_type(statement, i) == SQLITE_NULL)
                continue;
            row.present[c] = true;
            switch (columns[c]->kind) {
            case rtti::Kind::Text:
                row.texts.emplace_back(static_cast<const QChar*>(sqlite3_column_text16(statement, i)),
                                       sqlite3_column_bytes16(statement, i) / 2);
                break;
            case rtti::Kind::Guid:
            case rtti::Kind::Reference:
            case rtti::Kind::List:
                row.ids.push_back(ReadUuid(statement, i));
                break;
            case rtti::Kind::Double:
            case rtti::Kind::DateTime:
                row.numbers.push_back(sqlite3_column_double(statement, i));
                break;
            default:
                row.integers.push_back(sqlite3_column_int64(statement, i));
            }
        }
        row.id = ReadUuid(statement, 0);
        if (ownerColumn >= 0 && row.present[size_t(ownerColumn)])
            row.owner = ReadUuid(statement, ownerColumn);
    }
    sqlite3_finalize(statement);
    for (size_t r = first; r < rows.size(); ++r)
        byOwner[rows[r].owner].push_back(&rows[r]);
}

// The same rows as ColdOpenAndLoad, loaded by hand: one prepared SELECT per table of the graph
// (the same columns) into plain structs, children grouped under their owners. Answers the rows read.
size_t HandWrittenLoadStore(const QString& path, const std::shared_ptr<const db::Mapping>& mapping)
{
    auto connection = std::make_shared<db::Connection>(path);
    sqlite3* handle = connection->Database().getHandle();
    std::deque<std::vector<PlainRow>> tables;
    std::vector<QHash<QUuid, std::vector<const PlainRow*>>> lists;
    std::set<const db::ClassMapping*> visited;
    std::function<void(const db::ClassMapping&)> readLists = [&](const db::ClassMapping& owner) {
        if (!visited.insert(&owner).second)
            return;
        for (const db::ListMapping& list : owner.lists) {
            const db::ClassMapping& element = mapping->Get(*list.elementClass);
            ReadListTable(handle, element, list.foreignColumn, tables.emplace_back(), lists.emplace_back());
            readLists(element);
        }
    };
    const db::ClassMapping& anchor = mapping->Get(TIBF_UserExtension::StaticClassInfo());
    std::vector<PlainRow>& anchors = tables.emplace_back();
    ReadListTable(handle, anchor, QString(), anchors, lists.emplace_back());
    readLists(anchor);
    size_t rows = 0;
    for (const auto& table : tables)
        rows += table.size();
    return rows;
}

// A saved store of that many items, closed again; answers its path.
struct ClosedStore {
    Store store;
    QString path;
    explicit ClosedStore(int items)
    {
        store.SaveAnchor(MakeAnchor(items));
        path = store.connection->Path();
        store.manager.reset();
        store.connection.reset();
    }
};

void ColdOpenAndLoad(benchmark::State& state)
{
    const ClosedStore closed(int(state.range(0)));
    // Under callgrind (--instr-atstart=no) only the loads count, not making the store.
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state)
        benchmark::DoNotOptimize(ColdOpenAndLoadStore(closed.path, StoreMapping()));
    CALLGRIND_STOP_INSTRUMENTATION;
    state.counters["items"] = double(state.range(0));
}

void HandWrittenLoad(benchmark::State& state)
{
    const ClosedStore closed(int(state.range(0)));
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state)
        benchmark::DoNotOptimize(HandWrittenLoadStore(closed.path, StoreMapping()));
    CALLGRIND_STOP_INSTRUMENTATION;
    state.counters["items"] = double(state.range(0));
}

// Both loads of one store taken in turn, so both meet the same machine: ratio = the median cold
// open and load / the median hand-written load in time, cpu_ratio the same in CPU time.
void ColdLoadVsHandWritten(benchmark::State& state)
{
    const ClosedStore closed(int(state.range(0)));
    std::vector<double> coldMs, handMs, coldCpuMs, handCpuMs;
    auto measure = [](auto load, std::vector<double>& wall, std::vector<double>& cpu) {
        QElapsedTimer clock;
        const double cpuStart = ThreadCpuMs();
        clock.start();
        benchmark::DoNotOptimize(load());
        wall.push_back(double(clock.nsecsElapsed()) / 1e6);
        cpu.push_back(ThreadCpuMs() - cpuStart);
    };
    for (auto _ : state) {
        measure([&] { return ColdOpenAndLoadStore(closed.path, StoreMapping()); }, coldMs, coldCpuMs);
        measure([&] { return HandWrittenLoadStore(closed.path, StoreMapping()); }, handMs, handCpuMs);
    }
    state.counters["cold_ms"] = Median(coldMs);
    state.counters["hand_ms"] = Median(handMs);
    state.counters["ratio"] = Median(coldMs) / Median(handMs);
    state.counters["cpu_ratio"] = Median(coldCpuMs) / Median(handCpuMs);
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
BENCHMARK(FirstFullSaveVsHandWritten)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(SaveAnchorAfterOneEdit)->Arg(1000)->Arg(12000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ColdOpenAndLoad)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(HandWrittenLoad)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ColdLoadVsHandWritten)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(9);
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
