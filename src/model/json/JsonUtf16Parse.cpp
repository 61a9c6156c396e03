#include "model/json/JsonUtf16Parse.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace jsonparse {

namespace {

using JsonTree = nlohmann::json;

void AppendCodePointUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(char(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(char(0xC0 | (codePoint >> 6)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(char(0xE0 | (codePoint >> 12)));
        out.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (codePoint >> 18)));
        out.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(char(0x80 | (codePoint & 0x3F)));
    }
}

int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads one JSON text by recursive descent; every step answers false on anything it leaves to the
// library's reader. Values are built as the library's tree builder builds them: a repeated key
// keeps its last value, a whole number without sign is unsigned, one with a minus signed. A value
// read into no tree (a member left out) is checked all the same.
class WellFormedUtf16Reader {
public:
    WellFormedUtf16Reader(std::u16string_view text, int maxNesting, LeftOutMembers leftOut)
        : m_p(text.data())
        , m_end(text.data() + text.size())
        , m_maxNesting(maxNesting)
        , m_leftOut(leftOut)
    {
    }

    bool ReadDocument(JsonTree& result)
    {
        SkipSpace();
        if (!ReadValue(&result, 0))
            return false;
        SkipSpace();
        return m_p == m_end;
    }

private:
    // Texts read into no tree reuse one buffer.
    std::string& Scratch()
    {
        m_scratch.clear();
        return m_scratch;
    }

    bool At(char16_t c) const { return m_p != m_end && *m_p == c; }
    bool AtDigit() const { return m_p != m_end && *m_p >= u'0' && *m_p <= u'9'; }

    void SkipSpace()
    {
        while (m_p != m_end && (*m_p == u' ' || *m_p == u'\n' || *m_p == u'\r' || *m_p == u'\t'))
            ++m_p;
    }

    bool ReadValue(JsonTree* value, int depth)
    {
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case u'{':
            return ReadObject(value, depth + 1);
        case u'[':
            return ReadArray(value, depth + 1);
        case u'"': {
            if (!value)
                return ReadString(Scratch());
            std::string text;
            if (!ReadString(text))
                return false;
            *value = JsonTree(std::move(text));
            return true;
        }
        case u't':
            return ReadWord(u"true", value, JsonTree(true));
        case u'f':
            return ReadWord(u"false", value, JsonTree(false));
        case u'n':
            return ReadWord(u"null", value, JsonTree(nullptr));
        default:
            return ReadNumber(value);
        }
    }

    bool ReadObject(JsonTree* value, int depth)
    {
        if (depth > m_maxNesting)
            return false;
        JsonTree::object_t* members = nullptr;
        if (value) {
            *value = JsonTree(JsonTree::value_t::object);
            members = &value->get_ref<JsonTree::object_t&>();
        }
        return ReadSequence(u'}', [&] {
            if (!At(u'"'))
                return false;
            std::string ownKey;
            std::string& key = members ? ownKey : Scratch();
            if (!ReadString(key))
                return false;
            SkipSpace();
            if (!At(u':'))
                return false;
            ++m_p;
            SkipSpace();
            const bool kept = members && std::find(m_leftOut.begin(), m_leftOut.end(), key) == m_leftOut.end();
            return ReadValue(kept ? &(*members)[std::move(key)] : nullptr, depth);
        });
    }

    bool ReadArray(JsonTree* value, int depth)
    {
        if (depth > m_maxNesting)
            return false;
        JsonTree::array_t* elements = nullptr;
        if (value) {
            *value = JsonTree(JsonTree::value_t::array);
            elements = &value->get_ref<JsonTree::array_t&>();
        }
        return ReadSequence(u']', [&] { return ReadValue(elements ? &elements->emplace_back() : nullptr, depth); });
    }

    // From the opening bracket to the closing one: the entries read one by one, a comma between two.
    template <class ReadEntry>
    bool ReadSequence(char16_t close, ReadEntry readEntry)
    {
        ++m_p;
        SkipSpace();
        if (At(close)) {
            ++m_p;
            return true;
        }
        for (;;) {
            if (!readEntry())
                return false;
            SkipSpace();
            if (At(u',')) {
                ++m_p;
                SkipSpace();
            } else if (At(close)) {
                ++m_p;
                return true;
            } else {
                return false;
            }
        }
    }

