// Each model family read from a small document and written back gives the same text, and the
// keys that differ from their field names land in the right fields.
#include "model/json/ProposalDTOs.h"
#include "model/json/StageModels.h"
#include "model/json/UMeasureResultDTOs.h"

#include <gtest/gtest.h>

namespace {

// Reads text into an M and writes that model straight back, with no access to its fields in
// between. The result of FromJson is dereferenced at once, so the text must be a document that
// yields a model.
template <class M>
QString RoundTrip(const QString& text)
{
    // The object returned by FromJson is a temporary that lives until the end of the full
    // expression, so the model still exists while ToJson reads it.
    return jsonmodel::ToJson(*jsonmodel::FromJson<M>(text));
}

// Does the same job for the stage containers, which are read and written through their own
// FromString and ToString members instead of the free functions. Its signature matches RoundTrip,
// so both kinds fit the same function pointer in the table.
template <class Container>
QString StageRoundTrip(const QString& text)
{
    return Container::FromString(text)->ToString();
}

// One model family: how to send it through a read and a write, and the text to use.
struct RoundTripCase {
    // Serves two purposes: it is the last part of the test name, and it is the key DocumentOf
    // searches for. Renaming "Measures", "FileConfiguration", "ProposalResults" or
    // "AreaItemHistory" also means changing the field test at the end.
    const char* name;
    QString (*roundTrip)(const QString&);
    // Both the input and the expected output, so it must already be in the exact form the writer
    // produces: no blanks between tokens, keys in written order, and numbers spelled the writer's
    // way.
    const char* document;
};

// Adjacent raw literals join into one document, so a line break in the source adds nothing to the
// text. Null members and empty arrays are spelled out because the writer has to repeat them, not
// drop them. Spelling counts too: 1.5E-5 must not come back as 1.5e-05, nor 100 as 100.0. Dates
// come in two styles, "2024-03-05T14:30:15.250Z" in the stage documents and "2024-03-05
// 14:30:15.250" in proposals and results, and each must return in its own style with three
// millisecond digits. "Lamp" and "lamp" must survive as two separate entries.
const RoundTripCase kRoundTripCases[] = {
    {"FileConfiguration", StageRoundTrip<JSONModel_FileConfigItems>,
     R"({"stages":[{"id":"{6F1B7C1E-2D4A-4B8E-9C3F-0A1B2C3D4E5F}","stageID":2,"isFlattenedFile":true,)"
     R"("isMultiInstallerMode":false,"isForceInstallerMode":true,"useInstallerTimes":false,)"
     R"("installerIDs":{"items":[{"fullName":"Ann Lee","name":"alee","id":"U1"}]},)"
     R"("assessmentDateTime":"2024-03-05T14:30:15.250Z",)"
     R"("additionalMaterials":{"items":[{"name":"Lamp","quantity":2.5,"unit":"pcs","binLocation":"B3","sku":"SKU-1","location":"Hall"}]},)"
     R"("fileType":"InstallationDataNoTransformations"},)"
     R"({"id":"{00000000-0000-0000-0000-000000000002}","stageID":1,"isFlattenedFile":false,"isMultiInstallerMode":true,)"
     R"("isForceInstallerMode":false,"useInstallerTimes":true,"installerIDs":null,)"
     R"("assessmentDateTime":"1899-12-30T00:00:00.000Z","additionalMaterials":null,"fileType":"SiteAssessmentData"}]})"},
    {"FileHistory", StageRoundTrip<JSONModel_FileHistoryItems>,
     R"({"stages":[{"id":"H1","stageID":1,"lastChanged":"2023-12-31T23:59:59.999Z","userID":"U1","fullName":"Ann Lee",)"
     R"("lostMaterial":{"items":[{"id":"L1","name":"Lamp","quantity":1,"reason":"broken"}]}}]})"},
    {"AreaConfiguration", StageRoundTrip<JSONModel_AreaConfigItems>, R"({"stages":[{"id":"C1","stageID":3}]})"},
    {"AreaItemConfiguration", StageRoundTrip<JSONModel_AreaItemConfigItems>,
     R"({"stages":[{"id":"C2","stageID":-1},{"id":"C3","stageID":7}]})"},
    {"AreaHistory", StageRoundTrip<JSONModel_AreaHistoryItems>,
     R"({"stages":[{"id":"H2","stageID":1,"state":"hisDeletedArea","reason":"gone","lastChanged":"2024-01-02T03:04:05.006Z",)"
     R"("userID":"U1","fullName":"Ann Lee","isCreated":false,"isDeleted":true,"isRecovered":false}],"itemState":"iosDeleted"})"},
    {"AreaItemHistory", StageRoundTrip<JSONModel_AreaItemHistoryItems>,
     R"({"stages":[{"id":"H3","stageID":2,"state":"hisInstallCallbackFailed","reason":"","lastChanged":"1899-12-30T00:00:00.000Z",)"
     R"("userID":"","fullName":"","isCreated":true,"isDeleted":false,"isRecovered":true,)"
     R"("propertyChangeItems":[{"id":"P1","userID":"U1","lastChange":"2024-02-29T12:00:00.000Z","propertyName":"Wattage",)"
     R"("oldPropertyValue":"60","newPropertyValue":"9"}],)"
     R"("timeRecords":[{"id":"T1","userID":"U2","duration":1.5,"durationMinutes":90,"date":"2024-02-29T08:15:00.000Z"}]}],)"
     R"("itemState":"iosNewlyCreated"})"},
    {"MaterialCheckStates", RoundTrip<TMaterialCheckStates>,
     R"({"items":[{"isChecked":true,"materialName":"Lamp"},{"isChecked":false,"materialName":"lamp"}]})"},
    {"AdditionalNote", RoundTrip<JSONModel_AdditionalNote>,
     R"({"name":"Fixture","originalItem":"Bulb","originalNote":"say \"hi\""})"},
    {"Measures", RoundTrip<TMeasures>,
     R"({"items":[{"id":"{M1}","templateMeasureID":"L1","collectorMeasureID":"","programID":"P1","title":"LED",)"
     R"("description":"Swap","preCondition":"a > 1","postCondition":"","uniqueMeasureCode":"U-1","userRemark":"r",)"
     R"("measureType":"Lighting","preConditionParseTree":{"_operator":">",)"
     R"("_operand1":{"_type":"variable","_variable":"a","_literal":"","_expression":null},)"
     R"("_operand2":{"_type":"expression","_variable":"","_literal":"","_expression":{"_operator":"+","_operand1":null,)"
     R"("_operand2":null,"_operand3":null,"resultStoragePropertyName":""}},"_operand3":null,"resultStoragePropertyName":"res"},)"
     R"("postConditionParseTree":null,"preConditionScope":"scopefile","postConditionScope":"",)"
     R"("areaItemClassHandling":{"allowAreaItems":true,"allowControls":false},)"
     R"("scopeHandling":{"allowExistingItems":true,"allowItemsFromMultipleMeasures":true},"controlPlacement":"cp",)"
     R"("isSingleAreaMeasure":false,"singleAreaID":"","lockMeasureKeyAspects":true,"scopeMeasureID":["{M0}","{M9}"],)"
     R"("transformations":[{"id":"T1","operation":"exchange","filter":{"areaItemType":"Lamp","filterMode":"hash",)"
     R"("filterHash":"0123456789ABCDEF0123456789ABCDEF","transformationID":"","propertiesV1":{"combineOperator":"and",)"
     R"("items":[{"matchOperator":"eq","invert":true,"name":"Watt","type":"number","regexes":["^6.*$"],)"
     R"("ranges":[{"from":"1","to":"9"}]}]}},"actionV1":{"jsonObject":"e30=","isControl":false,"isNetworkControl":true,)"
     R"("networkControlLocation":"roof","networkControlCount":3,"unitInstallationCost":10,"unitItemCost":20.5,)"
     R"("unitInstallationPrice":11,"unitItemPrice":22,"unitMaintenanceItemCost":0.1,"unitMaintenanceLaborCost":0.2,)"
     R"("unitMaintenanceOtherCost":0.3,"unitMaterialTax":1.5E-5,"unitInstallationTax":0,"incentive":null,)"
     R"("selectedFundingSourceName":"Fund","estimatedUnitLifetimeYears":15,"note":"n","targets":[{"areaCompareID":"{A1}",)"
     R"("count":4,"usedInProposal":true,"controlTargets":[{"controlSavingsPercentage":30,"areaCompareID":"{A1}","filter":null}],)"
     R"("availableIndicator":1,"installationDateTime":"2024-01-01 10:00:00.000","isOperatingScheduleChanged":true,)"
     R"("newOperatingSchedule":4000,"newOperatingScheduleInPeak":1000}]},"optionalDeinstallationCost":7}],)"
     R"("manualIncentives":[{"id":"I1","title":"Rebate","comment":"","amount":100,"lockKeyAspects":false}],)"
     R"("calculatedIncentives":[{"id":"I2","title":"Calc","comment":"c","amountExpression":null,"lockKeyAspects":true}],)"
     R"("lifeTimeInYears":12.5,"automaticAreaItems":[{"id":"R1","choiceConditionParseTree":null,"jsonObject":"e30=",)"
     R"("accessories":[{"id":"X1","count":2,"jsonObject":"e30="}],"unitInstallationCost":1,"unitItemCost":2,)"
     R"("incentive":null,"estimatedUnitLifetimeYears":3,"arrayIndex":0}],"usage":"Collection",)"
     R"("preConditionDataRequirements":[]}]})"},
    {"Proposals", RoundTrip<Proposals>,
     R"({"items":[{"id":"{P1}","title":"Plan","assumptions":"a","additionalCosts":[{"id":"C1","title":"Lift",)"
     R"("cost":250,"marginPercent":10}],"additionalProposalIncentives":[{"id":"I3","title":"Bonus","comment":"",)"
     R"("amount":50,"lockKeyAspects":false}],"selectedFundingSourceName":"Fund","fundingSourceIncentivePercentage":25,)"
     R"("measureIDs":["{M1}"],"classIdentifierFilter":"","lastChanged":"2024-03-05 14:30:15.250","lastChangedUserOID":"U1"}]})"},
    {"TransformationGroups", RoundTrip<TransformationGroups>,
     R"({"items":[{"id":"G1","name":"Group","description":"","chosen":true,"transformationsV1":[{"id":"T2",)"
     R"("operation":"changeCount","filter":null,"actionV1":null,"optionalDeinstallationCost":0}],)"
     R"("controlEnergyReductionOverride":{"overrides":[{"tag":"occ","value":0.35}]}}]})"},
    {"ExpressionBlock", RoundTrip<Expressions>,
     R"({"importBasicFileData":true,"importCompleteFileData":false,"isJSONResult":true,"isStoreResultInItem":false,)"
     R"("jsonResultPropertyName":"J","evaluateOnAddToArea":true,"evaluateOnItemInfoButton":false,)"
     R"("evaluateOnItemInfoButtonText":"Go","evaluateOnItemInfoClose":true,"evaluateOnProposalCalculation":false,)"
     R"("evaluateOnItemInfoPropertyChange":true,"_expressions":[{"_operator":"=","_operand1":null,"_operand2":null,)"
     R"("_operand3":null,"resultStoragePropertyName":"W"}],"_scriptExpressions":[{"script":"begin end.",)"
     R"("compiledScript":"","resultStoragePropertyName":"W"}]})"},
    {"FundingSources", RoundTrip<TFundingSources>,
     R"({"fundingSources":[{"name":"Fund","costItems":[{"id":"F1","catalogItemID":"C","productCode":"PC",)"
     R"("materialPrice":1.25,"materialTaxPercentage":8,"installationPrice":30,"installationTaxPercentage":0,)"
     R"("measureCode":"MC","measureTypeCode":"MT","subProgramCode":"SP","measureReportGroup":"RG","measureMaxPrice":500,)"
     R"("measureMaxCost":400,"measureMaxCostUnit":"each","measureMaxCostUnitQty":1,"measureClassification":"cls",)"
     R"("measureReimbursementCode":"RC","measurePriority":true,"BudgetTypeID":"B7","measureUtilityRebate":"R",)"
     R"("measurePreCondition":"","measurePostCondition":"","measureDeemedSavingsValue":"12","measureDeemedSavingsUnits":"kWh",)"
     R"("incentive":{"_operator":"*","_operand1":null,"_operand2":null,"_operand3":null,"resultStoragePropertyName":""},)"
     R"("applicability":null}],"defaultIncentivePercentage":20}]})"},
    {"ProgramReports", RoundTrip<ProgramReports>, R"({"reports":[{"id":"R1","title":"Summary","content":"PGh0bWw+"}]})"},
    {"ProposalResults", RoundTrip<AllProposalResults>,
     R"({"items":[{"proposalID":"{P1}","proposalName":"Plan","proposalDescription":"a","uniqueItemProjections":[{"name":"LED",)"
     R"("measureID":"{M1}","classIdentifier":"Lamp","count":4,"originalName":"Bulb","originalMeasureID":"","originalCount":4,)"
     R"("materialCost":82,"installationCost":40,"totalCost":122,"materialPrice":88,"installationPrice":44,"totalPrice":132,)"
     R"("taxMaterial":0,"taxInstallation":0,"energySavingsAndCostPerYear":[{"energyType":"Electricity",)"
     R"("energySavingsPerYear":204,"energySavingsPerYearInPeak":51,"energyCostSavingsPerYear":30.6,)"
     R"("energyCostSavingsPerYearInPeak":10.2,"originalEnergyConsumptionPerYear":240,)"
     R"("originalEnergyConsumptionPerYearInPeak":60,"deemedSavingsPerYear":0}],"simplePaybackYears":4.31372549019608,)"
     R"("useDeemedSavings":false,"hasExistingItem":true,"hasRecommendedItem":true,"isAssociatedItem":false,)"
     R"("occurences":[{"area":"Hall","areaCompareId":"{A1}","existingCount":4,"recommendedCount":4,"operatingSchedule":4000,)"
     R"("operatingScheduleInPeak":1000,"availableIndicator":0,"installationDateTime":""}],"existingNote":"old",)"
     R"("existingPhotos":[{"text":"front","uri":"file://localhost/data/photo.jpg"}],"recommenedNote":"n",)"
     R"("recommendedMeasureID":"{M1}","recommendedTransformationID":"T1","associatedMeasureID":"",)"
     R"("associatedTransformationID":""}],"areaProjections":[],"fileProjection":{"totalItemCost":{"netCost":82,)"
     R"("margin":0,"totalCost":82},"totalInstallationCost":null,"incentiveAmount":null,"proposalIncentiveAmount":null,)"
     R"("proposalFundingSourceIncentiveAmount":{"netCost":0,"margin":0,"totalCost":20.5},"proposalTotalAdditonalCosts":null,)"
     R"("savingsPerYear":40.8,"simplePaybackYears":2.5,"SIR":1.2,"NPV":-3.5,)"
     R"("savingsPerYearNonPeak":[{"energyType":"Electricity","value":30.6}],"energyReductionPerYearNonPeak":[],)"
     R"("energySavingsOfControlsPerYearNonPeak":[],"energyCostSavingsOfControlsPerYearNonPeak":[],"savingsPerYearInPeak":[],)"
     R"("energyReductionPerYearInPeak":[],"energySavingsOfControlsPerYearInPeak":[],)"
     R"("energyCostSavingsOfControlsPerYearInPeak":[]},"usedButMissingUtilities":["Gas"],"clientInfo":{"Company":"Acme",)"
     R"("FirstName":"Bo","LastName":"Li","StreetAddress1":"1 Main St","StreetAddress2":"","SuiteOrUnit":"2","City":"Town",)"
     R"("State":"ST","Zip":"12345"},"buildingInfo":{"BuildingType":"Office","BuildingStatus":"Existing"},"fileID":"F-1",)"
     R"("additionalCostItems":[{"name":"Lift","value":250}],"additionalSavingsItems":[],"lastChanged":"2024-03-05 14:30:15.250",)"
     R"("lastChangedUserOID":"U1","userData":{"userName":"alee","fullName":"Ann Lee","address":"","zip":"",)"
     R"("email":"a@example.org","phone1":"","phone2":"","fax":"","organization":"Org","city":"","state":"",)"
     R"("organizationID":"O1","role":"auditor","appContainer":"","ExternalSystemUserID":"","ExternalSystemUserPWD":"",)"
     R"("id":""},"fileHash":""}]})"},
};

