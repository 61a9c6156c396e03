// The report page's process as the program drives it: commands in, events out, through the real
// program offscreen; the process lives while its page does and never outlives the program.
#include "report/ReportPageProtocol.h"
#include "screens/proposals/ReportPage.h"
#include "support/ChildProcesses.h"
#include "support/ReportPageAnswer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariant>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <signal.h>

namespace {

// This process's children that run the page's program.
QList<qint64> PageProcesses()
{
    QList<qint64> found;
    for (const qint64 child : ChildProcesses())
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(child)).symLinkTarget().endsWith(QLatin1String("/qira-reportpage")))
            found.append(child);
    return found;
}

bool Running(qint64 process)
{
    return QFileInfo::exists(QStringLiteral("/proc/%1").arg(process));
}

class ReportPageProcessWeb : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QFile file(pageFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body style='background: rgb(0, 128, 0)'><p id='figure'>Shown</p></body></html>");
    }

    QTemporaryDir folder;
    const QString pageFile = folder.filePath(QStringLiteral("page.html"));
};

}

// The screen's page: loaded, answering, cleared, and its process gone with it.
TEST_F(ReportPageProcessWeb, ThePageLoadsAnswersClearsAndEndsItsProcessWhenFreed)
{
    ASSERT_TRUE(PageProcesses().isEmpty());
    auto* page = NewReportPage(nullptr);
    std::unique_ptr<QWidget> widget(&page->Widget());
    widget->resize(320, 240);
    widget->show();
    // No process until there is a page to show; a question is answered at once, without a value.
    EXPECT_TRUE(PageProcesses().isEmpty());
    EXPECT_FALSE(EvaluateOnPage(*page, QStringLiteral("1")).isValid());
    EXPECT_TRUE(PageProcesses().isEmpty());

    const std::string key = "6b1d0c8a9e2f47d3a5c4b8e1f0d2a7c9";
    page->LoadReport(pageFile, 8431, key);
    EXPECT_TRUE(page->Allows(QUrl::fromLocalFile(pageFile)));
    EXPECT_TRUE(page->Allows(QUrl(QStringLiteral("http://127.0.0.1:8431/report/x"))));
    ASSERT_TRUE(WaitFor([&] { return page->HasLoaded(); }, 60000));
    const QList<qint64> processes = PageProcesses();
    ASSERT_EQ(processes.size(), 1);
    EXPECT_EQ(EvaluateOnPage(*page, QStringLiteral("document.getElementById('figure').textContent")).toString(), "Shown");
    EXPECT_EQ(EvaluateOnPage(*page, QStringLiteral("new URLSearchParams(location.search).get('port')")).toString(), "8431");
    // The service's key reaches the process over its input, never where other local users can
    // read it, nor the page itself.
    for (const char* shown : {"cmdline", "environ"}) {
        QFile readable(QStringLiteral("/proc/%1/%2").arg(processes.front()).arg(QLatin1String(shown)));
        ASSERT_TRUE(readable.open(QIODevice::ReadOnly)) << shown;
        EXPECT_FALSE(readable.readAll().contains(key.c_str())) << shown;
    }
    EXPECT_FALSE(EvaluateOnPage(*page, QStringLiteral("document.documentElement.outerHTML + location.href + document.cookie"))
                     .toString()
                     .contains(QString::fromStdString(key)));

    // Offscreen the page's window stays out of the program's, and the tools take its picture,
    // drawn at the control's size.
    auto picture = std::make_shared<std::optional<QImage>>();
    page->TakePicture([picture](const QImage& image) { *picture = image; });
    ASSERT_TRUE(WaitFor([&] { return picture->has_value(); }, 30000));
    EXPECT_EQ((*picture)->size(), QSize(320, 240));
    EXPECT_EQ((*picture)->pixelColor(300, 200), QColor(0, 128, 0));

    page->Clear();
    EXPECT_FALSE(page->HasLoaded());
    EXPECT_FALSE(page->Allows(QUrl::fromLocalFile(pageFile)));
    EXPECT_FALSE(page->Allows(QUrl(QStringLiteral("http://127.0.0.1:8431/report/x"))));
    EXPECT_TRUE(WaitFor([&] { return EvaluateOnPage(*page, QStringLiteral("document.getElementById('figure') === null")).toBool(); }, 30000));

    widget.reset();
    EXPECT_FALSE(Running(processes.front()));
}

