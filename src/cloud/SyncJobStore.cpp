/*
 * Gives the synchronisation stages their shared access to the open local store, behind the global
 * LocalDB, and to the startup object that holds the settings and the anchor. A stage's result
 * takes one path: settings reloaded, flag set, settings saved and flushed. Taking files off the
 * device edits the anchor's list and the settings' states in memory first, then hands the store
 * one flush. The rest writes files and builds the texts that name a case file.
 */
#include "cloud/SyncJobStore.h"

#include "app/CaseHelpers.h"
#include "platform/core/Trace.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QSaveFile>
#include <set>
#include <stdexcept>

namespace syncjob {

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

void RecordOutcome(const std::function<void(TFOSyncState&)>& setFlag)
{
    const auto settings = ReloadedSettings();
    Startup().CheckAnchorObject();
    setFlag(*settings->SyncState());
    SaveSettings(settings);
}

void FlushReplacement()
{
    // The guard needs its name: it lives to the end of the function and so spans the flush, while
    // an unnamed temporary would be gone before it.
    db::ForeignKeysOff foreignKeysOff(LocalDB->dbConnection());
    Store().Flush();
}

void ForgetUnstoredChanges()
{
    // With no open store there is nothing to drop; going on would make Store() throw and log a
    // failure.
    if (!LocalDB)
        return;
    try {
        Store().DropUnsavedChanges();
    } catch (const std::exception& e) {
        trace::Write(QStringLiteral("The changes the store did not take cannot be dropped: ") + QString::fromUtf8(e.what()));
    }
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString& errorText)
{
    QSaveFile file(path);
    // A short write counts as a failure too. Without commit() QSaveFile discards what it wrote,
    // and a file already at the path stays as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    errorText = QStringLiteral("\"%1\" cannot be written: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    if (NoRoomFor(file, bytes.size()))
        throw EStorageFull(errorText.toStdString());
    return false;
}

std::shared_ptr<TIBF_UserExtension> Anchor()
{
    Startup().CheckAnchorObject();
    // The cast gives null for a missing object and for one of another type, so both end in the
    // throw.
    auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(Startup().AnchorObject());
    if (!anchor)
        throw std::runtime_error("The local store holds no anchor for case files");
    return anchor;
}

void RemoveFromDevice(const std::shared_ptr<TFOSettings>& settings, const std::shared_ptr<TIBF_UserExtension>& anchor,
                      const std::vector<std::shared_ptr<TIBF_File>>& leaving)
{
    for (const auto& file : leaving)
        anchor->TransferFiles().Remove(file);
    // Read after the removals, so it holds only files that stay; the handover and the id set below
    // depend on that.
    const auto stayingFiles = anchor->TransferFiles().ToVector();
    for (const auto& file : leaving)
        HandOverSharedRecords(*file, stayingFiles);
    std::set<QUuid> staying;
    for (const auto& file : stayingFiles)
        staying.insert(file->ID());
    // A state without a file id counts as not staying. With files A and B and B leaving, the
    // states of B and those with no id go, and A's stay.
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
    // States are queued before the files, and the files last to first: leaving F1, F2 is removed
    // as F2, F1.
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
        removals.push_back(*it);
    auto& store = Store();
    store.SaveOrUpdate(settings);
    store.SaveOrUpdate(anchor);
    store.Flush(removals);
    FOApplication().SaveAnchor();
}

QString FileTypeName(const TIBF_File& file)
{
    // A negative type would wrap to a huge index, so the one comparison covers both ends of the
    // table.
    const auto index = size_t(file.FileType());
    return index < kFileTypeNames.size() ? QString::fromLatin1(kFileTypeNames[index]) : QString();
}

QString LabelOf(const TIBF_File& file)
{
    return FileNoticeLabel(NoticeOf(file, TSyncFileOutcome::NotSent));
}

TSyncFileNotice NoticeOf(const TIBF_File& file, TSyncFileOutcome outcome, const QString& reason, const TSyncCause& cause)
{
    QStringList parts;
    if (const auto& client = file.ClientInfo())
        parts << client->Company().trimmed() << client->StreetAddress1().trimmed();
    // Drops blank parts, so an empty company with the street "1 Main St" gives "1 Main St" and not
    // ", 1 Main St". Without a client the name is empty.
    parts.removeAll(QString());
    return {parts.join(QStringLiteral(", ")), outcome, reason, file.FileID(), file.FileType(), cause, file.ID()};
}

QString Counter(int n, int count)
{
    return QStringLiteral("(%1 of %2)").arg(n).arg(count);
}

}
