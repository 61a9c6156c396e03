/*
 * Queues work to the UI thread's event loop and blocks the calling thread on a state the two
 * share. The queued call sets it done or CancelAll sets it cancelled, and both wake the waiter.
 * CancelAll takes a state's lock while it holds the list's, so Run must never take the list's lock
 * while it holds a state's.
 */
#include "report/UIHandOver.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <exception>

struct TUIHandOver::TPending {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    bool cancelled = false;
    std::exception_ptr error;
};

TUIHandOver::TResult TUIHandOver::Run(std::function<void()> work)
{
    QCoreApplication* ui = QCoreApplication::instance();
    if (!ui || QThread::currentThread() == ui->thread()) {
        work();
        return TResult::Done;
    }
    // Shared, because after a cancel the queued call may still come up when Run has returned.
    auto state = std::make_shared<TPending>();
    {
        // Checked and listed under one lock, so that CancelAll either finds this state or has
        // already closed the way in.
        std::lock_guard guard(lock);
        if (closed)
            return TResult::Cancelled;
        pending.push_back(state);
    }
    QMetaObject::invokeMethod(
        ui,
        [state, work = std::move(work)] {
            {
                std::lock_guard guard(state->lock);
                if (state->cancelled)
                    return;
            }
            std::exception_ptr error;
            try {
                work();
            } catch (...) {
                // Kept for the waiting thread to raise, as it must not escape into Qt's event
                // loop.
                error = std::current_exception();
            }
            std::lock_guard guard(state->lock);
            state->error = error;
            state->done = true;
            state->changed.notify_all();
        },
        Qt::QueuedConnection);

    TResult result;
    std::exception_ptr error;
    {
        std::unique_lock wait(state->lock);
        state->changed.wait(wait, [&] { return state->done || state->cancelled; });
        result = state->done ? TResult::Done : TResult::Cancelled;
        error = state->error;
    }
    {
        std::lock_guard guard(lock);
        pending.erase(std::remove(pending.begin(), pending.end(), state), pending.end());
    }
    if (error)
        std::rethrow_exception(error);
    return result;
}

void TUIHandOver::CancelAll()
{
    std::lock_guard guard(lock);
    closed = true;
    for (const auto& state : pending) {
        std::lock_guard stateGuard(state->lock);
        if (!state->done)
            state->cancelled = true;
        state->changed.notify_all();
    }
}

void TUIHandOver::Open()
{
    std::lock_guard guard(lock);
    closed = false;
}
