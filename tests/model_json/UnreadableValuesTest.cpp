// A file's models read a number, whole-number or truth-value field holding something else (a text, a
// number past the field's range, an object) as absent, keep every other figure, and write the value
// back as it came unless the field was set since, to its zero value too.
#include "model/json/AreaItemNotes.h"
#include "model/json/OverrideEnergyReductionDTOs.h"
#include "model/json/ProposalDTOs.h"
#include "model/json/StageModels.h"
#include "model/json/UInstallationJSONClasses.h"
#include "model/json/UMeasureResultDTOs.h"
#include "model/json/USignableDocuments.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

using jsonmodel::FromJson;
using jsonmodel::ToJson;

// The values that are of no field's kind, each as the library writes it (so it is written back so).
const std::vector<std::string> kNoNumber = {R"("abc")", R"("30")", R"("")", "true", R"({"x":[1,"y"]})", "[1]"};
const std::vector<std::string> kPastAnyRange = {"1e999", "-1e999"};
const std::vector<std::string> kNoWholeNumber = {"2.5", "4294967296", "-2147483649"};
const std::vector<std::string> kNoTruthValue = {R"("true")", R"("no")", "1", "0", R"({})", "[true]"};

// A field declared with its plain kind (not one written by value name).
template <class Field>
constexpr bool kPlainField = false;
template <class Model, class Member>
constexpr bool kPlainField<jsonmodel::JsonField<Model, Member>> = true;

// The plain kind of a field read leniently.
template <class Member>
struct LenientKind {};
template <class T>
struct LenientKind<jsonmodel::Lenient<T>> {
    using type = T;
};
template <class Member>
constexpr bool kLenientField = requires { typename LenientKind<Member>::type; };

template <class Member>
std::vector<std::string> WrongValuesOf()
{
    std::vector<std::string> values = std::is_same_v<Member, bool> ? kNoTruthValue : kNoNumber;
    if constexpr (std::is_same_v<Member, bool>)
        values.push_back(R"("abc")");
    values.insert(values.end(), kPastAnyRange.begin(), kPastAnyRange.end());
    if constexpr (std::is_same_v<Member, qint32>)
        values.insert(values.end(), kNoWholeNumber.begin(), kNoWholeNumber.end());
    return values;
}

// Every declared number, whole-number and truth-value field of M, each with every wrong value: read
// as absent, written back as it came, also by a copy, and written as set once set, to its zero value
// too.
template <class M>
int CheckEveryScalarField(const char* model)
{
    int checked = 0;
    const auto checkField = [&](const auto& field) {
        if constexpr (kPlainField<std::decay_t<decltype(field)>>) {
            using Field = std::remove_cvref_t<decltype(std::declval<M&>().*(field.member))>;
            if constexpr (kLenientField<Field>) {
                using Member = typename LenientKind<Field>::type;
                const std::string key(field.key);
                for (const std::string& wrong : WrongValuesOf<Member>()) {
                    SCOPED_TRACE(std::string(model) + "." + key + " = " + wrong);
                    const QString text = QString::fromStdString(R"({")" + key + R"(":)" + wrong + "}");
                    std::unique_ptr<M> read;
                    try {
                        read = FromJson<M>(text);
                    } catch (const std::exception& e) {
                        ADD_FAILURE() << "not read: " << e.what();
                        continue;
                    }
                    EXPECT_EQ(Member((*read).*(field.member)), Member{});
                    const std::string written = ToJson(*read).toStdString();
                    EXPECT_NE(written.find(R"(")" + key + R"(":)" + wrong), std::string::npos) << written;
                    EXPECT_EQ(ToJson(*FromJson<M>(QString::fromStdString(written))).toStdString(), written) << "read again";
                    M copy;
                    copy.*(field.member) = (*read).*(field.member);
                    EXPECT_NE(ToJson(copy).toStdString().find(R"(")" + key + R"(":)" + wrong), std::string::npos) << "copied";
                    for (const Member value : {Member{}, Member(1)}) {
                        auto again = FromJson<M>(text);
                        (*again).*(field.member) = value;
                        const std::string set = ToJson(*again).toStdString();
                        const std::string shown = std::is_same_v<Member, bool> ? (value ? "true" : "false") : (value ? "1" : "0");
                        const size_t at = set.find(R"(")" + key + R"(":)" + shown);
                        const size_t after = at + key.size() + 3 + shown.size();
                        EXPECT_TRUE(at != std::string::npos && (set[after] == ',' || set[after] == '}')) << set;
                        EXPECT_EQ(ToJson(*FromJson<M>(QString::fromStdString(set))).toStdString(), set) << "read again";
                    }
                }
                ++checked;
            }
        }
    };
    std::apply([&](const auto&... fields) { (checkField(fields), ...); }, M::JsonFields());
    return checked;
}

