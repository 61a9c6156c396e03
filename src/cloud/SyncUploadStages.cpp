// The upload stages: every photo the files refer to, then the case files, each tried twice and
// then handed to the service's failed files; what the service holds leaves the device.
#include "cloud/RVXSyncThread.h"

#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "cloud/PendingActivities.h"
#include "cloud/RVXFiles.h"
#include "cloud/RVXPhotos.h"
#include "cloud/SyncJobStore.h"
#include "cloud/UnsentWork.h"
#include "model/json/AreaItemNotes.h"

#include <QDir>
#include <QFile>

using namespace syncjob;

namespace {

// All the file's bytes; false when it cannot be opened or read (a folder in its place, no right).
bool ReadWhole(QFile& file, QByteArray& bytes)
{
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// The photo as the user finds it: by its note (or document) and the case file that shows it; by its
// file name only when no file on the device refers to it.
QString PhotoAsKnown(const QString& name)
{
    for (const auto& file : Store().FindAll<TIBF_File>())
        if (const QString place = ReferredPhotoPlace(*file, name); !place.isEmpty())
            return place + QStringLiteral(" in ") + LabelOf(*file);
    return QStringLiteral("the photo ") + name;
}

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
        const QString& name = names[n - 1];
        DoStageProgress(currentStage, Counter(n, count), true);
        QFile photo(TAreaItemNoteHelper::GetPhotoPath(name, folder));
        if (!photo.exists())
            continue;
        errorString.clear();
        QByteArray bytes;
        if (!ReadWhole(photo, bytes)) {
            // The device's own fault, whatever the service answered before.
            isSuccess = false;
            stageCause = TSyncCause(TSyncFailure::PhotoUnreadable).WithPhoto(PhotoAsKnown(name));
            errorString = QStringLiteral("%1: \"%2\" cannot be read: %3")
                              .arg(stageCause.photo, QDir::toNativeSeparators(photo.fileName()), photo.errorString());
            failureRead = true;
        } else if (!photos.PutPhoto(name, errorString, bytes)) {
            isSuccess = false;
            NameFailure();
            stageCause = stageCause.WithPhoto(name);
            errorString = QStringLiteral("Photo %1: ").arg(name) + errorString;
        }
        if (!isSuccess) {
            DoStageProgress(currentStage, errorString, false, SyncFailureSentence(stageCause));
            return;
        }
    }
}

void TRVXSyncThread::PostFilesStage()
{
    isSuccess = true;
    // A repetition keeps the notices of the copies the service took in its failed files, and of the
    // records it refused for good. The other files and records are tried and noted again.
    std::erase_if(fileNotices, [](const TSyncFileNotice& notice) {
        return notice.outcome != TSyncFileOutcome::HandedToFailedFiles && notice.outcome != TSyncFileOutcome::ActivityRefused;
    });
    // The records earlier runs still owe go out first. One that fails other than for good stays
    // owed for this run's activity stage: the files' upload does not wait on it.
    PostRecordsOfEarlierRuns();
    isSuccess = true;
    std::vector<std::shared_ptr<TIBF_File>> transfer = Anchor()->TransferFiles().ToVector();
    std::erase_if(transfer, [&](const auto& file) { return takenInStage.files.count(file->ID()) > 0; });
    const int count = int(transfer.size());
    for (int n = 1; n <= count; ++n) {
        const auto& file = transfer[size_t(n - 1)];
        const QString counter = Counter(n, count);
        DoStageProgress(currentStage, counter, isSuccess);
        try {
            const TFileUpload outcome = PostFile(*file, counter);
            if (outcome == TFileUpload::Failed)
                break;
            if (outcome == TFileUpload::Sent || outcome == TFileUpload::HandedToFailedFiles)
                takenInStage.files.insert(file->ID());
        } catch (const EFileNotSendable& e) {
            // One file whose upload cannot be made stays on the device with its work; the
            // others still go up.
            isSuccess = true;
            DoStageProgress(currentStage, LabelOf(*file) + QStringLiteral(": not sent: ") + QString::fromUtf8(e.what()),
                            true,
                            LabelOf(*file) + QStringLiteral(": not sent, its data could not be prepared for sending; "
                                                            "the changes stay on this device"));
            fileNotices.push_back(NoticeOf(*file, TSyncFileOutcome::NotPrepared));
        }
    }
    // The file states that no file on the device holds any more leave with a stage that passed.
    if (isSuccess) {
        const auto settings = ReloadedSettings();
        RemoveFromDevice(settings, Anchor(), {});
    }
    Startup().CheckAnchorObject();
}

