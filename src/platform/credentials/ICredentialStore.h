// Where secrets live instead of the local database: read, write and remove one secret by key.
#pragma once

#include <QString>
#include <optional>

class ICredentialStore {
public:
    virtual ~ICredentialStore() = default;

    // The secret stored under the key; nothing when there is none or the store cannot be read.
    virtual std::optional<QString> Read(const QString& key) = 0;
    // False when the secret could not be stored.
    virtual bool Write(const QString& key, const QString& secret) = 0;
    // False when a stored secret could not be removed; removing an absent key succeeds.
    virtual bool Remove(const QString& key) = 0;
    // Whether what is written is still there at the next start of the program.
    virtual bool KeepsSecretsBeyondTheRun() const = 0;
};
