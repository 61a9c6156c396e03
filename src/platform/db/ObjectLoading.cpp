#include "platform/db/ObjectLoading.h"

#include "platform/db/ColumnValues.h"
#include "platform/db/ObjectSecrets.h"
#include "platform/db/ObjectSnapshots.h"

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

void LoadList(Core& core, rtti::ListSlot::Items& items, const ClassInfo& ownerClass, const MemberInfo& member, const QUuid& ownerId)
{
    const ClassMapping& owner = core.mapping->Get(ownerClass);
    const auto list = std::find_if(owner.lists.begin(), owner.lists.end(), [&](const ListMapping& l) { return l.member == &member; });
    const ClassMapping& element = core.mapping->Get(*list->elementClass);
    for (ObjectPtr& item : LoadWhere(core, element, ColumnCondition(element, list->foreignColumn), {ownerId}))
        items.push_back(std::move(item));
}

}

std::vector<Row> ReadRows(Connection& connection, const QString& sql, const std::vector<Value>& parameters, const ClassMapping& m)
{
    PreparedStatement& statement = connection.Prepared(sql);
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

bool RowExists(Connection& connection, const ClassMapping& m, const QUuid& id)
{
    PreparedStatement& statement = connection.Prepared(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(Quoted(m.table.name), Quoted(m.table.IdColumn().name)));
    BindValue(statement.Raw(), 1, id);
    const bool found = statement.Step();
    statement.Reset();
    return found;
}

QString ColumnCondition(const ClassMapping& m, const QString& column)
{
    const ClassMapping* owner = m.TableOwning(column);
    const auto index = std::find(m.chain.begin(), m.chain.end(), owner) - m.chain.begin();
    return QStringLiteral(" WHERE t%1.%2 = ?").arg(index).arg(Quoted(column));
}

ObjectPtr Load(Core& core, const ClassMapping& m, const QUuid& id)
{
    if (id.isNull())
        return nullptr;
    if (ObjectPtr managed = core.Managed(m, id))
        return managed;
    const ClassMapping& concrete = Concrete(*core.connection, m, id);
    const auto rows = ReadRows(*core.connection, concrete.selectSql + ColumnCondition(concrete, concrete.Root().table.IdColumn().name), {id}, concrete);
    return rows.empty() ? nullptr : Materialize(core, concrete, rows.front());
}

std::vector<ObjectPtr> LoadWhere(Core& core, const ClassMapping& m, const QString& condition, const std::vector<Value>& parameters, const QString& limit)
{
    std::vector<ObjectPtr> result;
    for (const Row& row : ReadRows(*core.connection, m.selectSql + condition + QStringLiteral(" ORDER BY t0.rowid") + limit, parameters, m)) {
        const QUuid id = AsUuid(row.front());
        ObjectPtr object = core.Managed(m, id);
        if (!object) {
            const ClassMapping& concrete = m.descendants.empty() ? m : Concrete(*core.connection, m, id);
            object = &concrete == &m ? Materialize(core, m, row) : Load(core, concrete, id);
        }
        if (object)
            result.push_back(std::move(object));
    }
    return result;
}

void ApplyRow(Core& core, Entry& entry, const Row& row)
{
    rtti::Object& object = *entry.object;
    for (size_t i = 0; i < row.size(); ++i) {
        const ColumnMapping& column = *entry.mapping->columns[i];
        if (column.listMember)
            continue;
        if (column.member->kind == rtti::Kind::Reference)
            column.member->referenceSlot(object)->SetId(AsUuid(row[i]));
        else
            column.member->store(object, row[i]);
    }
    LoadSecrets(core.secrets.get(), entry);
    entry.hasStored = true;
    if (entry.mapping->hasListColumns)
        entry.stored = Encode(row);  // list foreign columns are read back from here
    // Read back through the members, so values the members normalise do not count as changes.
    entry.stored = Encode(ReadColumns(entry, nullptr));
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
        auto loader = [loadingCore, &ownerClass, member, ownerId](rtti::ListSlot::Items& items) {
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
