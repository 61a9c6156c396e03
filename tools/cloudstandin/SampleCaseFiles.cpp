// The open case files of the sample: a client, three areas holding existing items of every sample
// class (so the inventory has something to show and every library measure qualifies somewhere),
// photo notes, and a signed agreement stored as a PDF; the second file also has a measure chosen.
#include "cloudstandin/SampleParts.h"

#include <cstdio>
#include <functional>
#include <string>

namespace standin {

namespace {

// The number the user knows case file n by.
std::string FileNumber(int n)
{
    return std::to_string(1000 + n);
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

ojson Documents(const std::string& pdf, int n)
{
    return {{"documents",
             {{{"name", "Agreement"}, {"pages", {"portal://" + pdf}}, {"isSigned", true}, {"isStoredAsPhotos", false},
               {"isPDF", true}, {"documentType", "agreement"}, {"lastChanged", "2026-11-02T10:00:00.000Z"}},
              {{"name", "Draft"}, {"pages", {"portal://NOT-COLLECTED.jpg"}}, {"isSigned", false},
               {"isStoredAsPhotos", false}, {"isPDF", false}, {"documentType", "draft"},
               {"lastChanged", "2026-11-02T10:00:00.000Z"}},
              {{"name", "Work Order"}, {"pages", {"portal://" + OrderPage(n, 1), "portal://" + OrderPage(n, 2)}},
               {"isSigned", false}, {"isStoredAsPhotos", true}, {"isPDF", false}, {"documentType", "workorder"},
               {"lastChanged", "2026-11-02T10:00:00.000Z"}}}}};
}

// An existing item of the file: a catalogue item as found on site, with its own id and count.
struct SiteItem {
    int key;  // graph "$id", and the last part of the entity id
    const char* catalogueName;
    int count;
    int sameAs = 0;  // the key of an identical item in another area: both share its hash
};

// Timers whose controlled wattage nobody has read yet: the program's validator asks for it.
bool WattageNotRead(const SiteItem& item)
{
    return std::string(item.catalogueName) == "Wall Timer";
}

struct SiteArea {
    int key;
    const char* name;
    const char* areaType;
    double width;
    double depth;
    std::vector<SiteItem> items;
};

// The first area's first item keeps the keys the photo note and earlier tests know it by.
const std::vector<SiteArea>& SiteAreas()
{
    static const std::vector<SiteArea> areas = {
        {4, "Kitchen", "Kitchen", 12, 15, {{5, "LED Troffer", 4}, {13, "Wall Timer", 1, 10}}},
        {8, "Sales Floor", "Retail", 30, 20, {{9, "CFL Fixture", 12}, {10, "Wall Timer", 2}}},
        {11, "Walk-in Cooler", "Storage", 8, 10, {{12, "Walk-in Cooler Unit", 1}, {14, "Wall Timer", 1, 10}}},
    };
    return areas;
}

// The inventory's choice for the file: the sales floor's CFL fixtures exchanged for LED downlights,
// as a collector measure of the library's exchange measure (the file carries it as Base64).
std::string FileMeasures(const std::function<std::string(int)>& id, const std::string& cflHash)
{
    SampleItem downlight = CatalogueItem("LED Downlight");
    const ojson target = {{"areaCompareID", id(108)}, {"count", 12}, {"usedInProposal", false}};
    const ojson action = {{"jsonObject", Base64(ItemGraph(downlight, 1).dump())},
                          {"unitItemCost", 48},
                          {"unitInstallationCost", 35},
                          {"unitItemPrice", 60},
                          {"unitInstallationPrice", 45},
                          {"unitMaintenanceItemCost", 2},
                          {"estimatedUnitLifetimeYears", 15},
                          {"targets", ojson::array({target})}};
    const ojson exchange = {{"id", id(200)},
                            {"operation", "exchange"},
                            {"filter", {{"areaItemType", kLighting}, {"filterMode", "hash"}, {"filterHash", cflHash}}},
                            {"actionV1", action}};
    const ojson measure = {{"id", id(201)},
                           {"templateMeasureID", "{3EA50000-0000-4000-8000-000000000001}"},
                           {"programID", kProgramA},
                           {"title", "LED retrofit of CFL fixtures"},
                           {"uniqueMeasureCode", "LT-EX-01"},
                           {"measureType", "Exchange"},
                           {"lifeTimeInYears", 15},
                           {"usage", ""},
                           {"transformations", ojson::array({exchange})}};
    return ojson{{"items", ojson::array({measure})}}.dump();
}

}

ojson CaseFile(int n, const std::string& company, const std::string& itemPhoto, const std::string& filePhoto,
               const std::string& pdf, bool withChosenMeasure)
{
    auto id = [n](int k) {
        char text[40];
        std::snprintf(text, sizeof text, "{F11E%04d-0000-4000-8000-%012d}", n, k);
        return std::string(text);
    };
    auto hash = [n](int key) { return key == 5 ? "HASH-" + std::to_string(n) : "HASH-" + std::to_string(n) + "-" + std::to_string(key); };
    ojson areas = ojson::array();
    for (const SiteArea& site : SiteAreas()) {
        ojson items = ojson::array();
        for (const SiteItem& siteItem : site.items) {
            SampleItem item = CatalogueItem(siteItem.catalogueName);
            item.id = id(siteItem.key);
            item.recommended = false;
            ojson graph = ItemGraph(item, siteItem.key);
            graph["ItemCount"] = siteItem.count;
            graph["AreaItemHashID"] = hash(siteItem.sameAs ? siteItem.sameAs : siteItem.key);
            if (WattageNotRead(siteItem))
                graph["F1"] = 0;  // the lighting controls' "ControlledWattage"
            graph["Area"] = {{"$ref", site.key}};
            items.push_back(graph);
        }
        areas.push_back({{"$typename", "IBF_Area"}, {"$id", site.key}, {"ID", id(site.key)}, {"CompareID", id(100 + site.key)}, {"Name", site.name},
                         {"AreaType", site.areaType}, {"Width", site.width}, {"Depth", site.depth},
                         {"File", {{"$ref", 1}}}, {"AreaItems", items}});
    }
    ojson file = {{"$typename", "IBF_File"},
            {"$selfcontained", true},
            {"$id", 1},
            {"ID", id(1)},
            {"FileType", "SiteAssessmentData"},
            {"FileID", FileNumber(n)},
            {"FileState", "InProgress"},
            {"Program", {{"$typename", "IBF_Program"}, {"$id", 2}, {"ID", kProgramA}}},
            {"ClientInfo", {{"$typename", "IBF_ClientInfo"}, {"$id", 3}, {"ID", id(3)}, {"Company", company},
                            {"StreetAddress1", "1 Dock St"}, {"City", "Boston"}, {"Zip", "02110"}, {"State", "MA"},
                            {"ClassIdentifier", kSiteClient}, {"File", {{"$ref", 1}}}}},
            {"BuildingInfo", {{"$typename", "IBF_BuildingInfo"}, {"$id", 20}, {"ID", id(20)}, {"ClassIdentifier", kSiteBuilding},
                              {"BuildingType", "Restaurant"}, {"FacilityLabel", "Main building"}}},
            {"Areas", areas},
            {"AreaItemNotes", Notes(ojson::array({PhotoNote(id(6), hash(5), itemPhoto)})).dump()},
            {"FileNotes", Notes(ojson::array({PhotoNote(id(7), "", filePhoto)})).dump()},
            {"AreaNotes", "null"},
            {"SignableDocuments", Documents(pdf, n).dump()}};
    if (withChosenMeasure)
        file["FileMeasures"] = Base64(FileMeasures(id, hash(9)));
    return file;
}

ojson FileDescriptor(int n, const std::string& id, const std::string& company)
{
    size_t itemCount = 0;
    for (const SiteArea& area : SiteAreas())
        itemCount += area.items.size();
    return {{"id", id},
            {"fileInfo", {{"fileId", FileNumber(n)}, {"fileType", "SiteAssessmentData"}, {"fileState", "InProgress"},
                          {"lastUpdated", "2026-11-02T10:00:00Z"}, {"owner", {{"userID", kUserID}}},
                          {"AssignedTo", ojson::array()}, {"VisibleTo", ojson::array()}}},
            {"programID", kProgramA},
            {"clientInfo", {{"company", company}, {"street", "1 Dock St"}, {"state", "MA"}, {"city", "Boston"}, {"zip", "02110"}}},
            {"fileStatistics", {{"areaCount", SiteAreas().size()}, {"areaItemCount", itemCount}}},
            {"utilities", ojson::array()},
            {"proposals", ojson::array()},
            {"documents", ojson::array()}};
}

}
