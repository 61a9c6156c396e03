// The download stages: the open files assigned to the user merged into the local store, the
// photos they refer to and the programs' logos.
#include "cloud/RVXSyncThread.h"

#include "app/CaseHelpers.h"
#include "cloud/LogoHelper.h"
#include "cloud/RVXFiles.h"
#include "cloud/RVXPhotos.h"
#include "cloud/SyncJobStore.h"
#include "cloud/UnsentWork.h"
#include "model/json/AreaItemNotes.h"
#include "model/BOAttributes.h"
#include "model/ObjectCloner.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "platform/core/Trace.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <set>
#include <stdexcept>
#include <unordered_map>

using namespace syncjob;

namespace {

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

// The downloaded file as the user knows it, from what the service lists of it, named as an uploaded
// file is: its client and street with its kind and number; the service's id stands in for a number
// it does not list where nothing else names the file.
QString DescriptorLabel(const TRVXModel_FileDescriptor& descriptor)
{
    QStringList names;
    if (descriptor.clientInfo)
        names << descriptor.clientInfo->company.trimmed() << descriptor.clientInfo->street.trimmed();
    names.removeAll(QString());
    const QString named = names.join(QStringLiteral(", "));
    QString number = descriptor.fileInfo ? descriptor.fileInfo->fileId.trimmed() : QString();
    if (number.isEmpty() && named.isEmpty())
        number = descriptor.id;
    const std::string typeName = descriptor.FileType().toStdString();
    const auto type = std::find(kFileTypeNames.begin(), kFileTypeNames.end(), typeName);
    if (type == kFileTypeNames.end()) {
        if (number.isEmpty())
            return named;
        const QString inBrackets = QStringLiteral("(file %1)").arg(number);
        return named.isEmpty() ? inBrackets : named + u' ' + inBrackets;
    }
    return FileNoticeLabel({named, TSyncFileOutcome::NotSent, QString(), number,
                            TEnumFileType(type - kFileTypeNames.begin()), TSyncCause(), QUuid()});
}

// The objects of the files that hold work the service has not taken, with the file each belongs
// to: everything their upload carries, but other case files and what is sent by its id only. A
// download changes none of them, so that a record one of them shares with a downloaded file (its
// client) goes up with it as the device holds it.
std::unordered_map<const rtti::Object*, std::shared_ptr<TIBF_File>> ObjectsOfUnsentWork(
    const std::vector<std::shared_ptr<TIBF_File>>& files)
{
    const rtti::ClassInfo& fileClass = TIBF_File::StaticClassInfo();
    std::unordered_map<const rtti::Object*, std::shared_ptr<TIBF_File>> held;
    for (const auto& file : files) {
        if (!HasUnsentWork(*file))
            continue;
        std::vector<const rtti::Object*> pending{file.get()};
        while (!pending.empty()) {
            const rtti::Object* object = pending.back();
            pending.pop_back();
            if (!held.emplace(object, file).second)
                continue;
            const auto follow = [&](const rtti::Object* next) {
                if (next && (next == file.get() || !next->GetClassInfo().InheritsFrom(fileClass)))
                    pending.push_back(next);
            };
            for (const rtti::MemberInfo* member : object->GetClassInfo().AllMembers()) {
                if (!IsMappedMember(*member) || member->FindFieldAttribute<MobileNoSyncAttribute>()
                    || member->FindFieldAttribute<SyncOIDOnlyAttribute>())
                    continue;
                if (member->kind == rtti::Kind::List) {
                    for (const rtti::ObjectPtr& element : member->GetListSlot(*object)->GetItems())
                        follow(element.get());
                } else if (member->kind == rtti::Kind::Reference) {
                    const rtti::Value value = member->read(*object);
                    if (const auto* target = std::get_if<rtti::ObjectPtr>(&value))
                        follow(target->get());
                }
            }
        }
    }
    return held;
}

// What the log calls a record that files share.
QString RecordName(const rtti::ClassInfo& cls)
{
    if (cls.InheritsFrom(TIBF_ClientInfo::StaticClassInfo()))
        return QStringLiteral("client record");
    if (cls.InheritsFrom(TIBF_BuildingInfo::StaticClassInfo()))
        return QStringLiteral("building record");
    return QStringLiteral("record ") + cls.TypeName();
}

// Bytes that can stand in the photos folder under the name: a PDF for ".pdf", else a picture.
bool IsPhotoContent(const QString& name, const QByteArray& data)
{
    if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return data.startsWith("%PDF-");
    QImage image;
    return image.loadFromData(data);
}

}

void TRVXSyncThread::GetFilesStage()
{
    isSuccess = true;
    fileIDs.clear();
    fileTypes.clear();
    fileNames.clear();
    errorString.clear();
    int code = 0;
    TRVXFiles files(*tokenObj);
    QStringList labels;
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
            // The one file is named: the run stops at it, and its copy on the device stays as it was.
            isSuccess = false;
            NameFailure();
            const QString label = DescriptorLabel(descriptor);
            stageCause = stageCause.WithDownload(label);
            errorString = QStringLiteral("The file %1 could not be downloaded: ").arg(label) + errorString;
            DoStageProgress(currentStage, errorString, false, SyncFailureSentence(stageCause));
            break;
        }
        fileIDs.append(descriptor.id);
        fileTypes.append(descriptor.FileType());
        labels.append(DescriptorLabel(descriptor));
    }
    // Nothing is merged unless every file arrived; then no file counts as downloaded.
    if (isSuccess) {
        MergeDownloadedFiles(files.files, files.rootIdentities, labels);
    } else {
        fileIDs.clear();
        fileTypes.clear();
        fileNames.clear();
    }
    const bool outcome = isSuccess;
    RecordOutcome([outcome](TFOSyncState& state) { state.SetIsFilesDownloaded(outcome); });
}

