// Declares a class's metadata once, from pointers to its fields and setters.
#pragma once

#include "platform/rtti/SlotFamily.h"
#include "platform/rtti/TypeTraits.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <utility>

namespace rtti {

// The property names of a slot family: prefix + 1 .. prefix + count ("S100_1".."S100_50").
QStringList FamilyNames(const QString& prefix, int count);

// A finished declaration: sealed at its final address so members can point at their class.
struct ClassDeclaration : ClassInfo {
    // Seal writes this object's address into every member's owner, so it runs here and not on the
    // builder's ClassInfo. A copy or move made from a sealed declaration would carry owners that
    // still point at the old one.
    explicit ClassDeclaration(ClassInfo&& info) : ClassInfo(std::move(info)) { Seal(); }
};

// Collects a ClassInfo through chained calls: a declaring call appends one member, or a whole
// family, and a modifier then changes what was appended last, so the order of calls matters and a
// modifier needs a member before it. The accessors are lambdas that capture member pointers and
// cast the given Object to C without a check, so they may be called only on objects of C or of a
// class derived from it.
template <class C>
class ClassBuilder {
public:
    ClassBuilder(const QString& name, const ClassInfo* parent)
    {
        m_info.name = name;
        m_info.parent = parent;
        // A class that is abstract or has no default constructor keeps an empty factory, so test
        // it before calling.
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            m_info.factory = [] { return std::static_pointer_cast<Object>(std::make_shared<C>()); };
    }

    ClassBuilder& Entity(const QString& table = {}) { m_info.isEntity = true; m_info.table = table; return *this; }
    ClassBuilder& ClassAttributes(std::initializer_list<AttributePtr> attrs)
    {
        m_info.attributes.insert(m_info.attributes.end(), attrs.begin(), attrs.end());
        return *this;
    }

    template <class T>
    ClassBuilder& Id(T C::*field, const QString& column)
    {
        // The null setter leaves `write` empty, so generic code can set the identity only through
        // `store`.
        Simple<T>(QStringLiteral("ID"), QStringLiteral("ID"), field, nullptr);
        Last().column = column;
        Last().isId = true;
        return *this;
    }

    // A property over the field "F" + name; a null setter makes it read-only.
    template <class T>
    ClassBuilder& Property(const QString& name, T C::*field, void (C::*setter)(const T&))
    {
        // "S100_1" becomes the field "FS100_1"; where a field is named otherwise, FieldName
        // replaces this after the call.
        return Simple(name, u'F' + name, field, setter);
    }

    // A stored field without property.
    template <class T>
    ClassBuilder& Field(const QString& fieldName, T C::*field)
    {
        // With an empty property name, Seal leaves the member out of the property index, so
        // FindField finds it and FindProperty does not.
        return Simple<T>(QString(), fieldName, field, nullptr);
    }

    // A read-only computed property; not stored.
    template <class T>
    ClassBuilder& Computed(const QString& name, T (C::*getter)() const)
    {
        MemberInfo m;
        m.propertyName = name;
        SetKind<T>(m);
        // Neither `store` nor `write` is set for a computed member, and calling an empty
        // std::function throws, so check before using them.
        m.stored = false;
        m.read = [getter](const Object& o) { return ToValue((static_cast<const C&>(o).*getter)()); };
        m_info.members.push_back(std::move(m));
        return *this;
    }

    template <class T, bool Owned>
    ClassBuilder& Reference(const QString& name, Ref<T, Owned> C::*field, void (C::*setter)(std::shared_ptr<T>))
    {
        MemberInfo m = Named(name, u'F' + name);
        m.kind = Kind::Reference;
        m.target = &T::StaticClassInfo;
        // Ownership comes from the Ref type: an owned reference also cascades removal (1 | 2 | 4 =
        // 7), any other stops at saving and merging (1 | 2 = 3). Cascades can replace this
        // afterwards.
        m.cascade = Owned ? CascadeAll : (CascadeSaveUpdate | CascadeMerge);
        // The pointer leads into the object itself, so it is valid only while that object lives.
        m.referenceSlot = [field](Object& o) -> ReferenceSlot* { return &(static_cast<C&>(o).*field); };
        m.read = [field](const Object& o) { return Value(std::static_pointer_cast<Object>((static_cast<const C&>(o).*field).Get())); };
        m.store = [field](Object& o, const Value& v) {
            (static_cast<C&>(o).*field).Set(CastTo<T>(v));
            // Set tells the slot's holder, but a slot without a holder tells nobody, so the object
            // is marked here directly. If the holder was already told, this mark just counts one
            // more write.
            o.MarkChanged();
        };
        if (setter)
            m.write = [setter](Object& o, const Value& v) { (static_cast<C&>(o).*setter)(CastTo<T>(v)); };
        m_info.members.push_back(std::move(m));
        return *this;
    }

