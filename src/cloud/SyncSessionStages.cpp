// The stages of the session and the definitions: signing in and out, the user record, the value
// lists and item classes, the catalogue, the programs and the rehash of the files on the device.
#include "cloud/RVXSyncThread.h"

#include "app/AreaItemLookup.h"
#include "app/BuildInfo.h"
#include "app/UserIds.h"
#include "cloud/PendingActivities.h"
#include "cloud/RVXAreaItems.h"
#include "cloud/RVXDefinitions.h"
#include "cloud/RVXPrograms.h"
#include "cloud/SyncJobStore.h"
#include "cloud/UnsentWork.h"
#include "cloud/ValueFiles.h"
#include "model/ClassMappingHelpers.h"
#include "model/Organization.h"

#include <QThread>

using namespace syncjob;

namespace {

constexpr int kIndexPollMs = 10;

}

void TRVXSyncThread::ConnectStage()
{
    errorString.clear();
    if (!tokenObj)
        tokenObj = std::make_unique<TRVXToken>(url);
    const auto settings = ReloadedSettings();
    // Before this sign-in can name another user: the records kept before they knew their user are
    // the user's whom the store names now, whoever signs in.
    SettleUnownedActivities(*settings);
    int code = 0;
    isSuccess = tokenObj->GetToken(username, pwd, code, errorString);
    isConnected = isSuccess;
    signInFailed = !isSuccess;
    // The device belongs to one user at a time: another user's sign-in takes nothing of it. A store
    // that names no user cannot tell whose its unsent work is, so no sign-in takes that work.
    if (const QString storeUser = settings->UserID().GetValueOrDefault();
        isSuccess && (storeUser.isEmpty() ? HoldsWorkOfNoKnownUser(*settings) : !IsSameUser(storeUser, tokenObj->UserOID()))) {
        StopForAnotherUser(*settings);
        SaveSettings(settings);
        return;
    }
    if (isSuccess) {
        signInCause = TSyncCause();
        runUserID = tokenObj->UserOID();
    } else {
        NameFailure(true);
        // A sign-in that was to renew the session is told as such: the run stops on its answer, not
        // on the request of the stage before it.
        if (currentStage != TRVXSyncStage::rvxssConnect) {
            stageCause.renewal = true;
            signInCause = stageCause;
            errorString = QStringLiteral("Signing in again failed: ") + errorString;
        }
    }
    // Only the service's refusal of the user name and password marks the password wrong: a service
    // that fails or is not reached says nothing about it, and must not send the user back to sign in.
    // A refusal of another user name says nothing about the stored password.
    if (signInCause.kind == TSyncFailure::SignInRefused && settings->Username() == username)
        settings->SetIsUserAndPasswordCorrect(false);
    // The store's user changes only here, once the service has accepted him, and as a whole: user
    // name, password, address, id and full name in one write.
    if (isSuccess) {
        settings->SetIsUserAndPasswordCorrect(true);
        settings->SetUsername(username);
        settings->SetPassword(pwd);
        settings->SetPortalURL(url);
        settings->SetUserID(NString(tokenObj->UserOID()));
        settings->SetFullName(NString(tokenObj->FullName()));
    }
    SaveSettings(settings);
}

bool TRVXSyncThread::HoldsWorkOfNoKnownUser(const TFOSettings& settings) const
{
    // Read only: a first sign-in on an empty store writes nothing here. A record that names no user
    // is never sent, so it does not count.
    const auto anchor = Store().FindFirst<TIBF_UserExtension>();
    const TUnsentWork work = FindUnsentWork(settings, anchor);
    return !work.files.isEmpty() || work.photos > 0 || !work.externalUserID.isEmpty();
}

void TRVXSyncThread::StopForAnotherUser(const TFOSettings& settings)
{
    Startup().CheckAnchorObject();
    const TUnsentWork work =
        FindUnsentWork(settings, std::dynamic_pointer_cast<TIBF_UserExtension>(Startup().AnchorObject()));
    // Signed out at once: nothing goes up or comes down under the new user's token.
    tokenObj->DeleteToken();
    tokenObj.reset();
    isSuccess = false;
    signInFailed = true;
    stageCause = TSyncCause(work.IsEmpty() ? TSyncFailure::AnotherUser : TSyncFailure::AnotherUsersWork);
    // A store that names no user knows nobody to name.
    const bool namesAUser = !settings.UserID().GetValueOrDefault().isEmpty();
    stageCause.deviceUser = namesAUser ? work.user : QStringLiteral("the user whose work it is");
    // The account was made again on the service: the device's user name now names another account.
    if (namesAUser && settings.Username().trimmed().compare(username.trimmed(), Qt::CaseInsensitive) == 0)
        stageCause.reusedName = username.trimmed();
    stageCause.heldWork = work.Lines();
    signInCause = stageCause;
    failureRead = true;
    QStringList text{SyncFailureSentence(stageCause)};
    text << stageCause.heldWork;
    errorString = text.join(u' ');
}

void TRVXSyncThread::RenewSession()
{
    DoStageStart(currentStage, TRVXSyncStage::rvxssConnect, false);
    ConnectStage();
    DoStageEnd(currentStage, TRVXSyncStage::rvxssConnect, isSuccess);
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
    errorString.clear();
    // Without a session (an earlier disconnect dropped it, or no sign-in succeeded) there is nothing
    // to end.
    isSuccess = !tokenObj || tokenObj->Token().isEmpty() || tokenObj->DeleteToken();
    // The answer is read before the session, which holds it, goes.
    if (!isSuccess)
        NameFailure();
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
            ReportFailure();
            break;
        }
        files.emplace_back(mapping, ValueFileContent(items.data, mapping->ColumnName()));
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
    const auto resumeIndex = [&](bool reload) {
        if (index)
            OnUiThread([index, paused, reload] {
                if (paused)
                    index->Resume();
                if (reload)
                    index->Initialize();
            });
    };
    TRVXAreaItems areaItems(*tokenObj);
    try {
        isSuccess = areaItems.AreaItemsForUserAsZIP(errorString);
    } catch (...) {
        // The run ends (a catalogue that does not fit); the old catalogue is searched again.
        resumeIndex(false);
        throw;
    }
    resumeIndex(isSuccess);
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
        if (!programs.GetProgram(programs.programDescriptors[i]->id, code, errorString))
            ReportFailure();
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
