#include "app/CsvLine.h"

std::vector<CsvField> SplitCsvLine(const QString& line, int maxFields)
{
    std::vector<CsvField> fields;
    if (line.isEmpty())
        return fields;
    qsizetype pos = 0;
    while (maxFields < 0 || int(fields.size()) < maxFields) {
        QString text;
        if (pos < line.size() && line[pos] == u'"') {
            ++pos;
            while (pos < line.size()) {
                if (line[pos] == u'"') {
                    if (pos + 1 < line.size() && line[pos + 1] == u'"') {
                        text += u'"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                text += line[pos++];
            }
        }
        // Unquoted text, or what follows a closing quote up to the separator.
        while (pos < line.size() && line[pos] != u',')
            text += line[pos++];
        fields.push_back({text, pos});
        if (pos >= line.size())
            break;
        ++pos;  // the separator: a field follows, empty when the line ends here
        if (pos == line.size() && (maxFields < 0 || int(fields.size()) < maxFields)) {
            fields.push_back({QString(), pos});
            break;
        }
    }
    return fields;
}
