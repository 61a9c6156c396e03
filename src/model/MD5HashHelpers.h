// The identity hash of an area item: MD5 over the text forms of its descriptive properties.
#pragma once

#include "platform/rtti/ClassInfo.h"

#include <QString>
#include <vector>

namespace MD5HashHelpers {

// The properties that take part in the hash, in hashing order (the class's own, then its
// ancestors'): writable, of a hashable type, without the exclusion marker.
std::vector<const rtti::MemberInfo*> HashedProperties(const rtti::ClassInfo& type);

// 32 upper-case hexadecimal digits; reads only the hashed properties and changes nothing.
QString CalculateItemHash(const rtti::Object& entity);

// Texts, numbers, Booleans, currencies, ordinals and plain date-times; never GUIDs, nullable
// date-times, nullable ordinals other than integers, references or lists.
bool IsHashableType(const rtti::MemberInfo& property);

// The text form that the hash takes of one value; the empty text for no value.
QString HashValueToString(const rtti::MemberInfo& property, const rtti::Value& value);

}