TEST(UnreadableValues, EveryNumberWholeNumberAndTruthValueFieldOfAFilesModelsReadsAsAbsentAndIsWrittenBack)
{
    const std::pair<const char*, int> checked[] = {
        {"ControlTarget", CheckEveryScalarField<ControlTarget>("ControlTarget")},
        {"AreaTarget", CheckEveryScalarField<AreaTarget>("AreaTarget")},
        {"TransformationActionV1", CheckEveryScalarField<TransformationActionV1>("TransformationActionV1")},
        {"TransformationV1", CheckEveryScalarField<TransformationV1>("TransformationV1")},
        {"ManualIncentive", CheckEveryScalarField<ManualIncentive>("ManualIncentive")},
        {"CalculatedIncentive", CheckEveryScalarField<CalculatedIncentive>("CalculatedIncentive")},
        {"AutomaticAreaItemAccessory", CheckEveryScalarField<AutomaticAreaItemAccessory>("AutomaticAreaItemAccessory")},
        {"AutomaticAreaItemReplacement", CheckEveryScalarField<AutomaticAreaItemReplacement>("AutomaticAreaItemReplacement")},
        {"MeasureAreaItemClassHandling", CheckEveryScalarField<MeasureAreaItemClassHandling>("MeasureAreaItemClassHandling")},
        {"MeasureScopeHandling", CheckEveryScalarField<MeasureScopeHandling>("MeasureScopeHandling")},
        {"Measure", CheckEveryScalarField<Measure>("Measure")},
        {"FilterPropertyItem", CheckEveryScalarField<FilterPropertyItem>("FilterPropertyItem")},
        {"Expressions", CheckEveryScalarField<Expressions>("Expressions")},
        {"AdditionalCostItem", CheckEveryScalarField<AdditionalCostItem>("AdditionalCostItem")},
        {"Proposal", CheckEveryScalarField<Proposal>("Proposal")},
        {"TransformationGroup", CheckEveryScalarField<TransformationGroup>("TransformationGroup")},
        {"OverrideEnergyReduction", CheckEveryScalarField<OverrideEnergyReduction>("OverrideEnergyReduction")},
        {"JSONModel_FileConfigItem", CheckEveryScalarField<JSONModel_FileConfigItem>("JSONModel_FileConfigItem")},
        {"JSONModel_FileHistoryItem", CheckEveryScalarField<JSONModel_FileHistoryItem>("JSONModel_FileHistoryItem")},
        {"JSONModel_AreaConfigItem", CheckEveryScalarField<JSONModel_AreaConfigItem>("JSONModel_AreaConfigItem")},
        {"JSONModel_AreaHistoryItem", CheckEveryScalarField<JSONModel_AreaHistoryItem>("JSONModel_AreaHistoryItem")},
        {"JSONModel_AreaItemHistoryStage", CheckEveryScalarField<JSONModel_AreaItemHistoryStage>("JSONModel_AreaItemHistoryStage")},
        {"JSONModel_TimeRecord", CheckEveryScalarField<JSONModel_TimeRecord>("JSONModel_TimeRecord")},
        {"JSONModel_AdditionalMaterial", CheckEveryScalarField<JSONModel_AdditionalMaterial>("JSONModel_AdditionalMaterial")},
        {"JSONModel_LostMaterial", CheckEveryScalarField<JSONModel_LostMaterial>("JSONModel_LostMaterial")},
        {"TMaterialCheckState", CheckEveryScalarField<TMaterialCheckState>("TMaterialCheckState")},
        {"TAreaItemPhotoNote", CheckEveryScalarField<TAreaItemPhotoNote>("TAreaItemPhotoNote")},
        {"TSignableDocument", CheckEveryScalarField<TSignableDocument>("TSignableDocument")},
        {"ProposalResultProjectionToUniqueItem", CheckEveryScalarField<ProposalResultProjectionToUniqueItem>("ProposalResultProjectionToUniqueItem")},
        {"ProposalResultProjectionToUniqueItemOccurence", CheckEveryScalarField<ProposalResultProjectionToUniqueItemOccurence>("ProposalResultProjectionToUniqueItemOccurence")},
        {"ProposalResultProjectionToFile", CheckEveryScalarField<ProposalResultProjectionToFile>("ProposalResultProjectionToFile")},
    };
    // The walk found the fields (a model whose fields it missed would pass without a check).
    for (const auto& [model, fields] : checked)
        EXPECT_GT(fields, 0) << model;
}

