/*
 * Builds and takes down the application object, connects the services around it, opens the local
 * store and answers questions about case files. The constructor installs callbacks that reach back
 * into the object, and the destructor withdraws them before the store closes. InitializeMainView
 * has to run before Startup, because loading the programs needs an open store. Writes of the store
 * come back through its observer to MarkFilesOfStoreWrites, which marks the files they touch as
 * modified.
 */
#include "app/FOApplication.h"

#include "app/CaseHelpers.h"
#include "app/DeviceClear.h"
#include "app/CaseLookups.h"
#include "app/LocalDatabase.h"
#include "app/ModifiedFileMarks.h"
#include "app/MessageService.h"
#include "app/ServiceWiring.h"
#include "model/Entities.h"
#include "model/json/StageEnvironment.h"
#include "model/json/StageModels.h"
#include "platform/core/MemoryPolicy.h"
#include "platform/core/Trace.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>
#include <array>
#include <optional>
#include <utility>
#include <stdexcept>

namespace {

TFOApplication* theApplication = nullptr;

// Raises a readable error when something asks for the store before InitializeMainView has opened
// it, in place of following a null pointer.
TLocalDatabase& LocalStore()
{
    if (!LocalDB)
        throw std::logic_error("The local store is not open");
    return *LocalDB;
}
constexpr int kSearchIndexPollMs = 10;

// An unset, zero or negative count reads as 1, so it can never wipe out the product it is part of.
int AtLeastOne(const NInt& count)
{
    return count.HasValue() && count.Value() > 0 ? count.Value() : 1;
}

using HistoryState = JSONModel_AreaItemHistoryItemState;

// The states of an item's stage entry that count it in a file of a stage-bound type; none for the
// other types, which count every item that is not deleted.
std::optional<std::array<HistoryState, 3>> CountedStates(TEnumFileType fileType)
{
    using S = HistoryState;
    switch (fileType) {
    case TEnumFileType::InstallationDataNoTransformations:
        return std::array{S::hisNotInstalled, S::hisInstalled, S::hisInstallFailed};
    case TEnumFileType::VerificationDataNoTransformations:
        return std::array{S::hisNotInspected, S::hisInspected, S::hisInspectFailed};
    case TEnumFileType::CallbackNoTransformations:
        return std::array{S::hisNotInstalledCallback, S::hisInstalledCallback, S::hisInstallCallbackFailed};
    default:
        return std::nullopt;
    }
}

}

TFOApplication::TFOApplication(std::unique_ptr<IAreaItemLookup> searchIndex)
    : areaItemlookup(std::move(searchIndex))
{
    // Tested before any global hook is replaced. Since a constructor that throws runs no
    // destructor, the first object and its hooks stay as they were.
    if (theApplication)
        throw std::logic_error("There is already an application object");
    memory::ApplyPolicy();
    RegisterModelClasses();
    TStartupEnvironment environment;
    // The store is looked up at each call and not captured: it does not exist yet at this point,
    // and its object manager can be renewed later.
    environment.objectManager = []() -> db::ObjectManager& { return LocalStore().ObjectManager(); };
    environment.documentsFolder = [] { return DocumentsFolder(); };
    environment.secretsKeptBeyondTheRun = [] { return LocalStore().SecretsKeptBeyondTheRun(); };
    // Goes through `extensions` at the time of the call, so a RehashFiles that is replaced after
    // construction is also the one start-up uses.
    environment.rehashFiles = [this] {
        if (extensions.RehashFiles)
            extensions.RehashFiles();
    };
    environment.finishDeviceClear = [] { FinishDeviceClear(); };
    extensions.RehashFiles = [this] { RehashFiles(); };
    extensions.LoadProgramDefinitions = [this] { LoadProgramDefinitions(); };
    extensions.SetPermissionsForProgram = [this](const std::shared_ptr<TIBF_Program>& program) {
        permissions.SetPermissionsForProgram(program);
    };
    startupObject = std::make_unique<TStartupObject>(std::move(environment), presentationController);
    // Published only once startupObject exists, since StartupObject() dereferences it without a
    // test.
    theApplication = this;
    InstallApplicationState(this);
    StageEnvironment stage;
    stage.signedInUser = [this] { return StageUser{GetUserID(), GetUserFullname()}; };
    stage.settingsUserID = [this] { return GetUserID(); };
    stage.currentFileType = [this]() -> std::optional<TEnumFileType> {
        if (!currentFile)
            return std::nullopt;
        return currentFile->FileType();
    };
    InstallStageEnvironment(std::move(stage));
    SetSettingsRowSource([this] { return startupObject->Settings(); });
}

TFOApplication::~TFOApplication()
{
    // These callbacks hold `this`, so they are withdrawn while the members are still alive. The
    // store services go before the store they were given, and theApplication is cleared last, so
    // FOApplication() still answers while the store closes.
    SetSettingsRowSource({});
    InstallStageEnvironment({});
    InstallApplicationState(nullptr);
    if (openedLocalDB) {
        InstallStoreServices(nullptr);
        LocalDB.reset();
    }
    theApplication = nullptr;
}

