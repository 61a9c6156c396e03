// How the declared entity classes map to tables, columns and foreign keys of the store.
#pragma once

#include "platform/rtti/ClassInfo.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

struct ClassMapping;
struct TableMapping;

// The UPDATEs of some of a table's columns, each text built once for its set of columns: a save
// writes the few changed columns of thousands of rows, and building the same text per row cost
// more than looking it up. Shared by the threads that save through one mapping.
class PartialUpdates {
public:
    // The UPDATE of the table's columns marked in `written` (one byte a column, in table order,
    // nonzero when written; the id never) in `rows` rows. Each row's parameters follow those of
    // the row before it: its marked columns in table order, then its id.
    QString Sql(const TableMapping& table, const std::string& written, int rows) const;

private:
    mutable std::mutex m_lock;
    mutable std::unordered_map<std::string, QString> m_bySet;  // `written` and the row count after it
};

// One column of a table. Member columns hold a simple member or a reference's id; a list's
// foreign column (a list without back reference) has no member of the element class.
struct ColumnMapping {
    QString name;
    rtti::Kind kind = rtti::Kind::Text;       // Guid for ids, references and list foreign columns
    const rtti::MemberInfo* member = nullptr; // simple member, reference or the id; null for a list foreign column
    const rtti::MemberInfo* listMember = nullptr; // the owner's list, for a list foreign column
    const ClassMapping* references = nullptr;  // mapped class whose table the foreign key points at
    int length = 0;
    bool notNull = false;
    bool isId = false;
    // The first column of the columns that hold one block of a family's slots (see
    // MemberInfo::blockSlots), this one and those right after it: their number, 0 for any other.
    int slotRun = 0;

    bool IsForeignKey() const { return references != nullptr && !isId; }
    QString SqlType() const;
    // The column as CREATE TABLE and ALTER TABLE ADD COLUMN write it.
    QString Definition() const;
};

// The table of one mapped class: its own members and those of unmapped ancestors above it.
struct TableMapping {
    QString name;
    std::vector<ColumnMapping> columns;  // the id column first

    const ColumnMapping& IdColumn() const { return columns.front(); }
    const ColumnMapping* FindColumn(const QString& column) const;
};

// A one-to-many list of an owner class: the column in the element's tables that holds the owner id.
struct ListMapping {
    const rtti::MemberInfo* member = nullptr;
    const rtti::ClassInfo* elementClass = nullptr;
    QString foreignColumn;
    const rtti::MemberInfo* backReference = nullptr;  // the element's reference to the owner, when mapped by one
};

// A mapped class with its mapped ancestors (joined tables, root first).
struct ClassMapping {
    const rtti::ClassInfo* cls = nullptr;
    const ClassMapping* parent = nullptr;        // nearest mapped ancestor
    TableMapping table;                          // this class's own table
    std::vector<const ClassMapping*> chain;      // root first, this class last
    std::vector<const ClassMapping*> descendants;  // mapped descendants, deepest first
    std::vector<ListMapping> lists;              // lists of this class and its ancestors
    std::vector<const rtti::MemberInfo*> secrets;  // kept outside the store's columns

    // Statements, prepared once per connection: reading joins the whole chain (alias t0 = root);
    // writing goes table by table.
    QString selectSql;   // every column of `columns`, without condition
    QString insertSql;   // own table, parameters in column order
    QString updateSql;   // own table, non-id columns in order, then the id; empty for a table of the id alone
    QString deleteSql;   // own table, by id
    QString existsSql;   // own table: a row with the id, as one value
    std::unique_ptr<PartialUpdates> partialUpdates = std::make_unique<PartialUpdates>();  // own table

    // Every column of the chain (the id once, root table first): the order in which rows are
    // read and stored states kept.
    std::vector<const ColumnMapping*> columns;
    bool hasListColumns = false;  // some column of the chain is a list foreign column
    // The columns of `columns` that hold a reference: the few that attaching and tracking an
    // object visit, out of hundreds.
    std::vector<const ColumnMapping*> referenceColumns;

    const ClassMapping& Root() const { return *chain.front(); }
    const rtti::MemberInfo& IdMember() const { return *table.IdColumn().member; }
    const ColumnMapping* FindColumn(const QString& column) const;
    // The table (of the chain) that holds a column.
    const ClassMapping* TableOwning(const QString& column) const;
};

// The mapped classes of one store: every entity class given, with the derived mapping data.
class Mapping {
public:
    explicit Mapping(const std::vector<const rtti::ClassInfo*>& classes);
    // The entity classes of the global registry (after the model's classes are registered).
    static std::shared_ptr<const Mapping> FromRegistry();

    // The mapping of a class: of itself when mapped, else of its nearest mapped ancestor; null when none.
    const ClassMapping* Find(const rtti::ClassInfo& cls) const;
    const ClassMapping& Get(const rtti::ClassInfo& cls) const;  // throws when the class is not mapped
    // Mapped classes in declaration order.
    const std::vector<std::unique_ptr<ClassMapping>>& Classes() const { return m_classes; }

private:
    void BuildTable(ClassMapping& mapping);
    void ResolveLists(ClassMapping& owner);
    static void BuildStatements(ClassMapping& mapping);
    std::vector<std::unique_ptr<ClassMapping>> m_classes;
    QHash<const rtti::ClassInfo*, const ClassMapping*> m_byClass;
};

// Quotes an identifier taken from the declarations.
QString Quoted(const QString& identifier);

// The automatic foreign column of a list without back reference or join column.
QString AutomaticListColumn(const rtti::MemberInfo& list);

}
