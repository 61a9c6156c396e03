// The job's frame: the run loop with its session renewal and repetition of a failed stage, the
// events reported on the UI thread, and what a failed stage tells about the failure.
#include "cloud/RVXSyncThread.h"

#include "app/UserIds.h"
#include "cloud/PendingActivities.h"
#include "cloud/RVXFileActivities.h"
#include "cloud/SyncJobStore.h"
#include "cloud/UnsentWork.h"
#include "model/FileTypeCaption.h"
#include "model/WorkerThread.h"
#include "platform/core/Trace.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <SQLiteCpp/Exception.h>
#include <exception>
#include <set>
#include <sqlite3.h>

using namespace syncjob;

namespace {

// Limits the sign-out in the destructor to 10 seconds, since whoever destroys the job waits for
// that request.
constexpr int kSignOutTimeoutMs = 10000;

}

namespace {

// The phrase of the cause's kind alone.
QString KindPhrase(const TSyncCause& cause)
{
    const QString full = QStringLiteral("the storage of this device is full");
    switch (cause.kind) {
    case TSyncFailure::None: return QString();
    case TSyncFailure::Unreachable: return QStringLiteral("the service could not be reached or did not answer");
    case TSyncFailure::NoSecureConnection: return QStringLiteral("no secure connection to the service could be made");
    // The status is the text that CauseOfAnswer made, the number and the reason, so the phrase
    // ends for example in "503 Service Unavailable".
    case TSyncFailure::ServiceError: return QStringLiteral("the service answered ") + cause.status;
    case TSyncFailure::SignInRefused: return QStringLiteral("the service did not accept the user name and password");
    case TSyncFailure::SessionRefused:
        return QStringLiteral("the service did not accept this device's session, although it had accepted the user "
                              "name and password");
    case TSyncFailure::UnusableAnswer: return QStringLiteral("the service did not answer properly");
    case TSyncFailure::FileRefused: return QStringLiteral("the service refused a file");
    case TSyncFailure::StorageFull: return full;
    case TSyncFailure::CatalogueStorageFull:
        return full + QStringLiteral(": the new catalogue could not be stored, and any catalogue already on this "
                                     "device is kept");
    case TSyncFailure::DownloadStorageFull:
        if (cause.files.size() == 1)
            return full + QStringLiteral(": the downloaded file %1 could not be stored, and any copy of it already on "
                                         "this device is kept")
                              .arg(cause.files.first());
        // No blank follows the placeholder because the inserted text brings its own. Two files a
        // and b insert "a; b " and no files insert nothing, so in both cases exactly one blank
        // stands before "could".
        return full + QStringLiteral(": the downloaded files %1could not be stored, and any copies of them already on "
                                     "this device are kept")
                          .arg(cause.files.isEmpty() ? QString() : cause.files.join(QStringLiteral("; ")) + u' ');
    case TSyncFailure::AddressRefused:
        return cause.addressProblem.isEmpty() ? QStringLiteral("the service address may not be used") : cause.addressProblem;
    case TSyncFailure::PhotoUnreadable: return cause.photo + QStringLiteral(" could not be read on this device");
    case TSyncFailure::DownloadUnmergeable:
        return QStringLiteral("the downloaded file %1 could not be merged on this device, and any copy of it already on "
                              "this device is kept")
            .arg(cause.files.join(QStringLiteral("; ")));
    case TSyncFailure::AnotherUsersWork:
    case TSyncFailure::AnotherUser: {
        const QString whose = cause.kind == TSyncFailure::AnotherUsersWork
                                  ? QStringLiteral("whose work on this device is not sent yet")
                                  : QStringLiteral("whom this device belonged to");
        // With a reused name the user typed the same name as before, so the plain wording of
        // another user would puzzle them; this one names both and says that the account behind the
        // name differs.
        if (!cause.reusedName.isEmpty())
            return QStringLiteral("the service now knows the user name %1 as another account than %2, %3")
                .arg(cause.reusedName, cause.deviceUser, whose);
        return QStringLiteral("the service signed in another user than %1, %2").arg(cause.deviceUser, whose);
    }
    case TSyncFailure::Stopped: return QStringLiteral("the synchronisation stopped before it was finished");
    }
    // There is no default label, so a compiler can warn here when a new kind has no case. Such a
    // kind gives an empty phrase, which SyncFailurePhrase and SyncFailureSentence pass on as no
    // failure.
    return QString();
}

}

