#include "screens/account/ServiceMode.h"

#include "app/CaseHelpers.h"
#include "app/CaseNotes.h"
#include "app/FOApplication.h"
#include "app/IniFile.h"
#include "app/LocalDatabase.h"
#include "cloud/PendingActivities.h"
#include "cloud/SyncJobStore.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"
#include "platform/core/Base64.h"
#include "screens/start/SyncScreenSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool HasUnsentWork(const TFOFileState* state)
{
    return state
           && (state->IsModified().GetValueOrDefault() || state->MarkedAsDone() || state->IsNewAndLocal().GetValueOrDefault());
}

}

QString ServiceAccessCode()
{
    QString reason;
    const auto config = TIniFile::Load(QDir(DocumentsFolder()).filePath(QStringLiteral("config.xml")), reason);
    const QString code = config ? config->ReadString(QStringLiteral("service"), QStringLiteral("accesscode"), QString()) : QString();
    return code.isEmpty() ? kDefaultServiceAccessCode : code;
}

QString TUnsentWork::Question() const
{
    QStringList lines{QStringLiteral("This device holds work that was not synchronized:")};
    for (const QString& file : files)
        lines << QStringLiteral("- ") + file;
    if (photos > 0)
        lines << QStringLiteral("- %1 photo(s) not yet sent").arg(photos);
    for (const QString& file : records)
        lines << QStringLiteral("- ") + file + QStringLiteral(": its activity record not yet recorded");
    lines << QString() << QStringLiteral("All of it will be lost. Do you really want to delete all data on this device?");
    return lines.join(u'\n');
}

TUnsentWork FindUnsentWork()
{
    TUnsentWork work;
    // A record owed is work the service has not got, also after its file has left the device.
    for (const auto& record : PendingUploadActivities(*CurrentSettings()->SyncState()))
        work.records << FileNoticeLabel(record.file);
    TStartupObject& startup = FOApplication().StartupObject();
    if (!startup.AnchorObject())
        startup.CheckAnchorObject();
    const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(startup.AnchorObject());
    if (!anchor)
        return work;
    const TFileStateLookup states;
    QStringList photoNames;
    for (const auto& file : anchor->TransferFiles().ToVector()) {
        if (!file || !HasUnsentWork(states.Find(*file).get()))
            continue;
        work.files << syncjob::LabelOf(*file);
        // A photo the service sent is one it has.
        ForEachPhotoReference(*file, [&](const QString& reference, const QString&) {
            if (!TPhotosEncodeDecode::IsPortal(reference))
                if (const QString name = TPhotosEncodeDecode::PhotoFileName(reference);
                    !name.isEmpty() && !photoNames.contains(name, Qt::CaseInsensitive))
                    photoNames.append(name);
        });
    }
    const QString folder = GetPhotosFolder();
    for (const QString& name : photoNames)
        if (QFileInfo::exists(TAreaItemNoteHelper::GetPhotoPath(name, folder)))
            ++work.photos;
    return work;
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
