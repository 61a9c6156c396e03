// Runs the event loop until a condition holds or a time limit passes (timers and animations of
// the code under test fire, and objects it released with deleteLater go, meanwhile).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <functional>

// How long a test waits for a condition before it calls the code under test hung: the wait ends as
// soon as the condition holds, so the limit only has to outlast a loaded machine running sanitizers.
constexpr int kPatienceMs = 60000;

// Whether the condition came to hold: a test asserts it, or it would go on as if it had.
[[nodiscard]] inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = kPatienceMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // A running loop frees what deleteLater released; processEvents outside one keeps it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

// Runs the event loop until every timer started so far that falls due within `ms` has fired,
// however slowly the machine runs: due timers fire in the order they fall due, so a timer started
// now with that interval fires after all of them.
[[nodiscard]] inline bool LetTimersDueWithinFire(int ms)
{
    QObject context;  // ends the timer with the wait
    bool fired = false;
    QTimer::singleShot(ms, Qt::PreciseTimer, &context, [&] { fired = true; });
    return WaitFor([&] { return fired; }, ms + kPatienceMs);
}
