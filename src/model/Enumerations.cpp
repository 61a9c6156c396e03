#include "model/Enumerations.h"

const rtti::EnumInfo& rtti::EnumTraits<TEnumFileType>::Info()
{
    static const EnumInfo info{QStringLiteral("TEnumFileType"),
                               {QStringLiteral("SiteAssessmentData"), QStringLiteral("ConsolidatedSiteAssessmentData"),
                                QStringLiteral("ProposalData"), QStringLiteral("ConsolidatedProposalData"),
                                QStringLiteral("AcceptedProposalData"), QStringLiteral("InstallationData"),
                                QStringLiteral("ConsolidatedInstallationData"), QStringLiteral("VerificationData"),
                                QStringLiteral("SiteAssessmentDataNoTransformations"),
                                QStringLiteral("InstallationDataNoTransformations"),
                                QStringLiteral("VerificationDataNoTransformations"),
                                QStringLiteral("CallbackNoTransformations")}};
    return info;
}

const rtti::EnumInfo& rtti::EnumTraits<TEnumFileState>::Info()
{
    static const EnumInfo info{QStringLiteral("TEnumFileState"),
                               {QStringLiteral("New"), QStringLiteral("InProgress"), QStringLiteral("Done")}};
    return info;
}

const rtti::EnumInfo& rtti::EnumTraits<TEnumTimeRecordSource>::Info()
{
    static const EnumInfo info{QStringLiteral("TEnumTimeRecordSource"), {QStringLiteral("QIRA"), QStringLiteral("Portal")}};
    return info;
}
