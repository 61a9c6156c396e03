#include "cloudstandin/StandInService.h"
#include "cloudstandin/ZipWriter.h"

#include "platform/core/Base64.h"

#include <zlib.h>

namespace standin {

namespace {

using ojson = nlohmann::ordered_json;

const char* kProgramA = "{7A1E2C3D-0001-4A5B-9C8D-112233445566}";
const char* kProgramB = "{7A1E2C3D-0002-4A5B-9C8D-112233445566}";

std::string Base64(const std::string& bytes)
{
    std::string text;
    AppendBase64(text, bytes, Base64LineBreaks::Between);
    return text;
}

// A report template as the service sends it: zlib-compressed UTF-8 HTML in Base64.
std::string CompressedReport(const std::string& html)
{
    uLongf size = compressBound(uLong(html.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(html.data()),
             uLong(html.size()));
    packed.resize(size);
    return Base64(packed);
}

ojson Expression(const std::string& literal)
{
    return ojson{{"_operator", "literal"},
                 {"_operand1", {{"_type", "literal"}, {"_variable", ""}, {"_literal", literal}, {"_expression", nullptr}}},
                 {"_operand2", nullptr},
                 {"_operand3", nullptr},
                 {"resultStoragePropertyName", ""}};
}

ojson FundingSourceCost(const std::string& catalogItemID)
{
    return ojson{{"id", "C-1"},
                 {"catalogItemID", catalogItemID},
                 {"productCode", "LED-12"},
                 {"materialPrice", 12.5},
                 {"materialTaxPercentage", "7.5"},
                 {"installationPrice", 20},
                 {"installationTaxPercentage", 0},
                 {"measureCode", "M1"},
                 {"measureTypeCode", "LT"},
                 {"subProgramCode", ""},
                 {"measureReportGroup", "Lighting"},
                 {"measureMaxPrice", 100},
                 {"measureMaxCost", 80},
                 {"measureMaxCostUnit", "each"},
                 {"measureMaxCostUnitQty", 1},
                 {"measurePriority", true},
                 {"BudgetTypeID", ""},
                 {"measureClassification", ""},
                 {"measureReimbursementCode", ""},
                 {"measureUtilityRebate", ""},
                 {"measurePreCondition", ""},
                 {"measurePostCondition", ""},
                 {"measureDeemedSavingsValue", ""},
                 {"measureDeemedSavingsUnits", ""},
                 {"incentive", Expression("5")},
                 {"applicability", nullptr}};
}

ojson Program(const std::string& title, bool withReports, const ojson& logos)
{
    ojson program;
    program["title"] = title;
    program["description"] = title + " for small businesses";
    program["permissions"] = {{"moduleNames", {"Lighting"}}, {"areaItemTypes", {"TIBF_Lighting"}},
                              {"areaItemProperties", ojson::array()}};
    program["valueListValues"] = {{"items", {{{"ValueListTypeName", "LampType"}, {"Values", {"LED", "CFL"}}}}}};
    program["valueListOverrideManualEntries"] = {{"items", {{{"ValueListTypeName", "LampType"}, {"value", true}}}}};
    program["measures"] = {{"items", ojson::array()}};
    program["isMultiFamily"] = false;
    program["fundingSources"] = {
        {"fundingSources", {{{"id", "F-1"}, {"name", "Utility rebate"}, {"costItems", {FundingSourceCost("CAT-1")}}}}}};
    ojson reports = ojson::array();
    if (withReports)
        reports.push_back({{"id", "R-1"},
                           {"title", "Proposal"},
                           {"content", CompressedReport("<html><body>Proposal for {{client}}</body></html>")}});
    program["reports"] = {{"reports", reports}};
    program["classIdentifiers"] = {{"items", {"TIBF_Lighting"}}};
    program["signableDocuments"] = {{"documents", ojson::array()}};
    program["useFundingSourceFilteringForExistingItems"] = false;
    program["UsesRecommendations"] = true;
    program["BuildingInfoClassIDForNewFiles"] = "";
    for (int i = 1; i <= 5; ++i)
        program["SExpressionsBuildingInfoForNewFiles" + std::to_string(i)] = "";
    program["ClientInfoClassIDForNewFiles"] = "";
    for (int i = 1; i <= 5; ++i)
        program["SExpressionsClientInfoForNewFiles" + std::to_string(i)] = "";
    program["FilterColumn"] = "";
    program["TaxInstallation"] = 0;
    program["TaxMaterial"] = 6.25;
    program["TaxInstallationExpression"] = "";
    program["TaxMaterialExpression"] = "";
    program["BuildingInfoFlags"] = "";
    program["ProgramLookupTables"] = "";
    program["IsHideOperatingScheduleFunctionality"] = false;
    program["Logos"] = logos;
    return program;
}

ojson Logo(const std::string& utility, const std::string& file)
{
    return {{"utilityName", utility}, {"logoFilename", file}};
}

}

SampleData MakeSampleData()
{
    SampleData data;
    data.userName = "fieldtech";
    data.password = "field-pass";
    data.userID = "{5C0FFEE0-1111-4222-8333-944455556666}";
    data.fullName = "Dana Field";
    data.user = {{"userName", data.userName},   {"fullName", data.fullName}, {"address", "1 Main St"},
                 {"zip", "02110"},               {"email", "dana@example.org"},
                 {"phone1", "555-0100"},         {"phone2", ""},
                 {"fax", ""},                    {"organization", "Efficiency Works"},
                 {"city", "Boston"},             {"state", "MA"},
                 {"organizationID", "ORG-7"},    {"role", "Auditor"},
                 {"appContainer", "field"},      {"ExternalSystemUserID", "EXT-42"},
                 {"ExternalSystemUserPWD", ""}, {"id", data.userID}};

    data.answers["ValueListTypes"] = ojson::array({
        {{"ClassIdentifier", "LampType"}, {"ColumnName", "StringValue"}, {"DataType", "String"}},
        {{"ClassIdentifier", "Ballast Factor"}, {"ColumnName", "FloatValue"}, {"DataType", "Float"}},
        {{"ClassIdentifier", "FixtureCount"}, {"ColumnName", "IntegerValue"}, {"DataType", "Integer"}},
    }).dump();
    auto item = [](const std::string& cls, const std::string& id, const ojson& text, const ojson& f, const ojson& n) {
        return ojson{{"ClassIdentifier", cls}, {"organizationID", "ORG-7"}, {"id", id},
                     {"StringValue", text},    {"FloatValue", f},         {"IntegerValue", n}};
    };
    data.answers["ValueListItems?classIdentifier=LampType"] =
        ojson::array({item("LampType", "1", "LED", nullptr, nullptr), item("LampType", "2", "CFL", nullptr, nullptr)}).dump();
    data.answers["ValueListItems?classIdentifier=Ballast Factor"] =
        ojson::array({item("Ballast Factor", "3", "", 0.875, nullptr), item("Ballast Factor", "4", "", nullptr, nullptr)})
            .dump();
    data.answers["ValueListItems?classIdentifier=FixtureCount"] =
        ojson::array({item("FixtureCount", "5", "", nullptr, 12)}).dump();

    ojson property = {{"Name", "LampType"},         {"ColumnName", "S100_1"}, {"DataType", "String"},
                      {"DisplayGroup", "General"},  {"ValueListClassType", "LampType"},
                      {"AllowManualVLEntries", true}, {"IsReadOnly", false}};
    data.answers["AreaItemTypes/MappingGroups"] = ojson::array({
        {{"MappingModule", "Lighting"},
         {"ClassMappings",
          {{{"TargetType", "TIBF_AreaItem"}, {"ClassIdentifier", "TIBF_Lighting"}, {"DisplayGroups", "General"},
            {"IsControl", false}, {"Properties", {property}}}}}},
    }).dump();

    const std::string lightingLine =
        "{A0000000-0000-4000-8000-000000000001},LED Troffer,Lighting,LT,TIBF_Lighting,\"{\"\"Name\"\":\"\"LED Troffer\"\"}\"\r\n";
    data.catalogueZip = MakeZip({{"TIBF_Lighting.csv", lightingLine},
                                 {"searchIndex.csv", "{A0000000-0000-4000-8000-000000000001},LED Troffer,TIBF_Lighting\r\n"},
                                 {"extra/", ""},
                                 {"extra/notes.csv", "note\r\n"}});
    data.answers["AreaItems/AllAreaItemCounts"] =
        ojson::array({{{"typeName", "TIBF_Lighting"}, {"name", "Lighting"}, {"tag", "LT"}, {"navigationItem", "Lighting"},
                       {"count", 1}}}).dump();

    data.answers["Programs/AssignedPrograms"] = ojson::array({
        {{"id", kProgramA}, {"title", "Small Business Lighting"}, {"description", "Lighting retrofits"}},
        {{"id", kProgramB}, {"title", "Gas Savers"}, {"description", "Heating measures"}},
    }).dump();
    data.answers["Programs"] = data.answers["Programs/AssignedPrograms"];
    data.answers[std::string("Programs/Program?id=") + kProgramA] =
        Program("Small Business Lighting", true,
                {{"items", {Logo("Metro Power", "metro-power.png"), Logo("City Gas", "city-gas.png")}}})
            .dump();
    data.answers[std::string("Programs/Program?id=") + kProgramB] =
        Program("Gas Savers", false, {{"items", {Logo("City Gas", "city-gas-2.png")}}}).dump();
    data.answers["Files/AssignedFiles"] = "[]";

    // Tiny stand-ins for pictures: the program stores the bytes as sent.
    data.photos["metro-power.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + "metro-power";
    data.photos["city-gas.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + "city-gas";
    data.photos["city-gas-2.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + "city-gas-2";
    return data;
}

}
