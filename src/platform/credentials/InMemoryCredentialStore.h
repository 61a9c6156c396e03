// Secrets kept in memory for the run only: the store of tests, and the fallback where the
// platform offers no secret service.
#pragma once

#include "platform/credentials/ICredentialStore.h"

#include <QHash>
#include <mutex>

class InMemoryCredentialStore final : public ICredentialStore {
public:
    std::optional<QString> Read(const QString& key) override;
    bool Write(const QString& key, const QString& secret) override;
    bool Remove(const QString& key) override;

private:
    std::mutex m_mutex;  // the synchronisation worker reads settings too
    QHash<QString, QString> m_secrets;
};
