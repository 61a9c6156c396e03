/*
 * Appends JSON to a single string and places the commas with one flag instead of a stack of open
 * containers. Values go through BeforeValue, which writes a pending comma and marks the next one
 * as due; opening a container or writing a key clears the mark, and closing a container sets it.
 * Nesting is not checked, so callers must pair Begin with End and write a key before each value in
 * an object.
 */
#include "orm/EntityJsonEmitter.h"

#include "platform/core/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace {

// The escapes of the format: quotation mark, backslash and solidus get a backslash; backspace,
// tab, line feed, form feed and carriage return their letters. Other control characters would
// make the text invalid JSON, so they get the \u form; everything else stands unchanged.
void AppendEscapedAscii(std::string& out, char16_t c)
{
    switch (c) {
    case u'"': out += "\\\""; return;
    case u'\\': out += "\\\\"; return;
    case u'/': out += "\\/"; return;
    case u'\b': out += "\\b"; return;
    case u'\t': out += "\\t"; return;
    case u'\n': out += "\\n"; return;
    case u'\f': out += "\\f"; return;
    case u'\r': out += "\\r"; return;
    default: break;
    }
    if (c < 0x20) {
        static constexpr char hex[] = "0123456789abcdef";
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
        return;
    }
    out += char(c);
}

// Expects a code point of 0x80 or above, as there is no one-byte branch. U+20AC takes the middle
// branch and becomes E2 82 AC, its last byte coming from the line shared by all lengths.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
    }
    out += char(0x80 | (cp & 0x3F));
}

void AppendQuoted(std::string& out, const QString& text)
{
    out += '"';
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = p + text.size();
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            AppendEscapedAscii(out, c);
        } else if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            // The pair D83D DE00 becomes the single code point U+1F600. The extra step past the
            // low half keeps it from being taken for an unpaired surrogate.
            AppendUtf8(out, QChar::surrogateToUcs4(c, p[1]));
            ++p;
        } else if (QChar::isSurrogate(c)) {
            AppendUtf8(out, 0xFFFD);  // an unpaired surrogate has no UTF-8 form
        } else {
            AppendUtf8(out, c);
        }
    }
    out += '"';
}

}

void EntityJsonEmitter::BeforeValue()
{
    if (m_needsComma)
        m_out += ',';
    m_needsComma = true;
}

void EntityJsonEmitter::BeginObject()
{
    BeforeValue();
    m_out += '{';
    m_needsComma = false;
}

void EntityJsonEmitter::EndObject()
{
    m_out += '}';
    // The closed container is itself a value of the one around it, so whatever follows needs a
    // comma, even when the container was empty.
    m_needsComma = true;
}

void EntityJsonEmitter::BeginArray()
{
    BeforeValue();
    m_out += '[';
    m_needsComma = false;
}

void EntityJsonEmitter::EndArray()
{
    m_out += ']';
    m_needsComma = true;
}

// The text is appended without escaping, so it has to come from QuotedKey or be equally complete.
// Clearing the flag lets the value follow the colon directly.
void EntityJsonEmitter::Key(std::string_view quotedKeyWithColon)
{
    if (m_needsComma)
        m_out += ',';
    m_out += quotedKeyWithColon;
    m_needsComma = false;
}

void EntityJsonEmitter::String(const QString& text)
{
    BeforeValue();
    AppendQuoted(m_out, text);
}

void EntityJsonEmitter::Utf8String(std::string_view utf8)
{
    BeforeValue();
    m_out += '"';
    for (char c : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the comparison
        // without the cast. They are copied unchanged, so the input must already be valid UTF-8.
        if (static_cast<unsigned char>(c) < 0x80)
            AppendEscapedAscii(m_out, char16_t(c));
        else
            m_out += c;
    }
    m_out += '"';
}

void EntityJsonEmitter::Integer(qint64 value)
{
    BeforeValue();
    // The longest qint64, with its minus sign, takes 20 characters, so the conversion cannot run
    // out of room.
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    m_out.append(buf, res.ptr);
}

void EntityJsonEmitter::Number(double value)
{
    BeforeValue();
    if (std::isfinite(value))
        numfmt::AppendGeneral(m_out, value);
    else
        m_out += "null";
}

void EntityJsonEmitter::Bool(bool value)
{
    BeforeValue();
    m_out += value ? "true" : "false";
}

void EntityJsonEmitter::Null()
{
    BeforeValue();
    m_out += "null";
}

std::string EntityJsonEmitter::QuotedKey(const QString& name)
{
    std::string key;
    AppendQuoted(key, name);
    key += ':';
    return key;
}
