/*
 * Checks the life of a scheduled worker: the work runs, the handler follows once on the UI thread,
 * and neither an exception nor missing work prevents that. Tests wait with WaitFor, since
 * ScheduleThread returns before the outcome is known.
 */
#include "model/WorkerThread.h"
#include "platform/core/Trace.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(WorkerThread, RunsWorkAndCallsHandlerOnceOnTheUiThread)
{
    // Atomic because the work sets it on the worker thread; the handler's own variables are plain
    // since it runs on the UI thread.
    std::atomic<bool> ran{false};
    int handled = 0;
    QThread* handlerThread = nullptr;
    auto thread = TWorkerThreads::ScheduleThread([&](TWorkerThread&) { ran = true; },
                                                 [&](TWorkerThread&) { ++handled; handlerThread = QThread::currentThread(); });
    ASSERT_TRUE(WaitFor([&] { return handled > 0; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(thread->Ended());
    // Gives a second handler call, if one were queued by mistake, the chance to arrive before the
    // count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(handlerThread, QCoreApplication::instance()->thread());
}

TEST(WorkerThread, ExceptionsAreSwallowedAndTracedAndTheHandlerStillRuns)
{
    struct Case {
        std::function<void()> raise;
        QString trace;
    };
    const std::vector<Case> cases{
        {[] { throw std::runtime_error("boom"); }, QStringLiteral("Exception in worker thread: boom")},
        // Not a standard exception: without a catch-all the program would end here.
        {[] { throw 42; }, QStringLiteral("Exception in worker thread: an exception of an unknown kind")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace.toStdString());
        QStringList traces;
        trace::SetSink([&](const QString& t) { traces << t; });
        int handled = 0;
        TWorkerThreads::ScheduleThread([&](TWorkerThread&) { c.raise(); }, [&](TWorkerThread&) { ++handled; });
        ASSERT_TRUE(WaitFor([&] { return handled == 1; }));
        // The sink holds a reference to this round's local list, so it is removed before the list
        // goes away.
        trace::SetSink(nullptr);
        EXPECT_EQ(traces, QStringList{c.trace});
    }
}

TEST(WorkerThread, NoWorkStillCallsHandlerAndTerminateIsAFlag)
{
    int handled = 0;
    TWorkerThreads::ScheduleThread(nullptr, [&](TWorkerThread&) { ++handled; });
    EXPECT_TRUE(WaitFor([&] { return handled == 1; }));

    std::atomic<bool> stop{false};
    // Terminate does not stop the thread by force: the loop must look at Terminated itself, and
    // the line after it still runs, which the final check on stop proves.
    auto looping = TWorkerThreads::ScheduleThread([&](TWorkerThread& self) {
        while (!self.Terminated()) QThread::msleep(1);
        stop = true;
    }, nullptr);
    looping->Terminate();
    EXPECT_TRUE(WaitFor([&] { return looping->Ended(); }));
    EXPECT_TRUE(stop);
}
