#include "platform/db/ObjectWriting.h"

#include "platform/core/Guid.h"
#include "platform/db/ColumnValues.h"
#include "platform/db/FlushSet.h"
#include "platform/db/ObjectSecrets.h"
#include "platform/db/ObjectSnapshots.h"

#include <sqlite3.h>

#include <QSet>
#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace db {

using rtti::Value;

namespace {

// The statements of one flush by the mapping text they run (a row's lookup by the text itself
// hashed and compared an INSERT of a hundred columns for every row written), and the binder of
// the rows it writes in full.
class FlushStatements {
public:
    explicit FlushStatements(Connection& connection) : m_connection(connection) {}
    Connection& connection() const { return m_connection; }
    RowBinder row;
    // The statement of a text that a mapping holds (and keeps in place through the flush), reset.
    PreparedStatement& Of(const QString& mappingSql)
    {
        PreparedStatement*& statement = m_bySql[&mappingSql];
        if (!statement)
            return *(statement = &m_connection.Prepared(mappingSql));
        statement->Reset();
        return *statement;
    }
    // The UPDATE of the table's columns marked in `written` in `rows` rows (as PartialUpdates::Sql
    // takes them; a power of two up to UpdateBatch's most), reset. A save that stamps thousands of
    // rows writes the same columns of each: the statements last used for a table are taken again
    // without looking their texts up.
    PreparedStatement& PartialUpdate(const ClassMapping& table, const std::string& written, int rows)
    {
        LastUpdate& last = m_lastUpdate[&table];
        if (last.written != written) {
            last.written = written;
            last.byRows.fill(nullptr);
        }
        PreparedStatement*& statement = last.byRows.at(size_t(std::countr_zero(unsigned(rows))));
        if (statement) {
            statement->Reset();
            return *statement;
        }
        return *(statement = &m_connection.Prepared(table.partialUpdates->Sql(table.table, written, rows)));
    }

private:
    struct LastUpdate {
        std::string written;
        std::array<PreparedStatement*, 6> byRows{};  // by the row count's power of two
    };
    Connection& m_connection;
    std::unordered_map<const QString*, PreparedStatement*> m_bySql;
    std::unordered_map<const ClassMapping*, LastUpdate> m_lastUpdate;
};

// Inserts or updates the object's rows, table by table along its chain, from the values ReadColumns
// put in the statements' row. Each table's id column comes first: the row's first value, bound in
// every table; the other columns hold the row's values in order, table after table.
void WriteRows(FlushStatements& statements, const Entry& entry, bool insert)
{
    const RowBinder& row = statements.row;
    const size_t withContent = row.ContentCount();
    const bool hasId = withContent > 0 && row.ValueOf(0) == 0;
    size_t nth = hasId ? 1 : 0;  // the next value with content to bind
    size_t first = 1;            // the value of the table's first column after its id
    for (const ClassMapping* table : entry.mapping->chain) {
        const size_t columns = table->table.columns.size();
        const size_t end = first + columns - 1;
        const QString& sql = insert ? table->insertSql : table->updateSql;
        PreparedStatement* statement = sql.isEmpty() ? nullptr : &statements.Of(sql);
        try {
            // An INSERT binds the id first and the columns in order after it; an UPDATE binds the
            // columns in order and the id last.
            if (statement && hasId)
                row.Bind(statement->Raw(), int(insert ? 1 : columns), 0);
            for (; nth < withContent && row.ValueOf(nth) < end; ++nth)
                if (statement)
                    row.Bind(statement->Raw(), int(row.ValueOf(nth) - first + (insert ? 2 : 1)), nth);
        } catch (...) {
            // Left as Execute leaves it: the binder binds no NULL, trusting every parameter it skips to be one.
            sqlite3_clear_bindings(statement->Raw());
            throw;
        }
        if (statement && statement->Execute() == 0 && !insert) {
            WriteRows(statements, entry, true);  // the stored row is gone: write it anew
            return;
        }
        first = end;
    }
}

// An error SQLite gives for the values of one row (a constraint, a value too big or of the wrong
// kind): writing the same values again fails again. Other errors (busy, disk full, I/O) may pass.
bool IsValueError(const std::exception& e)
{
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&e);
    if (!sqlite)
        return false;
    switch (sqlite->getErrorCode() & 0xFF) {
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        return true;
    default:
        return false;
    }
}

// Updates of the same columns in rows of one table, run up to 32 rows a statement. Run a row a
// statement, SQLite opens the table, seeks the row, and takes and frees room for every text of the
// row again at each run: a save that stamps thousands of rows spent a tenth of its time there.
// Queued rows run before any other write, so every statement sees what was written before it. A
// batch that fails on a value or misses a row runs again row by row, to tell which.
class UpdateBatch {
public:
    // `writing` is set to the entry whose row runs by itself, for a refused row to be reported.
    UpdateBatch(FlushStatements& statements, const ListOwners* owners, Entry*& writing)
        : m_statements(statements)
        , m_owners(owners)
        , m_writing(writing)
        , m_mostParameters(size_t(sqlite3_limit(statements.connection().Database().getHandle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1)))
    {
    }

