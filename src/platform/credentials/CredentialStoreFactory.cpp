/*
 * Tries the keychain with a real write and settles for memory when that fails.
 */
#include "platform/credentials/CredentialStoreFactory.h"

#include "platform/core/Trace.h"
#include "platform/credentials/InMemoryCredentialStore.h"
#include "platform/credentials/KeychainCredentialStore.h"

std::unique_ptr<ICredentialStore> CreateCredentialStore()
{
    auto keychain = std::make_unique<KeychainCredentialStore>();
    QString reason;
    if (keychain->IsAvailable(&reason))
        return keychain;
    // IsAvailable has filled the reason by now, with the service's error text for its probe entry.
    trace::Write(QStringLiteral("No secret service (%1): secrets are kept for this run only").arg(reason));
    return std::make_unique<InMemoryCredentialStore>();
}