    template <class T>
    ClassBuilder& List(const QString& name, EntityList<T> C::*field)
    {
        // A list gets no `read`, `store` or `write`; generic code reaches its items through
        // `listSlot`.
        MemberInfo m = Named(name, u'F' + name);
        m.kind = Kind::List;
        m.target = &T::StaticClassInfo;
        m.cascade = CascadeAll;
        m.listSlot = [field](Object& o) -> ListSlot* { return &(static_cast<C&>(o).*field); };
        m_info.members.push_back(std::move(m));
        return *this;
    }

    // A slot family over an array or a SlotFamily: properties prefix + 1 .. prefix + N, in ascending number.
    template <class Slots>
    ClassBuilder& Family(const QString& prefix, Slots C::*field, void (C::*setter)(int, const typename Slots::value_type&))
    {
        // Each FamilyMember call moves m_familyStart to its own slot, so the first index is kept
        // here and put back after the loop. Otherwise a modifier such as Length would reach the
        // last slot alone.
        const size_t start = m_info.members.size();
        for (int n = 1; n <= int(FamilySize<Slots>::value); ++n)
            FamilyMember(prefix, n, field, setter);
        m_familyStart = start;
        // Only a slot type with BlockMade takes part; a plain array skips this. The slots must
        // also be nullable, because blockUnmade tells readers that no slot of the block holds a
        // value.
        if constexpr (requires(const Slots& family) { family.BlockMade(0); }) {
            if constexpr (IsNullable<typename Slots::value_type>::value) {
                constexpr size_t count = FamilySize<Slots>::value;
                for (size_t first = 0; first < count; first += Slots::kBlock) {
                    MemberInfo& m = m_info.members[start + first];
                    // The last block may be shorter: 50 slots in blocks of 16 start at 0, 16, 32
                    // and 48, and the last one gets min(16, 50 - 48) = 2.
                    m.blockSlots = int(std::min(Slots::kBlock, count - first));
                    m.blockUnmade = [field, first](const Object& o) { return !(static_cast<const C&>(o).*field).BlockMade(first); };
                }
            }
        }
        return *this;
    }

    // One slot of a family, for classes whose stored field order interleaves the families.
    template <class Slots>
    ClassBuilder& FamilyMember(const QString& prefix, int n, Slots C::*field, void (C::*setter)(int, const typename Slots::value_type&))
    {
        using T = typename Slots::value_type;
        // The accessors index with n - 1 and check nothing themselves, so a bad number must stop
        // here; 0 would wrap round to a huge size_t.
        if (n < 1 || n > int(FamilySize<Slots>::value))
            throw std::out_of_range("family slot number out of range");
        const QString name = prefix + QString::number(n);
        MemberInfo m = Named(name, u'F' + name);
        SetKind<T>(m);
        m.familyIndex = n;
        m.read = [field, n](const Object& o) { return ToValue((static_cast<const C&>(o).*field)[size_t(n - 1)]); };
        if constexpr (IsText<T>)
            m.textAt = [field, n](const Object& o) { return TextAt((static_cast<const C&>(o).*field)[size_t(n - 1)]); };
        m.store = [field, n](Object& o, const Value& v) {
            auto& family = static_cast<C&>(o).*field;
            // No value into a slot that holds none changes nothing and makes no block for it.
            if (!std::holds_alternative<std::monostate>(v) || !(std::as_const(family)[size_t(n - 1)] == T{}))
                FromValue(v, family[size_t(n - 1)]);
            // The mark is set even when the slot was left alone; it means possibly changed, and
            // whoever clears it compares the values.
            o.MarkChanged();
        };
        if (setter)
            m.write = [setter, n](Object& o, const Value& v) {
                // The value is converted into a local first, so a conversion that throws leaves
                // the object untouched and the setter never runs.
                T typed{};
                FromValue(v, typed);
                (static_cast<C&>(o).*setter)(n, typed);
            };
        m_info.members.push_back(std::move(m));
        return *this;
    }

    template <class R>
    ClassBuilder& Method(const QString& name, R (C::*method)())
    {
        // The method's result is dropped, since `invoke` returns nothing.
        m_info.methods.push_back({name, 0, [method](Object& o) { (static_cast<C&>(o).*method)(); }});
        return *this;
    }
    // A method that takes parameters: known by name and parameter count, never invoked generically.
    ClassBuilder& MethodWithParameters(const QString& name, int parameterCount)
    {
        // The null `invoke` has to be tested before a generic call.
        m_info.methods.push_back({name, parameterCount, nullptr});
        return *this;
    }