    // Queues the update of the table's `written` columns to `values` in the entry's row, first
    // running what is queued when that updates another table or other columns.
    void Add(const ClassMapping& table, const std::string& written, Entry& entry, const std::vector<const Value*>& values, const Value& id)
    {
        if (!m_entries.empty() && (m_table != &table || m_written != written))
            Run();
        if (m_entries.empty()) {
            m_table = &table;
            m_written = written;
            m_width = values.size() + 1;
            m_mostRows = std::bit_floor(std::clamp<size_t>(m_mostParameters / m_width, 1, kMostRows));
        }
        for (const Value* value : values)
            m_values.push_back(*value);
        m_values.push_back(id);
        m_entries.push_back(&entry);
        if (m_entries.size() == m_mostRows)
            Run();
    }

    // Runs what is queued, in runs of a power of two rows.
    void Run()
    {
        for (size_t first = 0; first < m_entries.size();) {
            const size_t count = std::bit_floor(m_entries.size() - first);
            if (count == 1)
                RunRow(first);
            else
                RunRows(first, count);
            first += count;
        }
        m_entries.clear();
        m_values.clear();
    }

private:
    static constexpr size_t kMostRows = 32;

    void Bind(PreparedStatement& statement, size_t row, int firstParameter) const
    {
        for (size_t v = 0; v < m_width; ++v)
            BindValue(statement.Raw(), firstParameter + int(v), m_values[row * m_width + v]);
    }

    void RunRows(size_t first, size_t count)
    {
        m_writing = nullptr;
        PreparedStatement& statement = m_statements.PartialUpdate(*m_table, m_written, int(count));
        int changed = -1;
        try {
            for (size_t r = 0; r < count; ++r)
                Bind(statement, first + r, int(r * m_width + 1));
            changed = statement.Execute();
        } catch (const std::exception& e) {
            sqlite3_clear_bindings(statement.Raw());  // as Execute leaves it, when a value was not bound
            // A refused value undoes the statement alone. Any other error, or one that SQLite could
            // only undo with the whole transaction, ends the save: no row may be written after it.
            if (!IsValueError(e) || !m_statements.connection().InTransaction())
                throw;
        }
        if (changed != int(count))
            for (size_t r = first; r < first + count; ++r)
                RunRow(r);
    }

    // A row by itself: a row SQLite refuses fails with `writing` set to its entry; a row that is gone
    // is written anew.
    void RunRow(size_t row)
    {
        Entry& entry = *m_entries[row];
        m_writing = &entry;
        PreparedStatement& statement = m_statements.PartialUpdate(*m_table, m_written, 1);
        Bind(statement, row, 1);
        if (statement.Execute() == 0) {
            ReadColumns(entry, m_owners, m_statements.row);
            WriteRows(m_statements, entry, true);
        }
        m_writing = nullptr;
    }

    FlushStatements& m_statements;
    const ListOwners* m_owners;
    Entry*& m_writing;
    const size_t m_mostParameters;
    const ClassMapping* m_table = nullptr;
    std::string m_written;
    size_t m_width = 0;     // values a row: its written columns, then its id
    size_t m_mostRows = 1;  // in one statement, within SQLite's number of parameters
    std::vector<Value> m_values;
    std::vector<Entry*> m_entries;
};

// Queues the updates, table by table along the object's chain, of only the columns that differ
// from its stored state: a stamp or an edit changes a few columns of a wide chain, and writing
// every table with every long text again costs far more than the change. A table none of whose
// columns changed is not written.
void QueueDifferingColumns(UpdateBatch& updates, Entry& entry, const StoredComparison& comparison)
{
    auto difference = comparison.differences.begin();
    const auto differencesEnd = comparison.differences.end();
    size_t next = 0;
    std::string written;
    std::vector<const Value*> bound;
    for (const ClassMapping* table : entry.mapping->chain) {
        const auto& columns = table->table.columns;
        written.assign(columns.size(), '\0');
        bound.clear();
        for (size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].isId) {
                // The id is bound apart, last, in every table's update.
                if (table == entry.mapping->chain.front()) {
                    if (difference != differencesEnd && difference->column == next)
                        ++difference;
                    ++next;
                }
                continue;
            }
            if (difference != differencesEnd && difference->column == next) {
                written[c] = 1;
                bound.push_back(&difference->value);
                ++difference;
            }
            ++next;
        }
        if (!bound.empty())
            updates.Add(*table, written, entry, bound, comparison.id);
    }
}

