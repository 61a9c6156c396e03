// The sample programs: permissions for every sample class, value lists, a measure library of an
// exchange, a removal, an addition and a control with pre- and post-conditions as expression
// trees, funding sources priced on catalogue items, lookup tables the conditions read, logos, and
// a proposal report whose page script reads the local report service.
#include "cloudstandin/SampleParts.h"

#include <tuple>

namespace standin {

namespace {

// ---- Expression trees as the measures engine reads them ----

ojson OperandOf(const std::string& type, const std::string& variable, const std::string& literal, const ojson& expression)
{
    // All four keys are present in every operand. The type says which of the other three counts;
    // those not used are empty or null.
    return {{"_type", type}, {"_variable", variable}, {"_literal", literal}, {"_expression", expression}};
}

ojson Lit(const std::string& literal)
{
    // Literals are kept as text even when they are numbers, so a limit of 40 is passed as "40".
    return OperandOf("literal", "", literal, nullptr);
}

ojson Var(const std::string& name)
{
    return OperandOf("variable", name, "", nullptr);
}

ojson Node(const std::string& op, const ojson& a, const ojson& b = nullptr, const ojson& c = nullptr)
{
    // Operands left out become JSON null, so a node has the same keys whether it takes one, two or
    // three operands.
    return {{"_operator", op}, {"_operand1", a}, {"_operand2", b}, {"_operand3", c}, {"resultStoragePropertyName", ""}};
}

ojson Sub(const ojson& node)
{
    // Node expects operands, not other nodes. A comparison has to be wrapped here before it can be
    // part of a larger expression, because ConditionText looks for the "_type" that a bare node
    // lacks.
    return OperandOf("expression", "", "", node);
}

ojson Compare(const std::string& op, const std::string& variable, const std::string& literal)
{
    // The variable is always on the left and the literal on the right: ("<=", "Wattage", "40")
    // reads as Wattage <= 40.
    return Node(op, Var(variable), Lit(literal));
}

ojson And(const ojson& left, const ojson& right)
{
    // Wraps both sides itself, so callers pass plain nodes and can nest one And in another.
    return Node("and", Sub(left), Sub(right));
}

// A constant value ("=" gives its operand as a number when it reads as one).
ojson Value(const std::string& literal)
{
    return Node("=", Lit(literal));
}

bool IsNumber(const std::string& text)
{
    // Accepts digits and points only, so a text with a sign or exponent counts as text.
    // ConditionText uses this just to decide about quotes; the tree itself is not affected.
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos;
}

// The condition as the measure screens show it: texts quoted, brackets around nested comparisons.
std::string ConditionText(const ojson& node)
{
    // Turns one operand into text and calls ConditionText again for a nested expression, so the
    // depth of the recursion is that of the tree.
    auto operand = [](const ojson& o) -> std::string {
        if (o.is_null())
            return "";
        if (o["_type"] == "variable")
            return o["_variable"];
        if (o["_type"] == "literal") {
            const std::string literal = o["_literal"];
            return IsNumber(literal) ? literal : "\"" + literal + "\"";
        }
        const std::string nested = ConditionText(o["_expression"]);
        // A table lookup brings its own parentheses and needs no second pair. The exchange
        // condition therefore reads (LampType == "CFL") and (tl1("LampEligibility", LampType) ==
        // "yes").
        return o["_expression"]["_operator"] == "tl1" ? nested : "(" + nested + ")";
    };
    const std::string op = node["_operator"];
    // A lookup is written as a call with the table name first and the key second. Everything else
    // is written with the operator between its first two operands; a third is not printed.
    if (op == "tl1")
        return "tl1(" + operand(node["_operand1"]) + ", " + operand(node["_operand2"]) + ")";
    return operand(node["_operand1"]) + " " + op + " " + operand(node["_operand2"]);
}

// ---- Measure library ----

struct Condition {
    std::string scope;  // "scopeFile", "scopeArea" or the class identifier the condition is about
    // The bare node, not wrapped by Sub, since MeasureOf writes it out as the parse tree and also
    // passes it to ConditionText.
    ojson tree;
};

// The defaults suit measures on ordinary items, which pass {}. The control measure gives all three
// values by position, so the order of the fields matters.
struct MeasureHandling {
    bool areaItems = true;
    bool controls = false;
    bool itemsFromMultipleMeasures = false;
};

ojson MeasureOf(const std::string& id, const std::string& title, const std::string& description,
                const std::string& code, const std::string& type, const Condition& pre, const Condition& post,
                MeasureHandling handling, double lifetimeYears, const ojson& automaticItems = ojson::array())
{
    // The readable conditions are produced from the same trees that are stored beside them, so
    // text and tree cannot drift apart. To change a condition, change only its tree.
    return {{"id", id},
            {"templateMeasureID", ""},
            {"collectorMeasureID", ""},
            {"programID", ""},
            {"title", title},
            {"description", description},
            {"preCondition", ConditionText(pre.tree)},
            {"postCondition", ConditionText(post.tree)},
            {"uniqueMeasureCode", code},
            {"userRemark", ""},
            {"measureType", type},
            {"preConditionParseTree", pre.tree},
            {"postConditionParseTree", post.tree},
            {"preConditionScope", pre.scope},
            {"postConditionScope", post.scope},
            {"areaItemClassHandling", {{"allowAreaItems", handling.areaItems}, {"allowControls", handling.controls}}},
            {"scopeHandling",
             {{"allowExistingItems", true}, {"allowItemsFromMultipleMeasures", handling.itemsFromMultipleMeasures}}},
            {"controlPlacement", ""},
            {"isSingleAreaMeasure", false},
            {"singleAreaID", ""},
            {"lockMeasureKeyAspects", false},
            {"scopeMeasureID", ojson::array()},
            {"transformations", ojson::array()},
            {"manualIncentives", ojson::array()},
            {"calculatedIncentives", ojson::array()},
            {"lifeTimeInYears", lifetimeYears},
            {"automaticAreaItems", automaticItems},
            {"usage", ""},
            {"preConditionDataRequirements", ojson::array()}};
}

// A replacement the measure offers on its own, for items whose condition holds.
ojson AutomaticReplacement(const std::string& id, const ojson& choice, const SampleItem& item, double lifetimeYears,
                           const std::string& incentive)
{
    // The item travels as Base64 of its graph text and not as nested JSON, so a reader has to
    // decode it and then parse it. The unit costs are copied from the catalogue item, which gives
    // 35 for installation and 48 for material with the LED Downlight.
    return {{"id", id},
            {"choiceConditionParseTree", choice},
            {"jsonObject", Base64(ItemGraph(item, 1).dump())},
            {"accessories", ojson::array()},
            {"unitInstallationCost", item.laborCost},
            {"unitItemCost", item.materialCost},
            {"incentive", Value(incentive)},
            {"estimatedUnitLifetimeYears", lifetimeYears},
            {"arrayIndex", 0}};
}

// The catalogue holds matching items for these conditions. The CFL Fixture meets the exchange's
// pre-condition, and its 26 W also exceed the 20 W from which the LED Downlight is offered; that
// replacement has 12 W and so passes the post-condition. The measure codes are repeated in
// FundingSources and must be changed in both places.
ojson MeasureLibrary()
{
    // Only fixtures the lookup table marks eligible are exchanged; LED replacements must stay at 40 W.
    const ojson exchange = MeasureOf(
        "{3EA50000-0000-4000-8000-000000000001}", "LED retrofit of CFL fixtures",
        "Replace CFL fixtures with LED fixtures of the same light output.", "LT-EX-01", "Exchange",
        {kLighting, And(Compare("==", "LampType", "CFL"),
                        Node("==", Sub(Node("tl1", Lit("LampEligibility"), Var("LampType"))), Lit("yes")))},
        {kLighting, And(Compare("==", "LampType", "LED"), Compare("<=", "Wattage", "40"))}, {}, 15,
        ojson::array({AutomaticReplacement("{3EA50000-0000-4000-8000-0000000000A1}", Compare(">", "Wattage", "20"),
                                           CatalogueItem("LED Downlight"), 15, "15")}));
    // The limit is strict: the CFL Fixture with three lamps qualifies, the LED Troffer with two
    // does not. The post-condition asks for at least one remaining lamp.
    const ojson removal = MeasureOf(
        "{3EA50000-0000-4000-8000-000000000002}", "Delamping of over-lit fixtures",
        "Remove lamps from fixtures that hold more than two.", "LT-RM-01", "Removal",
        {kLighting, Compare(">", "LampsPerFixture", "2")}, {kLighting, Compare(">=", "LampsPerFixture", "1")}, {}, 10);
    // The two conditions describe different equipment: the cooler that calls for the measure and
    // the curtain that is added. The boolean property is compared with the text "false", as
    // literals are texts.
    const ojson addition = MeasureOf(
        "{3EA50000-0000-4000-8000-000000000003}", "Strip curtains for walk-in coolers",
        "Add strip curtains to the doors of walk-in coolers that have none.", "RF-AD-01", "Addition",
        {kRefrigeration, And(Compare("==", "EquipmentType", "Walk-in cooler"), Compare("==", "HasStripCurtains", "false"))},
        {kRefrigeration, Compare("==", "EquipmentType", "Strip curtain")}, {}, 4);
    // The pre-condition is about the area and the post-condition about the control put into it,
    // hence the two scopes. The handling turns ordinary items off, and allows controls and items
    // from several measures.
    const ojson control = MeasureOf(
        "{3EA50000-0000-4000-8000-000000000004}", "Occupancy sensors in large areas",
        "Switch the lighting of areas of 100 square feet or more by occupancy.", "LT-CT-01", "Control",
        {"scopeArea", Compare(">=", "Area.SquareFeet", "100")}, {kLightingControl, Compare("==", "SensorType", "Occupancy")},
        {false, true, true}, 8);
    return {{"items", {exchange, removal, addition, control}}};
}

// ---- Funding sources and lookup tables ----

ojson CostItem(const std::string& id, const SampleItem& item, const std::string& productCode, double materialPrice,
               double installationPrice, const std::string& measureCode, const std::string& reportGroup,
               const std::string& incentive)
{
    // Some values are derived from the arguments. The type code is the first two characters of the
    // measure code, so "LT-EX-01" gives "LT"; the price and cost limits are 8 and 6 times the
    // material price, so 12.5 gives 100 and 75. The material tax is a text while the installation
    // tax is a number.
    return ojson{{"id", id},
                 {"catalogItemID", item.id},
                 {"productCode", productCode},
                 {"materialPrice", materialPrice},
                 {"materialTaxPercentage", "7.5"},
                 {"installationPrice", installationPrice},
                 {"installationTaxPercentage", 0},
                 {"measureCode", measureCode},
                 {"measureTypeCode", measureCode.substr(0, 2)},
                 {"subProgramCode", ""},
                 {"measureReportGroup", reportGroup},
                 {"measureMaxPrice", materialPrice * 8},
                 {"measureMaxCost", materialPrice * 6},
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
                 {"incentive", Value(incentive)},
                 {"applicability", nullptr}};
}

ojson FundingSources()
{
    // These references point into the catalogue's constant list and stay valid after the call.
    const SampleItem& troffer = CatalogueItem("LED Troffer");
    const SampleItem& downlight = CatalogueItem("LED Downlight");
    const SampleItem& sensor = CatalogueItem("Occupancy Sensor");
    const SampleItem& curtain = CatalogueItem("Strip Curtain Kit");
    // The sensor is in both sources under one product code, but with different prices and
    // incentives, so only the cost item id tells the two apart. Prices belong to the source and
    // may differ from the catalogue: the troffer costs 12.5 here and 89 there.
    return {{"fundingSources",
             {{{"id", "F-1"},
               {"name", "Utility rebate"},
               {"costItems",
                {CostItem("C-1", troffer, "LED-12", 12.5, 20, "LT-EX-01", "Lighting", "5"),
                 CostItem("C-2", downlight, "LED-DL", 48, 35, "LT-EX-01", "Lighting", "15"),
                 CostItem("C-3", sensor, "OCC-1", 65, 40, "LT-CT-01", "Controls", "20")}}},
              {{"id", "F-2"},
               {"name", "State efficiency grant"},
               {"costItems",
                {CostItem("C-4", curtain, "SC-KIT", 180, 60, "RF-AD-01", "Refrigeration", "50"),
                 CostItem("C-5", sensor, "OCC-1", 60, 40, "LT-CT-01", "Controls", "25")}}}}}};
}

ojson LookupTables()
{
    // Builds a table with one key per row. Values are texts even where they look like numbers.
    auto simple = [](const std::string& name, const std::vector<std::pair<std::string, std::string>>& rows) {
        ojson items = ojson::array();
        for (const auto& [key, value] : rows)
            items.push_back({{"key", key}, {"value", value}});
        return ojson{{"name", name}, {"items", items}};
    };
    // Rows of the two-key table: Kitchen with Lighting gives "5000". A pair that is not listed,
    // such as Kitchen with Refrigeration, has no row.
    ojson hours = ojson::array();
    for (const auto& [areaType, module, value] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"Retail", "Lighting", "4380"}, {"Kitchen", "Lighting", "5000"}, {"Storage", "Refrigeration", "8760"}})
        hours.push_back({{"keyPrimary", areaType}, {"keySecondary", module}, {"value", value}});
    // "LampEligibility" must be spelled as in the exchange measure's lookup, and its values must
    // match the "yes" compared there. CFL passes and LED does not.
    return {{"simpleTables",
             {simple("LampEligibility", {{"CFL", "yes"}, {"LED", "no"}}),
              simple("RebatePerFixture", {{"LED Troffer", "25"}, {"LED Downlight", "15"}})}},
            {"dualTables", {{{"name", "AnnualOperatingHours"}, {"items", hours}}}}};
}

