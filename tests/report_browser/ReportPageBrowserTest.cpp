// The report service as a real browser engine meets it, through the report page's own request
// filter, which presents the service's key: a page loaded from a local file (origin "file://") reads the result projections and adds, changes and removes an extra cost line with
// fetch(), and must see every answer the service gives; the cloud stand-in's sample report shows
// the proposal's figures, extra lines and logo it reads through the service.
#include "app/CaseFileFixture.h"
#include "proposal/MeasuresEngine.h"
#include "report/RESTServiceModel.h"
#include "report/ReportPageReach.h"
#include "report/ReportRESTServer.h"
#include "reportpage/ReportRequestFilter.h"
#include "support/AwaitedAnswer.h"
#include "support/FreePort.h"
#include "support/WaitFor.h"

#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <nlohmann/json.hpp>

namespace {

// A page that keeps what its scripts print, so that a failure shows why the browser refused a request.
class TRecordingPage : public QWebEnginePage {
public:
    explicit TRecordingPage(QWebEngineProfile* profile) : QWebEnginePage(profile) {}
    std::string console;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line, const QString&) override
    {
        console += std::to_string(line) + ": " + message.toStdString() + "\n";
    }
};

// Runs a script in the page and returns its result once the page has answered; a page that never
// answers fails the test at the line that asked.
QVariant Evaluate(QWebEnginePage& page, const QString& script, std::source_location asked = std::source_location::current())
{
    return AwaitAnswer([&](TAnswerHandler answer) { page.runJavaScript(script, std::move(answer)); }, script, asked);
}

class ReportPageBrowserTest : public CaseFileFixture {
protected:
    void SetUp() override
    {
        CaseFileFixture::SetUp();
        engine.SetFile(NewFile());
        proposal = engine.AddProposal(QStringLiteral("Lights"), QStringLiteral("Night only"));
        engine.CalculateViewItemDataForProposal(proposal);
        engine.CalculateSavingsAndCost(proposal);
        model = std::make_shared<TRESTServiceModel>();
        model->measureEngine = &engine;
        App().SetCurrentRESTData(model);
        TRouterOptions options;
        options.port = FreePort();
        server = std::make_unique<TReportRESTServer>(options, [](const QString& utility) {
            return utility == QStringLiteral("Metro Power") ? QByteArray("\x89PNG\r\n\x1a\nlogo") : QByteArray();
        });
        server->StartServer();
        profile.setUrlRequestInterceptor(&filter);
    }
    void TearDown() override
    {
        server->StopServer();
        App().SetCurrentRESTData(nullptr);
    }

    // Loads the local page with the service's port as "?port=" and waits until it has loaded.
    void Load(QWebEnginePage& page, const QString& path)
    {
        // As the proposals screen's browser must: without it a local page reaches no http address at
        // all; the cross-origin rules still hold with it.
        page.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        const TRouterOptions& options = server->Router().Options();
        const TReportPageReach reach = TReportPageReach::Of(path, options.port, QByteArray::fromStdString(options.serviceKey));
        filter.Allow(reach);
        bool loaded = false;
        QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
        page.load(reach.PageAddress());
        ASSERT_TRUE(WaitFor([&] { return loaded; }, 60000));
    }

    TReportRequestFilter filter;
    QWebEngineProfile profile;
    TMeasuresEngine engine;
    QString proposal;
    std::shared_ptr<TRESTServiceModel> model;
    std::unique_ptr<TReportRESTServer> server;
};

TEST_F(ReportPageBrowserTest, APageFromALocalFileReadsAndWritesThroughTheService)
{
    TRecordingPage page(&profile);
    ASSERT_NO_FATAL_FAILURE(Load(page, QStringLiteral(QIRA_REPORT_PAGE)));
    ASSERT_TRUE(WaitFor([&] { return Evaluate(page, QStringLiteral("window.done")).toBool(); }, 60000));

    const auto answers = nlohmann::json::parse(
        Evaluate(page, QStringLiteral("JSON.stringify(window.answers)")).toString().toStdString());
    ASSERT_EQ(answers.size(), 6u) << answers.dump(2) << page.console;
    const std::vector<std::pair<std::string, int>> expected = {
        {"read projections", 200}, {"create", 200}, {"update", 200},
        {"read proposal", 200},    {"delete", 200}, {"delete again", 404}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(answers[i]["step"], expected[i].first);
        EXPECT_EQ(answers[i]["status"], expected[i].second) << answers[i].dump() << page.console;
    }
    const auto projections = nlohmann::json::parse(std::string(answers[0]["text"]), nullptr, false);
    EXPECT_EQ(projections.value("proposalID", ""), proposal.toStdString());
    const auto read = nlohmann::json::parse(std::string(answers[3]["text"]), nullptr, false);
    ASSERT_FALSE(read.is_discarded());
    ASSERT_EQ(read["additionalCosts"].size(), 1u);
    EXPECT_EQ(read["additionalCosts"][0]["title"], "Fee");
    EXPECT_EQ(read["additionalCosts"][0]["cost"], 5);
    EXPECT_EQ(read["additionalCosts"][0]["id"], nlohmann::json::parse(std::string(answers[1]["text"]))["id"]);
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalCosts.empty());
}

TEST_F(ReportPageBrowserTest, TheSampleReportShowsTheProposalsFiguresReadThroughTheService)
{
    AdditionalCostItem* permit = engine.AddAddtionalProposalItem(proposal);
    permit->title = QStringLiteral("Permit");
    permit->cost = 250;
    permit->marginPercent = 10;
    engine.CalculateSavingsAndCost(proposal);

    TRecordingPage page(&profile);
    ASSERT_NO_FATAL_FAILURE(Load(page, QStringLiteral(QIRA_SAMPLE_REPORT)));
    ASSERT_TRUE(WaitFor([&] { return Evaluate(page, QStringLiteral("document.body.dataset.ready === 'true'")).toBool(); },
                        60000))
        << page.console;
    auto text = [&](const char* id) {
        return Evaluate(page, QStringLiteral("document.getElementById('%1').textContent").arg(QLatin1String(id))).toString();
    };
    auto rows = [&](const char* table) {
        return Evaluate(page, QStringLiteral("[...document.querySelectorAll('#%1 tr')].map(r => [...r.cells]"
                                             ".map(c => c.textContent).join('=')).join('|')")
                                  .arg(QLatin1String(table)))
            .toString()
            .split(u'|');
    };
    // Every read was answered: the page lists no failure.
    EXPECT_EQ(text("status"), QString()) << page.console;
    EXPECT_EQ(text("proposal"), QStringLiteral("Lights"));
    EXPECT_EQ(text("assumptions"), QStringLiteral("Night only"));
    // The figures come from the result projections (the extra cost with its margin), the extra
    // lines from the proposal (the cost as entered).
    const QStringList figures = rows("figures");
    EXPECT_EQ(figures.size(), 6) << figures.join(u'\n').toStdString();
    EXPECT_TRUE(figures.contains(QStringLiteral("Extra costs=$275.00"))) << figures.join(u'\n').toStdString();
    EXPECT_EQ(rows("extra"), QStringList{QStringLiteral("Permit=$250.00")});
    EXPECT_TRUE(Evaluate(page, QStringLiteral("document.getElementById('logo').src")).toString().startsWith(
        QStringLiteral("data:image/png;base64,iVBORw0KGgpsb2dv")));
}

}
