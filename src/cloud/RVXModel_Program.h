// One program as the cloud service sends it, and how its parts become the program entity's fields.
#pragma once

#include "cloud/UJSONModelProgramLogos.h"
#include "model/json/ProgramModels.h"
#include "model/json/ProposalDTOs.h"

// A forward declaration is enough here because the entity appears only as a reference in a
// signature; code that calls its setters has to include the entity's own header.
class TIBF_Program;

// A text the service may also send as a JSON number; a number is kept as its text form and
// written back as a JSON string.
struct TRVXNumberText {
    QString text;
};
// Both functions stand in the same namespace as their type, so an unqualified call from a template
// in another namespace finds them through argument-dependent lookup.
void WriteValue(jsonmodel::JsonTextWriter& w, const TRVXNumberText& value);
// Null is taken as an empty text; a boolean, an array or an object throws JsonModelError.
void ReadValue(const nlohmann::json& j, TRVXNumberText& value);

struct TRVXModel_ValueListValue {
    QString ValueListTypeName;
    std::vector<QString> Values;

    // The key is a string of its own beside the pointer to the member, so renaming a member does
    // not change the JSON, and changing the key does not need a new member name.
    static constexpr auto JsonFields()
    {
        using M = TRVXModel_ValueListValue;
        return std::tuple(jsonmodel::Field("ValueListTypeName", &M::ValueListTypeName),
                          jsonmodel::Field("Values", &M::Values));
    }
};

// A wrapper with a single key: the JSON is an object holding "items", not a bare array. The
// entity's text keeps this wrapper as well, because PartText serialises the whole object.
struct TRVXModel_ValueListValues {
    OwnedList<TRVXModel_ValueListValue> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &TRVXModel_ValueListValues::items)); }
};

// Names its value list by ValueListTypeName, as TRVXModel_ValueListValue does. The two lists are
// separate parts, and nothing here makes them agree in order or length.
struct TRVXModel_ValueListOverrideManualEntry {
    QString ValueListTypeName;
    bool value = false;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_ValueListOverrideManualEntry;
        return std::tuple(jsonmodel::Field("ValueListTypeName", &M::ValueListTypeName),
                          jsonmodel::Field("value", &M::value));
    }
};

struct TRVXModel_ValueListOverrideManualEntries {
    OwnedList<TRVXModel_ValueListOverrideManualEntry> items;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("items", &TRVXModel_ValueListOverrideManualEntries::items));
    }
};

// The cost item as the service sends it: the material tax stays the text it came as.
using TRVXModel_FundingSourceCost = BasicFundingSourceCost<TRVXNumberText>;

// The cost items use the TRVXNumberText form, so a material tax sent as the number 7 stands in the
// entity's funding source text as "7", in quotes.
struct TRVXModel_FundingSource {
    QString id;
    QString name;
    OwnedList<TRVXModel_FundingSourceCost> costItems;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_FundingSource;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("name", &M::name), Field("costItems", &M::costItems));
    }
};

// The key "fundingSources" occurs twice, one inside the other: the program's member of that name
// holds this object, and this object holds the array under the same key.
struct TRVXModel_TFundingSources {
    OwnedList<TRVXModel_FundingSource> fundingSources;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("fundingSources", &TRVXModel_TFundingSources::fundingSources));
    }
};

struct TRVXModel_SignableDocument {
    QString id;
    QString title;
    QString docType;
    QString content;
    bool isRequired = false;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_SignableDocument;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("title", &M::title), Field("docType", &M::docType),
                          Field("content", &M::content), Field("isRequired", &M::isRequired));
    }
};

// The documents are owned by the program model and go away with it. Since FillProgramEntity does
// not pass them on, whoever needs them has to take them from the model while it lives.
struct TRVXModel_SignableDocuments {
    OwnedList<TRVXModel_SignableDocument> documents;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("documents", &TRVXModel_SignableDocuments::documents));
    }
};

