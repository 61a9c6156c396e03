#include "proposal/SearchIndexFile.h"

#include "platform/core/LargeBlocks.h"

#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QStringConverter>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kFieldCount = 8;
constexpr qint64 kChunkBytes = 1 << 20;
// Stands for one double quotation mark in the filter text, the caption and the filter property.
constexpr QByteArrayView kQuoteStandIn(">><<");
constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// The value of each byte as a hex digit; -1 for a byte that is none.
constexpr std::array<signed char, 256> kHexDigitValues = [] {
    std::array<signed char, 256> values{};
    for (int c = 0; c < 256; ++c)
        values[size_t(c)] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                                     : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                            : -1);
    return values;
}();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in either letter case; nothing for any other text.
std::optional<QUuid> BracedGuid(QByteArrayView text)
{
    // Where each of the 16 bytes' two digits start.
    static constexpr int digitPairs[16] = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-')
        return std::nullopt;
    uchar bytes[16];
    int bad = 0;  // negative once a digit is no hex digit
    for (int i = 0; i < 16; ++i) {
        const int high = kHexDigitValues[uchar(text[digitPairs[i]])];
        const int low = kHexDigitValues[uchar(text[digitPairs[i] + 1])];
        bad |= high | low;
        bytes[i] = uchar(uint(high) << 4 | uint(low));
    }
    if (bad < 0)
        return std::nullopt;
    return QUuid(uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3],
                 ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8], bytes[9], bytes[10],
                 bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
}

// Where the byte is first found at or after from; -1 when nowhere.
qsizetype IndexOfByte(QByteArrayView text, char byte, qsizetype from)
{
    if (from >= text.size())
        return -1;
    const void* found = std::memchr(text.data() + from, byte, size_t(text.size() - from));
    return found ? static_cast<const char*>(found) - text.data() : -1;
}

bool EqualsAsciiIgnoringCase(QByteArrayView text, QByteArrayView lower)
{
    if (text.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c) != lower[i])
            return false;
    }
    return true;
}

// The catalogue's usual Boolean texts at once; any other text as ParseCatalogueBoolean reads it.
std::optional<bool> CatalogueBoolean(QByteArrayView text)
{
    if (text.size() == 1 && (text[0] == '0' || text[0] == '1'))
        return text[0] == '1';
    if (EqualsAsciiIgnoringCase(text, "false"))
        return false;
    if (EqualsAsciiIgnoringCase(text, "true"))
        return true;
    return ParseCatalogueBoolean(StringFromUtf8(text));
}

// The text with every stand-in replaced by a quotation mark; scratch holds it when it changes.
QByteArrayView ReplaceQuoteStandIn(QByteArrayView text, std::string& scratch)
{
    const std::string_view standIn(kQuoteStandIn.data(), size_t(kQuoteStandIn.size()));
    const std::string_view from(text.data(), size_t(text.size()));
    size_t found = from.find(standIn);
    if (found == std::string_view::npos)
        return text;
    scratch.clear();
    size_t start = 0;
    for (; found != std::string_view::npos; found = from.find(standIn, start)) {
        scratch.append(from.substr(start, found - start));
        scratch.push_back('"');
        start = found + standIn.size();
    }
    scratch.append(from.substr(start));
    return {scratch.data(), qsizetype(scratch.size())};
}

}

// The fields of one line, split as the catalogue's lines are (comma separated, double-quoted
// fields with doubled quotes inside, blanks never separating) and checked.
struct SearchIndexFields {
    QByteArrayView filter;
    QByteArrayView className;
    QUuid id;
    bool isControl = false;
    QByteArrayView caption;
    QByteArrayView hash;
    bool isRecommended = false;
    QByteArrayView property;

    // The fields as split, before they are checked, and the buffers of those that are not a plain
    // part of the line: reused from line to line, as setting them up anew takes longer than a
    // short line's splitting.
    std::array<QByteArrayView, kFieldCount> field;
    std::array<std::string, kFieldCount> unquoted;
    std::array<std::string, kFieldCount> replaced;

