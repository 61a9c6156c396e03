// libFuzzer target: the line splitter of the catalogue and value-list files, the reading of a
// catalogue line's id and item, and the cutting of a value-list file into lines. Any line must
// split into fields whose ends lie in the line at a separator or its end, a split of the first
// fields must agree with the full split, and a catalogue line's item must be the text after field
// 4's separator and opening quote. A value-list file's lines must follow each other through the
// text, each ended by LF, CR LF or the text's end, and only a quoted one may hold a line break.
#include "app/CsvLine.h"

#include <QList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, const QString& line)
{
    std::fprintf(stderr, "%s in line: %s\n", what, qPrintable(line));
    std::abort();
}

void CheckLine(const QString& line)
{
    const auto all = SplitCsvLine(line);
    if (line.isEmpty() != all.empty())
        Fail("an empty split for a line with text, or fields for an empty line", line);
    qsizetype previous = -1;
    for (const CsvField& field : all) {
        if (field.end <= previous || field.end > line.size() || (field.end < line.size() && line[field.end] != u','))
            Fail("a field end that is no separator of the line", line);
        previous = field.end;
    }
    for (int count : {1, 2, 5}) {
        const auto first = SplitCsvLine(line, count);
        if (first.size() != std::min<size_t>(all.size(), size_t(count)))
            Fail("a split of the first fields with another count", line);
        for (size_t i = 0; i < first.size(); ++i)
            if (first[i].text != all[i].text || first[i].end != all[i].end)
                Fail("a split of the first fields that differs from the full split", line);
    }
    const auto catalog = ReadCatalogLine(line);
    if (catalog.has_value() == all.empty() || (catalog && catalog->id != all[0].text))
        Fail("a catalogue line whose id is not its first field", line);
    if (catalog && catalog->itemJson.has_value() != (all.size() >= 5))
        Fail("a catalogue item without five fields before it", line);
    if (catalog && catalog->itemJson && !catalog->itemJson->isEmpty()) {
        const qsizetype start = all[4].end + 2;
        if (QStringView(line).sliced(start, catalog->itemJson->size()) != *catalog->itemJson
            || start + catalog->itemJson->size() + 1 != line.size())
            Fail("a catalogue item that is not the rest of the line", line);
    }
}

void CheckValueFile(const QString& text)
{
    const qsizetype size = text.size();
    qsizetype pos = 0;
    for (const QString& line : SplitValueFileLines(text)) {
        if (!QStringView(text).sliced(pos).startsWith(line))
            Fail("a value-file line that does not start where the one before ended", text);
        if (!line.startsWith(u'"') && line.contains(u'\n'))
            Fail("an unquoted value-file line over a line break", text);
        pos += line.size();
        if (pos < size && text[pos] == u'\r')
            ++pos;
        if (pos < size && text[pos++] != u'\n')
            Fail("a value-file line that ends at no line break", text);
    }
    if (pos != size)
        Fail("value-file text after the last line", text);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckValueFile(text);
    CheckLine(text);
    for (QStringView line : QStringView(text).split(u'\n'))
        CheckLine(line.toString());
    return 0;
}