// Builds the phrase from the inside out: the kind comes first, and each further circumstance is
// put in front of it. A download of file a that got no answer during a renewal reads "signing in
// again failed: the file a could not be downloaded: the service could not be reached or did not
// answer; any copy ...".
QString SyncFailurePhrase(const TSyncCause& cause)
{
    QString phrase = KindPhrase(cause);
    if (phrase.isEmpty())
        return phrase;
    // A photo the service did not take is named: the files that refer to it are not what failed.
    if (!cause.photo.isEmpty() && cause.kind != TSyncFailure::PhotoUnreadable)
        phrase = QStringLiteral("the upload of the photo %1 failed: ").arg(cause.photo) + phrase;
    if (!cause.download.isEmpty())
        phrase = QStringLiteral("the file %1 could not be downloaded: ").arg(cause.download) + phrase
                 + QStringLiteral("; any copy of it already on this device is kept");
    if (cause.renewal)
        phrase = QStringLiteral("signing in again failed: ") + phrase;
    return phrase;
}

QString SyncFailureSentence(const TSyncCause& cause)
{
    QString sentence = SyncFailurePhrase(cause);
    if (sentence.isEmpty())
        return sentence;
    // Index 0 exists only because the empty phrase has returned above. The full stop is added
    // here, so phrases must not bring one.
    sentence[0] = sentence[0].toUpper();
    return sentence + u'.';
}

// A file "House" with the type title "Audit" and the number "12" gives "House (Audit, file 12)";
// without a file name only the part in brackets remains.
QString FileNoticeLabel(const TSyncFileNotice& notice)
{
    QStringList details{FileTypeTitle(notice.type)};
    if (!notice.number.isEmpty())
        details << QStringLiteral("file ") + notice.number;
    // An empty type title is dropped, or the joined text would start with a comma, as in "(, file
    // 12)".
    details.removeAll(QString());
    const QString inBrackets = QStringLiteral("(%1)").arg(details.join(QStringLiteral(", ")));
    return notice.file.isEmpty() ? inBrackets : notice.file + u' ' + inBrackets;
}

// The special storage exceptions are asked for before the general EStorageFull, so that their file
// names and their own wording are not lost if one matches both. An exception that fits no test
// counts as Stopped.
TSyncCause SyncFailureOf(const std::exception& error)
{
    if (const auto* download = dynamic_cast<const EDownloadStorageFull*>(&error))
        return {TSyncFailure::DownloadStorageFull, {}, download->files};
    if (const auto* unmergeable = dynamic_cast<const EDownloadUnmergeable*>(&error))
        return {TSyncFailure::DownloadUnmergeable, {}, {unmergeable->file}};
    if (dynamic_cast<const ECatalogueStorageFull*>(&error))
        return TSyncFailure::CatalogueStorageFull;
    if (dynamic_cast<const EStorageFull*>(&error))
        return TSyncFailure::StorageFull;
    // SQLite's extended result codes carry the primary code in their low eight bits, so the mask
    // makes each form of SQLITE_FULL count. The extended read error 266 gives 10 after masking,
    // which is SQLITE_IOERR and not a full storage.
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
    return sqlite && (sqlite->getErrorCode() & 0xFF) == SQLITE_FULL ? TSyncFailure::StorageFull : TSyncFailure::Stopped;
}