    SearchIndexLineError Split(QByteArrayView line)
    {
        int count = 0;
        const qsizetype size = line.size();
        qsizetype pos = 0;
        while (count < kFieldCount) {
            std::string& text = unquoted[size_t(count)];
            bool inScratch = false;
            QByteArrayView quoted;  // the quoted part, while it needs no unescaping
            if (pos < size && line[pos] == '"') {
                ++pos;
                for (;;) {
                    const qsizetype quote = IndexOfByte(line, '"', pos);
                    const qsizetype end = quote < 0 ? size : quote;
                    const QByteArrayView part = line.sliced(pos, end - pos);
                    if (quote >= 0 && quote + 1 < size && line[quote + 1] == '"') {
                        // A doubled quote: the field is built in its buffer.
                        if (!inScratch) {
                            text.assign(part.data(), size_t(part.size()));
                            inScratch = true;
                        } else {
                            text.append(part.data(), size_t(part.size()));
                        }
                        text.push_back('"');
                        pos = quote + 2;
                        continue;
                    }
                    if (inScratch)
                        text.append(part.data(), size_t(part.size()));
                    else
                        quoted = part;
                    pos = quote < 0 ? size : quote + 1;
                    break;
                }
            }
            // Unquoted text, or what follows a closing quote up to the separator.
            qsizetype comma = IndexOfByte(line, ',', pos);
            if (comma < 0)
                comma = size;
            const QByteArrayView rest = line.sliced(pos, comma - pos);
            if (!inScratch && (quoted.isEmpty() || rest.isEmpty())) {
                field[size_t(count)] = quoted.isEmpty() ? rest : quoted;
            } else {
                if (!inScratch)
                    text.assign(quoted.data(), size_t(quoted.size()));
                text.append(rest.data(), size_t(rest.size()));
                field[size_t(count)] = QByteArrayView(text.data(), qsizetype(text.size()));
            }
            ++count;
            pos = comma;
            if (pos >= size)
                break;
            ++pos;  // the separator: a field follows, empty when the line ends here
            if (pos == size && count < kFieldCount) {
                field[size_t(count++)] = {};
                break;
            }
        }
        if (count < kFieldCount)
            return SearchIndexLineError::TooFewFields;
        const auto id = BracedGuid(field[2]);
        if (!id)
            return SearchIndexLineError::BadId;
        const auto control = CatalogueBoolean(field[3]);
        const auto recommended = CatalogueBoolean(field[6]);
        if (!control || !recommended)
            return SearchIndexLineError::BadBoolean;
        filter = ReplaceQuoteStandIn(field[0], replaced[0]);
        className = field[1];
        this->id = *id;
        isControl = *control;
        caption = ReplaceQuoteStandIn(field[4], replaced[4]);
        hash = field[5];
        isRecommended = *recommended;
        property = ReplaceQuoteStandIn(field[7], replaced[7]);
        return SearchIndexLineError::None;
    }
};

// What a reader has loaded: the entries and their texts, kept together as long as any entry is
// referenced. Class names and filter properties repeat across the catalogue: one copy of each.
struct SearchIndexReader::Loaded {
    struct Storage {
        struct ItemBlock {
            memory::LargeBlock memory;
            qsizetype capacity = 0;
            qsizetype used = 0;
            TBOSearchItem* Items() const { return reinterpret_cast<TBOSearchItem*>(memory.get()); }
        };

        TSearchTextWriter texts;
        std::vector<ItemBlock> blocks;
        size_t nextBlockBytes;

        // Small blocks first, growing, unless the file is large enough to fill huge ones.
        explicit Storage(bool large)
            : texts(large ? qsizetype(memory::kHugePageBytes) : 16 * 1024),
              nextBlockBytes(large ? memory::kHugePageBytes : 16 * sizeof(TBOSearchItem))
        {
        }
        Storage(const Storage&) = delete;
        Storage& operator=(const Storage&) = delete;
        ~Storage()
        {
            for (const ItemBlock& block : blocks)
                std::destroy_n(block.Items(), block.used);
        }

