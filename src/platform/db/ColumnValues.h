// Column values: binding member values to statements, reading them back by kind, their text
// form, and the compact snapshot that keeps an object's stored values.
#pragma once

#include "platform/db/TextPool.h"
#include "platform/rtti/ClassInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace db {

// Binds a value to a statement parameter (1-based); monostate binds NULL.
void BindValue(sqlite3_stmt* statement, int index, const rtti::Value& value);
// Binds the values of one row at a time, its texts and ids made into UTF-8 in one buffer kept from
// row to row: SQLite reads them where they lie instead of copying each into a buffer of its own,
// which a store's thousands of rows of dozens of texts each paid for twice. Binds as BindValue
// does, except that a value without content is left unbound: for statements whose parameters are
// all NULL until bound, as PreparedStatement::Execute leaves them, and most of a wide row's are.
class RowBinder {
public:
    // The next row's values; they must outlive its binding.
    void Take(const std::vector<rtti::Value>& values);
    // Binds the row's value at `value` (0-based) to the statement parameter `index` (1-based).
    void Bind(sqlite3_stmt* statement, int index, size_t value) const;

private:
    const std::vector<rtti::Value>* m_values = nullptr;
    std::string m_utf8;
    std::vector<std::pair<size_t, size_t>> m_spans;  // per value: where its UTF-8 lies in m_utf8, and its length
};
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
    // Appends the one value written at `p` (up to `next`) of a stored state's bytes whose texts
    // are `texts`, as it is.
    void AppendWritten(const char* p, const char* next, const QList<QString>& texts);
    // Appends the values written from `p` up to `end`, none of them a shared text, as they are.
    void AppendWrittenRun(const char* p, const char* end) { m_bytes.append(p, size_t(end - p)); }
    // Whether the value written at `p` is a text kept aside among the state's texts.
    static bool IsSharedText(const char* p) { return Tag(*p) == TagSharedText; }
    // Whether the value written at `p` is no value (one byte).
    static bool IsNull(const char* p) { return Tag(*p) == TagNull; }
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

private:
    // A text of letters below U+0100 only (as most are) is kept a byte a letter (TagLatin1Text);
    // a long one its object shares is kept aside (TagSharedText, with its index in the texts).
    enum Tag : char { TagNull, TagBool, TagInt32, TagInt64, TagDouble, TagCurrency, TagText, TagGuid, TagDateTime, TagLatin1Text, TagSharedText };
    // From this length on a text costs more in the bytes than its place among the shared texts.
    static constexpr qsizetype kSharedTextLetters = 64;

    void AppendValue(const rtti::Value& value);

    // Gathered in a plain buffer: appending there costs a few instructions, a QByteArray's
    // append a library call each.
    std::string m_bytes;
    QList<QString> m_texts;
    bool m_shareLongTexts = false;
};

}
