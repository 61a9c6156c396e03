// Preloaded into the real program by bench/start-to-home.sh: prints when, counted from the moment its
// starter names (QIRA_PROBE_T0, nanoseconds of the real-time clock), the splash was first painted, the
// start-up work ended (the splash hidden) and Home was first painted with no splash or wait message
// over it, and the UI thread's own CPU time until then (what the machine's other programs take
// does not inflate it); then ends the program, so that the starter can time it again.
#include "StartClock.h"
#include "../CpuClock.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class StartToHomeProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Windows get paint events of their own too: only widgets' count.
        if ((event->type() != QEvent::Paint && event->type() != QEvent::Hide) || !watched->isWidgetType())
            return false;
        const QString name = watched->objectName();
        if (name == QLatin1String("rectSplash")) {
            if (event->type() == QEvent::Paint && splashMs < 0)
                splashMs = MsSinceProcessStart();
            if (event->type() == QEvent::Hide && startupEndMs < 0)
                startupEndMs = MsSinceProcessStart();
        } else if (event->type() == QEvent::Paint && !homePainting && HomeInView(static_cast<QWidget*>(watched))) {
            // Home's paint is under way: its end is the next turn of the event loop.
            homePainting = true;
            QTimer::singleShot(0, this, &StartToHomeProbe::Report);
        }
        return false;
    }

private:
    static bool HomeInView(QWidget* painted)
    {
        QWidget* window = painted->window();
        const auto* stack = window->findChild<QStackedWidget*>(QStringLiteral("TCMain"));
        const auto* splash = window->findChild<QWidget*>(QStringLiteral("rectSplash"));
        const auto* wait = window->findChild<QWidget*>(QStringLiteral("rectWaitMessage"));
        const QWidget* home = stack ? stack->currentWidget() : nullptr;
        return home && home->objectName() == QLatin1String("TAHome") && (home == painted || home->isAncestorOf(painted)) &&
               splash && splash->isHidden() && wait && wait->isHidden();
    }
    void Report()
    {
        std::printf("splash_ms=%.1f startup_end_ms=%.1f home_ms=%.1f home_cpu_ms=%.1f\n", splashMs, startupEndMs, MsSinceProcessStart(),
                    ThreadCpuMs());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    double splashMs = -1;
    double startupEndMs = -1;
    bool homePainting = false;
};

void InstallProbe()
{
    auto* probe = new StartToHomeProbe;
    probe->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
}

}

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
