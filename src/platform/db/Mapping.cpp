/*
 * Derives from the declared entity classes the tables, columns, foreign keys and SQL texts by
 * which objects are stored. The constructor works in passes over all classes: it creates and links
 * the mappings, builds the tables from the roots down, resolves the lists, which may add a column
 * to another class's table, and writes the statements last. The order matters, because statements
 * and the column pointers kept beside them need tables that no longer grow. UPDATEs of a few
 * columns are built later, on demand, and cached under a lock.
 */
#include "platform/db/Mapping.h"

#include "platform/rtti/Registry.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace db {

namespace {

constexpr int kDefaultTextLength = 100;

// Counts the tables of the chain, the class's own included: 1 for a root, 2 for a class right
// below it. It needs a filled chain, so sorting by it has to wait until the linking loop is done.
int Depth(const ClassMapping& mapping)
{
    return int(mapping.chain.size());
}

// BuildTable names the column of a reference by this and ResolveLists the column of a list mapped
// by that reference; both must come to the same name, or the list would look for a column that the
// table lacks.
QString ReferenceColumn(const rtti::MemberInfo& reference)
{
    return reference.joinColumn.isEmpty() ? reference.ColumnName() : reference.joinColumn;
}

// Marks the first column of each block of a family's slots whose columns all follow it in order.
void MarkSlotRuns(std::vector<ColumnMapping>& columns)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        const rtti::MemberInfo* first = columns[i].member;
        // The bound keeps the look-ahead inside the vector: a block of 4 starting at index 7 of 10
        // columns would need 11 and is passed over.
        if (!first || first->blockSlots == 0 || i + size_t(first->blockSlots) > columns.size())
            continue;
        bool inOrder = true;
        // Compares addresses: the next columns must point at the members lying directly behind the
        // first one in the class. A slot without a column, such as one not stored, breaks the run,
        // and slotRun stays 0.
        for (int k = 1; k < first->blockSlots && inOrder; ++k)
            inOrder = columns[i + size_t(k)].member == first + k;
        if (inOrder)
            columns[i].slotRun = first->blockSlots;
    }
}

}

QString ColumnMapping::SqlType() const
{
    using rtti::Kind;
    switch (kind) {
    case Kind::Text:
        // A negative length means unlimited text, 0 the default: -1 gives TEXT, 0 gives
        // VARCHAR(100), 40 gives VARCHAR(40). SQLite itself does not enforce the length.
        if (length < 0)
            return QStringLiteral("TEXT");
        return QStringLiteral("VARCHAR(%1)").arg(length == 0 ? kDefaultTextLength : length);
    case Kind::Double:
    case Kind::DateTime:
        return QStringLiteral("REAL");
    case Kind::Guid:
    case Kind::Reference:
    case Kind::List:
        return QStringLiteral("CHAR(38)");
    case Kind::Integer:
    case Kind::Int64:
    case Kind::Currency:
    case Kind::Boolean:
    case Kind::Enumeration:
        return QStringLiteral("INTEGER");
    }
    return QStringLiteral("TEXT");
}

QString ColumnMapping::Definition() const
{
    QString definition = Quoted(name) + u' ' + SqlType();
    if (isId)
        definition += QStringLiteral(" NOT NULL PRIMARY KEY");
    else if (notNull)
        // The zero value lets a column be added to a table that already has rows.
        definition += kind == rtti::Kind::Text || kind == rtti::Kind::Guid ? QStringLiteral(" NOT NULL DEFAULT ''")
                                                                          : QStringLiteral(" NOT NULL DEFAULT 0");
    // The id of a class with a mapped parent gets this clause too, as BuildTable points it at the
    // parent's table. Where the connection enforces foreign keys, a row can then not be committed
    // without its parent row.
    if (references)
        // Deferred, so that one flush may write rows in any order; checked at its commit.
        definition += QStringLiteral(" REFERENCES %1(%2) DEFERRABLE INITIALLY DEFERRED")
                          .arg(Quoted(references->table.name), Quoted(references->table.IdColumn().name));
    return definition;
}