// ---- Report ----

// The proposal report (ProposalReport.html, built in as text).
const char* const kProposalReport =
#include "cloudstandin/ProposalReport.inc"
    ;

// Every property of the lighting controls stays shown; a timer's controlled wattage must be read
// on site before the technician leaves.
ojson LightingControlProperties()
{
    // Written out by hand with only the keys each operand needs, unlike the trees made by Node,
    // which carry all operands and a storage name.
    const ojson aboveZero = {{"_operator", ">"},
                             {"_operand1", {{"_type", "variable"}, {"_variable", "ControlledWattage"}}},
                             {"_operand2", {{"_type", "literal"}, {"_literal", "0"}}}};
    // The property names must be those the lighting control class defines. The validator applies
    // to existing controls only, so a recorded timer with 0 W fails while a recommended control is
    // not checked.
    return ojson::array(
        {{{"typeName", kLightingControl}, {"propertyName", "SensorType"}},
         {{"typeName", kLightingControl}, {"propertyName", "Name"}},
         {{"typeName", kLightingControl},
          {"propertyName", "ControlledWattage"},
          {"validator", {{"validateOnExisting", true}, {"validateOnRecommended", false}, {"validator", aboveZero}}}}});
}

ojson ToArray(const std::vector<std::string>& texts)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    ojson array = ojson::array();
    for (const auto& text : texts)
        array.push_back(text);
    return array;
}

}

