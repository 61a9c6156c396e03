// The activity records: the service is told which files were uploaded from or downloaded to this
// device; the files whose records it did not take are noted for the completion.
#include "cloud/RVXSyncThread.h"

#include "cloud/PendingActivities.h"
#include "cloud/RVXFileActivities.h"
#include "cloud/SyncJobStore.h"

#include <algorithm>
#include <set>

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
// only meet the same refusal, and hold up every record after it. A time-out, a "too early" and a
// "too many requests" ask for a later try instead.
bool IsRefusedForGood(const TRVXResponse& answer)
{
    if (!answer.answered || answer.status < 400 || answer.status >= 500)
        return false;
    return answer.status != 401 && answer.status != 408 && answer.status != 425 && answer.status != 429;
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
        isSuccess = activities.PutActivity(fileIDs[recorded], fileTypes.value(recorded), activity, errorString);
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
    const auto ofEarlierRun = [&](const TPendingActivity& record) {
        return owedOfEarlierRuns && owedOfEarlierRuns->count(record.fileID) > 0;
    };
    const auto inTurn = [&](const TPendingActivity& record) {
        // A record nobody could be given is never anybody's turn.
        return !user.isEmpty() && record.userID == user && (!ofEarlierRunsOnly || ofEarlierRun(record));
    };
    // Why a record of an earlier run that this stage tried already was not recorded; null for one
    // not tried yet.
    const auto triedInStage = [&](const TPendingActivity& record) -> const TSyncCause* {
        const auto tried = takenInStage.owedTried.find(record.fileID);
        return ofEarlierRun(record) && tried != takenInStage.owedTried.end() ? &tried->second : nullptr;
    };
    const auto noteOwed = [&](const TPendingActivity& record, const TSyncCause& cause) {
        TSyncFileNotice notice = record.file;
        notice.cause = cause;
        fileNotices.push_back(notice);
    };
    // A repeated stage notes again those still owed at its end.
    std::set<QUuid> owedFiles;
    for (const auto& record : owed)
        if (inTurn(record))
            owedFiles.insert(record.file.id);
    std::erase_if(fileNotices, [&](const TSyncFileNotice& notice) {
        return IsUnrecorded(notice, TRVXFileActivities::kUpload) && owedFiles.count(notice.id);
    });
    for (auto next = owed.begin(); next != owed.end();) {
        if (!inTurn(*next)) {
            ++next;
            continue;
        }
        if (const TSyncCause* cause = triedInStage(*next)) {
            noteOwed(*next, *cause);
            ++next;
            continue;
        }
        const TPendingActivity record = *next;
        const QString label = FileNoticeLabel(record.file);
        DoStageProgress(S::rvxssPostUploadActivities, label, true);
        errorString.clear();
        const bool recorded = activities.PutActivity(record.fileID, record.fileType, TRVXFileActivities::kUpload, errorString);
        if (ofEarlierRun(record))
            takenInStage.owedTried[record.fileID] = TSyncCause();
        if (!recorded) {
            NameFailure();
            const QString notRecorded = label + QStringLiteral(": its upload record was not recorded: ");
            DoStageProgress(S::rvxssPostUploadActivities, notRecorded + errorString, false,
                            notRecorded + SyncFailureSentence(stageCause));
            if (!tokenObj || !IsRefusedForGood(tokenObj->LastAnswer())) {
                if (ofEarlierRun(record))
                    takenInStage.owedTried[record.fileID] = stageCause;
                // Those after it are not tried now, for the same reason.
                for (; next != owed.end(); ++next)
                    if (inTurn(*next)) {
                        const TSyncCause* tried = triedInStage(*next);
                        noteOwed(*next, tried ? *tried : stageCause);
                    }
                return false;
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
    return true;
}

void TRVXSyncThread::PostRecordsOfEarlierRuns()
{
    using S = TRVXSyncStage;
    const QString user = tokenObj->UserOID();
    const auto owed = PendingUploadActivities(*ReloadedSettings()->SyncState());
    if (!owedOfEarlierRuns) {
        owedOfEarlierRuns.emplace();
        for (const auto& record : owed)
            if (!user.isEmpty() && record.userID == user)
                owedOfEarlierRuns->insert(record.fileID);
    }
    const bool toSend = std::any_of(owed.begin(), owed.end(), [&](const TPendingActivity& record) {
        return record.userID == user && owedOfEarlierRuns->count(record.fileID)
               && !takenInStage.owedTried.count(record.fileID);
    });
    if (toSend) {
        DoStageStart(currentStage, S::rvxssPostUploadActivities, true);
        DoStageProgress(S::rvxssPostUploadActivities, QStringLiteral("Records owed from earlier synchronisations"), true);
    }
    // Also when none is left to send: a repeated stage notes again those still owed.
    TRVXFileActivities activities(*tokenObj);
    const bool allRecorded = PostOwedUploadActivities(activities, true);
    if (!toSend)
        return;
    if (!allRecorded)
        DoStageProgress(S::rvxssPostUploadActivities,
                        QStringLiteral("The records not recorded stay on this device and are sent again later"), true);
    // The files' upload goes on whatever became of the records: this step is not its failure.
    DoStageEnd(currentStage, S::rvxssPostUploadActivities, true);
}
