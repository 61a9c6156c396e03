#include "screens/start/ControllerSynchronize.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "app/SignInCredentials.h"
#include "app/WaitMessage.h"
#include "model/Entities.h"
#include "model/json/JsonModel.h"
#include "proposal/MeasuresEngine.h"
#include "screens/account/ServiceMode.h"
#include "screens/start/SyncCompletion.h"
#include "screens/start/SyncScreenSteps.h"

#include <QPointer>
#include <algorithm>
#include <array>

namespace {

QString FileName(const TIBF_File& file)
{
    const QString company = file.ClientInfo() ? file.ClientInfo()->Company() : QString();
    return company.isEmpty() ? file.FileID() : company;
}

}

TControllerSynchronize::~TControllerSynchronize()
{
    WaitForRunEnd(running);
}

const std::vector<TRVXSyncStage>& TControllerSynchronize::SyncNowStages()
{
    using S = TRVXSyncStage;
    static const std::vector<S> stages = {
        S::rvxssConnect,   S::rvxssGetUser,          S::rvxssPostPhotos,        S::rvxssPostFiles,
        S::rvxssPostUploadActivities, S::rvxssGetDefinitions, S::rvxssGetPrograms, S::rvxssGetFiles,
        S::rvxssPostDownloadActivities, S::rvxssGetPhotos, S::rvxssUpdateAreaItems, S::rvxssGetLogos,
        S::rvxssUpdateUser, S::rvxssDisConnect};
    return stages;
}

QString TControllerSynchronize::IntroductionText(int numberOfDoneFiles)
{
    static const std::array<const char*, 5> counted = {nullptr, "one", "two", "three", "four"};
    QString opening;
    if (numberOfDoneFiles <= 0) {
        opening = QStringLiteral("There are no Done files to sync with Nimbrel.");
    } else {
        const QString count = numberOfDoneFiles < int(counted.size()) ? QString::fromLatin1(counted[size_t(numberOfDoneFiles)])
                                                                      : QString::number(numberOfDoneFiles);
        opening = QStringLiteral("You are about to sync %1 %2 marked as Done with Nimbrel, and back up all other files "
                                 "that you are working on.")
                      .arg(count, numberOfDoneFiles == 1 ? QStringLiteral("file") : QStringLiteral("files"));
    }
    return opening + QStringLiteral("\n\nAfter successful synchronization, all Done files will be removed from this "
                                    "device. The sync process will also download new files from Nimbrel that were "
                                    "assigned to you.");
}

void TControllerSynchronize::RecomputeProposalResults(const std::shared_ptr<TIBF_File>& file)
{
    // Worked out of the measures as the file goes up: a done file's as stored.
    TMeasuresEngine engine;
    engine.SetFile(file);
    std::vector<QString> proposalIDs;
    for (const auto& proposal : engine.GetProposals().items)
        proposalIDs.push_back(proposal->id);
    AllProposalResults results;
    // The stored and uploaded results hold no non-finite number: the writer puts its sentinel there.
    constexpr auto kNonFinite = jsonmodel::NonFiniteNumbers::AsSentinel;
    for (const QString& id : proposalIDs) {
        engine.CalculateViewItemDataForProposal(id);
        engine.CalculateSavingsAndCost(id);
        results.items.push_back(
            jsonmodel::FromJson<ProposalResultProjections>(jsonmodel::ToJson(engine.ResultProjection(), kNonFinite)));
    }
    file->SetProposalResults(NString(jsonmodel::ToJson(results, kNonFinite)));
}

void TControllerSynchronize::PrepareView()
{
    completedCases.clear();
    completionShown = false;
    buttonsEnabled = true;
    syncThread.reset();
}

void TControllerSynchronize::BeforeEnterView()
{
    FOApplication().isSynchronizing = true;
    markersRunning = false;
    completionShown = false;
    deviceCleared = false;
    clearOffered.reset();
    buttonsEnabled = true;
    lines.SetStageLine(QStringLiteral("Backing up in-progress files"));
    emit Entered();
    emit Changed();
}

