// One piece of work on a thread of its own, with a termination handler on the UI thread.
#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>

class TWorkerThread;
using TWorkerMethod = std::function<void(TWorkerThread& threadReference)>;
using TNotifyEvent = std::function<void(TWorkerThread& sender)>;

class TWorkerThread : public std::enable_shared_from_this<TWorkerThread> {
public:
    // Asks the work to stop; the worker method decides when it returns.
    void Terminate() { m_terminated = true; }
    bool Terminated() const { return m_terminated; }
    // Set by the thread itself as the last step of its body, before the termination handler runs.
    bool Ended() const { return m_ended; }

private:
    friend class TWorkerThreads;
    TWorkerThread(TWorkerMethod workerMethod, TNotifyEvent onTerminate)
        : m_workerMethod(std::move(workerMethod)), m_onTerminate(std::move(onTerminate)) {}
    void Run();

    TWorkerMethod m_workerMethod;
    TNotifyEvent m_onTerminate;
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_ended{false};
};

class TWorkerThreads {
public:
    // Starts the work at once. The thread keeps itself alive while it runs and is freed when it has
    // ended and the caller's reference is gone, so the returned reference never dangles.
    static std::shared_ptr<TWorkerThread> ScheduleThread(TWorkerMethod workerMethod, TNotifyEvent doOnTerminate);
};
