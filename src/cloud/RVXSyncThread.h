// One synchronisation run: an ordered list of stages run on a worker thread against one cloud
// session, each failed stage repeated once after renewing the session (but not one that failed on
// a photo the device cannot read), three stages allowed to
// fail, the run stopped at the first other stage that fails for good; every stage start, end and
// progress message reported to the creator on the UI thread, and OnDone once at the end.
#pragma once

#include "cloud/RVXToken.h"
#include "model/Enumerations.h"

#include <QStringList>
#include <QUuid>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

class TFOSettings;
class TIBF_File;
class TRVXFileActivities;
class TWorkerThread;
struct TPendingActivity;

enum class TRVXSyncStage {
    rvxssNone,
    rvxssConnect,
    rvxssGetUser,
    rvxssGetDefinitions,
    rvxssGetValueListItems,
    rvxssGetAreaItems,
    rvxssGetPrograms,
    rvxssGetFiles,
    rvxssGetPhotos,
    rvxssUpdateAreaItems,
    rvxssUpdateValueLists,
    rvxssPostFiles,
    rvxssPostPhotos,
    rvxssRehashFiles,
    rvxssDisConnect,
    rvxssPostDownloadActivities,
    rvxssPostUploadActivities,
    rvxssGetLogos,
    rvxssUpdateUser,
};

class TRVXSyncThread;

// Why a run stopped or a request failed, in the terms the user is told: the service was not
// reached (no connection, no answer in time, a dropped transfer), it was reached but no secure
// connection to it could be made (no TLS there, its certificate refused), it answered with an error status,
// it refused the sign-in, it refused this device's session although it had accepted the sign-in, it
// answered 2xx with something that is not the expected answer, it refused a file and would not take
// it in its failed files either, the device's storage is full (also: too full for the new catalogue
// or for downloaded files, whose earlier copies are kept), the service address may not be used, a
// photo on the device cannot be read, a downloaded file cannot be merged into the device's store
// (its earlier copy is kept), the service signed in another user than the one the device belongs
// to (who left work unsent on it, or nothing), or the run ended on an error of its own.
enum class TSyncFailure {
    None,
    Unreachable,
    NoSecureConnection,
    ServiceError,
    SignInRefused,
    SessionRefused,
    UnusableAnswer,
    FileRefused,
    StorageFull,
    CatalogueStorageFull,
    DownloadStorageFull,
    AddressRefused,
    PhotoUnreadable,
    DownloadUnmergeable,
    AnotherUsersWork,
    AnotherUser,
    Stopped
};

// A failure with what its sentence names besides its kind.
struct TSyncCause {
    TSyncCause(TSyncFailure kind = TSyncFailure::None, QString status = {}, QStringList files = {})
        : kind(kind), status(std::move(status)), files(std::move(files))
    {
    }
    bool operator==(const TSyncCause&) const = default;
    bool IsStorageFull() const
    {
        return kind == TSyncFailure::StorageFull || kind == TSyncFailure::CatalogueStorageFull
               || kind == TSyncFailure::DownloadStorageFull;
    }
    // The same cause, met while the photo was being sent or read.
    TSyncCause WithPhoto(const QString& name) const
    {
        TSyncCause cause = *this;
        cause.photo = name;
        return cause;
    }
    // The same cause, met while the file was being downloaded.
    TSyncCause WithDownload(const QString& file) const
    {
        TSyncCause cause = *this;
        cause.download = file;
        return cause;
    }

    TSyncFailure kind;
    QString status;     // ServiceError: the answer's status and reason, "500 Internal Server Error"
    // DownloadStorageFull: the downloaded files not stored; DownloadUnmergeable: the file not merged;
    // as the user knows them
    QStringList files;
    // The photo whose upload failed, or PhotoUnreadable: the photo not read, as the user knows it
    // ("the photo of the note ... in <file>").
    QString photo;
    QString download;        // the file whose download failed, as the user knows it
    QString addressProblem;  // AddressRefused: why the address may not be used
    // Met by the sign-in that was to renew the session during the run, not by the one that opened it.
    bool renewal = false;
    // AnotherUsersWork, AnotherUser: the user the device belongs to, as the user knows them; and for
    // AnotherUsersWork the work of theirs not yet sent, one "- " line per piece.
    QString deviceUser;
    QStringList heldWork;
    // AnotherUsersWork, AnotherUser: the user name that signed in when it is the device user's own,
    // which the service now gives to another account; empty when another name signed in.
    QString reusedName;
};