// A page whose process died stays blank; the next load starts a new process.
TEST_F(ReportPageProcessWeb, APageWhoseProcessDiedIsBlankUntilTheNextLoad)
{
    auto* page = NewReportPage(nullptr);
    std::unique_ptr<QWidget> widget(&page->Widget());
    page->LoadReport(pageFile, 8431, "key");
    ASSERT_TRUE(WaitFor([&] { return page->HasLoaded(); }, 60000));
    const QList<qint64> processes = PageProcesses();
    ASSERT_EQ(processes.size(), 1);
    kill(pid_t(processes.front()), SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return !page->HasLoaded(); }, 30000));
    // Answered at once, without a value: no process is started for it.
    EXPECT_FALSE(EvaluateOnPage(*page, QStringLiteral("1")).isValid());
    EXPECT_TRUE(PageProcesses().isEmpty());

    page->LoadReport(pageFile, 8431, "key");
    ASSERT_TRUE(WaitFor([&] { return page->HasLoaded(); }, 60000));
    EXPECT_EQ(EvaluateOnPage(*page, QStringLiteral("document.getElementById('figure').textContent")).toString(), "Shown");
}

// A page that never answers fails the test that asked, whatever its later checks make of the
// missing value; an answer that comes within the wait is taken.
TEST(PageAnswer, APageThatNeverAnswersFailsTheTestThatAsked)
{
    EXPECT_NONFATAL_FAILURE(AwaitAnswer([](TAnswerHandler) {}, QStringLiteral("1"), std::source_location::current(), 100),
                            "did not answer \"1\" within 100 ms");
    const QVariant later = AwaitAnswer(
        [](TAnswerHandler answer) { QTimer::singleShot(10, [answer] { answer(QVariant(2)); }); }, QStringLiteral("2"),
        std::source_location::current());
    EXPECT_EQ(later, QVariant(2));
}

// The program's lines as the process reads them: a load's event names the load it ends, so a
// page replaced meanwhile is never taken for loaded; and the process ends with its input.
TEST_F(ReportPageProcessWeb, TheProcessAnswersCommandLinesAndEndsWhenItsInputCloses)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(QIRA_REPORT_PAGE_PROGRAM), {QStringLiteral("-platform"), QStringLiteral("offscreen")});
    ASSERT_TRUE(process.waitForStarted(30000));
    auto next = [&] {
        EXPECT_TRUE(WaitFor([&] { return process.canReadLine(); }, 60000)) << "the process wrote no line";
        return QJsonDocument::fromJson(process.readLine()).object();
    };
    auto send = [&](const QByteArray& line) { process.write(line + '\n'); };
    const QJsonObject window = next();
    EXPECT_EQ(window.value(QLatin1String(reportpage::kEvent)).toString(), reportpage::kWindow);
    EXPECT_FALSE(window.value(QLatin1String("window")).toString().isEmpty());

    send(R"({"do":"load","request":7,"file":")" + pageFile.toUtf8() + R"(","port":8431})");
    const QJsonObject loaded = next();
    EXPECT_EQ(loaded.value(QLatin1String(reportpage::kEvent)).toString(), reportpage::kLoaded);
    EXPECT_EQ(loaded.value(QLatin1String("request")).toInt(), 7);
    EXPECT_TRUE(loaded.value(QLatin1String("ok")).toBool());

    // A line that is not a command is passed over.
    send("not a command");
    send(R"({"do":"run","question":3,"script":"[document.getElementById('figure').textContent, 2]"})");
    const QJsonObject answer = next();
    EXPECT_EQ(answer.value(QLatin1String(reportpage::kEvent)).toString(), reportpage::kAnswer);
    EXPECT_EQ(answer.value(QLatin1String("question")).toInt(), 3);
    EXPECT_EQ(answer.value(QLatin1String("value")).toVariant().toList(), (QVariantList{QStringLiteral("Shown"), 2.0}));

    send(R"({"do":"clear","request":8})");
    EXPECT_EQ(next().value(QLatin1String("request")).toInt(), 8);

    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}