// Ignores letter case, as SQLite does for ASCII letters in column names, so ResolveLists does not
// add a second column that differs in case alone. The pointer leads into the vector and is void
// once the table gets another column.
const ColumnMapping* TableMapping::FindColumn(const QString& column) const
{
    for (const ColumnMapping& c : columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const ColumnMapping* ClassMapping::FindColumn(const QString& column) const
{
    const ClassMapping* owner = TableOwning(column);
    return owner ? owner->table.FindColumn(column) : nullptr;
}

// Searches from the root down, so a name that occurs in several tables, as the id does, is found
// in the topmost one.
const ClassMapping* ClassMapping::TableOwning(const QString& column) const
{
    for (const ClassMapping* c : chain)
        if (c->table.FindColumn(column))
            return c;
    return nullptr;
}

// The declaring class is part of the name, so lists of the same name in two classes get separate
// columns in one element table: a list Items of TOrder gives LIST_TOrder_Items_ID.
QString AutomaticListColumn(const rtti::MemberInfo& list)
{
    return QStringLiteral("LIST_") + list.owner->TypeName() + u'_' + list.StoredName() + QStringLiteral("_ID");
}

Mapping::Mapping(const std::vector<const rtti::ClassInfo*>& classes)
{
    for (const rtti::ClassInfo* cls : classes) {
        // A class given twice is mapped once.
        if (!cls->isEntity || m_byClass.contains(cls))
            continue;
        auto mapping = std::make_unique<ClassMapping>();
        mapping->cls = cls;
        // The mappings live on the heap, so the pointers kept here and in the links below hold
        // while m_classes grows.
        m_byClass.insert(cls, mapping.get());
        m_classes.push_back(std::move(mapping));
    }
    for (auto& mapping : m_classes) {
        // Stops at the nearest mapped ancestor; unmapped ones in between are passed over, and
        // BuildTable puts their members into this class's table.
        for (const rtti::ClassInfo* a = mapping->cls->parent; a && !mapping->parent; a = a->parent)
            mapping->parent = m_byClass.value(a, nullptr);
        // Follows the parent links that earlier turns of this loop have set, so the given list
        // must name mapped ancestors before their heirs.
        for (const ClassMapping* c = mapping.get(); c; c = c->parent)
            mapping->chain.insert(mapping->chain.begin(), c);
        for (const ClassMapping* a = mapping->parent; a; a = a->parent)
            const_cast<ClassMapping*>(a)->descendants.push_back(mapping.get());
    }
    // Ancestors first: a table takes over the lists and secrets of its mapped ancestors.
    std::vector<ClassMapping*> byDepth;
    for (auto& mapping : m_classes) {
        // Sorted in a loop of its own, since the depth of a descendant is known only after its own
        // turn in the loop above.
        std::stable_sort(mapping->descendants.begin(), mapping->descendants.end(),
                         [](const ClassMapping* a, const ClassMapping* b) { return Depth(*a) > Depth(*b); });
        byDepth.push_back(mapping.get());
    }
    std::stable_sort(byDepth.begin(), byDepth.end(), [](const ClassMapping* a, const ClassMapping* b) { return Depth(*a) < Depth(*b); });
    for (ClassMapping* mapping : byDepth)
        BuildTable(*mapping);
    // Again ancestors first: an heir copies the resolved lists of its parent.
    for (ClassMapping* mapping : byDepth)
        ResolveLists(*mapping);
    // Only now are the columns final, since a list of any class may have added one to any table.
    for (ClassMapping* mapping : byDepth)
        BuildStatements(*mapping);
}

void Mapping::BuildStatements(ClassMapping& mapping)
{
    QStringList selected, joins;
    for (size_t t = 0; t < mapping.chain.size(); ++t) {
        const TableMapping& table = mapping.chain[t]->table;
        const QString alias = QStringLiteral("t%1").arg(t);
        for (const ColumnMapping& column : table.columns) {
            // The join makes the ids of all tables of a chain equal, so the root's is read once
            // for all of them.
            if (t > 0 && column.isId)
                continue;
            // Points into the table's vector, and the SELECT gets the same column at the same
            // position. Adding a column to the table after this would leave the pointers dangling.
            mapping.columns.push_back(&column);
            mapping.hasListColumns = mapping.hasListColumns || column.listMember;
            if (column.member && column.member->kind == rtti::Kind::Reference)
                mapping.referenceColumns.push_back(&column);
            selected.append(alias + u'.' + Quoted(column.name));
        }
        // The id column's name stands on both sides of the condition, so it must be the same
        // throughout the chain. A second table B gives: JOIN "B" t1 ON t1."ID" = t0."ID".
        joins.append(t == 0 ? Quoted(table.name) + QStringLiteral(" t0")
                            : QStringLiteral("JOIN %1 %2 ON %2.%3 = t0.%3").arg(Quoted(table.name), alias, Quoted(table.IdColumn().name)));
    }
    mapping.selectSql = QStringLiteral("SELECT %1 FROM %2").arg(selected.join(u','), joins.join(u' '));

    const TableMapping& own = mapping.table;
    QStringList names, parameters, assignments;
    for (const ColumnMapping& column : own.columns) {
        names.append(Quoted(column.name));
        parameters.append(QStringLiteral("?"));
        if (!column.isId)
            assignments.append(Quoted(column.name) + QStringLiteral(" = ?"));
    }
    // Comes after the assignments, so the id is the last parameter of the UPDATE, though it is the
    // first of the INSERT.
    const QString byId = QStringLiteral(" WHERE %1 = ?").arg(Quoted(own.IdColumn().name));
    mapping.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Quoted(own.name), names.join(u','), parameters.join(u','));
    if (!assignments.isEmpty())  // a table of the id alone has nothing to update
        mapping.updateSql = QStringLiteral("UPDATE %1 SET %2").arg(Quoted(own.name), assignments.join(u',')) + byId;
    mapping.deleteSql = QStringLiteral("DELETE FROM %1").arg(Quoted(own.name)) + byId;
    mapping.existsSql = QStringLiteral("SELECT 1 FROM %1").arg(Quoted(own.name)) + byId;
}

// At least one column besides the id must be marked, or SET would have nothing to assign, and the
// string must have a byte for each column of the table.
QString PartialUpdates::Sql(const TableMapping& table, const std::string& written, int rows) const
{
    std::lock_guard lock(m_lock);
    std::string key = written;
    // The row count goes in as raw bytes of fixed size. As the marks of one table all have the
    // same length, two different requests cannot give the same key.
    key.append(reinterpret_cast<const char*>(&rows), sizeof rows);
    // A new key starts with an empty text, which the test below takes as not built yet. The
    // reference into the shared map is used only under the lock.
    QString& sql = m_bySet[key];
    if (sql.isEmpty()) {
        QStringList assignments;
        // For several rows the values come from v.column1, v.column2 and so on, SQLite's names for
        // the columns of a VALUES list. The size is read before the append, so the first written
        // column gets number 1.
        for (size_t i = 0; i < table.columns.size(); ++i)
            if (written[i] != 0 && !table.columns[i].isId)
                assignments.append(Quoted(table.columns[i].name) + (rows == 1 ? QStringLiteral(" = ?") : QStringLiteral(" = v.column%1").arg(assignments.size() + 1)));
        const QString id = Quoted(table.IdColumn().name);
        if (rows == 1) {
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(Quoted(table.name), assignments.join(u','), id);
        } else {
            // Joined with a list of rows by id: SQLite looks each row up by the id's index.
            const QString row = u'(' + QStringList(assignments.size() + 1, QStringLiteral("?")).join(u',') + u')';
            // The id follows the written columns in each row. With A and B written in two rows:
            // UPDATE "T" SET "A" = v.column1,"B" = v.column2 FROM (VALUES (?,?,?),(?,?,?)) AS v
            // WHERE "T"."ID" = v.column3.
            sql = QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %1.%4 = v.column")
                      .arg(Quoted(table.name), assignments.join(u','), QStringList(rows, row).join(u','), id)
                + QString::number(assignments.size() + 1);
        }
    }
    return sql;
}

QString Quoted(const QString& identifier)
{
    // A quote inside the name is doubled, as SQL asks: a"b becomes "a""b".
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void Mapping::BuildTable(ClassMapping& mapping)
{
    const rtti::MemberInfo* id = mapping.cls->IdMember();
    if (!id)
        throw std::logic_error("entity class without identity: " + mapping.cls->name.toStdString());
    mapping.table.name = mapping.cls->TableName();
    ColumnMapping idColumn;
    idColumn.name = id->ColumnName();
    idColumn.kind = rtti::Kind::Guid;
    idColumn.member = id;
    idColumn.isId = true;
    idColumn.notNull = true;
    // Null for a root. IsForeignKey leaves ids out, so this link shows in the table's definition
    // without making the id count as a reference.
    idColumn.references = mapping.parent;
    mapping.table.columns.push_back(idColumn);

    // Own members and those of the unmapped ancestors in between, base first.
    std::vector<const rtti::ClassInfo*> segment;
    // Takes the class itself, though mapped, then climbs to just below the next mapped ancestor.
    // With A and C mapped and B between them not, C's table holds the members of B, then those of
    // C.
    for (const rtti::ClassInfo* c = mapping.cls; c && (c == mapping.cls || !m_byClass.contains(c)); c = c->parent)
        segment.insert(segment.begin(), c);
    if (mapping.parent) {
        // The inherited lists must stay in front: ResolveLists tells them from the class's own by
        // their index alone.
        mapping.lists = mapping.parent->lists;
        mapping.secrets = mapping.parent->secrets;
    }
    for (const rtti::ClassInfo* c : segment) {
        for (const rtti::MemberInfo& m : c->members) {
            if (!m.stored || m.isId)
                continue;
            if (m.secret) {
                mapping.secrets.push_back(&m);
                continue;
            }
            if (m.kind == rtti::Kind::List) {
                // A list has no column in its owner's table; the foreign column is filled in by
                // ResolveLists.
                mapping.lists.push_back(ListMapping{&m, m.TargetClass(), {}, nullptr});
                continue;
            }
            ColumnMapping column;
            column.member = &m;
            // A reference column stays nullable whatever the member declares. With foreign keys
            // enforced, SQLite adds a column with REFERENCES to an existing table only if its
            // default is NULL.
            if (m.kind == rtti::Kind::Reference) {
                column.name = ReferenceColumn(m);
                column.kind = rtti::Kind::Guid;
                // Null when neither the target class nor an ancestor of it is mapped; the column
                // then holds the id without a REFERENCES clause.
                column.references = Find(*m.TargetClass());
            } else {
                column.name = m.ColumnName();
                column.kind = m.kind;
                column.length = m.length;
                column.notNull = !m.nullable;
            }
            mapping.table.columns.push_back(column);
        }
    }
    // Columns that ResolveLists adds later go to the end, so the runs marked here stay whole.
    MarkSlotRuns(mapping.table.columns);
}

void Mapping::ResolveLists(ClassMapping& owner)
{
    const size_t inherited = owner.parent ? owner.parent->lists.size() : 0;
    for (size_t i = 0; i < owner.lists.size(); ++i) {
        ListMapping& list = owner.lists[i];
        // BuildTable copied these before they were resolved, so they are taken again from the
        // parent, whose turn came earlier. With two inherited lists and one own, entries 0 and 1
        // are copied and only entry 2 is worked out.
        if (i < inherited) {
            list = owner.parent->lists[i];
            continue;
        }
        const ClassMapping* element = Find(*list.elementClass);
        if (!element)
            throw std::logic_error("list of an unmapped class: " + list.member->fieldName.toStdString());
        // The element's own reference already has its column from BuildTable, so the list just
        // shares its name.
        if (!list.member->mappedBy.isEmpty()) {
            list.backReference = list.elementClass->FindProperty(list.member->mappedBy);
            if (!list.backReference || list.backReference->kind != rtti::Kind::Reference)
                throw std::logic_error("list mapped by an unknown reference: " + list.member->mappedBy.toStdString());
            list.foreignColumn = ReferenceColumn(*list.backReference);
            continue;
        }
        list.foreignColumn = list.member->joinColumn.isEmpty() ? AutomaticListColumn(*list.member) : list.member->joinColumn;
        auto& elementTable = const_cast<ClassMapping*>(element)->table;
        // A join column may name a column that the element's table already has; that one is used
        // as it is.
        if (elementTable.FindColumn(list.foreignColumn))
            continue;
        ColumnMapping column;
        column.name = list.foreignColumn;
        column.kind = rtti::Kind::Guid;
        column.listMember = list.member;
        column.references = &owner;
        elementTable.columns.push_back(column);
    }
}

std::shared_ptr<const Mapping> Mapping::FromRegistry()
{
    return std::make_shared<const Mapping>(rtti::Registry::Global().Classes());
}

// Needs only m_byClass, not finished tables, so BuildTable and ResolveLists can call it halfway
// through the construction.
const ClassMapping* Mapping::Find(const rtti::ClassInfo& cls) const
{
    for (const rtti::ClassInfo* c = &cls; c; c = c->parent)
        if (const ClassMapping* mapping = m_byClass.value(c, nullptr))
            return mapping;
    return nullptr;
}

const ClassMapping& Mapping::Get(const rtti::ClassInfo& cls) const
{
    const ClassMapping* mapping = Find(cls);
    if (!mapping)
        throw std::invalid_argument("class is not mapped to the store: " + cls.name.toStdString());
    return *mapping;
}

}
