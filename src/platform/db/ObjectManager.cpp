#include "platform/db/ObjectManager.h"

#include "platform/db/ColumnValues.h"
#include "platform/core/Guid.h"

#include <QSet>
#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace db {

using rtti::ClassInfo;
using rtti::MemberInfo;
using rtti::Object;
using rtti::Value;
using Row = std::vector<Value>;

namespace {

enum class EntryState { New, Persistent };

struct Entry {
    ObjectPtr object;
    const ClassMapping* mapping = nullptr;
    EntryState state = EntryState::New;
    quint64 sequence = 0;      // attach order: new rows are inserted in it, so lists keep their order
    bool hasStored = false;    // false for new objects and for stored ones attached without loading
    QByteArray stored;         // column values as stored, in the order of ClassMapping::columns
    QByteArray storedSecrets;
};

// Owners of the elements of changed lists that have no back reference, gathered for one flush.
struct ListOwners {
    QHash<const Object*, QHash<const MemberInfo*, QUuid>> ownerOf;
    std::set<std::pair<QUuid, const MemberInfo*>> loadedLists;
};

// What one flush examines: the marked objects, what their changes newly reach and the elements
// whose list membership may have changed; with the list marks it took, given back on failure.
struct FlushSet {
    std::vector<Entry*> entries;
    std::vector<rtti::ListSlot*> takenLists;
    ListOwners owners;
};

// The managed objects marked since a flush last took them. Marks arrive from any thread.
class MarkedObjects final : public rtti::ChangeSink {
public:
    void ObjectMarked(Object& object) override
    {
        std::lock_guard lock(m_mutex);
        m_objects.insert(&object);
    }
    // Makes the next flush examine the object, also when it was marked before it was managed.
    void Add(Object& object)
    {
        object.MarkChanged();
        ObjectMarked(object);
    }
    // For an object whose values were just taken as its stored state, or that is no longer managed.
    void Withdraw(Object& object)
    {
        std::lock_guard lock(m_mutex);
        object.ClearChangeMark();
        m_objects.erase(&object);
    }
    // The marked objects, with their marks cleared: a write from now on marks anew.
    std::vector<Object*> Take()
    {
        std::lock_guard lock(m_mutex);
        std::vector<Object*> taken(m_objects.begin(), m_objects.end());
        for (Object* object : taken)
            object->ClearChangeMark();
        m_objects.clear();
        return taken;
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_objects.clear();
    }

private:
    std::mutex m_mutex;
    std::unordered_set<Object*> m_objects;
};

std::mutex newestMutex;
std::weak_ptr<ObjectManager::Core> newestCore;

std::shared_ptr<ObjectManager::Core> NewestCore()
{
    std::lock_guard lock(newestMutex);
    return newestCore.lock();
}

QUuid AsUuid(const Value& value)
{
    auto id = std::get_if<QUuid>(&value);
    return id ? *id : QUuid();
}

QString SecretKey(const Entry& entry, const MemberInfo& member)
{
    const QString property = member.HasProperty() ? member.propertyName : member.StoredName();
    return entry.mapping->cls->name + u'/' + guid::ToText(rtti::ObjectId(*entry.object)) + u'/' + property;
}

}

struct ObjectManager::Core : std::enable_shared_from_this<Core> {
    std::shared_ptr<Connection> connection;
    std::shared_ptr<const Mapping> mapping;
    std::shared_ptr<SecretStore> secrets;
    std::unordered_map<const Object*, Entry> entries;
    QHash<const ClassMapping*, QHash<QUuid, const Object*>> byId;  // by root mapping
    QHash<const ClassMapping*, QSet<QUuid>> removedIds;            // deleted here: never re-inserted by a cascade
    MarkedObjects marked;                                          // the change sink of every managed object
    quint64 nextSequence = 0;

