#include "model/WorkerThread.h"

#include "platform/core/Trace.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>
#include <thread>

std::shared_ptr<TWorkerThread> TWorkerThreads::ScheduleThread(TWorkerMethod workerMethod, TNotifyEvent doOnTerminate)
{
    std::shared_ptr<TWorkerThread> thread(new TWorkerThread(std::move(workerMethod), std::move(doOnTerminate)));
    std::thread([self = thread] { self->Run(); }).detach();
    return thread;
}

void TWorkerThread::Run()
{
    if (m_workerMethod) {
        try {
            m_workerMethod(*this);
        } catch (const std::exception& e) {
            trace::Write(QStringLiteral("Exception in worker thread: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            // Anything else thrown would end the whole program at the thread's edge: it is
            // reported the same way and the termination handler still runs.
            trace::Write(QStringLiteral("Exception in worker thread: an exception of an unknown kind"));
        }
    }
    m_ended = true;
    if (!m_onTerminate)
        return;
    // The termination handler runs on the UI thread; the worker waits until it has run.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        m_onTerminate(*this);
        return;
    }
    QMetaObject::invokeMethod(app, [this] { m_onTerminate(*this); }, Qt::BlockingQueuedConnection);
}
