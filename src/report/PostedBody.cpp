/*
 * Reads a posted JSON object in one forward pass and stores the values of the wanted keys through
 * the targets the caller names; other values are checked for syntax and skipped. Strings are
 * unescaped within the body itself, so a text target is a view into that body rather than a copy.
 * Broken syntax throws at once, while a value of the wrong type is noted and thrown after the
 * whole text has been parsed.
 */
#include "report/PostedBody.h"

#include "model/json/JsonParse.h"
#include "report/ReportRouter.h"

#include <cstring>
#include <optional>

namespace {

// A JSON reader over a text it may rewrite: a string's unescaped form is never longer than its
// escaped one, so it is written over the text it came from.
class TInPlaceReader {
public:
    explicit TInPlaceReader(std::string& text) : at(text.data()), end(text.data() + text.size()) {}

    void ReadObject(std::initializer_list<TPostedField> fields)
    {
        SkipSpace();
        if (Peek() != '{') {
            // Parsed to its end all the same, so that broken syntax in it, or text after it, is
            // reported ahead of the wrong shape.
            SkipValue(0);
            wrongShape = true;
        } else {
            ++at;
            SkipSpace();
            if (Peek() == '}') {
                ++at;
            } else {
                for (;;) {
                    // After a comma a further key is required, so {"a":1,} is malformed.
                    SkipSpace();
                    if (Peek() != '"')
                        Malformed();
                    // The view stays good while the value is read: unescaping a later string
                    // writes over that string's own characters alone.
                    const std::string_view key = String();
                    SkipSpace();
                    Expect(':');
                    SkipSpace();
                    // A key that occurs twice in the body is read twice, and the later value
                    // replaces the earlier one. An unknown key leaves this null, and its value is
                    // skipped.
                    const TPostedField* field = nullptr;
                    for (const TPostedField& f : fields) {
                        if (f.key == key)
                            field = &f;
                    }
                    if (field)
                        std::visit([&](auto* target) { Read(*target); }, field->target);
                    else
                        SkipValue(1);
                    SkipSpace();
                    if (Peek() == '}') {
                        ++at;
                        break;
                    }
                    Expect(',');
                }
            }
        }
        SkipSpace();
        if (at != end)
            Malformed();
        // A body that is not JSON at all is refused as such, before one of the wrong shape.
        if (wrongShape)
            throw EMalformedBody(EMalformedBody::TKind::WrongShape);
    }

private:
    [[noreturn]] static void Malformed() { throw EMalformedBody(); }

    // The NUL returned at the end matches no character the parser looks for, so a text that breaks
    // off ends in Malformed without a separate check at each step.
    char Peek() const { return at == end ? '\0' : *at; }

    void Expect(char c)
    {
        if (Peek() != c)
            Malformed();
        ++at;
    }

