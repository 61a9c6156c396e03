// Column values: binding member values to statements, reading them back by kind, their text
// form, and the compact snapshot that keeps an object's stored values.
#pragma once

#include "platform/db/TextPool.h"
#include "platform/rtti/ClassInfo.h"

#include <QByteArray>
#include <QString>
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

// A sequence of values in a compact byte form: an empty value costs one byte, so an entity with
// hundreds of mostly empty slots keeps its stored state in a few hundred bytes.
class Snapshot {
public:
    // Room for about that many values, most of them short.
    explicit Snapshot(size_t expectedValues = 0) { m_bytes.reserve(expectedValues * 8); }
    void Append(const rtti::Value& value)
    {
        // No value, by far the most common, is written without a look at the other kinds.
        if (rtti::IsNull(value))
            m_bytes.push_back(TagNull);
        else
            AppendValue(value);
    }
    QByteArray Bytes() const { return m_bytes.empty() ? QByteArray() : QByteArray(m_bytes.data(), qsizetype(m_bytes.size())); }
    QByteArray TakeBytes()
    {
        QByteArray bytes = Bytes();
        m_bytes.clear();
        return bytes;
    }
    void Clear() { m_bytes.clear(); }
    // The values of bytes written by Append, in order.
    static std::vector<rtti::Value> Decode(const QByteArray& bytes);
    // The end of the one value Append wrote at `p`; null when the bytes up to `end` hold none.
    static const char* SkipValue(const char* p, const char* end);
    // Whether the bytes from `p` to `end` are exactly what Append writes for the value; a text is
    // compared where it lies, without a copy of it.
    static bool Holds(const char* p, const char* end, const rtti::Value& value);

private:
    // A text of letters below U+0100 only (as most are) is kept a byte a letter (TagLatin1Text).
    enum Tag : char { TagNull, TagBool, TagInt32, TagInt64, TagDouble, TagCurrency, TagText, TagGuid, TagDateTime, TagLatin1Text };

    void AppendValue(const rtti::Value& value);

    // Gathered in a plain buffer: appending there costs a few instructions, a QByteArray's
    // append a library call each.
    std::string m_bytes;
};

}
