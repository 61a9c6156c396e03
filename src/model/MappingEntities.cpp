/*
 * Describes the configurable item classes and value lists to the metadata layer: class name, base,
 * identity, properties, lists and references. Each StaticClassInfo builds its description on the
 * first call and returns the same object from then on. Asking the base for its class info as an
 * argument makes sure the base's description exists first. The object cloner compares classes by
 * the address of their class info, so a class needs one lasting object, not a fresh one per call.
 */
#include "model/Entities.h"

using namespace Qt::StringLiterals;

const rtti::ClassInfo& TIBF_AreaItemClassMappingModule::StaticClassInfo()
{
    using C = TIBF_AreaItemClassMappingModule;
    // ClassMappings is given without a setter, unlike MappingModule: a list is changed in place,
    // as the object cloner does through the member's list slot.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_AreaItemClassMappingModule"_s,
                                                                   &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_AreaItemClassMappingModule_ID"_s)
        .Property(u"MappingModule"_s, &C::FMappingModule, &C::SetMappingModule)
        .List(u"ClassMappings"_s, &C::FClassMappings)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_AreaItemClassMapping::StaticClassInfo()
{
    using C = TIBF_AreaItemClassMapping;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_AreaItemClassMapping"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_AreaItemClassMapping_ID"_s)
        .Property(u"DisplayGroups"_s, &C::FDisplayGroups, &C::SetDisplayGroups)
        .Property(u"ClassIdentifier"_s, &C::FClassIdentifier, &C::SetClassIdentifier)
        .Property(u"IsControl"_s, &C::FIsControl, &C::SetIsControl)
        .List(u"Properties"_s, &C::FProperties)
        .Property(u"TargetType"_s, &C::FTargetType, &C::SetTargetType)
        .Property(u"ControllableClassIdentifiers"_s, &C::FControllableClassIdentifiers, &C::SetControllableClassIdentifiers)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_MappingProperty::StaticClassInfo()
{
    using C = TIBF_MappingProperty;
    // Column and Length qualify the property they follow, so the 500 holds for Name alone. A
    // property inserted between Name and these calls would take them over.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_MappingProperty"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_MappingProperty_ID"_s)
        .Property(u"AllowManualVLEntries"_s, &C::FAllowManualVLEntries, &C::SetAllowManualVLEntries)
        .Property(u"Name"_s, &C::FName, &C::SetName).Column(u"Name"_s).Length(500)
        .Property(u"ValueListClassType"_s, &C::FValueListClassType, &C::SetValueListClassType)
        .Property(u"DataType"_s, &C::FDataType, &C::SetDataType)
        .Property(u"ColumnName"_s, &C::FColumnName, &C::SetColumnName)
        .Property(u"DisplayGroup"_s, &C::FDisplayGroup, &C::SetDisplayGroup)
        .Property(u"IsReadOnly"_s, &C::FIsReadOnly, &C::SetIsReadOnly)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_ValueListMapping::StaticClassInfo()
{
    using C = TIBF_ValueListMapping;
    // ClassIdentifier is a plain property here and in TIBF_ValueList. No reference or list is
    // declared between the two classes, so nothing in these declarations keeps the two texts in
    // step.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_ValueListMapping"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_ValueListMapping_ID"_s)
        .Property(u"DataType"_s, &C::FDataType, &C::SetDataType)
        .Property(u"ClassIdentifier"_s, &C::FClassIdentifier, &C::SetClassIdentifier)
        .Property(u"ColumnName"_s, &C::FColumnName, &C::SetColumnName)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_ValueList::StaticClassInfo()
{
    using C = TIBF_ValueList;
    // NoSync marks the Organization reference it follows, not the whole entry.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_ValueList"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_ValueList_ID"_s)
        .Property(u"FloatValue"_s, &C::FFloatValue, &C::SetFloatValue)
        .Property(u"StringValue"_s, &C::FStringValue, &C::SetStringValue)
        .Property(u"IntegerValue"_s, &C::FIntegerValue, &C::SetIntegerValue)
        .Property(u"ClassIdentifier"_s, &C::FClassIdentifier, &C::SetClassIdentifier)
        .Reference(u"Organization"_s, &C::FOrganization, &C::SetOrganization).FieldAttributes({attr::NoSync()})
        .Build());
    return info;
}
