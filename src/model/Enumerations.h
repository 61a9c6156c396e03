// The enumerations of the case-file entities, with the value names the metadata layer reads.
#pragma once

#include "platform/rtti/Enumeration.h"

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
