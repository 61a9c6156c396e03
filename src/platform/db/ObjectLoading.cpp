#include "platform/db/ObjectLoading.h"

#include "platform/db/ColumnValues.h"
#include "platform/db/ObjectSecrets.h"
#include "platform/db/ObjectSnapshots.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace db {

using rtti::ClassInfo;
using rtti::MemberInfo;
using rtti::Value;

namespace {

// The most derived mapped class whose table holds the id.
const ClassMapping& Concrete(Connection& connection, const ClassMapping& m, const QUuid& id)
{
    for (const ClassMapping* descendant : m.descendants)
        if (RowExists(connection, *descendant, id))
            return *descendant;
    return m;
}

ObjectPtr Materialize(Core& core, const ClassMapping& m, const Row& row)
{
    if (!m.cls->factory)
        throw std::logic_error("no factory for class " + m.cls->name.toStdString());
    ObjectPtr object = m.cls->factory();
    m.IdMember().store(*object, row.front());
    Entry& entry = core.Attach(object, m, EntryState::Persistent);
    ApplyRow(core, entry, row);
    InstallLists(core, entry);
    return object;
}

// The current row of a statement over the class's columns, its texts shared through the pool.
void ReadRow(sqlite3_stmt* statement, const ClassMapping& m, Row& row, TextPool& texts)
{
    // Most columns of an item are empty: they stay as made, without reading a value.
    row.clear();
    row.resize(m.columns.size());
    auto& pooled = texts.ColumnsOf(&m, m.columns.size());
    for (size_t c = 0; c < m.columns.size(); ++c)
        if (sqlite3_column_type(statement, int(c)) != SQLITE_NULL)
            row[c] = ReadValue(statement, int(c), m.columns[c]->kind, texts, pooled[c]);
}

// The managed object a row stands for, else the object loaded from it; null when none.
ObjectPtr RowObject(Core& core, const ClassMapping& m, const Row& row)
{
    const QUuid id = AsUuid(row.front());
    ObjectPtr object = core.Managed(m, id);
    if (!object) {
        const ClassMapping& concrete = m.descendants.empty() ? m : Concrete(*core.connection, m, id);
        object = &concrete == &m ? Materialize(core, m, row) : Load(core, concrete, id);
    }
    return object;
}

// Owners whose list of that member waits for its first read, still managed here with the same
// class, besides the one being read; their entries are taken out of the waiting lists.
std::vector<std::pair<ObjectPtr, QUuid>> TakeWaitingOwners(Core& core, const ClassInfo& ownerClass, const MemberInfo& member, const QUuid& ownerId)
{
    std::vector<std::pair<ObjectPtr, QUuid>> owners;
    const auto waiting = core.pendingLists.find(&member);
    if (waiting == core.pendingLists.end())
        return owners;
    std::vector<PendingList> rest;
    for (PendingList& pending : waiting->second) {
        if (pending.loader.expired())
            continue;
        if (pending.ownerClass != &ownerClass) {
            rest.push_back(std::move(pending));
            continue;
        }
        ObjectPtr owner = pending.owner.lock();
        const Entry* entry = owner ? core.EntryOf(*owner) : nullptr;
        if (entry && pending.ownerId != ownerId && rtti::ObjectId(*owner) == pending.ownerId)
            owners.emplace_back(std::move(owner), pending.ownerId);
    }
    waiting->second = std::move(rest);
    return owners;
}

// The index in the class's columns of the column of that name, as its joined select reads it.
size_t ColumnIndex(const ClassMapping& m, const QString& column)
{
    const ClassMapping* owner = m.TableOwning(column);
    const ColumnMapping* found = owner ? owner->table.FindColumn(column) : nullptr;
    const auto it = std::find(m.columns.begin(), m.columns.end(), found);
    if (it == m.columns.end())
        throw std::logic_error("no column " + column.toStdString() + " in " + m.cls->name.toStdString());
    return size_t(it - m.columns.begin());
}

// Owners per query of a batch: a fixed count (unused places bound to NULL) keeps one statement.
constexpr size_t kOwnersPerQuery = 500;

void LoadList(Core& core, rtti::ListSlot::Items& items, const ClassInfo& ownerClass, const MemberInfo& member, const QUuid& ownerId)
{
    if (const auto loaded = core.batchLoaded.find({&member, ownerId}); loaded != core.batchLoaded.end()) {
        items = std::move(loaded.value());
        core.batchLoaded.erase(loaded);
        return;
    }
    const ClassMapping& owner = core.mapping->Get(ownerClass);
    const auto list = std::find_if(owner.lists.begin(), owner.lists.end(), [&](const ListMapping& l) { return l.member == &member; });
    const ClassMapping& element = core.mapping->Get(*list->elementClass);
    const auto others = TakeWaitingOwners(core, ownerClass, member, ownerId);
    if (others.empty()) {
        for (ObjectPtr& item : LoadWhere(core, element, ColumnCondition(element, list->foreignColumn), {ownerId}))
            items.push_back(std::move(item));
        return;
    }

    // Every waiting list of the member at once: each owner's rows still come in store order.
    std::vector<QUuid> ownerIds{ownerId};
    for (const auto& other : others)
        ownerIds.push_back(other.second);
    const size_t ownerColumn = ColumnIndex(element, list->foreignColumn);
    // Read in store order past the foreign column's index (the unary plus): the owners of a batch
    // hold most rows of the table, and through the index each owner's rows would be fetched apart
    // and every row sorted again.
    const QString sql = element.selectSql + QStringLiteral(" WHERE +") + ColumnOf(element, list->foreignColumn) + QStringLiteral(" IN (?")
                        + QStringLiteral(",?").repeated(kOwnersPerQuery - 1) + QStringLiteral(") ORDER BY t0.rowid");
    // A statement of its own, stepped while its rows load (which may run other queries, this
    // one included), so a large batch never holds all its rows at once.
    PreparedStatement statement(core.connection->Database(), sql);
    QHash<QUuid, std::vector<ObjectPtr>> byOwner;
    Row row;
    for (size_t first = 0; first < ownerIds.size(); first += kOwnersPerQuery) {
        for (size_t i = 0; i < kOwnersPerQuery; ++i)
            BindValue(statement.Raw(), int(i + 1), first + i < ownerIds.size() ? Value(ownerIds[first + i]) : Value());
        while (statement.Step()) {
            ReadRow(statement.Raw(), element, row, core.texts);
            if (ObjectPtr object = RowObject(core, element, row))
                byOwner[AsUuid(row[ownerColumn])].push_back(std::move(object));
        }
        statement.Reset();
    }
    for (const auto& [other, id] : others)
        core.batchLoaded[{&member, id}] = std::move(byOwner[id]);
    // The other lists take theirs now, so none of them reads the store again later.
    try {
        for (const auto& [other, id] : others)
            member.listSlot(*other)->GetItems();
    } catch (...) {
        core.batchLoaded.clear();
        throw;
    }
    core.batchLoaded.clear();
    items = std::move(byOwner[ownerId]);
}

}

