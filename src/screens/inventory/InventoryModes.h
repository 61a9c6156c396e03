// What the inventory screen shows for a file: the mode flags read from its type, its program and
// its stage configuration, the one of four layouts they select, and how installs are marked.
#pragma once

#include "model/Enumerations.h"

#include <QString>

class TIBF_File;
class TIBF_Program;

enum class TInventoryLayout { Installer, InstallerWithoutMeasures, AssessmentWithRecommendations, Assessment };

// How a row tells that its items are installed: by the targets of the measures, by the items' own
// stage history, or not at all.
enum class TInstallMarking { None, TargetBased, HistoryBased };

struct TInventoryModes {
    bool IsInstallationFile = false;
    bool IsTransformationFile = false;
    bool IsSiteAssessmentFile = false;
    bool IsInspectionFile = false;
    bool IsInstallationFileNoTransformations = false;
    bool IsInspectionFileNoTransformations = false;
    bool IsCallbackFile = false;
    bool UseFundingSourceFilter = false;
    bool EnableRecommendations = false;
    bool IsFlatFile = false;
    bool UseInstallationTimeRecords = false;
    bool IsForceInstallerMode = false;
    int lastStageID = 0;

    TInventoryLayout Layout() const;
    TInstallMarking InstallMarking() const;
    // The caption of the filter header's hide check box.
    QString HideCheckBoxCaption() const;
    // The Replace button of existing items: recommendations are on and the file is not an
    // installation or inspection file without transformations.
    bool OffersRecommendations() const;
};

// The flags of the file; a file without a program has no recommendations.
TInventoryModes ModesOfFile(const TIBF_File& file, const TIBF_Program* program);
