// The upload activity records the service is owed: one for each file it took from this device,
// kept with the sync state from the moment the service has the file until it records the upload,
// so that a run that cannot send a record leaves it to the next, even once the file has left. A
// record belongs to the user whose run stored the file and goes out only in that user's session.
#pragma once

#include "cloud/RVXSyncThread.h"

#include <QDateTime>
#include <vector>

class TFOSettings;
class TFOSyncState;

struct TPendingActivity {
    QString fileID;         // as the service named the file when it took it
    QString fileType;       // the name of the file's type
    TSyncFileNotice file;   // the file as the user knows it; its outcome tells what the missing record means
    // The service's id of the user whose run stored the file; empty in a record kept before records
    // knew their user, until SettleUnownedActivities gives it one (and for good when nobody could be
    // given it: such a record is never sent).
    QString userID;
    // When the upload happened, in UTC: the record tells the service that moment, however late it is
    // sent. Invalid in a record kept before records knew it, which is dated when it is sent.
    QDateTime uploadedAt;
    // Tells this record from any other, also from another record of the same file.
    QUuid key;
};

// The records owed, oldest first; none when the kept text cannot be read.
std::vector<TPendingActivity> PendingUploadActivities(const TFOSyncState& state);
void SetPendingUploadActivities(TFOSyncState& state, const std::vector<TPendingActivity>& records);
// Adds the record, with a key of its own. Each upload the service stored is owed a record of its own, also when one of an
// earlier upload of the file is still owed; it takes the place of a record of the same file and user
// only counted without a change. A file counted without a change adds none while one of it is owed.
void AddPendingUploadActivity(TFOSyncState& state, TPendingActivity record);
// Once, before any sign-in of this device changes the user the store names: every record owed
// without a user becomes the store's user's; when the store names nobody they stay without one,
// held on the device and never sent. Later calls change nothing. The caller stores the row.
void SettleUnownedActivities(TFOSettings& settings);
