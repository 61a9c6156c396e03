// Chooses where secrets live for this run: the platform's secret service when it answers,
// otherwise memory, so that a secret is never written to disk in the clear.
#pragma once

#include "platform/credentials/ICredentialStore.h"

#include <memory>

// Probes the secret service once; falls back to the in-memory store when it does not answer (its
// secrets last for this run only).
std::unique_ptr<ICredentialStore> CreateCredentialStore();