void TControllerSynchronize::AfterEnterView()
{
    canLeave = true;
    FOApplication().StartupObject().CheckAnchorObject();
    lines.ClearLog();
    StopSearchIndexLoad();
    FillCompletedCases();
    RecomputeAllProposalResults();
    FOApplication().RehashFiles();
    lines.ClearLines();
    markersVisible = false;
    AskForPasswordWhenNeeded(*CurrentSettings());
    introduction = IntroductionText(numberOfClosedFiles);
    emit Changed();
}

void TControllerSynchronize::AskForPasswordWhenNeeded(const TFOSettings& settings)
{
    needsPassword = !StoredSignInCredentials(settings);
    // A password typed before (on an earlier visit or for a refused run) is never offered again:
    // the user may have typed another one elsewhere since.
    typedPassword.clear();
}

void TControllerSynchronize::FillCompletedCases()
{
    completedCases.clear();
    const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(FOApplication().StartupObject().AnchorObject());
    if (anchor)
        completedCases = anchor->TransferFiles().ToVector();
    const auto firstOpen = std::stable_partition(completedCases.begin(), completedCases.end(),
                                                 [](const auto& file) { return IsFileReadOnly(*file); });
    numberOfClosedFiles = int(firstOpen - completedCases.begin());
}

void TControllerSynchronize::RecomputeAllProposalResults()
{
    const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(FOApplication().StartupObject().AnchorObject());
    if (!anchor)
        return;
    // A file whose measures cannot be projected keeps the results it had; the others are renewed
    // and every file still synchronises.
    for (const auto& file : anchor->TransferFiles().ToVector()) {
        try {
            RecomputeProposalResults(file);
        } catch (const std::exception& e) {
            lines.AppendLog(FileName(*file) + QStringLiteral(": the proposal results could not be computed: ")
                            + QString::fromUtf8(e.what()));
        }
    }
}

void TControllerSynchronize::StartSync()
{
    if (running)
        return;
    const auto settings = CurrentSettings();
    // A clear that did not finish: the store is no longer the account's it was, and Welcome's run
    // finishes the clear before it signs in.
    if (IsDeviceClearBegun(*settings)) {
        FOApplication().presentationController.PresentViewWithRemoveCurrent(TViewEnum::Welcome, true);
        return;
    }
    if (needsPassword) {
        const QString refusal = SignInRefusal(settings->Username(), typedPassword);
        if (!refusal.isEmpty()) {
            MessageService().ShowMessage(refusal);
            return;
        }
        // Stored now, so the run, the account screen and the next run all have what was typed
        // last, and it lasts the program's run where the platform keeps no secrets.
        passwordBefore = settings->Password();
        settings->SetPassword(typedPassword);
        SaveSettingsRow(settings);
    }
    buttonsEnabled = false;
    canLeave = false;
    completionShown = false;
    clearOffered.reset();
    lines.AppendRunHeader(settings->Username(), settings->PortalURL());
    try {
        syncThread.reset();
        syncThread = std::make_unique<TRVXSyncThread>(settings->PortalURL(), settings->Username(), settings->Password());
        syncThread->SetEvents(this);
        syncThread->SetStages(SyncNowStages());
        syncThread->Execute();
    } catch (...) {
        // No run started: the screen stays usable.
        buttonsEnabled = true;
        canLeave = true;
        emit Changed();
        throw;
    }
    // The job's events reach this thread only after this returns, so its end cannot come first.
    running = true;
    markersVisible = true;
    markersRunning = true;
    emit Changed();
}

void TControllerSynchronize::OnStageStart(TRVXSyncThread& sender, TRVXSyncStage, TRVXSyncStage currentStage, bool)
{
    RunGuarded([&] {
        lines.StageStarted(sender, currentStage);
        emit Changed();
    });
}

void TControllerSynchronize::OnStageEnd(TRVXSyncThread& sender, TRVXSyncStage, TRVXSyncStage currentStage,
                                        bool isSuccess)
{
    RunGuarded([&] {
        lines.StageEnded(sender, currentStage, isSuccess);
        emit Changed();
    });
}

void TControllerSynchronize::OnStageProgress(TRVXSyncThread& sender, TRVXSyncStage currentStage, const QString& message,
                                             bool)
{
    RunGuarded([&] {
        lines.StageProgress(currentStage, message, sender.ProgressPlainText());
        emit Changed();
    });
}

void TControllerSynchronize::OnDone(TRVXSyncThread& sender)
{
    running = false;
    RunGuarded([&] { SyncDone(sender); });
    buttonsEnabled = true;
    canLeave = true;
    emit Changed();
}

