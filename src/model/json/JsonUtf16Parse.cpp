/*
 * Builds the library's tree from a UTF-16 text in one pass. TryParseWellFormed sets a cursor on
 * the text, and ReadValue, calling itself for each member and element, writes every value straight
 * into its place in the tree. The first step that fails ends the whole reading, and the half-built
 * tree is dropped.
 */
#include "model/json/JsonUtf16Parse.h"

#include "model/json/JsonUtf16Cursor.h"

#include <string>

namespace jsonparse {

namespace {

using JsonTree = nlohmann::json;

// Values are built as the library's tree builder builds them: a repeated key keeps its last value,
// a whole number without sign is unsigned, one with a minus signed. A value read into no tree (a
// member left out) is checked all the same.
bool ReadValue(Utf16Cursor& c, JsonTree* value)
{
    // Skip also takes whatever is nested in the value, so no null is passed further down.
    if (!value)
        return c.Skip();
    bool more = true;
    switch (c.Next()) {
    case u'{': {
        if (!c.OpenObject())
            return false;
        *value = JsonTree(JsonTree::value_t::object);
        auto& members = value->get_ref<JsonTree::object_t&>();
        if (c.CloseAtOnce(u'}'))
            return true;
        while (more) {
            std::string key;
            if (!c.Key(key))
                return false;
            // Asked before the next line moves the key into the tree.
            const bool kept = !c.LeftOut(Utf16Key{{}, &key});
            // A repeated key finds its earlier entry and overwrites it: {"a":1,"a":2} keeps 2.
            if (!ReadValue(c, kept ? &members[std::move(key)] : nullptr) || !c.AfterEntry(u'}', more))
                return false;
        }
        return true;
    }
    case u'[': {
        if (!c.OpenArray())
            return false;
        *value = JsonTree(JsonTree::value_t::array);
        // An element is finished before the next is added, so growth of the array cannot move one
        // still being read.
        auto& elements = value->get_ref<JsonTree::array_t&>();
        if (c.CloseAtOnce(u']'))
            return true;
        while (more)
            if (!ReadValue(c, &elements.emplace_back()) || !c.AfterEntry(u']', more))
                return false;
        return true;
    }
    case u'"': {
        std::string text;
        if (!c.String(text))
            return false;
        *value = JsonTree(std::move(text));
        return true;
    }
    case u't':
    case u'f': {
        bool truth = false;
        if (!c.Bool(truth))
            return false;
        *value = JsonTree(truth);
        return true;
    }
    case u'n':
        if (!c.Null())
            return false;
        *value = JsonTree(nullptr);
        return true;
    // Stray letters and the end of the text, where Next gives 0, land here too, and Number refuses
    // them.
    default: {
        JsonNumber number;
        if (!c.Number(number))
            return false;
        switch (number.kind) {
        case JsonNumber::Kind::Signed: *value = JsonTree(number.signedWhole); break;
        case JsonNumber::Kind::Unsigned: *value = JsonTree(number.whole); break;
        case JsonNumber::Kind::Float: *value = JsonTree(number.fraction); break;
        }
        return true;
    }
    }
}

}

std::optional<nlohmann::json> TryParseWellFormed(std::u16string_view text, int maxNesting, LeftOutMembers leftOut)
{
    Utf16Cursor cursor(text, maxNesting, leftOut);
    JsonTree result;
    // Text left after the first value, as in {} x, makes the whole reading fail.
    if (!ReadValue(cursor, &result) || !cursor.AtEnd())
        return std::nullopt;
    return result;
}

}
