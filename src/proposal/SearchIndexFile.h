// Reading of the catalogue search index "searchIndex.csv": one catalogue item per line, eight
// comma-separated fields (filter text, class, braced id, is-control, caption, identity hash,
// is-recommended, filter property). A malformed line is skipped and counted; the rest still loads.
#pragma once

#include "proposal/SearchItem.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

inline constexpr auto kSearchIndexFileName = "searchIndex.csv";
// A line longer than this is no catalogue entry; it is skipped without being held in memory.
inline constexpr qsizetype kMaxSearchIndexLineBytes = 64 * 1024;

// Why a line holds no item.
enum class SearchIndexLineError { None, TooFewFields, BadId, BadBoolean, InvalidText, TooLong };

// The item of one decoded line; nothing (and the reason) when the line is malformed.
std::optional<TBOSearchItem> ParseSearchIndexLine(const QString& line, SearchIndexLineError* error = nullptr);

// Boolean text as the catalogue writes it: true or false in any letter case, or a number (0 is false).
std::optional<bool> ParseCatalogueBoolean(const QString& text);

// The checked fields of one line.
struct SearchIndexFields;

class SearchIndexReader {
public:
    SearchIndexReader();
    ~SearchIndexReader();
    SearchIndexReader(const SearchIndexReader&) = delete;
    SearchIndexReader& operator=(const SearchIndexReader&) = delete;

    // Asked between lines; true ends the reading early (Read then returns false).
    std::function<bool()> shouldStop;

    // Appends the items of the device's lines (UTF-8 unless a byte-order mark says otherwise).
    // Blank lines are ignored; malformed ones counted. Returns false when stopped early.
    bool Read(QIODevice& device, TSearchItemList& items);

    int badLines = 0;
    qint64 firstBadLine = 0;  // 1-based; 0 when every line was good
    SearchIndexLineError firstError = SearchIndexLineError::None;
    // The device could not be read to its end.
    bool readFailed = false;

private:
    struct Loaded;

    // One line's UTF-8 bytes without its line end. False when the reading must stop.
    bool Line(QByteArrayView bytes, SearchIndexLineError decodeError);
    bool ReadEntries(QIODevice& device);
    bool ReadUtf8(QIODevice& device);
    bool ReadOtherEncoding(QIODevice& device, int encoding);
    void Bad(SearchIndexLineError error);
    void Add(const SearchIndexFields& fields);

    qint64 lineNumber = 0;
    std::unique_ptr<Loaded> loaded;
};
