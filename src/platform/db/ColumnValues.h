// Column values: binding member values to statements, reading them back by kind, their text
// form, and the compact snapshot that keeps an object's stored values.
#pragma once

#include "platform/db/TextPool.h"
#include "platform/rtti/ClassInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace db {

// Binds a value to a statement parameter (1-based); monostate binds NULL.
void BindValue(sqlite3_stmt* statement, int index, const rtti::Value& value);
// Reads a result column (0-based) as a value of the member kind; NULL reads as monostate.
rtti::Value ReadValue(sqlite3_stmt* statement, int column, rtti::Kind kind);
// The same, a text taken from the pool as a text of that column.
rtti::Value ReadValue(sqlite3_stmt* statement, int column, rtti::Kind kind, TextPool& texts, TextPool::Column& pooledAs);
// The text form of a stored value, as change lists show it ("" for no value).
QString ValueText(const rtti::Value& value);
// Exact equality of two stored values (NaN equals NaN: it is the same stored value).
bool SameValue(const rtti::Value& a, const rtti::Value& b);

// An object's stored values: the compact bytes a Snapshot writes, and the long texts it keeps
// aside as the implicitly shared strings the object holds, so a long text is kept once, not again
// in the bytes.
struct StoredState {
    QByteArray bytes;
    QList<QString> texts;

    bool IsEmpty() const { return bytes.isEmpty(); }
};

// A growing byte buffer whose appends are a few inline instructions: a std::string's push_back is a
// library call, and its resize fills what it adds before it is written over. A snapshot of a wide
// row appends hundreds of one-byte values; a single value's few bytes stay in the buffer itself.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const char* data() const { return m_data; }
    char* data() { return m_data; }
    void clear() { m_size = 0; }
    void reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            Regrow(capacity);
    }
    // Makes room for `count` more bytes at the end and answers where they start, not yet written.
    char* Extend(size_t count)
    {
        if (m_capacity - m_size < count)
            Regrow(std::max(m_capacity * 2, m_size + count));
        char* p = m_data + m_size;
        m_size += count;
        return p;
    }
    // Drops the bytes from `size` on.
    void Truncate(size_t size) { m_size = size; }
    void push_back(char c) { *Extend(1) = c; }
    void append(const char* p, size_t count)
    {
        if (count)
            std::memcpy(Extend(count), p, count);
    }

private:
    void Regrow(size_t capacity);

    char m_inline[32];
    std::unique_ptr<char[]> m_grown;
    char* m_data = m_inline;
    size_t m_size = 0;
    size_t m_capacity = sizeof m_inline;
};

// A sequence of values in a compact byte form: an empty value costs one byte, so an entity with
// hundreds of mostly empty slots keeps its stored state in a few hundred bytes.
class Snapshot {
public:
    // Whether a long text that its object also holds is kept as that shared string (a stored
    // state) or copied into the bytes (bytes kept on their own, as secrets are).
    enum class LongTexts { Copied, Shared };
    // Room for about that many values, most of them short.
    explicit Snapshot(size_t expectedValues = 0, LongTexts longTexts = LongTexts::Copied) : m_shareLongTexts(longTexts == LongTexts::Shared)
    {
        m_bytes.reserve(expectedValues * 8);
    }
    void Append(const rtti::Value& value)
    {
        // No value, by far the most common, is written without a look at the other kinds.
        if (rtti::IsNull(value))
            m_bytes.push_back(TagNull);
        else
            AppendValue(value);
    }
    // Appends `count` values that are no value, as that many Appends of one would.
    void AppendNulls(size_t count) { std::memset(m_bytes.Extend(count), TagNull, count); }
    // Appends a text as Append does; answers where its letters lie in the bytes when they are also
    // its UTF-8 (none above U+007F, kept a byte a letter), else npos. `objectHolds`: the text is the
    // object's own string, not a copy of it, so a long one is shared however few hold it.
    size_t AppendText(const QString& text, bool objectHolds = false);
    // The bytes written so far; an append may move them.
    const char* Written() const { return m_bytes.data(); }
    // Appends the one value written at `p` (up to `next`) of a stored state's bytes whose texts
    // are `texts`, as it is.
    void AppendWritten(const char* p, const char* next, const QList<QString>& texts);
    // Appends the values written from `p` up to `end` as they are; a text kept aside among them
    // must keep its number (see KeepSharedTexts).
    void AppendWrittenRun(const char* p, const char* end) { m_bytes.append(p, size_t(end - p)); }
    // Whether the value written at `p` is a text kept aside among the state's texts.
    static bool IsSharedText(const char* p) { return Tag(*p) == TagSharedText; }
    // The number of texts kept aside so far.
    qsizetype SharedTextCount() const { return m_texts.size(); }
    // Keeps aside `texts` from `first` up to `end`, as AppendWrittenRun's values that are texts
    // kept aside (numbered from SharedTextCount on when they were written) need them.
    void KeepSharedTexts(const QList<QString>& texts, qsizetype first, qsizetype end)
    {
        for (qsizetype i = first; i < end; ++i)
            m_texts.append(texts.at(i));
    }
    // Drops every value appended so far.
    void Clear()
    {
        m_bytes.clear();
        m_texts.clear();
    }
    // Whether the value written at `p` is no value (one byte).
    static bool IsNull(const char* p) { return Tag(*p) == TagNull; }
    // Whether the bytes from `p` (up to `end`) begin with `count` values that are no value.
    static bool NullRun(const char* p, const char* end, size_t count)
    {
        return size_t(end - p) >= count && std::all_of(p, p + count, [](char c) { return Tag(c) == TagNull; });
    }
    // Only with long texts copied.
    QByteArray TakeBytes()
    {
        QByteArray bytes = m_bytes.empty() ? QByteArray() : QByteArray(m_bytes.data(), qsizetype(m_bytes.size()));
        m_bytes.clear();
        return bytes;
    }
    StoredState TakeState()
    {
        StoredState state{TakeBytes(), std::move(m_texts)};
        m_texts.clear();
        return state;
    }
    // The values of bytes written by Append, in order; `texts` are the state's long texts.
    static std::vector<rtti::Value> Decode(const QByteArray& bytes, const QList<QString>& texts = {});
    static std::vector<rtti::Value> Decode(const StoredState& state) { return Decode(state.bytes, state.texts); }
    // The end of the one value Append wrote at `p`; null when the bytes up to `end` hold none.
    static const char* SkipValue(const char* p, const char* end);
    // Whether the bytes from `p` to `end` (with the state's long texts `texts`) hold exactly the
    // value Append was given; a text is compared where it lies, without a copy of it.
    static bool Holds(const char* p, const char* end, const rtti::Value& value, const QList<QString>& texts = {});
    // Holds for a text, read where its holder keeps it: no value made of it.
    static bool HoldsText(const char* p, const char* end, const QString& text, const QList<QString>& texts);

private:
    // A text of letters below U+0100 only (as most are) is kept a byte a letter (TagLatin1Text);
    // a long one its object shares is kept aside (TagSharedText, with its index in the texts).
    enum Tag : char { TagNull, TagBool, TagInt32, TagInt64, TagDouble, TagCurrency, TagText, TagGuid, TagDateTime, TagLatin1Text, TagSharedText };
    // From this length on a text costs more in the bytes than its place among the shared texts.
    static constexpr qsizetype kSharedTextLetters = 64;

