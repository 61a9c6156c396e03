/*
 * Keeps a second copy of the program off the same documents folder by means of an flock on one
 * file. ClaimSingleInstance calls TryLock and turns its outcome into a yes or no, with a trace
 * line and a message for each no. The open descriptor is the lock: m_descriptor is set only once
 * the lock is held and the process id written, and destroying the object gives the lock up.
 */
#include "app/InstanceLock.h"

#include "app/CaseHelpers.h"
#include "app/MessageService.h"
#include "platform/core/Trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString SystemReason(const QString& what, const QString& path, int error)
{
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), SystemErrorText(error));
}

}

const QString TInstanceLock::kAlreadyRunning =
    QStringLiteral("QIRA is already running on this documents folder. Use the window that is open; this copy ends now.");

TInstanceLock::TInstanceLock()
    : m_fileName(QDir(DocumentsFolder()).filePath(QStringLiteral("QIRA/QIRA.lock")))
{
}

TInstanceLock::~TInstanceLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

TInstanceLock::TResult TInstanceLock::TryLock(QString& reason)
{
    // A second open of the file would conflict with this object's own flock and report
    // HeldByAnother, so a repeated call stops here.
    if (m_descriptor >= 0)
        return TResult::Taken;
    try {
        GetAppDataFolder();
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
        return TResult::Failed;
    }
    // No O_TRUNC: the lock is not held yet, and the file may carry the running holder's id.
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, and the lock
    // with it.
    const int descriptor = ::open(QFile::encodeName(m_fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        reason = SystemReason(QStringLiteral("cannot open the lock file"), m_fileName, errno);
        return TResult::Failed;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, so it is read first.
        const int error = errno;
        ::close(descriptor);
        if (error == EWOULDBLOCK)
            return TResult::HeldByAnother;
        reason = SystemReason(QStringLiteral("cannot lock the file"), m_fileName, error);
        return TResult::Failed;
    }
    // The holder's process id, for whoever looks; writing it also finds a full disk before the
    // store is opened.
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    const ssize_t written = ::pwrite(descriptor, holder.constData(), size_t(holder.size()), 0);
    // A longer old id leaves a tail: 987 and its line end written over 12345 leave 2 old bytes
    // after the 4 new ones, which the truncation cuts off.
    if (written != holder.size() || ::ftruncate(descriptor, holder.size()) != 0) {
        // A write cut short without an error code ran out of space.
        const int error = written < 0 || written == holder.size() ? errno : ENOSPC;
        reason = SystemReason(QStringLiteral("cannot write the lock file"), m_fileName, error);
        ::close(descriptor);
        return TResult::Failed;
    }
    m_descriptor = descriptor;
    return TResult::Taken;
}

bool ClaimSingleInstance(TInstanceLock& lock)
{
    QString reason;
    switch (lock.TryLock(reason)) {
    case TInstanceLock::TResult::Taken:
        return true;
    case TInstanceLock::TResult::HeldByAnother:
        trace::Write(QStringLiteral("Another instance holds ") + lock.FileName());
        MessageService().ShowMessage(TInstanceLock::kAlreadyRunning);
        return false;
    case TInstanceLock::TResult::Failed:
        break;
    }
    // Reached only for Failed, the outcome for which TryLock fills the reason.
    trace::Write(QStringLiteral("Instance lock failed: ") + reason);
    MessageService().ShowMessage(QStringLiteral("QIRA cannot start: %1. Check that the documents folder can be written and has free "
                                                "space, then start QIRA again.")
                                     .arg(reason));
    return false;
}
