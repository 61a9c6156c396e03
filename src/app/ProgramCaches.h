// The documents every stored program carries (measure library, funding sources, report templates,
// lookup tables), decoded once per fill and kept by program id, so screens and the expression
// engine never touch the store or JSON to read them.
#pragma once

#include <QHash>
#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

class TIBF_Program;
struct ProgramReports;
struct TFundingSources;
struct TMeasures;

// Lookup tables of one program: table name -> (key -> value). Names and keys are lower case
// (ProgramDataKey); a dual table's key is "primary##secondary" (DualLookupKey). Values as written.
using TProgramLookupTable = QHash<QString, QString>;
using TProgramLookupTables = QHash<QString, TProgramLookupTable>;

// The one lower-casing of program data keys (table names and keys, class and property names of
// permissions): the user locale's rules. Writers and readers of the caches both use it.
QString ProgramDataKey(const QString& text);
// The key of a dual table's row, built from the keys as written.
QString DualLookupKey(const QString& primaryKey, const QString& secondaryKey);

// A report's stored content: Base64 of a zlib stream of UTF-8 text (anything before a "<" among
// the first four bytes, such as a byte-order mark, dropped), else plain Base64 of UTF-8 text.
// Throws std::runtime_error when neither reading gives UTF-8 text.
QString DecodeReportContent(const QString& stored);

class TProgramCaches {
public:
    // Empties the caches and decodes every given program. A document that cannot be read leaves
    // its program without that entry; lookup tables keep what was read before an error.
    void Load(const std::vector<std::shared_ptr<TIBF_Program>>& programs);
    void Clear();

    // Null when the program has no such entry. What a caller holds stays valid after the next fill.
    std::shared_ptr<const TMeasures> Measures(const QUuid& programId) const { return programsMeasures.value(programId); }
    std::shared_ptr<const TFundingSources> FundingSources(const QUuid& programId) const
    {
        return programsFundingSources.value(programId);
    }
    std::shared_ptr<const ProgramReports> Reports(const QUuid& programId) const { return programsReports.value(programId); }
    std::shared_ptr<const TProgramLookupTables> LookupTables(const QUuid& programId) const
    {
        return programsLookupTables.value(programId);
    }
    // The value of a row; null text when the program, the table or the key is missing. Table and
    // key are looked up lower-cased (for a dual table, pass DualLookupKey(primary, secondary)).
    QString LookupValue(const QUuid& programId, const QString& table, const QString& key) const;
    bool HasLookupValue(const QUuid& programId, const QString& table, const QString& key) const;

private:
    QHash<QUuid, std::shared_ptr<const TMeasures>> programsMeasures;
    QHash<QUuid, std::shared_ptr<const TFundingSources>> programsFundingSources;
    QHash<QUuid, std::shared_ptr<const ProgramReports>> programsReports;
    QHash<QUuid, std::shared_ptr<const TProgramLookupTables>> programsLookupTables;
};
