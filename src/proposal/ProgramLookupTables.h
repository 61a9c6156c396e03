// The lookup tables of a program as the expression engine reads them: table name to (key to value
// text), names and keys lower-cased. The application's program caches provide them.
#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

using TLookupTable = QHash<QString, QString>;
using TProgramLookupTables = QHash<QString, TLookupTable>;

class ILookupTables {
public:
    virtual ~ILookupTables() = default;
    // The tables of the program with this id; null when the program has none. The tables stay
    // valid while the provider lives.
    virtual const TProgramLookupTables* ProgramLookupTables(const QUuid& programId) const = 0;
};

// Installs the provider the engines read (not owned); null: no program has tables.
void InstallLookupTables(const ILookupTables* tables);
const ILookupTables* InstalledLookupTables();
