/*
 * Builds compact JSON by appending to one growing string, with no tree in between. Every key and
 * value first passes through BeforeValue, which places the commas from a stack holding one flag
 * per open object or array and a mark left by the last key. The caller must close what it opens in
 * reverse order and follow each key with one value. Text is escaped on its way in, as UTF-8 or as
 * pure ASCII depending on m_escapes.
 */
#include "model/json/JsonTextWriter.h"

#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace jsonmodel {

void JsonTextWriter::BeforeValue()
{
    // The key has already placed the comma for its member, so its value only clears the mark: a
    // second member gives ,"b":2 with one comma. At the root the stack is empty and no comma is
    // written.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasMember.empty()) {
        if (m_hasMember.back())
            m_out += ',';
        m_hasMember.back() = true;
    }
}

void JsonTextWriter::BeginObject()
{
    BeforeValue();
    m_out += '{';
    m_hasMember.push_back(false);
}

void JsonTextWriter::EndObject()
{
    m_out += '}';
    m_hasMember.pop_back();
}

void JsonTextWriter::BeginArray()
{
    BeforeValue();
    m_out += '[';
    m_hasMember.push_back(false);
}

void JsonTextWriter::EndArray()
{
    m_out += ']';
    m_hasMember.pop_back();
}

void JsonTextWriter::Key(std::string_view key)
{
    BeforeValue();
    AppendQuoted(key);
    m_out += ':';
    m_afterKey = true;
}

// The fragment counts as one value for the commas but is copied unchecked, so it must be complete,
// valid JSON.
void JsonTextWriter::Raw(std::string_view json)
{
    BeforeValue();
    m_out += json;
}

void JsonTextWriter::PlainKey(std::string_view key)
{
    BeforeValue();
    m_out += '"';
    m_out.append(key);
    m_out.append("\":", 2);
    m_afterKey = true;
}

void JsonTextWriter::String(const QString& value)
{
    if (m_escapes == StringEscapes::ControlsAndNonAscii) {
        BeforeValue();
        AppendQuotedAscii(value);
        return;
    }
    // Most texts are ASCII letters that need no escape: written from their UTF-16 as they are,
    // without a UTF-8 copy of each.
    const char16_t* const letters = QStringView(value).utf16();
    const size_t count = size_t(value.size());
    // The empty text passes this test too and comes out as two quotes.
    if (std::all_of(letters, letters + count, [](char16_t c) { return c < 0x80 && IsPlainJsonLetter(char(c)); })) {
        BeforeValue();
        const size_t start = m_out.size();
        // One byte for each letter plus the two quotes, so the writes below fill the new space
        // exactly.
        m_out.resize(start + count + 2);
        char* out = m_out.data() + start;
        *out++ = '"';
        out = std::transform(letters, letters + count, out, [](char16_t c) { return char(c); });
        *out = '"';
        return;
    }
    const QByteArray utf8 = value.toUtf8();
    String(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void JsonTextWriter::String(std::string_view utf8)
{
    BeforeValue();
    AppendQuoted(utf8);
}

void JsonTextWriter::Integer(qint64 value)
{
    BeforeValue();
    m_out += std::to_string(value);
}

void JsonTextWriter::Number(double value)
{
    if (std::isfinite(value)) {
        BeforeValue();
        numfmt::AppendGeneral(m_out, value);
        return;
    }
    // Null places its own comma; calling BeforeValue ahead of it would give two in an array.
    if (m_nonFinite == NonFiniteNumbers::AsNull) {
        Null();
        return;
    }
    BeforeValue();
    // NaN compares false with 0, so it takes the positive sentinel, as plus infinity does.
    numfmt::AppendGeneral(m_out, value < 0 ? -kNonFiniteSentinel : kNonFiniteSentinel);
}

void JsonTextWriter::Bool(bool value)
{
    BeforeValue();
    m_out += value ? "true" : "false";
}

void JsonTextWriter::Null()
{
    BeforeValue();
    m_out += "null";
}

namespace {
constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, char16_t unit)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
}
}

void JsonTextWriter::AppendQuotedAscii(const QString& value)
{
    m_out += '"';
    for (const QChar c : value) {
        const char16_t unit = c.unicode();
        if (unit == u'"')
            m_out += "\\\"";
        else if (unit == u'\\')
            m_out += "\\\\";
        else if (unit < 0x20 || unit > 0x7F)
            AppendUnicodeEscape(m_out, unit);
        else
            m_out += char(unit);
    }
    m_out += '"';
}

void JsonTextWriter::AppendQuoted(std::string_view utf8)
{
    m_out += '"';
    // Letters that need no escape are copied in runs: a measures text holds megabytes of them.
    const char* const end = utf8.data() + utf8.size();
    for (const char* p = utf8.data(); p != end;) {
        const char* run = std::find_if_not(p, end, IsPlainJsonLetter);
        m_out.append(p, size_t(run - p));
        if (run == end)
            break;
        const char c = *run;
        p = run + 1;
        switch (c) {
        case '"': m_out += "\\\""; break;
        case '\\': m_out += "\\\\"; break;
        case '\b': m_out += "\\b"; break;
        case '\f': m_out += "\\f"; break;
        case '\n': m_out += "\\n"; break;
        case '\r': m_out += "\\r"; break;
        case '\t': m_out += "\\t"; break;
        default:
            m_out += "\\u00";
            m_out += kHex[(c >> 4) & 0xF];
            m_out += kHex[c & 0xF];
        }
    }
    m_out += '"';
}

}
