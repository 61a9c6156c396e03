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
// only meet the same refusal, and hold up every record after it.
bool IsRefusedForGood(const TRVXResponse& answer)
{
    return answer.answered && answer.status >= 400 && answer.status < 500 && answer.status != 401;
}

}

void TRVXSyncThread::PostActivitiesStage(qint32 activity)
{
    isSuccess = true;
    TRVXFileActivities activities(*tokenObj);
    if (activity == TRVXFileActivities::kUpload) {
        PostOwedUploadActivities(activities);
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

void TRVXSyncThread::PostOwedUploadActivities(TRVXFileActivities& activities)
{
    const auto settings = ReloadedSettings();
    auto owed = PendingUploadActivities(*settings->SyncState());
    // A repeated stage notes again those still owed at its end.
    std::set<QUuid> owedFiles;
    for (const auto& record : owed)
        owedFiles.insert(record.file.id);
    std::erase_if(fileNotices, [&](const TSyncFileNotice& notice) {
        return IsUnrecorded(notice, TRVXFileActivities::kUpload) && owedFiles.count(notice.id);
    });
    while (!owed.empty()) {
        const TPendingActivity record = owed.front();
        errorString.clear();
        if (!activities.PutActivity(record.fileID, record.fileType, TRVXFileActivities::kUpload, errorString)) {
            ReportFailure();
            if (!tokenObj || !IsRefusedForGood(tokenObj->LastAnswer())) {
                isSuccess = false;
                for (const auto& unrecorded : owed)
                    fileNotices.push_back(unrecorded.file);
                return;
            }
            // Refused itself: noted as not recorded and no longer owed; the records after it go on.
            fileNotices.push_back(record.file);
            isSuccess = true;
        }
        owed.erase(owed.begin());
        SetPendingUploadActivities(*settings->SyncState(), owed);
        SaveSettings(settings);
    }
}
