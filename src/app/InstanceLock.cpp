#include "app/InstanceLock.h"

#include "app/CaseHelpers.h"
#include "app/MessageService.h"
#include "platform/core/Trace.h"

#include <QDir>

const QString TInstanceLock::kAlreadyRunning =
    QStringLiteral("QIRA is already running on this documents folder. Use the window that is open; this copy ends now.");

TInstanceLock::TInstanceLock()
    : m_fileName(QDir(GetAppDataFolder()).filePath(QStringLiteral("QIRA.lock")))
    , m_lock(std::make_unique<QLockFile>(m_fileName))
{
    // The holder runs for hours: its lock never goes stale by age, only when its process is gone.
    m_lock->setStaleLockTime(0);
}

bool TInstanceLock::TryLock()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
}

bool ClaimSingleInstance(TInstanceLock& lock)
{
    if (lock.TryLock())
        return true;
    trace::Write(QStringLiteral("Another instance holds ") + lock.FileName());
    MessageService().ShowMessage(TInstanceLock::kAlreadyRunning);
    return false;
}
