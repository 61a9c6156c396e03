// One entry of the catalogue search index: what the text filter searches, the item it stands for,
// and the values the program filter tests.
#pragma once

#include "platform/core/LargeBlocks.h"

#include <QByteArrayView>
#include <QString>
#include <QUuid>
#include <memory>
#include <string>
#include <vector>

// The text of UTF-8 bytes, a byte-order mark at their start included (QString::fromUtf8 drops it).
QString StringFromUtf8(QByteArrayView utf8);

// A text of a search entry, kept as UTF-8 where the entry's texts are kept: in the index's shared
// storage for loaded entries, in the entry itself otherwise. A catalogue holds hundreds of
// thousands of entries, so a text is one pointer and no string object of its own. It cannot be
// copied, as it would not keep its bytes alive: take its QString instead.
class TSearchText {
public:
    TSearchText() = default;
    TSearchText(const TSearchText&) = delete;
    TSearchText& operator=(const TSearchText&) = delete;

    bool isEmpty() const { return !bytes; }
    QByteArrayView Utf8() const;
    // The start of the bytes: texts that share their bytes have the same one.
    const char* constData() const { return bytes ? bytes + sizeof(quint32) : nullptr; }
    QString toString() const { return StringFromUtf8(Utf8()); }
    operator QString() const { return toString(); }

    friend bool operator==(const TSearchText& a, const TSearchText& b) { return a.Utf8() == b.Utf8(); }
    friend bool operator==(const TSearchText& a, const QString& b) { return a.toString() == b; }

private:
    friend class TSearchTextWriter;
    // The length (native quint32, unaligned) followed by the bytes; none for an empty text.
    const char* bytes = nullptr;
};

// Places texts one after another in blocks that never move.
class TSearchTextWriter {
public:
    // Room for at least this many bytes of texts, their length marks included, in the first block.
    explicit TSearchTextWriter(qsizetype firstBlockBytes = 4096) : nextBlockBytes(firstBlockBytes) {}
    void Set(TSearchText& text, QByteArrayView utf8);
    // The same bytes as another text of this writer (or of one that lives as long).
    static void Share(TSearchText& text, const TSearchText& from) { text.bytes = from.bytes; }
    static constexpr qsizetype Footprint(QByteArrayView utf8)
    {
        return utf8.isEmpty() ? 0 : qsizetype(sizeof(quint32)) + utf8.size();
    }
    // No more texts follow: the room left in the last block goes back to the system.
    void ReleaseUnused() const;

private:
    std::vector<memory::LargeBlock> blocks;
    char* free = nullptr;
    qsizetype left = 0;
    qsizetype nextBlockBytes;
};

class TBOSearchItem {
public:
    TBOSearchItem() = default;
    TBOSearchItem(const QString& filterString, const QString& tag, const QString& className, QUuid itemID,
                  bool isControl, const QString& objectCaption, const QString& detail1, const QString& detail2,
                  const QString& itemHash, bool isRecommendedItem, const QString& filterProperty);
    // A copy owns its texts, wherever the original's are kept.
    TBOSearchItem(const TBOSearchItem& other);
    TBOSearchItem& operator=(const TBOSearchItem& other);

    // A copy of every field.
    std::shared_ptr<TBOSearchItem> Clone() const { return std::make_shared<TBOSearchItem>(*this); }

    TSearchText filterString;
    TSearchText tag;
    TSearchText _className;
    QUuid itemID;
    bool isControl = false;
    bool isRecommendedItem = false;
    TSearchText objectCaption;
    TSearchText detail1;
    TSearchText detail2;
    TSearchText itemHash;
    TSearchText FilterProperty;

    // filterString and _className lower-cased with the user's locale: made once so a keystroke
    // never lower-cases the catalogue again.
    QString LowerFilterString() const { return lowerFilterString; }
    QString LowerClassName() const { return lowerClassName; }
    QByteArrayView LowerFilterUtf8() const { return lowerFilterString.Utf8(); }
    QByteArrayView LowerClassUtf8() const { return lowerClassName.Utf8(); }

private:
    friend class SearchIndexReader;
    // The texts of an entry that keeps its own.
    void OwnTexts(std::initializer_list<std::pair<TSearchText*, QByteArrayView>> texts);

    TSearchText lowerFilterString;
    TSearchText lowerClassName;
    std::unique_ptr<TSearchTextWriter> ownTexts;
};

// The lists of the index share their entries: an entry never changes once loaded, so a filter
// result can keep it while the lists below it change. A loaded entry's reference keeps the storage
// of the whole load alive.
using TSearchItemRef = std::shared_ptr<const TBOSearchItem>;
using TSearchItemList = std::vector<TSearchItemRef>;

// Lower-cases with the user's locale, as the program's keys are.
QString LowerWithUserLocale(const QString& text);
// The same for UTF-8 text: ASCII text is lower-cased byte by byte where the user's locale
// lower-cases ASCII letters as ASCII does.
QByteArray LowerUtf8WithUserLocale(QByteArrayView utf8);
// The same into a buffer that is reused from text to text.
QByteArrayView LowerUtf8WithUserLocale(QByteArrayView utf8, std::string& scratch);