TRVXSyncThread::TFileUpload TRVXSyncThread::PostFile(TIBF_File& file, const QString& counter)
{
    TRVXFiles files(*tokenObj);
    const QString typeName = FileTypeName(file);
    const bool toBeSent = TRVXFiles::IsToBeSent(file);
    if (TRVXFiles::IsChanged(file))
        if (const auto& inStep = FOApplication().extensions.BringProposalsInStep)
            inStep(std::static_pointer_cast<TIBF_File>(file.shared_from_this()));
    QString fileID;
    int code = 0;
    errorString.clear();
    isSuccess = files.PostOrPutFile(file, code, errorString, fileID);
    if (!isSuccess) {
        ReportFailure();
        DoStageProgress(currentStage, QStringLiteral("Retrying to send file"), false);
        RenewSession();
        if (signInFailed) {
            // Without a session nothing more goes out: the file stays with its changes, and the
            // stage stops with why the sign-in failed.
            fileNotices.push_back(NoticeOf(file, TSyncFileOutcome::NotSent, QString(), signInCause));
            return TFileUpload::Failed;
        }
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
        const QString notSent = LabelOf(file) + QStringLiteral(": not sent, the changes stay on this device: ");
        DoStageProgress(currentStage, notSent + errorString, true,
                        notSent + SyncFailureSentence(stageCause));
        isSuccess = true;
        fileNotices.push_back(NoticeOf(file, TSyncFileOutcome::NotSent, QString(), stageCause));
        return TFileUpload::Kept;
    }
    if (!isSuccess) {
        // Refused twice: a copy goes to the service's failed files for support, and the file stays
        // on the device with its changes and marks, neither replaced by the service's older copy
        // nor taken off; the next synchronisation offers it again.
        const QString reason = tokenObj->LastAnswer().reason;
        DoStageProgress(currentStage,
                        QStringLiteral("Retry failed for fileID: ") + fileID
                            + QStringLiteral(". Posting to FailedFile controller. Error was: ") + errorString,
                        false,
                        LabelOf(file) + QStringLiteral(": refused by the service (%1); a copy goes to its failed files").arg(reason));
        errorString.clear();
        fileID.clear();
        code = 0;
        isSuccess = files.PutFailedFile(file, code, errorString, fileID);
        if (!isSuccess) {
            NameFailure();
            DoStageProgress(currentStage,
                            QStringLiteral("Posting to FailedFile controller failed with message: ") + errorString, false,
                            LabelOf(file) + QStringLiteral(": the service's failed files did not take it either. ")
                                + SyncFailureSentence(stageCause));
            stageCause = TSyncFailure::FileRefused;
            fileNotices.push_back(NoticeOf(file, TSyncFileOutcome::Refused, reason));
            return TFileUpload::Failed;
        }
        if (code != 409) {
            DoStageProgress(currentStage, QStringLiteral("Posting to FailedFile controller was successful"), true,
                            LabelOf(file) + QStringLiteral(": a copy went to the service's failed files for support; "
                                                           "the changes stay on this device"));
            fileNotices.push_back(NoticeOf(file, TSyncFileOutcome::HandedToFailedFiles, reason));
            return TFileUpload::HandedToFailedFiles;
        }
    }
    if (!errorString.isEmpty())
        DoStageProgress(currentStage, LabelOf(file) + QStringLiteral(": ") + errorString, true);
    // A locked file was not taken: it stays on the device with its changes and its marks,
    // and the next synchronisation sends it again.
    if (code == 409) {
        fileNotices.push_back(NoticeOf(file, TSyncFileOutcome::Locked));
        return TFileUpload::Kept;
    }
    // What the service holds is settled at once, with its activity record owed: whatever becomes of
    // the rest of the run, it is not sent again, and the record goes out in this run or the next.
    SettleSentFile(file, {fileID, typeName,
                          NoticeOf(file, toBeSent ? TSyncFileOutcome::UploadNotRecorded
                                                  : TSyncFileOutcome::ActivityNotRecorded),
                          tokenObj->UserOID(), QDateTime::currentDateTimeUtc(), QUuid()});
    return TFileUpload::Sent;
}

void TRVXSyncThread::SettleSentFile(TIBF_File& file, const TPendingActivity& record)
{
    const auto settings = ReloadedSettings();
    if (record.file.outcome == TSyncFileOutcome::UploadNotRecorded || !recordedInRun.count(record.fileID))
        AddPendingUploadActivity(*settings->SyncState(), record);
    // A file that had nothing to send has nothing to settle.
    if (!TRVXFiles::IsToBeSent(file)) {
        SaveSettings(settings);
        return;
    }
    const auto anchor = Anchor();
    std::vector<std::shared_ptr<TIBF_File>> leaving;
    if (IsFileReadOnly(file)) {
        leaving.push_back(std::static_pointer_cast<TIBF_File>(file.shared_from_this()));
    } else if (const auto state = GetFileState(file)) {
        // The service holds this version now, with what the device created in it; the file waits
        // on the device for its download.
        state->SetIsModified(false);
        state->SetIsNewAndLocal(false);
        ActivateNewlyCreatedObjects(&file);
    }
    RemoveFromDevice(settings, anchor, leaving);
}