// The failure in one plain sentence, for the screens' stage line and completion.
QString SyncFailureSentence(const TSyncCause& cause);
// The same without its capital and full stop, to stand inside a sentence about a file.
QString SyncFailurePhrase(const TSyncCause& cause);
// An error that ended a run or its recording: the device's storage is full (for the new catalogue,
// for downloaded files, or for anything else), a downloaded file cannot be merged, or any other.
TSyncCause SyncFailureOf(const std::exception& error);

// A downloaded file that cannot be merged into the device's store; nothing of it was merged.
// `file`: the file as the user knows it.
class EDownloadUnmergeable : public std::runtime_error {
public:
    EDownloadUnmergeable(const QString& message, QString file)
        : std::runtime_error(message.toStdString()), file(std::move(file))
    {
    }
    QString file;
};

// What became of a case file that the synchronisation did not simply take care of.
enum class TSyncFileOutcome {
    Locked,               // the service has it locked: kept with its changes
    NotSent,              // no usable answer (server error, dropped connection, time-out): kept
    NotPrepared,          // its upload could not be made on the device: kept
    HandedToFailedFiles,  // refused, and a copy taken by the service's failed files: kept with its changes
    Refused,              // refused, and not taken by the failed files either: kept with its changes
    UploadNotRecorded,    // sent, but the service did not record the upload
    DownloadNotRecorded,  // received, but the service did not record the download
    ActivityNotRecorded,  // not sent (it had no change), and the service did not record its activity
    ActivityRefused,      // the service refused its upload record for good: it is not sent again
    NotReached,           // changed, and the run stopped before sending it: kept
};

struct TSyncFileNotice {
    QString file;  // the client's company and street, as the user knows the file
    TSyncFileOutcome outcome;
    QString reason;  // why the service refused the file (its reason phrase)
    QString number;  // the file number
    TEnumFileType type = TEnumFileType::SiteAssessmentData;  // tells two files of one client and address apart
    TSyncCause cause;  // NotSent: why
    QUuid id;
};
// The file as the user knows it: "Company, Street (Site Assessment, file 24017)".
QString FileNoticeLabel(const TSyncFileNotice& notice);

// What the screen that runs a synchronisation is told; every call arrives on the UI thread while
// the worker waits for it to return. `isSuccess` is the job's success flag at that moment.
class ISyncJobEvents {
public:
    virtual ~ISyncJobEvents() = default;
    virtual void OnStageStart(TRVXSyncThread& sender, TRVXSyncStage lastStage, TRVXSyncStage currentStage,
                              bool isSuccess) = 0;
    virtual void OnStageEnd(TRVXSyncThread& sender, TRVXSyncStage lastStage, TRVXSyncStage currentStage,
                            bool isSuccess) = 0;
    virtual void OnStageProgress(TRVXSyncThread& sender, TRVXSyncStage currentStage, const QString& message,
                                 bool isSuccess) = 0;
    virtual void OnDone(TRVXSyncThread& sender) = 0;
};

class TRVXSyncThread {
public:
    // The session is made now (no request yet). The password comes from the credential store;
    // the job never writes it anywhere.
    TRVXSyncThread(const QString& url, const QString& username, const QString& pwd);
    // Deletes a token the run left open on the service. Only after OnDone.
    ~TRVXSyncThread();
    TRVXSyncThread(const TRVXSyncThread&) = delete;
    TRVXSyncThread& operator=(const TRVXSyncThread&) = delete;

    void SetStages(std::vector<TRVXSyncStage> stages) { executionStages = std::move(stages); }
    void SetEvents(ISyncJobEvents* handler) { events = handler; }
    // Starts the run on a worker thread and returns at once.
    void Execute();

