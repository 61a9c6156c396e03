// Secrets in the platform's secret service (keychain, secret service over D-Bus, credential
// manager), under one service name; each call waits for the keychain's answer.
#pragma once

#include "platform/credentials/ICredentialStore.h"

class KeychainCredentialStore final : public ICredentialStore {
public:
    static constexpr const char* kServiceName = "QIRA";

    explicit KeychainCredentialStore(QString service = QString::fromLatin1(kServiceName));

    // Whether the secret service can keep a secret: a probe entry is written and removed again (a
    // service that answers reads but cannot store, such as a locked keyring without a prompt, does
    // not count). On failure `reason` says why (never a secret).
    bool IsAvailable(QString* reason = nullptr);

    std::optional<QString> Read(const QString& key) override;
    bool Write(const QString& key, const QString& secret) override;
    bool Remove(const QString& key) override;
    bool KeepsSecretsBeyondTheRun() const override { return true; }

private:
    QString m_service;
};
