/*
 * Carries out the object manager's public operations on one shared Core, which holds the
 * connection, the mapping, the entries of managed objects and the set of marked ones. Operations
 * that touch this state take the Core's lock first, then hand the work to the loading, cascade and
 * writing functions. Reads turn rows into managed instances, saves and merges only attach objects,
 * and Flush writes what is marked. Removal gathers the doomed objects through cascades before
 * deleting them. The constructor also publishes the Core as the newest one, through which lazy
 * references are resolved.
 */
#include "platform/db/ObjectManager.h"

#include "platform/db/ColumnValues.h"
#include "platform/db/ObjectCascades.h"
#include "platform/db/ObjectLoading.h"
#include "platform/db/ObjectManagerCore.h"
#include "platform/db/ObjectSecrets.h"
#include "platform/db/ObjectSnapshots.h"
#include "platform/db/ObjectWriting.h"

#include <sqlite3.h>

#include <stdexcept>
#include <unordered_set>

namespace db {

using rtti::ClassInfo;
using rtti::Object;
using rtti::Value;

namespace {

// Gives the object its stored values again, its lists to load anew; false when it is no longer stored.
bool ReadStored(Core& core, Entry& entry)
{
    const ClassMapping& m = *entry.mapping;
    const auto rows = ReadRows(*core.connection, m.selectSql + ColumnCondition(m, m.Root().table.IdColumn().name),
                               {rtti::ObjectId(*entry.object)}, m, core.texts);
    // Returns before the object is touched, so the caller decides what a vanished row means:
    // Refresh throws, DropUnsavedChanges forgets the entry.
    if (rows.empty())
        return false;
    ApplyRow(core, entry, rows.front());
    // ApplyRow leaves the list slots alone; without new loaders they would keep the elements they
    // held before.
    InstallLists(core, entry);
    return true;
}

// Deletes the doomed objects together with what the write observer changes on hearing of them;
// changes pending from before wait for their own flush.
void RemoveTellingObserver(Core& core, const std::vector<ObjectPtr>& doomed)
{
    // Emptying the set first leaves only the observer's own changes to be flushed. With A and B
    // pending and an observer that changes C, the flush below takes C and the deletions, then A
    // and B are marked again.
    const std::vector<Object*> pending = core.marked.Take();
    auto markAgain = [&] {
        for (Object* object : pending)
            if (core.EntryOf(*object))
                core.marked.Add(*object);
    };
    try {
        core.writeObserver(doomed);
        FlushMarked(core, doomed, true);
    } catch (...) {
        // An exception from the observer or the flush passes here too, so earlier pending changes
        // are not lost with the failed removal.
        markAgain();
        throw;
    }
    markAgain();
}

}

ObjectManager::ObjectManager(std::shared_ptr<Connection> connection, std::shared_ptr<const Mapping> mapping, std::shared_ptr<SecretStore> secrets)
    : m_core(std::make_shared<Core>())
{
    m_core->connection = std::move(connection);
    m_core->mapping = std::move(mapping);
    m_core->secrets = std::move(secrets);
    // Comes after the three fields are set, because whoever obtains the core from NewestCore uses
    // its connection and mapping at once.
    MakeNewest(m_core);
    // Captures no core: each call asks for the newest one, so the resolver can outlive this
    // manager. No core or an unmapped class gives null.
    rtti::SetReferenceResolver([](const ClassInfo& cls, const QUuid& id) -> ObjectPtr {
        auto core = NewestCore();
        if (!core)
            return nullptr;
        auto lock = core->Lock();
        const ClassMapping* m = core->mapping->Find(cls);
        return m ? Load(*core, *m, id) : nullptr;
    });
}

ObjectManager::~ObjectManager()
{
    RetireNewest(m_core);
}

ObjectPtr ObjectManager::Find(const ClassInfo& cls, const QUuid& id)
{
    auto lock = m_core->Lock();
    return Load(*m_core, m_core->mapping->Get(cls), id);
}

ObjectPtr ObjectManager::FindFirst(const ClassInfo& cls)
{
    auto lock = m_core->Lock();
    // The limit follows the ORDER BY that LoadWhere adds, so it keeps the lowest rowid.
    auto found = LoadWhere(*m_core, m_core->mapping->Get(cls), {}, {}, QStringLiteral(" LIMIT 1"));
    return found.empty() ? nullptr : found.front();
}

std::vector<ObjectPtr> ObjectManager::FindAll(const ClassInfo& cls)
{
    auto lock = m_core->Lock();
    return LoadWhere(*m_core, m_core->mapping->Get(cls), {}, {});
}

qint64 ObjectManager::Count(const ClassInfo& cls)
{
    auto lock = m_core->Lock();
    PreparedStatement& statement = m_core->connection->Prepared(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Quoted(m_core->mapping->Get(cls).table.name)));
    // The result needs no check: COUNT without GROUP BY yields exactly one row, even for an empty
    // table.
    statement.Step();
    const qint64 count = sqlite3_column_int64(statement.Raw(), 0);
    statement.Reset();
    return count;
}

void ObjectManager::Save(const ObjectPtr& object)
{
    auto lock = m_core->Lock();
    // IsManaged takes the same lock again, so the lock must allow re-entry by its own thread.
    if (IsManaged(*object))
        throw std::logic_error("the object is already managed");
    AttachGraph(*m_core, object, true);
}

void ObjectManager::SaveOrUpdate(const ObjectPtr& object)
{
    auto lock = m_core->Lock();
    AttachGraph(*m_core, object, true);
}

