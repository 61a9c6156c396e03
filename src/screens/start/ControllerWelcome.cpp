#include "screens/start/ControllerWelcome.h"

#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "app/SignInCredentials.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "screens/account/ServiceMode.h"
#include "screens/start/SyncCompletion.h"
#include "screens/start/SyncScreenSteps.h"

#include <QPointer>

namespace {

constexpr int kContinueDelayMs = 1000;

// How the held-work panel's button is used: it clears only for an account the service accepts.
const QString kClearWay = QStringLiteral("To clear this device for another account, type that account's user name and "
                                         "password, then tap Clear This Device: all of the work above will be lost.");

bool IsTrue(const NBool& flag)
{
    return flag.GetValueOrDefault();
}

// The downloads without which the device cannot work; user data and logos may follow later.
bool EssentialDownloadsDone(const TFOSyncState& state)
{
    return state.IsClassMappingsLoaded() && state.IsAreaItemsDownloaded() && state.IsProgramsDownloaded()
           && state.IsFilesDownloaded() && state.IsPhotosDownloaded();
}

void RebuildMappings()
{
    ValueListClassMappings().Initialize();
    AreaItemClassMappings().Initialize();
}

}

TControllerWelcome::TControllerWelcome()
{
    delayTimer.setSingleShot(true);
    delayTimer.setInterval(kContinueDelayMs);
    connect(&delayTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { ContinueToHome(); }); });
}

TControllerWelcome::~TControllerWelcome()
{
    WaitForRunEnd(running);
}

std::vector<TRVXSyncStage> TControllerWelcome::FirstSyncStages(const TFOSyncState& state)
{
    using S = TRVXSyncStage;
    std::vector<S> stages{S::rvxssConnect};
    if (!IsTrue(state.IsUserLoaded()))
        stages.push_back(S::rvxssGetUser);
    if (!state.IsClassMappingsLoaded())
        stages.push_back(S::rvxssGetDefinitions);
    if (!state.IsProgramsDownloaded())
        stages.push_back(S::rvxssGetPrograms);
    if (!state.IsAreaItemsDownloaded())
        stages.push_back(S::rvxssGetAreaItems);
    if (!state.IsFilesDownloaded()) {
        stages.push_back(S::rvxssGetFiles);
        stages.push_back(S::rvxssPostDownloadActivities);
    }
    if (!state.IsPhotosDownloaded())
        stages.push_back(S::rvxssGetPhotos);
    if (!IsTrue(state.IsLogosDownloaded()))
        stages.push_back(S::rvxssGetLogos);
    stages.push_back(S::rvxssDisConnect);
    return stages;
}

QString TControllerWelcome::GetFirstSyncFailureText(const TRVXSyncThread& job, const TSyncCause& failure,
                                                    const TFOSyncState* state)
{
    QString reason;
    if (failure.IsStorageFull())
        reason = SyncFailureSentence(failure) + QStringLiteral(" Free some space on this device.");
    else if (!job.isConnected && failure.kind == TSyncFailure::Unreachable)
        reason = QStringLiteral("No Connection. ") + job.ErrorPlainText();
    else if (!job.isConnected)
        reason = job.ErrorPlainText();
    else if (!state)
        reason = SyncFailureSentence(failure);
    else if (!state->IsClassMappingsLoaded())
        reason = QStringLiteral("Class Mappings not loaded");
    else if (!state->IsAreaItemsDownloaded())
        reason = QStringLiteral("Catalogs not loaded");
    else if (!state->IsProgramsDownloaded())
        reason = QStringLiteral("Programs not loaded");
    else if (!state->IsFilesDownloaded())
        reason = QStringLiteral("Files not loaded");
    else if (!state->IsPhotosDownloaded())
        reason = QStringLiteral("Photos not loaded");
    return QStringLiteral("Failed: ") + reason;
}

void TControllerWelcome::BeforeEnterView()
{
    FOApplication().isSynchronizing = true;
    delayTimer.stop();
    canLeave = true;
    const auto settings = CurrentSettings();
    entries = {settings->Username(), settings->Password(), settings->PortalURL()};
    company = settings->Company();
    headerUserName = settings->IsUserAndPasswordCorrect() ? settings->Username() : QString();
    entriesEnabled = true;
    // Welcome is entered once at each start and after a wipe: what an attempt before showed
    // belongs to the previous account.
    lines.ClearLines();
    lines.ClearLog();
    deviceHeldText.clear();
    clearConfirmed = false;
    setupFailed = false;
    marksRunning = false;
    emit Entered();
    emit EntriesReplaced();
    emit Changed();
}