// A measures document as the service may send it: the unreadable values inside lists and nested
// objects count as absent where they stand, every other figure is read, and the whole text goes
// back as it came, also after a change elsewhere in the same measure.
TEST(UnreadableValues, AMeasureKeepsItsOtherFiguresAndItsTextAfterAChangeElsewhere)
{
    const QString text = QStringLiteral(
        R"({"items":[{"id":"{M1}","title":"Retrofit","lifeTimeInYears":"ten","transformations":[{"id":"T1","operation":"exchange",)"
        R"("actionV1":{"isControl":"yes","unitItemPrice":"60","unitItemCost":12.5,"targets":[)"
        R"({"areaCompareID":"{A1}","count":"2","usedInProposal":true,"newOperatingSchedule":"abc","newOperatingScheduleInPeak":300,)"
        R"("controlTargets":[{"controlSavingsPercentage":"abc","areaCompareID":"{A1}"},{"controlSavingsPercentage":1e999},)"
        R"({"controlSavingsPercentage":30}]},{"areaCompareID":"{A2}","count":3}]}}]}]})");
    auto measures = FromJson<TMeasures>(text);
    const Measure& measure = *measures->items.at(0);
    EXPECT_EQ(measure.lifeTimeInYears, 0);
    const TransformationActionV1& action = *measure.transformations.at(0)->actionV1;
    EXPECT_FALSE(action.isControl);
    EXPECT_EQ(action.unitItemPrice, 0);
    EXPECT_EQ(action.unitItemCost, 12.5);
    const AreaTarget& first = *action.targets.at(0);
    EXPECT_EQ(first.count, 0);
    EXPECT_TRUE(first.usedInProposal);
    EXPECT_EQ(first.newOperatingSchedule, 0);
    EXPECT_EQ(first.newOperatingScheduleInPeak, 300);
    EXPECT_EQ(first.controlTargets.at(0)->controlSavingsPercentage, 0);
    EXPECT_EQ(first.controlTargets.at(0)->areaCompareID, "{A1}");
    EXPECT_EQ(first.controlTargets.at(1)->controlSavingsPercentage, 0);
    EXPECT_EQ(first.controlTargets.at(2)->controlSavingsPercentage, 30);
    EXPECT_EQ(action.targets.at(1)->count, 3);

    const QString written = ToJson(*measures);
    for (const char* kept : {R"("lifeTimeInYears":"ten")", R"("isControl":"yes")", R"("unitItemPrice":"60")", R"("count":"2")",
                             R"("newOperatingSchedule":"abc")", R"("controlSavingsPercentage":"abc")",
                             R"("controlSavingsPercentage":1e999)", R"("controlSavingsPercentage":30)"})
        EXPECT_TRUE(written.contains(QLatin1String(kept))) << kept << "\n" << written.toStdString();

    // The user changes the count of the second area and the price: the rest goes up as it came.
    Measure& changed = *measures->items.at(0);
    changed.transformations.at(0)->actionV1->targets.at(1)->count = 5;
    changed.transformations.at(0)->actionV1->unitItemPrice = 61;
    const QString after = ToJson(*measures);
    EXPECT_TRUE(after.contains(QLatin1String(R"("unitItemPrice":61)"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QLatin1String(R"("count":5)")));
    for (const char* kept : {R"("count":"2")", R"("controlSavingsPercentage":"abc")", R"("controlSavingsPercentage":1e999)",
                             R"("isControl":"yes")"})
        EXPECT_TRUE(after.contains(QLatin1String(kept))) << kept;

    // A copy made through the text (a proposal's measure) carries the same.
    EXPECT_EQ(ToJson(*FromJson<Measure>(ToJson(changed))), ToJson(changed));
}

}
