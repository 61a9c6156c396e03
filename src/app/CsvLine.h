// Splits one line of the catalogue and value-list files: comma separated, double-quoted fields,
// strict delimiting (blanks never separate).
#pragma once

#include <QString>
#include <vector>

struct CsvField {
    QString text;    // without enclosing quotes; doubled quotes inside read as one
    qsizetype end;   // index in the line just past the field (its separator, or the line's end)
};

// The first maxFields fields of the line (all when maxFields < 0); none for an empty line.
std::vector<CsvField> SplitCsvLine(const QString& line, int maxFields = -1);