    // Modifiers of the member (or whole family) declared last.
    ClassBuilder& FieldName(const QString& fieldName) { Last().fieldName = fieldName; return *this; }
    ClassBuilder& Attributes(std::initializer_list<AttributePtr> attrs)
    {
        // Attributes are appended, so repeated calls add up, and every slot of a family gets the
        // same ones.
        for (auto& m : LastGroup())
            m.attributes.insert(m.attributes.end(), attrs.begin(), attrs.end());
        return *this;
    }
    ClassBuilder& FieldAttributes(std::initializer_list<AttributePtr> attrs)
    {
        for (auto& m : LastGroup())
            m.fieldAttributes.insert(m.fieldAttributes.end(), attrs.begin(), attrs.end());
        return *this;
    }
    // Changes one member only, which after Family is the highest slot; a family takes its columns
    // from ColumnsAsNamed.
    ClassBuilder& Column(const QString& column) { Last().column = column; return *this; }
    // Explicit columns named like the property, for a whole family.
    ClassBuilder& ColumnsAsNamed() { for (auto& m : LastGroup()) m.column = m.propertyName; return *this; }
    ClassBuilder& Length(int length) { for (auto& m : LastGroup()) m.length = length; return *this; }
    ClassBuilder& Join(const QString& column) { Last().joinColumn = column; return *this; }
    ClassBuilder& MappedBy(const QString& member) { Last().mappedBy = member; return *this; }
    // Replaces the cascade that Reference or List chose and does not add to it.
    ClassBuilder& Cascades(unsigned cascade) { Last().cascade = cascade; return *this; }
    ClassBuilder& Secret() { Last().secret = true; return *this; }
    ClassBuilder& Eager() { Last().lazy = false; return *this; }

    ClassInfo Build()
    {
        // Moves the declaration out, so this must be the last call on the builder. The result has
        // no owners and no lookup indexes until ClassDeclaration seals it.
        return std::move(m_info);
    }

private:
    template <class T>
    static constexpr bool IsText = std::is_same_v<T, QString> || std::is_same_v<T, Nullable<QString>>;
    // The text a field holds, as ToValue reads it: a plain text always, a nullable one when it has a value.
    static const QString* TextAt(const QString& text) { return &text; }
    // The pointer goes straight to the object's own text, so it must not be kept beyond the
    // object's life or a write to the field.
    static const QString* TextAt(const Nullable<QString>& text) { return text.HasValue() ? &text.Value() : nullptr; }

    template <class T>
    static std::shared_ptr<T> CastTo(const Value& v)
    {
        // No value gives a null pointer, which clears the reference.
        if (IsNull(v))
            return nullptr;
        auto object = std::get<ObjectPtr>(v);
        auto typed = std::dynamic_pointer_cast<T>(object);
        // An object of another class is reported as a mismatch; without this test the failed cast
        // would pass as null and clear the reference unnoticed.
        if (object && !typed)
            ThrowValueMismatch(qPrintable(T::StaticClassInfo().name));
        return typed;
    }

    template <class T>
    static void SetKind(MemberInfo& m)
    {
        if constexpr (IsNullable<T>::value) {
            m.nullable = true;
            // The kind comes from the wrapped type: Nullable<QString> gets the same kind as
            // QString and differs only in `nullable`.
            SetKind<typename IsNullable<T>::Inner>(m);
            m.nullable = true;
        } else {
            m.kind = SimpleKind<T>();
            if constexpr (std::is_enum_v<T>)
                m.enumeration = &EnumTraits<T>::Info();
        }
    }

    MemberInfo Named(const QString& propertyName, const QString& fieldName)
    {
        MemberInfo m;
        m.propertyName = propertyName;
        m.fieldName = fieldName;
        // This is the index the new member will have, so the caller must append it before anything
        // else is added.
        m_familyStart = m_info.members.size();
        return m;
    }

    template <class T>
    ClassBuilder& Simple(const QString& propertyName, const QString& fieldName, T C::*field, void (C::*setter)(const T&))
    {
        MemberInfo m = Named(propertyName, fieldName);
        SetKind<T>(m);
        m.read = [field](const Object& o) { return ToValue(static_cast<const C&>(o).*field); };
        if constexpr (IsText<T>)
            m.textAt = [field](const Object& o) { return TextAt(static_cast<const C&>(o).*field); };
        m.store = [field](Object& o, const Value& v) {
            // Writes the field past the setter, so loading a stored value does not run the
            // setter's side effects.
            FromValue(v, static_cast<C&>(o).*field);
            o.MarkChanged();
        };
        if (setter)
            m.write = [setter](Object& o, const Value& v) {
                T typed{};
                FromValue(v, typed);
                (static_cast<C&>(o).*setter)(typed);
            };
        m_info.members.push_back(std::move(m));
        return *this;
    }

    // The reference is valid only until the next member is appended, as the vector may move its
    // elements.
    MemberInfo& Last() { return m_info.members.back(); }
    // Runs from m_familyStart to the end: a family of 50 declared after 3 members covers indexes 3
    // to 52.
    std::span<MemberInfo> LastGroup() { return std::span<MemberInfo>(m_info.members).subspan(m_familyStart); }

    ClassInfo m_info;
    size_t m_familyStart = 0;
};

}