ObjectPtr ObjectManager::Merge(const ObjectPtr& object)
{
    auto lock = m_core->Lock();
    QHash<const Object*, ObjectPtr> merged;
    return MergeOne(*m_core, object, merged);
}

void ObjectManager::Remove(const ObjectPtr& object)
{
    auto lock = m_core->Lock();
    ObjectPtr target = object;
    // A copy that is not managed only lends its class and id; a null id loads nothing and ends in
    // the exception below.
    if (!m_core->EntryOf(*object))
        target = Load(*m_core, m_core->mapping->Get(object->GetClassInfo()), rtti::ObjectId(*object));
    if (!target)
        throw std::invalid_argument("the object to remove is not stored");
    std::vector<ObjectPtr> doomed;
    std::unordered_set<const Object*> visited;
    CollectRemovals(*m_core, target, doomed, visited);
    if (m_core->writeObserver) {
        RemoveTellingObserver(*m_core, doomed);
        return;
    }
    {
        // Leaving the scope without commit rolls back, and the entries are forgotten only after
        // the commit, so a failed delete leaves them in place.
        SQLite::Transaction transaction(m_core->connection->Database());
        DeleteRemoved(*m_core, doomed);
        transaction.commit();
    }
    ForgetRemoved(*m_core, doomed);
}

void ObjectManager::SetWriteObserver(WriteObserver observer)
{
    auto lock = m_core->Lock();
    m_core->writeObserver = std::move(observer);
}

void ObjectManager::Flush()
{
    auto lock = m_core->Lock();
    FlushMarked(*m_core, {});
}

void ObjectManager::Flush(const std::vector<ObjectPtr>& removals)
{
    auto lock = m_core->Lock();
    std::vector<ObjectPtr> doomed;
    // Shared by all removals, so an object reached from two of them is deleted once.
    std::unordered_set<const Object*> visited;
    for (const ObjectPtr& object : removals) {
        ObjectPtr target = object;
        if (object && !m_core->EntryOf(*object) && !rtti::ObjectId(*object).isNull())
            target = Load(*m_core, m_core->mapping->Get(object->GetClassInfo()), rtti::ObjectId(*object));
        CollectRemovals(*m_core, target, doomed, visited);
    }
    FlushMarked(*m_core, doomed);
}

void ObjectManager::Refresh(const ObjectPtr& object)
{
    auto lock = m_core->Lock();
    Entry* entry = m_core->EntryOf(*object);
    if (!entry)
        throw std::invalid_argument("only a managed object can be refreshed");
    if (!ReadStored(*m_core, *entry))
        throw std::runtime_error("the object is no longer stored");
}

void ObjectManager::DropUnsavedChanges()
{
    auto lock = m_core->Lock();
    // Refused objects are added to the marked ones because they are not retried until they change,
    // yet still differ from the store.
    std::unordered_set<const Object*> changed(m_core->refused.begin(), m_core->refused.end());
    for (const Object* object : m_core->marked.Take())
        changed.insert(object);
    // Collected before acting, since Forget and ReadStored can alter the entries during the loop:
    // a list that is not lazy loads at once and may attach objects.
    std::vector<const Entry*> unstored;
    std::vector<Entry*> stored;
    for (auto& [object, entry] : m_core->entries) {
        if (entry.state == EntryState::New)
            unstored.push_back(&entry);
        else if (changed.count(object))
            stored.push_back(&entry);
    }
    for (const Entry* entry : unstored)
        m_core->Forget(*entry);
    m_core->refused.clear();
    for (Entry* entry : stored)
        if (!ReadStored(*m_core, *entry))
            m_core->Forget(*entry);
}

void ObjectManager::Clear()
{
    auto lock = m_core->Lock();
    m_core->DetachAll();
    m_core->entries.clear();
    m_core->byId.clear();
    m_core->removedIds.clear();
    m_core->refused.clear();
    // Unread lists keep their loaders in their own slots; this only drops them from the batched
    // first reads.
    m_core->pendingLists.clear();
}

bool ObjectManager::IsManaged(const Object& object) const
{
    auto lock = m_core->Lock();
    return m_core->EntryOf(object) != nullptr;
}

ObjectPtr ObjectManager::FindManaged(const ClassInfo& cls, const QUuid& id) const
{
    auto lock = m_core->Lock();
    const ClassMapping* m = m_core->mapping->Find(cls);
    return m ? m_core->Managed(*m, id) : nullptr;
}

bool ObjectManager::IsObjectChanged(const Object& object) const
{
    auto lock = m_core->Lock();
    const Entry* entry = m_core->EntryOf(object);
    if (!entry || !entry->hasStored)
        return true;
    return !MatchesStored(*entry);
}

std::optional<QHash<QString, Value>> ObjectManager::StoredValues(const Object& object) const
{
    auto lock = m_core->Lock();
    const Entry* entry = m_core->EntryOf(object);
    if (!entry || !entry->hasStored)
        return std::nullopt;
    QHash<QString, Value> values;
    const std::vector<Value> stored = Snapshot::Decode(entry->stored);
    // Stored values follow the order of the mapping's columns, list foreign columns included, so
    // one index serves both.
    for (size_t i = 0; i < stored.size(); ++i)
        values.insert(entry->mapping->columns[i]->name, stored[i]);
    return values;
}

std::shared_ptr<Connection> ObjectManager::GetConnection() const
{
    // Read without the lock: this class sets the pointer only in its constructor.
    return m_core->connection;
}

std::shared_ptr<const Mapping> ObjectManager::GetMapping() const
{
    return m_core->mapping;
}

}
