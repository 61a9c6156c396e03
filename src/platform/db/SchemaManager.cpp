#include "platform/db/SchemaManager.h"

#include "platform/db/ColumnValues.h"

#include <stdexcept>

namespace db {

namespace {

bool ContainsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);  // SQLite names ignore letter case
}

QString CreateTableSql(const TableMapping& table, bool ifNotExists)
{
    QStringList definitions;
    for (const ColumnMapping& column : table.columns)
        definitions.append(column.Definition());
    return QStringLiteral("CREATE TABLE %1%2 (%3)")
        .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), Quoted(table.name), definitions.join(u", "));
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
        const QStringList columns = ExistingColumns(table.name);
        QStringList mappedColumns;
        for (const ColumnMapping& column : table.columns) {
            mappedColumns.append(column.name);
            if (!ContainsName(columns, column.name)) {
                report.errors.append(QStringLiteral("Column %1.%2 not found").arg(table.name, column.name));
                report.actions.append(QStringLiteral("Add column %1.%2").arg(table.name, column.name));
            }
        }
        for (const QString& column : columns)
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
    {
        SQLite::Transaction transaction(m_connection->Database());
        const QStringList tables = ExistingTables();
        for (const auto& mapping : m_mapping->Classes()) {
            const TableMapping& table = mapping->table;
            if (!ContainsName(tables, table.name)) {
                m_connection->Execute(CreateTableSql(table, false));
                continue;
            }
            const QStringList columns = ExistingColumns(table.name);
            for (const ColumnMapping& column : table.columns)
                if (!ContainsName(columns, column.name))
                    m_connection->Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(Quoted(table.name), column.Definition()));
        }
        transaction.commit();
    }
    m_connection->ForgetStatements();
    const SchemaReport after = Validate();
    if (!after.IsValid())
        throw std::runtime_error("the store still differs from the mapping: " + after.errors.join(u"; ").toStdString());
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

QStringList SchemaManager::ExistingColumns(const QString& table)
{
    QStringList columns;
    PreparedStatement& query = m_connection->Prepared(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    BindValue(query.Raw(), 1, table);
    while (query.Step())
        columns.append(std::get<QString>(ReadValue(query.Raw(), 0, rtti::Kind::Text)));
    return columns;
}

}
