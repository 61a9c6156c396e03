// Chooses where secrets live for this run: the platform's secret service when it answers,
// otherwise memory, so that a secret is never written to disk in the clear.
#pragma once

#include "platform/credentials/ICredentialStore.h"

#include <memory>

struct CredentialStoreChoice {
    std::unique_ptr<ICredentialStore> store;
    // False when secrets last for this run only (no secret service was found).
    bool persistent = false;
};

// Probes the secret service once; falls back to the in-memory store when it does not answer.
CredentialStoreChoice CreateCredentialStore();
