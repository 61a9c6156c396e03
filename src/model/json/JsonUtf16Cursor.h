// A cursor over JSON text held as UTF-16, for readers that take its values straight into their own
// structures instead of building the library's tree first: the tree of a megabyte model text costs
// more to build and free than the reading it serves.
#pragma once

#include "model/json/JsonUtf16Parse.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace jsonparse {

// A number as the library's reader keeps it: a whole number without sign unsigned, one with a
// minus signed, any other (a whole number past 64 bits too) the nearest finite double, 0 for one
// too small for a double.
struct JsonNumber {
    enum class Kind { Unsigned, Signed, Float } kind = Kind::Unsigned;
    std::uint64_t whole = 0;
    std::int64_t signedWhole = 0;
    double fraction = 0;

    double AsDouble() const;
};

// A member's key as read: where it lies when all its letters are plain (no escape, each below
// 0x80), else decoded in UTF-8.
struct Utf16Key {
    std::u16string_view plain;
    const std::string* decoded = nullptr;

    bool Is(std::string_view name) const;
};

// Every step answers false on anything it leaves to the library's reader, as TryParseWellFormed
// does (malformed text, a surrogate out of its pair, a number past a double's range, nesting
// beyond the bound); the caller then reads the text through the tree instead. Steps skip the space
// after them.
class Utf16Cursor {
public:
    // Members named in leftOut are for the reader to pass over (see TryParseWellFormed).
    Utf16Cursor(std::u16string_view text, int maxNesting, LeftOutMembers leftOut = {});

    bool LeftOut(const Utf16Key& key) const;
    bool LeftOut(std::string_view name) const
    {
        // Most readings leave nothing out: told without a call for each member read.
        return !m_leftOut.empty() && std::find(m_leftOut.begin(), m_leftOut.end(), name) != m_leftOut.end();
    }

    bool AtEnd() const { return m_p == m_end; }
    // The letter at the cursor, 0 at the end.
    char16_t Next() const { return m_p != m_end ? *m_p : u'\0'; }
    bool AtNull() const { return m_p != m_end && *m_p == u'n'; }
    bool AtString() const { return m_p != m_end && *m_p == u'"'; }

    // The opening bracket of an object or array, within the nesting bound; false for any other value.
    bool OpenObject() { return Open(u'{'); }
    bool OpenArray() { return Open(u'['); }
    // Whether the object or array just opened is empty (its closing bracket taken).
    bool CloseAtOnce(char16_t close);
    // After an entry: a comma (more is true) or the closing bracket (more is false).
    bool AfterEntry(char16_t close, bool& more);
    // A member's key and its colon, in UTF-8.
    bool Key(std::string& key);
    // The same without a copy for a key of plain letters; valid until the next key is read.
    bool Key(Utf16Key& key);
    // Passes the next key and its colon when the key is `name` (of ASCII letters) written without
    // an escape, compared where it lies; else stays where it is.
    bool KeyIs(std::string_view name);

    bool Null();
    bool Bool(bool& value);
    bool Number(JsonNumber& value);
    bool String(QString& value);
    bool String(std::string& utf8);
    // Any value, checked and passed over; a number by its grammar alone, whatever its size.
    bool Skip();
    // The same, giving the value's text as it stands (without the space after it).
    bool Skip(std::u16string_view& text);
    // Where the cursor stands, and back there: for a value read in vain and then passed over.
    const char16_t* Position() const { return m_p; }
    void Rewind(const char16_t* position) { m_p = position; }

private:
    bool Open(char16_t open);
    void SkipSpace();
    bool Word(std::u16string_view word);
    template <class Out>
    bool ReadString(Out& out);

    const char16_t* m_p;
    const char16_t* m_end;
    int m_maxNesting;
    LeftOutMembers m_leftOut;
    int m_depth = 0;
    std::string m_scratch;
    std::string m_key;
};

}