void TRVXSyncThread::MergeDownloadedFiles(const QList<QByteArray>& texts, const QList<QUuid>& identities,
                                          const QStringList& labels)
{
    const auto settings = ReloadedSettings();
    const auto anchor = Anchor();
    std::set<QUuid> listed;
    TCorvaneJsonDeserializer reader;
    reader.AcceptClass = IsCaseFileClass;
    reader.OnFindObject = FindOrCreateObject;
    reader.RootAloneOfItsClass = true;
    const auto unsentWork = ObjectsOfUnsentWork(anchor->TransferFiles().ToVector());
    reader.KeepsWhatItHolds = [&](const rtti::Object& object) { return unsentWork.count(&object) > 0; };
    // The lines of the file being merged on what it shares with unsent work and the service sent otherwise.
    QStringList keptLines;
    reader.OnKept = [&](const rtti::Object& object, const std::vector<const rtti::MemberInfo*>& differing) {
        if (differing.empty())
            return;
        QStringList names;
        for (const rtti::MemberInfo* member : differing)
            names.append(member->StoredName());
        keptLines.append(QStringLiteral("the %1 it shares with %2 keeps the changes made on this device, which are "
                                        "not sent yet; the service's values of %3 are not taken")
                             .arg(RecordName(object.GetClassInfo()), LabelOf(*unsentWork.at(&object)),
                                  names.join(QStringLiteral(", "))));
    };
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
    std::vector<TSyncFileNotice> mergedNames;
    bool finalStore = false;
    try {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString fileID = fileIDs.value(i);
            const QUuid identity = identities.value(i);
            listed.insert(identity);
            if (const auto local = identity.isNull() ? nullptr : store.Find<TIBF_File>(identity)) {
                if (HasUnsentWork(*local)) {
                    DoStageProgress(currentStage,
                                    LabelOf(*local) + QStringLiteral(": the changes on this device are not sent yet; "
                                                                       "the downloaded version is not taken"),
                                    true);
                    continue;
                }
            }
            std::shared_ptr<TIBF_File> file;
            keptLines.clear();
            try {
                file = std::static_pointer_cast<TIBF_File>(reader.FromJson(
                    std::string_view(texts[i].constData(), size_t(texts[i].size())), &TIBF_File::StaticClassInfo()));
            } catch (const std::exception& e) {
                if (SyncFailureOf(e).IsStorageFull())
                    throw;
                // What the file holds, not how the service answered: the run ends on this one cause.
                const QString message =
                    QStringLiteral("The file %1 cannot be merged: %2").arg(labels.value(i, fileID), QString::fromUtf8(e.what()));
                const TSyncCause cause(TSyncFailure::DownloadUnmergeable, {}, {labels.value(i, fileID)});
                DoStageProgress(currentStage, message, false, SyncFailureSentence(cause));
                throw EDownloadUnmergeable(message, cause.files.first());
            }
            if (!file) {
                const QString label = labels.value(i, fileID);
                throw EDownloadUnmergeable(QStringLiteral("The file %1 is no case file").arg(label), label);
            }
            for (const QString& line : keptLines)
                DoStageProgress(currentStage, labels.value(i, fileID) + QStringLiteral(": ") + line, true);
            const auto& onDevice = anchor->TransferFiles().GetItems();
            if (std::find(onDevice.begin(), onDevice.end(), file) == onDevice.end())
                anchor->TransferFiles().Add(file);
            store.SaveOrUpdate(file);
            FindOrAddFileState(*settings, *file);
            mergedIDs.append(fileID);
            mergedTypes.append(fileTypes.value(i));
            mergedNames.push_back(NoticeOf(*file, TSyncFileOutcome::DownloadNotRecorded));
        }
        finalStore = true;
        storeMerged();
    } catch (const std::exception& e) {
        // A store too full for the merge undoes it: the files it held are named, their earlier
        // copies stay as they were.
        if (SyncFailureOf(e).IsStorageFull()) {
            QStringList notStored;
            for (const auto& notice : mergedNames)
                notStored.append(FileNoticeLabel(notice));
            throw EDownloadStorageFull(e.what(), notStored);
        }
        // What was merged before the file that failed stays; a store that failed itself is not
        // tried again, so that its own error is the one told.
        if (!finalStore)
            storeMerged();
        throw;
    } catch (...) {
        if (!finalStore)
            storeMerged();
        throw;
    }
    fileIDs = mergedIDs;
    fileTypes = mergedTypes;
    fileNames = std::move(mergedNames);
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
            } catch (const EStorageFull&) {
                // A full storage ends the run; only a logo that cannot be fetched is skipped.
                throw;
            } catch (const std::exception& e) {
                trace::Write(QStringLiteral("Logo skipped: ") + QString::fromUtf8(e.what()));
            }
        }
        helper.Initialize();
    }
    RecordOutcome([](TFOSyncState& state) { state.SetIsLogosDownloaded(NBool(true)); });
}
