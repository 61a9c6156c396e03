#include "screens/account/ServiceMode.h"

#include "app/AppFolders.h"
#include "app/FOApplication.h"
#include "app/IniFile.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "screens/start/SyncScreenSteps.h"

#include <QDir>
#include <QFile>

namespace {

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

}

QString ServiceAccessCode()
{
    QString reason;
    const auto config = TIniFile::Load(QDir(DocumentsFolder()).filePath(QStringLiteral("config.xml")), reason);
    const QString code = config ? config->ReadString(QStringLiteral("service"), QStringLiteral("accesscode"), QString()) : QString();
    return code.isEmpty() ? kDefaultServiceAccessCode : code;
}

TUnsentWork FindUnsentWork()
{
    TStartupObject& startup = FOApplication().StartupObject();
    if (!startup.AnchorObject())
        startup.CheckAnchorObject();
    return FindUnsentWork(*CurrentSettings(), std::dynamic_pointer_cast<TIBF_UserExtension>(startup.AnchorObject()));
}

void EnterServiceMode(const QString& url, const QString& user, const QString& password)
{
    TFOApplication& application = FOApplication();
    // The loader reads the catalogue folder on its worker: it ends before that folder is emptied.
    StopSearchIndexLoad();
    DeleteFilesIn(GetPhotosFolder());
    DeleteFilesIn(GetCSVFolder());
    application.SetCurrentFile(nullptr);
    application.StartupObject().CheckAnchorObject();
    for (const rtti::ClassInfo* boClass : WipedClasses())
        LocalDB->ClearSpecificBOList(*boClass);

    const auto settings = ReloadSettingsRow();
    settings->SetPortalURL(url);
    settings->SetUsername(user);
    settings->SetPassword(password);
    settings->SetIsPicklistLibraryDownloadCompleted(false);
    settings->SetCurrentPicklistLibraryClass(QString());
    settings->SetIsLODownloadCompleted(false);
    settings->SetIsAnchorDownloadCompleted(false);
    settings->SetUpdateLibraryRequested(false);
    settings->SetIsPortalVersionKnown(false);
    settings->SetIsUserAndPasswordCorrect(false);
    // Nothing of the previous user stays: who they were, their log, and their external
    // credentials with the flag that would send them to the new account.
    settings->SetUserID(NString());
    settings->SetFullName(NString());
    settings->SetLastSync(TDateTime());
    settings->SetLastSyncLog(NString());
    ResetToNew(*settings->UserData());

    TFOSyncState& state = *settings->SyncState();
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
    SaveSettingsRow(settings);
}
