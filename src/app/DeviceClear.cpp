#include "app/DeviceClear.h"

#include "app/AppFolders.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"

#include <QDir>
#include <QFile>

namespace {

std::function<void()>& StepHook()
{
    static std::function<void()> hook;
    return hook;
}

// Files directly inside the folder; subfolders are left alone, as is a file that cannot go now.
void DeleteFilesIn(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

// Everything of the store that belongs to case files, programs, catalogue and definitions; the
// settings row stays. Value-list mappings go first and last, since the lists refer to them.
const std::vector<const rtti::ClassInfo*>& WipedClasses()
{
    static const std::vector<const rtti::ClassInfo*> classes = {
        &TIBF_ValueListMapping::StaticClassInfo(),
        &TIBF_Program::StaticClassInfo(),
        &TIBF_File::StaticClassInfo(),
        &TIBF_Area::StaticClassInfo(),
        &TIBF_AreaItem::StaticClassInfo(),
        &TIBF_Building::StaticClassInfo(),
        &TIBF_ControlAreaItem::StaticClassInfo(),
        &TIBF_Project::StaticClassInfo(),
        &TIBF_TieredCost::StaticClassInfo(),
        &TIBF_Utility::StaticClassInfo(),
        &TIBF_OrganizationStateStore::StaticClassInfo(),
        &TIBF_UserExtension::StaticClassInfo(),
        &TIBF_OrganizationExtensionForBuildings::StaticClassInfo(),
        &TIBF_UserLinkAssignedToUsers::StaticClassInfo(),
        &TIBF_UserLinkVisibleToUsers::StaticClassInfo(),
        &TIBF_TimeRecord::StaticClassInfo(),
        &TIBF_LibrarySyncClassState::StaticClassInfo(),
        &TIBF_LibrarySyncUserState::StaticClassInfo(),
        &TIBF_OperatingSchedule::StaticClassInfo(),
        &TIBF_ClientInfo::StaticClassInfo(),
        &TIBF_ToDo::StaticClassInfo(),
        &TIBF_BuildingInfo::StaticClassInfo(),
        &TIBF_AreaItemClassMapping::StaticClassInfo(),
        &TIBF_MappingProperty::StaticClassInfo(),
        &TIBF_AreaItemClassMappingModule::StaticClassInfo(),
        &TIBF_ValueList::StaticClassInfo(),
        &TIBF_ValueListMapping::StaticClassInfo(),
        &TIBF_UserRequest::StaticClassInfo(),
        &TFOFileState::StaticClassInfo(),
    };
    return classes;
}

// Every stored property of the object back to what a new object holds (its id stays), so that a
// secret is overwritten rather than left behind under the old row.
template <class Entity>
void ResetToNew(Entity& object)
{
    const auto fresh = TBOBaseObject::Create<Entity>();
    for (const rtti::MemberInfo* member : Entity::StaticClassInfo().AllMembers())
        if (member->IsSimple() && !member->isId && member->stored)
            member->store(object, member->read(*fresh));
}

// The secret members of the object back to what a new object holds.
template <class Entity>
void ResetSecrets(Entity& object)
{
    const auto fresh = TBOBaseObject::Create<Entity>();
    for (const rtti::MemberInfo* member : Entity::StaticClassInfo().AllMembers())
        if (member->secret)
            member->store(object, member->read(*fresh));
}

std::shared_ptr<TFOSettings> ReloadedSettings()
{
    TStartupObject& startup = FOApplication().StartupObject();
    startup.ReloadSettings();
    return startup.CompleteSettings();
}

void Save(const std::shared_ptr<TFOSettings>& settings)
{
    LocalDB->ObjectManager().SaveOrUpdate(settings);
    LocalDB->ObjectManager().Flush();
}

}

void ClearDevice(const TClearedAccount& account)
{
    BeginDeviceClear(account);
    FinishDeviceClear(account.password);
}

void BeginDeviceClear(const TClearedAccount& account)
{
    const auto settings = ReloadedSettings();
    settings->SetPortalURL(account.url);
    settings->SetUsername(account.user);
    settings->SetPassword(account.password);
    settings->SetIsPicklistLibraryDownloadCompleted(false);
    settings->SetCurrentPicklistLibraryClass(QString());
    settings->SetIsLODownloadCompleted(false);
    settings->SetIsAnchorDownloadCompleted(false);
    settings->SetUpdateLibraryRequested(false);
    settings->SetIsPortalVersionKnown(false);
    settings->SetIsUserAndPasswordCorrect(account.accepted);
    // Nothing of the previous user stays: who they were, their log, and their external
    // credentials with the flag that would send them to the new account.
    settings->SetUserID(NString());
    settings->SetFullName(NString());
    settings->SetLastSync(TDateTime());
    settings->SetLastSyncLog(NString());
    ResetToNew(*settings->UserData());

    TFOSyncState& state = *settings->SyncState();
    state.SetIsDeviceClearBegun(NBool(true));
    state.SetIsUserLoaded(NBool(false));
    state.SetIsFirstSyncDone(false);
    state.SetIsUpdateInProgress(false);
    state.SetIsClassMappingsLoaded(false);
    state.SetIsValueListsDownloaded(false);
    state.SetIsAreaItemsDownloaded(false);
    state.SetIsProgramsDownloaded(false);
    state.SetIsPhotosDownloaded(false);
    state.SetIsFilesDownloaded(false);
    // The records owed for the previous account's uploads leave with it: none of this device's later
    // sessions is theirs.
    state.SetPendingUploadActivities(NString());
    Save(settings);
}

void FinishDeviceClear(const QString& password)
{
    // The keychain is written only after the first write has committed: a kill in between left the
    // previous user's secrets there, and loading the row put them back. They go first, while the
    // mark still says the clear is unfinished.
    {
        const auto settings = ReloadedSettings();
        ResetSecrets(*settings);
        ResetSecrets(*settings->UserData());
        settings->SetPassword(password);
        Save(settings);
    }
    DeleteFilesIn(GetPhotosFolder());
    DeleteFilesIn(GetCSVFolder());
    FOApplication().StartupObject().CheckAnchorObject();
    for (const rtti::ClassInfo* boClass : WipedClasses()) {
        LocalDB->ClearSpecificBOList(*boClass);
        if (StepHook())
            StepHook()();
    }
    // The store's object manager was renewed: the settings row is read again.
    const auto settings = ReloadedSettings();
    settings->SyncState()->SetIsDeviceClearBegun(NBool(false));
    Save(settings);
}

bool IsDeviceClearBegun(const TFOSettings& settings)
{
    return settings.SyncState() && settings.SyncState()->IsDeviceClearBegun().GetValueOrDefault();
}

void SetDeviceClearStepHook(std::function<void()> hook)
{
    StepHook() = std::move(hook);
}