    void SkipSpace()
    {
        while (at != end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r'))
            ++at;
    }

    // A text or null; any other value is skipped and makes the body of the wrong shape.
    std::optional<std::string_view> TextOrNull()
    {
        if (Peek() == '"')
            return String();
        // null gives an empty text, which is stored, unlike the nullopt below, which leaves the
        // target as it was.
        if (Peek() == 'n') {
            Literal("null");
            return std::string_view();
        }
        SkipValue(1);
        wrongShape = true;
        return std::nullopt;
    }

    void Read(std::string_view& target)
    {
        if (auto text = TextOrNull())
            target = *text;
    }

    void Read(QString& target)
    {
        if (auto text = TextOrNull())
            target = QString::fromUtf8(text->data(), qsizetype(text->size()));
    }

    void Read(std::vector<std::string_view>& target)
    {
        // Cleared first, so null, a value that is no array and a repeated key leave nothing of an
        // earlier list. An element that is neither text nor null is left out, and reading goes on
        // to find any syntax error behind it.
        target.clear();
        if (Peek() == 'n') {
            Literal("null");
            return;
        }
        if (Peek() != '[') {
            SkipValue(1);
            wrongShape = true;
            return;
        }
        ++at;
        SkipSpace();
        if (Peek() == ']') {
            ++at;
            return;
        }
        for (;;) {
            SkipSpace();
            if (auto text = TextOrNull())
                target.push_back(*text);
            SkipSpace();
            if (Peek() == ']') {
                ++at;
                return;
            }
            Expect(',');
        }
    }

    void SkipValue(int depth)
    {
        // Each level of nesting is a recursive call, so this bound keeps a deeply nested body from
        // exhausting the stack.
        if (depth > jsonparse::kMaxNesting)
            Malformed();
        switch (Peek()) {
        case '"':
            String();
            return;
        case '{':
        case '[': {
            const char close = *at == '{' ? '}' : ']';
            const bool object = close == '}';
            ++at;
            SkipSpace();
            if (Peek() == close) {
                ++at;
                return;
            }
            for (;;) {
                SkipSpace();
                if (object) {
                    if (Peek() != '"')
                        Malformed();
                    String();
                    SkipSpace();
                    Expect(':');
                    SkipSpace();
                }
                SkipValue(depth + 1);
                SkipSpace();
                if (Peek() == close) {
                    ++at;
                    return;
                }
                Expect(',');
            }
        }
        case 't':
            Literal("true");
            return;
        case 'f':
            Literal("false");
            return;
        case 'n':
            Literal("null");
            return;
        default:
            Number();
        }
    }

    void Literal(const char* word)
    {
        const std::size_t length = std::strlen(word);
        if (std::size_t(end - at) < length || std::memcmp(at, word, length) != 0)
            Malformed();
        at += length;
    }

    bool Digits()
    {
        const char* start = at;
        while (at != end && *at >= '0' && *at <= '9')
            ++at;
        return at != start;
    }

    void Number()
    {
        if (Peek() == '-')
            ++at;
        // A leading zero stands alone: in 01 the number ends after the 0, and the caller then
        // meets a 1 where it needs a comma or a closing bracket.
        if (Peek() == '0')
            ++at;
        else if (!Digits())
            Malformed();
        if (Peek() == '.') {
            ++at;
            if (!Digits())
                Malformed();
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++at;
            if (Peek() == '+' || Peek() == '-')
                ++at;
            if (!Digits())
                Malformed();
        }
    }

    unsigned Hex4()
    {
        if (end - at < 4)
            Malformed();
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *at++;
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= unsigned(c - 'A' + 10);
            else
                Malformed();
        }
        return value;
    }

    static void PutUtf8(char*& out, unsigned code)
    {
        if (code < 0x80) {
            *out++ = char(code);
        } else if (code < 0x800) {
            *out++ = char(0xC0 | (code >> 6));
            *out++ = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out++ = char(0xE0 | (code >> 12));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else {
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        }
    }

    // The string at the opening quote, unescaped where it stands.
    std::string_view String()
    {
        ++at;
        char* const start = at;
        char* out = at;
        for (;;) {
            if (at == end)
                Malformed();
            const char c = *at++;
            if (c == '"')
                return {start, std::size_t(out - start)};
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and all
            // non-ASCII text would be refused.
            if (static_cast<unsigned char>(c) < 0x20)
                Malformed();
            if (c != '\\') {
                *out++ = c;
                continue;
            }
            if (at == end)
                Malformed();
            switch (*at++) {
            case '"': *out++ = '"'; break;
            case '\\': *out++ = '\\'; break;
            case '/': *out++ = '/'; break;
            case 'b': *out++ = '\b'; break;
            case 'f': *out++ = '\f'; break;
            case 'n': *out++ = '\n'; break;
            case 'r': *out++ = '\r'; break;
            case 't': *out++ = '\t'; break;
            case 'u': {
                unsigned code = Hex4();
                // A low surrogate is valid only right after a high one, where the branch below
                // consumes it.
                if (code >= 0xDC00 && code <= 0xDFFF)
                    Malformed();
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (end - at < 2 || at[0] != '\\' || at[1] != 'u')
                        Malformed();
                    at += 2;
                    const unsigned low = Hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        Malformed();
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                PutUtf8(out, code);
                break;
            }
            default:
                Malformed();
            }
        }
    }

    char* at;
    char* const end;
    bool wrongShape = false;
};

}

// The body is altered even when this throws, and targets read before the error keep their new
// values. Text views point into the body, so it must outlive them and stay unchanged while they
// are used.
void ReadPostedBody(std::string& body, std::initializer_list<TPostedField> fields)
{
    TInPlaceReader(body).ReadObject(fields);
}
