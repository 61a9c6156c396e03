#include "platform/db/ObjectWriting.h"

#include "platform/db/ColumnValues.h"
#include "platform/db/FlushSet.h"
#include "platform/db/ObjectSecrets.h"
#include "platform/db/ObjectSnapshots.h"

#include <unordered_set>

namespace db {

using rtti::Value;

namespace {

// Inserts or updates the object's rows, table by table along its chain.
void WriteRows(Connection& connection, const Entry& entry, const std::vector<Value>& values, bool insert)
{
    const Value& id = values.front();
    size_t next = 0;
    for (size_t t = 0; t < entry.mapping->chain.size(); ++t) {
        const ClassMapping& table = *entry.mapping->chain[t];
        const auto& columns = table.table.columns;
        const QString& sql = insert ? table.insertSql : table.updateSql;
        PreparedStatement* statement = sql.isEmpty() ? nullptr : &connection.Prepared(sql);
        for (size_t i = 0; i < columns.size(); ++i) {
            const bool isId = columns[i].isId;
            const Value& value = isId ? id : values[next];
            if (!isId || t == 0)
                ++next;
            if (statement)
                BindValue(statement->Raw(), int(insert ? i + 1 : (isId ? columns.size() : i)), value);
        }
        if (statement && statement->Execute() == 0 && !insert) {
            WriteRows(connection, entry, values, true);  // the stored row is gone: write it anew
            return;
        }
    }
}

// Writes, in one transaction, the examined objects that are new or differ from their stored
// state, and deletes the doomed ones.
void WriteChanged(Core& core, const FlushSet& changed, const std::vector<ObjectPtr>& doomed)
{
    struct Pending { Entry* entry; QByteArray stored; QByteArray secrets; };
    std::vector<Pending> pending;
    std::unordered_set<const rtti::Object*> skipped;
    for (const ObjectPtr& object : doomed)
        skipped.insert(object.get());
    SQLite::Transaction transaction(core.connection->Database());
    DeleteRemoved(core, doomed);
    for (Entry* entry : changed.entries) {
        if (skipped.count(entry->object.get()))
            continue;
        const std::vector<Value> values = ReadColumns(*entry, &changed.owners);
        QByteArray stored = Encode(values);
        QByteArray storedSecrets = EncodeSecrets(*entry);
        const bool isNew = entry->state == EntryState::New;
        const bool rowChanged = isNew || !entry->hasStored || stored != entry->stored;
        const bool secretsChanged = isNew || storedSecrets != entry->storedSecrets;
        if (!rowChanged && !secretsChanged)
            continue;
        if (rowChanged)
            WriteRows(*core.connection, *entry, values, isNew);
        if (secretsChanged)
            WriteSecrets(core.secrets.get(), *entry);
        pending.push_back({entry, std::move(stored), std::move(storedSecrets)});
    }
    transaction.commit();
    for (Pending& p : pending) {
        p.entry->state = EntryState::Persistent;
        p.entry->stored = std::move(p.stored);
        p.entry->storedSecrets = std::move(p.secrets);
        p.entry->hasStored = true;
    }
}

}

void FlushMarked(Core& core, const std::vector<ObjectPtr>& doomed)
{
    FlushSet changed;
    try {
        CollectChanged(core, changed);
        WriteChanged(core, changed, doomed);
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
