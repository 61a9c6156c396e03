/*
 * Walks a JSON text held as UTF-16 from value to value, checking the grammar on the way. A caller
 * opens an object or array, asks CloseAtOnce whether it is empty, then reads entries, each
 * followed by AfterEntry, until no more follow. On success a step ends past the space after what
 * it read, so the next one can judge by the first letter it meets. Strings, and keys that need
 * decoding, go through one loop, ReadString, which fills UTF-8 or UTF-16 depending on its target.
 */
#include "model/json/JsonUtf16Cursor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace jsonparse {

namespace {

// The first byte tells the length and holds the top bits, each later byte six more: U+20AC becomes
// E2, 82, AC. ReadString refuses lone surrogates, so none is encoded here.
void AppendCodePoint(std::string& out, char32_t codePoint)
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

// Appended as its UTF-16 units: a conversion would take a U+FEFF for a byte-order mark and drop it.
void AppendCodePoint(QString& out, char32_t codePoint)
{
    // Above U+FFFF one unit is not enough: U+1F600 becomes D83D and DE00.
    if (QChar::requiresSurrogates(codePoint)) {
        out.append(QChar(QChar::highSurrogate(codePoint)));
        out.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        out.append(QChar(char16_t(codePoint)));
    }
}

// A run of plain letters: below 0x80 for UTF-8 (copied byte by byte), any but a surrogate for UTF-16.
bool Plain(char16_t c, const std::string&) { return c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\'; }
// The second parameter is not read: its type picks the rule for the string being filled.
// Surrogates end a run so that ReadString can check their pairing.
bool Plain(char16_t c, const QString&) { return c >= 0x20 && c != u'"' && c != u'\\' && (c < 0xD800 || c > 0xDFFF); }

// Narrowing each unit to a byte is right only because Plain let through nothing from 0x80 up.
void AppendRun(std::string& out, const char16_t* run, size_t letters)
{
    const size_t start = out.size();
    out.resize(start + letters);
    // Taken after the resize, which may move the buffer.
    char* const copy = out.data() + start;
    for (size_t i = 0; i < letters; ++i)
        copy[i] = char(run[i]);
}

void AppendRun(QString& out, const char16_t* run, size_t letters)
{
    out.append(reinterpret_cast<const QChar*>(run), qsizetype(letters));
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

// The end of the number that JSON's grammar finds at p, null when none starts there.
const char16_t* NumberEnd(const char16_t* p, const char16_t* end)
{
    const auto atDigit = [&] { return p != end && *p >= u'0' && *p <= u'9'; };
    const auto passDigits = [&] {
        while (atDigit())
            ++p;
    };
    if (p != end && *p == u'-')
        ++p;
    if (!atDigit())
        return nullptr;
    // A leading 0 stands alone: in 012 the number ends after the 0, and the caller's next step
    // fails on the 1.
    if (*p == u'0')
        ++p;
    else
        passDigits();
    if (p != end && *p == u'.') {
        ++p;
        // A point needs a digit after it, so 1. is refused rather than read as 1.
        if (!atDigit())
            return nullptr;
        passDigits();
    }
    if (p != end && (*p == u'e' || *p == u'E')) {
        ++p;
        if (p != end && (*p == u'+' || *p == u'-'))
            ++p;
        if (!atDigit())
            return nullptr;
        passDigits();
    }
    return p;
}

// Whether a number that no double holds is too small rather than too large: the power of ten of
// its first digit that is not 0 lies below zero.
bool TowardsZero(const char* digits, const char* end)
{
    const char* p = digits + (*digits == '-' ? 1 : 0);
    // Starts at -1 so that the first counted digit before the point makes it 0. 123e-400 gives 2 -
    // 400 = -398, too small; 1e400 gives 400, too large.
    long long power = -1;
    bool leading = true;  // no digit but 0 seen yet
    bool afterPoint = false;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        // Zeros before the point do not count; each one after it lowers the power, so 0.00012
        // gives -4.
        if (leading && *p == '0') {
            if (afterPoint)
                --power;
            continue;
        }
        if (leading) {
            leading = false;
            if (!afterPoint)
                ++power;
        } else if (!afterPoint) {
            ++power;
        }
    }
    long long exponent = 0;
    if (p != end) {
        // Passes the e. The text has been through NumberEnd, so a digit follows, after a sign if
        // there is one.
        ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        // Stops once the exponent reaches a thousand million, so a long row of digits cannot
        // overflow it.
        for (; p != end && exponent < 1'000'000'000; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (negative)
            exponent = -exponent;
    }
    return power + exponent < 0;
}

// The digits 00e9 build 0, 0, 14 and then 233. On false the position may have moved and the value
// be half built, so callers give up.
bool ReadHex4(const char16_t*& p, const char16_t* end, char32_t& value)
{
    if (end - p < 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = HexDigitValue(*p++);
        if (digit < 0)
            return false;
        value = value * 16 + char32_t(digit);
    }
    return true;
}

}

// A whole number of more than 53 bits may be rounded here; the field that kind names holds it
// exactly.
double JsonNumber::AsDouble() const
{
    switch (kind) {
    case Kind::Unsigned: return double(whole);
    case Kind::Signed: return double(signedWhole);
    case Kind::Float: return fraction;
    }
    return fraction;
}

// The text and the names in leftOut are viewed, not copied, so both must outlive the cursor.
Utf16Cursor::Utf16Cursor(std::u16string_view text, int maxNesting, LeftOutMembers leftOut)
    : m_p(text.data())
    , m_end(text.data() + text.size())
    , m_maxNesting(maxNesting)
    , m_leftOut(leftOut)
{
    SkipSpace();
}

bool Utf16Key::Is(std::string_view name) const
{
    if (decoded)
        return *decoded == name;
    // Plain keys hold units below 0x80 only, so unit and byte compare one to one, and a name with
    // a byte from 0x80 up equals none of them.
    return plain.size() == name.size()
           && std::equal(plain.begin(), plain.end(), name.begin(), [](char16_t a, char b) { return a == char16_t(b); });
}

bool Utf16Cursor::LeftOut(const Utf16Key& key) const
{
    return std::any_of(m_leftOut.begin(), m_leftOut.end(), [&](std::string_view name) { return key.Is(name); });
}

void Utf16Cursor::SkipSpace()
{
    // A byte-order mark is not among JSON's four space characters, so a text starting with one
    // fails at its first value.
    while (m_p != m_end && (*m_p == u' ' || *m_p == u'\n' || *m_p == u'\r' || *m_p == u'\t'))
        ++m_p;
}

bool Utf16Cursor::Open(char16_t open)
{
    // The depth is raised last, so another letter leaves it alone. With a bound of 2, the third
    // bracket open at once makes it 3 and is refused.
    if (m_p == m_end || *m_p != open || ++m_depth > m_maxNesting)
        return false;
    ++m_p;
    SkipSpace();
    return true;
}

bool Utf16Cursor::CloseAtOnce(char16_t close)
{
    // Meant for the place right after the opening bracket. After a comma the next key or value is
    // read instead, so [1,] fails.
    if (m_p == m_end || *m_p != close)
        return false;
    ++m_p;
    --m_depth;
    SkipSpace();
    return true;
}

// The closing bracket gives back the level that Open took; a comma keeps it. On false, more is
// left as it was.
bool Utf16Cursor::AfterEntry(char16_t close, bool& more)
{
    if (m_p == m_end)
        return false;
    if (*m_p == u',') {
        more = true;
    } else if (*m_p == close) {
        more = false;
        --m_depth;
    } else {
        return false;
    }
    ++m_p;
    SkipSpace();
    return true;
}

bool Utf16Cursor::Key(std::string& key)
{
    key.clear();
    if (!AtString() || !ReadString(key) || m_p == m_end || *m_p != u':')
        return false;
    ++m_p;
    SkipSpace();
    return true;
}

bool Utf16Cursor::Key(Utf16Key& key)
{
    if (!AtString())
        return false;
    // Scanned with local pointers: m_p must still stand at the opening quote if ReadString has to
    // read the key from its start.
    const char16_t* const start = m_p + 1;
    const char16_t* stop = start;
    while (stop != m_end && Plain(*stop, m_key))
        ++stop;
    if (stop != m_end && *stop == u'"') {
        key = {std::u16string_view(start, size_t(stop - start)), nullptr};
        m_p = stop + 1;
        SkipSpace();
    } else {
        m_key.clear();
        if (!ReadString(m_key))
            return false;
        // Points into the cursor's one key buffer, which the next key that needs decoding
        // overwrites.
        key = {{}, &m_key};
    }
    if (m_p == m_end || *m_p != u':')
        return false;
    ++m_p;
    SkipSpace();
    return true;
}

bool Utf16Cursor::KeyIs(std::string_view name)
{
    const size_t length = name.size();
    // The name id needs four units, quotes included. The length is tested first because it keeps
    // m_p[length + 1] inside the text.
    if (size_t(m_end - m_p) < length + 2 || *m_p != u'"' || m_p[length + 1] != u'"')
        return false;
    for (size_t i = 0; i < length; ++i)
        if (m_p[1 + i] != char16_t(static_cast<unsigned char>(name[i])))
            return false;
    const char16_t* const start = m_p;
    m_p += length + 2;
    SkipSpace();
    if (m_p == m_end || *m_p != u':') {
        // Put back, so the caller can still read the key in another way.
        m_p = start;
        return false;
    }
    ++m_p;
    SkipSpace();
    return true;
}

bool Utf16Cursor::Word(std::u16string_view word)
{
    // What follows the word is not looked at: nullx passes here, and the next step fails on the x.
    if (size_t(m_end - m_p) < word.size() || std::u16string_view(m_p, word.size()) != word)
        return false;
    m_p += word.size();
    SkipSpace();
    return true;
}

bool Utf16Cursor::Null() { return Word(u"null"); }

bool Utf16Cursor::Bool(bool& value)
{
    if (Word(u"true"))
        value = true;
    else if (Word(u"false"))
        value = false;
    else
        return false;
    return true;
}

bool Utf16Cursor::Number(JsonNumber& value)
{
    const char16_t* const stop = NumberEnd(m_p, m_end);
    if (!stop)
        return false;
    // Copied as ASCII for the conversion; a short number (nearly every one) without an allocation.
    const size_t length = size_t(stop - m_p);
    char shortCopy[64];
    // Declared outside the branch because digits may point into it until the method ends.
    std::string longCopy;
    char* digits = shortCopy;
    if (length > sizeof shortCopy) {
        longCopy.resize(length);
        digits = longCopy.data();
    }
    std::transform(m_p, stop, digits, [](char16_t c) { return char(c); });
    const char* const end = digits + length;
    const bool whole = std::none_of(static_cast<const char*>(digits), end, [](char c) { return c == '.' || c == 'e' || c == 'E'; });
    std::from_chars_result read{};
    // The text -0 counts as whole and becomes a signed 0 without its minus, while -0.0 is read as
    // a double and keeps it.
    if (whole && digits[0] == '-') {
        value.kind = JsonNumber::Kind::Signed;
        read = std::from_chars(digits, end, value.signedWhole);
    } else if (whole) {
        value.kind = JsonNumber::Kind::Unsigned;
        read = std::from_chars(digits, end, value.whole);
    }
    // A fraction, and as the library reads it a whole number past 64 bits: the nearest double.
    if (!whole || read.ec != std::errc()) {
        // 18446744073709551616 is one more than 64 bits hold, so the unsigned conversion reports a
        // range error and the digits are read again as a double.
        value.kind = JsonNumber::Kind::Float;
        read = std::from_chars(digits, end, value.fraction);
        if (read.ec == std::errc::result_out_of_range) {
            // The conversion reports too large and too small with the same error, so the digits
            // decide: 1e-400 goes on as 0, 1e400 is refused.
            if (!TowardsZero(digits, end))
                return false;  // past a double's range: the library holds no such number
            value.fraction = digits[0] == '-' ? -0.0 : 0.0;
            // Marked as read to the end, or the check below would refuse the zero just set.
            read = {end, std::errc()};
        }
    }
    if (read.ec != std::errc() || read.ptr != end || (value.kind == JsonNumber::Kind::Float && !std::isfinite(value.fraction)))
        return false;
    // Moved only now, so a refused number leaves the cursor at its first letter.
    m_p = stop;
    SkipSpace();
    return true;
}

bool Utf16Cursor::String(QString& value)
{
    // ReadString appends, so old content must go first. After false the string may hold part of
    // the value.
    value.clear();
    return AtString() && ReadString(value);
}

bool Utf16Cursor::String(std::string& utf8)
{
    utf8.clear();
    return AtString() && ReadString(utf8);
}

// Calls itself for nested values, no deeper than the nesting bound, since each level has to pass
// Open. Keys and strings are decoded only to check them, so all levels can share m_scratch.
bool Utf16Cursor::Skip()
{
    if (m_p == m_end)
        return false;
    bool more = true;
    switch (*m_p) {
    case u'{':
        if (!OpenObject())
            return false;
        if (CloseAtOnce(u'}'))
            return true;
        while (more)
            if (!Key(m_scratch) || !Skip() || !AfterEntry(u'}', more))
                return false;
        return true;
    case u'[':
        if (!OpenArray())
            return false;
        if (CloseAtOnce(u']'))
            return true;
        while (more)
            if (!Skip() || !AfterEntry(u']', more))
                return false;
        return true;
    case u'"':
        return String(m_scratch);
    case u't':
    case u'f': {
        bool ignored = false;
        return Bool(ignored);
    }
    case u'n':
        return Null();
    default: {
        // Checked by the grammar alone: a number past a double's range is passed over as well.
        const char16_t* const stop = NumberEnd(m_p, m_end);
        if (!stop)
            return false;
        m_p = stop;
        SkipSpace();
        return true;
    }
    }
}

bool Utf16Cursor::Skip(std::u16string_view& text)
{
    const char16_t* const start = m_p;
    if (!Skip())
        return false;
    const char16_t* stop = m_p;
    // Skip has also passed the space after the value, which is taken off again: for [1, 2] before
    // a space and a comma, the text ends at the bracket while the cursor stands at the comma.
    while (stop != start && (stop[-1] == u' ' || stop[-1] == u'\n' || stop[-1] == u'\r' || stop[-1] == u'\t'))
        --stop;
    text = std::u16string_view(start, size_t(stop - start));
    return true;
}

// From the opening quote to the space after the closing one.
template <class Out>
bool Utf16Cursor::ReadString(Out& out)
{
    // Callers have checked AtString, so this passes the opening quote.
    ++m_p;
    for (;;) {
        // Scanned through local pointers: a letter stored through the cursor's own pointer could,
        // for all the compiler knows, change it, reloaded at every letter.
        const char16_t* const run = m_p;
        const char16_t* const end = m_end;
        const char16_t* stop = run;
        while (stop != end && Plain(*stop, out))
            ++stop;
        m_p = stop;
        AppendRun(out, run, size_t(stop - run));
        if (m_p == m_end)
            return false;
        // The unit that ended the run: the closing quote, an escape, or a letter that Plain does
        // not let through.
        const char16_t c = *m_p++;
        if (c == u'"') {
            SkipSpace();
            return true;
        }
        if (c == u'\\') {
            if (m_p == m_end)
                return false;
            switch (*m_p++) {
            case u'"': AppendCodePoint(out, U'"'); break;
            case u'\\': AppendCodePoint(out, U'\\'); break;
            case u'/': AppendCodePoint(out, U'/'); break;
            case u'b': AppendCodePoint(out, U'\b'); break;
            case u'f': AppendCodePoint(out, U'\f'); break;
            case u'n': AppendCodePoint(out, U'\n'); break;
            case u'r': AppendCodePoint(out, U'\r'); break;
            case u't': AppendCodePoint(out, U'\t'); break;
            case u'u': {
                char32_t codePoint = 0;
                // A low surrogate cannot come first.
                if (!ReadHex4(m_p, m_end, codePoint) || (codePoint >= 0xDC00 && codePoint <= 0xDFFF))
                    return false;
                if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
                    // A high surrogate pairs with an escaped low one; anything else is the library's to report.
                    char32_t low = 0;
                    if (m_end - m_p < 2 || m_p[0] != u'\\' || m_p[1] != u'u')
                        return false;
                    m_p += 2;
                    if (!ReadHex4(m_p, m_end, low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    // The escapes d83d and de00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendCodePoint(out, codePoint);
                break;
            }
            default:
                return false;
            }
        } else if (c < 0x20) {
            // JSON allows control characters in a string only as escapes, so a raw line break is
            // refused.
            return false;
        } else if (c >= 0xD800 && c <= 0xDBFF) {
            if (m_p == m_end || *m_p < 0xDC00 || *m_p > 0xDFFF)
                return false;
            // Joined before it is appended: encoded one by one, the halves would not be valid
            // UTF-8.
            AppendCodePoint(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(*m_p) - 0xDC00));
            ++m_p;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        } else {
            // Reached only when filling UTF-8, by letters from 0x80 up; for a QString they are
            // part of the run.
            AppendCodePoint(out, c);
        }
    }
}

}
