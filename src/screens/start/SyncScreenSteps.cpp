/*
 * Carries out the work around a run: it stops the index load beforehand and afterwards stores the
 * time and log in the settings row. RecordRunGuarded wraps RecordRun and turns a storage error
 * into a failed result, so the screen can still finish.
 */
#include "screens/start/SyncScreenSteps.h"

#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "screens/start/SyncProgressLines.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

std::shared_ptr<TFOSettings> CurrentSettings()
{
    return FOApplication().StartupObject().CompleteSettings();
}

std::shared_ptr<TFOSettings> ReloadSettingsRow()
{
    FOApplication().StartupObject().ReloadSettings();
    return CurrentSettings();
}

void SaveSettingsRow(const std::shared_ptr<TFOSettings>& settings)
{
    LocalDB->ObjectManager().SaveOrUpdate(settings);
    LocalDB->ObjectManager().Flush();
}

void StopSearchIndexLoad()
{
    IAreaItemLookup* index = FOApplication().areaItemlookup.get();
    if (index && index->IsThreadRunning())
        index->TerminateThread();
}

std::shared_ptr<TFOSettings> RecordRun(const QString& log)
{
    // The manager is cleared before the row is read, so the row changed and saved below is one
    // read after the clearing.
    LocalDB->ClearObjectManager();
    const auto settings = ReloadSettingsRow();
    FOApplication().StartupObject().CheckAnchorObject();
    FOApplication().RefreshAnchor();
    settings->SetLastSync(TDateTime::Now());
    settings->SetLastSyncLog(NString(log));
    SaveSettingsRow(settings);
    return settings;
}

TRecordedRun RecordRunGuarded(TSyncProgressLines& lines, const TRVXSyncThread& job)
{
    TRecordedRun run{nullptr, job.isCompleted, job.failure};
    try {
        run.settings = RecordRun(lines.LogText());
    } catch (const std::exception& e) {
        // This line reaches the screen's log only; the text to be stored was taken before the
        // error.
        lines.AppendLog(QStringLiteral("The log of this run cannot be stored: ") + QString::fromUtf8(e.what()));
        run.completed = false;
        if (run.failure.kind == TSyncFailure::None || SyncFailureOf(e).kind == TSyncFailure::StorageFull)
            run.failure = SyncFailureOf(e);
    }
    return run;
}

void CopyToClipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void WaitForRunEnd(const bool& running)
{
    // The flag is a reference because it changes during the loop, through events handled here.
    while (running)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
