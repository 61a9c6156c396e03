// The sample's configurable item classes (lighting fixtures, lighting controls, refrigeration) and
// the catalogue of their items as the service ships it: one CSV file per class, each line carrying
// the item's entity-graph JSON, and the search index the item lookup loads.
#include "cloudstandin/SampleParts.h"
#include "cloudstandin/ZipWriter.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace standin {

namespace {

// Two constant tables, the item classes and the items, feed everything here. ClassOf joins an item
// to its class by identifier, and ItemGraph uses that class to move each property value into its
// column slot. MappingGroups publishes the same name-to-column pairs, so a reader can turn the
// slots back into properties. CatalogueZip writes each item through ItemGraph and hashes that same
// text for the search index. Each table is built on the first call of its accessor and stays
// unchanged, so references into it remain valid. A class, property or item name that is not found
// ends in std::logic_error.
struct SampleProperty {
    std::string name;
    // The key ItemGraph stores the value under. It must be unique within a class, since a second
    // property with the same column would overwrite the first.
    std::string column;
    std::string dataType;
    std::string displayGroup;
    std::string valueList;  // empty: free entry
};

struct SampleClass {
    std::string module;
    std::string classIdentifier;
    std::string title;  // as the catalogue counts name it
    std::string tag;
    std::string displayGroups;
    // Goes out twice, as "IsControl" in the mapping groups and as a true/false column in the
    // search index.
    bool isControl = false;
    std::vector<SampleProperty> properties;
};

const std::vector<SampleClass>& SampleClasses()
{
    // Classes of one module must stand next to each other, because MappingGroups compares a class
    // only with the last group it opened. The two Lighting classes share one group this way; with
    // Refrigeration between them, "Lighting" would appear twice.
    static const std::vector<SampleClass> classes = {
        {"Lighting", kLighting, "Lighting", "LT", "General,Electrical", false,
         {{"LampType", "S100_1", "String", "General", "LampType"},
          {"Wattage", "F1", "Double", "Electrical", ""},
          {"LampsPerFixture", "I1", "Int32", "General", ""},
          {"BallastFactor", "F2", "Double", "Electrical", "Ballast Factor"}}},
        {"Lighting", kLightingControl, "Lighting controls", "LC", "General", true,
         {{"SensorType", "S100_1", "String", "General", ""},
          {"ControlledWattage", "F1", "Double", "General", ""},
          {"Name", "Name", "String", "General", ""}}},
        {"Refrigeration", kRefrigeration, "Refrigeration", "RF", "General,Mechanical", false,
         {{"EquipmentType", "S100_1", "String", "General", ""},
          {"CompressorHorsepower", "F1", "Double", "Mechanical", ""},
          {"HasStripCurtains", "B1", "Boolean", "General", ""}}},
    };
    return classes;
}

const SampleClass& ClassOf(const std::string& classIdentifier)
{
    for (const auto& cls : SampleClasses())
        if (cls.classIdentifier == classIdentifier)
            return cls;
    // The function returns a reference and so has no value for "not found". An item with a
    // mistyped class identifier stops the build of the sample data here.
    throw std::logic_error("no sample class " + classIdentifier);
}

// The manual-entry flag is derived from the list name and not stored with the property: it is true
// for the "LampType" list and false for "Ballast Factor" and for properties without a list.
ojson PropertyDefinition(const SampleProperty& property)
{
    return {{"Name", property.name},
            {"ColumnName", property.column},
            {"DataType", property.dataType},
            {"DisplayGroup", property.displayGroup},
            {"ValueListClassType", property.valueList},
            {"AllowManualVLEntries", property.valueList == "LampType"},
            {"IsReadOnly", false}};
}

std::string CatalogueId(int n)
{
    // The text takes 38 characters and a terminating zero, so 40 bytes are enough. The number is
    // padded in decimal: 7 ends in 000000000007 and 10 in 000000000010.
    char text[40];
    std::snprintf(text, sizeof text, "{A0000000-0000-4000-8000-%012d}", n);
    return text;
}

std::string Md5(const std::string& text)
{
    // toHex gives 32 lower-case hexadecimal digits.
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5).toHex().toStdString();
}

std::string Lower(std::string text)
{
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The words the lookup's text filter searches: the name, the class title and the text values.
std::string FilterText(const SampleItem& item)
{
    // "LED Troffer" starts as "LED Troffer Lighting", gains its lamp type and ends as "led troffer
    // lighting led".
    std::string text = item.name + " " + ClassOf(item.classIdentifier).title;
    // Numbers and booleans are skipped, so a wattage of 32 cannot be searched for. The result
    // becomes an unquoted CSV column, so names, titles and text values must hold no commas.
    for (const auto& [name, value] : item.properties)
        if (value.is_string())
            text += " " + value.get<std::string>();
    return Lower(text);
}

const char* Boolean(bool value)
{
    return value ? "true" : "false";
}

}

