// The stand-in's sample data put together: the user, value lists, item classes, the catalogue,
// two programs with logos, and two open case files with their photos and agreements.
#include "cloudstandin/SampleParts.h"
#include "cloudstandin/StandInService.h"

namespace standin {

namespace {

// MakeSampleData fills one SampleData, in which answers are JSON texts keyed by request path with
// its query, and photos are bytes keyed by file name. Each Add function writes its own keys and
// needs nothing from the others. What ties the parts together is names: a file id in the list of
// assigned files must recur in the key of its document, and each logo, picture or agreement a
// document names needs a photos entry under the same name.
ojson Logo(const std::string& utility, const std::string& file)
{
    return {{"utilityName", utility}, {"logoFilename", file}};
}

void AddValueLists(SampleData& data)
{
    // ColumnName tells which of the three value fields the entries of a list fill.
    data.answers["ValueListTypes"] = ojson::array({
        {{"ClassIdentifier", "LampType"}, {"ColumnName", "StringValue"}, {"DataType", "String"}},
        {{"ClassIdentifier", "Ballast Factor"}, {"ColumnName", "FloatValue"}, {"DataType", "Float"}},
        {{"ClassIdentifier", "FixtureCount"}, {"ColumnName", "IntegerValue"}, {"DataType", "Integer"}},
    }).dump();
    // Every entry has all three value fields; a nullptr argument becomes a JSON null. Entry 5 thus
    // has 12 as IntegerValue and null as FloatValue.
    auto item = [](const std::string& cls, const std::string& id, const ojson& text, const ojson& f, const ojson& n) {
        return ojson{{"ClassIdentifier", cls}, {"organizationID", "ORG-7"}, {"id", id},
                     {"StringValue", text},    {"FloatValue", f},         {"IntegerValue", n}};
    };
    data.answers["ValueListItems?classIdentifier=LampType"] =
        ojson::array({item("LampType", "1", "LED", nullptr, nullptr), item("LampType", "2", "CFL", nullptr, nullptr)}).dump();
    // The key holds the list name with its plain space, not percent-encoded. Entry 4 has null in
    // both number fields, so a reader of this list also meets an entry without a number.
    data.answers["ValueListItems?classIdentifier=Ballast Factor"] =
        ojson::array({item("Ballast Factor", "3", "", 0.875, nullptr), item("Ballast Factor", "4", "", nullptr, nullptr)})
            .dump();
    data.answers["ValueListItems?classIdentifier=FixtureCount"] =
        ojson::array({item("FixtureCount", "5", "", nullptr, 12)}).dump();
}

void AddPrograms(SampleData& data)
{
    data.answers["Programs/AssignedPrograms"] = ojson::array({
        {{"id", kProgramA}, {"title", "Small Business Lighting"}, {"description", "Lighting retrofits"}},
        {{"id", kProgramB}, {"title", "Gas Savers"}, {"description", "Heating measures"}},
    }).dump();
    // Copies the text as it is now, so it must come after the assignment above.
    data.answers["Programs"] = data.answers["Programs/AssignedPrograms"];
    data.answers[std::string("Programs/Program?id=") + kProgramA] =
        Program("Small Business Lighting", true,
                {{"items", {Logo("Metro Power", "metro-power.png"), Logo("City Gas", "city-gas.png")}}})
            .dump();
    // City Gas has a different logo file here than in the first program, so one utility name
    // stands for two pictures.
    data.answers[std::string("Programs/Program?id=") + kProgramB] =
        Program("Gas Savers", false, {{"items", {Logo("City Gas", "city-gas-2.png")}}}).dump();
    // Tiny stand-ins for pictures: the program stores the bytes as sent.
    for (const char* logo : {"metro-power", "city-gas", "city-gas-2"})
        data.photos[std::string(logo) + ".png"] = std::string("\x89PNG\r\n\x1a\n", 8) + logo;
}

// Two open case files; both photograph the shop front, each has its own item photo and agreement.
void AddCaseFiles(SampleData& data)
{
    // The number, id and company given here must agree with the File keys and CaseFile calls
    // below.
    data.answers["Files/AssignedFiles"] =
        ojson::array({FileDescriptor(1, "FILE-1", "Harbor Bakery"), FileDescriptor(2, "FILE-2", "Elm Street Laundry")}).dump();
    data.answers["Files/File?id=FILE-1"] =
        CaseFile(1, "Harbor Bakery", "ITEM-1.jpg", "FRONT.jpg", "AGREEMENT-1.pdf").dump();
    // Only this file asks for the chosen measure, so the samples cover a case with one and a case
    // without.
    data.answers["Files/File?id=FILE-2"] =
        CaseFile(2, "Elm Street Laundry", "ITEM-2.jpg", "FRONT.jpg", "AGREEMENT-2.pdf", true).dump();
    // Different seeds keep the three pictures distinguishable by content.
    data.photos["ITEM-1.jpg"] = Jpeg(1);
    data.photos["ITEM-2.jpg"] = Jpeg(2);
    data.photos["FRONT.jpg"] = Jpeg(3);
    data.photos["AGREEMENT-1.pdf"] = Pdf("Agreement 1");
    data.photos["AGREEMENT-2.pdf"] = Pdf("Agreement 2");
    // Adds four pages, ORDER-1-1.jpg to ORDER-2-2.jpg. Their titles have five words each, which
    // PageJpeg draws as five grey lines.
    for (int n : {1, 2})
        for (int page : {1, 2})
            data.photos[OrderPage(n, page)] = PageJpeg("Work order " + std::to_string(n) + ", page " + std::to_string(page));
}

}

SampleData MakeSampleData()
{
    SampleData data;
    data.userName = "fieldtech";
    data.password = "field-pass";
    data.userID = kUserID;
    data.fullName = "Dana Field";
    // Copies the name and id fields, so those must be set before this. The organizationID is the
    // one the value list entries carry.
    data.user = {{"userName", data.userName},   {"fullName", data.fullName}, {"address", "1 Main St"},
                 {"zip", "02110"},               {"email", "dana@example.org"},
                 {"phone1", "555-0100"},         {"phone2", ""},
                 {"fax", ""},                    {"organization", "Efficiency Works"},
                 {"city", "Boston"},             {"state", "MA"},
                 {"organizationID", "ORG-7"},    {"role", "Auditor"},
                 {"appContainer", "field"},      {"ExternalSystemUserID", "EXT-42"},
                 {"ExternalSystemUserPWD", ""}, {"id", data.userID}};

    AddValueLists(data);
    data.answers["AreaItemTypes/MappingGroups"] = MappingGroups().dump();
    data.catalogueZip = CatalogueZip();
    data.answers["AreaItems/AllAreaItemCounts"] = AreaItemCounts().dump();
    AddPrograms(data);
    AddCaseFiles(data);
    return data;
}

}
