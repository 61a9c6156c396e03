/*
 * Turns a case-file kind into words: a switch picks the upper-case stage caption, and the title is
 * made from that caption, so rewording a caption rewords the title too.
 */
#include "model/FileTypeCaption.h"

#include <QStringList>

namespace {
using FileType = TEnumFileType;
}

QString StageCaption(TEnumFileType type)
{
    switch (type) {
    case FileType::SiteAssessmentData:
    case FileType::SiteAssessmentDataNoTransformations:
        return QStringLiteral("SITE ASSESSMENT");
    case FileType::ConsolidatedSiteAssessmentData:
        return QStringLiteral("CONSOLIDATED SITE ASSESSMENT");
    case FileType::ProposalData:
        return QStringLiteral("PROPOSAL");
    case FileType::ConsolidatedProposalData:
        return QStringLiteral("CONSOLIDATED PROPOSAL");
    case FileType::AcceptedProposalData:
        return QStringLiteral("ACCEPTED PROPOSAL");
    case FileType::InstallationData:
    case FileType::InstallationDataNoTransformations:
        return QStringLiteral("INSTALLATION");
    case FileType::ConsolidatedInstallationData:
        return QStringLiteral("CONSOLIDATED INSTALLATION");
    // Verification files are worded as inspections, so a caption cannot be derived from the
    // enumerator's name.
    case FileType::VerificationData:
    case FileType::VerificationDataNoTransformations:
        return QStringLiteral("INSPECTION");
    case FileType::CallbackNoTransformations:
        return QStringLiteral("CALLBACK");
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return QString();
}

QString FileTypeTitle(TEnumFileType type)
{
    // Skipping empty parts keeps word[0] valid below; an empty caption gives no words and so an
    // empty title.
    QStringList words = StageCaption(type).toLower().split(u' ', Qt::SkipEmptyParts);
    for (QString& word : words)
        word[0] = word[0].toUpper();
    return words.join(u' ');
}