    ~Core() { DetachAll(); }

    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(connection->Mutex()); }

    Entry* EntryOf(const Object& object)
    {
        auto it = entries.find(&object);
        return it == entries.end() ? nullptr : &it->second;
    }

    ObjectPtr Managed(const ClassMapping& m, const QUuid& id)
    {
        const Object* object = byId.value(&m.Root()).value(id, nullptr);
        if (!object)
            return nullptr;
        Entry& entry = entries.at(object);
        return entry.object->GetClassInfo().InheritsFrom(*m.cls) ? entry.object : nullptr;
    }

    Entry& Attach(const ObjectPtr& object, const ClassMapping& m, EntryState state)
    {
        Entry& entry = entries[object.get()];
        entry.object = object;
        entry.mapping = &m;
        entry.state = state;
        entry.sequence = nextSequence++;
        byId[&m.Root()].insert(rtti::ObjectId(*object), object.get());
        TrackChanges(*object, m);
        return entry;
    }

    // Writes to the object, its references and its lists from now on reach `marked`.
    void TrackChanges(Object& object, const ClassMapping& m)
    {
        for (const ColumnMapping* column : m.columns)
            if (column->member && column->member->kind == rtti::Kind::Reference)
                column->member->referenceSlot(object)->SetHolder(&object);
        for (const ListMapping& list : m.lists)
            list.member->listSlot(object)->SetHolder(&object);
        object.SetChangeSink(&marked);
    }

    void Forget(const Entry& entry)
    {
        entry.object->SetChangeSink(nullptr);
        marked.Withdraw(*entry.object);
        byId[&entry.mapping->Root()].remove(rtti::ObjectId(*entry.object));
        entries.erase(entry.object.get());
    }

    void DetachAll()
    {
        for (auto& [key, entry] : entries)
            entry.object->SetChangeSink(nullptr);
        marked.Clear();
    }

    // ---- reading rows

    std::vector<Row> ReadRows(const QString& sql, const std::vector<Value>& parameters, const ClassMapping& m)
    {
        PreparedStatement& statement = connection->Prepared(sql);
        sqlite3_stmt* raw = statement.Raw();
        for (size_t i = 0; i < parameters.size(); ++i)
            BindValue(raw, int(i + 1), parameters[i]);
        std::vector<Row> rows;
        while (statement.Step()) {
            Row row;
            row.reserve(m.columns.size());
            for (size_t c = 0; c < m.columns.size(); ++c)
                row.push_back(ReadValue(raw, int(c), m.columns[c]->kind));
            rows.push_back(std::move(row));
        }
        statement.Reset();  // rows are read in full first: loading them may reuse this statement
        return rows;
    }

    bool RowExists(const ClassMapping& m, const QUuid& id)
    {
        PreparedStatement& statement = connection->Prepared(
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(Quoted(m.table.name), Quoted(m.table.IdColumn().name)));
        BindValue(statement.Raw(), 1, id);
        const bool found = statement.Step();
        statement.Reset();
        return found;
    }

    // The most derived mapped class whose table holds the id.
    const ClassMapping& Concrete(const ClassMapping& m, const QUuid& id)
    {
        for (const ClassMapping* descendant : m.descendants)
            if (RowExists(*descendant, id))
                return *descendant;
        return m;
    }

    QString ColumnCondition(const ClassMapping& m, const QString& column)
    {
        const ClassMapping* owner = m.TableOwning(column);
        const auto index = std::find(m.chain.begin(), m.chain.end(), owner) - m.chain.begin();
        return QStringLiteral(" WHERE t%1.%2 = ?").arg(index).arg(Quoted(column));
    }

    ObjectPtr Load(const ClassMapping& m, const QUuid& id)
    {
        if (id.isNull())
            return nullptr;
        if (ObjectPtr managed = Managed(m, id))
            return managed;
        const ClassMapping& concrete = Concrete(m, id);
        const auto rows = ReadRows(concrete.selectSql + ColumnCondition(concrete, concrete.Root().table.IdColumn().name), {id}, concrete);
        return rows.empty() ? nullptr : Materialize(concrete, rows.front());
    }

    std::vector<ObjectPtr> LoadWhere(const ClassMapping& m, const QString& condition, const std::vector<Value>& parameters, const QString& limit = {})
    {
        std::vector<ObjectPtr> result;
        for (const Row& row : ReadRows(m.selectSql + condition + QStringLiteral(" ORDER BY t0.rowid") + limit, parameters, m)) {
            const QUuid id = AsUuid(row.front());
            ObjectPtr object = Managed(m, id);
            if (!object) {
                const ClassMapping& concrete = m.descendants.empty() ? m : Concrete(m, id);
                object = &concrete == &m ? Materialize(m, row) : Load(concrete, id);
            }
            if (object)
                result.push_back(std::move(object));
        }
        return result;
    }

    void LoadList(rtti::ListSlot::Items& items, const ClassInfo& ownerClass, const MemberInfo& member, const QUuid& ownerId)
    {
        const ClassMapping& owner = mapping->Get(ownerClass);
        const auto list = std::find_if(owner.lists.begin(), owner.lists.end(), [&](const ListMapping& l) { return l.member == &member; });
        const ClassMapping& element = mapping->Get(*list->elementClass);
        for (ObjectPtr& item : LoadWhere(element, ColumnCondition(element, list->foreignColumn), {ownerId}))
            items.push_back(std::move(item));
    }

    ObjectPtr Materialize(const ClassMapping& m, const Row& row)
    {
        if (!m.cls->factory)
            throw std::logic_error("no factory for class " + m.cls->name.toStdString());
        ObjectPtr object = m.cls->factory();
        m.IdMember().store(*object, row.front());
        Entry& entry = Attach(object, m, EntryState::Persistent);
        ApplyRow(entry, row);
        InstallLists(entry);
        return object;
    }

    // Puts stored values into the object without notification and takes them as its stored state.
    void ApplyRow(Entry& entry, const Row& row)
    {
        Object& object = *entry.object;
        for (size_t i = 0; i < row.size(); ++i) {
            const ColumnMapping& column = *entry.mapping->columns[i];
            if (column.listMember)
                continue;
            if (column.member->kind == rtti::Kind::Reference)
                column.member->referenceSlot(object)->SetId(AsUuid(row[i]));
            else
                column.member->store(object, row[i]);
        }
        if (secrets)
            for (const MemberInfo* secret : entry.mapping->secrets) {
                const auto value = secrets->Read(SecretKey(entry, *secret));
                secret->store(object, value ? Value(*value) : Value());
            }
        entry.hasStored = true;
        if (entry.mapping->hasListColumns)
            entry.stored = Encode(row);  // list foreign columns are read back from here
        // Read back through the members, so values the members normalise do not count as changes.
        entry.stored = Encode(ReadColumns(entry, nullptr));
        entry.storedSecrets = EncodeSecrets(entry);
        marked.Withdraw(object);
    }

    void InstallLists(Entry& entry)
    {
        const QUuid ownerId = rtti::ObjectId(*entry.object);
        const ClassInfo& ownerClass = *entry.mapping->cls;
        std::weak_ptr<Core> weakSelf = weak_from_this();
        for (const ListMapping& list : entry.mapping->lists) {
            rtti::ListSlot* slot = list.member->listSlot(*entry.object);
            const MemberInfo* member = list.member;
            auto loader = [weakSelf, &ownerClass, member, ownerId](rtti::ListSlot::Items& items) {
                auto core = weakSelf.lock();
                if (!core)
                    core = NewestCore();
                if (!core)
                    throw std::logic_error("a list is read after its store was closed");
                auto lock = core->Lock();
                core->LoadList(items, ownerClass, *member, ownerId);
            };
            slot->SetLoader(std::move(loader));
            if (!member->lazy)
                slot->GetItems();
        }
    }

    // ---- current values

    std::vector<Value> ReadColumns(const Entry& entry, const ListOwners* owners)
    {
        const auto& columns = entry.mapping->columns;
        std::vector<Value> stored;
        if (entry.mapping->hasListColumns && entry.hasStored)
            stored = Snapshot::Decode(entry.stored);
        std::vector<Value> values;
        values.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            const ColumnMapping& column = *columns[i];
            if (column.listMember)
                values.push_back(ListColumnValue(entry, column, owners, stored.empty() ? Value() : stored[i]));
            else if (column.member->kind == rtti::Kind::Reference)
                values.push_back(ReferenceValue(*column.member->referenceSlot(*entry.object)));
            else
                values.push_back(column.member->read(*entry.object));
        }
        return values;
    }

    static Value ReferenceValue(const rtti::ReferenceSlot& slot)
    {
        const QUuid id = slot.Id();
        return id.isNull() ? Value() : Value(id);
    }

    // The owner id of an element: the loaded list that holds it; none when it was taken out of
    // the loaded list of its stored owner; else the stored one.
    static Value ListColumnValue(const Entry& entry, const ColumnMapping& column, const ListOwners* owners, const Value& stored)
    {
        if (!owners)
            return stored;
        const auto element = owners->ownerOf.constFind(entry.object.get());
        if (element != owners->ownerOf.constEnd())
            if (auto owner = element->constFind(column.listMember); owner != element->constEnd())
                return *owner;
        if (owners->loadedLists.count({AsUuid(stored), column.listMember}))
            return {};
        return stored;
    }

    static QByteArray Encode(const std::vector<Value>& values)
    {
        Snapshot snapshot(values.size());
        for (const Value& value : values)
            snapshot.Append(value);
        return snapshot.TakeBytes();
    }

    static QByteArray EncodeSecrets(const Entry& entry)
    {
        Snapshot snapshot;
        for (const MemberInfo* secret : entry.mapping->secrets)
            snapshot.Append(secret->read(*entry.object));
        return snapshot.TakeBytes();
    }

    // ---- attaching

    // Attaches an object that is not managed yet; null when it is one deleted here and only
    // reached by a cascade.
    Entry* AttachOne(const ObjectPtr& object, bool explicitSave)
    {
        if (Entry* entry = EntryOf(*object))
            return entry;
        const ClassMapping& m = mapping->Get(object->GetClassInfo());
        QUuid id = rtti::ObjectId(*object);
        if (id.isNull()) {
            id = QUuid::createUuid();
            m.IdMember().store(*object, id);
        } else if (byId.value(&m.Root()).contains(id)) {
            throw std::logic_error("another object with id " + guid::ToText(id).toStdString() + " is managed");
        }
        QSet<QUuid>& removed = removedIds[&m.Root()];
        if (removed.contains(id)) {
            if (!explicitSave)
                return nullptr;
            removed.remove(id);
        }
        Entry& entry = Attach(object, m, RowExists(m.Root(), id) ? EntryState::Persistent : EntryState::New);
        marked.Add(*object);
        return &entry;
    }

    // Attaches an object that is not managed yet, and what it reaches through save cascades
    // (loaded lists and references in memory only). Walking stops at managed objects: writes mark
    // them, and the flush walks on from the marked ones.
    void AttachGraph(const ObjectPtr& object, bool explicitSave)
    {
        if (!object || EntryOf(*object))
            return;
        Entry* entry = AttachOne(object, explicitSave);
        if (!entry)
            return;
        AttachReferenced(*entry);
        for (const ListMapping& list : entry->mapping->lists)
            AttachListed(*entry, list);
    }

    // Attaches what the object's references with save cascade reach.
    void AttachReferenced(const Entry& entry)
    {
        for (const ColumnMapping* column : entry.mapping->columns)
            if (column->member && column->member->kind == rtti::Kind::Reference && (column->member->cascade & rtti::CascadeSaveUpdate))
                AttachGraph(column->member->referenceSlot(*entry.object)->Peek(), false);
    }

    // Attaches the elements of a loaded list with save cascade.
    void AttachListed(const Entry& entry, const ListMapping& list)
    {
        const rtti::ListSlot* slot = list.member->listSlot(*entry.object);
        if ((list.member->cascade & rtti::CascadeSaveUpdate) && slot->IsLoaded())
            for (const ObjectPtr& item : slot->GetItems())
                AttachGraph(item, false);
    }

    // ---- merging

    ObjectPtr MergeOne(const ObjectPtr& source, QHash<const Object*, ObjectPtr>& merged)
    {
        if (!source || EntryOf(*source))
            return source;
        if (ObjectPtr done = merged.value(source.get()))
            return done;
        const ClassMapping& m = mapping->Get(source->GetClassInfo());
        ObjectPtr target = Load(m, rtti::ObjectId(*source));
        if (!target) {
            merged.insert(source.get(), source);
            AttachOne(source, true);
            MergeAssociations(*source, *source, m, merged);
            return source;
        }
        merged.insert(source.get(), target);
        for (const ColumnMapping* column : m.columns)
            if (column->member && column->member->IsSimple() && !column->isId)
                column->member->store(*target, column->member->read(*source));
        for (const MemberInfo* secret : m.secrets)
            secret->store(*target, secret->read(*source));
        MergeAssociations(*source, *target, m, merged);
        return target;
    }

    // Points the target's references and loaded lists at the managed instances of the source's.
    void MergeAssociations(const Object& source, Object& target, const ClassMapping& m, QHash<const Object*, ObjectPtr>& merged)
    {
        for (const ColumnMapping* column : m.columns) {
            const MemberInfo* member = column->member;
            if (!member || member->kind != rtti::Kind::Reference)
                continue;
            const rtti::ReferenceSlot* from = member->GetReferenceSlot(source);
            rtti::ReferenceSlot* to = member->referenceSlot(target);
            if (ObjectPtr referenced = from->Peek())
                to->Set((member->cascade & rtti::CascadeMerge) ? MergeOne(referenced, merged) : referenced);
            else if (&source != &target)
                to->SetId(from->Id());
        }
        for (const ListMapping& list : m.lists) {
            const rtti::ListSlot* from = list.member->GetListSlot(source);
            if (!from->IsLoaded() || !(list.member->cascade & rtti::CascadeMerge))
                continue;
            rtti::ListSlot::Items items;
            for (const ObjectPtr& item : from->GetItems())
                items.push_back(MergeOne(item, merged));
            list.member->listSlot(target)->MutableItems() = std::move(items);
        }
    }

    // ---- removing

    void CollectRemovals(const ObjectPtr& object, std::vector<ObjectPtr>& doomed, std::unordered_set<const Object*>& visited)
    {
        if (!object || !visited.insert(object.get()).second)
            return;
        Entry* entry = EntryOf(*object);
        if (!entry)
            return;
        doomed.push_back(object);
        const ClassMapping& m = *entry->mapping;
        for (const ColumnMapping* column : m.columns) {
            const MemberInfo* member = column->member;
            if (!member || member->kind != rtti::Kind::Reference || !(member->cascade & rtti::CascadeRemove))
                continue;
            const rtti::ReferenceSlot* slot = member->referenceSlot(*object);
            ObjectPtr referenced = slot->Peek();
            if (!referenced && !slot->Id().isNull())
                referenced = Load(mapping->Get(*member->TargetClass()), slot->Id());
            CollectRemovals(referenced, doomed, visited);
        }
        for (const ListMapping& list : m.lists)
            if (list.member->cascade & rtti::CascadeRemove)
                for (const ObjectPtr& item : list.member->listSlot(*object)->GetItems())
                    CollectRemovals(item, doomed, visited);
    }

    void DeleteRows(const Entry& entry)
    {
        const QUuid id = rtti::ObjectId(*entry.object);
        for (auto table = entry.mapping->chain.rbegin(); table != entry.mapping->chain.rend(); ++table) {
            PreparedStatement& statement = connection->Prepared((*table)->deleteSql);
            BindValue(statement.Raw(), 1, id);
            statement.Execute();
        }
    }

    // ---- writing

    // Takes the marked objects, batch by batch, until examining them marks no more: attaching what
    // they newly reach and completing list membership mark further objects.
    void CollectChanged(FlushSet& changed)
    {
        std::unordered_set<const Object*> seen;
        for (auto batch = marked.Take(); !batch.empty(); batch = marked.Take()) {
            const size_t first = changed.entries.size();
            for (Object* object : batch)
                if (Entry* entry = EntryOf(*object); entry && seen.insert(object).second)
                    changed.entries.push_back(entry);
            for (size_t i = first; i < changed.entries.size(); ++i)
                ExamineAssociations(*changed.entries[i], changed);
        }
        std::sort(changed.entries.begin(), changed.entries.end(), [](const Entry* a, const Entry* b) { return a->sequence < b->sequence; });
    }

    // Attaches what a changed object newly reaches, and settles the membership of its changed lists
    // (every loaded list of an object without stored state).
    void ExamineAssociations(const Entry& entry, FlushSet& changed)
    {
        AttachReferenced(entry);
        const QUuid ownerId = rtti::ObjectId(*entry.object);
        for (const ListMapping& list : entry.mapping->lists) {
            rtti::ListSlot* slot = list.member->listSlot(*entry.object);
            if (!slot->IsLoaded())
                continue;
            const bool listMarked = slot->TakeChangeMark();
            if (listMarked)
                changed.takenLists.push_back(slot);
            else if (entry.hasStored)
                continue;
            AttachListed(entry, list);
            if (list.backReference) {
                // An element added to a list without its back reference set still belongs to
                // the owner; without this it would vanish from the list on the next load.
                for (const ObjectPtr& item : slot->GetItems()) {
                    rtti::ReferenceSlot* back = list.backReference->referenceSlot(*item);
                    if (back->Id().isNull())
                        back->Set(entry.object);
                }
                continue;
            }
            // The foreign column of every element that is in the list now or was in it when stored.
            changed.owners.loadedLists.insert({ownerId, list.member});
            for (const ObjectPtr& item : slot->GetItems()) {
                changed.owners.ownerOf[item.get()].insert(list.member, ownerId);
                MarkIfManaged(*item);
            }
            if (entry.state == EntryState::Persistent)
                for (const ObjectPtr& element : StoredElements(list, ownerId))
                    MarkIfManaged(*element);
        }
    }

    void MarkIfManaged(Object& object)
    {
        if (EntryOf(object))
            marked.Add(object);
    }

    // The managed elements stored with the owner in a list's foreign column.
    std::vector<ObjectPtr> StoredElements(const ListMapping& list, const QUuid& ownerId)
    {
        const ClassMapping& element = mapping->Get(*list.elementClass);
        const TableMapping& table = element.TableOwning(list.foreignColumn)->table;
        PreparedStatement& statement = connection->Prepared(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                                .arg(Quoted(table.IdColumn().name), Quoted(table.name), Quoted(list.foreignColumn)));
        BindValue(statement.Raw(), 1, ownerId);
        std::vector<ObjectPtr> elements;
        while (statement.Step())
            if (ObjectPtr managed = Managed(element, AsUuid(ReadValue(statement.Raw(), 0, rtti::Kind::Guid))))
                elements.push_back(std::move(managed));
        statement.Reset();
        return elements;
    }

    // A failed flush leaves what it took marked again, for the next one.
    void Remark(const FlushSet& changed)
    {
        for (rtti::ListSlot* slot : changed.takenLists)
            slot->MarkChanged();
        for (Entry* entry : changed.entries)
            marked.Add(*entry->object);
    }

    // Inserts or updates the object's rows, table by table along its chain.
    void WriteRows(const Entry& entry, const std::vector<Value>& values, bool insert)
    {
        const Value& id = values.front();
        size_t next = 0;
        for (size_t t = 0; t < entry.mapping->chain.size(); ++t) {
            const ClassMapping& table = *entry.mapping->chain[t];
            const auto& columns = table.table.columns;
            const QString& sql = insert ? table.insertSql : table.updateSql;
            PreparedStatement* statement = sql.isEmpty() ? nullptr : &connection->Prepared(sql);
            for (size_t i = 0; i < columns.size(); ++i) {
                const bool isId = columns[i].isId;
                const Value& value = isId ? id : values[next];
                if (!isId || t == 0)
                    ++next;
                if (statement)
                    BindValue(statement->Raw(), int(insert ? i + 1 : (isId ? columns.size() : i)), value);
            }
            if (statement && statement->Execute() == 0 && !insert) {
                WriteRows(entry, values, true);  // the stored row is gone: write it anew
                return;
            }
        }
    }

    void WriteSecrets(const Entry& entry)
    {
        if (!secrets)
            return;
        for (const MemberInfo* secret : entry.mapping->secrets) {
            const Value value = secret->read(*entry.object);
            if (IsNull(value))
                secrets->Remove(SecretKey(entry, *secret));
            else
                secrets->Write(SecretKey(entry, *secret), ValueText(value));
        }
    }

    void Flush()
    {
        FlushSet changed;
        try {
            CollectChanged(changed);
            WriteChanged(changed);
        } catch (...) {
            Remark(changed);
            throw;
        }
    }

    // Writes, in one transaction, the examined objects that are new or differ from their stored state.
    void WriteChanged(const FlushSet& changed)
    {
        struct Pending { Entry* entry; QByteArray stored; QByteArray secrets; };
        std::vector<Pending> pending;
        SQLite::Transaction transaction(connection->Database());
        for (Entry* entry : changed.entries) {
            const std::vector<Value> values = ReadColumns(*entry, &changed.owners);
            QByteArray stored = Encode(values);
            QByteArray storedSecrets = EncodeSecrets(*entry);
            const bool isNew = entry->state == EntryState::New;
            const bool rowChanged = isNew || !entry->hasStored || stored != entry->stored;
            const bool secretsChanged = isNew || storedSecrets != entry->storedSecrets;
            if (!rowChanged && !secretsChanged)
                continue;
            if (rowChanged)
                WriteRows(*entry, values, isNew);
            if (secretsChanged)
                WriteSecrets(*entry);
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
};

ObjectManager::ObjectManager(std::shared_ptr<Connection> connection, std::shared_ptr<const Mapping> mapping, std::shared_ptr<SecretStore> secrets)
    : m_core(std::make_shared<Core>())
{
    m_core->connection = std::move(connection);
    m_core->mapping = std::move(mapping);
    m_core->secrets = std::move(secrets);
    {
        std::lock_guard lock(newestMutex);
        newestCore = m_core;
    }
    rtti::SetReferenceResolver([](const ClassInfo& cls, const QUuid& id) -> ObjectPtr {
        auto core = NewestCore();
        if (!core)
            return nullptr;
        auto lock = core->Lock();
        const ClassMapping* m = core->mapping->Find(cls);
        return m ? core->Load(*m, id) : nullptr;
    });
}

ObjectManager::~ObjectManager()
{
    {
        std::lock_guard lock(newestMutex);
        if (newestCore.lock() == m_core)
            newestCore.reset();
    }
}

ObjectPtr ObjectManager::Find(const ClassInfo& cls, const QUuid& id)
{
    auto lock = m_core->Lock();
    return m_core->Load(m_core->mapping->Get(cls), id);
}

ObjectPtr ObjectManager::FindFirst(const ClassInfo& cls)
{
    auto lock = m_core->Lock();
    auto found = m_core->LoadWhere(m_core->mapping->Get(cls), {}, {}, QStringLiteral(" LIMIT 1"));
    return found.empty() ? nullptr : found.front();
}

std::vector<ObjectPtr> ObjectManager::FindAll(const ClassInfo& cls)
{
    auto lock = m_core->Lock();
    return m_core->LoadWhere(m_core->mapping->Get(cls), {}, {});
}

qint64 ObjectManager::Count(const ClassInfo& cls)
{
    auto lock = m_core->Lock();
    PreparedStatement& statement = m_core->connection->Prepared(QStringLiteral("SELECT COUNT(*) FROM %1").arg(Quoted(m_core->mapping->Get(cls).table.name)));
    statement.Step();
    const qint64 count = sqlite3_column_int64(statement.Raw(), 0);
    statement.Reset();
    return count;
}

void ObjectManager::Save(const ObjectPtr& object)
{
    auto lock = m_core->Lock();
    if (IsManaged(*object))
        throw std::logic_error("the object is already managed");
    m_core->AttachGraph(object, true);
}

void ObjectManager::SaveOrUpdate(const ObjectPtr& object)
{
    auto lock = m_core->Lock();
    m_core->AttachGraph(object, true);
}

ObjectPtr ObjectManager::Merge(const ObjectPtr& object)
{
    auto lock = m_core->Lock();
    QHash<const Object*, ObjectPtr> merged;
    return m_core->MergeOne(object, merged);
}

void ObjectManager::Remove(const ObjectPtr& object)
{
    auto lock = m_core->Lock();
    ObjectPtr target = object;
    if (!m_core->EntryOf(*object))
        target = m_core->Load(m_core->mapping->Get(object->GetClassInfo()), rtti::ObjectId(*object));
    if (!target)
        throw std::invalid_argument("the object to remove is not stored");
    std::vector<ObjectPtr> doomed;
    std::unordered_set<const Object*> visited;
    m_core->CollectRemovals(target, doomed, visited);
    {
        SQLite::Transaction transaction(m_core->connection->Database());
        for (const ObjectPtr& o : doomed)
            if (m_core->EntryOf(*o)->state == EntryState::Persistent)
                m_core->DeleteRows(*m_core->EntryOf(*o));
        transaction.commit();
    }
    for (const ObjectPtr& o : doomed) {
        const Entry& entry = *m_core->EntryOf(*o);
        if (m_core->secrets)
            for (const MemberInfo* secret : entry.mapping->secrets)
                m_core->secrets->Remove(SecretKey(entry, *secret));
        m_core->removedIds[&entry.mapping->Root()].insert(rtti::ObjectId(*o));
        m_core->Forget(entry);
    }
}

void ObjectManager::Flush()
{
    auto lock = m_core->Lock();
    m_core->Flush();
}

void ObjectManager::Refresh(const ObjectPtr& object)
{
    auto lock = m_core->Lock();
    Entry* entry = m_core->EntryOf(*object);
    if (!entry)
        throw std::invalid_argument("only a managed object can be refreshed");
    const ClassMapping& m = *entry->mapping;
    const auto rows = m_core->ReadRows(m.selectSql + m_core->ColumnCondition(m, m.Root().table.IdColumn().name), {rtti::ObjectId(*object)}, m);
    if (rows.empty())
        throw std::runtime_error("the object is no longer stored");
    m_core->ApplyRow(*entry, rows.front());
    m_core->InstallLists(*entry);
}

void ObjectManager::Clear()
{
    auto lock = m_core->Lock();
    m_core->DetachAll();
    m_core->entries.clear();
    m_core->byId.clear();
    m_core->removedIds.clear();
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
    return Core::Encode(m_core->ReadColumns(*entry, nullptr)) != entry->stored;
}

std::optional<QHash<QString, Value>> ObjectManager::StoredValues(const Object& object) const
{
    auto lock = m_core->Lock();
    const Entry* entry = m_core->EntryOf(object);
    if (!entry || !entry->hasStored)
        return std::nullopt;
    QHash<QString, Value> values;
    const std::vector<Value> stored = Snapshot::Decode(entry->stored);
    for (size_t i = 0; i < stored.size(); ++i)
        values.insert(entry->mapping->columns[i]->name, stored[i]);
    return values;
}

std::shared_ptr<Connection> ObjectManager::GetConnection() const
{
    return m_core->connection;
}

std::shared_ptr<const Mapping> ObjectManager::GetMapping() const
{
    return m_core->mapping;
}

}