ojson ItemGraph(const SampleItem& item, int graphId)
{
    // An ordered object keeps its keys in the order they are inserted, so the same item gives the
    // same text on each dump. CatalogueZip's hash depends on that.
    ojson graph = {{"$typename", "IBF_AreaItem"},
                   {"$id", graphId},
                   {"ID", item.id},
                   {"ClassIdentifier", item.classIdentifier},
                   {"Name", item.name},
                   {"IsRecommendationItem", item.recommended},
                   {"MaterialCost", item.materialCost},
                   {"LaborCost", item.laborCost}};
    const SampleClass& cls = ClassOf(item.classIdentifier);
    for (const auto& [name, value] : item.properties) {
        const auto property = std::find_if(cls.properties.begin(), cls.properties.end(),
                                           [&](const SampleProperty& p) { return p.name == name; });
        // Checked before the iterator is used, because the end iterator must not be dereferenced.
        if (property == cls.properties.end())
            throw std::logic_error(item.classIdentifier + " has no property " + name);
        // For the troffer, Wattage 32 lands under "F1" and LampsPerFixture 2 under "I1". A
        // property mapped to the column "Name" would replace the item name set above.
        graph[property->column] = value;
    }
    return graph;
}

ojson MappingGroups()
{
    ojson modules = ojson::array();
    for (const auto& cls : SampleClasses()) {
        // A new group opens only when the module changes. The empty test comes first because
        // back() on an empty array is undefined.
        if (modules.empty() || modules.back()["MappingModule"] != cls.module)
            modules.push_back({{"MappingModule", cls.module}, {"ClassMappings", ojson::array()}});
        ojson properties = ojson::array();
        for (const auto& property : cls.properties)
            properties.push_back(PropertyDefinition(property));
        // Goes to the group opened last, which by now belongs to this class's module.
        modules.back()["ClassMappings"].push_back({{"TargetType", "IBF_AreaItem"},
                                                   {"ClassIdentifier", cls.classIdentifier},
                                                   {"DisplayGroups", cls.displayGroups},
                                                   {"IsControl", cls.isControl},
                                                   {"Properties", properties}});
    }
    // The client and building records of a case file, as the client and building screens edit them.
    const auto siteMapping = [](const char* targetType, const char* classIdentifier,
                                const std::vector<SampleProperty>& mapped) {
        ojson properties = ojson::array();
        for (const auto& property : mapped)
            properties.push_back(PropertyDefinition(property));
        // Has the same keys as the item class mappings above, so one reader can handle both kinds.
        return ojson{{"TargetType", targetType}, {"ClassIdentifier", classIdentifier}, {"DisplayGroups", ""},
                     {"IsControl", false}, {"Properties", properties}};
    };
    // Appended after the loop, so "Site" is always the last group. Display names here may hold
    // spaces where the column does not, as in "First Name" and "FirstName".
    modules.push_back(
        {{"MappingModule", "Site"},
         {"ClassMappings",
          {siteMapping("IBF_ClientInfo", kSiteClient,
                       {{"Company", "Company", "String", "Contact", ""},
                        {"First Name", "FirstName", "String", "Contact", ""},
                        {"Last Name", "LastName", "String", "Contact", ""},
                        {"Cell Phone", "PhoneCell", "String", "Contact", ""},
                        {"Business Phone", "PhoneBusiness", "String", "Contact", ""},
                        {"Primary Email", "EmailPrimary", "String", "Contact", ""},
                        {"Street Address 1", "StreetAddress1", "String", "Address", ""},
                        {"City", "City", "String", "Address", ""},
                        {"State", "State", "String", "Address", ""},
                        {"Zip", "Zip", "String", "Address", ""}}),
           siteMapping("IBF_BuildingInfo", kSiteBuilding,
                       {{"Building Type", "BuildingType", "String", "General", ""},
                        {"Facility Label", "FacilityLabel", "String", "General", ""},
                        {"Total Area", "TotalArea", "Double", "General", ""},
                        {"Year Built", "YearBuilt", "Int32", "General", ""}})}}});
    return modules;
}

std::vector<std::string> MappingModuleNames()
{
    std::vector<std::string> names;
    // Keeps the order of first appearance and drops repeats, giving "Lighting" and
    // "Refrigeration". "Site" is not among them, as it exists only in MappingGroups.
    for (const auto& cls : SampleClasses())
        if (std::find(names.begin(), names.end(), cls.module) == names.end())
            names.push_back(cls.module);
    return names;
}

std::vector<std::string> ClassIdentifiers()
{
    std::vector<std::string> identifiers;
    // Covers the item classes only; Program adds the client and building classes itself where it
    // needs them.
    for (const auto& cls : SampleClasses())
        identifiers.push_back(cls.classIdentifier);
    return identifiers;
}