// Shows the family name in failure messages. It must share a namespace with RoundTripCase to be
// found by GoogleTest, which would otherwise print the bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

// An empty fixture that supplies GetParam() to the parameterised test.
class ModelRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Compares text with text, which covers every key of a document at once, including order and
// number format. It can't tell which field held a value in between: a key read into the wrong
// field and written back from that same field would still pass. The field test at the end of the
// file covers that side for selected keys.
TEST_P(ModelRoundTrip, WritesBackTheTextItRead)
{
    // Decoded once and used as both input and expectation, so the two sides can't differ through
    // the conversion from UTF-8.
    const QString document = QString::fromUtf8(GetParam().document);
    // Both sides become std::string because GoogleTest prints that type as readable text, which
    // makes the point of difference easy to find in a long document.
    EXPECT_EQ(GetParam().roundTrip(document).toStdString(), document.toStdString());
}

// Names each case after its family, as in
// AllFamilies/ModelRoundTrip.WritesBackTheTextItRead/Measures. GoogleTest requires these names to
// be unique and made of letters, digits and underscores, which is also why DocumentOf can stop at
// its first match.
INSTANTIATE_TEST_SUITE_P(AllFamilies, ModelRoundTrip, testing::ValuesIn(kRoundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// Looks up a document by row name, so the field test reads the same text as the round trip and no
// second copy has to be maintained. The pointer refers to a string literal and stays valid for the
// whole run.
const char* DocumentOf(std::string_view name)
{
    // Comparing with a string_view compares characters. Two plain const char pointers would
    // compare addresses, and equal names stored at different places wouldn't match.
    for (const auto& c : kRoundTripCases)
        if (c.name == name)
            return c.document;
    // Reached when no row has that name. QString::fromUtf8 turns a null pointer into a null
    // string, so a mistyped name isn't reported here but goes to the reader as empty text.
    return nullptr;
}

// Checks the reading direction alone, by looking at fields after the parse. The expected values
// repeat those in the table, so editing one of these documents may require an edit here. As a
// plain TEST it runs as ModelRoundTrip.KeysThatDifferFromFieldNamesFillTheirFields, without the
// AllFamilies prefix, and a filter on that prefix leaves it out.
TEST(ModelRoundTrip, KeysThatDifferFromFieldNamesFillTheirFields)
{
    // This local has to stay in scope for the checks that follow, because measure, transformation
    // and property are references into the tree it holds.
    const auto measures = jsonmodel::FromJson<TMeasures>(QString::fromUtf8(DocumentOf("Measures")));
    const Measure& measure = *measures->items.at(0);
    // The key is the singular "scopeMeasureID" although it holds an array, while the field is
    // plural. Comparing the whole vector checks count and order as well. The extra parentheses
    // keep the preprocessor from splitting the braced list at its comma into separate macro
    // arguments.
    EXPECT_EQ(measure.scopeMeasureIDs, (std::vector<QString>{"{M0}", "{M9}"}));
    const TransformationV1& transformation = *measure.transformations.at(0);
    // The key "areaItemType" fills classIdentifier.
    EXPECT_EQ(transformation.filter->classIdentifier, "Lamp");
    const FilterPropertyItem& property = *transformation.filter->propertiesV1->items.at(0);
    // The keys "type" and "to" belong to fields with a leading underscore. In the range below,
    // "from" is "1" and "to" is "9", so swapped ends would be noticed.
    EXPECT_EQ(property._type, "number");
    EXPECT_EQ(property.ranges.at(0)->_to, "9");
    // Here key and field names agree; the point is the depth. The outer operator is ">" and only
    // the expression nested in the second operand has "+", so the check passes only if the reader
    // descends through operand and expression.
    EXPECT_EQ(measure.preConditionParseTree->_operand2->_expression->_operator, "+");
    // The document spells this number 1.5E-5. EXPECT_DOUBLE_EQ allows a difference of a few units
    // in the last place, so the check is on the value and the round trip is left to check the
    // spelling.
    EXPECT_DOUBLE_EQ(transformation.actionV1->unitMaterialTax, 1.5e-5);

    const auto configuration = JSONModel_FileConfigItems::FromString(QString::fromUtf8(DocumentOf("FileConfiguration")));
    // The key "unit" fills funit. The first stage has to be used, since the second one has null
    // for "additionalMaterials".
    EXPECT_EQ(configuration->stages.at(0)->additionalMaterials->items.at(0)->funit, "pcs");
    // Enumerations appear in the text by name. The second stage has "SiteAssessmentData", so the
    // two stages also show different values being read.
    EXPECT_EQ(configuration->stages.at(0)->fileType, TEnumFileType::InstallationDataNoTransformations);

    const auto results = jsonmodel::FromJson<AllProposalResults>(QString::fromUtf8(DocumentOf("ProposalResults")));
    const ProposalResultProjections& result = *results->items.at(0);
    // The key is spelled "recommenedNote", unlike the field. Its neighbour "existingNote" has the
    // value "old", so a mix-up of the two notes would show.
    EXPECT_EQ(result.uniqueItemProjections.at(0)->recommendedNote, "n");
    // The key "savingsPerYearNonPeak" fills energyCostSavingsPerYearNonPeak. Of the eight lists in
    // this file projection it is the only one with an entry, so a value put into another list
    // would leave this one without its element.
    EXPECT_DOUBLE_EQ(result.fileProjection->energyCostSavingsPerYearNonPeak.at(0)->value, 30.6);

    const auto history = JSONModel_AreaItemHistoryItems::FromString(QString::fromUtf8(DocumentOf("AreaItemHistory")));
    // This state belongs to the container and stands beside "stages" in the text, whereas the
    // state checked next belongs to a single stage. They use different enumerations, each read
    // from its name.
    EXPECT_EQ(history->itemState, JSONModel_AreaItemObjectState::iosNewlyCreated);
    EXPECT_EQ(history->stages.at(0)->state, JSONModel_AreaItemHistoryItemState::hisInstallCallbackFailed);
}

}
