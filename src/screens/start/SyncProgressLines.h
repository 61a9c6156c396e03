// What both synchronisation screens (Synchronize and the first synchronisation on Welcome) show of
// a run: the one table of stage texts, the step line, the stage line and the log they write.
#pragma once

#include "cloud/RVXSyncThread.h"

#include <QString>
#include <QStringList>

// The texts of one stage; null where the stage has no such text (its line then keeps its text).
struct TSyncStageTexts {
    const char* start;
    const char* finished;
    const char* progressPrefix;
};

// The texts of the stage; every member null for a stage without texts.
const TSyncStageTexts& SyncStageTexts(TRVXSyncStage stage);

class TSyncProgressLines {
public:
    // "Processing step 3 of 14".
    const QString& StepLine() const { return stepLine; }
    // The stage's text, ending in CR LF as the stage texts are shown.
    const QString& StageLine() const { return stageLine; }
    const QStringList& Log() const { return log; }
    // Every log line, each ended by a line feed; empty without lines.
    QString LogText() const;

    void SetStageLine(const QString& text) { stageLine = text; }
    void ClearLines();
    void ClearLog()
    {
        log.clear();
        ++logGeneration;
    }
    // Counts the clearings of the log, so a view that shows it knows when to start over.
    int LogGeneration() const { return logGeneration; }
    // One log line; its CR LF pairs are taken out.
    void AppendLog(const QString& text);
    // The three lines that open a run: user, service address and the date and time now.
    void AppendRunHeader(const QString& username, const QString& serviceURL);
    // Counts the runs opened, so a view that shows the log knows when a new one begins.
    int RunCount() const { return runCount; }

    // The job's events; both screens show them alike.
    void StageStarted(const TRVXSyncThread& job, TRVXSyncStage stage);
    void StageEnded(const TRVXSyncThread& job, TRVXSyncStage stage, bool success);
    // The stage line shows `plain` (the message in plain words; the message itself when empty), the
    // log the message with its technical text.
    void StageProgress(TRVXSyncStage stage, const QString& message, const QString& plain = QString());

private:
    QString stepLine;
    QString stageLine;
    QStringList log;
    int logGeneration = 0;
    int runCount = 0;
};