const std::vector<SampleItem>& CatalogueItems()
{
    // Names must stay unique and in step with the callers, since measures and funding sources find
    // their items by name through CatalogueItem. Only recommended items carry costs. Whole numbers
    // given as property values stay integers in the JSON, while the costs are doubles.
    static const std::vector<SampleItem> items = {
        {CatalogueId(1), kLighting, "LED Troffer", true, 89, 45,
         {{"LampType", "LED"}, {"Wattage", 32}, {"LampsPerFixture", 2}, {"BallastFactor", 0.875}}},
        {CatalogueId(2), kLighting, "CFL Fixture", false, 0, 0,
         {{"LampType", "CFL"}, {"Wattage", 26}, {"LampsPerFixture", 3}, {"BallastFactor", 1.0}}},
        {CatalogueId(3), kLighting, "LED Downlight", true, 48, 35,
         {{"LampType", "LED"}, {"Wattage", 12}, {"LampsPerFixture", 1}, {"BallastFactor", 1.0}}},
        {CatalogueId(4), kLightingControl, "Occupancy Sensor", true, 65, 40,
         {{"SensorType", "Occupancy"}, {"ControlledWattage", 400}}},
        {CatalogueId(5), kLightingControl, "Wall Timer", false, 0, 0, {{"SensorType", "Timer"}, {"ControlledWattage", 200}}},
        {CatalogueId(6), kRefrigeration, "Walk-in Cooler Unit", false, 0, 0,
         {{"EquipmentType", "Walk-in cooler"}, {"CompressorHorsepower", 3}, {"HasStripCurtains", false}}},
        {CatalogueId(7), kRefrigeration, "Strip Curtain Kit", true, 180, 60,
         {{"EquipmentType", "Strip curtain"}, {"CompressorHorsepower", 0}, {"HasStripCurtains", true}}},
        // Existing equipment that no sample file holds yet: what a technician finds and records.
        {CatalogueId(8), kLightingControl, "Photocell", false, 0, 0, {{"SensorType", "Photocell"}, {"ControlledWattage", 150}}},
        {CatalogueId(9), kLightingControl, "Time Clock", false, 0, 0, {{"SensorType", "Timer"}, {"ControlledWattage", 300}}},
        {CatalogueId(10), kRefrigeration, "Reach-in Cooler", false, 0, 0,
         {{"EquipmentType", "Reach-in cooler"}, {"CompressorHorsepower", 1}, {"HasStripCurtains", false}}},
    };
    return items;
}

const SampleItem& CatalogueItem(const std::string& name)
{
    for (const auto& item : CatalogueItems())
        if (item.name == name)
            return item;
    // Renaming an item that a measure or cost item asks for ends here and not in a silent gap.
    throw std::logic_error("no catalogue item " + name);
}

std::string CatalogueZip()
{
    // A class file line: id, name, module, tag, class identifier, then the item's JSON as it is
    // (the reader cuts it out by position, so its quotes are not doubled).
    std::map<std::string, std::string> classFiles;
    std::string searchIndex;
    // One pass fills both outputs, so an item cannot be in a class file and missing from the
    // index.
    for (const auto& item : CatalogueItems()) {
        const SampleClass& cls = ClassOf(item.classIdentifier);
        // Each line holds a graph of its own, so the graph id can be 1 for every item.
        const std::string json = ItemGraph(item, 1).dump();
        // The file is created by the first item of its class, so a class without items would get
        // none. Lighting ends up with three lines.
        classFiles[cls.classIdentifier + ".csv"] += item.id + "," + item.name + "," + cls.module + "," + cls.tag + ","
                                                     + cls.classIdentifier + ",\"" + json + "\"\r\n";
        // The hash covers exactly the text between the quotes of the class file line. The comma
        // before the line end leaves an empty eighth column.
        searchIndex += FilterText(item) + "," + cls.classIdentifier + "," + item.id + "," + Boolean(cls.isControl) + ","
                       + item.name + "," + Md5(json) + "," + Boolean(item.recommended) + ",\r\n";
    }
    // The map is sorted by file name, so the order of the archive entries does not depend on the
    // order of the items.
    ZipEntries entries(classFiles.begin(), classFiles.end());
    entries.push_back({"searchIndex.csv", searchIndex});
    // By ZIP convention a name ending in a slash is a folder.
    entries.push_back({"extra/", ""});
    entries.push_back({"extra/notes.csv", "note\r\n"});
    return MakeZip(entries);
}

ojson AreaItemCounts()
{
    ojson counts = ojson::array();
    // Runs over the classes and not the items, so a class without items would still be listed,
    // with 0. The current counts are 3, 4 and 3.
    for (const auto& cls : SampleClasses())
        counts.push_back({{"typeName", cls.classIdentifier},
                          {"name", cls.title},
                          {"tag", cls.tag},
                          {"navigationItem", cls.module},
                          {"count", std::count_if(CatalogueItems().begin(), CatalogueItems().end(), [&](const SampleItem& item) {
                               return item.classIdentifier == cls.classIdentifier;
                           })}});
    return counts;
}

}
