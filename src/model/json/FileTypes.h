// The file types as ordinals of the file entity's enumeration, with the names the stage models write.
#pragma once

#include <array>
#include <string_view>

namespace filetype {

// Values count from 0 without gaps and serve as positions in kNames, so a new type inserted in the
// middle shifts each one after it.
enum Ordinal : int {
    SiteAssessmentData,
    ConsolidatedSiteAssessmentData,
    ProposalData,
    ConsolidatedProposalData,
    AcceptedProposalData,
    InstallationData,
    ConsolidatedInstallationData,
    VerificationData,
    SiteAssessmentDataNoTransformations,
    InstallationDataNoTransformations,
    VerificationDataNoTransformations,
    CallbackNoTransformations,
};

// Same order as Ordinal: ProposalData is 2 and kNames[2] is "ProposalData". An entry short of 12
// would compile and leave an empty name at the end.
inline constexpr std::array<std::string_view, 12> kNames = {
    "SiteAssessmentData",
    "ConsolidatedSiteAssessmentData",
    "ProposalData",
    "ConsolidatedProposalData",
    "AcceptedProposalData",
    "InstallationData",
    "ConsolidatedInstallationData",
    "VerificationData",
    "SiteAssessmentDataNoTransformations",
    "InstallationDataNoTransformations",
    "VerificationDataNoTransformations",
    "CallbackNoTransformations",
};

}
