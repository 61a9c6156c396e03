// The pieces the stand-in's sample data is made of, one source per topic: pictures and documents
// (SampleMedia.cpp), item classes and the catalogue (SampleCatalogue.cpp), programs with their
// measure library, funding sources, lookup tables and report (SamplePrograms.cpp), and the open
// case files (SampleCaseFiles.cpp). MakeSampleData (SampleData.cpp) puts them together.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace standin {

using ojson = nlohmann::ordered_json;

inline constexpr char kProgramA[] = "{7A1E2C3D-0001-4A5B-9C8D-112233445566}";
inline constexpr char kProgramB[] = "{7A1E2C3D-0002-4A5B-9C8D-112233445566}";
inline constexpr char kUserID[] = "{5C0FFEE0-1111-4222-8333-944455556666}";

// The configurable item classes of the sample, by class identifier.
inline constexpr char kLighting[] = "TIBF_Lighting";
inline constexpr char kLightingControl[] = "TIBF_LightingControl";
inline constexpr char kRefrigeration[] = "TIBF_Refrigeration";
// The classes of the client and building records the file screens edit.
inline constexpr char kSiteClient[] = "SiteClient";
inline constexpr char kSiteBuilding[] = "SiteBuilding";

// ---- Pictures and documents ----

// Base64 with line breaks, as the service writes it.
std::string Base64(const std::string& bytes);
// A report template as the service sends it: zlib-compressed UTF-8 HTML in Base64.
std::string CompressedReport(const std::string& html);
// A small JPEG picture, different for each seed.
std::string Jpeg(int seed);
// A one-page PDF document.
std::string Pdf(const std::string& text);
// A page of a document to sign: a white JPEG page with a line per word of its title.
std::string PageJpeg(const std::string& title);
// The file name of page `page` of file n's work order, in the photos folder.
std::string OrderPage(int n, int page);

// ---- Item classes and catalogue ----

// One item of a configurable class: its plain fields and its mapped properties by property name.
struct SampleItem {
    std::string id;  // a GUID in braces
    std::string classIdentifier;
    std::string name;
    bool recommended = false;
    double materialCost = 0;
    double laborCost = 0;
    std::vector<std::pair<std::string, ojson>> properties;
};

// The item as an entity-graph object with "$id" graphId; each mapped property goes into the slot
// its class definition names. Throws std::logic_error for a property its class does not define.
ojson ItemGraph(const SampleItem& item, int graphId);
// The answer of "AreaItemTypes/MappingGroups": the class definitions grouped by mapping module.
ojson MappingGroups();
// The mapping modules, for program permissions.
std::vector<std::string> MappingModuleNames();
std::vector<std::string> ClassIdentifiers();

// The catalogue items; the recommended ones are what measures install.
const std::vector<SampleItem>& CatalogueItems();
const SampleItem& CatalogueItem(const std::string& name);
// The catalogue archive: one file per class, the search index, and a subfolder.
std::string CatalogueZip();
// The answer of "AreaItems/AllAreaItemCounts".
ojson AreaItemCounts();

// ---- Programs ----

// The program document of "Programs/Program": permissions for every sample class, value lists,
// the measure library, funding sources, lookup tables, logos and, when asked, the report.
ojson Program(const std::string& title, bool withReports, const ojson& logos);

// ---- Case files ----

// The case file n as entity-graph JSON: its client, three areas with items of every class, photo
// notes on the first item and on the file, a signed agreement stored as a PDF, and with
// withChosenMeasure the inventory's choice of the sales floor's LED retrofit.
ojson CaseFile(int n, const std::string& company, const std::string& itemPhoto, const std::string& filePhoto,
               const std::string& pdf, bool withChosenMeasure = false);
// The case file n's entry in "Files/AssignedFiles", under the service's id and with the file number
// its graph holds.
ojson FileDescriptor(int n, const std::string& id, const std::string& company);

}
