// What the synchronisation stages share of the local store: the settings row and the anchor, a
// stage's recorded outcome, files written whole, files taken off the device, and a file's names.
#pragma once

#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "cloud/RVXSyncThread.h"
#include "cloud/StorageFull.h"
#include "model/Entities.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace syncjob {

TStartupObject& Startup();
TCorvaneObjectManager& Store();
// The settings row, reloaded from the store; its sync state and user data are made when missing.
std::shared_ptr<TFOSettings> ReloadedSettings();
void SaveSettings(const std::shared_ptr<TFOSettings>& settings);
// The closing step of most stages: the stage's flag in the sync state, saved with the settings row.
void RecordOutcome(const std::function<void(TFOSyncState&)>& setFlag);
// Writes every removal and insertion of a stage in one transaction.
void FlushReplacement();
// After a run that an error ended: what the store did not take (a merge too big for a full storage)
// is not kept in memory either. The objects read as the store has them, so the screens show that
// and no later save writes the rest; the next synchronisation brings it again.
void ForgetUnstoredChanges();
// Writes the file whole or not at all; false with the reason in `errorText`. Throws EStorageFull
// when the storage it goes to has no room for it.
bool WriteFile(const QString& path, const QByteArray& bytes, QString& errorText);

std::shared_ptr<TIBF_UserExtension> Anchor();
// Takes the files off the device with their file states, and every file state that no file on the
// device holds any more: the states, the anchor's list and the files in one transaction. What a
// leaving file shares with a file that stays (its client record) stays with that file.
void RemoveFromDevice(const std::shared_ptr<TFOSettings>& settings, const std::shared_ptr<TIBF_UserExtension>& anchor,
                      const std::vector<std::shared_ptr<TIBF_File>>& leaving);

QString FileTypeName(const TIBF_File& file);
// The file as the user knows it, as the completion names it (FileNoticeLabel).
QString LabelOf(const TIBF_File& file);
// A notice of what became of the file, naming it as the user knows it.
TSyncFileNotice NoticeOf(const TIBF_File& file, TSyncFileOutcome outcome, const QString& reason = QString(),
                         const TSyncCause& cause = {});
// "(n of count)".
QString Counter(int n, int count);

}
