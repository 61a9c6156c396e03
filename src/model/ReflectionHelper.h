// Uniform run-time access to the declared members, methods and attributes of any described object.
#pragma once

#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Registry.h"

#include <QString>
#include <vector>

namespace TReflectionHelper {

using rtti::ClassInfo;
using rtti::MemberInfo;
using rtti::MethodInfo;
using rtti::Object;

// The class of an object; null for a null object.
const ClassInfo* GetType(const Object* object);
bool TryGetType(const Object* object, const ClassInfo*& type);

// Stored fields (all of them, ancestors' included), properties (members that have one) and methods.
std::vector<const MemberInfo*> GetFields(const Object* object);
std::vector<const MemberInfo*> GetProperties(const Object* object);
std::vector<const MethodInfo*> GetMethods(const Object* object);

// Lookups by name without regard to ASCII letter case; the class's own members before its ancestors'.
const MemberInfo* GetField(const Object* object, const QString& name);
const MemberInfo* GetProperty(const Object* object, const QString& name);
const MethodInfo* GetMethod(const Object* object, const QString& name);
bool HasField(const Object* object, const QString& name);
bool HasProperty(const Object* object, const QString& name);
bool HasMethod(const Object* object, const QString& name);
// A member by name: the property of that name, else the field.
const MemberInfo* GetMember(const Object* object, const QString& name);
// The same lookups with a found flag; the out value is null when nothing is found.
bool TryGetField(const Object* object, const QString& name, const MemberInfo*& field);
bool TryGetProperty(const Object* object, const QString& name, const MemberInfo*& property);
bool TryGetMethod(const Object* object, const QString& name, const MethodInfo*& method);
bool TryGetMember(const Object* object, const QString& name, const MemberInfo*& member);

// Invokes a parameterless method of that name; false (and nothing invoked) when there is none.
bool TryCallParameterlessMethod(Object* object, const QString& name);

// The entity class that carries the anchor attribute (itself or through an ancestor); the last
// registered when several do; null when none.
const ClassInfo* FindAnchorEntityClass(const rtti::Registry& context = rtti::Registry::Global());
// The class of exactly that name (case-sensitive), or null.
const ClassInfo* FindRttiTypeByName(const rtti::Registry& context, const QString& name);
// Whether a type name is the generic list's: begins with "TList<" and ends with ">" (case-sensitive);
// other list classes do not count. (A member's own list kind is rtti::Kind::List.)
bool IsGenericListType(const QString& typeName);

// Attributes of class A (or derived from it) in declaration order.
template <class A>
std::vector<const A*> GetMemberAttributesOfClass(const MemberInfo& member)
{
    return rtti::FilterAttributes<A>(member.attributes);
}
template <class A>
std::vector<const A*> GetPropertyAttributesOfClass(const MemberInfo& property)
{
    return rtti::FilterAttributes<A>(property.attributes);
}
// A class's own attributes first, then its parent's, up to the root.
template <class A>
std::vector<const A*> GetTypeAttributesOfClass(const ClassInfo& type)
{
    std::vector<const A*> result;
    for (const ClassInfo* c = &type; c; c = c->parent) {
        auto own = rtti::FilterAttributes<A>(c->attributes);
        result.insert(result.end(), own.begin(), own.end());
    }
    return result;
}
template <class A>
const A* GetTypeAttribute(const ClassInfo& type)
{
    auto all = GetTypeAttributesOfClass<A>(type);
    return all.empty() ? nullptr : all.front();
}

}
