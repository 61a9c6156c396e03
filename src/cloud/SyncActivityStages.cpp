// The activity records: the service is told which files were uploaded from or downloaded to this
// device; the files whose records it did not take are noted for the completion.
#include "cloud/RVXSyncThread.h"

#include "cloud/RVXFileActivities.h"

#include <algorithm>

namespace {

// A notice of a record of that activity not taken.
bool IsUnrecorded(const TSyncFileNotice& notice, qint32 activity)
{
    using O = TSyncFileOutcome;
    if (activity == TRVXFileActivities::kUpload)
        return notice.outcome == O::UploadNotRecorded || notice.outcome == O::ActivityNotRecorded;
    return notice.outcome == O::DownloadNotRecorded;
}

}

void TRVXSyncThread::PostActivitiesStage(qint32 activity)
{
    isSuccess = true;
    // A repeated stage sends only the records the service has not recorded yet, and its last try
    // notes those it still did not record.
    std::erase_if(fileNotices, [&](const TSyncFileNotice& notice) { return IsUnrecorded(notice, activity); });
    TRVXFileActivities activities(*tokenObj);
    qsizetype& recorded = takenInStage.activityRecords;
    for (; recorded < fileIDs.size(); ++recorded) {
        errorString.clear();
        isSuccess = activities.PutActivity(fileIDs[recorded], fileTypes.value(recorded), activity, errorString);
        if (!isSuccess) {
            ReportFailure();
            NoteUnrecordedActivities(activity, recorded);
            return;
        }
    }
}

void TRVXSyncThread::NoteUnrecordedActivities(qint32 activity, qsizetype firstUnrecorded)
{
    for (size_t i = size_t(firstUnrecorded); i < fileNames.size(); ++i)
        if (IsUnrecorded(fileNames[i], activity))
            fileNotices.push_back(fileNames[i]);
}
