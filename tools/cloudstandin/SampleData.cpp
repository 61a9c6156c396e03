#include "cloudstandin/StandInService.h"
#include "cloudstandin/ZipWriter.h"

#include "platform/core/Base64.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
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

// A small JPEG picture, different for each seed.
std::string Jpeg(int seed)
{
    QImage image(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 10 + seed * 40) % 256, (y * 15) % 256, (seed * 90) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes.toStdString();
}

// A one-page PDF document.
std::string Pdf(const std::string& text)
{
    std::string stream = "BT /F1 12 Tf 20 40 Td (" + text + ") Tj ET";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 80] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[21];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

ojson PhotoNote(const std::string& id, const std::string& hash, const std::string& name)
{
    return {{"id", id}, {"hash", hash}, {"text", "Photo " + name}, {"photoPath", "portal://" + name},
            {"lastChangedDateTime", "2026-11-02T09:30:00.000Z"}, {"isReadOnly", false}};
}

ojson Notes(const ojson& photoNotes)
{
    return {{"photoNotes", photoNotes}, {"textNotes", ojson::array()}};
}

// A case file as entity-graph JSON: the file with its client and address, one area with one lighting item, a
// photo note on the item, one on the file, and a signed agreement stored as a PDF.
ojson CaseFile(int n, const std::string& company, const std::string& itemPhoto, const std::string& filePhoto,
               const std::string& pdf)
{
    auto id = [n](int k) {
        char text[40];
        std::snprintf(text, sizeof text, "{F11E%04d-0000-4000-8000-%012d}", n, k);
        return std::string(text);
    };
    const ojson item = {{"$typename", "IBF_AreaItem"}, {"$id", 5},          {"ID", id(5)},
                        {"ClassIdentifier", "TIBF_Lighting"}, {"Name", "LED Troffer"}, {"ItemCount", 4},
                        {"AreaItemHashID", "HASH-" + std::to_string(n)}, {"Area", {{"$ref", 4}}}};
    const ojson area = {{"$typename", "IBF_Area"}, {"$id", 4}, {"ID", id(4)}, {"Name", "Kitchen"},
                        {"File", {{"$ref", 1}}},    {"AreaItems", {item}}};
    ojson documents = {{"documents",
                        {{{"name", "Agreement"}, {"pages", {"portal://" + pdf}}, {"isSigned", true},
                          {"isStoredAsPhotos", false}, {"isPDF", true}, {"documentType", "agreement"},
                          {"lastChanged", "2026-11-02T10:00:00.000Z"}},
                         {{"name", "Draft"}, {"pages", {"portal://NOT-COLLECTED.jpg"}}, {"isSigned", false},
                          {"isStoredAsPhotos", false}, {"isPDF", false}, {"documentType", "draft"},
                          {"lastChanged", "2026-11-02T10:00:00.000Z"}}}}};
    return {{"$typename", "IBF_File"},
            {"$selfcontained", true},
            {"$id", 1},
            {"ID", id(1)},
            {"FileType", "SiteAssessmentData"},
            {"FileID", std::to_string(1000 + n)},
            {"FileState", "InProgress"},
            {"Program", {{"$typename", "IBF_Program"}, {"$id", 2}, {"ID", kProgramA}}},
            {"ClientInfo", {{"$typename", "IBF_ClientInfo"}, {"$id", 3}, {"ID", id(3)}, {"Company", company},
                            {"StreetAddress1", "1 Dock St"}, {"City", "Boston"}, {"Zip", "02110"}, {"State", "MA"},
                            {"File", {{"$ref", 1}}}}},
            {"Areas", {area}},
            {"AreaItemNotes", Notes(ojson::array({PhotoNote(id(6), "HASH-" + std::to_string(n), itemPhoto)})).dump()},
            {"FileNotes", Notes(ojson::array({PhotoNote(id(7), "", filePhoto)})).dump()},
            {"AreaNotes", "null"},
            {"SignableDocuments", documents.dump()}};
}

ojson FileDescriptor(const std::string& id, const std::string& company)
{
    return {{"id", id},
            {"fileInfo", {{"fileId", id}, {"fileType", "SiteAssessmentData"}, {"fileState", "InProgress"},
                          {"lastUpdated", "2026-11-02T10:00:00Z"}, {"owner", {{"userID", "{5C0FFEE0-1111-4222-8333-944455556666}"}}},
                          {"AssignedTo", ojson::array()}, {"VisibleTo", ojson::array()}}},
            {"programID", kProgramA},
            {"clientInfo", {{"company", company}, {"street", "1 Dock St"}, {"state", "MA"}, {"city", "Boston"}, {"zip", "02110"}}},
            {"fileStatistics", {{"areaCount", 1}, {"areaItemCount", 1}}},
            {"utilities", ojson::array()},
            {"proposals", ojson::array()},
            {"documents", ojson::array()}};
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
    // Two open case files; both photograph the shop front, each has its own item photo and agreement.
    data.answers["Files/AssignedFiles"] =
        ojson::array({FileDescriptor("FILE-1", "Harbor Bakery"), FileDescriptor("FILE-2", "Elm Street Laundry")}).dump();
    data.answers["Files/File?id=FILE-1"] =
        CaseFile(1, "Harbor Bakery", "ITEM-1.jpg", "FRONT.jpg", "AGREEMENT-1.pdf").dump();
    data.answers["Files/File?id=FILE-2"] =
        CaseFile(2, "Elm Street Laundry", "ITEM-2.jpg", "FRONT.jpg", "AGREEMENT-2.pdf").dump();
    data.photos["ITEM-1.jpg"] = Jpeg(1);
    data.photos["ITEM-2.jpg"] = Jpeg(2);
    data.photos["FRONT.jpg"] = Jpeg(3);
    data.photos["AGREEMENT-1.pdf"] = Pdf("Agreement 1");
    data.photos["AGREEMENT-2.pdf"] = Pdf("Agreement 2");

    // Tiny stand-ins for pictures: the program stores the bytes as sent.
    data.photos["metro-power.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + "metro-power";
    data.photos["city-gas.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + "city-gas";
    data.photos["city-gas-2.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + "city-gas-2";
    return data;
}

}
