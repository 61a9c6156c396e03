// Compact JSON text writer for the JSON models: numbers through the system's one number format,
// and non-finite numbers in a form that keeps the document valid JSON.
#pragma once

#include <QString>
#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

namespace jsonmodel {

// How a number that is not finite (NAN, INF, -INF) is written; JSON has no form for it.
enum class NonFiniteNumbers {
    AsNull,      // null: what report pages are served
    AsSentinel,  // 999999999 (-999999999 for minus infinity): what stored and uploaded results hold
};

inline constexpr double kNonFiniteSentinel = 999999999;

// A byte of UTF-8 that a JSON string holds as it is: not a quote, a backslash or a control.
constexpr bool IsPlainJsonLetter(char c)
{
    return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
}

// Which characters of a string are written as \u escapes besides the two-letter escapes.
enum class StringEscapes {
    Controls,             // characters below 32; the rest as UTF-8
    ControlsAndNonAscii,  // also every character above 127 (per UTF-16 unit), so the text is ASCII
};

class JsonTextWriter {
public:
    explicit JsonTextWriter(NonFiniteNumbers nonFinite, StringEscapes escapes = StringEscapes::Controls)
        : m_nonFinite(nonFinite), m_escapes(escapes) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    // A key with no letter that needs an escape (a model's declared key), written as it is.
    void PlainKey(std::string_view key);
    void String(const QString& value);
    void String(std::string_view utf8);
    void Integer(qint64 value);
    void Number(double value);
    void Bool(bool value);
    void Null();
    // A value given as its compact JSON text, written as it is.
    void Raw(std::string_view json);

    const std::string& Text() const { return m_out; }
    std::string TakeText() { return std::move(m_out); }
    // Room for a text of about that many bytes, so a long one is not copied as it grows.
    void Reserve(size_t bytes) { m_out.reserve(bytes); }

private:
    void BeforeValue();
    void AppendQuoted(std::string_view utf8);
    void AppendQuotedAscii(const QString& value);

    NonFiniteNumbers m_nonFinite;
    StringEscapes m_escapes;
    std::string m_out;
    // One flag per open object or array: whether it already holds a member (a byte each: read and
    // set before every value, a packed bit costs several instructions more).
    std::vector<char> m_hasMember;
    bool m_afterKey = false;
};

}