// The examined objects whose rows break a foreign key; asked while the transaction whose commit
// failed is still open.
std::vector<Entry*> ForeignKeyViolators(Core& core, const FlushSet& changed)
{
    QHash<QString, const ClassMapping*> byTable;
    for (const auto& mapping : core.mapping->Classes())
        byTable.insert(mapping->table.name.toUpper(), mapping.get());
    QHash<const ClassMapping*, QSet<QUuid>> violating;
    SQLite::Statement check(core.connection->Database(), "PRAGMA foreign_key_check");
    while (check.executeStep()) {
        const ClassMapping* table = byTable.value(QString::fromStdString(check.getColumn(0).getString()).toUpper(), nullptr);
        if (!table)
            continue;
        SQLite::Statement id(core.connection->Database(),
                             QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(Quoted(table->table.IdColumn().name), Quoted(table->table.name)).toStdString());
        id.bind(1, check.getColumn(1).getInt64());
        if (id.executeStep())
            violating[table].insert(guid::FromText(QString::fromStdString(id.getColumn(0).getString())));
    }
    std::vector<Entry*> violators;
    for (Entry* entry : changed.entries)
        for (const ClassMapping* table : entry->mapping->chain)
            if (violating.value(table).contains(rtti::ObjectId(*entry->object))) {
                violators.push_back(entry);
                break;
            }
    return violators;
}

// From this many objects examined or deleted, a flush is written with room in the page cache: a file
// of 2,000 items or more, first stored or rewritten whole (every item's identity hash moved).
constexpr size_t kLargeWriteObjects = 2000;

// Writes, in one transaction, the examined objects that are new or differ from their stored
// state, and deletes the doomed ones; their secrets go to the secret store after the commit, so a
// failed save stores none of them and no credential-store call (which may wait for the user or
// the keyring) runs inside the transaction. When SQLite refuses the values of objects, they are
// put in `changed.refused`.
void WriteChanged(Core& core, FlushSet& changed, const std::vector<ObjectPtr>& doomed, StoredComparer& comparer)
{
    struct Pending { Entry* entry; StoredState stored; QByteArray secrets; bool secretsChanged; };
    std::vector<Pending> pending;
    pending.reserve(changed.entries.size());
    std::unordered_set<const rtti::Object*> skipped;
    for (const ObjectPtr& object : doomed)
        skipped.insert(object.get());
    {
        // Declared before the transaction, so that it is given back after the transaction ends.
        std::optional<RoomForLargeWrite> room;
        if (changed.entries.size() + doomed.size() >= kLargeWriteObjects)
            room.emplace(*core.connection);
        SQLite::Transaction transaction(core.connection->Database());
        FlushStatements statements(*core.connection);
        auto kept = changed.compared.begin();  // in attach order, as the entries
        Entry* writing = nullptr;
        UpdateBatch updates(statements, &changed.owners, writing);
        try {
            DeleteRemoved(core, doomed);
            for (Entry* entry : changed.entries) {
                if (skipped.count(entry->object.get()))
                    continue;
                const bool isNew = entry->state == EntryState::New;
                // A stored object is compared column by column and only its changed columns are
                // written; a new one, or one without a stored state, is written row by row in full.
                StoredComparison comparison;
                if (!isNew && entry->hasStored) {
                    // As compared before the write observer was told, unless the object was
                    // marked since (its values may have changed) or its stored state replaced (a
                    // refresh or a save the observer made).
                    while (kept != changed.compared.end() && kept->first->sequence < entry->sequence)
                        ++kept;
                    if (kept != changed.compared.end() && kept->first == entry && kept->second.readable && !entry->object->HasChangeMark()
                        && kept->second.against.isSharedWith(entry->stored.bytes))
                        comparison = std::move(kept->second);
                    else
                        comparison = comparer.Compare(*entry, &changed.owners);
                }
                StoredState stored;
                bool rowChanged;
                if (comparison.readable) {
                    rowChanged = comparison.AnyDiffers();
                    stored = rowChanged ? comparer.Renewed(*entry, comparison) : entry->stored;
                } else {
                    updates.Run();  // first: a queued row found gone is written anew through the same binder
                    ReadColumns(*entry, &changed.owners, statements.row);
                    // New, without a stored state, or with one that cannot be read column by column,
                    // which a fresh one never equals.
                    rowChanged = true;
                }
                QByteArray storedSecrets = EncodeSecrets(*entry);
                const bool secretsChanged = isNew || storedSecrets != entry->storedSecrets;
                if (!rowChanged && !secretsChanged)
                    continue;
                writing = entry;
                if (rowChanged && !comparison.readable) {
                    WriteRows(statements, *entry, isNew);
                    stored = statements.row.TakeState();
                } else if (rowChanged) {
                    QueueDifferingColumns(updates, *entry, comparison);
                }
                writing = nullptr;
                pending.push_back({entry, std::move(stored), std::move(storedSecrets), secretsChanged});
            }
            updates.Run();
            transaction.commit();
        } catch (const std::exception& e) {
            if (writing && IsValueError(e))
                changed.refused.push_back(writing);
            else if (!writing && doomed.empty() && IsValueError(e))
                // A deferred foreign key, at the commit. With deletions in the same transaction a
                // violation may be theirs, not the rows', so nothing is refused then.
                changed.refused = ForeignKeyViolators(core, changed);
            throw;
        }
    }
    for (Pending& p : pending) {
        p.entry->state = EntryState::Persistent;
        p.entry->stored = std::move(p.stored);
        p.entry->storedSecrets = std::move(p.secrets);
        p.entry->hasStored = true;
    }
    for (const Pending& p : pending)
        if (p.secretsChanged)
            WriteSecrets(core.secrets.get(), *p.entry);
}

