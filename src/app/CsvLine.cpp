/*
 * Cuts text by scanning for quotes, commas and line feeds from a moving position. SplitCsvLine
 * also records where each field ends in the raw line, and ReadCatalogLine relies on that index to
 * take the item's JSON out uncut, commas included.
 */
#include "app/CsvLine.h"

std::vector<CsvField> SplitCsvLine(const QString& line, int maxFields)
{
    std::vector<CsvField> fields;
    if (line.isEmpty())
        return fields;
    const QStringView view(line);
    const qsizetype size = line.size();
    qsizetype pos = 0;
    while (maxFields < 0 || int(fields.size()) < maxFields) {
        QString text;
        // Only a quote at the very start of a field opens quoting. The line a,"b ""c""",d gives
        // the texts a, b "c" and d, with ends 1, 11 and 13.
        if (pos < size && line[pos] == u'"') {
            ++pos;
            for (;;) {
                const qsizetype quote = line.indexOf(u'"', pos);
                // Without a closing quote the rest of the line, commas included, belongs to this
                // field.
                if (quote < 0) {
                    text += view.sliced(pos);
                    pos = size;
                    break;
                }
                text += view.sliced(pos, quote - pos);
                if (quote + 1 < size && line[quote + 1] == u'"') {
                    text += u'"';
                    pos = quote + 2;
                    continue;
                }
                pos = quote + 1;
                break;
            }
        }
        // Unquoted text, or what follows a closing quote up to the separator.
        qsizetype comma = line.indexOf(u',', pos);
        if (comma < 0)
            comma = size;
        if (text.isEmpty())
            text = line.mid(pos, comma - pos);
        else
            text += view.sliced(pos, comma - pos);
        pos = comma;
        fields.push_back({text, pos});
        if (pos >= size)
            break;
        ++pos;  // the separator: a field follows, empty when the line ends here
        // The loop would otherwise lose the empty last field: "a," gives "a" with end 1 and an
        // empty text with end 2, unless maxFields is already reached.
        if (pos == size && (maxFields < 0 || int(fields.size()) < maxFields)) {
            fields.push_back({QString(), pos});
            break;
        }
    }
    return fields;
}

std::optional<CatalogLine> ReadCatalogLine(const QString& line)
{
    const auto fields = SplitCsvLine(line, 5);
    if (fields.empty())
        return std::nullopt;
    CatalogLine read{fields[0].text, std::nullopt};
    if (fields.size() < 5)
        return read;
    // Cut by position, since field 4's text may also occur earlier in the line.
    QString json = line.mid(fields[4].end + 2);
    // In 7,a,b,c,d,"{}" field 4 ends at 9, so the cut starts at 11 and leaves {}" before the last
    // character goes. When nothing follows field 4, the JSON is empty but present.
    json.chop(1);
    read.itemJson = json;
    return read;
}

QStringList SplitValueFileLines(const QString& text)
{
    QStringList lines;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype from = pos;  // where the line's end is looked for: past a quoted first field
        if (text[pos] == u'"') {
            qsizetype quote = pos + 1;
            for (;;) {
                quote = text.indexOf(u'"', quote);
                if (quote < 0 || quote + 1 >= size || text[quote + 1] != u'"')
                    break;
                quote += 2;
            }
            if (quote >= 0)
                from = quote + 1;
        }
        const qsizetype lineFeed = text.indexOf(u'\n', from);
        qsizetype end = lineFeed < 0 ? size : lineFeed;
        // Comparing with `from` keeps the look back inside this line: for a line feed at position
        // 0 it would otherwise read index -1.
        if (end > from && text[end - 1] == u'\r')
            --end;
        lines.append(text.mid(pos, end - pos));
        // Text that ends with a line feed gives no extra empty line, because the position then
        // equals the size.
        pos = lineFeed < 0 ? size : lineFeed + 1;
    }
    return lines;
}
