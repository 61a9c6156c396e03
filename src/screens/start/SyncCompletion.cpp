/*
 * Puts the result of a synchronisation run into words for the user. SyncCompletion writes a line
 * for each file notice with FileNoticeText, adds FailureText when the run did not complete, and
 * takes the title from Heading, which counts the notices by what became of the file. FailureText
 * calls on AnotherUserText, and that on HeldWorkText, when the trouble is whose device it is.
 * Nothing is remembered between calls, so the texts depend on the arguments alone.
 */
#include "screens/start/SyncCompletion.h"

#include <QStringList>
#include <algorithm>

namespace {

// A whole sentence, while kChangesStay is a clause in lower case that has to follow a comma or
// semicolon.
const QString kWorkKept = QStringLiteral("Your work is kept on this device.");
const QString kChangesStay = QStringLiteral("your changes stay on this device and go up with the next synchronisation.");

// The file stays on the device with the changes it was to send.
bool IsKeptUnsent(TSyncFileOutcome outcome)
{
    // There is no default, so a compiler can point out an outcome added later without a case. The
    // answer decides how Heading counts the notice: true is a file not sent, false is an activity
    // record not recorded.
    switch (outcome) {
    case TSyncFileOutcome::Locked:
    case TSyncFileOutcome::NotSent:
    case TSyncFileOutcome::NotPrepared:
    case TSyncFileOutcome::HandedToFailedFiles:
    case TSyncFileOutcome::Refused:
    case TSyncFileOutcome::NotReached: return true;
    case TSyncFileOutcome::UploadNotRecorded:
    case TSyncFileOutcome::DownloadNotRecorded:
    case TSyncFileOutcome::ActivityNotRecorded:
    case TSyncFileOutcome::ActivityRefused: return false;
    }
    return false;
}

// ": " and why, to end a sentence about a file; empty without a cause.
QString Because(const TSyncCause& cause)
{
    return cause.kind == TSyncFailure::None ? QString() : QStringLiteral(": ") + SyncFailurePhrase(cause);
}

// 1 gives "1 file not sent" and 2 gives "2 files not sent".
QString Counted(qsizetype count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

// A run that left files unsent or records not taken says so before anything else: the user must
// not leave the site believing the work went up.
QString Heading(bool completed, const std::vector<TSyncFileNotice>& notices)
{
    const auto unsent = std::count_if(notices.begin(), notices.end(),
                                      [](const TSyncFileNotice& notice) { return IsKeptUnsent(notice.outcome); });
    // Whatever is not an unsent file counts here, so the two counts add up to the number of
    // notices. The cast keeps the subtraction signed.
    const auto unrecorded = qsizetype(notices.size()) - unsent;
    QStringList undone;
    if (unsent > 0)
        undone << Counted(unsent, "file not sent", "files not sent");
    if (unrecorded > 0)
        undone << Counted(unrecorded, "activity record not recorded", "activity records not recorded");
    const QString outcome = completed ? QStringLiteral("Sync Complete") : QStringLiteral("Sync Failed");
    if (undone.isEmpty())
        return outcome;
    // A completed run with two locked files and one upload not recorded reads "Sync finished: 2
    // files not sent, 1 activity record not recorded". "Sync Complete" is kept for a completed run
    // without notices.
    return (completed ? QStringLiteral("Sync finished") : outcome) + QStringLiteral(": ") + undone.join(QStringLiteral(", "));
}

}

QString FileNoticeText(const TSyncFileNotice& notice)
{
    const QString file = FileNoticeLabel(notice);
    // Brings its own leading space and brackets, so it can follow the text directly, and adds
    // nothing when the service gave no reason.
    const QString reason = notice.reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(notice.reason);
    switch (notice.outcome) {
    case TSyncFileOutcome::Locked:
        return file + QStringLiteral(": not sent, the service has locked this file; your changes stay on this "
                                     "device and go up with a later synchronisation.");
    case TSyncFileOutcome::NotSent:
        // With a cause its phrase comes first and a semicolon parts it from the promise; without
        // one the promise follows the comma directly.
        return file + QStringLiteral(": not sent, ")
               + (notice.cause.kind == TSyncFailure::None ? QString() : SyncFailurePhrase(notice.cause) + QStringLiteral("; "))
               + kChangesStay;
    case TSyncFileOutcome::NotReached:
        return file + QStringLiteral(": not sent, the synchronisation stopped before sending it; ") + kChangesStay;
    // kChangesStay is not used here because it promises that the changes go up next time; this
    // text says only that they stay and sends the user to support.
    case TSyncFileOutcome::NotPrepared:
        return file + QStringLiteral(": not sent, its data could not be prepared for sending; your changes stay "
                                     "on this device. Please contact support.");
    case TSyncFileOutcome::HandedToFailedFiles:
        return file + QStringLiteral(": refused by the service") + reason
               + QStringLiteral(". A copy went to the service's failed files for support; ") + kChangesStay;
    case TSyncFileOutcome::Refused:
        return file + QStringLiteral(": refused by the service") + reason
               + QStringLiteral(", and its failed files did not take a copy either; ") + kChangesStay;
    case TSyncFileOutcome::UploadNotRecorded:
        return file + QStringLiteral(": stored, its activity not yet recorded") + Because(notice.cause) + u'.';
    case TSyncFileOutcome::DownloadNotRecorded:
        return file + QStringLiteral(": received, but the service could not record that it was received on this device.");
    case TSyncFileOutcome::ActivityNotRecorded:
        return file + QStringLiteral(": its activity record was not recorded by the service") + Because(notice.cause) + u'.';
    case TSyncFileOutcome::ActivityRefused:
        return file + QStringLiteral(": the service refused its activity record") + reason + u'.';
    }
    // Reached only by a value outside the cases above; the file is then at least named.
    return file;
}

QString HeldWorkText(const QString& deviceUser, const QStringList& heldWork, const QString& reusedName)
{
    // The entries of heldWork go in unchanged, so the "- " before each must already be there.
    QStringList lines{QStringLiteral("Not yet sent:")};
    lines << heldWork;
    if (reusedName.isEmpty())
        lines << QStringLiteral("To send it, sign in as %1.").arg(deviceUser);
    else
        lines << QStringLiteral("It cannot be sent as %1 any more: the service gives that user name to another account now.")
                     .arg(reusedName);
    return lines.join(u'\n');
}

QString AnotherUserText(const TSyncCause& failure)
{
    const QString happened = SyncFailureSentence(failure) + QStringLiteral(" Nothing was sent or downloaded, and you are signed out.");
    // Other kinds end here: only AnotherUsersWork lists unsent work and says who can send it.
    if (failure.kind != TSyncFailure::AnotherUsersWork)
        return happened;
    return happened + u'\n' + HeldWorkText(failure.deviceUser, failure.heldWork, failure.reusedName);
}

QString ClearedForText(const QString& user)
{
    return QStringLiteral("This device is cleared for ") + user;
}

// Says what happened, then whether the work is kept, then what to do next. Causes share a case
// when the user's next step is the same, so a new cause belongs with the advice that fits it.
QString FailureText(const TSyncCause& failure)
{
    const QString happened = SyncFailureSentence(failure) + u' ';
    switch (failure.kind) {
    case TSyncFailure::None: return QString();
    case TSyncFailure::SignInRefused:
        return happened + kWorkKept + QStringLiteral(" Check your password, then sync again.");
    case TSyncFailure::AddressRefused:
        return happened + kWorkKept + QStringLiteral(" Correct the service address, then sync again; if you do not know it, contact support.");
    case TSyncFailure::NoSecureConnection:
        return happened + kWorkKept + QStringLiteral(" Check the service address; if it is right, contact support.");
    case TSyncFailure::Unreachable:
    case TSyncFailure::ServiceError:
    case TSyncFailure::SessionRefused:
    case TSyncFailure::UnusableAnswer:
    case TSyncFailure::FileRefused:
    case TSyncFailure::DownloadUnmergeable:
        return happened + kWorkKept + QStringLiteral(" Sync again later; if this keeps happening, contact support.");
    case TSyncFailure::StorageFull:
    case TSyncFailure::CatalogueStorageFull:
    case TSyncFailure::DownloadStorageFull:
        return happened + kWorkKept
               + QStringLiteral(" Free some space on this device (remove what you no longer need), then sync again.");
    // Another run reads the same photo: the user mends it, not the synchronisation.
    case TSyncFailure::PhotoUnreadable:
        return happened + kWorkKept + QStringLiteral(" Take this photo again or remove it; if you cannot, contact support.");
    case TSyncFailure::Stopped:
        return happened + kWorkKept + QStringLiteral(" Sync again; if this keeps happening, contact support.");
    case TSyncFailure::AnotherUsersWork:
        // Without a reused name it reads "To work on this device as another user, tap Clear This
        // Device".
        return AnotherUserText(failure) + u'\n'
               + QStringLiteral("To work on this device as %1, tap Clear This Device: all of the work above will be lost.")
                     .arg(failure.reusedName.isEmpty() ? QStringLiteral("another user") : failure.reusedName);
    case TSyncFailure::AnotherUser: return AnotherUserText(failure);
    }
    return QString();
}

TSyncCompletion SyncCompletion(bool completed, const TSyncCause& failure, const std::vector<TSyncFileNotice>& notices)
{
    QStringList lines;
    for (const auto& notice : notices)
        lines.append(FileNoticeText(notice));
    // FailureText is empty for None, which would leave a failed run unexplained, so a run that
    // stopped without a cause is told as Stopped. The failure comes after the file lines, and a
    // completed run does not look at it.
    if (!completed)
        lines.append(FailureText(failure.kind == TSyncFailure::None ? TSyncCause(TSyncFailure::Stopped) : failure));
    // Only a completed run without notices says "success"; a single notice replaces it.
    if (completed && lines.isEmpty())
        lines.append(QStringLiteral("success"));
    // A completed run with one notice still warns, because that file needs the user's attention.
    return {Heading(completed, notices), lines.join(u'\n'), !completed || !notices.empty()};
}
