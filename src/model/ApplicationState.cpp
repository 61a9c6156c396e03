/*
 * Keeps the one process-wide pointer through which entities reach the application, with a
 * do-nothing default standing in while none is installed, so callers need no null check.
 */
#include "model/ApplicationState.h"

#include <atomic>

namespace {
class NoApplication final : public IApplicationState {
public:
    bool IsSynchronizing() const override { return false; }
    void MarkCurrentFileAsChanged() override {}
};

NoApplication noApplication;
std::atomic<IApplicationState*> installed{nullptr};
}

IApplicationState& ApplicationState()
{
    IApplicationState* state = installed.load();
    return state ? *state : noApplication;
}

void InstallApplicationState(IApplicationState* state)
{
    // The caller keeps ownership; storing null brings the default back.
    installed.store(state);
}
