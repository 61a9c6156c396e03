/*
 * Turns the entities of a file into the captions and texts that screens show, and sorts file types
 * into groups. The functions only read what they are given and keep no state, so they can be
 * called in any order. A missing client or building is passed as null and gives a shorter or
 * default text. OpenIssues collects the lines and IssuesText joins them for display.
 */
#include "screens/casefile/CaseFileTexts.h"

#include "model/Entities.h"

namespace {
using FileType = TEnumFileType;

QString CityAndZip(const TIBF_ClientInfo& client)
{
    if (!client.City().isEmpty() && !client.Zip().isEmpty())
        return client.City() + QStringLiteral(", ") + client.Zip();
    // With one part missing, the other stands alone without a comma; with both missing, the result
    // is empty.
    return client.City().isEmpty() ? client.Zip() : client.City();
}

// What a utility still lacks, in the order the utility list marks it.
QStringList MissingOfUtility(const TIBF_Utility& utility)
{
    QStringList missing;
    // A cost that was never set and a cost of zero count alike.
    if (utility.UnitCost().GetValueOrDefault() == 0)
        missing << QStringLiteral("unit cost not set");
    if (utility.Name().isEmpty())
        missing << QStringLiteral("vendor not set");
    return missing;
}
}

bool IsInstallationFile(TEnumFileType type)
{
    return type == FileType::InstallationData || type == FileType::InstallationDataNoTransformations;
}

bool IsInspectionFile(TEnumFileType type)
{
    return type == FileType::VerificationData || type == FileType::VerificationDataNoTransformations;
}

bool IsCallbackFile(TEnumFileType type)
{
    return type == FileType::CallbackNoTransformations;
}

bool IsSimplifiedProposal(TEnumFileType type)
{
    // Every type but the site assessment counts, so a newly added type is simplified by default.
    return type != FileType::SiteAssessmentData;
}

QString StageAndStateText(const TIBF_File& file, bool readOnly)
{
    // Read-only outranks the stored state: a file in progress reads DONE when it is opened that
    // way.
    QString state;
    if (readOnly)
        state = QStringLiteral("DONE");
    else if (file.FileState() == TEnumFileState::New)
        state = QStringLiteral(" NEW");
    else if (file.FileState() == TEnumFileState::InProgress)
        state = QStringLiteral("IN PROGRESS");
    else
        state = QStringLiteral("DONE");
    return StageCaption(file.FileType()) + QStringLiteral("    ") + state;
}

QString AddressBlock(const TIBF_ClientInfo* client, const QString& fileID)
{
    QStringList lines;
    if (client) {
        for (const QString& line : {client->StreetAddress1(), client->SuiteOrUnit(), CityAndZip(*client)})
            if (!line.isEmpty())
                lines << line;
        if (!client->PhoneCell().isEmpty())
            lines << QStringLiteral("Phone ") + client->PhoneCell();
    }
    // Two empty lines set the file ID apart, even when there is no client. A client with only the
    // street "1 Elm" and the ID "F1" gives "1 Elm\n\n\nF1\n".
    lines << QString() << QString() << fileID;
    return lines.join(u'\n') + u'\n';
}

QString BuildingInfoText(const TIBF_BuildingInfo* building)
{
    // Any one of the four facts is enough; a null building counts as not filled.
    const bool filled = building
                        && (!building->BuildingType().isEmpty() || !building->FacilityLabel().isEmpty()
                            || building->TotalArea().HasValue() || building->YearBuilt().HasValue());
    return filled ? QStringLiteral("Building Info (ok)") : QStringLiteral("Building Info (x)");
}

QString OperatingSchedulesText(const TIBF_File& file)
{
    return QStringLiteral("Operating Schedules (%1)").arg(file.Operating_Schedules().Count());
}

QString DefaultScheduleText(const TIBF_File& file)
{
    QString text = QStringLiteral("Default not set.");
    // Schedules are matched by their hours, and the last match wins because the loop runs on.
    // Those without hours are skipped, or they would match a default that is unset and reads as 0.
    const double defaultHours = file.Default_Operating_Schedule().GetValueOrDefault();
    for (const auto& schedule : file.Operating_Schedules().ToVector())
        if (schedule->HoursPerYear().HasValue() && schedule->HoursPerYear().GetValueOrDefault() == defaultHours)
            text = QStringLiteral("Default: ") + schedule->Name();
    return text;
}

QString ItemsText(int itemCount, bool simplifiedProposal, int totalCount)
{
    // With 3 items of 10, a simplified proposal shows "Items (3)", the site assessment "Items
    // (3/10)".
    if (simplifiedProposal)
        return QStringLiteral("Items (%1)").arg(itemCount);
    return QStringLiteral("Items (%1/%2)").arg(itemCount).arg(totalCount);
}

QStringList OpenIssues(const TIBF_File& file)
{
    QStringList issues;
    for (const auto& toDo : file.ToDo().ToVector())
        if (!toDo->Completed())
            issues << QStringLiteral("Open to do: ") + (toDo->Task().isEmpty() ? QStringLiteral("(no text)") : toDo->Task());
    // One line per utility, however much it lacks, such as "Gas utility: unit cost not set, vendor
    // not set".
    for (const auto& utility : file.Utilities().ToVector())
        if (const QStringList missing = MissingOfUtility(*utility); !missing.isEmpty())
            issues << QStringLiteral("%1 utility: %2").arg(utility->FuelType(), missing.join(QStringLiteral(", ")));
    return issues;
}

QString IssuesText(const QStringList& openIssues)
{
    return openIssues.isEmpty() ? QStringLiteral("No issues can be found. You are in the clear.") : openIssues.join(u'\n');
}

QString CompanyOf(const TIBF_File& file)
{
    const auto client = file.ClientInfo();
    return client ? client->Company() : QString();
}
