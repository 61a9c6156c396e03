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

bool TRVXSyncThread::PostOwedUploadActivities(TRVXFileActivities& activities, const std::set<QString>* only)
{
    const auto settings = ReloadedSettings();
    auto owed = PendingUploadActivities(*settings->SyncState());
    const auto leftForLater = [&](const TPendingActivity& record) { return only && !only->count(record.fileID); };
    // A repeated stage notes again those still owed at its end.
    std::set<QUuid> owedFiles;
    for (const auto& record : owed)
        if (!leftForLater(record))
            owedFiles.insert(record.file.id);
    std::erase_if(fileNotices, [&](const TSyncFileNotice& notice) {
        return IsUnrecorded(notice, TRVXFileActivities::kUpload) && owedFiles.count(notice.id);
    });
    for (auto next = owed.begin(); next != owed.end();) {
        if (leftForLater(*next)) {
            ++next;
            continue;
        }
        const TPendingActivity record = *next;
        errorString.clear();
        if (!activities.PutActivity(record.fileID, record.fileType, TRVXFileActivities::kUpload, errorString)) {
            ReportFailure();
            if (!tokenObj || !IsRefusedForGood(tokenObj->LastAnswer())) {
                for (; next != owed.end(); ++next)
                    if (!leftForLater(*next))
                        fileNotices.push_back(next->file);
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
