// The Welcome screen's decisions: first sign-in, the first synchronisation limited to the downloads
// still missing, its step lines and log, Home one second after success, and no leaving in between;
// the device kept for its user while that user's work is unsent, or cleared for another user.
#pragma once

#include "app/ViewControllerBaseImpl.h"
#include "cloud/RVXSyncThread.h"
#include "screens/start/SyncProgressLines.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

class TFOSyncState;

class TControllerWelcome final : public QObject, public TViewControllerBaseImpl, private ISyncJobEvents {
    Q_OBJECT
public:
    TControllerWelcome();
    // A run still going (the program is closing) is waited for: its worker writes the store and
    // reports to this controller.
    ~TControllerWelcome() override;

    void BeforeEnterView() override;
    void AfterEnterView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return canLeave; }

    // What the user typed, as typed.
    struct TEntries {
        QString username;
        QString password;
        QString serviceURL;
    };
    const TEntries& Entries() const { return entries; }
    void SetUsername(const QString& text) { entries.username = text; }
    void SetPassword(const QString& text) { entries.password = text; }
    void SetServiceURL(const QString& text) { entries.serviceURL = text; }

    const QString& Company() const { return company; }
    // The user the header shows as signed in: empty until the service has accepted the user (now,
    // or in an earlier attempt with the credentials stored).
    const QString& HeaderUserName() const { return headerUserName; }
    // User name, password and the Finalize button take input (the service address always does).
    bool EntriesEnabled() const { return entriesEnabled; }
    bool ProgressVisible() const { return progressVisible; }
    // The step marks pulse green from the first run on, and stop in the warning colour when a run
    // failed, until the next one starts.
    bool MarksRunning() const { return marksRunning; }
    bool SetupFailed() const { return setupFailed; }
    // The progress panel's title: setup in progress, or failed.
    QString ProgressTitle() const;
    bool IsRunning() const override { return running; }
    const TSyncProgressLines& Lines() const { return lines; }

    // "Finalize Account Setup".
    void FinalizeAccountSetup();
    // "Clear This Device", offered while the device holds unsent work: without a typed user name and
    // password says that they are needed; else asks service mode's question with "No" as its
    // default; on "Yes" the entries sign in, and once the service has accepted them for another user
    // the device is cleared for that user.
    void ClearDevice();
    // While the device holds unsent work (on entering, and after any attempt that failed, another
    // user's sign-in included): whose work the device holds, what of it, and how to go on; empty
    // otherwise and while an attempt runs.
    const QString& DeviceHeldText() const { return deviceHeldText; }
    void CopyLogToClipboard();
    // Allows leaving and presents Home (one second after a successful run).
    void ContinueToHome();

    // The stages a first synchronisation runs: connect, the downloads whose flags are not set, and
    // disconnect.
    static std::vector<TRVXSyncStage> FirstSyncStages(const TFOSyncState& state);
    // Why the first synchronisation is not done: a full storage, no sign-in (headed "No Connection."
    // only when the service was not reached), or the first download missing; without a state (the run
    // could not be recorded) the run's failure.
    static QString GetFirstSyncFailureText(const TRVXSyncThread& job, const TSyncCause& failure, const TFOSyncState* state);

signals:
    // Something the screen shows changed.
    void Changed();
    // The entries were filled from the settings: the edits take them.
    void EntriesReplaced();
    // The screen is being entered: its header shows the signed-in user.
    void Entered();

private:
    // The run signs in with these; the store takes them only once the service has accepted them.
    void StartFirstSync(const TEntries& credentials);
    // What the store holds, read again.
    static TEntries StoredEntries();
    // The held-work panel for unsent work on the device, whoever signs in next.
    void ShowHeldWork();
    // User name, password and address are given; what is missing is said.
    bool EntriesComplete() const;
    void FirstSyncDone(TRVXSyncThread& job);
    // The run ended without the first synchronisation done: the entries open for another try, and
    // the work the device still holds is shown again.
    void SetupFailedNow();
    // The service signed in another user: the device is cleared the way service mode clears it, for
    // the credentials of this attempt, and that user's first synchronisation starts.
    void ClearForNewUser(const TSyncCause& cause);
    // The service signed in another user while the device's user has work unsent: the store keeps
    // its user and credentials as they were, the typed password goes, and the screen says why.
    void KeepForDeviceUser(const TSyncCause& cause);
    void OnStageStart(TRVXSyncThread& sender, TRVXSyncStage lastStage, TRVXSyncStage currentStage,
                      bool isSuccess) override;
    void OnStageEnd(TRVXSyncThread& sender, TRVXSyncStage lastStage, TRVXSyncStage currentStage,
                    bool isSuccess) override;
    void OnStageProgress(TRVXSyncThread& sender, TRVXSyncStage currentStage, const QString& message,
                         bool isSuccess) override;
    void OnDone(TRVXSyncThread& sender) override;

    TEntries entries;
    QString company;
    QString headerUserName;
    // The credentials the running (or last) attempt signs in with.
    TEntries runEntries;
    // The user confirmed clearing the device for the user this attempt signs in.
    bool clearConfirmed = false;
    QString deviceHeldText;
    bool entriesEnabled = true;
    bool progressVisible = false;
    bool marksRunning = false;
    bool setupFailed = false;
    bool running = false;
    bool canLeave = true;
    TSyncProgressLines lines;
    QTimer delayTimer;
    std::unique_ptr<TRVXSyncThread> syncThread;
};
