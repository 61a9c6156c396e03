// The Synchronize screen's decisions: fresh proposal results for every case file on entering, the
// introduction by the number of files marked done, "Sync Now" with its fourteen stages, the step
// lines and log, and the completion that tells whether the run succeeded.
#pragma once

#include "app/DeviceClear.h"
#include "app/ViewControllerBaseImpl.h"
#include "cloud/RVXSyncThread.h"
#include "screens/start/SyncProgressLines.h"
#include "screens/start/SyncScreenSteps.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class TFOSettings;
class TIBF_File;

class TControllerSynchronize final : public QObject, public TViewControllerBaseImpl, private ISyncJobEvents {
    Q_OBJECT
public:
    // A run still going (the program is closing) is waited for: its worker writes the store and
    // reports to this controller.
    ~TControllerSynchronize() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return canLeave; }

    // "Sync Now".
    void StartSync();
    // "Cancel": back to the screen before, behind the wait message.
    void CancelClick();
    // "Close This Window": the files are rehashed, then back as Cancel goes; after a clear, Welcome.
    void CloseWindowClick();
    // "Clear This Device", offered after the service signed in another account under the device's
    // user name while that user's work is unsent: asks service mode's question with "No" as its
    // default, and on "Yes" clears the device for the account the service accepted.
    void ClearDevice();
    bool ClearOffered() const { return completionShown && clearOffered.has_value(); }
    void CopyLogToClipboard();
    // The password the user typed where the stored one could not be read back (no lasting keyring)
    // or was refused; "Sync Now" uses it and stores it.
    void SetPassword(const QString& text) { typedPassword = text; }
    const QString& TypedPassword() const { return typedPassword; }

    const QString& Introduction() const { return introduction; }
    // The transfer files, those marked done first; not owned.
    const std::vector<std::shared_ptr<TIBF_File>>& CompletedCases() const { return completedCases; }
    int NumberOfClosedFiles() const { return numberOfClosedFiles; }
    bool MarkersVisible() const { return markersVisible; }
    bool MarkersRunning() const { return markersRunning; }
    bool ButtonsEnabled() const { return buttonsEnabled; }
    // The completion panel replaces the introduction after a run.
    bool CompletionShown() const { return completionShown; }
    const QString& CompletionTitle() const { return completionTitle; }
    const QString& CompletionDetail() const { return completionDetail; }
    // The run left a file unsent or a record not taken, or failed: the heading, the stage line and
    // the marks are drawn in the warning colour, never the green of a run that went well.
    bool CompletionWarns() const { return completionShown && completionWarns; }
    // After a run "Close This Window" leaves, so Cancel goes; Sync Now stays only to try a failed
    // run again.
    bool CancelShown() const { return !completionShown; }
    bool SyncNowShown() const { return !completionShown || (!runSucceeded && !deviceCleared); }
    // The stored password could not be read back or was refused: the screen asks for it, in an
    // empty field, so that only what the user types now is used.
    bool NeedsPassword() const { return needsPassword; }
    bool IsRunning() const override { return running; }
    const TSyncProgressLines& Lines() const { return lines; }

    // The stages of "Sync Now", in order.
    static const std::vector<TRVXSyncStage>& SyncNowStages();
    // What the screen says it is about to do, by the number of files marked done.
    static QString IntroductionText(int numberOfDoneFiles);
    // Writes the file's proposal results: every proposal's savings and cost projection, with
    // non-finite numbers as the writer's sentinel. Throws when the file's measures cannot be projected.
    static void RecomputeProposalResults(const std::shared_ptr<TIBF_File>& file);

signals:
    // Something the screen shows changed.
    void Changed();
    // The screen is being entered: its header shows the signed-in user.
    void Entered();

private:
    void FillCompletedCases();
    void AskForPasswordWhenNeeded(const TFOSettings& settings);
    void RecomputeAllProposalResults();
    void SyncDone(TRVXSyncThread& job);
    // The service signed in another user than the device's: with nothing of the device's user
    // unsent, the device is cleared for the new user, whose first synchronisation Welcome runs once
    // this window is closed; otherwise the password typed for the run goes, the store keeps the one
    // it had, and the clear is offered.
    void AnotherUserSignedIn(const TRecordedRun& run);
    // The device cleared for the account; the completion says so and why.
    void ClearForAccount(TClearedAccount account, const TSyncCause& cause);
    void ClearedFor(const TClearedAccount& account, const TSyncCause& cause);
    void ShowCompletion();
    void OnStageStart(TRVXSyncThread& sender, TRVXSyncStage lastStage, TRVXSyncStage currentStage,
                      bool isSuccess) override;
    void OnStageEnd(TRVXSyncThread& sender, TRVXSyncStage lastStage, TRVXSyncStage currentStage,
                    bool isSuccess) override;
    void OnStageProgress(TRVXSyncThread& sender, TRVXSyncStage currentStage, const QString& message,
                         bool isSuccess) override;
    void OnDone(TRVXSyncThread& sender) override;

    std::vector<std::shared_ptr<TIBF_File>> completedCases;
    int numberOfClosedFiles = 0;
    QString introduction;
    QString completionTitle;
    QString completionDetail;
    QString typedPassword;
    // The password the store held before the one typed for the running attempt replaced it.
    std::optional<QString> passwordBefore;
    // The account the service accepted in place of the device's user, for the clear offered.
    std::optional<TClearedAccount> clearOffered;
    bool deviceCleared = false;
    QString clearedText;
    TSyncCause lastFailure;
    std::vector<TSyncFileNotice> lastNotices;
    bool markersVisible = false;
    bool markersRunning = false;
    bool buttonsEnabled = true;
    bool completionShown = false;
    bool completionWarns = false;
    bool runSucceeded = false;
    bool needsPassword = false;
    bool running = false;
    bool canLeave = true;
    TSyncProgressLines lines;
    std::unique_ptr<TRVXSyncThread> syncThread;
};
