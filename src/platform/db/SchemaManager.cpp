#include "platform/db/SchemaManager.h"

#include "platform/core/Trace.h"
#include "platform/db/ColumnValues.h"

#include <QScopeGuard>
#include <exception>
#include <functional>
#include <stdexcept>

namespace db {

namespace {

bool ContainsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);  // SQLite names ignore letter case
}

// SQLite's affinity of a declared column type: what it turns stored values into. Two declarations
// with the same affinity (VARCHAR(100) and TEXT) keep values alike; different ones do not.
QString Affinity(const QString& declared)
{
    const QString type = declared.toUpper();
    if (type.contains(u"INT"))
        return QStringLiteral("INTEGER");
    if (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT"))
        return QStringLiteral("TEXT");
    if (type.isEmpty() || type.contains(u"BLOB"))
        return QStringLiteral("BLOB");
    if (type.contains(u"REAL") || type.contains(u"FLOA") || type.contains(u"DOUB"))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

QString CreateTableSql(const TableMapping& table, bool ifNotExists)
{
    QStringList definitions;
    for (const ColumnMapping& column : table.columns)
        definitions.append(column.Definition());
    return QStringLiteral("CREATE TABLE %1%2 (%3)")
        .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), Quoted(table.name), definitions.join(u", "));
}

// The index of a foreign-key column. SQLite finds by it the rows that point at a row being inserted
// or deleted, which it looks for at every such write while a deferred key of the transaction is
// still unresolved (a file written before its building, a client info pointing back at its file):
// without it each of those writes reads the whole child table, and a flush of many new files grew
// with the square of their number.
QString IndexName(const TableMapping& table, const ColumnMapping& column)
{
    return QStringLiteral("IX_%1_%2").arg(table.name, column.name);
}

// Hands every foreign-key column whose index is not named in `existing` to `create`, with the
// statement that makes its index.
void ForEachMissingIndex(const Mapping& mapping, const QStringList& existing, const std::function<void(const QString&)>& create)
{
    for (const auto& m : mapping.Classes())
        for (const ColumnMapping& column : m->table.columns)
            if (const QString name = IndexName(m->table, column); column.IsForeignKey() && !ContainsName(existing, name))
                create(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(Quoted(name), Quoted(m->table.name), Quoted(column.name)));
}

}

SchemaManager::SchemaManager(std::shared_ptr<Connection> connection, std::shared_ptr<const Mapping> mapping)
    : m_connection(std::move(connection))
    , m_mapping(std::move(mapping))
{
}

void SchemaManager::Build()
{
    std::lock_guard lock(m_connection->Mutex());
    SQLite::Transaction transaction(m_connection->Database());
    for (const auto& mapping : m_mapping->Classes())
        m_connection->Execute(CreateTableSql(mapping->table, true));
    ForEachMissingIndex(*m_mapping, {}, [&](const QString& sql) { m_connection->Execute(sql); });
    transaction.commit();
}

SchemaReport SchemaManager::Validate()
{
    std::lock_guard lock(m_connection->Mutex());
    SchemaReport report;
    const QStringList tables = ExistingTables();
    QStringList mappedTables;
    for (const auto& mapping : m_mapping->Classes()) {
        const TableMapping& table = mapping->table;
        mappedTables.append(table.name);
        if (!ContainsName(tables, table.name)) {
            report.errors.append(QStringLiteral("Table %1 not found").arg(table.name));
            report.actions.append(QStringLiteral("Create table %1").arg(table.name));
            continue;
        }
        const QHash<QString, QString> columns = ExistingColumns(table.name);
        QStringList mappedColumns;
        for (const ColumnMapping& column : table.columns) {
            mappedColumns.append(column.name);
            const auto existing = columns.constFind(column.name.toUpper());
            if (existing == columns.constEnd()) {
                report.errors.append(QStringLiteral("Column %1.%2 not found").arg(table.name, column.name));
                report.actions.append(QStringLiteral("Add column %1.%2").arg(table.name, column.name));
            } else if (Affinity(*existing) != Affinity(column.SqlType())) {
                // Values of the wrong kind would read as zero and be written back so.
                report.errors.append(QStringLiteral("Column %1.%2 is declared %3 instead of %4").arg(table.name, column.name, *existing, column.SqlType()));
                report.actions.append(QStringLiteral("Change the type of column %1.%2").arg(table.name, column.name));
            }
        }
        for (const QString& column : columns.keys())
            if (!ContainsName(mappedColumns, column))
                report.warnings.append(QStringLiteral("Column %1.%2 is not mapped").arg(table.name, column));
    }
    for (const QString& table : tables)
        if (!ContainsName(mappedTables, table))
            report.warnings.append(QStringLiteral("Table %1 is not mapped").arg(table));
    return report;
}

