// The facts of the entity-graph JSON that its writer and reader share: the fixed keys, the members
// carried as Base64, the date-time text and the rule that turns a type name back into a class.
#pragma once

#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Registry.h"

#include <string>
#include <string_view>

namespace entityjson {

inline constexpr std::string_view kTypeName = "$typename";
inline constexpr std::string_view kId = "$id";
inline constexpr std::string_view kSelfContained = "$selfcontained";
inline constexpr std::string_view kRef = "$ref";
inline constexpr std::string_view kIdentity = "ID";
inline constexpr std::string_view kProxy = "$proxy";
inline constexpr std::string_view kReference = "$reference";
inline constexpr std::string_view kLazyBlob = "$lazyblob";
inline constexpr std::string_view kKey = "key";
inline constexpr std::string_view kClass = "class";
inline constexpr std::string_view kMember = "member";

// Whether the member's text travels as Base64 of its UTF-8 bytes (the file's measures and
// proposals, the program's measure library).
bool IsBase64Carried(const rtti::MemberInfo& member);

// Date-time text: "" for 0, "yyyy-mm-dd" without time of day, "hh:nn:ss.zzz" without whole days,
// otherwise both joined by a blank.
void AppendDateTimeText(std::string& out, TDateTime value);
// Reads that text (also date or time alone, seconds and milliseconds optional); false when malformed.
bool ParseDateTimeText(std::string_view text, TDateTime& value);

// A type name after the naming rule: a last dotted part beginning with "I" or "i" gets a "T"
// in front ("IBF_File" -> "TIBF_File").
QString ClassNameOfTypeName(const QString& typeName);
// The class of a type name: the ruled name as a whole, else its last dotted part; null when neither exists.
const rtti::ClassInfo* FindClassOfTypeName(const rtti::Registry& registry, const QString& ruledName);

}
