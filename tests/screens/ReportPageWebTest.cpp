// The report page in the proposals screen's embedded browser: it is program data from the cloud,
// so it reaches its own file and the report service and nothing else, and a page never outlives
// the file it was loaded for.
#include "ProposalsFixture.h"

#include "screens/proposals/ReportPage.h"
#include "support/RawClient.h"
#include "support/ReportPageAnswer.h"
#include "support/StoredColumn.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryFile>

#include <chrono>

namespace {

// The program's reports: one page whose script tries each address and records what came back.
QString ReportsWith(const QString& html)
{
    return QStringLiteral(R"({"reports":[{"id":"R","title":"Proposal","content":"%1"}]})").arg(QString::fromLatin1(html.toUtf8().toBase64()));
}

}

class ReportPageWeb : public ProposalsScreen {
protected:
    TReportPage* Browser() { return screen->Browser(false); }
    bool WaitForPage()
    {
        return WaitFor([&] { return Browser() && Browser()->HasLoaded(); }, 60000);
    }
    void ShowReportTab() { screen->tcProposalView->setCurrentIndex(TProposalViewNew::kReportTab); }
    // The text of the page's element, once the page shows it.
    bool WaitForFigure(const QString& text)
    {
        return WaitFor([&] {
            return Browser() && EvaluateOnPage(*Browser(), QStringLiteral("(document.getElementById('figure') || {}).textContent")).toString() == text;
        }, 60000);
    }
};

// A visit that never shows the report starts no browser engine: the browser is made, and the
// chosen report loaded, when the report tab is first shown, or at entry in report-only mode, where
// that tab is all there is.
TEST_F(ReportPageWeb, TheBrowserIsMadeWhenTheReportTabIsFirstShown)
{
    const QString reports = ReportsWith(QStringLiteral("<html><body><p id='figure'>Shown</p></body></html>"));
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile(TEnumFileType::SiteAssessmentData, reports)));
    EXPECT_TRUE(Controller().IsServiceRunning());
    screen->tcProposalView->setCurrentIndex(1);
    EXPECT_EQ(Browser(), nullptr);
    ShowReportTab();
    ASSERT_NE(Browser(), nullptr);
    EXPECT_TRUE(WaitForFigure(QStringLiteral("Shown")));
}

TEST_F(ReportPageWeb, ReportOnlyModeMakesTheBrowserAtEntry)
{
    const QString reports = ReportsWith(QStringLiteral("<html><body><p id='figure'>Shown</p></body></html>"));
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile(TEnumFileType::ProposalData, reports)));
    ASSERT_NE(Browser(), nullptr);
    EXPECT_TRUE(WaitForFigure(QStringLiteral("Shown")));
}

// A report chosen while its tab is hidden leaves no earlier page live meanwhile and is the page the
// tab shows.
TEST_F(ReportPageWeb, AReportChosenWhileItsTabIsHiddenIsShownWithTheTab)
{
    auto report = [](const QString& figure) {
        return QStringLiteral(R"({"id":"%1","title":"%1","content":"%2"})")
            .arg(figure, QString::fromLatin1(QStringLiteral("<html><body><p id='figure'>%1</p></body></html>").arg(figure).toUtf8().toBase64()));
    };
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile(TEnumFileType::SiteAssessmentData,
                                          QStringLiteral(R"({"reports":[%1,%2]})").arg(report(QStringLiteral("First")), report(QStringLiteral("Second"))))));
    ShowReportTab();
    ASSERT_TRUE(WaitForFigure(QStringLiteral("First")));
    screen->tcProposalView->setCurrentIndex(0);
    screen->cbReports->setCurrentIndex(1);
    EXPECT_TRUE(WaitForFigure(QString()));
    ShowReportTab();
    EXPECT_TRUE(WaitForFigure(QStringLiteral("Second")));
}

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
    ShowReportTab();
    ASSERT_TRUE(WaitForPage());
    TReportPage& page = *Browser();
    ASSERT_TRUE(WaitFor([&] { return EvaluateOnPage(page, QStringLiteral("Array.isArray(window.results)")).toBool(); }, 60000));
    const QStringList results = EvaluateOnPage(page, QStringLiteral("window.results")).toStringList();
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

