// JSON models of a program's text fields that the application reads: the classes it allows, its
// module permissions with their property validators, and its lookup tables.
#pragma once

#include "model/json/JsonModel.h"
#include "model/json/ProposalDTOs.h"

#include <QString>
#include <vector>

// ClassIdentifiers: the item classes the program allows.
struct TProgramClassIdentifiers {
    // The text {"items":["A","B"]} corresponds to two entries here.
    std::vector<QString> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &TProgramClassIdentifiers::items)); }
};

// A validator of one property: an expression tree and for which kinds of item it applies.
struct AreaItemPropertyValidator {
    // Both flags start false, so a validator made without them is marked for neither kind of item.
    bool validateOnExisting = false;
    bool validateOnRecommended = false;
    // The expression itself; the flags beside it only tell where it applies.
    Owned<Expression> validator;

    // The strings are the JSON keys. Renaming a member leaves them alone, while changing a string
    // changes which key is meant.
    static constexpr auto JsonFields()
    {
        using M = AreaItemPropertyValidator;
        using jsonmodel::Field;
        return std::tuple(Field("validateOnExisting", &M::validateOnExisting),
                          Field("validateOnRecommended", &M::validateOnRecommended), Field("validator", &M::validator));
    }
};

// Ties a validator to a property, named by its type and its own name as text.
struct TRVXModel_ProgramAreaItemProperty {
    QString typeName;
    QString propertyName;
    // Not the expression yet but the object with the flags, whose own validator member holds the
    // expression.
    Owned<AreaItemPropertyValidator> validator;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_ProgramAreaItemProperty;
        using jsonmodel::Field;
        return std::tuple(Field("typeName", &M::typeName), Field("propertyName", &M::propertyName),
                          Field("validator", &M::validator));
    }
};

// ModulePermissions.
struct TRVXModel_ProgramPermissions {
    // Plain lists of names, with nothing here that ties an entry to one in areaItemTypes.
    std::vector<QString> moduleNames;
    std::vector<QString> areaItemTypes;
    // Rules for single properties, each entry naming its own type, so several entries can concern
    // the same type.
    OwnedList<TRVXModel_ProgramAreaItemProperty> areaItemProperties;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_ProgramPermissions;
        using jsonmodel::Field;
        return std::tuple(Field("moduleNames", &M::moduleNames), Field("areaItemTypes", &M::areaItemTypes),
                          Field("areaItemProperties", &M::areaItemProperties));
    }
};

// One row of a table with a single key. The value is text, so a reader that needs a number
// converts it.
struct JSONProgramLookupTableSimpleItem {
    QString key;
    QString value;

    static constexpr auto JsonFields()
    {
        using M = JSONProgramLookupTableSimpleItem;
        return std::tuple(jsonmodel::Field("key", &M::key), jsonmodel::Field("value", &M::value));
    }
};

// A table is told from the others by its name; its rows hold no reference back to it.
struct JSONProgramLookupTableSimple {
    QString name;
    OwnedList<JSONProgramLookupTableSimpleItem> items;

    static constexpr auto JsonFields()
    {
        using M = JSONProgramLookupTableSimple;
        return std::tuple(jsonmodel::Field("name", &M::name), jsonmodel::Field("items", &M::items));
    }
};

// One row found by two keys together: rows A, X and A, Y share the primary key and are still
// different rows.
struct JSONProgramLookupTableDualItem {
    QString keyPrimary;
    QString keySecondary;
    QString value;

    static constexpr auto JsonFields()
    {
        using M = JSONProgramLookupTableDualItem;
        using jsonmodel::Field;
        return std::tuple(Field("keyPrimary", &M::keyPrimary), Field("keySecondary", &M::keySecondary),
                          Field("value", &M::value));
    }
};

// Built like the simple table, but a lookup here has to match both keys of a row.
struct JSONProgramLookupTableDual {
    QString name;
    OwnedList<JSONProgramLookupTableDualItem> items;

    static constexpr auto JsonFields()
    {
        using M = JSONProgramLookupTableDual;
        return std::tuple(jsonmodel::Field("name", &M::name), jsonmodel::Field("items", &M::items));
    }
};

// ProgramLookupTables.
struct JSONProgramLookupTables {
    // The two kinds are kept in separate lists because their rows differ in shape, so a search by
    // table name has to know which kind it wants.
    OwnedList<JSONProgramLookupTableSimple> simpleTables;
    OwnedList<JSONProgramLookupTableDual> dualTables;

    static constexpr auto JsonFields()
    {
        using M = JSONProgramLookupTables;
        return std::tuple(jsonmodel::Field("simpleTables", &M::simpleTables), jsonmodel::Field("dualTables", &M::dualTables));
    }
};