TFOApplication& FOApplication()
{
    if (!theApplication)
        throw std::logic_error("The application object does not exist");
    return *theApplication;
}

void TFOApplication::InitializeMainView(QObject* view, IControllerMain* mainController)
{
    MainView = view;
    presentationController.controllerMain = mainController;
    LocalDB = std::make_unique<TLocalDatabase>(credentialStore);
    // Set only after the store was created, so the destructor closes a store this object opened
    // and leaves any other alone.
    openedLocalDB = true;
    // The observer holds `this`; it goes with the store, which the destructor closes before the
    // object is gone.
    LocalDB->SetWriteObserver([this](const std::vector<rtti::ObjectPtr>& written) { MarkFilesOfStoreWrites(written); });
    InstallStoreServices(LocalDB.get());
    if (const QString moved = LocalDB->MovedAsideMessage(); !moved.isEmpty()) {
        // The note that repeats the message at the next start goes only once the user has read it.
        MessageService().ShowMessageThen(moved, [] {
            // The user may close the message after the store has gone, so it is tested again.
            if (LocalDB)
                LocalDB->MovedAsideMessageShown();
        });
    }
    // The folder is made early, but a failure is only logged and the start goes on.
    try {
        GetPhotosFolder();
    } catch (const std::exception& e) {
        trace::Write(QStringLiteral("TFOApplication: failed to create photos directory, ") + QString::fromUtf8(e.what()));
    }
}

void TFOApplication::Startup()
{
    // The controllers have to be ready before StartWorkingAction, which presents the first screen.
    presentationController.InitializeControllers();
    startupObject->StartWorkingAction();
    UpdateAreaItemLookup();
    if (extensions.InitializeCustomMeasures)
        extensions.InitializeCustomMeasures();
}

void TFOApplication::StartupForAccountChange()
{
    // Unlike Startup, this neither prepares the controllers nor registers the custom measures
    // again; both are kept from the first start.
    startupObject->ClearForAccountChange();
    startupObject->StartWorkingAction();
    UpdateAreaItemLookup();
}

void TFOApplication::UpdateAreaItemLookup()
{
    if (areaItemlookup)
        areaItemlookup->Initialize();
    if (extensions.LoadProgramDefinitions)
        extensions.LoadProgramDefinitions();
}

void TFOApplication::LoadProgramDefinitions()
{
    programCaches.Load(LocalStore().ObjectManager().FindAll<TIBF_Program>());
}

// Program, last stage and proposal selection follow the file. Setting the same file again is not
// skipped: the stage is read anew and the proposal index returns to -1, while SetCurrentProgram
// does nothing if the program object is the same.
void TFOApplication::SetCurrentFile(std::shared_ptr<TIBF_File> value)
{
    currentFile = std::move(value);
    jsonmodel::ReadingFile(currentFile ? currentFile->ID().toString(QUuid::WithBraces) : QString());
    if (currentFile) {
        SetCurrentProgram(currentFile->_Program());
        // A copy taken at this moment, not a live view of the file's configuration.
        lastFileStageID = CurrentStageOf(*currentFile);
    } else {
        SetCurrentProgram(nullptr);
        lastFileStageID = 0;
    }
    currentProposalIndex = -1;
}

void TFOApplication::SetCurrentProgram(std::shared_ptr<TIBF_Program> value)
{
    // Compares the objects, not their ids: another loaded copy of the same program counts as a
    // change and has its permissions loaded again.
    if (value == currentProgram)
        return;
    currentProgram = std::move(value);
    if (extensions.SetPermissionsForProgram)
        extensions.SetPermissionsForProgram(currentProgram);
}

QString TFOApplication::GetUserID() const
{
    const auto& settings = startupObject->Settings();
    // The result is empty both while no settings are loaded and when the row holds no id.
    return settings ? settings->UserID().GetValueOrDefault() : QString();
}

QString TFOApplication::GetUserFullname() const
{
    const auto& settings = startupObject->Settings();
    return settings ? settings->FullName().GetValueOrDefault() : QString();
}

bool TFOApplication::IsCurrentFileReadOnly() const
{
    return currentFile && IsFileReadOnly(*currentFile);
}

void TFOApplication::MarkCurrentFileAsChanged()
{
    // The flags first: a synchronisation's worker thread stops here without touching the current file.
    if (isSynchronizing || IsDeserializing() || !currentFile)
        return;
    MarkFileAsChanged(*currentFile);
}

void TFOApplication::MarkFileAsChanged(const TIBF_File& file)
{
    // The order matters: the file is marked even when nobody listens, and the listener hears
    // nothing when the mark was refused.
    if (MarkFileModified(file) && onFileMarked)
        onFileMarked(file);
}

void TFOApplication::MarkFilesOfStoreWrites(const std::vector<rtti::ObjectPtr>& written)
{
    // The flags first: a synchronisation's worker thread stops here without touching the settings.
    if (isSynchronizing || IsDeserializing() || rehashing)
        return;
    // The anchor's files are handed over as a function, so the anchor is touched only if
    // FilesOfWrites asks for them; without an anchor the list is empty.
    const auto files = FilesOfWrites(written, [this] {
        const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(startupObject->AnchorObject());
        return anchor ? anchor->TransferFiles().ToVector() : std::vector<std::shared_ptr<TIBF_File>>{};
    });
    for (const auto& file : files)
        MarkFileAsChanged(*file);
}

