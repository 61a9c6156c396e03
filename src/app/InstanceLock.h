// One running program per documents folder: a lock file in the application folder, held for the
// whole run, so two copies never open (or move aside) the same store.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

class TInstanceLock {
public:
    // The lock of the documents folder's application folder ("QIRA"), not yet taken.
    TInstanceLock();

    // Takes the lock; false when another running program holds it. A lock left behind by a
    // program that ended without releasing it (killed, crashed) is taken over.
    bool TryLock();

    QString FileName() const { return m_fileName; }

    static const QString kAlreadyRunning;

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};

// Takes the lock before anything touches the store; when another program holds it, tells the
// user that QIRA is already running and answers false.
bool ClaimSingleInstance(TInstanceLock& lock);
