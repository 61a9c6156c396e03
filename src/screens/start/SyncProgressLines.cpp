/*
 * Keeps the wording of a synchronisation's progress in two forms: stepLine and stageLine, which
 * are overwritten as the run moves on, and a log that gathers an entry for each event.
 * SyncStageTexts supplies the fixed texts by stage, and StageStarted, StageProgress and StageEnded
 * build their lines from them. Where a plain wording exists the stage line takes it, while the log
 * takes the technical one.
 */
#include "screens/start/SyncProgressLines.h"

#include <QDateTime>
#include <QLocale>
#include <map>

namespace {

// Ends or splits a stage line; AppendLog takes it out again.
const QString kLineBreak = QStringLiteral("\r\n");

QString WithLineBreak(const char* text)
{
    return QString::fromLatin1(text) + kLineBreak;
}

}

const TSyncStageTexts& SyncStageTexts(TRVXSyncStage stage)
{
    using S = TRVXSyncStage;
    // Each entry holds the start text, the finished text and the progress prefix, in that order.
    // The table is built once and lives until the program ends, so the returned reference stays
    // valid.
    static const std::map<S, TSyncStageTexts> texts = {
        {S::rvxssConnect, {"Connecting to server...", "Connected to server", "Stage connect: "}},
        {S::rvxssGetUser, {"Getting User Data...", "Getting User Data finished", "Getting User Data: "}},
        {S::rvxssGetDefinitions, {"Getting Definitions...", "Getting Definitions finished", "Getting Definitions: "}},
        {S::rvxssGetValueListItems,
         {"Getting value List Items...", "Getting Value List Items finished", "Getting Value List Items: "}},
        {S::rvxssGetAreaItems, {"Getting Catalog Items...", "Getting Catalog Items finished", "Getting Catalog Items: "}},
        {S::rvxssGetPrograms, {"Getting Programs...", "Getting Programs finished", "Getting Programs: "}},
        {S::rvxssGetFiles, {"Getting Files...", "Getting Files finished", "Getting Files: "}},
        {S::rvxssGetPhotos, {"Getting Photos...", "Updating Photos finished", "Getting Photos: "}},
        {S::rvxssUpdateAreaItems,
         {"Updating Catalog Items...", "Updating Catalog Items finished", "Updating Catalog Items: "}},
        {S::rvxssUpdateValueLists,
         {"Updating Value Lists...", "Updating Value Lists finished", "Updating Value Lists: "}},
        {S::rvxssPostFiles, {"Uploading Files...", "Uploading Files finished", "Uploading Files: "}},
        {S::rvxssPostPhotos, {"Uploading Photos...", "Uploading Photos finished", "Uploading Photos: "}},
        {S::rvxssDisConnect, {"Disconnecting from server...", "Disconnected from server", "Stage disconnect: "}},
        {S::rvxssPostDownloadActivities,
         {"Posting Download Activities...", "Posting Download Activities finished", "Posting Download Activity: "}},
        {S::rvxssPostUploadActivities,
         {"Posting Upload Activities...", "Posting Upload Activities finished", "Posting Upload Activity: "}},
        {S::rvxssGetLogos, {"Getting Logos...", "Getting Logos finished", "Getting Logos:"}},
        {S::rvxssUpdateUser, {"Updating User Data...", "Updating User Data finished", "Updating User Data: "}},
    };
    // Stands for a stage missing from the table. Its texts are null, so callers must test a text
    // before they turn it into a string.
    static const TSyncStageTexts none{nullptr, nullptr, nullptr};
    const auto found = texts.find(stage);
    return found != texts.end() ? found->second : none;
}

// Every entry ends with a line feed, the last one included; an empty log gives an empty string.
QString TSyncProgressLines::LogText() const
{
    QString text;
    for (const QString& line : log)
        text += line + u'\n';
    return text;
}

// Clears only the two current lines; the log stays.
void TSyncProgressLines::ClearLines()
{
    stepLine.clear();
    stageLine.clear();
}

void TSyncProgressLines::AppendLog(const QString& text)
{
    // Works on a copy, since remove changes the string itself. Every break goes, not just the
    // last, which keeps an entry on one line: "Getting Files...\r\n" is logged as "Getting
    // Files...".
    log.append(QString(text).remove(kLineBreak));
}

void TSyncProgressLines::AppendRunHeader(const QString& username, const QString& serviceURL)
{
    const QLocale locale = QLocale::system();
    // Read once, so that the date and the time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // Counts the headers written. The log is not emptied here, so a further run follows the
    // earlier ones.
    ++runCount;
    AppendLog(QStringLiteral("User: ") + username);
    AppendLog(QStringLiteral("URL: ") + serviceURL);
    AppendLog(QStringLiteral("Date: ") + locale.toString(now.date(), QLocale::ShortFormat) + u' '
              + locale.toString(now.time(), QLocale::LongFormat));
}

void TSyncProgressLines::StageStarted(const TRVXSyncThread& job, TRVXSyncStage stage)
{
    stepLine = QStringLiteral("Processing step %1 of %2").arg(job.CurrentStageIndex()).arg(job.StagesCount());
    // A stage without a start text leaves the earlier stage line standing, and that line is logged
    // again.
    if (const char* start = SyncStageTexts(stage).start)
        stageLine = WithLineBreak(start);
    AppendLog(stepLine);
    AppendLog(stageLine);
}

void TSyncProgressLines::StageEnded(const TRVXSyncThread& job, TRVXSyncStage stage, bool success)
{
    if (success) {
        if (const char* finished = SyncStageTexts(stage).finished)
            stageLine = WithLineBreak(finished);
        AppendLog(stageLine);
        return;
    }
    // A failure the run goes on without is not told as the run's failure.
    const QString failed = job.IsFailureIgnored() ? QStringLiteral("Failure ignored: ") : QStringLiteral("Failed: ");
    // The two texts differ on purpose: the plain one is for the stage line, the job's own
    // errorString for the log.
    stageLine = failed + job.ErrorPlainText();
    AppendLog(failed + job.errorString);
}

void TSyncProgressLines::StageProgress(TRVXSyncStage stage, const QString& message, const QString& plain)
{
    const char* prefix = SyncStageTexts(stage).progressPrefix;
    // For GetFiles with the message "A" and the plain text "B", the stage line holds "Getting
    // Files: " and "B" on two lines, and the log gets "Getting Files: A" on one. With no plain
    // text, the message serves both.
    if (prefix)
        stageLine = QString::fromLatin1(prefix) + kLineBreak + (plain.isEmpty() ? message : plain);
    // A stage without a prefix logs the line it keeps, as it always has.
    AppendLog(prefix ? QString::fromLatin1(prefix) + message : stageLine);
}