void SchemaManager::Update()
{
    std::lock_guard lock(m_connection->Mutex());
    const auto forgetStatements = qScopeGuard([this] { m_connection->ForgetStatements(); });
    {
        SQLite::Transaction transaction(m_connection->Database());
        const QStringList tables = ExistingTables();
        QStringList created;
        for (const auto& mapping : m_mapping->Classes()) {
            const TableMapping& table = mapping->table;
            if (!ContainsName(tables, table.name)) {
                m_connection->Execute(CreateTableSql(table, false));
                created.append(table.name);
                continue;
            }
            const QHash<QString, QString> columns = ExistingColumns(table.name);
            for (const ColumnMapping& column : table.columns)
                if (!columns.contains(column.name.toUpper()))
                    m_connection->Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Quoted(table.name), column.Definition()));
        }
        ClearReferencesInto(created);
        // Checked before the commit: a store that cannot be brought up to date is left exactly
        // as it was (the rollback undoes what was added), so whoever keeps it keeps the original.
        const SchemaReport after = Validate();
        if (!after.IsValid())
            throw std::runtime_error("the store still differs from the mapping: " + after.errors.join(u"; ").toStdString());
        transaction.commit();
    }
}

void SchemaManager::CreateMissingIndexes()
{
    std::lock_guard lock(m_connection->Mutex());
    // Each index on its own: one that cannot be made keeps none of the others from the store.
    std::exception_ptr firstFailure;
    ForEachMissingIndex(*m_mapping, ExistingIndexes(), [&](const QString& sql) {
        try {
            m_connection->Execute(sql);
        } catch (...) {
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    });
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

void SchemaManager::ClearReferencesInto(const QStringList& createdTables)
{
    // Rows that pointed into a table created anew point at rows that no longer exist: every later
    // save of them would break the foreign key, so the references are cleared.
    for (const auto& mapping : m_mapping->Classes())
        for (const ColumnMapping& column : mapping->table.columns) {
            if (!column.IsForeignKey() || column.notNull || !ContainsName(createdTables, column.references->table.name))
                continue;
            const QString& target = column.references->table.name;
            PreparedStatement& clear = m_connection->Prepared(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 IS NOT NULL AND %2 NOT IN (SELECT %3 FROM %4)")
                                                                  .arg(Quoted(mapping->table.name), Quoted(column.name),
                                                                       Quoted(column.references->table.IdColumn().name), Quoted(target)));
            if (const int cleared = clear.Execute(); cleared > 0)
                trace::Write(QStringLiteral("DB Schema: cleared %1 references of %2.%3 to rows of %4 that no longer exist")
                                 .arg(cleared).arg(mapping->table.name, column.name, target));
        }
}

void SchemaManager::Destroy()
{
    std::lock_guard lock(m_connection->Mutex());
    m_connection->ForgetStatements();
    ForeignKeysOff foreignKeysOff(*m_connection);  // dropping must not check rows of other tables
    SQLite::Transaction transaction(m_connection->Database());
    for (const auto& mapping : m_mapping->Classes())
        m_connection->Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Quoted(mapping->table.name)));
    transaction.commit();
}

QStringList SchemaManager::ExistingTables()
{
    QStringList tables;
    PreparedStatement& query = m_connection->Prepared(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (query.Step())
        tables.append(std::get<QString>(ReadValue(query.Raw(), 0, rtti::Kind::Text)));
    return tables;
}

QStringList SchemaManager::ExistingIndexes()
{
    QStringList indexes;
    PreparedStatement& query = m_connection->Prepared(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    while (query.Step())
        indexes.append(std::get<QString>(ReadValue(query.Raw(), 0, rtti::Kind::Text)));
    return indexes;
}

QHash<QString, QString> SchemaManager::ExistingColumns(const QString& table)
{
    QHash<QString, QString> columns;
    PreparedStatement& query = m_connection->Prepared(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
    BindValue(query.Raw(), 1, table);
    while (query.Step())
        columns.insert(std::get<QString>(ReadValue(query.Raw(), 0, rtti::Kind::Text)).toUpper(),
                       std::get<QString>(ReadValue(query.Raw(), 1, rtti::Kind::Text)));
    return columns;
}

}
