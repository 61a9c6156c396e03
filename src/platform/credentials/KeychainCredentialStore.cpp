#include "platform/credentials/KeychainCredentialStore.h"

#include <QEventLoop>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <functional>
#include <memory>

namespace {

struct Outcome {
    QKeychain::Error error = QKeychain::OtherError;
    QString errorString;
    QString text;
};

// The one thread every keychain job runs on. The secret service's client library binds its
// connection to the thread that used it first, so all jobs of the run share this thread, whose
// event loop delivers their answers.
class KeychainThread {
public:
    static KeychainThread& Instance()
    {
        static KeychainThread instance;
        return instance;
    }
    // Runs the work on the keychain thread; the caller waits without running events of its own.
    void Run(const std::function<void()>& work) { QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection); }
    ~KeychainThread()
    {
        m_thread.quit();
        m_thread.wait();
    }

private:
    KeychainThread()
    {
        m_thread.setObjectName(QStringLiteral("keychain"));
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    QThread m_thread;
    QObject m_context;
};

// Runs a keychain job to its end on the keychain thread. The jobs answer asynchronously and need
// an event loop; it runs on that thread while the caller only waits, so the caller's thread (the
// UI thread in the middle of a store operation, say) never runs a nested event loop: none of its
// timers, clicks or queued calls can run before the call returns.
template <class JobType>
Outcome RunJob(const QString& service, const QString& key, const std::function<void(JobType&)>& prepare = {})
{
    Outcome outcome;
    KeychainThread::Instance().Run([&] {
        JobType job(service);
        job.setAutoDelete(false);
        // Never let the library fall back to a plain-text settings file.
        job.setInsecureFallback(false);
        job.setKey(key);
        if (prepare)
            prepare(job);
        bool finished = false;
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        job.start();
        if (!finished)
            loop.exec();
        outcome.error = job.error();
        outcome.errorString = job.errorString();
        if constexpr (std::is_same_v<JobType, QKeychain::ReadPasswordJob>)
            outcome.text = job.textData();
    });
    return outcome;
}

const QString kProbeKey = QStringLiteral("credential-store-probe");

}

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : m_service(std::move(service))
{
}

bool KeychainCredentialStore::IsAvailable(QString* reason)
{
    const Outcome probe = RunJob<QKeychain::WritePasswordJob>(m_service, kProbeKey, [](QKeychain::WritePasswordJob& job) { job.setTextData(kProbeKey); });
    const bool available = probe.error == QKeychain::NoError;
    if (!available && reason)
        *reason = probe.errorString;
    if (available)
        Remove(kProbeKey);
    return available;
}

std::optional<QString> KeychainCredentialStore::Read(const QString& key)
{
    const Outcome read = RunJob<QKeychain::ReadPasswordJob>(m_service, key);
    if (read.error != QKeychain::NoError)
        return std::nullopt;
    return read.text;
}

bool KeychainCredentialStore::Write(const QString& key, const QString& secret)
{
    return RunJob<QKeychain::WritePasswordJob>(m_service, key, [&](QKeychain::WritePasswordJob& job) { job.setTextData(secret); }).error == QKeychain::NoError;
}

bool KeychainCredentialStore::Remove(const QString& key)
{
    const QKeychain::Error error = RunJob<QKeychain::DeletePasswordJob>(m_service, key).error;
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}