    int StagesCount() const { return int(executionStages.size()); }
    int CurrentStageIndex() const { return FcurrentStageIndex; }
    // The session while it exists (tests shorten its time-outs); null after the disconnect stage.
    TRVXToken* Session() const { return tokenObj.get(); }

    // The error text of the last failed request while a stage runs, and in the end event of a
    // failed stage (also one whose failure may be ignored) why it failed; after the run, the text
    // of the stage that stopped it or the message of an exception that ended it, and empty when
    // every stage passed or failed where that may be ignored.
    QString errorString;
    // The result of the last token request.
    bool isConnected = false;
    // Every stage of the list ran to its end (an ignorable stage may have failed); false after a
    // stage that finally failed stopped the run, or an exception ended it. Read after OnDone.
    bool isCompleted = false;
    // Why the run stopped; None when it completed. Read after OnDone.
    TSyncCause failure;
    // The files the run did not simply take care of: those of the last upload that did not go up,
    // in upload order, then those whose activity record the service did not take, and after a run
    // that stopped the files whose upload record is still owed and every other file whose changes
    // are still unsent. Read after OnDone.
    std::vector<TSyncFileNotice> fileNotices;
    // Per downloaded file: the id and the type's name, filled by the download for its activity
    // records. (The upload's records are kept in the store until sent: PendingActivities.h.)
    QStringList fileIDs;
    QStringList fileTypes;
    // Per entry of fileIDs: the file as the user knows it, for the notice when the service does not
    // take its activity record.
    std::vector<TSyncFileNotice> fileNames;

    static bool IsIgnorable(TRVXSyncStage stage);

    // The progress message being raised, in plain words for the stage line (the message itself,
    // with its technical text, is for the log). Read during OnStageProgress.
    const QString& ProgressPlainText() const { return progressPlainText; }
    // `errorString` in plain words; empty when it is empty.
    QString ErrorPlainText() const;
    // During the end event of a failed stage: the run goes on without it (a stage whose failure may
    // be ignored).
    bool IsFailureIgnored() const { return failureIgnored; }

protected:
    // Runs the stages; the worker thread's method (also callable directly, then events are direct).
    void RunStages();

private:
    void RunStage(TRVXSyncStage stage);
    void DoStageStart(TRVXSyncStage last, TRVXSyncStage current, bool success);
    void DoStageEnd(TRVXSyncStage last, TRVXSyncStage current, bool success);
    // `plain`: the message in plain words, when it carries a technical text. `stage` is the running
    // stage, or a step of another stage's kind that it runs (the upload records owed from earlier runs).
    void DoStageProgress(TRVXSyncStage stage, const QString& message, bool success, const QString& plain = QString());
    void OnUiThread(const std::function<void()>& work);

    // Stage handlers.
    void ConnectStage();
    void GetUserStage();
    void UpdateUserStage();
    void DisconnectStage();
    // Signs in again on the run's session, told as the connect stage's start and end.
    void RenewSession();
    // The store names no user, yet holds work a run would send (a changed file, a photo, an External
    // User ID): whose it is is not known.
    bool HoldsWorkOfNoKnownUser(const TFOSettings& settings) const;
    // The service accepted the sign-in of another user than the one the store belongs to: the run
    // signs out and stops before anything goes up or comes down, leaving the store's user as it
    // was, and tells whether that user left work unsent.
    void StopForAnotherUser(const TFOSettings& settings);
    void GetDefinitionsStage();
    void GetValueListItemsStage();
    void GetAreaItemsStage();
    void GetProgramsStage();
    void RehashFilesStage();
    void GetLogosStage();
    void GetFilesStage();
    void GetPhotosStage();
    void PostPhotosStage();
    void PostFilesStage();
    enum class TFileUpload { Sent, HandedToFailedFiles, Kept, Failed };
    // One file of the upload stage: sent, refused and its copy taken by the failed-file route (kept
    // on the device with its changes and marks), kept (locked by the service, or no usable answer),
    // or failed (refused, and the failed-file route failed too; or the session's renewal between its
    // tries failed: the stage fails). Whatever did not simply go up is noted.
    TFileUpload PostFile(TIBF_File& file, const QString& counter);
    // Reads the failed request once, where it failed: what its answer means (`tokenRequest`: it
    // was a sign-in) becomes `stageCause`, and the error text is named from the answer when the
    // resource left none, or when it blames the password for a session the service refused.
    void NameFailure(bool tokenRequest = false);
    // The stage failed: its reason, as a progress message.
    void ReportFailure();
    // After a run that stopped: every file whose upload record is still owed for this run's user, and
    // every file on the device whose changes did not go up, that no notice names yet.
    void NoteFilesLeftUnsent();
    // The service's id of the user this run is for: of its sign-in, or, before one succeeded, of the
    // user the device holds an accepted sign-in for; empty when neither is known.
    QString RunUserID(const TFOSettings& settings) const;
    void PostActivitiesStage(qint32 activity);
    // The upload records owed for the session's user (of earlier runs only, when asked), oldest
    // first, each a try of its own, logged on its own line, dated at its upload, and leaving the store
    // once the service records it or refuses it for good. False when one was not recorded other than
    // for good: it and those after it stay owed, each noted with why, for the stage's repetition or the
    // next run. Another user's records wait for that user's session.
    bool PostOwedUploadActivities(TRVXFileActivities& activities, bool ofEarlierRunsOnly = false);
    // The records of earlier runs, before the files: a step of its own, logged under the records'
    // stage texts, so that its lines do not read as the files' upload.
    void PostRecordsOfEarlierRuns();

