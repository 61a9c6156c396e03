// Every model writes exactly its declared keys, in the declared order.
#include "model/json/ProposalDTOs.h"
#include "model/json/StageModels.h"
#include "model/json/UMeasureResultDTOs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::string>;

// Builds a default M, serialises it, parses the text again and collects the top-level names.
// Nothing is assigned to the model first, so a key that is only written once its field has been
// set would be missing from the result. M needs a default constructor and a jsonmodel::ToJson
// overload. Keys of nested models don't appear here: for Filter the result has "propertiesV1" but
// not "combineOperator", which is checked by the FilterPropertiesV1 row.
template <class M>
Keys KeysWritten()
{
    Keys keys;
    // ordered_json is needed because the plain nlohmann::json type sorts object keys
    // alphabetically, which would hide the written order: "from", "to" and "to", "from" would both
    // come back as "from", "to". toStdString yields UTF-8, the encoding the parser expects. Text
    // that isn't valid JSON throws here and fails the case.
    const auto object = nlohmann::ordered_json::parse(jsonmodel::ToJson(M{}).toStdString());
    // items() only refers to the parsed value, so the value has to be a named local that outlives
    // the loop. If a model were written as an array, key() would give "0", "1" and so on, and a
    // null would give no keys, so output of the wrong shape fails the comparison too.
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// One row of the table. The model type is hidden behind a function pointer, so rows for unrelated
// types have the same C++ type and can feed a single parameterised test.
struct KeyCase {
    // Becomes the last part of the test name, so it may hold only ASCII letters, digits and
    // underscores, and it must differ from row to row. GoogleTest rejects other names when it
    // registers the tests.
    const char* model;
    // Points to a KeysWritten instance. The table stores only the pointer, so the model is built
    // and serialised when the test body calls it, and an exception is charged to that one case
    // instead of stopping the program during static initialisation.
    Keys (*written)();
    // Position matters as well as content, because the test compares this vector element by
    // element.
    Keys expected;
};

// The ten keys shared by two rows: JSONModel_AreaHistoryItem uses them as they are,
// JSONModel_AreaItemHistoryStage uses them as its first ten. A change here therefore alters what
// is expected of both models. Objects at namespace scope are initialised from top to bottom, so
// this must stay above kKeyCases, which copies it.
const Keys kHistoryEntryKeys = {"id",       "stageID",   "state",     "reason",     "lastChanged",
                                "userID",   "fullName",  "isCreated", "isDeleted",  "isRecovered"};

// Appends b to a and keeps the order of both. The first list is taken by value, so the constant
// passed in isn't changed. For JSONModel_AreaItemHistoryStage, ten shared keys plus two give
// twelve, with "propertyChangeItems" at index 10 and "timeRecords" at index 11.
Keys Concat(Keys a, const Keys& b)
{
    // Since a is a separate copy, b can't refer to it even when a caller passes the same list
    // twice. Inserting a vector's own range into itself isn't allowed.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The expected JSON shape, one row per model. Strings are the keys as they stand in the text,
// which may differ from the C++ field names, so spellings such as "occurences", "recommenedNote"
// and "BudgetTypeID" must be kept letter for letter. Adding, renaming or moving a key in a model
// needs the same edit in its row. The quoted model name and the template argument are typed
// separately and have to be kept in step by hand, since the compiler doesn't compare them. The
// order of the rows has no effect on the outcome.
const KeyCase kKeyCases[] = {
    // Stage configuration and history
    {"JSONModel_FileConfigItems", KeysWritten<JSONModel_FileConfigItems>, {"stages"}},
    {"JSONModel_FileHistoryItems", KeysWritten<JSONModel_FileHistoryItems>, {"stages"}},
    {"JSONModel_AreaConfigItems", KeysWritten<JSONModel_AreaConfigItems>, {"stages"}},
    {"JSONModel_AreaItemConfigItems", KeysWritten<JSONModel_AreaItemConfigItems>, {"stages"}},
    {"JSONModel_AreaHistoryItems", KeysWritten<JSONModel_AreaHistoryItems>, {"stages", "itemState"}},
    {"JSONModel_AreaItemHistoryItems", KeysWritten<JSONModel_AreaItemHistoryItems>, {"stages", "itemState"}},
    {"JSONModel_FileConfigItem", KeysWritten<JSONModel_FileConfigItem>,
     {"id", "stageID", "isFlattenedFile", "isMultiInstallerMode", "isForceInstallerMode", "useInstallerTimes",
      "installerIDs", "assessmentDateTime", "additionalMaterials", "fileType"}},
    {"JSONModel_FileHistoryItem", KeysWritten<JSONModel_FileHistoryItem>,
     {"id", "stageID", "lastChanged", "userID", "fullName", "lostMaterial"}},
    {"JSONModel_AreaConfigItem", KeysWritten<JSONModel_AreaConfigItem>, {"id", "stageID"}},
    {"JSONModel_AreaItemConfigItem", KeysWritten<JSONModel_AreaItemConfigItem>, {"id", "stageID"}},
    {"JSONModel_AreaHistoryItem", KeysWritten<JSONModel_AreaHistoryItem>, kHistoryEntryKeys},
    {"JSONModel_AreaItemHistoryStage", KeysWritten<JSONModel_AreaItemHistoryStage>,
     Concat(kHistoryEntryKeys, {"propertyChangeItems", "timeRecords"})},
    {"JSONModel_PropertyChangeItem", KeysWritten<JSONModel_PropertyChangeItem>,
     {"id", "userID", "lastChange", "propertyName", "oldPropertyValue", "newPropertyValue"}},
    {"JSONModel_TimeRecord", KeysWritten<JSONModel_TimeRecord>, {"id", "userID", "duration", "durationMinutes", "date"}},
    // Installation
    {"JSONModel_AdditionalMaterials", KeysWritten<JSONModel_AdditionalMaterials>, {"items"}},
    {"JSONModel_AdditionalMaterial", KeysWritten<JSONModel_AdditionalMaterial>,
     {"name", "quantity", "unit", "binLocation", "sku", "location"}},
    {"JSONModel_InstallerIDs", KeysWritten<JSONModel_InstallerIDs>, {"items"}},
    {"JSONModel_InstallerID", KeysWritten<JSONModel_InstallerID>, {"fullName", "name", "id"}},
    {"JSONModel_LostMaterials", KeysWritten<JSONModel_LostMaterials>, {"items"}},
    {"JSONModel_LostMaterial", KeysWritten<JSONModel_LostMaterial>, {"id", "name", "quantity", "reason"}},
    {"TMaterialCheckStates", KeysWritten<TMaterialCheckStates>, {"items"}},
    {"TMaterialCheckState", KeysWritten<TMaterialCheckState>, {"isChecked", "materialName"}},
    {"JSONModel_AdditionalNote", KeysWritten<JSONModel_AdditionalNote>, {"name", "originalItem", "originalNote"}},
    // Measures, proposals, transformation groups, expressions
    {"TMeasures", KeysWritten<TMeasures>, {"items"}},
    {"Measure", KeysWritten<Measure>,
     {"id", "templateMeasureID", "collectorMeasureID", "programID", "title", "description", "preCondition",
      "postCondition", "uniqueMeasureCode", "userRemark", "measureType", "preConditionParseTree",
      "postConditionParseTree", "preConditionScope", "postConditionScope", "areaItemClassHandling", "scopeHandling",
      "controlPlacement", "isSingleAreaMeasure", "singleAreaID", "lockMeasureKeyAspects", "scopeMeasureID",
      "transformations", "manualIncentives", "calculatedIncentives", "lifeTimeInYears", "automaticAreaItems", "usage",
      "preConditionDataRequirements"}},
    {"MeasureAreaItemClassHandling", KeysWritten<MeasureAreaItemClassHandling>, {"allowAreaItems", "allowControls"}},
    {"MeasureScopeHandling", KeysWritten<MeasureScopeHandling>,
     {"allowExistingItems", "allowItemsFromMultipleMeasures"}},
    {"TransformationV1", KeysWritten<TransformationV1>,
     {"id", "operation", "filter", "actionV1", "optionalDeinstallationCost"}},
    {"Filter", KeysWritten<Filter>, {"areaItemType", "filterMode", "filterHash", "transformationID", "propertiesV1"}},
    {"FilterPropertiesV1", KeysWritten<FilterPropertiesV1>, {"combineOperator", "items"}},
    {"FilterPropertyItem", KeysWritten<FilterPropertyItem>,
     {"matchOperator", "invert", "name", "type", "regexes", "ranges"}},
    {"FilterPropertyItemRange", KeysWritten<FilterPropertyItemRange>, {"from", "to"}},
    {"TransformationActionV1", KeysWritten<TransformationActionV1>,
     {"jsonObject", "isControl", "isNetworkControl", "networkControlLocation", "networkControlCount",
      "unitInstallationCost", "unitItemCost", "unitInstallationPrice", "unitItemPrice", "unitMaintenanceItemCost",
      "unitMaintenanceLaborCost", "unitMaintenanceOtherCost", "unitMaterialTax", "unitInstallationTax", "incentive",
      "selectedFundingSourceName", "estimatedUnitLifetimeYears", "note", "targets"}},
    {"AreaTarget", KeysWritten<AreaTarget>,
     {"areaCompareID", "count", "usedInProposal", "controlTargets", "availableIndicator", "installationDateTime",
      "isOperatingScheduleChanged", "newOperatingSchedule", "newOperatingScheduleInPeak"}},
    {"ControlTarget", KeysWritten<ControlTarget>, {"controlSavingsPercentage", "areaCompareID", "filter"}},
    {"ManualIncentive", KeysWritten<ManualIncentive>, {"id", "title", "comment", "amount", "lockKeyAspects"}},
    {"CalculatedIncentive", KeysWritten<CalculatedIncentive>,
     {"id", "title", "comment", "amountExpression", "lockKeyAspects"}},
    {"AutomaticAreaItemReplacement", KeysWritten<AutomaticAreaItemReplacement>,
     {"id", "choiceConditionParseTree", "jsonObject", "accessories", "unitInstallationCost", "unitItemCost",
      "incentive", "estimatedUnitLifetimeYears", "arrayIndex"}},
    {"AutomaticAreaItemAccessory", KeysWritten<AutomaticAreaItemAccessory>, {"id", "count", "jsonObject"}},
    {"Proposals", KeysWritten<Proposals>, {"items"}},
    {"Proposal", KeysWritten<Proposal>,
     {"id", "title", "assumptions", "additionalCosts", "additionalProposalIncentives", "selectedFundingSourceName",
      "fundingSourceIncentivePercentage", "measureIDs", "classIdentifierFilter", "lastChanged", "lastChangedUserOID"}},
    {"AdditionalCostItem", KeysWritten<AdditionalCostItem>, {"id", "title", "cost", "marginPercent"}},
    {"TransformationGroups", KeysWritten<TransformationGroups>, {"items"}},
    {"TransformationGroup", KeysWritten<TransformationGroup>,
     {"id", "name", "description", "chosen", "transformationsV1", "controlEnergyReductionOverride"}},
    {"OverrideEnergyReductions", KeysWritten<OverrideEnergyReductions>, {"overrides"}},
    {"OverrideEnergyReduction", KeysWritten<OverrideEnergyReduction>, {"tag", "value"}},
    {"Expression", KeysWritten<Expression>,
     {"_operator", "_operand1", "_operand2", "_operand3", "resultStoragePropertyName"}},
    {"Operand", KeysWritten<Operand>, {"_type", "_variable", "_literal", "_expression"}},
    {"Expressions", KeysWritten<Expressions>,
     {"importBasicFileData", "importCompleteFileData", "isJSONResult", "isStoreResultInItem", "jsonResultPropertyName",
      "evaluateOnAddToArea", "evaluateOnItemInfoButton", "evaluateOnItemInfoButtonText", "evaluateOnItemInfoClose",
      "evaluateOnProposalCalculation", "evaluateOnItemInfoPropertyChange", "_expressions", "_scriptExpressions"}},
    {"ScriptExpression", KeysWritten<ScriptExpression>, {"script", "compiledScript", "resultStoragePropertyName"}},
    // Funding sources and reports
    {"TFundingSources", KeysWritten<TFundingSources>, {"fundingSources"}},
    {"FundingSource", KeysWritten<FundingSource>, {"name", "costItems", "defaultIncentivePercentage"}},
    {"FundingSourceCost", KeysWritten<FundingSourceCost>,
     {"id", "catalogItemID", "productCode", "materialPrice", "materialTaxPercentage", "installationPrice",
      "installationTaxPercentage", "measureCode", "measureTypeCode", "subProgramCode", "measureReportGroup",
      "measureMaxPrice", "measureMaxCost", "measureMaxCostUnit", "measureMaxCostUnitQty", "measureClassification",
      "measureReimbursementCode", "measurePriority", "BudgetTypeID", "measureUtilityRebate", "measurePreCondition",
      "measurePostCondition", "measureDeemedSavingsValue", "measureDeemedSavingsUnits", "incentive",
      "applicability"}},
    {"ProgramReports", KeysWritten<ProgramReports>, {"reports"}},
    {"ProgramReport", KeysWritten<ProgramReport>, {"id", "title", "content"}},
    // Proposal results
    {"AllProposalResults", KeysWritten<AllProposalResults>, {"items"}},
    {"ProposalResultProjections", KeysWritten<ProposalResultProjections>,
     {"proposalID", "proposalName", "proposalDescription", "uniqueItemProjections", "areaProjections",
      "fileProjection", "usedButMissingUtilities", "clientInfo", "buildingInfo", "fileID", "additionalCostItems",
      "additionalSavingsItems", "lastChanged", "lastChangedUserOID", "userData", "fileHash"}},
    {"TRVXModel_User", KeysWritten<TRVXModel_User>,
     {"userName", "fullName", "address", "zip", "email", "phone1", "phone2", "fax", "organization", "city", "state",
      "organizationID", "role", "appContainer", "ExternalSystemUserID", "ExternalSystemUserPWD", "id"}},
    {"ProposalResultProjectionToUniqueItem", KeysWritten<ProposalResultProjectionToUniqueItem>,
     {"name", "measureID", "classIdentifier", "count", "originalName", "originalMeasureID", "originalCount",
      "materialCost", "installationCost", "totalCost", "materialPrice", "installationPrice", "totalPrice",
      "taxMaterial", "taxInstallation", "energySavingsAndCostPerYear", "simplePaybackYears", "useDeemedSavings",
      "hasExistingItem", "hasRecommendedItem", "isAssociatedItem", "occurences", "existingNote", "existingPhotos",
      "recommenedNote", "recommendedMeasureID", "recommendedTransformationID", "associatedMeasureID",
      "associatedTransformationID"}},
    {"ProposalResultProjectionUniqueItemEnergySavings", KeysWritten<ProposalResultProjectionUniqueItemEnergySavings>,
     {"energyType", "energySavingsPerYear", "energySavingsPerYearInPeak", "energyCostSavingsPerYear",
      "energyCostSavingsPerYearInPeak", "originalEnergyConsumptionPerYear", "originalEnergyConsumptionPerYearInPeak",
      "deemedSavingsPerYear"}},
    {"ProposalResultProjectionToUniqueItemOccurence", KeysWritten<ProposalResultProjectionToUniqueItemOccurence>,
     {"area", "areaCompareId", "existingCount", "recommendedCount", "operatingSchedule", "operatingScheduleInPeak",
      "availableIndicator", "installationDateTime"}},
    {"ProposalResultProjectionToUniqueItemPhotoURI", KeysWritten<ProposalResultProjectionToUniqueItemPhotoURI>,
     {"text", "uri"}},
    {"ProposalResultProjectionToFile", KeysWritten<ProposalResultProjectionToFile>,
     {"totalItemCost", "totalInstallationCost", "incentiveAmount", "proposalIncentiveAmount",
      "proposalFundingSourceIncentiveAmount", "proposalTotalAdditonalCosts", "savingsPerYear", "simplePaybackYears",
      "SIR", "NPV", "savingsPerYearNonPeak", "energyReductionPerYearNonPeak", "energySavingsOfControlsPerYearNonPeak",
      "energyCostSavingsOfControlsPerYearNonPeak", "savingsPerYearInPeak", "energyReductionPerYearInPeak",
      "energySavingsOfControlsPerYearInPeak", "energyCostSavingsOfControlsPerYearInPeak"}},
    {"ProposalCostItem", KeysWritten<ProposalCostItem>, {"netCost", "margin", "totalCost"}},
    {"ProposalResultProjectionToFileEnergyKeyValuePair", KeysWritten<ProposalResultProjectionToFileEnergyKeyValuePair>,
     {"energyType", "value"}},
    {"ProposalResultCostItem", KeysWritten<ProposalResultCostItem>, {"name", "value"}},
    {"ProposalClientInfo", KeysWritten<ProposalClientInfo>,
     {"Company", "FirstName", "LastName", "StreetAddress1", "StreetAddress2", "SuiteOrUnit", "City", "State", "Zip"}},
    {"ProposalBuildingInfo", KeysWritten<ProposalBuildingInfo>, {"BuildingType", "BuildingStatus"}},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to be in the same
// namespace as KeyCase. Without it a failure would show the parameter as a dump of raw bytes,
// including pointer values, instead of the model's name.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.model;
}

// Adds no state of its own. It exists to give the tests GetParam() and to tie them to the
// instantiation below through the suite name.
class ModelKeys : public testing::TestWithParam<KeyCase> {};

// Runs once per table row, so one wrong model doesn't keep the others from being checked. The
// comparison is strict in both directions: a missing key, an extra key and a moved key all fail.
// For FilterPropertyItemRange, whose row is "from", "to", a model that wrote "to", "from" would
// fail although the set of keys is the same.
TEST_P(ModelKeys, WritesExactlyTheDeclaredKeysInOrder)
{
    // EXPECT_EQ prints both lists when they differ, so the message shows which key is missing or
    // out of place.
    EXPECT_EQ(GetParam().written(), GetParam().expected);
}

// ValuesIn copies the rows into the test generator. The lambda names each case after its model,
// for example AllModels/ModelKeys.WritesExactlyTheDeclaredKeysInOrder/AreaTarget, so one model can
// be picked with a test filter. Without it cases would be numbered by position, and inserting a
// row would renumber the ones after it.
INSTANTIATE_TEST_SUITE_P(AllModels, ModelKeys, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.model); });

}
