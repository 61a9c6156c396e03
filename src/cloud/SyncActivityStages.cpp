// The activity records: the service is told which files were uploaded from or downloaded to this
// device; the files whose records it did not take are noted for the completion.
#include "cloud/RVXSyncThread.h"

#include "app/UserIds.h"
#include "cloud/PendingActivities.h"
#include "cloud/RVXFileActivities.h"
#include "cloud/SyncJobStore.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

using namespace syncjob;

namespace {

// A notice of a record of that activity not taken.
bool IsUnrecorded(const TSyncFileNotice& notice, qint32 activity)
{
    using O = TSyncFileOutcome;
    if (activity == TRVXFileActivities::kUpload)
        return notice.outcome == O::UploadNotRecorded || notice.outcome == O::ActivityNotRecorded;
    return notice.outcome == O::DownloadNotRecorded;
}

// The service answered and refused the record itself (not the session): sending it again would
// only meet the same refusal. A time-out, a "too early" and a
// "too many requests" ask for a later try instead.
bool IsRefusedForGood(const TRVXResponse& answer)
{
    if (!answer.answered || answer.status < 400 || answer.status >= 500)
        return false;
    return answer.status != 401 && answer.status != 408 && answer.status != 425 && answer.status != 429;
}

// The failure tells of the service or the session, not of the record: the records after it would
// meet it too (the service not reached, the session refused, too many requests). A server error
// answers the one request.
bool HoldsBackTheRest(const TRVXResponse& answer)
{
    if (!answer.answered)
        return answer.status < 500;
    return answer.status == 401 || answer.status == 429;
}

}

void TRVXSyncThread::PostActivitiesStage(qint32 activity)
{
    isSuccess = true;
    TRVXFileActivities activities(*tokenObj);
    if (activity == TRVXFileActivities::kUpload) {
        isSuccess = PostOwedUploadActivities(activities);
        return;
    }
    // A repeated stage sends only the records the service has not recorded yet, and its last try
    // notes those it still did not record.
    std::erase_if(fileNotices, [&](const TSyncFileNotice& notice) { return IsUnrecorded(notice, activity); });
    qsizetype& recorded = takenInStage.activityRecords;
    for (; recorded < fileIDs.size(); ++recorded) {
        errorString.clear();
        isSuccess = activities.PutActivity(fileIDs[recorded], fileTypes.value(recorded), activity,
                                           QDateTime::currentDateTimeUtc(), errorString);
        if (!isSuccess) {
            ReportFailure();
            for (size_t i = size_t(recorded); i < fileNames.size(); ++i)
                fileNotices.push_back(fileNames[i]);
            return;
        }
    }
}

bool TRVXSyncThread::PostOwedUploadActivities(TRVXFileActivities& activities, bool ofEarlierRunsOnly)
{
    using S = TRVXSyncStage;
    const auto settings = ReloadedSettings();
    auto owed = PendingUploadActivities(*settings->SyncState());
    const QString user = tokenObj ? tokenObj->UserOID() : QString();
    const auto inTurn = [&](const TPendingActivity& record) {
        return IsSameUser(record.userID, user)
               && (!ofEarlierRunsOnly || (owedOfEarlierRuns && owedOfEarlierRuns->count(record.key) > 0));
    };
    // A repeated try notes again those still owed at its end.
    std::set<QUuid> owedFiles;
    for (const auto& record : owed)
        if (inTurn(record))
            owedFiles.insert(record.file.id);
    std::erase_if(fileNotices, [&](const TSyncFileNotice& notice) {
        return IsUnrecorded(notice, TRVXFileActivities::kUpload) && owedFiles.count(notice.id);
    });
    // Two records of one file still owed read as one line of the completion.
    const auto noteOwed = [&](const TPendingActivity& record) {
        const bool told = std::any_of(fileNotices.begin(), fileNotices.end(), [&](const TSyncFileNotice& notice) {
            return notice.id == record.file.id && notice.outcome == record.file.outcome;
        });
        if (told)
            return;
        TSyncFileNotice notice = record.file;
        notice.cause = stageCause;
        fileNotices.push_back(notice);
    };
    // The first failure of a record that stays owed is what the try tells, also after later records
    // went through.
    std::optional<std::pair<QString, TSyncCause>> firstFailure;
    for (auto next = owed.begin(); next != owed.end();) {
        if (!inTurn(*next)) {
            ++next;
            continue;
        }
        const TPendingActivity record = *next;
        const QString label = FileNoticeLabel(record.file);
        DoStageProgress(S::rvxssPostUploadActivities, label, true);
        errorString.clear();
        const bool recorded = activities.PutActivity(record.fileID, record.fileType, TRVXFileActivities::kUpload,
                                                     record.uploadedAt, errorString);
        if (!recorded) {
            NameFailure();
            const QString notRecorded = label + QStringLiteral(": its upload record was not recorded: ");
            DoStageProgress(S::rvxssPostUploadActivities, notRecorded + errorString, false,
                            notRecorded + SyncFailureSentence(stageCause));
            if (!tokenObj || HoldsBackTheRest(tokenObj->LastAnswer())) {
                // Those after it are not tried now, for the same reason.
                for (; next != owed.end(); ++next)
                    if (inTurn(*next))
                        noteOwed(*next);
                return false;
            }
            if (!IsRefusedForGood(tokenObj->LastAnswer())) {
                // It stays owed; the next record is a try of its own.
                noteOwed(record);
                if (!firstFailure)
                    firstFailure.emplace(errorString, stageCause);
                ++next;
                continue;
            }
            // Refused itself: told so, and no longer owed; the records after it go on.
            TSyncFileNotice refused = record.file;
            refused.outcome = TSyncFileOutcome::ActivityRefused;
            refused.reason = tokenObj->LastAnswer().reason;
            fileNotices.push_back(refused);
        }
        recordedInRun.insert(record.fileID);
        next = owed.erase(next);
        SetPendingUploadActivities(*settings->SyncState(), owed);
        SaveSettings(settings);
    }
    if (!firstFailure)
        return true;
    errorString = firstFailure->first;
    stageCause = firstFailure->second;
    return false;
}

void TRVXSyncThread::PostRecordsOfEarlierRuns()
{
    using S = TRVXSyncStage;
    const QString user = tokenObj->UserOID();
    const auto owed = PendingUploadActivities(*ReloadedSettings()->SyncState());
    if (!owedOfEarlierRuns) {
        owedOfEarlierRuns.emplace();
        for (const auto& record : owed)
            if (IsSameUser(record.userID, user))
                owedOfEarlierRuns->insert(record.key);
    }
    const bool toSend = std::any_of(owed.begin(), owed.end(), [&](const TPendingActivity& record) {
        return IsSameUser(record.userID, user) && owedOfEarlierRuns->count(record.key);
    });
    if (!toSend)
        return;
    DoStageStart(currentStage, S::rvxssPostUploadActivities, true);
    DoStageProgress(S::rvxssPostUploadActivities, QStringLiteral("Records owed from earlier synchronisations"), true);
    TRVXFileActivities activities(*tokenObj);
    if (!PostOwedUploadActivities(activities, true))
        DoStageProgress(S::rvxssPostUploadActivities,
                        QStringLiteral("The records not recorded stay on this device and are sent again later"), true);
    // The files' upload goes on whatever became of the records: this step is not its failure.
    DoStageEnd(currentStage, S::rvxssPostUploadActivities, true);
}
