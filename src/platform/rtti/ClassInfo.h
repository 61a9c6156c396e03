// The one declaration of a class: its members in declaration order with kinds, attributes,
// store columns, association data and accessors, read by every metadata-driven mechanism.
#pragma once

#include "platform/rtti/Attribute.h"
#include "platform/rtti/Enumeration.h"
#include "platform/rtti/Object.h"
#include "platform/rtti/References.h"
#include "platform/rtti/Value.h"

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace rtti {

enum class Kind { Text, Integer, Int64, Double, Currency, Boolean, Enumeration, DateTime, Guid, Reference, List };

enum Cascade : unsigned { CascadeNone = 0, CascadeSaveUpdate = 1, CascadeMerge = 2, CascadeRemove = 4,
                          CascadeAll = CascadeSaveUpdate | CascadeMerge | CascadeRemove };

struct ClassInfo;

struct MemberInfo {
    QString fieldName;     // as declared, with its "F" ("FFile", "FS100_1"); "ID" for the identity
    QString propertyName;  // the property over the field ("_File"); empty for a field without property
    Kind kind = Kind::Text;
    bool nullable = false;
    const EnumInfo* enumeration = nullptr;
    Attributes attributes;            // property attributes, in declaration order
    Attributes fieldAttributes;       // field attributes (MobileNoSync, SyncOIDOnly), in declaration order
    const ClassInfo* owner = nullptr;
    int familyIndex = 0;              // 1-based number within a slot family, 0 outside one
    // The first slot of a block of a nullable family kept in blocks that are made on the first
    // write into them (SlotFamily): the number of the block's slots, the members right after this
    // one in order; and whether the object has not made the block, when none of them holds a value.
    // 0 and empty for every other member.
    int blockSlots = 0;
    std::function<bool(const Object&)> blockUnmade;

    // Store column.
    QString column;                   // explicit column name, empty for the automatic one
    int length = 0;                   // declared text length; 0 = store default, -1 = unbounded
    bool isId = false;
    bool stored = true;               // false for computed properties
    bool secret = false;              // kept in the credential store, never in a store column

    // Associations (kind Reference or List).
    const ClassInfo& (*target)() = nullptr;  // class of the referenced object or list element (read lazily:
                                             // declarations refer to each other)
    QString joinColumn;               // reference: its column; list: the foreign column in the element table
    QString mappedBy;                 // list: the element's reference member (property name) that holds the owner
    unsigned cascade = CascadeNone;
    bool lazy = true;

    // Accessors. `read` gives the property value (loading a lazy reference); `write` is the property's
    // setter (notifying or plain), empty for read-only properties and fields without property;
    // `store` writes the field directly without any notification, only marking the object changed.
    std::function<Value(const Object&)> read;
    // For a text kept in a field (plain or nullable): the object's own text where it lies, null for
    // no value; empty for every other member. A wide row's texts are read without a copy each.
    std::function<const QString*(const Object&)> textAt;
    std::function<void(Object&, const Value&)> write;
    std::function<void(Object&, const Value&)> store;
    // For references: the slot itself; for lists: the list.
    std::function<ReferenceSlot*(Object&)> referenceSlot;
    std::function<ListSlot*(Object&)> listSlot;

    const ClassInfo* TargetClass() const { return target ? &target() : nullptr; }
    bool HasProperty() const { return !propertyName.isEmpty(); }
    bool IsWritable() const { return bool(write); }
    bool IsSimple() const { return kind != Kind::Reference && kind != Kind::List; }
    // The member's name without a leading upper-case "F" (the key of the exchanged JSON).
    QString StoredName() const;
    // The store column: the explicit one, else the automatic name of StoredName().
    QString ColumnName() const;
    template <class A> const A* FindAttribute() const { return rtti::FindAttribute<A>(attributes); }
    template <class A> const A* FindFieldAttribute() const { return rtti::FindAttribute<A>(fieldAttributes); }
    const ReferenceSlot* GetReferenceSlot(const Object& o) const { return referenceSlot(const_cast<Object&>(o)); }
    const ListSlot* GetListSlot(const Object& o) const { return listSlot(const_cast<Object&>(o)); }
};

struct MethodInfo {
    QString name;
    int parameterCount = 0;
    std::function<void(Object&)> invoke;  // only for parameterless methods
};

struct ClassInfo {
    QString name;                            // "TIBF_AreaItem"
    const ClassInfo* parent = nullptr;
    std::function<std::shared_ptr<Object>()> factory;
    Attributes attributes;                   // class attributes, in declaration order
    std::vector<MemberInfo> members;         // own members, in declaration order
    std::vector<MethodInfo> methods;         // own methods
    bool isEntity = false;                   // mapped to a table of the store
    QString table;                           // explicit table name, empty for the automatic one

    // Lookups by name without regard to ASCII letter case, own members before the ancestors'.
    const MemberInfo* FindField(const QString& name) const;
    const MemberInfo* FindProperty(const QString& name) const;
    const MethodInfo* FindMethod(const QString& name) const;
    // The identity member ("ID"), also an ancestor's; null for classes without one.
    const MemberInfo* IdMember() const;
    // Own members, then those of each ancestor up to the root.
    std::vector<const MemberInfo*> AllMembers() const;
    bool InheritsFrom(const ClassInfo& other) const;
    // The class name without its first letter when that is "T" ("IBF_AreaItem").
    QString TypeName() const;
    QString TableName() const;

    // Precomputes the case-insensitive lookups; called once when the declaration is complete.
    void Seal();

private:
    QHash<QString, int> m_fieldIndex;
    QHash<QString, int> m_propertyIndex;
    QHash<QString, int> m_methodIndex;
};

// The automatic store name: an underscore before every capital letter or digit that follows a
// small letter, all in capitals ("AreaItemHashID" -> "AREA_ITEM_HASH_ID").
QString AutomaticName(const QString& name);
// ASCII-only lower case, the folding of every case-insensitive name lookup.
QString AsciiLower(const QString& text);
// The identity of an object of a class with an "ID" member; null otherwise.
QUuid ObjectId(const Object& object);

}