void TControllerWelcome::AfterEnterView()
{
    StopSearchIndexLoad();
    // Credentials the service accepted before start the run at once, as long as the password
    // could be read back; without a lasting keyring the user types it again.
    if (StoredSignInCredentials(*CurrentSettings())) {
        StartFirstSync(StoredEntries());
        return;
    }
    progressVisible = false;
    ShowHeldWork();
    emit Changed();
}

bool TControllerWelcome::EntriesComplete() const
{
    const bool credentialsGiven = SignInRefusal(entries.username, entries.password).isEmpty();
    const bool addressGiven = !entries.serviceURL.trimmed().isEmpty();
    if (!credentialsGiven)
        MessageService().ShowMessage(QStringLiteral("Password or Username is missing!"));
    if (!addressGiven)
        MessageService().ShowMessage(QStringLiteral("Service URL is missing! Contact support!"));
    return credentialsGiven && addressGiven;
}

void TControllerWelcome::FinalizeAccountSetup()
{
    if (running || !EntriesComplete())
        return;
    // Typed now: not signed in, and not stored, until the service accepts them.
    headerUserName.clear();
    StartFirstSync(entries);
}

TControllerWelcome::TEntries TControllerWelcome::StoredEntries()
{
    const auto settings = ReloadSettingsRow();
    return {settings->Username(), settings->Password(), settings->PortalURL()};
}

void TControllerWelcome::ShowHeldWork()
{
    const TUnsentWork work = FindUnsentWork();
    if (work.IsEmpty())
        return;
    const QString whose = work.user.isEmpty() ? QString() : QStringLiteral(" of ") + work.user;
    deviceHeldText = QStringLiteral("This device holds work%1 that is not sent yet.").arg(whose) + u'\n'
                     + HeldWorkText(work.user, work.Lines(), QString()) + u'\n' + kClearWay;
}

QString TControllerWelcome::ProgressTitle() const
{
    return setupFailed ? QStringLiteral("Account setup failed") : QStringLiteral("Finalizing account setup...");
}

void TControllerWelcome::ClearDevice()
{
    if (running || deviceHeldText.isEmpty())
        return;
    // The panel asks for them: the device is cleared only for an account the service accepts.
    if (!SignInRefusal(entries.username, entries.password).isEmpty()) {
        MessageService().ShowMessage(QStringLiteral("Type the user name and password of the account to clear this device for."));
        return;
    }
    if (!EntriesComplete())
        return;
    QPointer<TControllerWelcome> self(this);
    MessageService().Confirm(
        FindUnsentWork().Question(),
        [self](bool yes) {
            if (!yes || !self)
                return;
            RunGuarded([&] {
                self->clearConfirmed = true;
                self->FinalizeAccountSetup();
                // Not started (an entry missing): nothing is cleared.
                if (!self->running)
                    self->clearConfirmed = false;
            });
        },
        TDefaultAnswer::No);
}

void TControllerWelcome::StartFirstSync(const TEntries& credentials)
{
    deviceHeldText.clear();
    entriesEnabled = false;
    canLeave = false;
    setupFailed = false;
    try {
        // A clear that stopped half-way is finished before anyone signs in: the store names no user
        // then, and the previous account's files must not pass to the one that signs in.
        if (IsDeviceClearBegun(*ReloadSettingsRow())) {
            StopSearchIndexLoad();
            FOApplication().SetCurrentFile(nullptr);
            FinishDeviceClear();
        }
        FOApplication().StartupObject().CheckAnchorObject();
        const auto settings = ReloadSettingsRow();
        runEntries = credentials;
        lines.AppendRunHeader(credentials.username, credentials.serviceURL);
        syncThread.reset();
        syncThread = std::make_unique<TRVXSyncThread>(credentials.serviceURL, credentials.username, credentials.password);
        syncThread->SetEvents(this);
        syncThread->SetStages(FirstSyncStages(*settings->SyncState()));
        syncThread->Execute();
    } catch (...) {
        // No run started: the entries stay open for another try.
        SetupFailedNow();
        emit Changed();
        throw;
    }
    // The job's events reach this thread only after this returns, so its end cannot come first.
    running = true;
    progressVisible = true;
    marksRunning = true;
    emit Changed();
}

void TControllerWelcome::OnStageStart(TRVXSyncThread& sender, TRVXSyncStage, TRVXSyncStage currentStage, bool)
{
    RunGuarded([&] {
        lines.StageStarted(sender, currentStage);
        emit Changed();
    });
}

