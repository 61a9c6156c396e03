// Generic access to entities through their mapping: member and id values, associations, the
// object factory by class name, and the columns that differ from given stored values.
#pragma once

#include "platform/db/Mapping.h"

#include <QHash>
#include <vector>

namespace db {

// One column whose current value differs from the stored one.
struct TChangedProperties {
    QString name;          // the column name
    QString propertyName;  // the member's declared name ("FCount")
    QString oldValue;      // text of the stored value; empty when there was none
    QString newValue;      // text of the current value
};

class MappingExplorer {
public:
    explicit MappingExplorer(std::shared_ptr<const Mapping> mapping);

    // A member by name, without regard to letter case, in the class and its ancestors: fields
    // before properties.
    static const rtti::MemberInfo* FindMember(const rtti::ClassInfo& cls, const QString& name);
    // The members behind the object's state: ids, stored simple members and associations.
    static std::vector<const rtti::MemberInfo*> GetClassStateMembers(const rtti::ClassInfo& cls);
    // A member's value; a lazy association loads.
    static rtti::Value GetMemberValue(const rtti::Object& object, const rtti::MemberInfo& member);
    // Writes through the property's setter when it has one, else stores the field.
    static void SetMemberValue(rtti::Object& object, const rtti::MemberInfo& member, const rtti::Value& value);
    static QUuid GetIdValue(const rtti::Object& object);
    // Sets the id; the empty GUID makes the store give a new one on the next save.
    static void SetIdValue(rtti::Object& object, const QUuid& id);
    static bool IsAssociation(const rtti::MemberInfo& member) { return !member.IsSimple(); }
    static bool IsList(const rtti::MemberInfo& member) { return member.kind == rtti::Kind::List; }
    // A new object of the class of that name; null when no such class can be created.
    static rtti::ObjectPtr CreateInstance(const QString& className);

    // The mapped columns of the entity (inherited ones included) whose current value differs from
    // oldValues (column name -> stored value), skipping foreign-key columns; a column without an
    // old value counts as changed from empty.
    std::vector<TChangedProperties> GetItemChanges(const rtti::Object& entity, const QHash<QString, rtti::Value>& oldValues) const;

private:
    std::shared_ptr<const Mapping> m_mapping;
};

}
