// Transfer models of signing in and of the definitions, catalogue and program lists: plain
// fields whose JSON keys equal the field names, letter case included.
#pragma once

#include "model/json/JsonModel.h"

struct TRVXModel_TokenRequestCredentials {
    QString userName;
    QString passWord;

    // The key strings are not derived from the members, so the rule that both are equal holds only
    // as long as they are changed together. This goes for each JsonFields below.
    static constexpr auto JsonFields()
    {
        using M = TRVXModel_TokenRequestCredentials;
        return std::tuple(jsonmodel::Field("userName", &M::userName), jsonmodel::Field("passWord", &M::passWord));
    }
};

// The token comes together with the id and name of its user, so one answer tells both the session
// and the account it belongs to.
struct TRVXModel_Token {
    QString token;
    QString userID;
    QString fullName;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_Token;
        using jsonmodel::Field;
        return std::tuple(Field("token", &M::token), Field("userID", &M::userID), Field("fullName", &M::fullName));
    }
};

struct TRVXModel_ValueListMapping {
    QString ClassIdentifier;
    QString ColumnName;
    QString DataType;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_ValueListMapping;
        using jsonmodel::Field;
        return std::tuple(Field("ClassIdentifier", &M::ClassIdentifier), Field("ColumnName", &M::ColumnName),
                          Field("DataType", &M::DataType));
    }
};

// The two flags have initialisers because a bool member without one would hold an indeterminate
// value in a default-initialised object.
struct TRVXModel_MappingProperty {
    QString Name;
    QString ColumnName;
    QString DataType;
    QString DisplayGroup;
    QString ValueListClassType;
    bool AllowManualVLEntries = false;
    bool IsReadOnly = false;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_MappingProperty;
        using jsonmodel::Field;
        return std::tuple(Field("Name", &M::Name), Field("ColumnName", &M::ColumnName), Field("DataType", &M::DataType),
                          Field("DisplayGroup", &M::DisplayGroup), Field("ValueListClassType", &M::ValueListClassType),
                          Field("AllowManualVLEntries", &M::AllowManualVLEntries), Field("IsReadOnly", &M::IsReadOnly));
    }
};

// DisplayGroups is one string in spite of its plural name, so taking it apart is left to the code
// that uses it. A property below carries a DisplayGroup string of its own.
struct TRVXModel_AreaItemClassMapping {
    QString TargetType;
    QString ClassIdentifier;
    QString DisplayGroups;
    bool IsControl = false;
    OwnedList<TRVXModel_MappingProperty> Properties;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_AreaItemClassMapping;
        using jsonmodel::Field;
        return std::tuple(Field("TargetType", &M::TargetType), Field("ClassIdentifier", &M::ClassIdentifier),
                          Field("DisplayGroups", &M::DisplayGroups), Field("IsControl", &M::IsControl),
                          Field("Properties", &M::Properties));
    }
};

// The top of a tree of three levels: the module owns its class mappings, and each mapping owns its
// properties. Pointers into the tree are valid only while the module lives.
struct TRVXModel_AreaItemClassMappingModule {
    QString MappingModule;
    OwnedList<TRVXModel_AreaItemClassMapping> ClassMappings;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_AreaItemClassMappingModule;
        return std::tuple(jsonmodel::Field("MappingModule", &M::MappingModule),
                          jsonmodel::Field("ClassMappings", &M::ClassMappings));
    }
};

// The three value members stand side by side, and no member tells which of them applies to an
// item; code that reads an item has to settle that itself.
struct TRVXModel_ValueListItem {
    QString ClassIdentifier;
    QString organizationID;
    QString id;
    QString StringValue;
    NDouble FloatValue;
    NInt IntegerValue;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_ValueListItem;
        using jsonmodel::Field;
        return std::tuple(Field("ClassIdentifier", &M::ClassIdentifier), Field("organizationID", &M::organizationID),
                          Field("id", &M::id), Field("StringValue", &M::StringValue),
                          Field("FloatValue", &M::FloatValue), Field("IntegerValue", &M::IntegerValue));
    }
};

// The hash is wrapped in an object with one key, so a bare JSON string does not fit this model.
struct TRVXModel_HashID {
    QString hash;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("hash", &TRVXModel_HashID::hash)); }
};

// The count has a fixed width of 32 bits and starts at 0, while the four texts start empty.
struct TRVXModel_AreaItemTypeDescriptorWithCount {
    QString typeName;
    QString name;
    QString tag;
    QString navigationItem;
    qint32 count = 0;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_AreaItemTypeDescriptorWithCount;
        using jsonmodel::Field;
        return std::tuple(Field("typeName", &M::typeName), Field("name", &M::name), Field("tag", &M::tag),
                          Field("navigationItem", &M::navigationItem), Field("count", &M::count));
    }
};

// The id links a descriptor to its full program: TRVXModel_Program has a title and a description
// too, but no id, so the descriptor has to be kept to know which program was read.
struct TRVXModel_ProgramDescriptor {
    QString id;
    QString title;
    QString description;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_ProgramDescriptor;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("title", &M::title), Field("description", &M::description));
    }
};
