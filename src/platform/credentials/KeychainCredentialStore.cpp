#include "platform/credentials/KeychainCredentialStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

// Runs a keychain job to its end. The jobs answer asynchronously, so a local event loop waits
// for the finished signal (unless the job already finished while starting).
QKeychain::Error RunJob(QKeychain::Job& job, const QString& key)
{
    job.setAutoDelete(false);
    // Never let the library fall back to a plain-text settings file.
    job.setInsecureFallback(false);
    job.setKey(key);
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    if (!finished)
        loop.exec();
    return job.error();
}

const QString kProbeKey = QStringLiteral("credential-store-probe");

}

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : m_service(std::move(service))
{
}

bool KeychainCredentialStore::IsAvailable(QString* reason)
{
    QKeychain::WritePasswordJob probe(m_service);
    probe.setTextData(kProbeKey);
    const bool available = RunJob(probe, kProbeKey) == QKeychain::NoError;
    if (!available && reason)
        *reason = probe.errorString();
    if (available)
        Remove(kProbeKey);
    return available;
}

std::optional<QString> KeychainCredentialStore::Read(const QString& key)
{
    QKeychain::ReadPasswordJob job(m_service);
    if (RunJob(job, key) != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

bool KeychainCredentialStore::Write(const QString& key, const QString& secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setTextData(secret);
    return RunJob(job, key) == QKeychain::NoError;
}

bool KeychainCredentialStore::Remove(const QString& key)
{
    QKeychain::DeletePasswordJob job(m_service);
    const QKeychain::Error error = RunJob(job, key);
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}
