// The enumerations of the case-file entities, with the value names the metadata layer reads.
#pragma once

#include "platform/rtti/Enumeration.h"

#include <array>
#include <string_view>

// The kind of a case file.
enum class TEnumFileType {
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

// The progress of a case file.
enum class TEnumFileState { New, InProgress, Done };

// Where a usage-time record came from.
enum class TEnumTimeRecordSource { QIRA, Portal };

// The value names, by ordinal: what the entity graph and the stage documents write.
inline constexpr std::array<std::string_view, 12> kFileTypeNames = {
    "SiteAssessmentData", "ConsolidatedSiteAssessmentData", "ProposalData", "ConsolidatedProposalData",
    "AcceptedProposalData", "InstallationData", "ConsolidatedInstallationData", "VerificationData",
    "SiteAssessmentDataNoTransformations", "InstallationDataNoTransformations",
    "VerificationDataNoTransformations", "CallbackNoTransformations"};
inline constexpr std::array<std::string_view, 3> kFileStateNames = {"New", "InProgress", "Done"};
inline constexpr std::array<std::string_view, 2> kTimeRecordSourceNames = {"QIRA", "Portal"};

template <>
struct rtti::EnumTraits<TEnumFileType> {
    static const EnumInfo& Info();
};
template <>
struct rtti::EnumTraits<TEnumFileState> {
    static const EnumInfo& Info();
};
template <>
struct rtti::EnumTraits<TEnumTimeRecordSource> {
    static const EnumInfo& Info();
};