ojson Program(const std::string& title, bool withReports, const ojson& logos)
{
    ojson program;
    program["title"] = title;
    program["description"] = title + " for small businesses";
    // Modules and item types are taken from the class table, so a new sample class is permitted
    // without a change here. The property list is written by hand and covers the lighting controls
    // only.
    program["permissions"] = {{"moduleNames", ToArray(MappingModuleNames())},
                              {"areaItemTypes", ToArray(ClassIdentifiers())},
                              {"areaItemProperties", LightingControlProperties()}};
    // The additional braces make "items" an array with one object. The push_back calls further
    // down rely on it being an array.
    program["valueListValues"] = {{"items", {{{"ValueListTypeName", "LampType"}, {"Values", {"LED", "CFL"}}}}}};
    // Agrees with PropertyDefinition, which allows manual entries for the same list.
    program["valueListOverrideManualEntries"] = {{"items", {{{"ValueListTypeName", "LampType"}, {"value", true}}}}};
    // The electricity vendors a utility is chosen from; no other vendor may be typed.
    program["valueListValues"]["items"].push_back(
        {{"ValueListTypeName", "IBF_VL_FuelProvider_Electricity"}, {"Values", {"North Grid Power", "Lakeside Electric"}}});
    program["valueListOverrideManualEntries"]["items"].push_back(
        {{"ValueListTypeName", "IBF_VL_FuelProvider_Electricity"}, {"value", false}});
    program["measures"] = MeasureLibrary();
    program["isMultiFamily"] = false;
    program["fundingSources"] = FundingSources();
    ojson reports = ojson::array();
    // The "reports" key is written in either case; without reports its array is simply empty.
    if (withReports)
        reports.push_back({{"id", "R-1"}, {"title", "Proposal"}, {"content", CompressedReport(kProposalReport)}});
    program["reports"] = {{"reports", reports}};
    // Wider than the permitted item types above: the two site classes are added, which makes five
    // identifiers.
    program["classIdentifiers"] = {{"items", ToArray(ClassIdentifiers())}};
    program["classIdentifiers"]["items"].push_back(kSiteClient);
    program["classIdentifiers"]["items"].push_back(kSiteBuilding);
    program["signableDocuments"] = {{"documents", ojson::array()}};
    program["useFundingSourceFilteringForExistingItems"] = false;
    program["UsesRecommendations"] = true;
    program["BuildingInfoClassIDForNewFiles"] = "";
    // Writes five separate keys, numbered from 1 to 5, and not an array.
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
    // Stored as a string of JSON inside the document, unlike the measures and funding sources, so
    // a reader has to parse it a second time.
    program["ProgramLookupTables"] = LookupTables().dump();
    program["IsHideOperatingScheduleFunctionality"] = false;
    // Inserted as passed in, so the caller must supply the whole object with its "items" array.
    program["Logos"] = logos;
    return program;
}

}
