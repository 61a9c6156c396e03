#include "screens/proposals/ReportPage.h"

#include "app/MessageService.h"
#include "report/ReportPageProtocol.h"
#include "report/ReportPageReach.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <map>
#include <stdexcept>

namespace {

// How long the page's process may take to end once its input is closed before it is killed: the
// screen waits for it as it is left (tens of milliseconds), since the page's window must be gone
// before the program lets go of it, or it would show on its own.
constexpr int kEndMs = 1000;

// Next to the program, where it is installed; else where the build left it.
QString ReportPageProgram()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qira-reportpage"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString built = QStringLiteral(QIRA_REPORT_PAGE_PROGRAM);
    if (QFileInfo(built).isExecutable())
        return built;
    throw std::runtime_error("The report page cannot be shown: its program qira-reportpage is missing.");
}

// The control of the page: it starts the page's process, holds the process's window where the
// platform lets a window of another program in, and forwards the screen's calls as commands.
class TReportPageHost final : public QWidget, public TReportPage {
public:
    TReportPageHost(QString program, QWidget* parent) : QWidget(parent), program(std::move(program))
    {
        setObjectName(QStringLiteral("webCostAndSavings"));
        (new QVBoxLayout(this))->setContentsMargins(0, 0, 0, 0);
    }
    ~TReportPageHost() override { End(); }

    QWidget& Widget() override { return *this; }
    void LoadReport(const QString& pageFile, int servicePort, const std::string& serviceKey) override
    {
        reach = TReportPageReach::Of(pageFile, servicePort);
        loaded = false;
        // Over the process's input, which no other program reads.
        Send(reportpage::kLoad, {{QStringLiteral("request"), ++request},
                                 {QStringLiteral("file"), pageFile},
                                 {QStringLiteral("port"), servicePort},
                                 {QStringLiteral("key"), QString::fromStdString(serviceKey)}});
    }
    void Clear() override
    {
        reach = {};
        loaded = false;
        ++request;
        if (process)
            Send(reportpage::kClear, {{QStringLiteral("request"), request}});
    }
    bool Allows(const QUrl& url) const override { return reach.Allows(url); }
    bool HasLoaded() const override { return loaded; }
    void Evaluate(const QString& script, std::function<void(const QVariant&)> answer) override
    {
        if (!process)
            return answer(QVariant());
        Ask(reportpage::kRun, {{QStringLiteral("script"), script}},
            [answer = std::move(answer)](const QJsonObject& event) { answer(event.value(QLatin1String("value")).toVariant()); });
    }
    void TakePicture(std::function<void(const QImage&)> answer) override
    {
        if (!process)
            return answer(QImage());
        Ask(reportpage::kTakePicture, {}, [answer = std::move(answer)](const QJsonObject& event) {
            answer(QImage::fromData(QByteArray::fromBase64(event.value(QLatin1String("png")).toString().toLatin1()), "PNG"));
        });
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        SizeUnheldWindow();
    }

private:
    void Start()
    {
        process = new QProcess(this);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(process, &QProcess::readyReadStandardOutput, this, [this] { ReadEvents(); });
        connect(process, &QProcess::finished, this, [this] { Ended(); });
        connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            MessageService().ShowMessage(QStringLiteral("The report page cannot be shown: %1").arg(process->errorString()));
            Ended();
        });
        // The same window system as the program, so that the program can hold the page's window.
        process->start(program, {QStringLiteral("-platform"), QGuiApplication::platformName()});
    }
    void Send(const char* command, QJsonObject fields)
    {
        if (!process)
            Start();
        if (!process)
            return;  // it could not start, and said so
        fields.insert(QLatin1String(reportpage::kDo), QLatin1String(command));
        process->write(QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n');
    }
    void Ask(const char* command, QJsonObject fields, std::function<void(const QJsonObject&)> answer)
    {
        questions.emplace(++lastQuestion, std::move(answer));
        fields.insert(QStringLiteral("question"), lastQuestion);
        Send(command, std::move(fields));
    }
    void ReadEvents()
    {
        while (process && process->canReadLine()) {
            const QJsonObject event = QJsonDocument::fromJson(process->readLine()).object();
            const QString what = event.value(QLatin1String(reportpage::kEvent)).toString();
            if (what == QLatin1String(reportpage::kWindow)) {
                Hold(WId(event.value(QLatin1String("window")).toString().toULongLong()));
            } else if (what == QLatin1String(reportpage::kLoaded)) {
                // A load or clear the screen has since replaced tells nothing of the page shown.
                if (event.value(QLatin1String("request")).toInt() == request)
                    loaded = event.value(QLatin1String("ok")).toBool();
            } else if (auto question = questions.extract(event.value(QLatin1String("question")).toInt())) {
                question.mapped()(event);
            }
        }
    }
    // The process's window inside this control, where the platform holds windows of other
    // programs; elsewhere the page loads and answers, but is not drawn inside the program.
    void Hold(WId window)
    {
        QWindow* page = QWindow::fromWinId(window);
        if (!page) {
            unheld = true;
            SizeUnheldWindow();
            return;
        }
        held = QWidget::createWindowContainer(page, this);
        layout()->addWidget(held);
    }
    // Only once the program knows it cannot hold the window: sized before the program holds it,
    // the window would show on top of everything at the tab's size.
    void SizeUnheldWindow()
    {
        if (process && unheld)
            Send(reportpage::kSize, {{QStringLiteral("width"), width()}, {QStringLiteral("height"), height()}});
    }
    // The process has ended or never started: the page stays blank, and the next load starts a
    // new process.
    void Ended()
    {
        qWarning("The report page's process has ended (exit code %d): %s", process->exitCode(), qPrintable(process->errorString()));
        process->disconnect(this);
        process->deleteLater();
        process = nullptr;
        Forget();
    }
    void End()
    {
        if (!process)
            return;
        process->disconnect(this);
        process->closeWriteChannel();
        if (!process->waitForFinished(kEndMs)) {
            process->kill();
            process->waitForFinished();
        }
        delete process;
        process = nullptr;
        Forget();
    }
    void Forget()
    {
        delete held;
        held = nullptr;
        unheld = false;
        loaded = false;
        questions.clear();
    }

    const QString program;
    QProcess* process = nullptr;
    // The process's window, held in this control.
    QWidget* held = nullptr;
    // The platform cannot hold the process's window: this control sizes it.
    bool unheld = false;
    TReportPageReach reach;
    // The last load or clear asked for.
    int request = 0;
    bool loaded = false;
    int lastQuestion = 0;
    std::map<int, std::function<void(const QJsonObject&)>> questions;
};

}

TReportPage* NewReportPage(QWidget* parent)
{
    return new TReportPageHost(ReportPageProgram(), parent);
}