// The model has no id member, so the caller has to remember which id it asked for. Members of type
// Owned may be null and need a test before use; the plain ones start as false, 0 or empty.
struct TRVXModel_Program {
    QString title;
    QString description;
    Owned<TRVXModel_ProgramPermissions> permissions;
    Owned<TRVXModel_ValueListValues> valueListValues;
    Owned<TRVXModel_ValueListOverrideManualEntries> valueListOverrideManualEntries;
    Owned<TMeasures> measures;
    // FillProgramEntity copies flags and numbers without a test, so a value still at its default
    // overwrites the entity's field just like a value that was sent.
    bool isMultiFamily = false;
    Owned<TRVXModel_TFundingSources> fundingSources;
    // The report templates and the allowed classes come in the form the application reads back.
    Owned<ProgramReports> reports;
    Owned<TProgramClassIdentifiers> classIdentifiers;
    Owned<TRVXModel_SignableDocuments> signableDocuments;
    bool useFundingSourceFilteringForExistingItems = false;
    bool UsesRecommendations = false;
    QString BuildingInfoClassIDForNewFiles;
    // Five single keys, not an array. A sixth would need a member, an entry in JsonFields, a place
    // in the array of FillProgramEntity and a higher loop bound there; the client expressions
    // below follow the same pattern.
    QString SExpressionsBuildingInfoForNewFiles1;
    QString SExpressionsBuildingInfoForNewFiles2;
    QString SExpressionsBuildingInfoForNewFiles3;
    QString SExpressionsBuildingInfoForNewFiles4;
    QString SExpressionsBuildingInfoForNewFiles5;
    QString ClientInfoClassIDForNewFiles;
    QString SExpressionsClientInfoForNewFiles1;
    QString SExpressionsClientInfoForNewFiles2;
    QString SExpressionsClientInfoForNewFiles3;
    QString SExpressionsClientInfoForNewFiles4;
    QString SExpressionsClientInfoForNewFiles5;
    QString FilterColumn;
    // The rates are numbers here, unlike the material tax of a cost item, which stays a text. The
    // expressions below are stored beside the rates, and neither takes the place of the other in
    // this code.
    double TaxInstallation = 0;
    double TaxMaterial = 0;
    QString TaxInstallationExpression;
    QString TaxMaterialExpression;
    // This member and the lookup tables are already strings in the service's JSON, so they reach
    // the entity as received, whereas the owned parts are serialised first.
    QString BuildingInfoFlags;
    QString ProgramLookupTables;
    bool IsHideOperatingScheduleFunctionality = false;
    Owned<JSONProgramLogos> Logos;

    // A member takes part in reading and writing only when it is listed here, and it reaches the
    // entity only when FillProgramEntity sets it too, so a new one needs both. The keys mix small
    // and capital first letters, and each must keep its own.
    static constexpr auto JsonFields()
    {
        using M = TRVXModel_Program;
        using jsonmodel::Field;
        return std::tuple(
            Field("title", &M::title), Field("description", &M::description), Field("permissions", &M::permissions),
            Field("valueListValues", &M::valueListValues),
            Field("valueListOverrideManualEntries", &M::valueListOverrideManualEntries),
            Field("measures", &M::measures), Field("isMultiFamily", &M::isMultiFamily),
            Field("fundingSources", &M::fundingSources), Field("reports", &M::reports),
            Field("classIdentifiers", &M::classIdentifiers), Field("signableDocuments", &M::signableDocuments),
            Field("useFundingSourceFilteringForExistingItems", &M::useFundingSourceFilteringForExistingItems),
            Field("UsesRecommendations", &M::UsesRecommendations),
            Field("BuildingInfoClassIDForNewFiles", &M::BuildingInfoClassIDForNewFiles),
            Field("SExpressionsBuildingInfoForNewFiles1", &M::SExpressionsBuildingInfoForNewFiles1),
            Field("SExpressionsBuildingInfoForNewFiles2", &M::SExpressionsBuildingInfoForNewFiles2),
            Field("SExpressionsBuildingInfoForNewFiles3", &M::SExpressionsBuildingInfoForNewFiles3),
            Field("SExpressionsBuildingInfoForNewFiles4", &M::SExpressionsBuildingInfoForNewFiles4),
            Field("SExpressionsBuildingInfoForNewFiles5", &M::SExpressionsBuildingInfoForNewFiles5),
            Field("ClientInfoClassIDForNewFiles", &M::ClientInfoClassIDForNewFiles),
            Field("SExpressionsClientInfoForNewFiles1", &M::SExpressionsClientInfoForNewFiles1),
            Field("SExpressionsClientInfoForNewFiles2", &M::SExpressionsClientInfoForNewFiles2),
            Field("SExpressionsClientInfoForNewFiles3", &M::SExpressionsClientInfoForNewFiles3),
            Field("SExpressionsClientInfoForNewFiles4", &M::SExpressionsClientInfoForNewFiles4),
            Field("SExpressionsClientInfoForNewFiles5", &M::SExpressionsClientInfoForNewFiles5),
            Field("FilterColumn", &M::FilterColumn), Field("TaxInstallation", &M::TaxInstallation),
            Field("TaxMaterial", &M::TaxMaterial), Field("TaxInstallationExpression", &M::TaxInstallationExpression),
            Field("TaxMaterialExpression", &M::TaxMaterialExpression),
            Field("BuildingInfoFlags", &M::BuildingInfoFlags), Field("ProgramLookupTables", &M::ProgramLookupTables),
            Field("IsHideOperatingScheduleFunctionality", &M::IsHideOperatingScheduleFunctionality),
            Field("Logos", &M::Logos));
    }
};

// Stores the program's plain values into the entity and each part as JSON text in the same form;
// an absent part leaves its text empty. The signable documents, owner and id are not set here.
void FillProgramEntity(const TRVXModel_Program& model, TIBF_Program& program);