void TControllerSynchronize::SyncDone(TRVXSyncThread& job)
{
    const TRecordedRun run = RecordRunGuarded(lines, job);
    if (run.failure.kind == TSyncFailure::AnotherUsersWork || run.failure.kind == TSyncFailure::AnotherUser)
        RunGuarded([&] { AnotherUserSignedIn(run); });
    passwordBefore.reset();
    if (run.settings && !deviceCleared)
        AskForPasswordWhenNeeded(*run.settings);
    completionShown = true;
    runSucceeded = run.completed;
    lastFailure = run.failure;
    lastNotices = job.fileNotices;
    ShowCompletion();
}

void TControllerSynchronize::ShowCompletion()
{
    if (deviceCleared) {
        completionTitle = QStringLiteral("Device Cleared");
        completionDetail = clearedText;
        completionWarns = true;
        return;
    }
    // In plain words; the failure's technical text is in the log.
    const TSyncCompletion completion = SyncCompletion(runSucceeded, lastFailure, lastNotices);
    completionTitle = completion.title;
    completionDetail = completion.detail;
    completionWarns = completion.warns;
}

void TControllerSynchronize::AnotherUserSignedIn(const TRecordedRun& run)
{
    if (!run.settings)
        return;
    const auto& settings = run.settings;
    // The service has just accepted these: the first synchronisation after a clear signs in with them.
    const TClearedAccount account{settings->PortalURL(), settings->Username(), settings->Password(), true};
    if (run.failure.kind == TSyncFailure::AnotherUser) {
        ClearForAccount(account, run.failure);
        return;
    }
    clearOffered = account;
    if (passwordBefore) {
        settings->SetPassword(*passwordBefore);
        SaveSettingsRow(settings);
    }
}

void TControllerSynchronize::ClearForAccount(TClearedAccount account, const TSyncCause& cause)
{
    try {
        EnterServiceMode(account);
    } catch (...) {
        // Once its first write is in, the clear is the device's state whatever stopped it: no run
        // goes on the half-cleared store, and Welcome's run finishes the clear first.
        if (!IsDeviceClearBegun(*ReloadSettingsRow()))
            throw;
        ClearedFor(account, cause);
        throw;
    }
    ClearedFor(account, cause);
}

void TControllerSynchronize::ClearedFor(const TClearedAccount& account, const TSyncCause& cause)
{
    clearOffered.reset();
    deviceCleared = true;
    QString why = cause.reusedName.isEmpty()
                      ? QStringLiteral("the service signed in another user than %1").arg(cause.deviceUser)
                      : QStringLiteral("the service now knows this user name as another account than %1").arg(cause.deviceUser);
    clearedText = ClearedForText(account.user) + QStringLiteral(": ") + why
                  + QStringLiteral(". Nothing was sent. Close this window to download the files of this account.");
}

void TControllerSynchronize::ClearDevice()
{
    if (running || !clearOffered)
        return;
    QPointer<TControllerSynchronize> self(this);
    MessageService().Confirm(
        FindUnsentWork().Question(),
        [self](bool yes) {
            if (!yes || !self || !self->clearOffered)
                return;
            RunGuarded([&] { self->ClearForAccount(*self->clearOffered, self->lastFailure); });
            self->ShowCompletion();
            emit self->Changed();
        },
        TDefaultAnswer::No);
}

void TControllerSynchronize::CancelClick()
{
    FOApplication().presentationController.BackWithWaitMessage(ApplicationWaitMessage());
}

void TControllerSynchronize::CloseWindowClick()
{
    // A cleared device has nothing to go back to: Welcome downloads the new account's files.
    if (deviceCleared) {
        FOApplication().presentationController.PresentViewWithRemoveCurrent(TViewEnum::Welcome, true);
        return;
    }
    FOApplication().RehashFiles();
    CancelClick();
}

void TControllerSynchronize::CopyLogToClipboard()
{
    CopyToClipboard(lines.LogText());
}

void TControllerSynchronize::BeforeLeaveView()
{
    completedCases.clear();
    // Freeing the job deletes a session token its run left open.
    syncThread.reset();
}

void TControllerSynchronize::AfterLeaveView()
{
    FOApplication().UpdateAreaItemLookup();
}
