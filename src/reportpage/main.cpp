// The report page process: the confined browser of the proposals screen's report page, in a
// process of its own so that the browser engine's memory goes when the page does. It takes the
// program's commands line by line on its standard input and ends when that input closes.
#include "report/ReportPageProtocol.h"
#include "reportpage/ReportPageView.h"
#include "shell/SoftwareDrawing.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebEnginePage>
#include <cerrno>
#include <unistd.h>

namespace {

// The page is a document: it draws in software, and without a graphics context no graphics driver
// (tens of MB, a software one on machines without a graphics card) is loaded. Set before the
// application object exists.
void DrawInSoftware()
{
    qputenv("QT_QUICK_BACKEND", "software");
    // The browser engine reads the application's shared context, which the application makes only
    // when asked before it exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The browser engine makes a context to share with its pages whenever the window system offers
    // one, whichever way its pages draw.
    DrawScreensInSoftware();
}

// The events go out on the standard output as it was at the start; what the browser engine or Qt
// write there goes to the standard error instead, so that no stray line reaches the program.
class TEventChannel {
public:
    TEventChannel() : fd(dup(STDOUT_FILENO)) { dup2(STDERR_FILENO, STDOUT_FILENO); }

    void Send(const char* event, QJsonObject fields) const
    {
        fields.insert(QLatin1String(reportpage::kEvent), QLatin1String(event));
        const QByteArray line = QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n';
        for (qsizetype written = 0; written < line.size();) {
            const ssize_t n = write(fd, line.constData() + written, size_t(line.size() - written));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;  // the program has gone; the closed input ends this process
            written += n;
        }
    }

private:
    int fd;
};

// Reads the program's commands; the end of the input quits the application.
class TCommandReader final : public QObject {
public:
    TCommandReader(TReportPageView& page, const TEventChannel& channel)
        : view(page), events(channel), notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&notifier, &QSocketNotifier::activated, this, [this] { Read(); });
        connect(view.page(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
            events.Send(reportpage::kLoaded, {{QStringLiteral("request"), request}, {QStringLiteral("ok"), ok}});
        });
    }

private:
    void Read()
    {
        char chunk[65536];
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            return;  // the notifier tells again
        if (n <= 0) {
            notifier.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            Run(QJsonDocument::fromJson(pending.left(end)).object());
            pending.remove(0, end + 1);
        }
    }

    void Run(const QJsonObject& command)
    {
        const QString what = command.value(QLatin1String(reportpage::kDo)).toString();
        if (what == QLatin1String(reportpage::kLoad)) {
            request = command.value(QLatin1String("request")).toInt();
            view.LoadReport(command.value(QLatin1String("file")).toString(), command.value(QLatin1String("port")).toInt(),
                            command.value(QLatin1String("key")).toString().toLatin1());
        } else if (what == QLatin1String(reportpage::kClear)) {
            request = command.value(QLatin1String("request")).toInt();
            view.Clear();
        } else if (what == QLatin1String(reportpage::kRun)) {
            const QJsonValue question = command.value(QLatin1String("question"));
            view.page()->runJavaScript(command.value(QLatin1String("script")).toString(), [&events = events, question](const QVariant& value) {
                events.Send(reportpage::kAnswer, {{QStringLiteral("question"), question}, {QStringLiteral("value"), QJsonValue::fromVariant(value)}});
            });
        } else if (what == QLatin1String(reportpage::kTakePicture)) {
            SendSettledPicture(command.value(QLatin1String("question")), QImage(), 0);
        } else if (what == QLatin1String(reportpage::kSize)) {
            view.resize(command.value(QLatin1String("width")).toInt(), command.value(QLatin1String("height")).toInt());
        }
    }

    // The engine draws a new size some frames after the window took it: the picture is sent once
    // two taken a moment apart agree, or after a while whatever it shows.
    void SendSettledPicture(const QJsonValue& question, const QImage& previous, int taken)
    {
        const QImage picture = view.grab().toImage();
        if (picture != previous && taken < kSettlingPictures) {
            QTimer::singleShot(kSettlingMs, this, [this, question, picture, taken] { SendSettledPicture(question, picture, taken + 1); });
            return;
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        events.Send(reportpage::kPicture, {{QStringLiteral("question"), question}, {QStringLiteral("png"), QString::fromLatin1(png.toBase64())}});
    }

    static constexpr int kSettlingMs = 100;
    static constexpr int kSettlingPictures = 20;

    TReportPageView& view;
    const TEventChannel& events;
    QSocketNotifier notifier;
    QByteArray pending;
    // The load or clear the page is on.
    int request = 0;
};

}

int main(int argc, char* argv[])
{
    const TEventChannel events;
    DrawInSoftware();
    QApplication app(argc, argv);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    TReportPageView view;
    // A bare window the program takes into its own: no frame, no window manager's placement. It is
    // shown, a single pixel where the window system puts it, so that the engine draws into it
    // before the program holds it; it never places itself, so that no placement of its own can
    // move it within the program's window afterwards.
    view.setWindowFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    view.resize(1, 1);
    view.show();
    // The window system has the window shown before the program takes it.
    QGuiApplication::sync();
    events.Send(reportpage::kWindow, {{QStringLiteral("window"), QString::number(view.winId())}});
    TCommandReader commands(view, events);
    return app.exec();
}
