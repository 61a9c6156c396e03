// Stored definitions of configurable item classes and value lists, as the cloud service sends them.
#pragma once

#include "model/BOBaseObject.h"

class TIBF_AreaItemClassMapping;
class TIBF_MappingProperty;
class TIQF_Organization;

// One module of class definitions.
class TIBF_AreaItemClassMappingModule : public TBOBaseObject {
    QIRA_CLASS(TIBF_AreaItemClassMappingModule)
    QIRA_ID
    QIRA_PROPERTY(QString, MappingModule)
    QIRA_LIST(TIBF_AreaItemClassMapping, ClassMappings)
};

// One configurable item class.
class TIBF_AreaItemClassMapping : public TBOBaseObject {
    QIRA_CLASS(TIBF_AreaItemClassMapping)
    QIRA_ID
    QIRA_PROPERTY(QString, DisplayGroups)
    QIRA_PROPERTY(QString, ClassIdentifier)
    QIRA_PROPERTY(bool, IsControl)
    QIRA_LIST(TIBF_MappingProperty, Properties)
    QIRA_PROPERTY(NString, TargetType)
    QIRA_PROPERTY(NString, ControllableClassIdentifiers)
};

// One mapped property of a configurable item class.
class TIBF_MappingProperty : public TBOBaseObject {
    QIRA_CLASS(TIBF_MappingProperty)
    QIRA_ID
    QIRA_PROPERTY(bool, AllowManualVLEntries)
    QIRA_PROPERTY(QString, Name)
    QIRA_PROPERTY(QString, ValueListClassType)
    QIRA_PROPERTY(QString, DataType)
    QIRA_PROPERTY(QString, ColumnName)
    QIRA_PROPERTY(QString, DisplayGroup)
    QIRA_PROPERTY(NBool, IsReadOnly)
};

// Which property of a value-list entry holds the values of a value list.
class TIBF_ValueListMapping : public TBOBaseObject {
    QIRA_CLASS(TIBF_ValueListMapping)
    QIRA_ID
    QIRA_PROPERTY(QString, DataType)
    QIRA_PROPERTY(QString, ClassIdentifier)
    QIRA_PROPERTY(QString, ColumnName)
};

// One value-list entry.
class TIBF_ValueList : public TBOBaseObject {
    QIRA_CLASS(TIBF_ValueList)
    QIRA_ID
    QIRA_PROPERTY(NDouble, FloatValue)
    QIRA_PROPERTY(QString, StringValue)
    QIRA_PROPERTY(NInt, IntegerValue)
    QIRA_PROPERTY(QString, ClassIdentifier)
    QIRA_REFERENCE(TIQF_Organization, Organization)
};
