// The activity records: the service is told which files were uploaded from or downloaded to this
// device.
#include "cloud/RVXSyncThread.h"

#include "cloud/RVXFileActivities.h"

void TRVXSyncThread::PostActivitiesStage(qint32 activity)
{
    isSuccess = true;
    TRVXFileActivities activities(*tokenObj);
    for (qsizetype i = 0; i < fileIDs.size(); ++i) {
        errorString.clear();
        isSuccess = activities.PutActivity(fileIDs[i], fileTypes.value(i), activity, errorString);
        if (!isSuccess) {
            ReportFailure();
            return;
        }
    }
}