        TBOSearchItem& Next()
        {
            if (blocks.empty() || blocks.back().used == blocks.back().capacity) {
                blocks.push_back({memory::AllocateLargeBlock(nextBlockBytes),
                                  qsizetype(nextBlockBytes / sizeof(TBOSearchItem))});
                nextBlockBytes = std::min(nextBlockBytes * 2, memory::kHugePageBytes);
            }
            ItemBlock& block = blocks.back();
            return *new (block.Items() + block.used++) TBOSearchItem;
        }

        qsizetype Count() const
        {
            qsizetype count = 0;
            for (const ItemBlock& block : blocks)
                count += block.used;
            return count;
        }

        void ReleaseUnused() const
        {
            texts.ReleaseUnused();
            if (!blocks.empty())
                memory::ReleaseUnusedTail(blocks.back().memory, size_t(blocks.back().used) * sizeof(TBOSearchItem));
        }
    };

    explicit Loaded(bool large) : storage(std::make_shared<Storage>(large)) {}

    // Appends the entries from the given one on to the list, which grows once to its new size.
    void List(qsizetype from, TSearchItemList& items) const
    {
        items.reserve(items.size() + size_t(storage->Count() - from));
        for (const Storage::ItemBlock& block : storage->blocks) {
            const qsizetype skipped = std::min(from, block.used);
            from -= skipped;
            for (qsizetype i = skipped; i < block.used; ++i)
                items.push_back(TSearchItemRef(storage, block.Items() + i));
        }
    }

    std::shared_ptr<Storage> storage;
    QHash<QByteArray, const TBOSearchItem*> classes;     // class name -> its first entry
    QHash<QByteArray, const TBOSearchItem*> properties;  // filter property -> its first entry
    SearchIndexFields fields;
    std::string lower;
};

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

std::optional<TBOSearchItem> ParseSearchIndexLine(const QString& line, SearchIndexLineError* error)
{
    const QByteArray bytes = line.toUtf8();
    SearchIndexFields fields;
    const SearchIndexLineError result = fields.Split(bytes);
    if (error)
        *error = result;
    if (result != SearchIndexLineError::None)
        return std::nullopt;
    return TBOSearchItem(StringFromUtf8(fields.filter), QString(), StringFromUtf8(fields.className), fields.id,
                         fields.isControl, StringFromUtf8(fields.caption), QString(), QString(),
                         StringFromUtf8(fields.hash), fields.isRecommended, StringFromUtf8(fields.property));
}

SearchIndexReader::SearchIndexReader() = default;
SearchIndexReader::~SearchIndexReader() = default;

bool SearchIndexReader::Read(QIODevice& device, TSearchItemList& items)
{
    if (!loaded)
        loaded = std::make_unique<Loaded>(!device.isSequential() && device.size() >= qint64(memory::kHugePageBytes));
    // The list is made once the entries are known, in one piece of the size it needs; what was
    // read before a failure is listed all the same.
    const qsizetype before = loaded->storage->Count();
    bool complete = false;
    try {
        complete = ReadEntries(device);
    } catch (...) {
        loaded->List(before, items);
        throw;
    }
    loaded->List(before, items);
    loaded->storage->ReleaseUnused();
    return complete;
}

bool SearchIndexReader::ReadEntries(QIODevice& device)
{
    const QByteArray head = device.peek(4);
    const auto encoding = QStringConverter::encodingForData(head);
    if (encoding && *encoding != QStringConverter::Utf8)
        return ReadOtherEncoding(device, int(*encoding));
    if (head.startsWith(kByteOrderMark))
        device.skip(kByteOrderMark.size());
    return ReadUtf8(device);
}

