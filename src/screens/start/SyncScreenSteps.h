// Steps the two synchronisation screens share: around a run (the search index stopped, the settings
// row read and written) and after it (what the run leaves in the settings), and the log's copy.
#pragma once

#include "cloud/RVXSyncThread.h"

#include <QString>
#include <memory>

class TFOSettings;
class TSyncProgressLines;

// The cached settings row, with its synchronisation state and user data made when missing.
std::shared_ptr<TFOSettings> CurrentSettings();
// Reads the settings row from the store again and answers it (as CurrentSettings does).
std::shared_ptr<TFOSettings> ReloadSettingsRow();
void SaveSettingsRow(const std::shared_ptr<TFOSettings>& settings);
// Stops a running load of the search index and waits for its end; it is loaded again after the run.
void StopSearchIndexLoad();
// After a run, whether it succeeded or stopped: the store's object manager starts afresh, the
// settings and the anchor are read again, and the time the run ended and its log are stored.
// Answers the settings row.
std::shared_ptr<TFOSettings> RecordRun(const QString& log);
// A finished run as recorded: its settings row (empty when it could not be recorded), whether it
// counts as completed, and why not.
struct TRecordedRun {
    std::shared_ptr<TFOSettings> settings;
    bool completed = false;
    TSyncCause failure;
};
// Records the job's run (RecordRun). A run whose results cannot be stored (the storage is full)
// still ends on the screen: it counts as failed, the error goes to the log, and its failure is the
// job's own unless the job had none or the storage is full.
TRecordedRun RecordRunGuarded(TSyncProgressLines& lines, const TRVXSyncThread& job);
// Puts the text on the clipboard, when the platform has one.
void CopyToClipboard(const QString& text);
// Keeps processing events until the flag goes false: a run that the program's closing overtakes is
// waited for, since its worker reports to the screen's controller.
void WaitForRunEnd(const bool& running);
