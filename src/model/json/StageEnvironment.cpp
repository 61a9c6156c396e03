/*
 * Keeps one StageEnvironment for the whole process, created empty on first use; installing
 * replaces it without locking, so do that before other threads read.
 */
#include "model/json/StageEnvironment.h"

namespace {
StageEnvironment& Installed()
{
    static StageEnvironment environment;
    return environment;
}
}

void InstallStageEnvironment(StageEnvironment environment)
{
    Installed() = std::move(environment);
}

const StageEnvironment& InstalledStageEnvironment()
{
    return Installed();
}

StageUser SignedInStageUser()
{
    const auto& source = Installed().signedInUser;
    return source ? source() : StageUser{};
}