    void AppendValue(const rtti::Value& value);
    // The bytes Append writes for a value other than a text (a tag and at most 16 bytes), made in
    // place (`bytes` has room for kLongestScalar): comparing one with its stored bytes needs no
    // buffer of its own.
    static constexpr size_t kLongestScalar = 1 + 16;
    static size_t ScalarBytes(const rtti::Value& value, char* bytes);

    // Gathered in a plain buffer: appending there costs a few instructions, a QByteArray's
    // append a library call each.
    ByteBuffer m_bytes;
    QList<QString> m_texts;
    bool m_shareLongTexts = false;
};

// One row's values at a time, made ready to bind and written as the row's stored state in the same
// pass: a wide row is read once, its texts turned into UTF-8 once, and the stored state costs no
// second walk over the values. Texts of letters below U+0080 (nearly every text of a store) are
// bound from the stored state's bytes, where they already lie as their UTF-8; other texts and ids
// are made into UTF-8 in one buffer kept from row to row. SQLite reads both where they lie instead
// of copying each into a buffer of its own. Binds as BindValue does, except that only the values
// with content are bound: for statements whose parameters are all NULL until bound, as
// PreparedStatement::Execute leaves them, and most of a wide row's are; a row is bound in as many
// steps as it has values with content, not as it has columns.
class RowBinder {
public:
    // Starts the next row, dropping what is left of the last one.
    void Clear();
    // Appends the row's next value.
    void Add(const rtti::Value& value);
    // Appends the row's next value, a text its object holds, read where it lies (null for no value).
    void AddText(const QString* text)
    {
        if (text)
            AddText(*text, true);
        else
            AddNulls(1);
    }
    // Appends the row's next `count` values, none of them a value.
    void AddNulls(size_t count)
    {
        m_stored.AppendNulls(count);
        m_values += count;
    }
    // The number of the row's values with content, and the index among all the row's values
    // (0-based) of the nth of them; ascending.
    size_t ContentCount() const { return m_bound.size(); }
    size_t ValueOf(size_t nth) const { return m_bound[nth].value; }
    // Binds the nth value with content to the statement parameter `index` (1-based). The row must
    // stay as it is until the statement has run.
    void Bind(sqlite3_stmt* statement, int index, size_t nth) const;
    // The row's values as a stored state, its long texts shared with their object; the row no
    // longer binds afterwards.
    StoredState TakeState() { return m_stored.TakeState(); }

private:
    void AddText(const QString& text, bool objectHolds);

    struct Bound {
        size_t value = 0;  // its index among the row's values
        enum class As : quint8 { Integer, Number, StoredText, Utf8Text } as = As::Integer;
        union {
            qint64 integer;
            double number;
            size_t offset;  // of a text's UTF-8 in the stored bytes or in m_utf8
        };
        size_t length = 0;
    };

    Snapshot m_stored{0, Snapshot::LongTexts::Shared};
    std::string m_utf8;
    std::vector<Bound> m_bound;  // the values with content
    size_t m_values = 0;
};

}