    // From the opening quote; the text in UTF-8.
    bool ReadString(std::string& out)
    {
        ++m_p;
        for (;;) {
            // Scanned and copied through local pointers: a letter stored through the text's own
            // pointer could, for all the compiler knows, change that pointer or this reader's,
            // reloaded at every letter.
            const char16_t* const run = m_p;
            const char16_t* const end = m_end;
            const char16_t* stop = run;
            while (stop != end && *stop >= 0x20 && *stop < 0x80 && *stop != u'"' && *stop != u'\\')
                ++stop;
            m_p = stop;
            const size_t letters = size_t(stop - run);
            const size_t start = out.size();
            out.resize(start + letters);
            char* const copy = out.data() + start;
            for (size_t i = 0; i < letters; ++i)
                copy[i] = char(run[i]);
            if (m_p == m_end)
                return false;
            const char16_t c = *m_p++;
            if (c == u'"')
                return true;
            if (c == u'\\') {
                if (!ReadEscape(out))
                    return false;
            } else if (c < 0x20) {
                return false;
            } else if (c >= 0xD800 && c <= 0xDBFF) {
                if (m_p == m_end || *m_p < 0xDC00 || *m_p > 0xDFFF)
                    return false;
                AppendCodePointUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*m_p) - 0xDC00));
                ++m_p;
            } else if (c >= 0xDC00 && c <= 0xDFFF) {
                return false;
            } else {
                AppendCodePointUtf8(out, c);
            }
        }
    }

    // After the backslash.
    bool ReadEscape(std::string& out)
    {
        if (m_p == m_end)
            return false;
        switch (*m_p++) {
        case u'"': out.push_back('"'); return true;
        case u'\\': out.push_back('\\'); return true;
        case u'/': out.push_back('/'); return true;
        case u'b': out.push_back('\b'); return true;
        case u'f': out.push_back('\f'); return true;
        case u'n': out.push_back('\n'); return true;
        case u'r': out.push_back('\r'); return true;
        case u't': out.push_back('\t'); return true;
        case u'u': {
            char32_t codePoint = 0;
            if (!ReadHex4(codePoint) || (codePoint >= 0xDC00 && codePoint <= 0xDFFF))
                return false;
            if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
                // A high surrogate pairs with an escaped low one; anything else is the library's to report.
                char32_t low = 0;
                if (m_end - m_p < 2 || m_p[0] != u'\\' || m_p[1] != u'u')
                    return false;
                m_p += 2;
                if (!ReadHex4(low) || low < 0xDC00 || low > 0xDFFF)
                    return false;
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendCodePointUtf8(out, codePoint);
            return true;
        }
        default:
            return false;
        }
    }

    bool ReadHex4(char32_t& value)
    {
        if (m_end - m_p < 4)
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigitValue(*m_p++);
            if (digit < 0)
                return false;
            value = value * 16 + char32_t(digit);
        }
        return true;
    }

    bool ReadWord(std::u16string_view word, JsonTree* value, JsonTree literal)
    {
        if (size_t(m_end - m_p) < word.size() || std::u16string_view(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        if (value)
            *value = std::move(literal);
        return true;
    }

    bool ReadNumber(JsonTree* value)
    {
        char digits[64];
        size_t length = 0;
        const auto take = [&] {
            if (length == sizeof digits)
                return false;
            digits[length++] = char(*m_p++);
            return true;
        };
        const auto takeDigits = [&] {
            while (AtDigit())
                if (!take())
                    return false;
            return true;
        };
        if (At(u'-') && !take())
            return false;
        if (At(u'0')) {
            if (!take())
                return false;
        } else if (AtDigit() && *m_p != u'0') {
            if (!takeDigits())
                return false;
        } else {
            return false;
        }
        bool whole = true;
        if (At(u'.')) {
            whole = false;
            if (!take() || !AtDigit() || !takeDigits())
                return false;
        }
        if (At(u'e') || At(u'E')) {
            whole = false;
            if (!take() || ((At(u'+') || At(u'-')) && !take()) || !AtDigit() || !takeDigits())
                return false;
        }
        const char* end = digits + length;
        JsonTree number;
        if (whole && digits[0] == '-') {
            JsonTree::number_integer_t read = 0;
            const auto [stop, error] = std::from_chars(digits, end, read);
            if (error != std::errc() || stop != end)
                return false;
            number = JsonTree(read);
        } else if (whole) {
            JsonTree::number_unsigned_t read = 0;
            const auto [stop, error] = std::from_chars(digits, end, read);
            if (error != std::errc() || stop != end)
                return false;
            number = JsonTree(read);
        } else {
            JsonTree::number_float_t read = 0;
            const auto [stop, error] = std::from_chars(digits, end, read);
            if (error != std::errc() || stop != end || !std::isfinite(read))
                return false;
            number = JsonTree(read);
        }
        if (value)
            *value = std::move(number);
        return true;
    }

    const char16_t* m_p;
    const char16_t* m_end;
    int m_maxNesting;
    LeftOutMembers m_leftOut;
    std::string m_scratch;
};

}

std::optional<nlohmann::json> TryParseWellFormed(std::u16string_view text, int maxNesting, LeftOutMembers leftOut)
{
    JsonTree result;
    if (!WellFormedUtf16Reader(text, maxNesting, leftOut).ReadDocument(result))
        return std::nullopt;
    return result;
}

}
