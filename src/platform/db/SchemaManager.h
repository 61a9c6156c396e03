// Builds, checks, completes and drops the tables of the mapped classes in a store.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Mapping.h"

#include <QHash>
#include <QStringList>

namespace db {

// What a check of the store against the mapping found. Errors and actions make it invalid;
// warnings (tables and columns the mapping does not know) do not.
struct SchemaReport {
    QStringList errors;
    QStringList warnings;
    QStringList actions;
    bool IsValid() const { return errors.isEmpty() && actions.isEmpty(); }
};

class SchemaManager {
public:
    SchemaManager(std::shared_ptr<Connection> connection, std::shared_ptr<const Mapping> mapping);

    // Creates every mapped table that does not exist yet, and the index of each foreign-key column.
    void Build();
    SchemaReport Validate();
    // Adds the missing tables and columns in one transaction; rows already stored stay, and their
    // references into a table created anew are cleared. Throws, with the store left unchanged,
    // when it would still not match the mapping (a column declared with a type of another kind
    // cannot be changed).
    void Update();
    // Creates the index of each foreign-key column that has none yet, each on its own: a store made
    // without them, or a table Update created, gets them. The store works without them, its writes
    // are only slower. Throws the first failure once every other index has been tried.
    void CreateMissingIndexes();
    // Drops every mapped table with all its rows.
    void Destroy();

private:
    QStringList ExistingTables();
    QStringList ExistingIndexes();
    // Declared types by upper-case column name.
    QHash<QString, QString> ExistingColumns(const QString& table);
    void ClearReferencesInto(const QStringList& createdTables);
    std::shared_ptr<Connection> m_connection;
    std::shared_ptr<const Mapping> m_mapping;
};

}