// Reads in chunks, so that neither the file nor an overlong line is ever held whole. Lines are
// split and checked as bytes; only what the entry keeps is copied.
bool SearchIndexReader::ReadUtf8(QIODevice& device)
{
    // No bigger than the rest of the file: a small catalogue needs no large buffer.
    const qint64 chunkBytes =
        device.isSequential() ? kChunkBytes : qBound<qint64>(1, device.size() - device.pos(), kChunkBytes);
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    QByteArray pending;     // the start of a line that continues in the next chunk
    bool overlong = false;  // the current line is too long: its remaining bytes are dropped
    auto decodedLine = [&](QByteArrayView bytes) {
        if (overlong) {
            overlong = false;
            return Line({}, SearchIndexLineError::TooLong);
        }
        if (bytes.size() > kMaxSearchIndexLineBytes)
            return Line({}, SearchIndexLineError::TooLong);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // Each line is decoded on its own, so a byte-order mark at its start is no part of it.
        if (bytes.startsWith(kByteOrderMark))
            bytes = bytes.sliced(kByteOrderMark.size());
        return Line(bytes, bytes.isValidUtf8() ? SearchIndexLineError::None : SearchIndexLineError::InvalidText);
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
            const qsizetype end = IndexOfByte(data, '\n', start);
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
bool SearchIndexReader::ReadOtherEncoding(QIODevice& device, int encoding)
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
        const QByteArray utf8 = tooLong || invalid ? QByteArray() : line.toUtf8();
        if (!Line(utf8,
                  tooLong ? SearchIndexLineError::TooLong
                          : invalid ? SearchIndexLineError::InvalidText : SearchIndexLineError::None))
            return false;
        start = end + 1;
    }
    return true;
}

bool SearchIndexReader::Line(QByteArrayView bytes, SearchIndexLineError decodeError)
{
    ++lineNumber;
    if (decodeError != SearchIndexLineError::None) {
        Bad(decodeError);
    } else if (!bytes.isEmpty()) {
        const SearchIndexLineError error = loaded->fields.Split(bytes);
        if (error != SearchIndexLineError::None)
            Bad(error);
        else
            Add(loaded->fields);
    }
    return !shouldStop || !shouldStop();
}

void SearchIndexReader::Add(const SearchIndexFields& fields)
{
    Loaded::Storage& storage = *loaded->storage;
    TSearchTextWriter& texts = storage.texts;
    TBOSearchItem& item = storage.Next();
    texts.Set(item.filterString, fields.filter);
    const QByteArrayView lower = LowerUtf8WithUserLocale(fields.filter, loaded->lower);
    if (std::equal(lower.begin(), lower.end(), fields.filter.begin(), fields.filter.end()))
        TSearchTextWriter::Share(item.lowerFilterString, item.filterString);
    else
        texts.Set(item.lowerFilterString, lower);
    if (!fields.className.isEmpty()) {
        const auto known = loaded->classes.constFind(
            QByteArray::fromRawData(fields.className.data(), fields.className.size()));
        if (known != loaded->classes.cend()) {
            TSearchTextWriter::Share(item._className, (*known)->_className);
            TSearchTextWriter::Share(item.lowerClassName, (*known)->lowerClassName);
        } else {
            texts.Set(item._className, fields.className);
            texts.Set(item.lowerClassName, LowerUtf8WithUserLocale(fields.className, loaded->lower));
            loaded->classes.insert(fields.className.toByteArray(), &item);
        }
    }
    item.itemID = fields.id;
    item.isControl = fields.isControl;
    texts.Set(item.objectCaption, fields.caption);
    texts.Set(item.itemHash, fields.hash);
    item.isRecommendedItem = fields.isRecommended;
    if (!fields.property.isEmpty()) {
        const auto known = loaded->properties.constFind(
            QByteArray::fromRawData(fields.property.data(), fields.property.size()));
        if (known != loaded->properties.cend()) {
            TSearchTextWriter::Share(item.FilterProperty, (*known)->FilterProperty);
        } else {
            texts.Set(item.FilterProperty, fields.property);
            loaded->properties.insert(fields.property.toByteArray(), &item);
        }
    }
}

void SearchIndexReader::Bad(SearchIndexLineError error)
{
    if (badLines++ == 0) {
        firstBadLine = lineNumber;
        firstError = error;
    }
}
