// Secrets kept in memory: the fallback where the platform offers no secret service, lasting for
// the run only, and the store of tests, which may stand in for a keyring.
#pragma once

#include "platform/credentials/ICredentialStore.h"

#include <QHash>
#include <mutex>

class InMemoryCredentialStore final : public ICredentialStore {
public:
    // A test's keyring answers that its secrets last beyond the run.
    enum class TLifetime { Run, StandsInForKeyring };
    explicit InMemoryCredentialStore(TLifetime lifetime = TLifetime::Run) : m_lifetime(lifetime) {}

    std::optional<QString> Read(const QString& key) override;
    bool Write(const QString& key, const QString& secret) override;
    bool Remove(const QString& key) override;
    bool KeepsSecretsBeyondTheRun() const override { return m_lifetime == TLifetime::StandsInForKeyring; }

private:
    const TLifetime m_lifetime;
    std::mutex m_mutex;  // the synchronisation worker reads settings too
    QHash<QString, QString> m_secrets;
};