TRVXSyncThread::TRVXSyncThread(const QString& url, const QString& username, const QString& pwd)
    : url(url), username(username), pwd(pwd), tokenObj(std::make_unique<TRVXToken>(url))
{
    using S = TRVXSyncStage;
    // Ties each stage to its method; a stage without an entry fails in RunStage and is not
    // skipped. The get and update stages of value lists and of area items share a handler. The
    // lambdas hold this, so the object has to stay at its address.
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
    // Signs out only if a token is still held, as after a run that stopped early. The timeout has
    // to be set before the request it is meant to limit.
    if (tokenObj && !tokenObj->Token().isEmpty()) {
        tokenObj->SetTimeoutMs(kSignOutTimeoutMs);
        tokenObj->DeleteToken();
    }
}

// Tells which stages may fail without ending the run. RunStages overrides this when the sign-in
// itself failed, because then no later stage has a session.
bool TRVXSyncThread::IsIgnorable(TRVXSyncStage stage)
{
    return stage == TRVXSyncStage::rvxssDisConnect || stage == TRVXSyncStage::rvxssPostDownloadActivities
           || stage == TRVXSyncStage::rvxssPostUploadActivities;
}

void TRVXSyncThread::Execute()
{
    // Both callbacks hold a plain pointer to this job, so it has to outlive them. Whether there is
    // a receiver of events is tested when the end is reported, not when the job is scheduled.
    threadReference = TWorkerThreads::ScheduleThread([this](TWorkerThread&) { RunStages(); },
                                                     [this](TWorkerThread&) {
                                                         if (events)
                                                             events->OnDone(*this);
                                                     });
}

