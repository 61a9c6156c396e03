#include "cloud/RVXSyncThread.h"

#include "app/AreaItemLookup.h"
#include "app/BuildInfo.h"
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "cloud/LogoHelper.h"
#include "cloud/RVXAreaItems.h"
#include "cloud/RVXDefinitions.h"
#include "cloud/RVXFileActivities.h"
#include "cloud/RVXFiles.h"
#include "cloud/RVXPhotos.h"
#include "cloud/RVXPrograms.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "model/Organization.h"
#include "model/WorkerThread.h"
#include "model/json/AreaItemNotes.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QThread>
#include <QUuid>
#include <exception>
#include <set>
#include <stdexcept>

namespace {

constexpr int kIndexPollMs = 10;
constexpr int kSignOutTimeoutMs = 10000;

TStartupObject& Startup()
{
    return FOApplication().StartupObject();
}

TCorvaneObjectManager& Store()
{
    if (!LocalDB)
        throw std::logic_error("The local store is not open");
    return LocalDB->ObjectManager();
}

// The settings row, reloaded from the store; its sync state and user data are made when missing.
std::shared_ptr<TFOSettings> ReloadedSettings()
{
    Startup().ReloadSettings();
    return Startup().CompleteSettings();
}

void SaveSettings(const std::shared_ptr<TFOSettings>& settings)
{
    Store().SaveOrUpdate(settings);
    Store().Flush();
}

// The closing step of most stages: the stage's flag in the sync state, saved with the settings row.
void RecordOutcome(const std::function<void(TFOSyncState&)>& setFlag)
{
    const auto settings = ReloadedSettings();
    Startup().CheckAnchorObject();
    setFlag(*settings->SyncState());
    SaveSettings(settings);
}

// Writes every removal and insertion of a stage in one transaction.
void FlushReplacement()
{
    db::ForeignKeysOff foreignKeysOff(LocalDB->dbConnection());
    Store().Flush();
}

// The line of a value file for one item, by the mapping's column.
QString ValueLine(const TRVXModel_ValueListItem& item, const QString& columnName)
{
    if (columnName == u"FloatValue")
        return item.FloatValue.HasValue() ? numfmt::FormatGeneral(item.FloatValue.Value()) : QStringLiteral("0");
    if (columnName == u"IntegerValue")
        return QString::number(item.IntegerValue.GetValueOrDefault());
    return item.StringValue;
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString& errorText)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    errorText = QStringLiteral("\"%1\" cannot be written: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

}

TRVXSyncThread::TRVXSyncThread(const QString& url, const QString& username, const QString& pwd)
    : url(url), username(username), pwd(pwd), tokenObj(std::make_unique<TRVXToken>(url))
{
    using S = TRVXSyncStage;
    handlers = {
        {S::rvxssConnect, [this] { ConnectStage(); }},
        {S::rvxssGetUser, [this] { GetUserStage(); }},
        {S::rvxssUpdateUser, [this] { UpdateUserStage(); }},
        {S::rvxssDisConnect, [this] { DisconnectStage(); }},
        {S::rvxssGetDefinitions, [this] { GetDefinitionsStage(); }},
        {S::rvxssGetValueListItems, [this] { GetValueListItemsStage(); }},
        {S::rvxssUpdateValueLists, [this] { GetValueListItemsStage(); }},
        {S::rvxssGetAreaItems, [this] { GetAreaItemsStage(); }},
        {S::rvxssUpdateAreaItems, [this] { GetAreaItemsStage(); }},
        {S::rvxssGetPrograms, [this] { GetProgramsStage(); }},
        {S::rvxssRehashFiles, [this] { RehashFilesStage(); }},
        {S::rvxssGetLogos, [this] { GetLogosStage(); }},
        {S::rvxssGetFiles, [this] { GetFilesStage(); }},
        {S::rvxssGetPhotos, [this] { GetPhotosStage(); }},
        {S::rvxssPostPhotos, [this] { PostPhotosStage(); }},
        {S::rvxssPostFiles, [this] { PostFilesStage(); }},
        {S::rvxssPostUploadActivities, [this] { PostActivitiesStage(TRVXFileActivities::kUpload); }},
        {S::rvxssPostDownloadActivities, [this] { PostActivitiesStage(TRVXFileActivities::kDownload); }},
    };
}

TRVXSyncThread::~TRVXSyncThread()
{
    if (tokenObj && !tokenObj->Token().isEmpty()) {
        tokenObj->SetTimeoutMs(kSignOutTimeoutMs);
        tokenObj->DeleteToken();
    }
}

bool TRVXSyncThread::IsIgnorable(TRVXSyncStage stage)
{
    return stage == TRVXSyncStage::rvxssDisConnect || stage == TRVXSyncStage::rvxssPostDownloadActivities
           || stage == TRVXSyncStage::rvxssPostUploadActivities;
}

void TRVXSyncThread::Execute()
{
    threadReference = TWorkerThreads::ScheduleThread([this](TWorkerThread&) { RunStages(); },
                                                     [this](TWorkerThread&) {
                                                         if (events)
                                                             events->OnDone(*this);
                                                     });
}

void TRVXSyncThread::OnUiThread(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    // An exception of the UI side comes back to the worker, where the run loop handles it.
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void TRVXSyncThread::DoStageStart(TRVXSyncStage last, TRVXSyncStage current, bool success)
{
    lastStage = last;
    isSuccess = success;
    if (events)
        OnUiThread([&] { events->OnStageStart(*this, lastStage, current, isSuccess); });
}

void TRVXSyncThread::DoStageEnd(TRVXSyncStage last, TRVXSyncStage current, bool success)
{
    lastStage = last;
    isSuccess = success;
    if (events)
        OnUiThread([&] { events->OnStageEnd(*this, lastStage, current, isSuccess); });
}

void TRVXSyncThread::DoStageProgress(TRVXSyncStage, const QString& message, bool success)
{
    progressMessage = message;
    isSuccess = success;
    if (events)
        OnUiThread([&] { events->OnStageProgress(*this, currentStage, progressMessage, isSuccess); });
}

void TRVXSyncThread::RunStage(TRVXSyncStage stage)
{
    const auto handler = handlers.find(stage);
    if (handler == handlers.end()) {
        isSuccess = false;
        errorString = QStringLiteral("This synchronisation step is not available in this version");
        return;
    }
    handler->second();
}

void TRVXSyncThread::RunStages()
{
    using S = TRVXSyncStage;
    isCompleted = false;
    failure = TSyncFailure::None;
    fileNotices.clear();
    lastStage = S::rvxssNone;
    currentStage = S::rvxssNone;
    bool started = false;
    try {
        for (size_t p = 0; p < executionStages.size(); ++p) {
            currentStage = executionStages[p];
            FcurrentStageIndex = int(p + 1);
            isSuccess = false;
            started = false;
            int reconnects = 0;
            // The renewal clears errorString and sends its own request; a stage that finally fails
            // must still tell why.
            QString stageError;
            TSyncFailure stageFailure = TSyncFailure::None;
            DoStageStart(lastStage, currentStage, false);
            started = true;
            // A stage that fails is repeated once, after renewing the session. The disconnect
            // stage has dropped its session and is not repeated.
            for (;;) {
                RunStage(currentStage);
                if (!isSuccess) {
                    NameFailure();
                    stageFailure = FailureOfStage(currentStage);
                }
                stageError = errorString;
                if (isSuccess || currentStage == S::rvxssConnect || currentStage == S::rvxssDisConnect)
                    break;
                DoStageProgress(currentStage, QStringLiteral("Renew token and retry operation..."), false);
                DoStageStart(currentStage, S::rvxssConnect, false);
                ConnectStage();
                DoStageEnd(currentStage, S::rvxssConnect, isSuccess);
                ++reconnects;
                isSuccess = false;
                if (reconnects > 1)
                    break;
            }
            if (!isSuccess && !IsIgnorable(currentStage)) {
                if (!stageError.isEmpty())
                    errorString = stageError;
                failure = stageFailure;
                DoStageProgress(currentStage, QStringLiteral("Finally failed. Cannot ignore this error."), false);
                started = false;
                DoStageEnd(lastStage, currentStage, false);
                return;
            }
            if (!isSuccess)
                DoStageProgress(currentStage, QStringLiteral("Operation Failed repeatedly. Issue can be ignored. Continuing..."), false);
            // Passed, or failed where that may be ignored: the run keeps no error of this stage.
            errorString.clear();
            lastStage = currentStage;
            started = false;
            DoStageEnd(lastStage, currentStage, isSuccess);
        }
        isCompleted = true;
    } catch (const std::exception& e) {
        errorString = QString::fromUtf8(e.what());
        failure = TSyncFailure::Stopped;
    } catch (...) {
        errorString = QStringLiteral("unknown error");
        failure = TSyncFailure::Stopped;
    }
    if (started) {
        try {
            DoStageEnd(lastStage, currentStage, isSuccess);
        } catch (...) {
        }
    }
}

void TRVXSyncThread::NameFailure()
{
    if (!errorString.isEmpty() || !tokenObj)
        return;
    const TRVXResponse& answer = tokenObj->LastAnswer();
    if (!answer.answered)
        errorString = answer.failureMessage;
    else if (answer.status != 200)
        errorString = QStringLiteral("The service answered %1 %2").arg(answer.status).arg(answer.reason).trimmed();
}

void TRVXSyncThread::ReportFailure()
{
    NameFailure();
    DoStageProgress(currentStage, errorString, false);
}

TSyncFailure TRVXSyncThread::FailureOfStage(TRVXSyncStage stage) const
{
    if (!tokenObj)
        return TSyncFailure::Unreachable;
    const TRVXResponse& answer = tokenObj->LastAnswer();
    // A sign-in that was refused, or not even tried for want of a password.
    if (stage == TRVXSyncStage::rvxssConnect && (answer.status == 401 || (!answer.answered && answer.failureMessage.isEmpty())))
        return TSyncFailure::SignInRefused;
    return answer.answered ? TSyncFailure::UnusableAnswer : TSyncFailure::Unreachable;
}

void TRVXSyncThread::ConnectStage()
{
    errorString.clear();
    if (!tokenObj)
        tokenObj = std::make_unique<TRVXToken>(url);
    int code = 0;
    isSuccess = tokenObj->GetToken(username, pwd, code, errorString);
    isConnected = isSuccess;
    const auto settings = ReloadedSettings();
    settings->SetIsUserAndPasswordCorrect(isSuccess);
    if (isSuccess) {
        settings->SetUserID(NString(tokenObj->UserOID()));
        settings->SetFullName(NString(tokenObj->FullName()));
    }
    SaveSettings(settings);
}

void TRVXSyncThread::GetUserStage()
{
    errorString.clear();
    int code = 0;
    isSuccess = tokenObj->GetUser(code, errorString);
    const auto settings = ReloadedSettings();
    settings->SyncState()->SetIsUserLoaded(isSuccess);
    if (isSuccess) {
        const TRVXModel_User& user = *tokenObj->User();
        settings->SetUserID(NString(tokenObj->UserOID()));
        settings->SetFullName(NString(tokenObj->FullName()));
        TFOUserData& data = *settings->UserData();
        data.SetFullName(user.fullName);
        data.Setaddress(user.address);
        data.Setzip(user.zip);
        data.Setemail(user.email);
        data.Setphone1(user.phone1);
        data.Setphone2(user.phone2);
        data.Setfax(user.fax);
        data.Setorganization(user.organization);
        data.Setcity(user.city);
        data.Setstate(user.state);
        data.SetorganizationID(user.organizationID);
        data.Setrole(user.role);
        data.SetappContainer(user.appContainer);
        // A local change not yet sent wins over the service's value.
        if (!data.isExternalSystemUserIDUpdated().GetValueOrDefault())
            data.SetexternalSystemUserID(NString(user.ExternalSystemUserID));
    } else {
        ReportFailure();
    }
    SaveSettings(settings);
}

void TRVXSyncThread::UpdateUserStage()
{
    const auto settings = ReloadedSettings();
    const auto userData = settings->UserData();
    if (!userData->isExternalSystemUserIDUpdated().GetValueOrDefault()) {
        isSuccess = true;
        return;
    }
    errorString.clear();
    int code = 0;
    isSuccess = tokenObj->UpdateUser(*userData, Store(), code, errorString);
    if (!isSuccess)
        ReportFailure();
}

void TRVXSyncThread::DisconnectStage()
{
    isSuccess = tokenObj && tokenObj->DeleteToken();
    tokenObj.reset();
}

void TRVXSyncThread::GetDefinitionsStage()
{
    errorString.clear();
    int code = 0;
    TRVXValueListTypes valueListTypes(*tokenObj);
    TRVXAreaItemTypes areaItemTypes(*tokenObj);
    // Both answers first: the stored definitions are replaced together or not at all.
    isSuccess = valueListTypes.GetValueListTypes(code, errorString);
    if (isSuccess) {
        errorString.clear();
        isSuccess = areaItemTypes.GetAreaItemTypes(code, errorString);
    }
    if (!isSuccess) {
        ReportFailure();
    } else {
        auto& store = Store();
        for (const auto& old : store.FindAll<TIBF_ValueListMapping>())
            store.Remove(old);
        for (const auto& old : store.FindAll<TIBF_AreaItemClassMappingModule>())
            store.Remove(old);
        for (const auto& model : valueListTypes.data) {
            auto mapping = TBOBaseObject::Create<TIBF_ValueListMapping>();
            mapping->SetClassIdentifier(model->ClassIdentifier);
            mapping->SetColumnName(model->ColumnName);
            mapping->SetDataType(model->DataType);
            store.Save(mapping);
        }
        for (const auto& model : areaItemTypes.data) {
            auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
            module->SetMappingModule(model->MappingModule);
            for (const auto& classModel : model->ClassMappings) {
                auto mapping = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
                mapping->SetTargetType(NString(classModel->TargetType));
                mapping->SetClassIdentifier(classModel->ClassIdentifier);
                mapping->SetDisplayGroups(classModel->DisplayGroups);
                mapping->SetIsControl(classModel->IsControl);
                for (const auto& propertyModel : classModel->Properties) {
                    auto property = TBOBaseObject::Create<TIBF_MappingProperty>();
                    property->SetName(propertyModel->Name);
                    property->SetColumnName(propertyModel->ColumnName);
                    property->SetDataType(propertyModel->DataType);
                    property->SetDisplayGroup(propertyModel->DisplayGroup);
                    property->SetValueListClassType(propertyModel->ValueListClassType);
                    property->SetAllowManualVLEntries(propertyModel->AllowManualVLEntries);
                    property->SetIsReadOnly(NBool(propertyModel->IsReadOnly));
                    mapping->Properties().Add(property);
                }
                module->ClassMappings().Add(mapping);
            }
            store.Save(module);
        }
        FlushReplacement();
    }
    const bool outcome = isSuccess;
    RecordOutcome([outcome](TFOSyncState& state) { state.SetIsClassMappingsLoaded(outcome); });
    ValueListClassMappings().Initialize();
    AreaItemClassMappings().Initialize();
}

void TRVXSyncThread::GetValueListItemsStage()
{
    isSuccess = true;
    const auto mappings = Store().FindAll<TIBF_ValueListMapping>();
    std::vector<std::pair<std::shared_ptr<TIBF_ValueListMapping>, QByteArray>> files;
    const int count = int(mappings.size());
    // Every list is fetched before any file is written, so a failure leaves the files as they were.
    for (int n = 1; n <= count && isSuccess; ++n) {
        const auto& mapping = mappings[size_t(n - 1)];
        DoStageProgress(currentStage,
                        QStringLiteral("%1 (%2 of %3)").arg(mapping->ClassIdentifier()).arg(n).arg(count), true);
        errorString.clear();
        TRVXValueListItems items(*tokenObj);
        int code = 0;
        if (!items.GetAllValueListItems(mapping->ClassIdentifier(), code, errorString)) {
            DoStageProgress(currentStage, errorString, true);
            isSuccess = false;
            break;
        }
        QByteArray content;
        for (const auto& item : items.data)
            content += ValueLine(*item, mapping->ColumnName()).toUtf8() + "\r\n";
        files.emplace_back(mapping, content);
    }
    for (size_t i = 0; i < files.size() && isSuccess; ++i) {
        const QString path = ValueListCsvPath(files[i].first->ClassIdentifier());
        if (path.isEmpty()) {
            errorString = QStringLiteral("The value list \"%1\" cannot be stored: its name is no file name")
                              .arg(files[i].first->ClassIdentifier());
        } else if (WriteFile(path, files[i].second, errorString)) {
            continue;
        }
        isSuccess = false;
        ReportFailure();
    }
    const bool outcome = isSuccess;
    RecordOutcome([outcome](TFOSyncState& state) { state.SetIsValueListsDownloaded(outcome); });
}

void TRVXSyncThread::GetAreaItemsStage()
{
    isSuccess = true;
    errorString.clear();
    // The search index reads the CSV folder: its load is paused while the folder is replaced.
    IAreaItemLookup* index = FOApplication().areaItemlookup.get();
    bool paused = false;
    if (index && index->IsThreadRunning()) {
        OnUiThread([index] { index->Pause(); });
        paused = true;
        while (index->IsThreadRunning() && !index->IsPaused())
            QThread::msleep(kIndexPollMs);
    }
    TRVXAreaItems areaItems(*tokenObj);
    isSuccess = areaItems.AreaItemsForUserAsZIP(errorString);
    if (index) {
        const bool reload = isSuccess;
        OnUiThread([index, paused, reload] {
            if (paused)
                index->Resume();
            if (reload)
                index->Initialize();
        });
    }
    if (isSuccess)
        RecordOutcome([](TFOSyncState& state) { state.SetIsAreaItemsDownloaded(true); });
}

void TRVXSyncThread::GetProgramsStage()
{
    isSuccess = true;
    errorString.clear();
    int code = 0;
    TRVXPrograms programs(*tokenObj);
    if (!programs.GetAssignedPrograms(code, errorString)) {
        isSuccess = false;
        ReportFailure();
    }
    for (size_t i = 0; isSuccess && i < programs.programDescriptors.size(); ++i) {
        errorString.clear();
        if (!programs.GetProgram(programs.programDescriptors[i]->id, code, errorString)) {
            DoStageProgress(currentStage, errorString, true);
            isSuccess = false;
        }
    }
    std::vector<QUuid> ids;
    for (size_t i = 0; isSuccess && i < programs.programDescriptors.size(); ++i) {
        const QUuid id(programs.programDescriptors[i]->id);
        if (id.isNull()) {
            errorString = QStringLiteral("The service sent a program without a valid id: ") + programs.programDescriptors[i]->id;
            isSuccess = false;
            ReportFailure();
        }
        ids.push_back(id);
    }
    // Only when every program arrived are the local programs replaced, in one transaction. A
    // program kept under its id is updated in place, so files that refer to it still find it.
    if (isSuccess) {
        auto& store = Store();
        for (const auto& old : store.FindAll<TIBF_Program>())
            if (std::find(ids.begin(), ids.end(), old->ID()) == ids.end())
                store.Remove(old);
        for (size_t i = 0; i < ids.size(); ++i) {
            auto program = store.Find<TIBF_Program>(ids[i]);
            const bool isNew = !program;
            if (isNew) {
                program = TBOBaseObject::Create<TIBF_Program>();
                program->SetID(ids[i]);
            }
            program->SetOwner(nullptr);
            program->SetSignableDocuments(NString());
            FillProgramEntity(*programs.programs[i], *program);
            if (isNew)
                store.CorvaneSaveWithID(program);
        }
        FlushReplacement();
        const auto& extensions = FOApplication().extensions;
        if (extensions.LoadProgramDefinitions)
            OnUiThread([&extensions] { extensions.LoadProgramDefinitions(); });
    }
    const bool outcome = isSuccess;
    RecordOutcome([outcome](TFOSyncState& state) { state.SetIsProgramsDownloaded(outcome); });
}

void TRVXSyncThread::RehashFilesStage()
{
    isSuccess = true;
    FOApplication().RehashFiles();
}

void TRVXSyncThread::GetLogosStage()
{
    isSuccess = true;
    TLogoHelper helper;
    helper.Initialize();
    const QStringList missing = helper.IntegrateProgramAndFileLogos(Store());
    if (!missing.isEmpty()) {
        TRVXPhotos photos(*tokenObj);
        const QDir logos(GetLogosFolder());
        for (const QString& name : missing) {
            errorString.clear();
            try {
                QByteArray data;
                QString writeError;
                if (photos.GetPhoto(QStringLiteral("portal://") + name, errorString, data)
                    && !WriteFile(logos.filePath(name), data, writeError))
                    trace::Write(writeError);
            } catch (const std::exception& e) {
                trace::Write(QStringLiteral("Logo skipped: ") + QString::fromUtf8(e.what()));
            }
        }
        helper.Initialize();
    }
    RecordOutcome([](TFOSyncState& state) { state.SetIsLogosDownloaded(NBool(true)); });
}

namespace {

std::shared_ptr<TIBF_UserExtension> Anchor()
{
    Startup().CheckAnchorObject();
    auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(Startup().AnchorObject());
    if (!anchor)
        throw std::runtime_error("The local store holds no anchor for case files");
    return anchor;
}

// The object of a downloaded graph: the local entity of that class and identity, else a new one
// under that identity, attached to the store (written with its file).
rtti::ObjectPtr FindOrCreateObject(const rtti::ClassInfo& cls, const QString& id)
{
    const QUuid identity = QUuid::fromString(id);
    if (!identity.isNull())
        if (rtti::ObjectPtr found = Store().Find(cls, identity))
            return found;
    if (!cls.factory)
        throw std::runtime_error(QStringLiteral("Objects of the class %1 cannot be made").arg(cls.name).toStdString());
    rtti::ObjectPtr object = cls.factory();
    if (!identity.isNull())
        cls.IdMember()->store(*object, rtti::Value(identity));
    Store().Save(object);
    return object;
}

// Work on the device that the service has not received yet: the file's local copy must not be
// replaced by a downloaded version, nor leave the device.
bool HasUnsentWork(const TIBF_File& file)
{
    const auto state = GetFileState(file);
    return state
           && (state->IsModified().GetValueOrDefault() || state->MarkedAsDone()
               || state->IsNewAndLocal().GetValueOrDefault());
}

// Takes the files off the device with their file states, and every file state that no file on the
// device holds any more: the states, the anchor's list and the files in one transaction.
void RemoveFromDevice(const std::shared_ptr<TFOSettings>& settings, const std::shared_ptr<TIBF_UserExtension>& anchor,
                      const std::vector<std::shared_ptr<TIBF_File>>& leaving)
{
    for (const auto& file : leaving)
        anchor->TransferFiles().Remove(file);
    std::set<QUuid> staying;
    for (const auto& file : anchor->TransferFiles().ToVector())
        staying.insert(file->ID());
    auto isStaying = [&](const NGuid& fileOid) { return fileOid.HasValue() && staying.count(fileOid.Value()) > 0; };
    auto& states = settings->FileStates().MutableItems();
    states.erase(std::remove_if(states.begin(), states.end(),
                                [&](const rtti::ObjectPtr& state) {
                                    return !isStaying(std::static_pointer_cast<TFOFileState>(state)->FileOid());
                                }),
                 states.end());
    std::vector<rtti::ObjectPtr> removals;
    // Also states that the settings row no longer lists.
    for (const auto& state : Store().FindAll<TFOFileState>())
        if (!isStaying(state->FileOid()))
            removals.push_back(state);
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
        removals.push_back(*it);
    auto& store = Store();
    store.SaveOrUpdate(settings);
    store.SaveOrUpdate(anchor);
    store.Flush(removals);
    FOApplication().SaveAnchor();
}

// Bytes that can stand in the photos folder under the name: a PDF for ".pdf", else a picture.
bool IsPhotoContent(const QString& name, const QByteArray& data)
{
    if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return data.startsWith("%PDF-");
    QImage image;
    return image.loadFromData(data);
}

QString FileTypeName(const TIBF_File& file)
{
    const auto index = size_t(file.FileType());
    return index < kFileTypeNames.size() ? QString::fromLatin1(kFileTypeNames[index]) : QString();
}

QString CompanyOf(const TIBF_File& file)
{
    return file.ClientInfo() ? file.ClientInfo()->Company() : QString();
}

// The file as the user knows it: the client's company and street, and the file number.
QString FileLabel(const TIBF_File& file)
{
    QStringList parts;
    if (const auto& client = file.ClientInfo())
        parts << client->Company().trimmed() << client->StreetAddress1().trimmed();
    parts.removeAll(QString());
    QString label = parts.join(QStringLiteral(", "));
    if (!file.FileID().isEmpty())
        label += label.isEmpty() ? QStringLiteral("file ") + file.FileID() : QStringLiteral(" (file %1)").arg(file.FileID());
    return label;
}

QString Counter(int n, int count)
{
    return QStringLiteral("(%1 of %2)").arg(n).arg(count);
}

}

void TRVXSyncThread::GetFilesStage()
{
    isSuccess = true;
    fileIDs.clear();
    fileTypes.clear();
    errorString.clear();
    int code = 0;
    TRVXFiles files(*tokenObj);
    if (!files.GetAssignedFiles(true, code, errorString)) {
        isSuccess = false;
        ReportFailure();
    }
    const int count = int(files.fileDescriptors.size());
    for (int n = 1; isSuccess && n <= count; ++n) {
        const auto& descriptor = *files.fileDescriptors[size_t(n - 1)];
        DoStageProgress(currentStage, Counter(n, count), true);
        errorString.clear();
        if (!files.GetFile(descriptor.id, code, errorString)) {
            isSuccess = false;
            ReportFailure();
            break;
        }
        fileIDs.append(descriptor.id);
        fileTypes.append(descriptor.FileType());
    }
    // Nothing is merged unless every file arrived; then no file counts as downloaded.
    if (isSuccess) {
        MergeDownloadedFiles(files.files, files.rootIdentities);
    } else {
        fileIDs.clear();
        fileTypes.clear();
    }
    const bool outcome = isSuccess;
    RecordOutcome([outcome](TFOSyncState& state) { state.SetIsFilesDownloaded(outcome); });
}

void TRVXSyncThread::MergeDownloadedFiles(const QList<QByteArray>& texts, const QList<QUuid>& identities)
{
    const auto settings = ReloadedSettings();
    const auto anchor = Anchor();
    std::set<QUuid> listed;
    TCorvaneJsonDeserializer reader;
    reader.AcceptClass = IsCaseFileClass;
    reader.OnFindObject = FindOrCreateObject;
    auto& store = Store();
    // The merged files with their states, and what their lists no longer hold, in one transaction:
    // a flush per file would write every file merged before it again (the anchor's changed list
    // reaches them all), and a run cut off before it leaves the store as it was.
    auto storeMerged = [&] {
        store.SaveOrUpdate(settings);
        store.SaveOrUpdate(anchor);
        store.Flush(reader.TakeDroppedEntities());
    };
    QStringList mergedIDs;
    QStringList mergedTypes;
    try {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString fileID = fileIDs.value(i);
            const QUuid identity = identities.value(i);
            listed.insert(identity);
            if (!identity.isNull())
                if (const auto local = store.Find<TIBF_File>(identity); local && HasUnsentWork(*local)) {
                    DoStageProgress(currentStage,
                                    CompanyOf(*local) + QStringLiteral(": the changes on this device are not sent yet; "
                                                                       "the downloaded version is not taken"),
                                    true);
                    continue;
                }
            std::shared_ptr<TIBF_File> file;
            try {
                file = std::static_pointer_cast<TIBF_File>(reader.FromJson(
                    std::string_view(texts[i].constData(), size_t(texts[i].size())), &TIBF_File::StaticClassInfo()));
            } catch (const std::exception& e) {
                const QString message = QStringLiteral("The file %1 cannot be merged: %2").arg(fileID, QString::fromUtf8(e.what()));
                DoStageProgress(currentStage, message, false);
                throw std::runtime_error(message.toStdString());
            }
            if (!file)
                throw std::runtime_error(QStringLiteral("The file %1 is no case file").arg(fileID).toStdString());
            const auto& onDevice = anchor->TransferFiles().GetItems();
            if (std::find(onDevice.begin(), onDevice.end(), file) == onDevice.end())
                anchor->TransferFiles().Add(file);
            store.SaveOrUpdate(file);
            FindOrAddFileState(*settings, *file);
            mergedIDs.append(fileID);
            mergedTypes.append(fileTypes.value(i));
        }
    } catch (...) {
        // What was merged before the file that failed stays.
        storeMerged();
        throw;
    }
    storeMerged();
    fileIDs = mergedIDs;
    fileTypes = mergedTypes;
    // What the service no longer lists for this user (done elsewhere, assigned to someone else)
    // leaves the device, unless it holds work the service has not received.
    std::vector<std::shared_ptr<TIBF_File>> leaving;
    for (const auto& file : anchor->TransferFiles().ToVector())
        if (!listed.count(file->ID()) && !HasUnsentWork(*file))
            leaving.push_back(file);
    RemoveFromDevice(settings, anchor, leaving);
}

void TRVXSyncThread::GetPhotosStage()
{
    isSuccess = true;
    const QString folder = GetPhotosFolder();
    QStringList wanted;
    for (const auto& file : Store().FindAll<TIBF_File>())
        if (file->FileState() != TEnumFileState::Done)
            AddReferredPhotoNames(*file, wanted);
    const QStringList listed = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : listed)
        for (qsizetype i = 0; i < wanted.size(); ++i)
            if (wanted[i].compare(name, Qt::CaseInsensitive) == 0) {
                wanted.removeAt(i);
                break;
            }
    TRVXPhotos photos(*tokenObj);
    const int count = int(wanted.size());
    for (int n = 1; n <= count; ++n) {
        const QString& name = wanted[n - 1];
        DoStageProgress(currentStage, Counter(n, count), true);
        errorString.clear();
        QByteArray data;
        if (!photos.GetPhoto(QStringLiteral("portal://") + name, errorString, data))
            continue;
        QString writeError;
        if (!IsPhotoContent(name, data))
            trace::Write(QStringLiteral("Photo %1 not written: the service sent no picture").arg(name));
        else if (!WriteFile(TAreaItemNoteHelper::GetPhotoPath(name, folder), data, writeError))
            trace::Write(writeError);
    }
    const bool outcome = isSuccess;
    RecordOutcome([outcome](TFOSyncState& state) { state.SetIsPhotosDownloaded(outcome); });
}

