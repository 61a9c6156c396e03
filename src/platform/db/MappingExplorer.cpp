/*
 * Reads and writes entities by way of their member descriptions, for callers that know classes and
 * members only at run time. Most of it works on the class information alone; only the comparison
 * with old values needs the mapping, whose columns it walks to pair each member's current value
 * with the stored one.
 */
#include "platform/db/MappingExplorer.h"

#include "platform/db/ColumnValues.h"
#include "platform/rtti/Registry.h"

namespace db {

MappingExplorer::MappingExplorer(std::shared_ptr<const Mapping> mapping)
    : m_mapping(std::move(mapping))
{
}

const rtti::MemberInfo* MappingExplorer::FindMember(const rtti::ClassInfo& cls, const QString& name)
{
    if (const rtti::MemberInfo* field = cls.FindField(name))
        return field;
    return cls.FindProperty(name);
}

std::vector<const rtti::MemberInfo*> MappingExplorer::GetClassStateMembers(const rtti::ClassInfo& cls)
{
    std::vector<const rtti::MemberInfo*> result;
    for (const rtti::MemberInfo* member : cls.AllMembers())
        if (member->stored)
            result.push_back(member);
    return result;
}

rtti::Value MappingExplorer::GetMemberValue(const rtti::Object& object, const rtti::MemberInfo& member)
{
    return member.read(object);
}

void MappingExplorer::SetMemberValue(rtti::Object& object, const rtti::MemberInfo& member, const rtti::Value& value)
{
    if (member.write)
        member.write(object, value);
    else
        member.store(object, value);
}

QUuid MappingExplorer::GetIdValue(const rtti::Object& object)
{
    return rtti::ObjectId(object);
}

void MappingExplorer::SetIdValue(rtti::Object& object, const QUuid& id)
{
    // Stores the field directly, so no property setter runs; an object whose class has no id
    // member is left as it is.
    if (const rtti::MemberInfo* member = object.GetClassInfo().IdMember())
        member->store(object, id);
}

rtti::ObjectPtr MappingExplorer::CreateInstance(const QString& className)
{
    const rtti::ClassInfo* cls = rtti::Registry::Global().Find(className);
    // Null both for an unknown name and for a class registered without a factory.
    return cls && cls->factory ? cls->factory() : nullptr;
}

std::vector<TChangedProperties> MappingExplorer::GetItemChanges(const rtti::Object& entity, const QHash<QString, rtti::Value>& oldValues) const
{
    std::vector<TChangedProperties> changes;
    for (const ColumnMapping* column : m_mapping->Get(entity.GetClassInfo()).columns) {
        // A list's foreign column has no member to read, so it must be skipped before the next
        // step. The id passes, since it does not count as a foreign key.
        if (column->IsForeignKey() || column->listMember)
            continue;
        const rtti::Value current = column->member->read(entity);
        // The key must match the column name in letter case too, unlike in FindColumn.
        const auto old = oldValues.constFind(column->name);
        if (old != oldValues.constEnd() && SameValue(*old, current))
            continue;
        changes.push_back({column->name, column->member->fieldName,
                           old == oldValues.constEnd() ? QString() : ValueText(*old), ValueText(current)});
    }
    return changes;
}

}