void TControllerWelcome::OnStageEnd(TRVXSyncThread& sender, TRVXSyncStage, TRVXSyncStage currentStage, bool isSuccess)
{
    RunGuarded([&] {
        if (currentStage == TRVXSyncStage::rvxssConnect && isSuccess)
            headerUserName = runEntries.username;
        lines.StageEnded(sender, currentStage, isSuccess);
        emit Changed();
    });
}

void TControllerWelcome::OnStageProgress(TRVXSyncThread& sender, TRVXSyncStage currentStage, const QString& message, bool)
{
    RunGuarded([&] {
        lines.StageProgress(currentStage, message, sender.ProgressPlainText());
        emit Changed();
    });
}

void TControllerWelcome::OnDone(TRVXSyncThread& sender)
{
    running = false;
    // A run whose results could not be recorded counts as failed: the user can try again.
    if (!RunGuarded([&] { FirstSyncDone(sender); }))
        SetupFailedNow();
    emit Changed();
}

void TControllerWelcome::FirstSyncDone(TRVXSyncThread& job)
{
    const TRecordedRun run = RecordRunGuarded(lines, job);
    const TSyncFailure kind = job.failure.kind;
    if (run.settings && (kind == TSyncFailure::AnotherUser || (kind == TSyncFailure::AnotherUsersWork && clearConfirmed))) {
        ClearForNewUser(job.failure);
        return;
    }
    clearConfirmed = false;
    if (kind == TSyncFailure::AnotherUsersWork) {
        KeepForDeviceUser(job.failure);
        return;
    }
    const auto& settings = run.settings;
    // A sign-in the service has not accepted proves nobody: a name other than that of the user the
    // store belongs to reaches none of the store's files.
    const bool unprovenOtherName = !job.isConnected && settings && !settings->UserID().GetValueOrDefault().isEmpty()
                                   && settings->Username().trimmed().compare(runEntries.username.trimmed(), Qt::CaseInsensitive) != 0;
    TFOSyncState* state = settings && !unprovenOtherName ? settings->SyncState().get() : nullptr;
    if (state && EssentialDownloadsDone(*state) && !state->IsFirstSyncDone()) {
        state->SetIsFirstSyncDone(true);
        SaveSettingsRow(settings);
        RebuildMappings();
    }
    if (state && state->IsFirstSyncDone()) {
        lines.SetStageLine(QStringLiteral("Done..."));
        FOApplication().UpdateAreaItemLookup();
        delayTimer.start();
        return;
    }
    // A password the service refused signs nobody in.
    if (settings && !settings->IsUserAndPasswordCorrect())
        headerUserName.clear();
    SetupFailedNow();
    lines.SetStageLine(GetFirstSyncFailureText(job, run.failure, state) + QStringLiteral("\r\nTry again or contact support."));
}

void TControllerWelcome::ClearForNewUser(const TSyncCause& cause)
{
    clearConfirmed = false;
    QString cleared = ClearedForText(runEntries.username);
    if (!cause.reusedName.isEmpty())
        cleared += QStringLiteral(": the service now knows this user name as another account");
    lines.AppendLog(cleared);
    // The service has just accepted these: the first synchronisation signs in with them at once.
    EnterServiceMode({runEntries.serviceURL, runEntries.username, runEntries.password, true});
    // The finished job is freed by the next start, outside its own end.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { StartFirstSync(StoredEntries()); }); });
}

void TControllerWelcome::KeepForDeviceUser(const TSyncCause& cause)
{
    entries.password.clear();
    emit EntriesReplaced();
    headerUserName.clear();
    // Named as the store has them again.
    TSyncCause told = cause;
    told.deviceUser = StoreUserName(*CurrentSettings());
    deviceHeldText = AnotherUserText(told) + u'\n' + kClearWay;
    SetupFailedNow();
    lines.SetStageLine(QStringLiteral("Failed: ") + SyncFailureSentence(cause));
}

void TControllerWelcome::SetupFailedNow()
{
    entriesEnabled = true;
    setupFailed = true;
    // Whatever failed, the work still held on the device stays in view, with the way to clear it.
    RunGuarded([this] {
        if (deviceHeldText.isEmpty())
            ShowHeldWork();
    });
}

void TControllerWelcome::ContinueToHome()
{
    canLeave = true;
    delayTimer.stop();
    TFOApplication& application = FOApplication();
    application.RefreshAnchor();
    application.RehashFiles();
    RebuildMappings();
    application.presentationController.PresentView(TViewEnum::Home);
}

void TControllerWelcome::CopyLogToClipboard()
{
    CopyToClipboard(lines.LogText());
}

void TControllerWelcome::AfterLeaveView()
{
    // Freeing the finished job deletes a session token its run left open.
    syncThread.reset();
}
