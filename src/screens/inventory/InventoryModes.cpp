/*
 * Derives a set of flags from a file, its program and its last configured stage, then answers
 * display questions from those flags alone. ModesOfFile fills the struct once; the const methods
 * read it without going back to the file. The layout is the central choice, and the install
 * marking follows from it.
 */
#include "screens/inventory/InventoryModes.h"

#include "model/Entities.h"
#include "model/json/StageModels.h"

// The first match wins. Forcing the installer mode moves a file into one of the two installer
// layouts, depending on its measures: a proposal file becomes Installer, a site assessment without
// transformations InstallerWithoutMeasures. Recommendations decide only between the two assessment
// layouts.
TInventoryLayout TInventoryModes::Layout() const
{
    if (IsInstallationFile || IsInspectionFile || (IsTransformationFile && IsForceInstallerMode))
        return TInventoryLayout::Installer;
    if (IsInstallationFileNoTransformations || IsInspectionFileNoTransformations || (!IsTransformationFile && IsForceInstallerMode))
        return TInventoryLayout::InstallerWithoutMeasures;
    return EnableRecommendations ? TInventoryLayout::AssessmentWithRecommendations : TInventoryLayout::Assessment;
}

// Marking goes by the layout and not by the file type, so a proposal file in forced installer mode
// is marked by targets too.
TInstallMarking TInventoryModes::InstallMarking() const
{
    switch (Layout()) {
    case TInventoryLayout::Installer: return TInstallMarking::TargetBased;
    case TInventoryLayout::InstallerWithoutMeasures: return TInstallMarking::HistoryBased;
    default: return TInstallMarking::None;
    }
}

QString TInventoryModes::HideCheckBoxCaption() const
{
    // A callback file also carries the flag of an installation file without transformations;
    // without this test it would get the general caption at the end.
    if (IsCallbackFile)
        return QStringLiteral("Hide Installed Callback Items");
    if (IsInspectionFile || IsInspectionFileNoTransformations)
        return QStringLiteral("Hide Inspected Items");
    return QStringLiteral("Hide Installed Items");
}

bool TInventoryModes::OffersRecommendations() const
{
    return !IsInstallationFileNoTransformations && !IsInspectionFileNoTransformations && EnableRecommendations;
}

TInventoryModes ModesOfFile(const TIBF_File& file, const TIBF_Program* program)
{
    using T = TEnumFileType;
    TInventoryModes modes;
    switch (file.FileType()) {
    case T::SiteAssessmentData:
        modes.IsTransformationFile = modes.IsSiteAssessmentFile = true;
        break;
    case T::ProposalData: modes.IsTransformationFile = true; break;
    case T::InstallationData: modes.IsInstallationFile = modes.IsTransformationFile = true; break;
    case T::VerificationData: modes.IsInspectionFile = modes.IsTransformationFile = true; break;
    case T::SiteAssessmentDataNoTransformations: modes.IsSiteAssessmentFile = true; break;
    case T::InstallationDataNoTransformations: modes.IsInstallationFileNoTransformations = true; break;
    case T::VerificationDataNoTransformations: modes.IsInspectionFileNoTransformations = true; break;
    case T::CallbackNoTransformations:
        modes.IsInstallationFileNoTransformations = modes.IsCallbackFile = true;
        break;
    default: break;  // the consolidated and accepted files set no flag
    }
    const bool programFilters = program && program->UseFundingSourceFilteringForExistingItems().GetValueOrDefault();
    // A site assessment without transformations filters by funding source whatever its program
    // says, even when there is no program.
    modes.UseFundingSourceFilter = programFilters || file.FileType() == T::SiteAssessmentDataNoTransformations;
    modes.EnableRecommendations = program && program->UsesRecommendations().GetValueOrDefault();

    // A missing configuration reads as an empty one whose ensured entry holds the defaults.
    auto config = JSONModel_FileConfigItems::FromString(file.Configuration().GetValueOrDefault());
    const int stage = config->GetLastStageID();
    // The entry is reached through a plain pointer obtained from the configuration, so its flags
    // are copied while `config` is still in scope.
    const JSONModel_FileConfigItem* entry = config->GetEnsuredStage(stage);
    modes.IsFlatFile = entry->isFlattenedFile;
    modes.UseInstallationTimeRecords = entry->useInstallerTimes;
    modes.IsForceInstallerMode = entry->isForceInstallerMode;
    modes.lastStageID = stage;
    return modes;
}
