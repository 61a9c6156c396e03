// One running program per documents folder: a lock on a file in the application folder, held for
// the whole run, so two copies never open (or move aside) the same store.
#pragma once

#include <QString>

class TInstanceLock {
public:
    enum class TResult {
        Taken,          // this program holds the lock
        HeldByAnother,  // another running program holds it
        Failed,         // the folder or the lock file cannot be used; the reason says why and where
    };

    // The lock file of the documents folder's application folder ("QIRA"); nothing is touched yet.
    TInstanceLock();
    // Releases the lock.
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // Creates the application folder and takes the lock. The system drops the lock of a program
    // that ended, however it ended, so a lock left behind never keeps the next start out.
    TResult TryLock(QString& reason);

    QString FileName() const { return m_fileName; }

    static const QString kAlreadyRunning;

private:
    QString m_fileName;
    int m_descriptor = -1;
};

// Takes the lock before anything touches the store. Answers false, after telling the user why
// through the message service, when another program holds it or the folder cannot be used.
bool ClaimSingleInstance(TInstanceLock& lock);