// Only the page the program shows reaches the report data. Another program on the device does not
// know the key of the run: whatever Host, Origin or cookie it sends, it reads nothing and changes
// nothing, while the page's own reads and writes are answered.
TEST_F(ReportPageWeb, OnlyThePageShownReadsAndChangesTheReportData)
{
    const QString html = QStringLiteral(R"(<html><body><script>
const base = "http://127.0.0.1:" + new URLSearchParams(location.search).get("port") + "/report";
async function call(path, options) {
  try { const r = await fetch(base + path, options); return r.status + " " + (await r.text()); }
  catch (e) { return "failed: " + e; }
}
(async () => {
  window.results = [await call("/file", { headers: { "Accept": "application/json" } }),
                    await call("/additionalCostItems", { method: "PUT",
                      headers: { "Content-Type": "application/json", "Accept": "application/json" },
                      body: JSON.stringify({ title: "Added on the page", cost: 5 }) })];
})();
</script></body></html>)");
    const auto file = AddFile(TEnumFileType::SiteAssessmentData, ReportsWith(html));
    ASSERT_NO_FATAL_FAILURE(Enter(file));
    ShowReportTab();
    ASSERT_TRUE(WaitForPage());
    TReportPage& page = *Browser();
    ASSERT_TRUE(WaitFor([&] { return EvaluateOnPage(page, QStringLiteral("Array.isArray(window.results)")).toBool(); }, 60000));
    const QStringList results = EvaluateOnPage(page, QStringLiteral("window.results")).toStringList();
    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results[0].startsWith("200 ") && results[0].contains("Harbor Bakery")) << results[0].left(80).toStdString();
    EXPECT_TRUE(results[1].startsWith("200 ")) << results[1].toStdString();

    const int port = Controller().reportServicePort;
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    const std::string body = R"({"title":"Injected by another program","cost":99999,"marginPercent":0})";
    const std::string put = "PUT /report/additionalCostItems HTTP/1.1\r\n" + host +
                            "Content-Type: application/json\r\nAccept: application/json\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n";
    const std::string get = "GET /report/file HTTP/1.1\r\n" + host + "Accept: application/json\r\n";
    const std::string wrongKey = "Cookie: qira-report-key=" + std::string(64, '0') + "\r\n";
    for (const std::string& extra : {std::string(), std::string("Origin: file://\r\n"), wrongKey}) {
        for (const std::string& request : {get + extra + "\r\n", put + extra + "\r\n" + body}) {
            TRawClient client(port);
            ASSERT_TRUE(client.IsConnected());
            ASSERT_TRUE(client.Send(request));
            const std::string answer = client.ReadAnswerHead(std::chrono::seconds(10));
            EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 403") << request.substr(0, request.find("\r\n")) << " with " << extra;
        }
    }
    EXPECT_EQ(Column(screen->sgAdditionalCosts, 0).filter(QStringLiteral("Injected")), QStringList());

    ASSERT_NO_FATAL_FAILURE(Leave());
    const QString stored = StoredText(*file, QStringLiteral("FileProposals"));
    EXPECT_TRUE(stored.contains(QStringLiteral("Added on the page")));
    EXPECT_FALSE(stored.contains(QStringLiteral("Injected")));
}

