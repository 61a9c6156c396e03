// Splits one line of the catalogue and value-list files: comma separated, double-quoted fields,
// strict delimiting (blanks never separate); reads a catalogue line's id and item; and cuts a
// value-list file into its lines.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct CsvField {
    QString text;    // without enclosing quotes; doubled quotes inside read as one
    qsizetype end;   // index in the line just past the field (its separator, or the line's end)
};

// The first maxFields fields of the line (all when maxFields < 0); none for an empty line.
std::vector<CsvField> SplitCsvLine(const QString& line, int maxFields = -1);

// A line of a catalogue file: field 0 is the item's id, and the rest of the line after field 4,
// its separator and the opening quote, without the closing quote, is the item's entity-graph JSON.
struct CatalogLine {
    QString id;                       // field 0 as written
    std::optional<QString> itemJson;  // none when the line has fewer than five fields
};

// None for an empty line.
std::optional<CatalogLine> ReadCatalogLine(const QString& line);

// The lines of a value-list file's text. A line ends at LF or CR LF, except inside a quoted first
// field, which holds line breaks and carriage returns as written; a quote that no later quotation
// mark closes ends at its own line's end.
QStringList SplitValueFileLines(const QString& text);