// Returns only after the work is done. On the UI thread the work is called directly, because a
// blocking queued call to the caller's own thread would deadlock; without an application object
// there is no event loop to post to.
void TRVXSyncThread::OnUiThread(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return;
    }
    // An exception of the UI side comes back to the worker, where the run loop handles it.
    std::exception_ptr failure;
    // Capturing by reference holds because this call blocks until the lambda has ended. The UI
    // thread must not be waiting for this worker meanwhile, or neither would go on.
    QMetaObject::invokeMethod(
        app,
        [&] {
            // Caught inside the lambda because Qt does not support exceptions that pass through
            // its event loop.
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

// The state is stored on the worker before the event goes out, also when nobody listens. It can be
// read without a lock during the event, since the worker waits for the UI thread.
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

// The success value lands in isSuccess, the same member the run loop reads as the result of the
// stage. A progress message with false therefore marks the stage as failed unless its handler sets
// the member again.
void TRVXSyncThread::DoStageProgress(TRVXSyncStage stage, const QString& message, bool success, const QString& plain)
{
    progressMessage = message;
    progressPlainText = plain.isEmpty() ? message : plain;
    isSuccess = success;
    if (events)
        OnUiThread([&] { events->OnStageProgress(*this, stage, progressMessage, isSuccess); });
}

void TRVXSyncThread::RunStage(TRVXSyncStage stage)
{
    const auto handler = handlers.find(stage);
    if (handler == handlers.end()) {
        isSuccess = false;
        errorString = QStringLiteral("This synchronisation step is not available in this version");
        return;
    }
    // The handler itself has to set isSuccess to true: the run loop clears it beforehand, so a
    // handler that just returns counts as failed.
    handler->second();
}

// A run ends in one of three ways: all stages passed or had an ignorable failure, one stage failed
// for good, or an exception broke it off. Only the first leaves failure at None and isCompleted
// true.
void TRVXSyncThread::RunStages()
{
    using S = TRVXSyncStage;
    // Results of an earlier run are cleared, so the same object can be run again without old
    // notices or an old user id showing through.
    isCompleted = false;
    failure = TSyncFailure::None;
    fileNotices.clear();
    owedOfEarlierRuns.reset();
    recordedInRun.clear();
    runUserID.clear();
    lastStage = S::rvxssNone;
    currentStage = S::rvxssNone;
    bool started = false;
    try {
        for (size_t p = 0; p < executionStages.size(); ++p) {
            currentStage = executionStages[p];
            // Counts from 1, so it is one more than the index into executionStages: the first
            // stage has 1 and the last has the number of stages.
            FcurrentStageIndex = int(p + 1);
            isSuccess = false;
            started = false;
            int reconnects = 0;
            // The renewal clears errorString and sends its own request; a stage that finally fails
            // must still tell why.
            QString stageError;
            TSyncCause stageFailure;
            errorKind = TSyncCause();
            takenInStage = {};
            DoStageStart(lastStage, currentStage, false);
            started = true;
            // A stage that fails is repeated once, after renewing the session. The disconnect
            // stage has dropped its session and is not repeated.
            for (;;) {
                failureRead = false;
                RunStage(currentStage);
                if (!isSuccess) {
                    // A handler that used ReportFailure has named its failure while the failing
                    // request was still the last one. Otherwise it is named here, before the
                    // renewal sends a request that replaces that answer.
                    if (!failureRead)
                        NameFailure();
                    stageFailure = stageCause;
                }
                stageError = errorString;
                // A photo the device cannot read is no fault of the session: neither renewed nor repeated.
                if (isSuccess || currentStage == S::rvxssConnect || currentStage == S::rvxssDisConnect || signInFailed
                    || stageFailure.kind == TSyncFailure::PhotoUnreadable)
                    break;
                DoStageProgress(currentStage, QStringLiteral("Renew token and retry operation..."), false);
                RenewSession();
                ++reconnects;
                // Without a session the stage cannot be repeated, nor any later one run: the run
                // stops with why the sign-in failed.
                if (signInFailed) {
                    stageError = errorString;
                    stageFailure = signInCause;
                    break;
                }
                // The renewal may have changed isSuccess through its own messages. Its result is
                // not that of the stage, and leaving the loop with true would count the failed
                // stage as passed.
                isSuccess = false;
                // First failure: the renewal makes the count 1 and the stage runs again. Second
                // failure: the count becomes 2 and the loop ends. So a stage runs at most twice,
                // yet the session is renewed after the second failure too, which serves the later
                // stages when the failure is ignored.
                if (reconnects > 1)
                    break;
            }
            if (!isSuccess && (!IsIgnorable(currentStage) || signInFailed)) {
                if (!stageError.isEmpty())
                    errorString = stageError;
                // A cause without a kind is replaced by Stopped, because None would make the
                // broken-off run count as completed further down.
                failure = stageFailure.kind == TSyncFailure::None ? TSyncCause(TSyncFailure::Stopped) : stageFailure;
                errorKind = failure;
                DoStageProgress(currentStage, QStringLiteral("Finally failed. Cannot ignore this error."), false);
                // Cleared before the end event, so that an exception thrown by its receiver does
                // not lead to a second end event for the same stage after the loop.
                started = false;
                DoStageEnd(lastStage, currentStage, false);
                break;
            }
            // The sign-out is not repeated: its one failure is told as one.
            if (!isSuccess)
                DoStageProgress(currentStage,
                                reconnects > 0 ? QStringLiteral("Operation Failed repeatedly. Issue can be ignored. Continuing...")
                                               : QStringLiteral("Operation Failed. Issue can be ignored. Continuing..."),
                                false);
            // Passed, or failed where that may be ignored: the end event still tells why it failed
            // (the renewal cleared the text), and then the run keeps no error of this stage.
            errorString = isSuccess ? QString() : stageError;
            errorKind = isSuccess ? TSyncCause() : stageFailure;
            // True only while the end event runs, so its receiver can tell a failure the run
            // passes over from one that ends it.
            failureIgnored = !isSuccess;
            lastStage = currentStage;
            started = false;
            DoStageEnd(lastStage, currentStage, isSuccess);
            failureIgnored = false;
            errorString.clear();
        }
        isCompleted = failure.kind == TSyncFailure::None;
    } catch (const std::exception& e) {
        errorString = QString::fromUtf8(e.what());
        failure = SyncFailureOf(e);
        ForgetUnstoredChanges();
    } catch (...) {
        errorString = QStringLiteral("unknown error");
        failure = TSyncFailure::Stopped;
        ForgetUnstoredChanges();
    }
    // Until now errorKind spoke of a single stage, and an exception has not set it at all. From
    // here on it gives the outcome of the whole run, which ErrorPlainText relies on.
    errorKind = failure;
    failureIgnored = false;
    // A stage that an exception ended did not pass, whatever its last request gave.
    if (started) {
        // The reason of the run is already recorded, so a further exception from the receiver is
        // dropped and does not replace it.
        try {
            DoStageEnd(lastStage, currentStage, false);
        } catch (...) {
        }
    }
    // Another user's sign-in took nothing: what the device's user left unsent is told as theirs.
    const bool anotherUser = failure.kind == TSyncFailure::AnotherUsersWork || failure.kind == TSyncFailure::AnotherUser;
    if (!isCompleted && !anotherUser) {
        // The listing reads the stored settings and files again, which may fail for the same
        // reason as the run did. Such an error is only traced, and the recorded failure stays.
        try {
            NoteFilesLeftUnsent();
        } catch (const std::exception& e) {
            trace::Write(QStringLiteral("The files left unsent cannot be listed: ") + QString::fromUtf8(e.what()));
        }
    }
}

namespace {

// What a failed request's answer means. A refused session is told apart from a refused sign-in:
// after a sign-in the service accepted, a 401 refuses the session, not the password.
TSyncCause CauseOfAnswer(const TRVXResponse& answer, bool tokenRequest, bool signedIn, const TSyncCause& signIn)
{
    // Without a reason the pattern leaves a blank at the end, which trimmed removes: 503 alone
    // gives "503", with its reason "503 Service Unavailable".
    const QString status = QStringLiteral("%1 %2").arg(answer.status).arg(answer.reason).trimmed();
    // An answer too large to take is still what its status says: a 2xx is no proper answer.
    if (answer.tooLarge) {
        if (answer.status >= 200 && answer.status < 300)
            return TSyncFailure::UnusableAnswer;
        return {TSyncFailure::ServiceError, status};
    }
    if (!answer.answered) {
        // Tested before the connection itself, so a server error that came with a status is told
        // as such, even though the request counts as unanswered.
        if (answer.status >= 500)
            return {TSyncFailure::ServiceError, status};
        if (answer.secureConnectionFailed)
            return TSyncFailure::NoSecureConnection;
        // A sign-in not even tried for want of a password.
        if (tokenRequest && answer.failureMessage.isEmpty())
            return TSyncFailure::SignInRefused;
        return TSyncFailure::Unreachable;
    }
    if (answer.status == 401) {
        if (tokenRequest)
            return TSyncFailure::SignInRefused;
        if (signedIn)
            return TSyncFailure::SessionRefused;
        // Without an accepted sign-in a 401 is only a consequence, so the recorded reason of the
        // failed sign-in is given again; if none was recorded, it counts as a refused sign-in.
        return signIn.kind != TSyncFailure::None ? signIn : TSyncCause(TSyncFailure::SignInRefused);
    }
    if (answer.status >= 200 && answer.status < 300)
        return TSyncFailure::UnusableAnswer;
    return {TSyncFailure::ServiceError, status};
}

}

// Derives stageCause and, where it is still empty, errorString from the last answer. It has to run
// before any further request, because the session keeps only the latest answer for it to read.
void TRVXSyncThread::NameFailure(bool tokenRequest)
{
    failureRead = true;
    if (!tokenObj) {
        stageCause = TSyncFailure::Stopped;
        if (errorString.isEmpty())
            errorString = QStringLiteral("No session with the service is open");
        return;
    }
    const TRVXResponse& answer = tokenObj->LastAnswer();
    if (!tokenObj->AddressProblem().isEmpty()) {
        // Nothing was sent: the address itself is refused, and that is what the user mends.
        stageCause = TSyncFailure::AddressRefused;
        stageCause.addressProblem = tokenObj->AddressProblem();
    } else {
        stageCause = CauseOfAnswer(answer, tokenRequest, isConnected, signInCause);
    }
    // Kept beyond this stage, so that a later 401 without a session can be traced back to the
    // sign-in that failed.
    if (tokenRequest)
        signInCause = stageCause;
    // The general text about invalid credentials would blame a name and password the service has
    // accepted, so it is replaced here. A more specific text set by the handler stays.
    if (stageCause.kind == TSyncFailure::SessionRefused && (errorString.isEmpty() || errorString == kInvalidCredentialsText))
        errorString = QStringLiteral("The session was not accepted: the service answered %1 %2 after a sign-in it had accepted")
                          .arg(answer.status)
                          .arg(answer.reason)
                          .trimmed();
    if (!errorString.isEmpty())
        return;
    // Without an answer there is no status to quote, so the message of the connection is used, or
    // the plain sentence of the cause if that is empty too.
    if (!answer.answered)
        errorString = answer.failureMessage.isEmpty() ? SyncFailureSentence(stageCause) : answer.failureMessage;
    else
        errorString = QStringLiteral("The service answered %1 %2").arg(answer.status).arg(answer.reason).trimmed();
}

void TRVXSyncThread::ReportFailure()
{
    // Has to come first, because it fills both the text and the cause used in the next line. It
    // also marks the failure as read, so the run loop does not name it again.
    NameFailure();
    DoStageProgress(currentStage, errorString, false, SyncFailureSentence(stageCause));
}

QString TRVXSyncThread::ErrorPlainText() const
{
    // While a stage is still running errorKind is empty, and the cause named last speaks for it,
    // but only if there is an error text. After a stage or run has ended, errorKind decides.
    if (errorKind.kind != TSyncFailure::None)
        return SyncFailureSentence(errorKind);
    return errorString.isEmpty() ? QString() : SyncFailureSentence(stageCause);
}

// The id from this run's own sign-in comes first. Without one, the stored user counts only while
// the settings hold the name and password as correct; otherwise the result is empty.
QString TRVXSyncThread::RunUserID(const TFOSettings& settings) const
{
    if (!runUserID.isEmpty())
        return runUserID;
    return settings.IsUserAndPasswordCorrect() ? settings.UserID().GetValueOrDefault() : QString();
}

void TRVXSyncThread::NoteFilesLeftUnsent()
{
    // Holds the ids of the files that already have a notice, so that a file is not told twice with
    // different outcomes.
    std::set<QUuid> told;
    for (const auto& notice : fileNotices)
        told.insert(notice.id);
    // What the service took from this user, in this run or an earlier one, and whose upload record it
    // is still owed: this run stopped before sending it.
    const auto settings = ReloadedSettings();
    const QString user = RunUserID(*settings);
    // The user is compared before the insertion, so a record of another user does not mark its
    // file as told. The insertion tests and marks in one step: a second record of the same file
    // gives false and adds no notice.
    for (const auto& record : PendingUploadActivities(*settings->SyncState()))
        if (IsSameUser(record.userID, user) && told.insert(record.file.id).second) {
            TSyncFileNotice notice = record.file;
            // The stored record tells which file it was, while the cause is set anew, since it is
            // this run's stop that left the record unsent.
            notice.cause = TSyncFailure::Stopped;
            fileNotices.push_back(notice);
        }
    // Comes after the owed records, so a file that has both an owed record and unsent work keeps
    // the notice from its record and is not told as NotReached.
    for (const auto& file : Anchor()->TransferFiles().ToVector())
        if (HasUnsentWork(*file) && !told.count(file->ID()))
            fileNotices.push_back(NoticeOf(*file, TSyncFileOutcome::NotReached));
}