std::vector<Row> ReadRows(Connection& connection, const QString& sql, const std::vector<Value>& parameters, const ClassMapping& m, TextPool& texts)
{
    PreparedStatement& statement = connection.Prepared(sql);
    sqlite3_stmt* raw = statement.Raw();
    for (size_t i = 0; i < parameters.size(); ++i)
        BindValue(raw, int(i + 1), parameters[i]);
    std::vector<Row> rows;
    while (statement.Step())
        ReadRow(raw, m, rows.emplace_back(), texts);
    statement.Reset();  // rows are read in full first: loading them may reuse this statement
    return rows;
}

bool RowExists(Connection& connection, const ClassMapping& m, const QUuid& id)
{
    PreparedStatement& statement = connection.Prepared(m.existsSql);
    BindValue(statement.Raw(), 1, id);
    const bool found = statement.Step();
    statement.Reset();
    return found;
}

QString ColumnOf(const ClassMapping& m, const QString& column)
{
    const ClassMapping* owner = m.TableOwning(column);
    const auto index = std::find(m.chain.begin(), m.chain.end(), owner) - m.chain.begin();
    return QStringLiteral("t%1.%2").arg(index).arg(Quoted(column));
}

QString ColumnCondition(const ClassMapping& m, const QString& column)
{
    return QStringLiteral(" WHERE ") + ColumnOf(m, column) + QStringLiteral(" = ?");
}

