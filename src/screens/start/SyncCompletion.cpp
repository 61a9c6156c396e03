#include "screens/start/SyncCompletion.h"

#include <QStringList>

namespace {

const QString kWorkKept = QStringLiteral("Your work is kept on this device.");

}

QString FileNoticeText(const TSyncFileNotice& notice)
{
    switch (notice.outcome) {
    case TSyncFileOutcome::Locked:
        return notice.file + QStringLiteral(": not sent, the service has locked this file; your changes stay on this "
                                            "device and go up with a later synchronisation.");
    case TSyncFileOutcome::NotSent:
        return notice.file + QStringLiteral(": not sent, the service did not answer properly; your changes stay on "
                                            "this device and go up with the next synchronisation.");
    case TSyncFileOutcome::NotPrepared:
        return notice.file + QStringLiteral(": not sent, its data could not be prepared for sending; your changes stay "
                                            "on this device. Please contact support.");
    case TSyncFileOutcome::HandedToFailedFiles:
        return notice.file + QStringLiteral(": refused by the service and handed to the service's failed files; "
                                            "support can recover its changes from there.");
    }
    return notice.file;
}

QString FailureText(TSyncFailure failure)
{
    switch (failure) {
    case TSyncFailure::None: return QString();
    case TSyncFailure::SignInRefused:
        return QStringLiteral("The service did not accept the user name and password. ") + kWorkKept
               + QStringLiteral(" Check your password, then sync again.");
    case TSyncFailure::Unreachable:
        return QStringLiteral("The service could not be reached or did not answer. ") + kWorkKept
               + QStringLiteral(" Sync again later; if this keeps happening, contact support.");
    case TSyncFailure::UnusableAnswer:
        return QStringLiteral("The service answered with something this device cannot use. ") + kWorkKept
               + QStringLiteral(" Sync again later; if this keeps happening, contact support.");
    case TSyncFailure::Stopped:
        return QStringLiteral("The synchronisation stopped before it was finished. ") + kWorkKept
               + QStringLiteral(" Sync again; if this keeps happening, contact support.");
    }
    return QString();
}

TSyncCompletion SyncCompletion(bool completed, TSyncFailure failure, const std::vector<TSyncFileNotice>& notices)
{
    QStringList lines;
    for (const auto& notice : notices)
        lines.append(FileNoticeText(notice));
    if (!completed)
        lines.append(FailureText(failure == TSyncFailure::None ? TSyncFailure::Stopped : failure));
    if (completed && lines.isEmpty())
        lines.append(QStringLiteral("success"));
    return {completed ? QStringLiteral("Sync Complete") : QStringLiteral("Sync Failed"), lines.join(u'\n')};
}
