/*
 * Describes the sample entities to the metadata layer, tying each property name to its field and
 * setter. Each StaticClassInfo builds its description once, on the first call, and returns the
 * same object afterwards, so tests can compare classes by address. Passing the ancestor's
 * description to the builder makes sure that one exists first.
 */
#include "SampleEntities.h"

// Calls such as Attributes, FieldName, Join and Length refine the member declared just before
// them, so they have to move together with it. TouchWith is declared by name and parameter count
// alone, with no C++ method behind it.
const rtti::ClassInfo& SampleEntity::StaticClassInfo()
{
    using C = SampleEntity;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(QStringLiteral("SampleEntity"), &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, QStringLiteral("SampleEntity_ID"))
        .Property(QStringLiteral("Name"), &C::FName, &C::SetName).Attributes({attr::Caption(QStringLiteral("Name")), attr::Detail(false), attr::Detail(true)})
        .Property(QStringLiteral("Flag"), &C::FFlag, &C::SetFlag)
        .Property(QStringLiteral("Kind"), &C::FKind, &C::SetKind)
        .Property(QStringLiteral("When"), &C::FWhen, &C::SetWhen)
        .Property(QStringLiteral("Count"), &C::FCount, &C::SetCount)
        .Property(QStringLiteral("Amount"), &C::FAmount, &C::SetAmount)
        .Property(QStringLiteral("Maybe"), &C::FMaybe, &C::SetMaybe)
        .Property(QStringLiteral("Note"), &C::FNote, &C::SetNote)
        .Property(QStringLiteral("Link"), &C::FLink, &C::SetLink)
        .Property(QStringLiteral("History"), &C::FHistory, &C::SetHistory)
        .Reference(QStringLiteral("_Owner"), &C::FOwner, &C::Set_Owner).FieldName(QStringLiteral("FOwner")).Join(QStringLiteral("SampleEntity_Owner_ID"))
        .Family(QStringLiteral("S100_"), &C::FS100_, &C::SetS100_).ColumnsAsNamed().Length(100)
        .Family(QStringLiteral("F"), &C::FF, &C::SetF)
        .Method(QStringLiteral("Touch"), &C::Touch)
        .MethodWithParameters(QStringLiteral("TouchWith"), 1)
        .Build());
    return info;
}

// MappedBy names the reference property on SampleEntity that points back here, so renaming
// "_Owner" there means changing it here too.
const rtti::ClassInfo& SampleOwner::StaticClassInfo()
{
    using C = SampleOwner;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(QStringLiteral("SampleOwner"), &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, QStringLiteral("SampleOwner_ID"))
        .Property(QStringLiteral("Name"), &C::FName, &C::SetName)
        .List(QStringLiteral("Items"), &C::FItems).MappedBy(QStringLiteral("_Owner"))
        .Build());
    return info;
}

// Has no Entity or Id call of its own: it counts as an entity through SampleOwner and adds just
// the anchor mark and a second name property.
const rtti::ClassInfo& SampleAnchor::StaticClassInfo()
{
    using C = SampleAnchor;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(QStringLiteral("SampleAnchor"), &SampleOwner::StaticClassInfo())
        .ClassAttributes({attr::Make<AnchorAttribute>()})
        .Property(QStringLiteral("name"), &C::Fname, &C::Setname)
        .Build());
    return info;
}
