// The values of an entity-graph document turned into member values, with the reader's coercions
// and its conversion errors.
#pragma once

#include "platform/rtti/ClassInfo.h"

#include <QString>
#include <nlohmann/json.hpp>

namespace entityjson {

using Json = nlohmann::ordered_json;

// Raises the reader's conversion error for a text that is not a valid `what`.
[[noreturn]] void FailConversion(const QString& text, const char* what);
QString ToQString(const Json& value);
// The text of any JSON value: a string as it is, anything else as its JSON text.
QString TextOf(const Json& value);
// A JSON number counts as an integer when its text reads as a 64-bit integer.
bool IsInteger(const Json& value);
// The value a member takes from a JSON value; raises the conversion errors of the reader.
rtti::Value ToValue(const rtti::MemberInfo& member, const Json& value);
// A lazy association that the document leaves unloaded: its form is checked, its value is not carried.
void CheckProxyInfo(const Json& value);

}
