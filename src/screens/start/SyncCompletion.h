// What the Synchronize screen's completion says after a run, in plain words: a heading that tells at
// a glance whether everything went up, the files the run did not simply take care of (which file,
// what became of it, whether its changes stay on the device), and for a run that stopped what
// happened and the way forward. The technical text stays in the log.
#pragma once

#include "cloud/RVXSyncThread.h"

#include <QString>
#include <vector>

struct TSyncCompletion {
    // "Sync Complete"; "Sync finished: " with what a completed run left undone ("1 file not sent");
    // or "Sync Failed", with the same count of what a stopped run left ("Sync Failed: 2 files not sent").
    QString title;
    QString detail;  // "success", or one line per file notice and the failure's explanation
    // The run left something undone or failed: the screen tells it in the warning colour.
    bool warns = false;
};

TSyncCompletion SyncCompletion(bool completed, const TSyncCause& failure, const std::vector<TSyncFileNotice>& notices);

// One line about one file the synchronisation did not simply take care of.
QString FileNoticeText(const TSyncFileNotice& notice);
// Why a run stopped and what the user does next.
QString FailureText(const TSyncCause& failure);
// Of a run that signed in another user than the one the device belongs to: what happened, whose work
// the device holds, what of it is unsent and who can still send it; each screen adds its way to clear.
QString AnotherUserText(const TSyncCause& failure);
// The unsent work, one "- " line each, and who can send it: the device's user, unless the service
// now gives the user name `reusedName` (when given) to another account.
QString HeldWorkText(const QString& deviceUser, const QStringList& heldWork, const QString& reusedName);
// What the screens say after the device was cleared for the user name.
QString ClearedForText(const QString& user);
