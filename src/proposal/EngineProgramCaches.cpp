/*
 * Resolves the program caches anew on each call: the atomic pointer that
 * InstallEngineProgramCaches sets wins, and while it is null the application state is used if it
 * really is a TFOApplication.
 */
#include "proposal/EngineProgramCaches.h"

#include "app/FOApplication.h"
#include "model/ApplicationState.h"

#include <atomic>

namespace {
std::atomic<const TProgramCaches*> installed{nullptr};
}

void InstallEngineProgramCaches(const TProgramCaches* caches)
{
    installed.store(caches);
}

const TProgramCaches* EngineProgramCaches()
{
    if (const TProgramCaches* caches = installed.load())
        return caches;
    // The application object is the entities' application state while it lives.
    auto* application = dynamic_cast<TFOApplication*>(&ApplicationState());
    return application ? &application->programCaches : nullptr;
}