// The objects the write will insert, update or delete: the examined ones that are new or differ
// from their stored state, and the doomed ones. The comparisons with the stored state are kept in
// `changed` for the write.
std::vector<ObjectPtr> PendingWrites(FlushSet& changed, const std::vector<ObjectPtr>& doomed, StoredComparer& comparer)
{
    std::unordered_set<const rtti::Object*> skipped;
    for (const ObjectPtr& object : doomed)
        skipped.insert(object.get());
    std::vector<ObjectPtr> writes = doomed;
    changed.compared.reserve(changed.entries.size());
    for (const Entry* entry : changed.entries) {
        if (skipped.count(entry->object.get()))
            continue;
        bool written = entry->state == EntryState::New || !entry->hasStored;
        if (!written) {
            const StoredComparison& comparison = changed.compared.emplace_back(entry, comparer.Compare(*entry, &changed.owners)).second;
            written = !comparison.readable || comparison.AnyDiffers();
        }
        if (written)
            writes.push_back(entry->object);
    }
    return writes;
}

QString Describe(const std::vector<Entry*>& entries)
{
    QStringList names;
    for (const Entry* entry : entries)
        names.append(entry->mapping->cls->name + u' ' + guid::ToText(rtti::ObjectId(*entry->object)));
    return names.join(QStringLiteral(", "));
}

}

FlushError::FlushError(const QString& text, std::vector<ObjectPtr> refused)
    : std::runtime_error(text.toStdString())
    , m_refused(std::move(refused))
{
}

void FlushMarked(Core& core, const std::vector<ObjectPtr>& doomed, bool observerTold)
{
    FlushSet changed;
    StoredComparer comparer;
    try {
        CollectChanged(core, changed);
        if (core.writeObserver && !observerTold) {
            if (const auto writes = PendingWrites(changed, doomed, comparer); !writes.empty()) {
                core.writeObserver(writes);
                CollectChanged(core, changed);  // what the observer changed goes into this transaction
            }
        }
        WriteChanged(core, changed, doomed, comparer);
    } catch (const std::exception& e) {
        Remark(core, changed);
        if (changed.refused.empty())
            throw;
        std::vector<ObjectPtr> refused;
        for (Entry* entry : changed.refused)
            refused.push_back(entry->object);
        throw FlushError(QStringLiteral("Nothing was saved: the store refused %1 (%2). That change stays unsaved until it is "
                                        "edited again; the other changes are saved with the next save.")
                             .arg(Describe(changed.refused), QString::fromUtf8(e.what())),
                         std::move(refused));
    } catch (...) {
        Remark(core, changed);
        throw;
    }
    ForgetRemoved(core, doomed);
}

void DeleteRemoved(Core& core, const std::vector<ObjectPtr>& doomed)
{
    for (const ObjectPtr& object : doomed)
        if (const Entry* entry = core.EntryOf(*object); entry && entry->state == EntryState::Persistent)
            DeleteRows(*core.connection, *entry);
}

void ForgetRemoved(Core& core, const std::vector<ObjectPtr>& doomed)
{
    for (const ObjectPtr& object : doomed) {
        const Entry* entry = core.EntryOf(*object);
        if (!entry)
            continue;
        RemoveSecrets(core.secrets.get(), *entry);
        core.removedIds[&entry->mapping->Root()].insert(rtti::ObjectId(*object));
        core.Forget(*entry);
    }
}

void DeleteRows(Connection& connection, const Entry& entry)
{
    const QUuid id = rtti::ObjectId(*entry.object);
    for (auto table = entry.mapping->chain.rbegin(); table != entry.mapping->chain.rend(); ++table) {
        PreparedStatement& statement = connection.Prepared((*table)->deleteSql);
        BindValue(statement.Raw(), 1, id);
        statement.Execute();
    }
}

}
