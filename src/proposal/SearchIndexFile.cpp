#include "proposal/SearchIndexFile.h"

#include "app/CsvLine.h"

#include <QIODevice>
#include <QLocale>
#include <QStringConverter>
#include <QStringDecoder>

namespace {

constexpr int kFieldCount = 8;
constexpr qint64 kChunkBytes = 1 << 20;
// Stands for one double quotation mark in the filter text, the caption and the filter property.
const QString kQuoteStandIn = QStringLiteral(">><<");

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in either letter case.
bool IsBracedGuid(const QString& text)
{
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
        return false;
    for (int i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? text[i] != u'-' : !IsHexDigit(text[i]))
            return false;
    }
    return true;
}

QString& ReplaceQuoteStandIn(QString& text)
{
    if (text.contains(kQuoteStandIn))
        text.replace(kQuoteStandIn, QStringLiteral("\""));
    return text;
}

}

std::optional<bool> ParseCatalogueBoolean(const QString& text)
{
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return number != 0;
}

namespace {

// The item of a line; sharedClass, when given, supplies one shared copy of a class name and its
// lower-case form.
using ClassNameSharing = std::function<const std::pair<QString, QString>&(const QString& className)>;

std::optional<TBOSearchItem> ParseLine(const QString& line, SearchIndexLineError* error, const ClassNameSharing& sharedClass)
{
    auto fail = [error](SearchIndexLineError reason) -> std::optional<TBOSearchItem> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    auto fields = SplitCsvLine(line, kFieldCount);
    if (fields.size() < kFieldCount)
        return fail(SearchIndexLineError::TooFewFields);
    if (!IsBracedGuid(fields[2].text))
        return fail(SearchIndexLineError::BadId);
    const auto isControl = ParseCatalogueBoolean(fields[3].text);
    const auto isRecommended = ParseCatalogueBoolean(fields[6].text);
    if (!isControl || !isRecommended)
        return fail(SearchIndexLineError::BadBoolean);
    if (error)
        *error = SearchIndexLineError::None;
    TBOSearchItem item;
    item.filterString = std::move(ReplaceQuoteStandIn(fields[0].text));
    item.itemID = QUuid::fromString(fields[2].text);
    item.isControl = *isControl;
    item.objectCaption = std::move(ReplaceQuoteStandIn(fields[4].text));
    item.itemHash = std::move(fields[5].text);
    item.isRecommendedItem = *isRecommended;
    item.FilterProperty = std::move(ReplaceQuoteStandIn(fields[7].text));
    if (sharedClass) {
        const auto& [name, lower] = sharedClass(fields[1].text);
        item._className = name;
        item.UpdateLowerCase(&lower);
    } else {
        item._className = std::move(fields[1].text);
        item.UpdateLowerCase();
    }
    return item;
}

}

std::optional<TBOSearchItem> ParseSearchIndexLine(const QString& line, SearchIndexLineError* error)
{
    return ParseLine(line, error, nullptr);
}

bool SearchIndexReader::Read(QIODevice& device, TSearchItemList& items)
{
    const QByteArray head = device.peek(4);
    const auto encoding = QStringConverter::encodingForData(head);
    if (encoding && *encoding != QStringConverter::Utf8)
        return ReadOtherEncoding(device, items, int(*encoding));
    if (head.startsWith("\xEF\xBB\xBF"))
        device.skip(3);
    return ReadUtf8(device, items);
}

// Reads in chunks, so that neither the file nor an overlong line is ever held whole.
bool SearchIndexReader::ReadUtf8(QIODevice& device, TSearchItemList& items)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // No bigger than the rest of the file: a small catalogue needs no large buffer.
    const qint64 chunkBytes =
        device.isSequential() ? kChunkBytes : qBound<qint64>(1, device.size() - device.pos(), kChunkBytes);
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    QByteArray pending;     // the start of a line that continues in the next chunk
    bool overlong = false;  // the current line is too long: its remaining bytes are dropped
    auto decodedLine = [&](QByteArrayView bytes) {
        if (overlong) {
            overlong = false;
            return Line(QString(), SearchIndexLineError::TooLong, items);
        }
        if (bytes.size() > kMaxSearchIndexLineBytes)
            return Line(QString(), SearchIndexLineError::TooLong, items);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        QString text = utf8.decode(bytes);
        const bool invalid = utf8.hasError();
        utf8.resetState();
        return Line(text, invalid ? SearchIndexLineError::InvalidText : SearchIndexLineError::None, items);
    };
    for (;;) {
        const qint64 got = device.read(chunk.data(), chunkBytes);
        if (got < 0)
            readFailed = true;
        if (got <= 0)
            break;
        const QByteArrayView data(chunk.constData(), got);
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = data.indexOf('\n', start);
            if (end < 0) {
                if (!overlong) {
                    pending.append(data.sliced(start));
                    if (pending.size() > kMaxSearchIndexLineBytes) {
                        overlong = true;
                        pending.clear();
                    }
                }
                break;
            }
            bool go;
            if (pending.isEmpty()) {
                go = decodedLine(data.sliced(start, end - start));
            } else {
                pending.append(data.sliced(start, end - start));
                go = decodedLine(pending);
                pending.clear();
            }
            if (!go)
                return false;
            start = end + 1;
        }
    }
    if (overlong || !pending.isEmpty())
        return decodedLine(pending);
    return true;
}

// UTF-16 and UTF-32 files, which a byte-order mark announces: decoded whole, then split.
bool SearchIndexReader::ReadOtherEncoding(QIODevice& device, TSearchItemList& items, int encoding)
{
    QStringDecoder decoder{QStringConverter::Encoding(encoding)};
    const QByteArray bytes = device.readAll();
    const QString text = decoder.decode(bytes);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).sliced(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const bool tooLong = line.size() > kMaxSearchIndexLineBytes;
        const bool invalid = line.contains(QChar::ReplacementCharacter);
        if (!Line(tooLong ? QString() : line.toString(),
                  tooLong ? SearchIndexLineError::TooLong
                          : invalid ? SearchIndexLineError::InvalidText : SearchIndexLineError::None,
                  items))
            return false;
        start = end + 1;
    }
    return true;
}

bool SearchIndexReader::Line(const QString& text, SearchIndexLineError decodeError, TSearchItemList& items)
{
    ++lineNumber;
    if (decodeError != SearchIndexLineError::None) {
        Bad(decodeError);
    } else if (!text.isEmpty()) {
        SearchIndexLineError error = SearchIndexLineError::None;
        auto item = ParseLine(text, &error, [this](const QString& className) -> const std::pair<QString, QString>& {
            auto known = classNames.find(className);
            if (known == classNames.end())
                known = classNames.insert(className, {className, LowerWithUserLocale(className)});
            return *known;
        });
        if (!item) {
            Bad(error);
        } else {
            if (!item->FilterProperty.isEmpty())
                item->FilterProperty = *filterProperties.insert(item->FilterProperty);
            items.push_back(std::make_shared<const TBOSearchItem>(std::move(*item)));
        }
    }
    return !shouldStop || !shouldStop();
}

void SearchIndexReader::Bad(SearchIndexLineError error)
{
    if (badLines++ == 0) {
        firstBadLine = lineNumber;
        firstError = error;
    }
}
