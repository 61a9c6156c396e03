// Work that a connection thread of the report service hands to the UI thread and waits for. The
// wait can be cancelled: the screen stops the service on the UI thread, which then cannot run
// the waiting work, and stopping must not wait for it.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TUIHandOver {
public:
    enum class TResult { Done, Cancelled };

    // Runs the work on the UI thread and returns when it has; at once on the UI thread itself or
    // without an application object. An exception of the work is raised again here. Cancelled
    // when CancelAll comes first (the work then does not run), or while the hand-over is closed.
    TResult Run(std::function<void()> work);
    // Cancels every waiting hand-over and refuses new ones until Open.
    void CancelAll();
    void Open();

private:
    struct TPending;
    std::mutex lock;
    bool closed = false;
    std::vector<std::shared_ptr<TPending>> pending;
};
