// libFuzzer target: the JSON models kept in entity text fields (and a program's logo list). Any text must read into a model
// or end in the models' conversion error (no crash, no other exception, no sanitizer report),
// it must read as through the library's tree (which holds no number past a double's range), and
// what a model writes must read back into the same text.
#include "model/json/AreaItemNotes.h"
#include "model/json/OverrideEnergyReductionDTOs.h"
#include "model/json/ProposalDTOs.h"
#include "model/json/StageModels.h"
#include "model/json/UInstallationJSONClasses.h"
#include "model/json/UMeasureResultDTOs.h"
#include "model/json/USignableDocuments.h"
#include "cloud/UJSONModelProgramLogos.h"
#include "screens/clientbuilding/UtilityData.h"

#include <cstdio>
#include <string>
#include <cstdlib>

namespace {

// The model the library's tree gives, none for its conversion error (whose text is set).
template <class M>
std::unique_ptr<M> ReadThroughTree(const QString& text, std::string& error)
{
    auto model = std::make_unique<M>();
    try {
        jsonmodel::detail::ReadModel(jsonmodel::detail::ParseObject(text), *model);
    } catch (const jsonmodel::JsonModelError& e) {
        error = e.what();
        return nullptr;
    }
    return model;
}

template <class M>
void ReadModel(const QString& text)
{
    std::unique_ptr<M> model;
    try {
        model = jsonmodel::FromJson<M>(text);
    } catch (const jsonmodel::JsonModelError&) {
    }
    // A model is read straight from its text: it must come out as through the tree, except where the
    // text holds a number past the range of the library's tree, which only the straight reading holds.
    if (!text.isEmpty()) {
        std::string treeError;
        const auto viaTree = ReadThroughTree<M>(text, treeError);
        const bool onlyStraight = !viaTree && model && treeError.find("number overflow") != std::string::npos;
        if ((bool(viaTree) != bool(model) && !onlyStraight)
            || (viaTree && model && jsonmodel::ToJson(*model) != jsonmodel::ToJson(*viaTree))) {
            std::fprintf(stderr, "read otherwise than through the tree:\n%s\n", qPrintable(text));
            std::abort();
        }
    }
    if (!model)
        return;
    const QString written = jsonmodel::ToJson(*model);
    std::unique_ptr<M> again;
    try {
        again = jsonmodel::FromJson<M>(written);
    } catch (const jsonmodel::JsonModelError& e) {
        std::fprintf(stderr, "written text does not read back: %s\n%s\n", e.what(), qPrintable(written));
        std::abort();
    }
    if (jsonmodel::ToJson(*again) != written) {
        std::fprintf(stderr, "written text changes when read back:\n%s\n", qPrintable(written));
        std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ReadModel<Expression>(text);
    ReadModel<Expressions>(text);
    ReadModel<TMeasures>(text);
    ReadModel<Proposals>(text);
    ReadModel<TransformationGroups>(text);
    ReadModel<TFundingSources>(text);
    ReadModel<ProgramReports>(text);
    ReadModel<AllProposalResults>(text);
    ReadModel<OverrideEnergyReductions>(text);
    ReadModel<TAreaItemNotes>(text);
    ReadModel<TSignableDocuments>(text);
    ReadModel<JSONModel_FileConfigItems>(text);
    ReadModel<JSONModel_FileHistoryItems>(text);
    ReadModel<JSONModel_AreaItemHistoryItems>(text);
    ReadModel<JSONModel_AdditionalMaterials>(text);
    ReadModel<JSONModel_LostMaterials>(text);
    ReadModel<TMaterialCheckStates>(text);
    ReadModel<TJSONUtilityData>(text);
    ReadModel<JSONBuildingInfoFlags>(text);
    ReadModel<JSONModel_AdditionalNote>(text);
    ReadModel<TSignableDocument>(text);
    ReadModel<Measure>(text);
    ReadModel<JSONProgramLogos>(text);
    // A utility's monthly figures are read with twelve months, whatever the text holds.
    std::optional<TJSONUtilityData> utility;
    try {
        utility = UtilityDataFromJson(text);
    } catch (const jsonmodel::JsonModelError&) {
    }
    if (utility && (utility->monthlyCosts.size() != 12 || utility->monthlyUsages.size() != 12
                    || UtilityDataFromJson(UtilityDataToJson(*utility)) != *utility))
        std::abort();
    try {
        (void)JSONBuildingInfoFlags::FromProgramText(text);
    } catch (const jsonmodel::JsonModelError&) {
    }
    return 0;
}