    // Merges the downloaded entity graphs (with their root identities and their files as the user
    // knows them) into the local store, each file replacing its earlier version, all in one
    // transaction; then the files on the device that the service no longer lists and that hold no
    // unsent work leave it, in one transaction.
    void MergeDownloadedFiles(const QList<QByteArray>& texts, const QList<QUuid>& identities, const QStringList& labels);
    // As soon as the service holds the file: its activity record is owed (unless this run already
    // sent one for it); marked done, it leaves
    // the device with its file state; else it stays until its downloaded version replaces it, no
    // longer marked as changed nor as made here, its newly created areas and items active. One
    // transaction.
    void SettleSentFile(TIBF_File& file, const TPendingActivity& record);

    QString url;
    QString username;
    QString pwd;
    std::shared_ptr<TWorkerThread> threadReference;
    TRVXSyncStage lastStage = TRVXSyncStage::rvxssNone;
    TRVXSyncStage currentStage = TRVXSyncStage::rvxssNone;
    int FcurrentStageIndex = 0;
    QString progressMessage;
    QString progressPlainText;
    // The cause of the running stage's last failure, read where it happened; None before.
    TSyncCause stageCause;
    // Whether the running try of a stage has read its failure.
    bool failureRead = false;
    // Why the last sign-in failed; None after one that succeeded.
    TSyncCause signInCause;
    // The last sign-in failed: the session has no token, and no request but a sign-in may go out.
    bool signInFailed = false;
    // Why errorString holds a text, once the run has decided it.
    TSyncCause errorKind;
    // What the service took in the running stage's tries so far, so that its repetition sends only
    // the rest: the case files it stored or kept a copy of in its failed files, and how many of the
    // download records it recorded. (Upload records leave the store as the service takes them.)
    // Emptied as each stage of the list starts.
    struct TTakenInStage {
        std::set<QUuid> files;
        qsizetype activityRecords = 0;
    };
    TTakenInStage takenInStage;
    // The keys of the upload records owed for the session's user when the run's file upload first
    // started: earlier runs' records, sent before the files so that an upload stopping for good does
    // not hold them back run after run.
    std::optional<std::set<QUuid>> owedOfEarlierRuns;
    // The service's id of the user this run signed in as; empty before a sign-in succeeded.
    QString runUserID;
    // The service's ids of the files whose upload record left the store in this run (recorded, or
    // refused for good): a file counted without a change gets no second record in the run; an
    // upload the service stored always gets its own.
    std::set<QString> recordedInRun;
    bool isSuccess = false;
    bool failureIgnored = false;
    std::vector<TRVXSyncStage> executionStages;
    std::unique_ptr<TRVXToken> tokenObj;
    ISyncJobEvents* events = nullptr;
    std::map<TRVXSyncStage, std::function<void()>> handlers;
};
