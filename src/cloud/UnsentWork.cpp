/*
 * Gathers what the device still owes the service and words it as a list or as the question put
 * before a wipe. FindUnsentWork reads the settings row first, for the user, the owed records and
 * the External User ID, then walks the anchor's transfer files for changed files and their photos.
 * A file counts by the flags of its state alone. The result is a snapshot, which Lines and
 * Question only turn into text.
 */
#include "cloud/UnsentWork.h"

#include "app/AppFolders.h"
#include "app/CaseHelpers.h"
#include "app/CaseNotes.h"
#include "cloud/PendingActivities.h"
#include "cloud/SyncJobStore.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"
#include "platform/core/Base64.h"

#include <QFileInfo>

// A null state gives false, and a flag that was never set counts as false.
bool HasUnsentWork(const TFOFileState* state)
{
    return state
           && (state->IsModified().GetValueOrDefault() || state->MarkedAsDone() || state->IsNewAndLocal().GetValueOrDefault());
}

bool HasUnsentWork(const TIBF_File& file)
{
    return HasUnsentWork(GetFileState(file).get());
}

QStringList TUnsentWork::Lines() const
{
    QStringList lines;
    for (const QString& file : files)
        lines << QStringLiteral("- ") + file;
    if (photos > 0)
        lines << QStringLiteral("- %1 photo(s) not yet sent").arg(photos);
    for (const QString& file : records)
        lines << QStringLiteral("- ") + file + QStringLiteral(": its activity record not yet recorded");
    if (!externalUserID.isEmpty())
        lines << QStringLiteral("- the External User ID changed to \"%1\", not yet sent").arg(externalUserID);
    return lines;
}

QString TUnsentWork::Question() const
{
    const QString whose = user.isEmpty() ? QString() : QStringLiteral(" of ") + user;
    QStringList lines{QStringLiteral("This device holds work%1 that was not synchronized:").arg(whose)};
    lines << Lines();
    lines << QString() << QStringLiteral("All of it will be lost. Do you really want to delete all data on this device?");
    return lines.join(u'\n');
}

QString StoreUserName(const TFOSettings& settings)
{
    const QString fullName = settings.FullName().GetValueOrDefault().trimmed();
    const QString username = settings.Username().trimmed();
    // An empty or identical full name adds nothing, so the user name stands alone; when both are
    // empty the result is empty and Question leaves out its " of " part.
    if (fullName.isEmpty() || fullName == username)
        return username;
    return username.isEmpty() ? fullName : QStringLiteral("%1 (%2)").arg(fullName, username);
}

TUnsentWork FindUnsentWork(const TFOSettings& settings, const std::shared_ptr<TIBF_UserExtension>& anchor)
{
    TUnsentWork work;
    work.user = StoreUserName(settings);
    // A record owed is work the service has not got, also after its file has left the device.
    if (settings.SyncState())
        for (const auto& record : PendingUploadActivities(*settings.SyncState()))
            work.records << FileNoticeLabel(record.file);
    if (const auto data = settings.UserData(); data && data->isExternalSystemUserIDUpdated().GetValueOrDefault())
        work.externalUserID = data->externalSystemUserID().GetValueOrDefault();
    // Without an anchor the owed records and the External User ID found so far still count; only
    // files and photos stay empty.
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
            // Names are compared without regard to case, so "A.jpg" in one file and "a.jpg" in
            // another count as one photo.
            if (!TPhotosEncodeDecode::IsPortal(reference))
                if (const QString name = TPhotosEncodeDecode::PhotoFileName(reference);
                    !name.isEmpty() && !photoNames.contains(name, Qt::CaseInsensitive))
                    photoNames.append(name);
        });
    }
    // Only photos present in the folder are counted: three names with two files on disk give 2.
    const QString folder = GetPhotosFolder();
    for (const QString& name : photoNames)
        if (QFileInfo::exists(TAreaItemNoteHelper::GetPhotoPath(name, folder)))
            ++work.photos;
    return work;
}
