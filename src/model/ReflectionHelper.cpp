/*
 * Answers questions about an object's class, fields, properties and methods from the class
 * description the object supplies. The lookups by name share one path: the Get functions do the
 * search, and the Has and Try functions only test their result. A null object is accepted
 * throughout and counts as having no members. The pointers handed out refer into the class
 * descriptions, so callers do not own them.
 */
#include "model/ReflectionHelper.h"

#include "model/BOAttributes.h"

namespace TReflectionHelper {

const ClassInfo* GetType(const Object* object)
{
    return object ? &object->GetClassInfo() : nullptr;
}

bool TryGetType(const Object* object, const ClassInfo*& type)
{
    type = GetType(object);
    return type != nullptr;
}

// Only members flagged as stored are taken. A stored member that also has a property appears here
// and in GetProperties, so joining the two lists gives duplicates.
std::vector<const MemberInfo*> GetFields(const Object* object)
{
    std::vector<const MemberInfo*> result;
    if (object)
        for (const MemberInfo* m : object->GetClassInfo().AllMembers())
            if (m->stored)
                result.push_back(m);
    return result;
}

std::vector<const MemberInfo*> GetProperties(const Object* object)
{
    std::vector<const MemberInfo*> result;
    if (object)
        for (const MemberInfo* m : object->GetClassInfo().AllMembers())
            if (m->HasProperty())
                result.push_back(m);
    return result;
}

// Walks from the object's class up to the root, so a method declared again in a derived class is
// listed twice, the derived one first. For a null object GetType gives null and the loop never
// starts.
std::vector<const MethodInfo*> GetMethods(const Object* object)
{
    std::vector<const MethodInfo*> result;
    for (const ClassInfo* c = GetType(object); c; c = c->parent)
        for (const MethodInfo& m : c->methods)
            result.push_back(&m);
    return result;
}

const MemberInfo* GetField(const Object* object, const QString& name)
{
    return object ? object->GetClassInfo().FindField(name) : nullptr;
}

const MemberInfo* GetProperty(const Object* object, const QString& name)
{
    return object ? object->GetClassInfo().FindProperty(name) : nullptr;
}

const MethodInfo* GetMethod(const Object* object, const QString& name)
{
    return object ? object->GetClassInfo().FindMethod(name) : nullptr;
}

bool HasField(const Object* object, const QString& name) { return GetField(object, name) != nullptr; }
bool HasProperty(const Object* object, const QString& name) { return GetProperty(object, name) != nullptr; }
bool HasMethod(const Object* object, const QString& name) { return GetMethod(object, name) != nullptr; }

// The property is tried first, so a name that fits both a property and a field gives the property.
const MemberInfo* GetMember(const Object* object, const QString& name)
{
    if (const MemberInfo* p = GetProperty(object, name))
        return p;
    return GetField(object, name);
}

bool TryGetField(const Object* object, const QString& name, const MemberInfo*& field)
{
    field = GetField(object, name);
    return field != nullptr;
}

bool TryGetProperty(const Object* object, const QString& name, const MemberInfo*& property)
{
    property = GetProperty(object, name);
    return property != nullptr;
}

bool TryGetMethod(const Object* object, const QString& name, const MethodInfo*& method)
{
    method = GetMethod(object, name);
    return method != nullptr;
}

bool TryGetMember(const Object* object, const QString& name, const MemberInfo*& member)
{
    member = GetMember(object, name);
    return member != nullptr;
}

bool TryCallParameterlessMethod(Object* object, const QString& name)
{
    const MethodInfo* method = GetMethod(object, name);
    // The null test has to come first, since the others read the method. It also covers a null
    // object, for which GetMethod finds nothing, so the dereference below is reached only with a
    // real one. If the method found takes parameters, no further one of that name is tried.
    if (!method || method->parameterCount > 0 || !method->invoke)
        return false;
    method->invoke(*object);
    return true;
}

// There is no early exit, so each match replaces the one before. A class derived from the anchor
// matches too and wins if it comes later in the registry.
const ClassInfo* FindAnchorEntityClass(const rtti::Registry& context)
{
    const ClassInfo* found = nullptr;
    for (const ClassInfo* c : context.Classes()) {
        // The entity flag is read from the class and each ancestor, so a class counts as an entity
        // when any of them has it.
        bool entity = false;
        for (const ClassInfo* a = c; a; a = a->parent)
            entity = entity || a->isEntity;
        if (entity && GetTypeAttribute<AnchorAttribute>(*c))
            found = c;
    }
    return found;
}

const ClassInfo* FindRttiTypeByName(const rtti::Registry& context, const QString& name)
{
    return context.Find(name);
}

// For example, "TList<TIBF_File>" passes, while "TObjectList<TIBF_File>" fails on its beginning
// and "TList<TIBF_File" on its end.
bool IsGenericListType(const QString& typeName)
{
    return typeName.startsWith(QLatin1String("TList<")) && typeName.endsWith(u'>');
}

}