void TRVXSyncThread::PostPhotosStage()
{
    isSuccess = true;
    const QString folder = GetPhotosFolder();
    QStringList names;
    for (const auto& file : Store().FindAll<TIBF_File>())
        AddReferredPhotoNames(*file, names);
    TRVXPhotos photos(*tokenObj);
    const int count = int(names.size());
    for (int n = 1; n <= count; ++n) {
        DoStageProgress(currentStage, Counter(n, count), true);
        QFile photo(TAreaItemNoteHelper::GetPhotoPath(names[n - 1], folder));
        if (!photo.exists())
            continue;
        errorString.clear();
        if (!photo.open(QIODevice::ReadOnly)) {
            errorString = QStringLiteral("\"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(photo.fileName()), photo.errorString());
            isSuccess = false;
        } else {
            isSuccess = photos.PutPhoto(names[n - 1], errorString, photo.readAll());
        }
        if (!isSuccess) {
            ReportFailure();
            return;
        }
    }
}

void TRVXSyncThread::PostFilesStage()
{
    isSuccess = true;
    fileIDs.clear();
    fileTypes.clear();
    fileNotices.clear();
    const auto transfer = Anchor()->TransferFiles().ToVector();
    std::vector<std::shared_ptr<TIBF_File>> sent;
    const int count = int(transfer.size());
    for (int n = 1; n <= count; ++n) {
        const auto& file = transfer[size_t(n - 1)];
        const QString counter = Counter(n, count);
        DoStageProgress(currentStage, counter, isSuccess);
        try {
            const TFileUpload outcome = PostFile(*file, counter);
            if (outcome == TFileUpload::Failed)
                break;
            if (outcome == TFileUpload::Sent)
                sent.push_back(file);
        } catch (const EFileNotSendable& e) {
            // One file whose upload cannot be made stays on the device with its work; the
            // others still go up.
            isSuccess = true;
            DoStageProgress(currentStage, CompanyOf(*file) + QStringLiteral(": not sent: ") + QString::fromUtf8(e.what()),
                            true);
            fileNotices.push_back({FileLabel(*file), TSyncFileOutcome::NotPrepared});
        }
    }
    if (isSuccess)
        SettleSentFiles(sent);
    Startup().CheckAnchorObject();
}

TRVXSyncThread::TFileUpload TRVXSyncThread::PostFile(TIBF_File& file, const QString& counter)
{
    TRVXFiles files(*tokenObj);
    const QString typeName = FileTypeName(file);
    QString fileID;
    int code = 0;
    errorString.clear();
    isSuccess = files.PostOrPutFile(file, code, errorString, fileID);
    if (!isSuccess) {
        ReportFailure();
        DoStageProgress(currentStage, QStringLiteral("Retrying to send file"), false);
        ConnectStage();
        DoStageProgress(currentStage, counter, isSuccess);
        errorString.clear();
        fileID.clear();
        code = 0;
        isSuccess = files.PostOrPutFile(file, code, errorString, fileID);
    }
    if (!isSuccess && code != 400) {
        // The service did not refuse the document: it failed, was not reached, or did not take the
        // session. The file stays with its changes and marks, and the next synchronisation sends it.
        NameFailure();
        DoStageProgress(currentStage,
                        CompanyOf(file) + QStringLiteral(": not sent, the changes stay on this device: ") + errorString,
                        true);
        isSuccess = true;
        fileNotices.push_back({FileLabel(file), TSyncFileOutcome::NotSent});
        return TFileUpload::Kept;
    }
    if (!isSuccess) {
        DoStageProgress(currentStage,
                        QStringLiteral("Retry failed for fileID: ") + fileID
                            + QStringLiteral(". Posting to FailedFile controller. Error was: ") + errorString,
                        false);
        errorString.clear();
        fileID.clear();
        code = 0;
        isSuccess = files.PutFailedFile(file, code, errorString, fileID);
        if (!isSuccess) {
            NameFailure();
            DoStageProgress(currentStage,
                            QStringLiteral("Posting to FailedFile controller failed with message: ") + errorString, false);
            return TFileUpload::Failed;
        }
        if (code != 409) {
            DoStageProgress(currentStage, QStringLiteral("Posting to FailedFile controller was successful"), true);
            fileNotices.push_back({FileLabel(file), TSyncFileOutcome::HandedToFailedFiles});
            return TFileUpload::Sent;
        }
    }
    if (!errorString.isEmpty())
        DoStageProgress(currentStage, CompanyOf(file) + QStringLiteral(": ") + errorString, true);
    // A locked file was not taken: it stays on the device with its changes and its marks,
    // and the next synchronisation sends it again.
    if (code == 409) {
        fileNotices.push_back({FileLabel(file), TSyncFileOutcome::Locked});
        return TFileUpload::Kept;
    }
    fileIDs.append(fileID);
    fileTypes.append(typeName);
    return TFileUpload::Sent;
}

void TRVXSyncThread::SettleSentFiles(const std::vector<std::shared_ptr<TIBF_File>>& sent)
{
    const auto settings = ReloadedSettings();
    const auto anchor = Anchor();
    std::vector<std::shared_ptr<TIBF_File>> leaving;
    for (const auto& file : sent) {
        if (IsFileReadOnly(*file)) {
            leaving.push_back(file);
        } else if (const auto state = GetFileState(*file)) {
            // The service holds this version now; the file waits on the device for its download.
            state->SetIsModified(false);
            state->SetIsNewAndLocal(false);
        }
    }
    RemoveFromDevice(settings, anchor, leaving);
}

void TRVXSyncThread::PostActivitiesStage(qint32 activity)
{
    isSuccess = true;
    TRVXFileActivities activities(*tokenObj);
    for (qsizetype i = 0; i < fileIDs.size(); ++i) {
        errorString.clear();
        isSuccess = activities.PutActivity(fileIDs[i], fileTypes.value(i), activity, errorString);
        if (!isSuccess) {
            ReportFailure();
            return;
        }
    }
}