ObjectPtr Load(Core& core, const ClassMapping& m, const QUuid& id)
{
    if (id.isNull())
        return nullptr;
    if (ObjectPtr managed = core.Managed(m, id))
        return managed;
    const ClassMapping& concrete = Concrete(*core.connection, m, id);
    const auto rows = ReadRows(*core.connection, concrete.selectSql + ColumnCondition(concrete, concrete.Root().table.IdColumn().name), {id}, concrete, core.texts);
    return rows.empty() ? nullptr : Materialize(core, concrete, rows.front());
}

std::vector<ObjectPtr> LoadWhere(Core& core, const ClassMapping& m, const QString& condition, const std::vector<Value>& parameters, const QString& limit)
{
    PreparedStatement& statement = core.connection->Prepared(m.selectSql + condition + QStringLiteral(" ORDER BY t0.rowid") + limit);
    sqlite3_stmt* raw = statement.Raw();
    for (size_t i = 0; i < parameters.size(); ++i)
        BindValue(raw, int(i + 1), parameters[i]);
    // A row whose object is managed already is not read past its id: the managed object stands for
    // it, and its other columns (a file's measures among them) can be large.
    std::vector<std::pair<ObjectPtr, Row>> found;
    while (statement.Step()) {
        auto& [managed, row] = found.emplace_back();
        if (sqlite3_column_type(raw, 0) != SQLITE_NULL)
            managed = core.Managed(m, AsUuid(ReadValue(raw, 0, m.columns.front()->kind)));
        if (!managed)
            ReadRow(raw, m, row, core.texts);
    }
    statement.Reset();  // rows are read in full first: loading them may reuse this statement
    std::vector<ObjectPtr> result;
    for (auto& [managed, row] : found)
        if (ObjectPtr object = managed ? std::move(managed) : RowObject(core, m, row))
            result.push_back(std::move(object));
    return result;
}

void ApplyRow(Core& core, Entry& entry, const Row& row)
{
    rtti::Object& object = *entry.object;
    const auto& columns = entry.mapping->columns;
    // Each member is read back right after its store (which writes its own field only), so values
    // the members normalise do not count as changes; list foreign columns have no member and keep
    // the row's value. Most slots of an item are empty in the store and in the object alike:
    // storing nothing over nothing changes nothing, and the slot reads back as no value.
    Snapshot stored(columns.size(), Snapshot::LongTexts::Shared);
    for (size_t i = 0; i < row.size(); ++i) {
        const ColumnMapping& column = *columns[i];
        const Value& value = row[i];
        if (column.listMember) {
            stored.Append(value);
            continue;
        }
        if (column.member->kind == rtti::Kind::Reference)
            column.member->referenceSlot(object)->SetId(AsUuid(value));
        else if (rtti::IsNull(value) && rtti::IsNull(column.member->read(object))) {
            stored.Append(value);
            continue;
        } else
            column.member->store(object, value);
        stored.Append(MemberColumnValue(column, object));
    }
    LoadSecrets(core.secrets.get(), entry);
    entry.hasStored = true;
    entry.stored = stored.TakeState();
    entry.storedSecrets = EncodeSecrets(entry);
    core.marked.Withdraw(object);
}

void InstallLists(Core& core, Entry& entry)
{
    const QUuid ownerId = rtti::ObjectId(*entry.object);
    const ClassInfo& ownerClass = *entry.mapping->cls;
    std::weak_ptr<Core> loadingCore = core.weak_from_this();
    for (const ListMapping& list : entry.mapping->lists) {
        rtti::ListSlot* slot = list.member->listSlot(*entry.object);
        const MemberInfo* member = list.member;
        auto token = std::make_shared<const char>();
        auto& waiting = core.pendingLists[member];
        if (waiting.size() == waiting.capacity() && waiting.size() >= 64)  // drop what has loaded since
            waiting.erase(std::remove_if(waiting.begin(), waiting.end(), [](const PendingList& p) { return p.loader.expired(); }), waiting.end());
        waiting.push_back({entry.object, &ownerClass, ownerId, token});
        auto loader = [loadingCore, &ownerClass, member, ownerId, token = std::move(token)](rtti::ListSlot::Items& items) {
            // The manager that loaded the owner, or the one that replaced it after a clear.
            auto current = loadingCore.lock();
            if (!current)
                current = NewestCore();
            if (!current)
                throw std::logic_error("a list is read after its store was closed");
            auto lock = current->Lock();
            LoadList(*current, items, ownerClass, *member, ownerId);
        };
        slot->SetLoader(std::move(loader));
        if (!member->lazy)
            slot->GetItems();
    }
}

}