// The page may read local files (the report service answers only a local file's origin), so the
// filter alone keeps it from the files beside it: an XMLHttpRequest or a frame reaches the page's
// own file, never its neighbour, and the page opens no window whatever it asks.
TEST_F(ReportPageWeb, ThePageReadsOnlyItsOwnFileAndOpensNoWindow)
{
    const QString folder = QFileInfo(TControllerProposalNew::ReportPageFile()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile secret(QDir(folder).filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("token-7d1f");
    secret.close();
    const QString html = QStringLiteral(R"(<html><body><a id="blank" target="_blank" rel="opener">x</a><script>
const own = location.href.split("?")[0];
if (window.opener) window.opener.postMessage("popup", "*");
function request(url) {
  return new Promise(done => {
    const r = new XMLHttpRequest();
    r.onload = () => done("read " + r.responseText);
    r.onerror = () => done("failed");
    try { r.open("GET", url); r.send(); } catch (e) { done("failed: " + e); }
  });
}
function frame(url) {
  return new Promise(done => {
    const f = document.createElement("iframe");
    f.onload = () => {
      try { done("shown " + f.contentDocument.body.textContent); } catch (e) { done("unreadable: " + e); }
    };
    f.src = url;
    document.body.appendChild(f);
  });
}
if (window === window.top && !window.opener) (async () => {
  window.popups = 0;
  window.addEventListener("message", () => ++window.popups);
  const opened = window.open(own + "?popup=1");
  const link = document.getElementById("blank");
  link.href = own + "?popup=2";
  link.click();
  const results = [await request("%1"), await frame("%1"), await request(own), await frame(own + "?frame=1"),
                   opened === null ? "no window" : "window"];
  window.results = results;
})();
</script></body></html>)")
                             .arg(QUrl::fromLocalFile(secret.fileName()).toString());
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile(TEnumFileType::SiteAssessmentData, ReportsWith(html))));
    ShowReportTab();
    ASSERT_TRUE(WaitForPage());
    TReportPage& page = *Browser();
    const QString shown = EvaluateOnPage(page, QStringLiteral("location.href")).toString();
    ASSERT_TRUE(WaitFor([&] { return EvaluateOnPage(page, QStringLiteral("Array.isArray(window.results)")).toBool(); }, 60000));
    const QStringList results = EvaluateOnPage(page, QStringLiteral("window.results")).toStringList();
    ASSERT_EQ(results.size(), 5);
    EXPECT_FALSE(results[0].contains("token-7d1f")) << results[0].toStdString();
    EXPECT_FALSE(results[1].contains("token-7d1f")) << results[1].toStdString();
    // Its own file answers both ways, so the two refusals above are the filter's doing.
    EXPECT_TRUE(results[2].startsWith("read <html>")) << results[2].left(40).toStdString();
    EXPECT_TRUE(results[3].startsWith("shown ")) << results[3].left(40).toStdString();
    EXPECT_EQ(results[4].toStdString(), "no window");
    EXPECT_EQ(EvaluateOnPage(page, QStringLiteral("window.popups")).toInt(), 0);
    EXPECT_EQ(EvaluateOnPage(page, QStringLiteral("location.href")).toString(), shown);
    secret.remove();
}

TEST_F(ReportPageWeb, AFileWithoutAReportShowsNoEarlierPage)
{
    const QString html = QStringLiteral("<html><body><p id='figure'>Earlier</p></body></html>");
    ASSERT_NO_FATAL_FAILURE(Enter(AddFile(TEnumFileType::SiteAssessmentData, ReportsWith(html))));
    ShowReportTab();
    ASSERT_TRUE(WaitForPage());
    EXPECT_EQ(EvaluateOnPage(*Browser(), QStringLiteral("document.getElementById('figure').textContent")).toString(), "Earlier");
    QFile written(TControllerProposalNew::ReportPageFile());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), html);
    // The page goes with the visit, before the next one starts the service for another file.
    ASSERT_NO_FATAL_FAILURE(Leave());
    EXPECT_EQ(Browser(), nullptr);

    ASSERT_NO_FATAL_FAILURE(Enter(AddFile()));
    EXPECT_EQ(screen->cbReports->count(), 0);
    ShowReportTab();
    EXPECT_EQ(Browser(), nullptr);
}
