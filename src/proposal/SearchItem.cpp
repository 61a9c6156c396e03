/*
 * Stores the texts of catalogue entries as UTF-8 in blocks that a writer fills front to back, and
 * lower-cases text for searching. An entry built from strings, or copied from another, passes its
 * ten texts to OwnTexts, which puts them in one block. Set writes the layout that Utf8 reads back,
 * so the two must change together. A text is only a pointer into a block and is valid only while
 * that block's writer lives.
 */
#include "proposal/SearchItem.h"

#include <QLocale>
#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kLargestTextBlock = qsizetype(memory::kHugePageBytes);

// Lower-cases the ASCII letters of the bytes into out, which has room for as many; false when a
// byte is no ASCII character (out then holds nothing of use). One plain pass the compiler can run
// many bytes at a time.
bool LowerAsciiBytes(QByteArrayView bytes, char* out)
{
    const auto* in = reinterpret_cast<const uchar*>(bytes.data());
    uchar seen = 0;
    for (qsizetype i = 0, size = bytes.size(); i < size; ++i) {
        const uchar c = in[i];
        seen |= c;
        // Below 'A' the subtraction wraps to a large value, so one comparison tests both ends of
        // the range. Its result, 1 or 0, shifted by 5 is the bit that tells the cases apart: 'G'
        // (0x47) gives 6 and becomes 0x67, 'g'; '[' (0x5B) gives 26 and stays.
        out[i] = char(c | uchar(uchar(c - 'A') < 26) << 5);
    }
    // A byte of 0x80 or more leaves its top bit in seen, so one test after the loop is enough.
    return seen < 0x80;
}

// Whether the user's locale lower-cases every ASCII character as ASCII does (not so where a
// capital I has another lower case).
bool LocaleLowersAsciiPlainly()
{
    QString ascii;
    for (char16_t c = 1; c < 0x80; ++c)
        ascii.append(QChar(c));
    QString plain = ascii;
    for (QChar& c : plain)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return LowerWithUserLocale(ascii) == plain;
}

}

QString StringFromUtf8(QByteArrayView utf8)
{
    QString text = QString::fromUtf8(utf8);
    if (utf8.startsWith("\xEF\xBB\xBF"))
        text.prepend(QChar(QChar::ByteOrderMark));
    return text;
}

QByteArrayView TSearchText::Utf8() const
{
    if (!bytes)
        return {};
    quint32 size;
    // Texts follow one another without padding, so the length can lie at any address and is copied
    // out, not read through a cast pointer.
    std::memcpy(&size, bytes, sizeof size);
    return {bytes + sizeof size, qsizetype(size)};
}

void TSearchTextWriter::Set(TSearchText& text, QByteArrayView utf8)
{
    const qsizetype need = Footprint(utf8);
    if (need == 0) {
        text.bytes = nullptr;
        return;
    }
    if (left < need) {
        // The room left in the old block is given up, but the block stays, as earlier texts point
        // into it. If 4096 is next, a text of 5000 bytes needs 5004 and gets a block of that size.
        const qsizetype size = std::max(nextBlockBytes, need);
        blocks.push_back(memory::AllocateLargeBlock(size_t(size)));
        free = blocks.back().get();
        left = size;
        nextBlockBytes = std::min(nextBlockBytes * 2, kLargestTextBlock);
    }
    const quint32 size = quint32(utf8.size());
    std::memcpy(free, &size, sizeof size);
    std::memcpy(free + sizeof size, utf8.data(), size_t(utf8.size()));
    text.bytes = free;
    free += need;
    left -= need;
}

void TSearchTextWriter::ReleaseUnused() const
{
    if (!blocks.empty())
        memory::ReleaseUnusedTail(blocks.back(), size_t(free - blocks.back().get()));
}

TBOSearchItem::TBOSearchItem(const QString& filterString, const QString& tag, const QString& className, QUuid itemID,
                             bool isControl, const QString& objectCaption, const QString& detail1,
                             const QString& detail2, const QString& itemHash, bool isRecommendedItem,
                             const QString& filterProperty)
    : itemID(itemID), isControl(isControl), isRecommendedItem(isRecommendedItem)
{
    const QByteArray filter = filterString.toUtf8();
    const QByteArray name = className.toUtf8();
    // The temporary byte arrays in this list live until the call has returned, so the views are
    // still valid while OwnTexts copies them.
    OwnTexts({{&this->filterString, filter},
              {&this->tag, tag.toUtf8()},
              {&_className, name},
              {&this->objectCaption, objectCaption.toUtf8()},
              {&this->detail1, detail1.toUtf8()},
              {&this->detail2, detail2.toUtf8()},
              {&this->itemHash, itemHash.toUtf8()},
              {&FilterProperty, filterProperty.toUtf8()},
              {&lowerFilterString, LowerUtf8WithUserLocale(filter)},
              {&lowerClassName, LowerUtf8WithUserLocale(name)}});
}

TBOSearchItem::TBOSearchItem(const TBOSearchItem& other)
    : itemID(other.itemID), isControl(other.isControl), isRecommendedItem(other.isRecommendedItem)
{
    OwnTexts({{&filterString, other.filterString.Utf8()},
              {&tag, other.tag.Utf8()},
              {&_className, other._className.Utf8()},
              {&objectCaption, other.objectCaption.Utf8()},
              {&detail1, other.detail1.Utf8()},
              {&detail2, other.detail2.Utf8()},
              {&itemHash, other.itemHash.Utf8()},
              {&FilterProperty, other.FilterProperty.Utf8()},
              {&lowerFilterString, other.lowerFilterString.Utf8()},
              {&lowerClassName, other.lowerClassName.Utf8()}});
}

TBOSearchItem& TBOSearchItem::operator=(const TBOSearchItem& other)
{
    if (this != &other)
        *this = TBOSearchItem(other);
    return *this;
}

void TBOSearchItem::OwnTexts(std::initializer_list<std::pair<TSearchText*, QByteArrayView>> texts)
{
    // Adding up first lets one block hold everything: "Pump" and its lower-cased form take 4 + 4
    // bytes each, 16 in all when the other texts are empty.
    qsizetype total = 0;
    for (const auto& [text, utf8] : texts)
        total += TSearchTextWriter::Footprint(utf8);
    auto writer = std::make_unique<TSearchTextWriter>(std::max<qsizetype>(total, 1));
    for (const auto& [text, utf8] : texts)
        writer->Set(*text, utf8);
    ownTexts = std::move(writer);
}

QString LowerWithUserLocale(const QString& text)
{
    static const QLocale locale = QLocale::system();
    return locale.toLower(text);
}

QByteArrayView LowerUtf8WithUserLocale(QByteArrayView utf8, std::string& scratch)
{
    static const bool plainAscii = LocaleLowersAsciiPlainly();
    scratch.resize(size_t(utf8.size()));
    // Lower-casing ASCII keeps the length, so scratch already fits; the fallback can change it and
    // replaces whatever the failed pass left. utf8 must not point into scratch, which is
    // overwritten before the fallback reads utf8.
    if (!plainAscii || !LowerAsciiBytes(utf8, scratch.data())) {
        const QByteArray lower = LowerWithUserLocale(StringFromUtf8(utf8)).toUtf8();
        scratch.assign(lower.constData(), size_t(lower.size()));
    }
    return {scratch.data(), qsizetype(scratch.size())};
}

QByteArray LowerUtf8WithUserLocale(QByteArrayView utf8)
{
    std::string scratch;
    // The view points into the local scratch, so its bytes are copied out before scratch is
    // destroyed.
    return LowerUtf8WithUserLocale(utf8, scratch).toByteArray();
}
