// Steps the two synchronisation screens share: around a run (the search index stopped, the settings
// row read and written) and after it (what the run leaves in the settings), and the log's copy.
#pragma once

#include <QString>
#include <memory>

class TFOSettings;

// The cached settings row, with its synchronisation state and user data made when missing.
std::shared_ptr<TFOSettings> CurrentSettings();
// Reads the settings row from the store again and answers it (as CurrentSettings does).
std::shared_ptr<TFOSettings> ReloadSettingsRow();
void SaveSettingsRow(const std::shared_ptr<TFOSettings>& settings);
// Stops a running load of the search index and waits for its end; it is loaded again after the run.
void StopSearchIndexLoad();
// After a run: the store's object manager starts afresh, the settings and the anchor are read
// again, and the run's log is stored; the time of the last synchronisation only after a run that
// succeeded, so a failed run never counts as synchronised. Answers the settings row.
std::shared_ptr<TFOSettings> RecordRun(const QString& log, bool succeeded);
// Puts the text on the clipboard, when the platform has one.
void CopyToClipboard(const QString& text);
// Keeps processing events until the flag goes false: a run that the program's closing overtakes is
// waited for, since its worker reports to the screen's controller.
void WaitForRunEnd(const bool& running);
