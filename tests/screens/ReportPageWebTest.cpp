// The report page in the proposals screen's embedded browser: it is program data from the cloud,
// so it reaches its own file and the report service and nothing else, and a page never outlives
// the file it was loaded for.
#include "ProposalsFixture.h"

#include "screens/proposals/ReportPage.h"

#include <QTcpServer>
#include <QTemporaryFile>
#include <QWebEnginePage>

namespace {

QVariant Evaluate(QWebEnginePage& page, const QString& script)
{
    QVariant result;
    bool answered = false;
    page.runJavaScript(script, [&](const QVariant& value) {
        result = value;
        answered = true;
    });
    WaitFor([&] { return answered; }, 30000);
    return result;
}

// The program's reports: one page whose script tries each address and records what came back.
QString ReportsWith(const QString& html)
{
    return QStringLiteral(R"({"reports":[{"id":"R","title":"Proposal","content":"%1"}]})").arg(QString::fromLatin1(html.toUtf8().toBase64()));
}

}

class ReportPageWeb : public ProposalsScreen {
protected:
    TReportPageView* Browser() { return screen->Browser(false); }
    bool WaitForPage()
    {
        return WaitFor([&] { return Browser() && Browser()->HasLoaded(); }, 60000);
    }
};

TEST_F(ReportPageWeb, ThePageReachesTheServiceButNoOtherHostAndNoLocalFile)
{
    QTcpServer otherHost;
    ASSERT_TRUE(otherHost.listen(QHostAddress::LocalHost));
    QTemporaryFile secret;
    ASSERT_TRUE(secret.open());
    secret.write("secret");
    secret.flush();
    const QString html = QStringLiteral(R"(<html><body><script>
const port = new URLSearchParams(location.search).get("port");
async function attempt(url) {
  try { const r = await fetch(url, { headers: { "Accept": "application/json" } }); return "read " + r.status + " " + (await r.text()).length; }
  catch (e) { return "failed: " + e; }
}
(async () => {
  window.results = [await attempt("http://127.0.0.1:" + port + "/report/resultProjections"),
                    await attempt("http://127.0.0.1:%1/steal"),
                    await attempt("http://localhost:" + port + "/report/resultProjections"),
                    await attempt("%2")];
})();
</script></body></html>)")
                             .arg(otherHost.serverPort())
                             .arg(QUrl::fromLocalFile(secret.fileName()).toString());
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile(TEnumFileType::SiteAssessmentData, ReportsWith(html))));
    EXPECT_TRUE(Controller().IsServiceRunning());
    ASSERT_TRUE(WaitForPage());
    QWebEnginePage& page = *Browser()->page();
    ASSERT_TRUE(WaitFor([&] { return Evaluate(page, QStringLiteral("Array.isArray(window.results)")).toBool(); }, 60000));
    const QStringList results = Evaluate(page, QStringLiteral("window.results")).toStringList();
    ASSERT_EQ(results.size(), 4);
    EXPECT_TRUE(results[0].startsWith("read 200")) << results[0].toStdString();
    EXPECT_TRUE(results[1].startsWith("failed")) << results[1].toStdString();
    EXPECT_TRUE(results[2].startsWith("failed")) << results[2].toStdString();
    EXPECT_TRUE(results[3].startsWith("failed")) << results[3].toStdString();
    EXPECT_FALSE(otherHost.hasPendingConnections());
    EXPECT_FALSE(Browser()->Allows(QUrl(QStringLiteral("https://example.com/"))));
    EXPECT_TRUE(Browser()->Allows(QUrl(QStringLiteral("data:text/plain,x"))));

    // Leaving stops the service.
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_FALSE(Controller().IsServiceRunning());
}

TEST_F(ReportPageWeb, AFileWithoutAReportShowsNoEarlierPage)
{
    const QString html = QStringLiteral("<html><body><p id='figure'>Earlier</p></body></html>");
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile(TEnumFileType::SiteAssessmentData, ReportsWith(html))));
    ASSERT_TRUE(WaitForPage());
    EXPECT_EQ(Evaluate(*Browser()->page(), QStringLiteral("document.getElementById('figure').textContent")).toString(), "Earlier");
    QFile written(TControllerProposalNew::ReportPageFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), html);
    ASSERT_NO_FATAL_FAILURE(Leave());

    ASSERT_NO_FATAL_FAILURE(Enter(AddFile()));
    EXPECT_EQ(screen->cbReports->count(), 0);
    ASSERT_TRUE(WaitFor([&] {
        return Evaluate(*Browser()->page(), QStringLiteral("document.getElementById('figure') === null")).toBool();
    }, 60000));
    EXPECT_NE(Browser()->url().scheme(), "file");
}
