// JSON models of installation files: the materials and installers of a stage, the materials lost
// during it, the installer's check marks on the material list and an item's flattened-file note.
#pragma once

#include "model/json/JsonModel.h"

struct JSONModel_AdditionalMaterial {
    QString name;
    jsonmodel::Lenient<double> quantity;
    QString funit;
    QString binLocation;
    QString sku;
    QString location;

    static constexpr auto JsonFields()
    {
        using M = JSONModel_AdditionalMaterial;
        return std::tuple(jsonmodel::Field("name", &M::name), jsonmodel::Field("quantity", &M::quantity),
                          jsonmodel::Field("unit", &M::funit), jsonmodel::Field("binLocation", &M::binLocation),
                          jsonmodel::Field("sku", &M::sku), jsonmodel::Field("location", &M::location));
    }
};

struct JSONModel_AdditionalMaterials {
    OwnedList<JSONModel_AdditionalMaterial> items;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("items", &JSONModel_AdditionalMaterials::items));
    }
};

struct JSONModel_InstallerID {
    QString fullName;
    QString name;
    QString id;

    static constexpr auto JsonFields()
    {
        using M = JSONModel_InstallerID;
        return std::tuple(jsonmodel::Field("fullName", &M::fullName), jsonmodel::Field("name", &M::name),
                          jsonmodel::Field("id", &M::id));
    }
};

struct JSONModel_InstallerIDs {
    OwnedList<JSONModel_InstallerID> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &JSONModel_InstallerIDs::items)); }
};

struct JSONModel_LostMaterial {
    QString id;
    QString name;
    jsonmodel::Lenient<double> quantity;
    QString reason;

    static constexpr auto JsonFields()
    {
        using M = JSONModel_LostMaterial;
        return std::tuple(jsonmodel::Field("id", &M::id), jsonmodel::Field("name", &M::name),
                          jsonmodel::Field("quantity", &M::quantity), jsonmodel::Field("reason", &M::reason));
    }
};

struct JSONModel_LostMaterials {
    OwnedList<JSONModel_LostMaterial> items;

    // The first entry of that material name (exact comparison), or none.
    JSONModel_LostMaterial* GetLostMaterial(const QString& name) const;
    // Stores quantity and reason of the material's entry as the list shows them, or appends one with a
    // new id; a quantity shown unchanged keeps what it came as.
    void SetOrAddMaterial(const QString& name, double qty, const QString& reason);
    // Removes the material's first entry; nothing when there is none.
    void DeleteMaterial(const QString& name);

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &JSONModel_LostMaterials::items)); }
};

struct TMaterialCheckState {
    jsonmodel::Lenient<bool> isChecked;
    QString materialName;

    static constexpr auto JsonFields()
    {
        using M = TMaterialCheckState;
        return std::tuple(jsonmodel::Field("isChecked", &M::isChecked),
                          jsonmodel::Field("materialName", &M::materialName));
    }
};

struct TMaterialCheckStates {
    OwnedList<TMaterialCheckState> items;

    // The check mark of the material; an unticked entry is added when the material has none.
    bool GetOrAddState(const QString& name);
    // Stores the check mark as the list shows it; a mark shown unchanged keeps what it came as.
    void SetOrAddState(const QString& name, bool isChecked);

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &TMaterialCheckStates::items)); }
};

struct JSONModel_AdditionalNote {
    QString name;
    QString originalItem;
    QString originalNote;

    static constexpr auto JsonFields()
    {
        using M = JSONModel_AdditionalNote;
        return std::tuple(jsonmodel::Field("name", &M::name), jsonmodel::Field("originalItem", &M::originalItem),
                          jsonmodel::Field("originalNote", &M::originalNote));
    }
};