void TFOApplication::RefreshAnchor()
{
    if (const auto& anchor = startupObject->AnchorObject())
        LocalStore().ObjectManager().Refresh(anchor);
}

int TFOApplication::GetAreaCount(const TIBF_File& theFile) const
{
    // Areas with the counts 3, unset and 0 give 3 + 1 + 1 = 5; a deleted area adds nothing.
    int count = 0;
    for (const auto& area : theFile.Areas().ToVector())
        if (area && IsAreaNotDeleted(*area))
            count += AtLeastOne(area->AreaCount());
    return count;
}

int TFOApplication::GetAreaItemCount(const TIBF_File& theFile) const
{
    return GetAreaItemCount(theFile, CurrentStageOf(theFile));
}

int TFOApplication::GetAreaItemCount(const TIBF_File& theFile, int stageID) const
{
    int count = 0;
    for (const auto& area : theFile.Areas().ToVector()) {
        if (!area || !IsAreaNotDeleted(*area))
            continue;
        // The area's count multiplies each of its items: in an area counted 3 times, items with
        // the counts 2 and unset give 3 * 2 + 3 * 1 = 9.
        const int areaCount = AtLeastOne(area->AreaCount());
        for (const auto& item : area->AreaItems().ToVector())
            if (IsItemCountedForStage(item.get(), theFile.FileType(), stageID))
                count += areaCount * AtLeastOne(item->ItemCount());
    }
    return count;
}

bool TFOApplication::IsItemCountedForStage(const TIBF_AreaItem* item, TEnumFileType fileType, int stageID) const
{
    if (!item)
        return false;
    if (const auto area = item->Area(); area && !IsAreaNotDeleted(*area))
        return false;
    // Deletion is tested before the file type, so a deleted item is left out even for the types
    // that otherwise count everything.
    const auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().GetValueOrDefault());
    if (history->itemState == JSONModel_AreaItemObjectState::iosDeleted)
        return false;
    const auto counted = CountedStates(fileType);
    if (!counted)
        return true;
    // The first entry of the stage decides, and later ones with the same id are not looked at. An
    // item without an entry for the stage is not counted; nor is one in state hisInspected when
    // the file is of type InstallationDataNoTransformations.
    for (const auto& entry : history->stages)
        if (entry && entry->stageID == stageID)
            return std::find(counted->begin(), counted->end(), entry->state) != counted->end();
    return false;
}

void TFOApplication::SendSignableDocumentReceived()
{
    QCoreApplication* ui = QCoreApplication::instance();
    // From another thread the call blocks until the UI thread has run this, so the caller must not
    // hold a lock the handler needs, or both would wait for each other.
    auto raise = [this] { RunGuarded([this] { DoOnSignableDocumentReceived(); }); };
    // Waiting for the UI thread on the UI thread itself would never end.
    if (QThread::currentThread() == ui->thread())
        raise();
    else
        QMetaObject::invokeMethod(ui, raise, Qt::BlockingQueuedConnection);
}

std::shared_ptr<TRESTServiceModel> TFOApplication::CurrentRESTData() const
{
    // The pointer is copied under the lock, which gives the caller a share of its own that a later
    // replacement cannot take away.
    std::lock_guard guard(restDataLock);
    return currentRESTData;
}

void TFOApplication::SetCurrentRESTData(std::shared_ptr<TRESTServiceModel> model)
{
    // Declared outside the locked block, so that if this was the last share, the old model is
    // destroyed after the lock is released and cannot hold up readers.
    std::shared_ptr<TRESTServiceModel> previous;
    {
        std::lock_guard guard(restDataLock);
        previous = std::exchange(currentRESTData, std::move(model));
    }
}

void TFOApplication::DoOnSignableDocumentReceived()
{
    if (OnSignableDocumentReceived)
        OnSignableDocumentReceived(*this);
}

void TFOApplication::WithSearchIndexPaused(const std::function<void()>& storeWork)
{
    IAreaItemLookup* index = areaItemlookup.get();
    // An index whose list is already available has no load to pause, and the work then runs
    // directly.
    const bool pause = index && !index->IsListAvailable();
    if (pause) {
        index->Pause();
        // Pause is only a request, so the work waits until the load has really stopped. The load
        // may also end or complete its list without ever pausing; without those two tests this
        // loop would then never finish.
        while (index->IsThreadRunning() && !index->IsPaused() && !index->IsListAvailable())
            QThread::msleep(kSearchIndexPollMs);
    }
    // Created before the work runs, so the index resumes even when storeWork throws.
    const auto resume = qScopeGuard([&] {
        if (!pause)
            return;
        index->Resume();
        // Waits until the pause is really over, so that a call straight after this one does not
        // take the old paused state for its own.
        while (index->IsPaused())
            QThread::msleep(kSearchIndexPollMs);
    });
    storeWork();
}
