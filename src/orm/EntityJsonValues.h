// The values of an entity-graph document turned into member values, with the reader's coercions
// and its conversion errors.
#pragma once

#include "platform/rtti/ClassInfo.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace entityjson {

using Json = nlohmann::ordered_json;

// The longest text a document may carry in one string (UTF-8 bytes, Base64 included): far beyond
// any member's content, and a bound on what one value may cost.
inline constexpr size_t kMaxTextBytes = 16 * 1024 * 1024;

// Raises the reader's conversion error for a text that is not a valid `what`.
[[noreturn]] void FailConversion(const QString& text, const char* what);
// The string's text; a read error beyond kMaxTextBytes.
QString ToQString(const Json& value);
// The text of any JSON value: a string as it is, a scalar as its JSON text, an array or object
// only as "[...]" or "{...}" (an error text never renders a structure).
QString TextOf(const Json& value);
// A JSON number counts as an integer when its text reads as a 64-bit integer.
bool IsInteger(const Json& value);
// The value a member takes from a JSON value; raises the conversion errors of the reader.
rtti::Value ToValue(const rtti::MemberInfo& member, const Json& value);

}
