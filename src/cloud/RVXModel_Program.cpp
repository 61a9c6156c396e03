/*
 * Turns a program received as JSON into the fields of the program entity. Plain values are handed
 * over one by one, while each owned part is serialised back to JSON text by PartText, so the
 * entity holds a part as one string. TRVXNumberText has its own pair of read and write functions
 * here, which let one value arrive either as a text or as a number.
 */
#include "cloud/RVXModel_Program.h"

#include "model/Entities.h"
#include "platform/core/NumberFormat.h"

void WriteValue(jsonmodel::JsonTextWriter& w, const TRVXNumberText& value)
{
    w.String(value.text);
}

void ReadValue(const nlohmann::json& j, TRVXNumberText& value)
{
    // Whole numbers are tested before general ones because is_number also holds for integers. So 7
    // becomes "7" by way of qint64 and never passes through a double, which cannot hold each
    // integer above 2^53 exactly.
    if (j.is_null())
        value.text.clear();
    else if (j.is_string())
        value.text = QString::fromStdString(j.get<std::string>());
    else if (j.is_number_integer())
        value.text = QString::number(j.get<qint64>());
    else if (j.is_number())
        value.text = numfmt::FormatGeneral(j.get<double>());
    else
        throw jsonmodel::JsonModelError(std::string("expected a text or a number, found ") + j.type_name());
}

namespace {

// An absent part and a present but empty one stay distinct: the first gives an empty QString, the
// second the JSON text that ToJson writes for it.
template <jsonmodel::Model M>
QString PartText(const Owned<M>& part)
{
    return part ? jsonmodel::ToJson(*part) : QString();
}

}

void FillProgramEntity(const TRVXModel_Program& model, TIBF_Program& program)
{
    program.SetTitle(model.title);
    program.SetDescription(model.description);
    program.SetModulePermissions(PartText(model.permissions));
    program.SetValueListValues(PartText(model.valueListValues));
    program.SetValueListOverrideManualEntries(PartText(model.valueListOverrideManualEntries));
    program.SetMeasureLibrary(PartText(model.measures));
    program.SetIsMultiFamily(model.isMultiFamily);
    program.SetFundingSources(PartText(model.fundingSources));
    program.SetReports(PartText(model.reports));
    program.SetClassIdentifiers(PartText(model.classIdentifiers));
    program.SetUsesRecommendations(model.UsesRecommendations);
    program.SetUseFundingSourceFilteringForExistingItems(model.useFundingSourceFilteringForExistingItems);
    program.SetBuildingInfoClassIDForNewFiles(model.BuildingInfoClassIDForNewFiles);
    // The model has a separate member for each numbered JSON key, while the entity's setter takes
    // the number as an argument. The arrays join the two, so their order matters: n = 3 stores
    // building[2], which is SExpressionsBuildingInfoForNewFiles3.
    const QString building[] = {model.SExpressionsBuildingInfoForNewFiles1, model.SExpressionsBuildingInfoForNewFiles2,
                                model.SExpressionsBuildingInfoForNewFiles3, model.SExpressionsBuildingInfoForNewFiles4,
                                model.SExpressionsBuildingInfoForNewFiles5};
    const QString client[] = {model.SExpressionsClientInfoForNewFiles1, model.SExpressionsClientInfoForNewFiles2,
                              model.SExpressionsClientInfoForNewFiles3, model.SExpressionsClientInfoForNewFiles4,
                              model.SExpressionsClientInfoForNewFiles5};
    for (int n = 1; n <= 5; ++n) {
        program.SetSExpressionsBuildingInfoForNewFiles(n, building[n - 1]);
        program.SetSExpressionsClientInfoForNewFiles(n, client[n - 1]);
    }
    program.SetClientInfoClassIDForNewFiles(model.ClientInfoClassIDForNewFiles);
    program.SetFilterColumn(model.FilterColumn);
    program.SetTaxMaterial(model.TaxMaterial);
    program.SetTaxInstallation(model.TaxInstallation);
    program.SetTaxMaterialExpression(model.TaxMaterialExpression);
    program.SetTaxInstallationExpression(model.TaxInstallationExpression);
    program.SetBuildingInfoFlags(model.BuildingInfoFlags);
    program.SetProgramLookupTables(model.ProgramLookupTables);
    program.SetIsHideOperatingScheduleFunctionality(model.IsHideOperatingScheduleFunctionality);
    program.SetLogos(PartText(model.Logos));
}
