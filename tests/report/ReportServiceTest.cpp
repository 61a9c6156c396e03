// The report service on a free loopback port, driven by a real HTTP client.
#include "app/CaseEdits.h"
#include "app/CaseFileFixture.h"
#include "app/CaseHelpers.h"
#include "model/json/USignableDocuments.h"
#include "platform/core/Base64.h"
#include "proposal/MeasuresEngine.h"
#include "report/RESTServiceModel.h"
#include "report/ReportRESTServer.h"
#include "report/RequestHead.h"
#include "support/FreePort.h"
#include "support/RawClient.h"
#include "support/StoredColumn.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace {

// Holds back the calls queued to the application object (a hand-over's) while it lives, as if
// the UI thread were busy, and counts them.
class THeldCalls final : public QObject {
public:
    THeldCalls() { qApp->installEventFilter(this); }
    ~THeldCalls() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != qApp || event->type() != QEvent::MetaCall)
            return false;
        ++count;
        return true;
    }
};

struct Call {
    std::string method;
    std::string path;
    std::string body;
    std::string contentType = "application/json";
    httplib::Headers headers;
};

class ReportServiceTest : public CaseFileFixture {
protected:
    void SetUp() override
    {
        CaseFileFixture::SetUp();
        file = NewFile();
        engine.SetFile(file);
        proposal = engine.AddProposal(QStringLiteral("Lights"), QStringLiteral("Night only"));
        engine.CalculateViewItemDataForProposal(proposal);
        engine.CalculateSavingsAndCost(proposal);
        TRouterOptions options;
        options.port = FreePort();
        options.maxDataBody = 4096;
        options.maxDocumentBody = 64 * 1024;
        server = std::make_unique<TReportRESTServer>(options, [](const QString& utility) {
            return utility == QLatin1String("City Power") ? QByteArray("LOGO") : QByteArray();
        });
        server->StartServer();
        // As the proposals screen does while it shows no document.
        App().CanReceiveSignableDocument = [] { return true; };
    }
    void TearDown() override
    {
        server->StopServer();
        if (fixture.application)  // a test that starts the program again has let it go
            App().SetCurrentRESTData(nullptr);
    }

    void PublishModel()
    {
        model = std::make_shared<TRESTServiceModel>();
        model->measureEngine = &engine;
        App().SetCurrentRESTData(model);
    }
    int Port() const { return server->Router().Options().port; }

    httplib::Result Send(const Call& call) const
    {
        httplib::Client client("127.0.0.1", Port());
        client.set_connection_timeout(10);
        client.set_read_timeout(20);
        httplib::Headers headers = call.headers;
        if (!headers.count("Accept"))
            headers.emplace("Accept", "*/*");
        if (!headers.count("Cookie"))
            headers.emplace("Cookie", KeyCookie());
        const std::string& m = call.method;
        if (m == "GET")
            return client.Get(call.path, headers);
        if (m == "DELETE")
            return client.Delete(call.path, headers);
        if (m == "OPTIONS")
            return client.Options(call.path, headers);
        if (m == "PUT")
            return client.Put(call.path, headers, call.body, call.contentType);
        return client.Post(call.path, headers, call.body, call.contentType);
    }
    // For routes that reach the UI thread: the event loop runs while the request waits.
    httplib::Result SendWhileUIRuns(const Call& call) const
    {
        auto pending = std::async(std::launch::async, [&] { return Send(call); });
        EXPECT_TRUE(WaitFor([&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000))
            << call.path << " got no answer while the event loop ran";
        return pending.get();
    }
    // The fixture's server again, with other options.
    void RestartWith(const std::function<void(TRouterOptions&)>& change)
    {
        TRouterOptions options = server->Router().Options();
        change(options);
        server->StopServer();
        server = std::make_unique<TReportRESTServer>(options);
        server->StartServer();
    }
    // Clients that have begun a request (in the head, or in a body within its limit) and go on
    // sending it a byte at a time, each byte well within any wait for a single read.
    std::vector<std::unique_ptr<TRawClient>> SlowClients(int count) const
    {
        const std::string host = HostLine();
        std::vector<std::unique_ptr<TRawClient>> clients;
        for (int i = 0; i < count; ++i) {
            clients.push_back(std::make_unique<TRawClient>(Port()));
            EXPECT_TRUE(clients.back()->Send(i % 2 ? "GET /report/configXML HTTP/1.1\r\n" + host + "X-Slow: "
                                                   : "PUT /report/additionalCostItems HTTP/1.1\r\n" + host +
                                                         "Content-Type: application/json\r\nContent-Length: 4000\r\n\r\n"));
        }
        return clients;
    }
    static std::jthread KeepSending(const std::vector<std::unique_ptr<TRawClient>>& clients)
    {
        std::vector<TRawClient*> senders;
        for (const auto& client : clients)
            senders.push_back(client.get());
        return std::jthread([senders](std::stop_token stop) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!stop.stop_requested() && std::chrono::steady_clock::now() < giveUp) {
                for (TRawClient* client : senders)
                    client->Send("X");
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    // The Host line of the service and the report page's key, as the page's requests carry them.
    std::string HostLine() const { return "Host: 127.0.0.1:" + std::to_string(Port()) + "\r\n" + KeyLine(); }
    std::string KeyLine() const { return "Cookie: " + KeyCookie() + "\r\n"; }
    std::string KeyCookie() const { return std::string(kServiceKeyCookie) + "=" + server->Router().Options().serviceKey; }
    // The heads of every answer on a connection, in order, once the server has closed it; {"open"}
    // when it did not close in time.
    static std::vector<std::string> HeadsUntilClosed(TRawClient& client)
    {
        const std::string all = client.ReadUntilClosed(std::chrono::seconds(30));
        if (all.empty() && !client.ClosedByServer())
            return {"open"};
        // Each answer is a head and as many bytes as its Content-Length tells.
        std::vector<std::string> heads;
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t headEnd = all.find("\r\n\r\n", at);
            if (headEnd == std::string::npos)
                return heads;
            heads.push_back(all.substr(at, headEnd - at));
            const std::size_t length = heads.back().find("\r\nContent-Length: ");
            at = headEnd + 4 + (length == std::string::npos ? 0 : std::stoul(heads.back().substr(length + 18)));
        }
        return heads;
    }
    static std::vector<std::string> StatusesOf(const std::vector<std::string>& heads)
    {
        std::vector<std::string> statuses;
        for (const std::string& head : heads)
            statuses.push_back(head.substr(0, 12));
        return statuses;
    }
    // The status lines of every answer on a connection, in order, once the server has closed it.
    static std::vector<std::string> StatusesUntilClosed(TRawClient& client) { return StatusesOf(HeadsUntilClosed(client)); }
    // The last answer on a connection says that it closes, gives its body a length and offers no
    // Keep-Alive; every final answer before it leaves the connection open.
    static void ExpectOnlyTheLastSaysItCloses(const std::vector<std::string>& heads, const std::string& context)
    {
        for (std::size_t i = 0; i < heads.size(); ++i) {
            if (heads[i].rfind("HTTP/1.1 1", 0) == 0 || heads[i] == "open")
                continue;
            const bool closes = heads[i].find("\r\nConnection: close") != std::string::npos;
            EXPECT_EQ(closes, i + 1 == heads.size()) << context << "\n" << heads[i];
            EXPECT_NE(heads[i].find("\r\nContent-Length: "), std::string::npos) << context << "\n" << heads[i];
            if (closes)
                EXPECT_EQ(heads[i].find("Keep-Alive"), std::string::npos) << context << "\n" << heads[i];
        }
    }
    // A normal request on a connection of its own is answered at once: no thread of the service was
    // left busy with what came before.
    void ExpectAFreshRequestAnsweredAtOnce(const std::string& context) const
    {
        TRawClient fresh(Port());
        ASSERT_TRUE(fresh.Send("GET /report/configXML HTTP/1.1\r\n" + HostLine() + "Connection: close\r\n\r\n"));
        EXPECT_EQ(fresh.ReadAnswerHead(std::chrono::seconds(15)).substr(0, 12), "HTTP/1.1 200") << "after " << context;
    }
    static int ClosedByServer(const std::vector<std::unique_ptr<TRawClient>>& clients)
    {
        int closed = 0;
        for (const auto& client : clients)
            closed += client->ClosedByServer() ? 1 : 0;
        return closed;
    }
    static nlohmann::json Json(const httplib::Result& result)
    {
        return nlohmann::json::parse(result->body, nullptr, false);
    }

    std::shared_ptr<TIBF_File> file;
    TMeasuresEngine engine;
    QString proposal;
    std::shared_ptr<TRESTServiceModel> model;
    std::unique_ptr<TReportRESTServer> server;
};

TEST_F(ReportServiceTest, MatchesRoutesByPathMethodAndMediaTypes)
{
    PublishModel();
    struct Case {
        Call call;
        int status;
    };
    const std::vector<Case> cases = {
        {{"GET", "/report/resultProjections"}, 200},
        {{"POST", "/report/resultProjections"}, 405},
        {{"OPTIONS", "/report/resultProjections"}, 405},
        {{"GET", "/report/unknown"}, 404},
        {{"GET", "/Report/resultProjections"}, 404},
        {{"POST", "/report/resultProjections", "", "application/json", {{"Accept", "text/html"}}}, 404},
        {{"PUT", "/report/additionalCostItems", "{}", "application/json; charset=UTF-8"}, 405},
        {{"PUT", "/report/additionalCostItems", "{}", "application/json", {{"Accept", "text/html"}}}, 405},
        {{"GET", "/report/resultProjections", "", "", {{"Accept", "text/html"}}}, 404},
        {{"OPTIONS", "/photos/logo/City%20Power"}, 405},
        {{"OPTIONS", "/report/additionalCostItems/{X}"}, 200},
        {{"GET", "/elsewhere/resultProjections"}, 404},
    };
    for (const Case& c : cases) {
        auto result = Send(c.call);
        ASSERT_TRUE(result) << c.call.method << " " << c.call.path;
        EXPECT_EQ(result->status, c.status) << c.call.method << " " << c.call.path;
    }
    auto preflight = Send({"OPTIONS", "/photos/pdf"});
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Methods"), "POST, GET, OPTIONS, PUT, DELETE");
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
    auto read = Send({"GET", "/report/resultProjections"});
    EXPECT_EQ(read->get_header_value("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(read->get_header_value("Cache-Control"), "no-store");
    EXPECT_EQ(read->get_header_value("Access-Control-Allow-Methods"), "GET");
}

// Another program on the device reads and changes nothing on any route: only a request that
// presents the page's key once and exactly gets past the door, and a refused one's body is never
// read. The browser's preflights carry no key and read nothing: they are answered as before.
TEST_F(ReportServiceTest, AnswersOnlyTheRequestsThatPresentThePagesKey)
{
    PublishModel();
    bool handedOver = false;
    App().OnSignableDocumentReceived = [&](TFOApplication&) { handedOver = true; };
    const std::string key = server->Router().Options().serviceKey;
    const std::string wrong = key.substr(0, key.size() - 1) + (key.back() == '0' ? "1" : "0");
    const std::string name = kServiceKeyCookie;
    const std::vector<std::string> refused = {"", name + "=" + wrong, name + "=" + key + "0", name + "=",
                                              name + "=" + key + "; " + name + "=" + key, "other=" + key,
                                              name + "=" + wrong + "; " + name + "=" + key};
    for (const TRoute& route : server->Router().Routes()) {
        std::string path;
        for (const std::string& segment : route.segments)
            path += "/" + (segment.front() == '{' ? std::string("x") : segment);
        const std::string body = route.method == "GET" || route.method == "OPTIONS" || route.method == "DELETE" ? "" : "{}";
        for (const std::string& cookie : refused) {
            const auto answer = SendWhileUIRuns({route.method, path, body, "application/json", {{"Cookie", cookie}}});
            ASSERT_TRUE(answer) << route.method << " " << path;
            EXPECT_EQ(answer->status, route.method == "OPTIONS" ? 200 : 403) << route.method << " " << path << " with " << cookie;
        }
        // Whatever else the page's browser keeps in the header.
        const auto answer = SendWhileUIRuns({route.method, path, "", "application/json", {{"Cookie", "a=1; " + name + "=" + key + "; b=2"}}});
        EXPECT_NE(answer->status, 403) << route.method << " " << path;
    }
    // Refused from the head: the body is never waited for.
    TRawClient client(Port());
    ASSERT_TRUE(client.Send("PUT /report/additionalCostItems HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(Port()) +
                            "\r\nContent-Type: application/json\r\nAccept: */*\r\nContent-Length: 3000\r\n\r\n{"));
    EXPECT_EQ(client.ReadAnswerHead(std::chrono::seconds(10)).substr(0, 12), "HTTP/1.1 403");

    EXPECT_TRUE(engine.GetProposal(proposal)->additionalCosts.empty());
    EXPECT_FALSE(handedOver);
    EXPECT_TRUE(QDir(GetPhotosFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(ReportServiceTest, AnswersOnlyItsOwnHostAndThePagesOrigin)
{
    PublishModel();
    const std::string port = std::to_string(Port());
    auto foreignHost = Send({"GET", "/report/resultProjections", "", "", {{"Host", "attacker.example:" + port}}});
    EXPECT_EQ(foreignHost->status, 403);
    auto localhost = Send({"GET", "/report/resultProjections", "", "", {{"Host", "localhost:" + port}}});
    EXPECT_EQ(localhost->status, 200);

    auto foreignOrigin = Send({"GET", "/report/resultProjections", "", "", {{"Origin", "https://attacker.example"}}});
    EXPECT_EQ(foreignOrigin->status, 403);
    EXPECT_FALSE(foreignOrigin->has_header("Access-Control-Allow-Origin"));
    EXPECT_EQ(SendWhileUIRuns({"PUT", "/report/additionalCostItems", "{}", "application/json",
                    {{"Origin", "https://attacker.example"}}})->status, 403);
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalCosts.empty());

    // The page is a local file in the embedded browser: its origin is "file://", and every answer
    // names it back, the answers of its writes included.
    for (const std::string origin : {"file://"}) {
        auto page = Send({"GET", "/report/resultProjections", "", "", {{"Origin", origin}}});
        EXPECT_EQ(page->get_header_value("Access-Control-Allow-Origin"), origin);
        auto write = SendWhileUIRuns({"PUT", "/report/additionalCostItems", "{}", "application/json", {{"Origin", origin}}});
        EXPECT_EQ(write->status, 200);
        EXPECT_EQ(write->get_header_value("Access-Control-Allow-Origin"), origin);
        // A refused write too, or the page could not tell why.
        auto tooLarge = SendWhileUIRuns({"PUT", "/report/additionalCostItems", std::string(5000, ' '), "application/json", {{"Origin", origin}}});
        EXPECT_EQ(tooLarge->status, 413);
        EXPECT_EQ(tooLarge->get_header_value("Access-Control-Allow-Origin"), origin);
    }
    // "null" is what a sandboxed frame of any web page sends: refused like any foreign origin.
    for (const char* foreign : {"null", "file://evil", "https://127.0.0.1:" , "NULL"})
        EXPECT_EQ(Send({"GET", "/report/configXML", "", "", {{"Origin", foreign}}})->status, 403) << foreign;
}

TEST_F(ReportServiceTest, RefusesTwoHostsOrTwoOriginsWhicheverComesFirst)
{
    PublishModel();
    const std::string own = "127.0.0.1:" + std::to_string(Port());
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"Host", {own, "attacker.example"}},
        {"Host", {"attacker.example", own}},
        {"Host", {own, own}},
        {"Origin", {"file://", "https://attacker.example"}},
        {"Origin", {"https://attacker.example", "file://"}},
    };
    for (const auto& [name, values] : cases) {
        httplib::Headers headers;
        for (const std::string& value : values)
            headers.emplace(name, value);
        for (const Call& call : {Call{"GET", "/report/resultProjections", "", "", headers},
                                 Call{"PUT", "/report/additionalCostItems", "{}", "application/json", headers}}) {
            auto answer = SendWhileUIRuns(call);
            ASSERT_TRUE(answer) << name << ": " << values[0] << ", " << values[1];
            EXPECT_EQ(answer->status, 400) << call.method << " " << name << ": " << values[0] << ", " << values[1];
            EXPECT_FALSE(answer->has_header("Access-Control-Allow-Origin"));
        }
    }
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalCosts.empty());
}

TEST_F(ReportServiceTest, WithoutModelReadsAnswerNullAndWritesAnswer400)
{
    for (const char* path : {"/report/resultProjections", "/report/file"}) {
        auto result = Send({"GET", path});
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, "{\"resultProjections\": null }");
    }
    EXPECT_EQ(Send({"GET", "/report/proposal"})->status, 400);
    EXPECT_EQ(SendWhileUIRuns({"PUT", "/report/additionalCostItems", "{}"})->status, 400);
    EXPECT_EQ(SendWhileUIRuns({"POST", "/report/ManualIncentive", "{\"id\":\"x\"}"})->status, 400);
    EXPECT_EQ(SendWhileUIRuns({"DELETE", "/report/additionalCostItems/x"})->status, 400);
}

TEST_F(ReportServiceTest, ServesTheProposalsDataUnderTheModel)
{
    PublishModel();
    auto projections = Json(Send({"GET", "/report/resultProjections"}));
    ASSERT_FALSE(projections.is_discarded());
    EXPECT_EQ(projections["proposalID"], proposal.toStdString());

    auto proposalJson = Json(Send({"GET", "/report/proposal"}));
    EXPECT_EQ(proposalJson["title"], "Lights");

    auto fileJson = Send({"GET", "/report/file"});
    EXPECT_EQ(fileJson->status, 200);
    EXPECT_FALSE(Json(fileJson).is_discarded());

    App().StartupObject().Settings()->SetPortalURL(QStringLiteral("https://portal.example"));
    auto config = Json(Send({"GET", "/report/configXML"}));
    EXPECT_EQ(config["url"], "https://portal.example");
}

TEST_F(ReportServiceTest, ServesNonFiniteNumbersAsNull)
{
    ProposalResultProjections projections;
    projections.proposalID = proposal;
    projections.fileProjection = std::make_unique<ProposalResultProjectionToFile>();
    projections.fileProjection->simplePaybackYears = std::numeric_limits<double>::infinity();
    projections.fileProjection->NPV = std::nan("");
    projections.fileProjection->savingsPerYear = 12.5;
    model = std::make_shared<TRESTServiceModel>();
    model->resultProjections = &projections;
    App().SetCurrentRESTData(model);
    auto json = Json(Send({"GET", "/report/resultProjections"}));
    ASSERT_FALSE(json.is_discarded());
    EXPECT_TRUE(json["fileProjection"]["simplePaybackYears"].is_null());
    EXPECT_TRUE(json["fileProjection"]["NPV"].is_null());
    EXPECT_EQ(json["fileProjection"]["savingsPerYear"], 12.5);
}

TEST_F(ReportServiceTest, AddsChangesAndRemovesExtraCostLines)
{
    PublishModel();
    const std::string projectionsBefore = Send({"GET", "/report/resultProjections"})->body;
    auto created = SendWhileUIRuns({"PUT", "/report/additionalCostItems", R"({"id":"ignored","title":"Permit","cost":250,"marginPercent":10})"});
    ASSERT_EQ(created->status, 200);
    const std::string id = Json(created)["id"];
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F-]{36}\\}$")).match(QString::fromStdString(id)).hasMatch());
    auto lines = Json(Send({"GET", "/report/proposal"}))["additionalCosts"];
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["id"], id);
    EXPECT_EQ(lines[0]["title"], "Permit");
    EXPECT_EQ(lines[0]["cost"], 250);
    EXPECT_EQ(lines[0]["marginPercent"], 10);
    // The projections stay as computed until the screen computes them again.
    EXPECT_EQ(Send({"GET", "/report/resultProjections"})->body, projectionsBefore);
    // Written into the file and stored at once, not only when the screen is left.
    const auto storedText = [&] { return file->FileProposals().GetValueOrDefault(); };
    EXPECT_TRUE(storedText().contains(QStringLiteral("Permit")));

    EXPECT_EQ(SendWhileUIRuns({"PUT", "/report/additionalCostItems", "{}"})->status, 200);
    EXPECT_EQ(engine.GetProposal(proposal)->additionalCosts.back()->title, "");

    EXPECT_EQ(SendWhileUIRuns({"POST", "/report/additionalCostItems", R"({"id":"{nothing}","title":"X"})"})->status, 404);
    EXPECT_EQ(SendWhileUIRuns({"POST", "/report/additionalCostItems", R"({"id":")" + id + R"(","title":"Fee","cost":5})"})->status, 200);
    EXPECT_EQ(engine.GetAddtionalProposalItem(proposal, QString::fromStdString(id))->title, "Fee");
    EXPECT_TRUE(storedText().contains(QStringLiteral("Fee")));
    EXPECT_EQ(engine.GetAddtionalProposalItem(proposal, QString::fromStdString(id))->marginPercent, 0);

    // The two kinds of lines are separate lists.
    EXPECT_EQ(SendWhileUIRuns({"DELETE", "/report/ManualIncentive/" + id})->status, 404);
    EXPECT_EQ(SendWhileUIRuns({"DELETE", "/report/additionalCostItems/" + id})->status, 200);
    EXPECT_FALSE(storedText().contains(QStringLiteral("Fee")));
    EXPECT_EQ(SendWhileUIRuns({"DELETE", "/report/additionalCostItems/" + id})->status, 404);
    EXPECT_EQ(engine.GetProposal(proposal)->additionalCosts.size(), 1u);
}

TEST_F(ReportServiceTest, AddsChangesAndRemovesExtraSavingLines)
{
    PublishModel();
    auto created = SendWhileUIRuns({"PUT", "/report/ManualIncentive", R"({"title":"Rebate","comment":"c","amount":75,"lockKeyAspects":true})"});
    ASSERT_EQ(created->status, 200);
    const QString id = QString::fromStdString(Json(created)["id"]);
    ManualIncentive* line = engine.GetAdditionalProposalIncentive(proposal, id);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->amount, 75);
    EXPECT_TRUE(line->lockKeyAspects);
    EXPECT_EQ(SendWhileUIRuns({"POST", "/report/ManualIncentive", R"({"id":")" + id.toStdString() + R"(","amount":80})"})->status, 200);
    EXPECT_EQ(line->amount, 80);
    EXPECT_FALSE(line->lockKeyAspects);
    EXPECT_EQ(SendWhileUIRuns({"DELETE", "/report/ManualIncentive/" + id.toStdString()})->status, 200);
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalProposalIncentives.empty());
}

TEST_F(ReportServiceTest, RefusesBadBodiesWithoutChangingAnything)
{
    PublishModel();
    struct Case {
        std::string body;
        int status;
    };
    for (const Case& c : std::vector<Case>{{"", 400}, {"  ", 400}, {"null", 400}, {"[1]", 400}, {"{\"cost\":\"x\"}", 400},
                                           {"{", 400}, {"{\"title\":\"a\"} x", 400}, {std::string(5000, ' ') + "{}", 413}}) {
        auto result = SendWhileUIRuns({"PUT", "/report/additionalCostItems", c.body});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status) << c.body.substr(0, 20);
    }
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalCosts.empty());
    // A document route takes a larger body, up to its own limit.
    EXPECT_EQ(Send({"POST", "/photos/pdf", std::string(70 * 1024, ' ')})->status, 413);
}

TEST_F(ReportServiceTest, AnswersABodyThatIsNotJSONWith400AndNamesNothingInside)
{
    PublishModel();
    const std::vector<Call> malformed = {
        {"PUT", "/report/additionalCostItems", "{\"title\":"},
        {"POST", "/report/ManualIncentive", "{'id':'x'}"},
        {"POST", "/report/pdf", "{\"pdf\":\"AAAA\""},
        {"POST", "/photos/photo", "{\"pages\":[\"AAAA\",]}"},
        {"POST", "/photos/pdf", "{\"pages\":[\"\\x\"]}"},
        {"POST", "/photos/pdf", "   "},
    };
    for (const Call& call : malformed) {
        auto result = Send(call);
        ASSERT_TRUE(result) << call.path;
        EXPECT_EQ(result->status, 400) << call.path << " " << call.body;
        EXPECT_NE(result->body.find("The request body is not valid JSON."), std::string::npos) << result->body;
    }
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalCosts.empty());
}

TEST_F(ReportServiceTest, AnswersJSONOfTheWrongShapeWith400AndNamesNothingInside)
{
    PublishModel();
    bool handedOver = false;
    App().OnSignableDocumentReceived = [&](TFOApplication&) { handedOver = true; };
    const std::vector<std::pair<std::string, std::string>> routes = {
        {"POST", "/report/pdf"},  {"POST", "/photos/photo"},           {"POST", "/photos/pdf"},
        {"PUT", "/report/additionalCostItems"}, {"POST", "/report/additionalCostItems"}, {"PUT", "/report/ManualIncentive"},
    };
    const std::vector<std::string> bodies = {"null", "[]", "[{\"title\":\"a\"}]", "5", "\"text\"", "true",
                                             // An object whose members are of the wrong kind.
                                             "{\"pdf\":5,\"pages\":\"AAAA\",\"cost\":\"many\",\"amount\":[]}"};
    for (const auto& [method, path] : routes) {
        for (const std::string& body : bodies) {
            auto result = SendWhileUIRuns({method, path, body});
            ASSERT_TRUE(result) << method << " " << path << " " << body;
            EXPECT_EQ(result->status, 400) << method << " " << path << " " << body;
            EXPECT_NE(result->body.find("The request body is JSON, but not the object this request takes."), std::string::npos)
                << method << " " << path << " " << body << ": " << result->body;
            for (const auto* inside : {"json", "Model", "expected", "::"})
                EXPECT_EQ(result->body.find(inside), std::string::npos) << result->body;
            EXPECT_FALSE(result->has_header("EXCEPTION_WHAT"));
        }
    }
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalCosts.empty());
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalProposalIncentives.empty());
    EXPECT_TRUE(QDir(GetPhotosFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(handedOver);
}

TEST_F(ReportServiceTest, SlowAndSilentClientsDoNotHoldUpThePage)
{
    // Far more than a pool of threads of the machine's size, fewer than the open connections allowed.
    auto slow = SlowClients(16);
    std::vector<std::unique_ptr<TRawClient>> silent;
    for (int i = 0; i < 8; ++i)
        silent.push_back(std::make_unique<TRawClient>(Port()));
    auto sending = KeepSending(slow);
    for (int i = 0; i < 6; ++i) {
        auto answer = Send({"GET", "/report/configXML"});
        ASSERT_TRUE(answer) << "request " << i << " not answered while slow clients send";
        EXPECT_EQ(answer->status, 200);
    }
    // The slow clients were served beside the page all the while, not cut off.
    EXPECT_EQ(ClosedByServer(slow), 0);
}

TEST_F(ReportServiceTest, AFullServiceMakesRoomForThePage)
{
    RestartWith([](TRouterOptions& options) { options.connections.maxConnections = 4; });
    auto slow = SlowClients(10);
    auto sending = KeepSending(slow);
    // Each slow client beyond the limit waited for a place, then took that of a request stalled
    // longer than its grace.
    ASSERT_TRUE(WaitFor([&] { return ClosedByServer(slow) == 6; }, 20000)) << ClosedByServer(slow);
    for (int i = 0; i < 3; ++i) {
        auto answer = Send({"GET", "/report/configXML"});
        ASSERT_TRUE(answer) << "request " << i << " not answered on a full service";
        EXPECT_EQ(answer->status, 200);
    }
}

TEST_F(ReportServiceTest, AWholeRequestMustArriveWithinItsDeadline)
{
    RestartWith([](TRouterOptions& options) { options.connections.requestRead = std::chrono::milliseconds(500); });
    // The one sends its head, the other its body, each byte well within any wait for a single read.
    auto slow = SlowClients(2);
    auto sending = KeepSending(slow);
    EXPECT_TRUE(WaitFor([&] { return ClosedByServer(slow) == 2; }, 20000));
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalCosts.empty());
}

TEST_F(ReportServiceTest, AnUploadArrivingSteadilyCompletesWhileClientsConnectAndCloseInALoop)
{
    RestartWith([](TRouterOptions& options) { options.maxDocumentBody = 8 * 1024 * 1024; });
    std::vector<QString> handedOver;
    App().OnSignableDocumentReceived = [&](TFOApplication& sender) { handedOver.push_back(sender.currentSignableDocument); };
    const std::string page(4 * 1024 * 1024, 'A');
    const std::string body = R"({"identifier":"Big","pages":[")" + page + "\"]}";
    TRawClient upload(Port());
    ASSERT_TRUE(upload.Send("POST /photos/pdf HTTP/1.1\r\n" + HostLine() +
                            "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\n\r\n"));

    // A few hundred clients connect, stay a moment and close, over and over, while the body
    // arrives at a steady 3 MB a second, far above a stalled client's rate, until the answer.
    std::atomic<bool> answered = false;
    std::vector<std::jthread> churn;
    for (int t = 0; t < 4; ++t) {
        churn.emplace_back([&, port = Port()] {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!answered && std::chrono::steady_clock::now() < giveUp) {
                std::vector<std::unique_ptr<TRawClient>> clients;
                for (int i = 0; i < 50 && !answered; ++i)
                    clients.push_back(std::make_unique<TRawClient>(port));
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
    }
    std::jthread sender([&] {
        for (std::size_t sent = 0; sent < body.size(); sent += 64 * 1024) {
            if (!upload.Send(std::string_view(body).substr(sent, 64 * 1024)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::string head;
    // Not ASSERT: the threads above end only once `answered` is set.
    EXPECT_TRUE(WaitFor([&] {
        head = upload.ReadAnswerHead(std::chrono::milliseconds(1));
        return !head.empty() || upload.ClosedByServer();
    }));
    answered = true;
    EXPECT_EQ(head.substr(0, 12), "HTTP/1.1 200") << head;
    // The whole page was handed over (the document is not read back: 4 MB of JSON).
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_GT(handedOver[0].size(), qsizetype(page.size()));
}

TEST_F(ReportServiceTest, ABurstOfRequestsIsAnsweredOrRefusedWithAStatus)
{
    const std::string request = "GET /report/configXML HTTP/1.1\r\n" + HostLine() + "\r\n";
    std::vector<std::unique_ptr<TRawClient>> clients;
    for (int i = 0; i < 200; ++i) {
        clients.push_back(std::make_unique<TRawClient>(Port()));
        ASSERT_TRUE(clients.back()->Send(request));
    }
    int ok = 0;
    for (const auto& client : clients) {
        const std::string status = client->ReadAnswerHead(std::chrono::seconds(30)).substr(0, 12);
        EXPECT_TRUE(status == "HTTP/1.1 200" || status == "HTTP/1.1 503") << "answer: " << status;
        ok += status == "HTTP/1.1 200" ? 1 : 0;
    }
    // The clients keep their connections: the idle ones gave their places to the waiting ones.
    EXPECT_GT(ok, 32);
}

TEST_F(ReportServiceTest, ABurstAgainstALargeAnswerGivesEveryConnectionAStatus)
{
    // A shorter wait for a place than the service's own keeps the test short; a longer idle grace
    // keeps the late connection's place however slowly this machine opens the burst, and keeps the
    // answered connections in theirs, so that part of the burst is surely refused. A request that
    // has not all arrived counts as stalled at once: one read whole that waits for its thread to
    // run (for seconds, on a loaded machine) must still keep its place.
    RestartWith([](TRouterOptions& options) {
        options.connections.placeWait = std::chrono::milliseconds(1000);
        options.connections.idleGrace = std::chrono::milliseconds(20000);
        options.connections.arrivalGrace = std::chrono::milliseconds(0);
        options.connections.minArrivalRate = std::size_t(1) << 40;
    });
    PublishModel();
    // Long titles make the proposal's answer large: each answer holds its place a while, and the
    // connections beyond the places wait for one.
    for (int i = 0; i < 2; ++i)
        engine.AddAddtionalProposalItem(proposal)->title = QString(256 * 1024, QChar(u'a' + i));
    const std::string request = "GET /report/proposal HTTP/1.1\r\n" + HostLine() + "\r\n";
    const std::string small = "GET /report/configXML HTTP/1.1\r\n" + HostLine() + "\r\n";
    // One connection has its place before the burst, and its request follows once a connection
    // opened after it has been answered and closed for the keep-alive time.
    TRawClient late(Port());
    TRawClient earlier(Port());
    ASSERT_TRUE(earlier.Send(small));
    // Meanwhile other threads ask again and again, each on a connection of its own.
    std::atomic<int> hammered = 0;
    std::vector<std::string> unanswered;
    std::mutex unansweredLock;
    std::vector<std::jthread> hammers;
    for (int t = 0; t < 2; ++t) {
        hammers.emplace_back([&, port = Port()](std::stop_token stop) {
            while (!stop.stop_requested()) {
                TRawClient client(port);
                client.Send(small);
                client.EndSending();
                const std::vector<std::string> statuses = StatusesUntilClosed(client);
                ++hammered;
                if (statuses.size() != 1 || (statuses[0] != "HTTP/1.1 200" && statuses[0] != "HTTP/1.1 503")) {
                    std::lock_guard guard(unansweredLock);
                    unanswered.push_back(statuses.empty() ? "none" : statuses[0]);
                }
            }
        });
    }
    std::vector<std::unique_ptr<TRawClient>> burst;
    for (int i = 0; i < 200; ++i) {
        burst.push_back(std::make_unique<TRawClient>(Port()));
        ASSERT_TRUE(burst.back()->Send(request)) << i;
    }
    ASSERT_EQ(earlier.ReadAnswerHead(std::chrono::seconds(60)).substr(0, 12), "HTTP/1.1 200");
    ASSERT_TRUE(WaitFor([&] { return earlier.ClosedByServer(); }));
    ASSERT_TRUE(late.Send(request));

    EXPECT_EQ(late.ReadAnswerHead(std::chrono::seconds(60)).substr(0, 12), "HTTP/1.1 200");
    int refused = 0;
    for (std::size_t i = 0; i < burst.size(); ++i) {
        const std::string head = burst[i]->ReadAnswerHead(std::chrono::seconds(60));
        const std::string status = head.substr(0, 12);
        EXPECT_TRUE(status == "HTTP/1.1 200" || status == "HTTP/1.1 503") << "connection " << i << ": " << head;
        if (status == "HTTP/1.1 503") {
            ++refused;
            EXPECT_NE(head.find("\r\nRetry-After: "), std::string::npos) << head;
        }
    }
    EXPECT_GT(refused, 0);
    ASSERT_TRUE(WaitFor([&] { return hammered >= 4; }));
    hammers.clear();
    EXPECT_EQ(unanswered, std::vector<std::string>{}) << "of " << hammered;
}

TEST_F(ReportServiceTest, ConnectionsThatSendNothingDoNotHoldUpThePage)
{
    // Far more connections that open and never send than the service serves at once.
    std::vector<std::unique_ptr<TRawClient>> idle;
    for (int i = 0; i < 200; ++i) {
        idle.push_back(std::make_unique<TRawClient>(Port()));
        ASSERT_TRUE(idle.back()->IsConnected()) << i;
    }
    // Each of the page's next requests is answered at once. Held up behind them, a request waited
    // the five seconds a connection waits for a place and was then refused. The first one waits
    // only for the service to take the idle connections in (a thread each: tens of milliseconds,
    // around a second with sanitizers on a loaded machine); the bound leaves room for that and
    // still tells the two apart.
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto answer = Send({"GET", "/report/configXML"});
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(answer) << "request " << i;
        EXPECT_EQ(answer->status, 200) << "request " << i;
        EXPECT_LT(took, std::chrono::seconds(4)) << "request " << i;
    }
}

TEST_F(ReportServiceTest, RefusesFromTheHeadAndClosesWhatItCannotRead)
{
    const std::string host = HostLine();
    const std::string json = "Content-Type: application/json\r\n";
    // The first bytes of a compressed body within the route's limit, the rest never sent.
    const std::string gzipStart = "Content-Length: 2000\r\n\r\n" + std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    const std::string deflateStart = "Content-Length: 2000\r\n\r\n\x78\x9c";
    struct Case {
        std::string request;
        std::string answer;  // the start of the first answer, the only one
        bool closed;
    };
    const std::vector<Case> cases = {
        // A body announced over its route's limit, not sent at all: refused at once.
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + json + "Content-Length: 5000\r\n\r\n",
         "HTTP/1.1 413", true},
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "Content-Length: 94371840\r\n\r\n", "HTTP/1.1 413", true},
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "Content-Length: 94371840\r\nExpect: 100-continue\r\n\r\n",
         "HTTP/1.1 413", true},
        // A foreign host's or origin's body is not read either, however short.
        {"POST /photos/pdf HTTP/1.1\r\nHost: elsewhere.example\r\n" + KeyLine() + json + "Content-Length: 94371840\r\n\r\n",
         "HTTP/1.1 403", true},
        {"PUT /report/additionalCostItems HTTP/1.1\r\nHost: elsewhere.example\r\n" + KeyLine() + json + "Content-Length: 100\r\n\r\n{",
         "HTTP/1.1 403", true},
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + "Origin: http://elsewhere.example\r\n" + json +
             "Transfer-Encoding: chunked\r\n\r\n64\r\n{",
         "HTTP/1.1 403", true},
        // Chunks past the route's limit, the body never ended: refused at the size that passes it,
        // alone or with the chunks before it, before its data arrives.
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + json + "Transfer-Encoding: chunked\r\n\r\n2000\r\n",
         "HTTP/1.1 413", true},
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + json + "Transfer-Encoding: chunked\r\n\r\n800\r\n" +
             std::string(2048, ' ') + "\r\n800\r\n" + std::string(2048, ' ') + "\r\n1\r\n",
         "HTTP/1.1 413", true},
        // A compressed body is neither read nor inflated, whoever sends it: the library would
        // inflate it before any limit or the host and origin could count.
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + json + "Content-Encoding: gzip\r\n" + gzipStart,
         "HTTP/1.1 415", true},
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + json + "Content-Encoding: deflate\r\n" + deflateStart,
         "HTTP/1.1 415", true},
        {"PUT /report/additionalCostItems HTTP/1.1\r\nHost: elsewhere.example\r\n" + KeyLine() + json + "Content-Encoding: gzip\r\n" +
             gzipStart,
         "HTTP/1.1 415", true},
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + "Origin: http://elsewhere.example\r\n" + json +
             "Content-Encoding: deflate\r\n" + deflateStart,
         "HTTP/1.1 415", true},
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "Content-Encoding: identity, GZIP\r\n" + gzipStart,
         "HTTP/1.1 415", true},
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "Content-Encoding: br\r\nExpect: 100-continue\r\n" + gzipStart,
         "HTTP/1.1 415", true},
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "Content-Length: 1000\r\nExpect: 100-continue\r\n\r\n",
         "HTTP/1.1 100 Continue", false},
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "Content-Length: 1000\r\nExpect: 100-Continue\r\n\r\n",
         "HTTP/1.1 100 Continue", false},
        // A length that does not say where the body ends: nothing after the head can be read.
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + json + "Content-Length: -5\r\n\r\n{}",
         "HTTP/1.1 400", true},
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + json + "Content-Length: 2\r\nContent-Length: 7\r\n\r\n{}",
         "HTTP/1.1 400", true},
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "Content-Length: -5\r\nExpect: 100-continue\r\n\r\n",
         "HTTP/1.1 400", true},
        {"GET /report/configXML HTTP/1.1\r\n" + host + "Content-Length: 0x10\r\n\r\n", "HTTP/1.1 400", true},
        // A request line that cannot be read: its header lines are no further requests.
        {"HELLO\r\n" + host + "X-One: 1\r\nX-Two: 2\r\n\r\n", "HTTP/1.1 400", true},
        {"GET /report/configXML HTTP/9.9\r\n" + host + "X-One: 1\r\n\r\n", "HTTP/1.1 400", true},
    };
    for (const Case& c : cases) {
        TRawClient client(Port());
        ASSERT_TRUE(client.Send(c.request));
        // Well within the 30 s a whole request may take to arrive.
        const std::string head = client.ReadAnswerHead(std::chrono::seconds(10));
        EXPECT_EQ(head.substr(0, c.answer.size()), c.answer) << c.request.substr(0, 40);
        if (!c.closed)
            continue;
        const std::string all = client.ReadUntilClosed(std::chrono::seconds(10));
        EXPECT_FALSE(all.empty()) << "not closed: " << c.request.substr(0, 40);
        EXPECT_EQ(all.find("HTTP/1.1", 1), std::string::npos) << all;
    }
    // The page still learns why its write was refused.
    auto tooLarge = SendWhileUIRuns({"PUT", "/report/additionalCostItems", std::string(5000, ' '), "application/json", {{"Origin", "file://"}}});
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(tooLarge->status, 413);
    EXPECT_EQ(tooLarge->get_header_value("Access-Control-Allow-Origin"), "file://");
}

TEST_F(ReportServiceTest, ReadsEachRequestToItsEndAndNeverABodyAsARequest)
{
    // A whole request may take far longer than any wait here: every answer comes at once. One
    // connection at a time, none cut for stalling: a thread left busy with a case keeps the fresh
    // request after it out.
    RestartWith([](TRouterOptions& options) {
        options.connections.requestRead = std::chrono::minutes(10);
        options.connections.maxConnections = 1;
        options.connections.minArrivalRate = 0;
        options.connections.placeWait = std::chrono::seconds(60);
    });
    // With a model, a line whose body was read would be added (after a question to the UI thread,
    // which no one answers here: no answer at all).
    PublishModel();
    const std::string host = HostLine();
    const std::string port = std::to_string(Port());
    const std::string json = "Content-Type: application/json\r\n";
    const std::string put = "PUT /report/additionalCostItems HTTP/1.1\r\n" + host + json;
    const std::string get = "GET /report/configXML HTTP/1.1\r\n";
    const std::string smuggled = "GET /report/smuggled HTTP/1.1\r\n" + host + "\r\n";
    const std::string smuggledLength = "Content-Length: " + std::to_string(smuggled.size());
    const std::string line = "{\"cost\":1}";
    const auto chunked = [](const std::string& body) {
        char size[16];
        std::snprintf(size, sizeof(size), "%zx\r\n", body.size());
        return size + body + "\r\n0\r\n\r\n";
    };
    const std::string chunkedLine = chunked(line);
    const std::string te = "Transfer-Encoding: chunked\r\n\r\n";
    const std::string ok = "HTTP/1.1 200";
    const std::string bad = "HTTP/1.1 400";
    // After each case the client asks once more on the same connection: answered only where the
    // case left the connection open.
    const std::string next = get + host + "Connection: close\r\n\r\n";
    struct Case {
        std::string bytes;                  // sent at once
        std::vector<std::string> statuses;  // of their answers, in order
        bool staysOpen;
    };
    const std::vector<Case> cases = {
        // Two ways to tell the body's end at once, in either order, and encodings that tell none.
        {put + "Content-Length: 2\r\n" + te + chunkedLine, {bad}, false},
        {put + "Transfer-Encoding: chunked\r\nContent-Length: 2\r\n\r\n" + chunkedLine, {bad}, false},
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunkedLine, {bad}, false},
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "Transfer-Encoding: chunked\r\n" + te + chunkedLine, {bad}, false},
        // A body on a request that takes none is not the next request, nor a reason for a "100 Continue".
        {get + host + smuggledLength + "\r\n\r\n" + smuggled, {bad}, false},
        {"OPTIONS /report/pdf HTTP/1.1\r\n" + host + smuggledLength + "\r\n\r\n" + smuggled, {bad}, false},
        {get + host + te + chunked(smuggled), {bad}, false},
        {"DELETE /report/additionalCostItems/x HTTP/1.1\r\n" + host + te + chunked(smuggled), {bad}, false},
        {get + host + smuggledLength + "\r\nExpect: 100-continue\r\n\r\n", {bad}, false},
        // A body framed by neither is empty by HTTP/1.1, where the library would read it to the
        // connection's end: refused at once, before any "100 Continue", and what follows is no request either.
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "\r\n", {"HTTP/1.1 411"}, false},
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "Expect: 100-continue\r\n\r\n", {"HTTP/1.1 411"}, false},
        {put + "\r\n" + smuggled, {"HTTP/1.1 411"}, false},
        // An empty body declared as such leaves the connection open for the next request.
        {get + host + "Content-Length: 0\r\n\r\n", {ok}, true},
        {"OPTIONS /report/pdf HTTP/1.1\r\n" + host + "Content-Length: 00\r\n\r\n", {ok}, true},
        // A line that does not end in CR LF is refused, never dropped with its length.
        {get + host + smuggledLength + "\n\r\n" + smuggled, {bad}, false},
        {get + "X-Any: 1\n" + host + "\r\n", {bad}, false},
        {get + host + "\n", {bad}, false},
        {"GET /report/configXML HTTP/1.1\n" + host + "\r\n", {bad}, false},
        // Space between a field's name and its colon.
        {get + host + "Content-Length : " + std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled, {bad}, false},
        {get + host + "Content-Length\t: " + std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled, {bad}, false},
        // A folded field, whichever it continues.
        {get + host + "X-Any: 1\r\n " + smuggledLength + "\r\n\r\n" + smuggled, {bad}, false},
        {put + "Content-Length: " + std::to_string(chunkedLine.size()) + "\r\nX-Any: 1\r\n\tTransfer-Encoding: chunked\r\n\r\n" +
             chunkedLine,
         {bad}, false},
        {get + "Host:\r\n 127.0.0.1:" + port + "\r\n\r\n", {bad}, false},
        {get + host + "X-Any: 1\r\n continued\r\n\r\n", {bad}, false},
        // A chunk's data followed by anything but CR LF, longer than its size, or a size that is not hex digits alone.
        {put + te + "a\r\n" + line + "X\r\n0\r\n\r\n" + smuggled, {bad}, false},
        {put + te + "a\r\n" + line + "0\r\n\r\n" + smuggled, {bad}, false},
        {put + te + "5\r\n" + line + "\r\n0\r\n\r\n" + smuggled, {bad}, false},
        {put + te + "0xa\r\n" + line + "\r\n0\r\n\r\n", {bad}, false},
        {put + te + "a\r\n" + line + "\r\n0\r\nX-Trailer: 1\n\r\n" + smuggled, {bad}, false},
        // A NUL, CR or LF inside a field's name or value.
        {get + host + std::string("X-Any: a\0b\r\n\r\n", 15), {bad}, false},
        {get + host + "X-Any: a\rb\r\n\r\n", {bad}, false},
        {get + host + std::string("X-A\0ny: 1\r\n\r\n", 14), {bad}, false},
        {get + host + "X-A\rny: 1\r\n\r\n", {bad}, false},
        {get + host + "X-Any: a\nb: c\r\n\r\n", {bad}, false},
        // A target in absolute form: its authority stands for the host.
        {"GET http://127.0.0.1:" + port + "/report/configXML HTTP/1.1\r\n" + host + "\r\n", {ok}, true},
        {"GET http://127.0.0.1:" + port + "/report/configXML HTTP/1.1\r\nHost: elsewhere.example\r\n" + KeyLine() + "\r\n", {ok}, true},
        {"GET http://elsewhere.example/report/configXML HTTP/1.1\r\n" + host + "\r\n", {"HTTP/1.1 403"}, true},
        {"GET http://me@127.0.0.1:" + port + "/report/configXML HTTP/1.1\r\n" + host + "\r\n", {bad}, false},
        // Empty lines before a request line are passed over, on a fresh connection and after a body.
        {"\r\n" + get + host + "\r\n", {ok}, true},
        {"\r\n\r\n" + get + host + "\r\n", {ok}, true},
        {put + "Content-Length: 1\r\n\r\n{\r\n" + get + host + "\r\n", {bad, ok}, true},
        {put + te + chunked("{") + "\r\n" + get + host + "\r\n", {bad, ok}, true},
        // A method the service does not serve is refused from its head, and the request behind it is
        // not taken for its body; a body that no route takes is not read either.
        {"PRI * HTTP/1.1\r\n" + host + "\r\n" + get + host + "\r\n", {"HTTP/1.1 501"}, false},
        {"BREW /report/configXML HTTP/1.1\r\n" + host + "\r\n" + get + host + "\r\n", {"HTTP/1.1 501"}, false},
        {"POST /report/resultProjections HTTP/1.1\r\n" + host + json + "Content-Length: 1\r\n\r\n{", {"HTTP/1.1 405"}, false},
        // A body as it is may say so, and a request without a body may name any encoding.
        {get + host + "Content-Encoding: identity\r\n\r\n", {ok}, true},
        {get + host + "Content-Encoding: gzip\r\n\r\n", {ok}, true},
        {"OPTIONS /report/pdf HTTP/1.1\r\n" + host + "Content-Encoding: gzip\r\nContent-Length: 0\r\n\r\n", {ok}, true},
        // HTTP/1.1 asks for exactly one Host line, the absolute form too; HTTP/1.0 for none, and
        // the door then refuses the request as not its own.
        {get + "\r\n", {bad}, false},
        {"GET http://127.0.0.1:" + port + "/report/configXML HTTP/1.1\r\n\r\n", {bad}, false},
        {"GET http://127.0.0.1:" + port + "/report/configXML HTTP/1.1\r\n" + host + host + "\r\n", {bad}, false},
        {"GET http://127.0.0.1:" + port + "/report/configXML HTTP/1.1\r\n" + host + "Host: elsewhere.example\r\n\r\n",
         {bad}, false},
        {"GET /report/configXML HTTP/1.0\r\n\r\n", {"HTTP/1.1 403"}, false},
        // HTTP/1.0 has no interim answers, and its chunks cannot be trusted: answered, then closed.
        {"PUT /report/additionalCostItems HTTP/1.0\r\n" + host + json +
             "Connection: keep-alive\r\nContent-Length: 1\r\nExpect: 100-continue\r\n\r\n{",
         {bad}, true},
        {"PUT /report/additionalCostItems HTTP/1.0\r\n" + host + json + "Connection: keep-alive\r\n" + te + chunked("{"), {bad}, false},
        // Connection options in any case: an HTTP/1.0 request kept alive, the one behind it answered too.
        {"GET /report/configXML HTTP/1.0\r\n" + host + "Connection: keep-alive\r\n\r\n" + get + host + "\r\n", {ok, ok}, true},
        {"GET /report/configXML HTTP/1.0\r\n" + host + "\r\n", {ok}, false},
        {get + host + "Connection: Close\r\n\r\n", {ok}, false},
    };
    for (const Case& c : cases) {
        {
            TRawClient client(Port());
            ASSERT_TRUE(client.Send(c.bytes));
            // An answer is in before the next request is sent: nothing of the two can run together.
            ASSERT_FALSE(client.ReadAnswerHead(std::chrono::seconds(30)).empty()) << c.bytes;
            client.Send(next);
            client.EndSending();
            const std::vector<std::string> heads = HeadsUntilClosed(client);
            std::vector<std::string> expected = c.statuses;
            if (c.staysOpen)
                expected.push_back(ok);
            EXPECT_EQ(StatusesOf(heads), expected) << c.bytes;
            ExpectOnlyTheLastSaysItCloses(heads, c.bytes);
        }
        ExpectAFreshRequestAnsweredAtOnce(c.bytes);
    }
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalCosts.empty());
}

TEST_F(ReportServiceTest, AChunkedBodyPastItsRoutesLimitIsRefusedWhileItArrives)
{
    // The route takes 4 KiB; chunks of 1 KiB come one every 10 ms, with no end.
    TRawClient client(Port());
    ASSERT_TRUE(client.Send("PUT /report/additionalCostItems HTTP/1.1\r\n" + HostLine() +
                            "Origin: file://\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "400\r\n" + std::string(1024, ' ') + "\r\n";
    // Counted as it begins to go: the answer can be read before a send that it followed returns.
    std::atomic<int> sent = 0;
    std::jthread sending([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            ++sent;
            if (!client.Send(chunk))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const std::string head = client.ReadAnswerHead(std::chrono::seconds(20));
    const int sentBeforeAnswer = sent;
    sending.request_stop();
    sending.join();
    // The fifth chunk's size passes the limit; the page learns why, as from a length announced.
    EXPECT_EQ(head.substr(0, 12), "HTTP/1.1 413") << head;
    EXPECT_GE(sentBeforeAnswer, 5);
    EXPECT_NE(head.find("\r\nAccess-Control-Allow-Origin: file://"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nConnection: close"), std::string::npos) << head;
    const std::string all = client.ReadUntilClosed(std::chrono::seconds(20));
    EXPECT_FALSE(all.empty()) << "not closed";
    EXPECT_EQ(all.find("HTTP/1.1", 1), std::string::npos) << all;
    ExpectAFreshRequestAnsweredAtOnce("a chunked body past its limit");
}

TEST_F(ReportServiceTest, AChunkSizeLineThatNeverEndsIsRefused400AtItsBoundAndClosed)
{
    // The request's time outlasts the wait for the answer below: only the line's bound answers.
    RestartWith([](TRouterOptions& options) { options.connections.requestRead = std::chrono::seconds(40); });
    const std::string head = "PUT /report/additionalCostItems HTTP/1.1\r\n" + HostLine() +
                             "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
    struct Case {
        std::string start;  // sent once after the head
        char flood;         // then sent without end
    };
    const Case cases[] = {
        {"", '0'},
        {"1;", 'x'},
        {"1\r\n{\r\n2", ' '},
    };
    for (const Case& c : cases) {
        const std::string context = c.start + c.flood;
        {
            // A few connections at once, each sending as fast as the service takes it.
            std::vector<std::unique_ptr<TRawClient>> clients;
            std::vector<std::jthread> senders;
            for (int i = 0; i < 3; ++i) {
                clients.push_back(std::make_unique<TRawClient>(Port()));
                ASSERT_TRUE(clients.back()->Send(head + c.start)) << context;
                senders.emplace_back([&c, client = clients.back().get()](std::stop_token stop) {
                    const std::string piece(64 * 1024, c.flood);
                    while (!stop.stop_requested() && client->Send(piece)) {
                    }
                });
            }
            for (auto& client : clients) {
                const std::string answer = client->ReadAnswerHead(std::chrono::seconds(20));
                EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 400") << context << "\n" << answer;
                EXPECT_NE(answer.find("\r\nConnection: close"), std::string::npos) << context << "\n" << answer;
                EXPECT_TRUE(WaitFor([&] { return client->ClosedByServer(); }, 20000)) << context;
            }
        }
        ExpectAFreshRequestAnsweredAtOnce(context);
    }
}

TEST_F(ReportServiceTest, HeadsThatSendNoBodyKeepNeitherADocumentNorACostLineOut)
{
    // Four places: the bodies together may hold one document at its limit (64 KiB) and a data body
    // at its own (4 KiB) on each other place, not two documents.
    PublishModel();
    RestartWith([](TRouterOptions& options) {
        options.connections.maxConnections = 4;
        options.connections.placeWait = std::chrono::seconds(3);
    });
    int handedOver = 0;
    App().OnSignableDocumentReceived = [&](TFOApplication&) { ++handedOver; };
    const std::string json = "Content-Type: application/json\r\n";
    const std::string postDocument = "POST /photos/pdf HTTP/1.1\r\n" + HostLine() + json;
    const std::string emptyDocument = R"({"identifier":"Offer","pages":[""]})";
    const std::string document = R"({"identifier":"Offer","pages":[")" + std::string(64 * 1024 - emptyDocument.size(), 'P') + "\"]}";
    const std::string line = R"({"title":"Permit","cost":250})";
    // Each head asks to be told that its body may come, and is told so before the next request.
    const std::string chunkedHead = postDocument + "Transfer-Encoding: chunked\r\nExpect: 100-continue\r\n\r\n";
    const std::string lengthHead = postDocument + "Content-Length: " + std::to_string(document.size()) +
                                   "\r\nExpect: 100-continue\r\n\r\n";
    const std::string postWhole = postDocument + "Content-Length: " + std::to_string(document.size()) +
                                  "\r\nConnection: close\r\n\r\n" + document;
    const std::string putLine = "PUT /report/additionalCostItems HTTP/1.1\r\n" + HostLine() + json + "Content-Length: " +
                                std::to_string(line.size()) + "\r\nConnection: close\r\n\r\n" + line;
    struct Case {
        std::vector<std::string> stalled;  // heads of document bodies that never come
        std::string request;
    };
    const Case cases[] = {
        {{chunkedHead}, postWhole},
        {{lengthHead}, postWhole},
        {{chunkedHead, chunkedHead}, postWhole},
        {{chunkedHead, lengthHead}, putLine},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string context = "case " + std::to_string(i);
        const int handedOverBefore = handedOver;
        {
            std::vector<std::unique_ptr<TRawClient>> stalled;
            for (const std::string& head : c.stalled) {
                stalled.push_back(std::make_unique<TRawClient>(Port()));
                ASSERT_TRUE(stalled.back()->Send(head)) << context;
                ASSERT_EQ(stalled.back()->ReadAnswerHead(std::chrono::seconds(30)).substr(0, 12), "HTTP/1.1 100") << context;
            }
            TRawClient client(Port());
            ASSERT_TRUE(client.Send(c.request)) << context;
            std::string answer;
            ASSERT_TRUE(WaitFor([&] { return !(answer = client.ReadAnswerHead(std::chrono::milliseconds(10))).empty(); }))
                << context;
            EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << context << "\n" << answer;
            // The heads that never sent their bodies are still waiting for them.
            for (const auto& head : stalled)
                EXPECT_FALSE(head->ClosedByServer()) << context;
        }
        EXPECT_EQ(handedOver - handedOverBefore, c.request == postWhole ? 1 : 0) << context;
        ExpectAFreshRequestAnsweredAtOnce(context);
    }
    EXPECT_EQ(engine.GetProposal(proposal)->additionalCosts.size(), 1u);
}

TEST_F(ReportServiceTest, DataBodiesPassDocumentsWaitingForRoomAndEveryDocumentIsThenStoredWhole)
{
    // Six places: the bodies together may hold one document at its limit (64 KiB) and a data body at
    // its own (4 KiB) on each other place.
    PublishModel();
    RestartWith([](TRouterOptions& options) {
        options.connections.maxConnections = 6;
        options.connections.placeWait = std::chrono::seconds(20);
    });
    std::vector<TSignableDocument> handedOver;
    App().OnSignableDocumentReceived = [&](TFOApplication& sender) {
        handedOver.push_back(*jsonmodel::FromJson<TSignableDocument>(sender.currentSignableDocument));
    };
    const std::string json = "Content-Type: application/json\r\n";
    const std::string emptyDocument = R"({"identifier":"A","pages":[""]})";
    const std::string page(64 * 1024 - emptyDocument.size(), 'P');
    auto documentRequest = [&](const std::string& identifier) {
        const std::string body = R"({"identifier":")" + identifier + R"(","pages":[")" + page + "\"]}";
        return "POST /photos/pdf HTTP/1.1\r\n" + HostLine() + json + "Content-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    };
    auto answerWhileUIRuns = [](TRawClient& client) {
        std::string head;
        EXPECT_TRUE(WaitFor([&] { return !(head = client.ReadAnswerHead(std::chrono::milliseconds(10))).empty(); }));
        return head.substr(0, 12);
    };
    // A sends all of its document but the last 4 KiB, once told that it may, and waits; B's
    // document, sent whole, finds no room beside what A holds until A is done.
    const std::string a = documentRequest("A");
    const std::string b = documentRequest("B");
    const std::size_t aHead = a.find("\r\n\r\n") + 2;
    TRawClient first(Port());
    ASSERT_TRUE(first.Send(a.substr(0, aHead) + "Expect: 100-continue\r\n"));
    ASSERT_TRUE(first.Send(a.substr(aHead, 2)));
    ASSERT_EQ(first.ReadAnswerHead(std::chrono::seconds(30)).substr(0, 12), "HTTP/1.1 100");
    ASSERT_TRUE(first.Send(a.substr(aHead + 2, a.size() - 4096 - aHead - 2)));
    TRawClient second(Port());
    ASSERT_TRUE(second.Send(b));
    // A burst of cost lines meanwhile, each within its route's limit: none waits behind B.
    std::vector<std::unique_ptr<TRawClient>> lines;
    for (const std::string title : {"Permit", "Crane", "Disposal"}) {
        std::string body = R"({"title":")" + title + R"(","cost":250})";
        body.resize(4000, ' ');
        lines.push_back(std::make_unique<TRawClient>(Port()));
        ASSERT_TRUE(lines.back()->Send("PUT /report/additionalCostItems HTTP/1.1\r\n" + HostLine() + json +
                                       "Content-Length: 4000\r\nConnection: close\r\n\r\n" + body));
    }
    for (const auto& line : lines)
        EXPECT_EQ(answerWhileUIRuns(*line), "HTTP/1.1 200");
    EXPECT_EQ(engine.GetProposal(proposal)->additionalCosts.size(), lines.size());
    // Once A's last bytes come, both documents are stored, each whole.
    ASSERT_TRUE(first.Send(a.substr(a.size() - 4096)));
    ASSERT_TRUE(WaitFor([&] { return first.ClosedByServer(); }));
    EXPECT_EQ(StatusesUntilClosed(first), (std::vector<std::string>{"HTTP/1.1 100", "HTTP/1.1 200"}));
    EXPECT_EQ(answerWhileUIRuns(second), "HTTP/1.1 200");
    ASSERT_EQ(handedOver.size(), 2u);
    for (const TSignableDocument& document : handedOver)
        EXPECT_EQ(document.pages, std::vector<QString>{QString::fromStdString(page)}) << document.name.toStdString();
    ExpectAFreshRequestAnsweredAtOnce("documents and data bodies at once");
}

TEST_F(ReportServiceTest, DocumentsPastTheBoundForBodiesWaitOrAreRefused503AndNothingIsHalfStored)
{
    // Two places: the bodies of all connections together may hold one document at its route's
    // limit (64 KiB) and one data body at its own (4 KiB), not two documents.
    const std::string page(64 * 1024 - std::string(R"({"identifier":"A","pages":[""]})").size(), 'P');
    auto documentRequest = [&](const std::string& identifier) {
        const std::string body = R"({"identifier":")" + identifier + R"(","pages":[")" + page + "\"]}";
        return "POST /photos/pdf HTTP/1.1\r\n" + HostLine() + "Content-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    };
    struct Case {
        // The first document's handler is done only once the other document has its answer.
        bool firstHeldUntilTheOtherIsAnswered;
        std::chrono::milliseconds placeWait;
        std::multiset<std::string> statuses;
    };
    const Case cases[] = {
        {false, std::chrono::seconds(20), {"HTTP/1.1 200", "HTTP/1.1 200"}},
        {true, std::chrono::milliseconds(500), {"HTTP/1.1 200", "HTTP/1.1 503"}},
    };
    for (const Case& c : cases) {
        const std::string context = c.firstHeldUntilTheOtherIsAnswered ? "held" : "not held";
        RestartWith([&](TRouterOptions& options) {
            options.connections.maxConnections = 2;
            options.connections.placeWait = c.placeWait;
        });
        std::map<std::string, std::unique_ptr<TRawClient>> clients;
        for (const std::string identifier : {"A", "B"})
            clients[identifier] = std::make_unique<TRawClient>(Port());
        std::map<std::string, std::vector<std::string>> heads;
        std::vector<TSignableDocument> handedOver;
        App().OnSignableDocumentReceived = [&](TFOApplication& sender) {
            handedOver.push_back(*jsonmodel::FromJson<TSignableDocument>(sender.currentSignableDocument));
            const std::string other = handedOver.back().name == "A" ? "B" : "A";
            if (c.firstHeldUntilTheOtherIsAnswered && handedOver.size() == 1)
                heads[other] = HeadsUntilClosed(*clients[other]);
        };
        std::vector<std::jthread> senders;
        for (auto& [identifier, client] : clients)
            senders.emplace_back([&, request = documentRequest(identifier)] { client->Send(request); });
        ASSERT_TRUE(WaitFor([&] {
            for (auto& [identifier, client] : clients) {
                if (!heads.count(identifier) && client->ClosedByServer())
                    heads[identifier] = HeadsUntilClosed(*client);
            }
            return heads.size() == clients.size();
        })) << context;
        senders.clear();
        std::multiset<std::string> statuses;
        for (const auto& [identifier, answers] : heads) {
            // Exactly one answer on each connection; a refusal tells when to ask again.
            ASSERT_EQ(answers.size(), 1u) << context << " " << identifier;
            statuses.insert(answers[0].substr(0, 12));
            if (answers[0].rfind("HTTP/1.1 503", 0) == 0) {
                EXPECT_NE(answers[0].find("\r\nRetry-After: 1"), std::string::npos) << answers[0];
                EXPECT_NE(answers[0].find("\r\nConnection: close"), std::string::npos) << answers[0];
            }
        }
        EXPECT_EQ(statuses, c.statuses) << context;
        // Each document answered 200 was handed over whole, and only those.
        const auto accepted = std::size_t(std::count(statuses.begin(), statuses.end(), "HTTP/1.1 200"));
        ASSERT_EQ(handedOver.size(), accepted) << context;
        for (const TSignableDocument& document : handedOver) {
            EXPECT_EQ(heads[document.name.toStdString()][0].substr(0, 12), "HTTP/1.1 200") << context;
            EXPECT_EQ(document.pages, std::vector<QString>{QString::fromStdString(page)}) << context;
        }
    }
}

TEST_F(ReportServiceTest, ADocumentAtItsRoutesLimitPassesBesideDataBodiesAndAfterEveryWayABodyEnds)
{
    std::vector<QString> handedOver;
    App().OnSignableDocumentReceived = [&](TFOApplication& sender) { handedOver.push_back(sender.currentSignableDocument); };
    const std::string json = "Content-Type: application/json\r\n";
    const std::string emptyDocument = R"({"identifier":"Offer","pages":[""]})";
    const std::string document = R"({"identifier":"Offer","pages":[")" + std::string(64 * 1024 - emptyDocument.size(), 'P') + "\"]}";
    const std::string postDocument = "POST /photos/pdf HTTP/1.1\r\n" + HostLine() + json + "Connection: close\r\n";
    const std::string byLength = postDocument + "Content-Length: " + std::to_string(document.size()) + "\r\n";
    auto answerWhileUIRuns = [](TRawClient& client) {
        std::string head;
        EXPECT_TRUE(WaitFor([&] { return !(head = client.ReadAnswerHead(std::chrono::milliseconds(10))).empty(); }));
        return head.substr(0, 12);
    };

    // Beside a data body at its limit that has its bytes (its "100 Continue" says so) and has yet
    // to arrive, on the one other place there is.
    PublishModel();
    RestartWith([](TRouterOptions& options) { options.connections.maxConnections = 2; });
    TRawClient line(Port());
    std::string lineBody = R"({"title":"Permit","cost":250})";
    lineBody.resize(4096, ' ');
    ASSERT_TRUE(line.Send("PUT /report/additionalCostItems HTTP/1.1\r\n" + HostLine() + json +
                          "Content-Length: 4096\r\nExpect: 100-continue\r\nConnection: close\r\n\r\n"));
    ASSERT_EQ(line.ReadAnswerHead(std::chrono::seconds(30)).substr(0, 12), "HTTP/1.1 100");
    ASSERT_TRUE(line.Send(lineBody.substr(0, 100)));
    {
        TRawClient posting(Port());
        ASSERT_TRUE(posting.Send(byLength + "\r\n" + document));
        EXPECT_EQ(answerWhileUIRuns(posting), "HTTP/1.1 200");
    }
    ASSERT_TRUE(line.Send(lineBody.substr(100)));
    ASSERT_TRUE(WaitFor([&] { return line.ClosedByServer(); }));
    EXPECT_EQ(StatusesUntilClosed(line), (std::vector<std::string>{"HTTP/1.1 100", "HTTP/1.1 200"}));
    EXPECT_EQ(engine.GetProposal(proposal)->additionalCosts.size(), 1u);

    // One place: the bodies may hold no more than one document at its limit. However a body ends,
    // its bytes are free again for the next document.
    RestartWith([](TRouterOptions& options) {
        options.connections.maxConnections = 1;
        options.connections.requestRead = std::chrono::seconds(2);
        options.connections.drainAfterRefusal = std::chrono::milliseconds(100);
    });
    struct Case {
        std::string bytes;
        std::string status;  // none: the client ends the request unanswered
        bool endsSending;
    };
    const Case cases[] = {
        {byLength + "\r\n" + document, "HTTP/1.1 200", false},
        {byLength + "\r\n" + "[" + document.substr(1), "HTTP/1.1 400", false},
        {byLength + "Expect: 100-continue\r\n\r\n", "", true},
        {byLength + "\r\n" + document.substr(0, 1000), "", true},
        {byLength + "\r\n" + document.substr(0, 1000), "HTTP/1.1 408", false},
        {postDocument + "Transfer-Encoding: chunked\r\n\r\n8000\r\n" + std::string(0x8000, ' ') + "\r\n8001\r\n",
         "HTTP/1.1 413", false},
        {postDocument + "Transfer-Encoding: chunked\r\n\r\n10\r\n" + std::string(0x11, ' ') + "\r\n", "HTTP/1.1 400", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string context = "case " + std::to_string(i);
        {
            TRawClient client(Port());
            ASSERT_TRUE(client.Send(c.bytes)) << context;
            if (!c.endsSending)
                EXPECT_EQ(answerWhileUIRuns(client), c.status) << context;
        }
        TRawClient next(Port());
        ASSERT_TRUE(next.Send(byLength + "\r\n" + document)) << context;
        EXPECT_EQ(answerWhileUIRuns(next), "HTTP/1.1 200") << "after " << context;
    }
}

TEST_F(ReportServiceTest, AnswersEachRequestOnceHoweverItsBodyIsChunkedAndHoweverManyEmptyLinesComeFirst)
{
    // A line whose body reaches the handler is added under its title once the UI thread, run while
    // each answer is awaited, has stored it.
    PublishModel();
    const std::string host = HostLine();
    const std::string put = "PUT /report/additionalCostItems HTTP/1.1\r\n" + host + "Content-Type: application/json\r\n";
    const std::string te = "Transfer-Encoding: chunked\r\n\r\n";
    const std::string get = "GET /report/configXML HTTP/1.1\r\n" + host + "\r\n";
    const std::string next = "GET /report/configXML HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n";
    const auto lineBody = [](const std::string& title) { return R"({"title":")" + title + R"("})"; };
    // A line's body of exactly `size` bytes, padded with white space.
    const auto lineBodyOf = [&](const std::string& title, std::size_t size) {
        const std::string body = lineBody(title);
        return body.substr(0, body.size() - 1) + std::string(size - body.size(), ' ') + "}";
    };
    // Each byte a chunk of its own, the body not yet ended.
    const auto oneByteChunks = [](const std::string& body) {
        std::string chunks;
        for (char c : body)
            chunks.append("1\r\n").append(1, c).append("\r\n");
        return chunks;
    };
    const auto byLength = [&](const std::string& body) {
        return put + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    const std::string emptyLines = [] {
        std::string lines;
        for (std::size_t i = 0; i < TRequestHeadReader::kMaxRequestLine; ++i)
            lines += "\r\n";
        return lines;
    }();
    const std::string bareEmptyLines(2 * TRequestHeadReader::kMaxRequestLine, '\n');
    const std::string longTrailer = "X-Long: " + std::string(TRequestHeadReader::kMaxFieldLine - 10, 'a') + "\r\n";
    const std::string tooLongTrailer = "X-Long: " + std::string(TRequestHeadReader::kMaxFieldLine - 9, 'a') + "\r\n";
    std::string trailersPastTheHeadsSize;
    for (std::size_t size = 0; size <= TRequestHeadReader::kMaxHead; size += longTrailer.size())
        trailersPastTheHeadsSize += longTrailer;
    const std::string ok = "HTTP/1.1 200";
    const std::string bad = "HTTP/1.1 400";
    struct Case {
        std::string bytes;                  // sent at once
        std::vector<std::string> statuses;  // of their answers, in order
        bool staysOpen;                     // the next request on the connection is answered too
        std::string added;                  // the title of the line added, if any
    };
    const std::vector<Case> cases = {
        // Chunks of one byte, up to the route's limit exactly and one byte beyond it.
        {put + te + oneByteChunks(lineBodyOf("Tiny", 4096)) + "0\r\n\r\n", {ok}, true, "Tiny"},
        {put + te + oneByteChunks(lineBodyOf("Past", 4097)) + "0\r\n\r\n", {"HTTP/1.1 413"}, false, ""},
        // Trailer fields are read as strictly as the head's fields, and dropped.
        {put + te + oneByteChunks(lineBody("Checked")) + "0\r\nX-Checksum: abc\r\n\r\n", {ok}, true, "Checked"},
        {put + te + "1\r\n{\r\n13\r\n" + lineBody("Trailers").substr(1) + "\r\n0;last=1\r\nX-A: 1\r\nx-b:\r\nX-C:\t2 \r\n" +
             longTrailer + "\r\n",
         {ok}, true, "Trailers"},
        {put + te + oneByteChunks(lineBody("Bare LF")) + "0\r\nX-Checksum: abc\n\r\n", {bad}, false, ""},
        {put + te + oneByteChunks(lineBody("Bare LF")) + "0\r\nX-Checksum: abc\r\n\n", {bad}, false, ""},
        {put + te + oneByteChunks(lineBody("Folded")) + "0\r\nX-Checksum: abc\r\n def\r\n\r\n", {bad}, false, ""},
        {put + te + oneByteChunks(lineBody("No colon")) + "0\r\nX-Checksum abc\r\n\r\n", {bad}, false, ""},
        {put + te + oneByteChunks(lineBody("Space")) + "0\r\nX-Checksum : abc\r\n\r\n", {bad}, false, ""},
        {put + te + oneByteChunks(lineBody("CR")) + "0\r\nX-Checksum: a\rb\r\n\r\n", {bad}, false, ""},
        {put + te + oneByteChunks(lineBody("Long")) + "0\r\n" + tooLongTrailer + "\r\n", {bad}, false, ""},
        {put + te + oneByteChunks(lineBody("Many")) + "0\r\n" + trailersPastTheHeadsSize + "\r\n", {bad}, false, ""},
        // An empty line after a body, or before a request line, ends in CR LF or in a bare LF.
        {byLength(lineBody("Then LF")) + "\n", {ok}, true, "Then LF"},
        {byLength(lineBody("Then lines")) + "\n\r\n\n" + get, {ok, ok}, true, "Then lines"},
        {"\n" + get, {ok}, true, ""},
        // Empty lines past a request line's room, before the request line or after an answer that
        // kept the connection open: the request behind them is served.
        {emptyLines + get, {ok}, true, ""},
        {bareEmptyLines + get, {ok}, true, ""},
        {get + emptyLines + bareEmptyLines + get, {ok, ok}, true, ""},
        {byLength(lineBody("Then many")) + emptyLines + get, {ok, ok}, true, "Then many"},
    };
    std::vector<QString> added;
    for (const Case& c : cases) {
        const std::string context = c.bytes.substr(0, 80) + "..." + c.bytes.substr(c.bytes.size() - std::min<std::size_t>(c.bytes.size(), 40));
        {
            TRawClient client(Port());
            ASSERT_TRUE(client.Send(c.bytes));
            ASSERT_TRUE(WaitFor([&] { return !client.ReadAnswerHead(std::chrono::milliseconds(10)).empty(); })) << context;
            client.Send(next);
            client.EndSending();
            const std::vector<std::string> heads = HeadsUntilClosed(client);
            std::vector<std::string> expected = c.statuses;
            if (c.staysOpen)
                expected.push_back(ok);
            EXPECT_EQ(StatusesOf(heads), expected) << context;
            ExpectOnlyTheLastSaysItCloses(heads, context);
        }
        if (!c.added.empty())
            added.push_back(QString::fromStdString(c.added));
        ExpectAFreshRequestAnsweredAtOnce(context);
    }
    std::vector<QString> titles;
    for (const auto& line : engine.GetProposal(proposal)->additionalCosts)
        titles.push_back(line->title);
    EXPECT_EQ(titles, added);
}

TEST_F(ReportServiceTest, EmptyLinesAfterTheLastRequestBeginNoRequest)
{
    // Each connection is answered once, then closes quietly at the end of the keep-alive time the
    // answer names (1 s), well within the wait here and the 30 s a request that has begun may take.
    const std::string host = HostLine();
    const std::string get = "GET /report/configXML HTTP/1.1\r\n" + host + "\r\n";
    // As many empty lines as fill a request line's room, every byte of them read by the service.
    std::string manyEmptyLines;
    for (std::size_t i = 0; i < TRequestHeadReader::kMaxRequestLine / 2; ++i)
        manyEmptyLines += "\r\n";
    struct Case {
        std::string bytes;
        std::string status;
    };
    const std::vector<Case> cases = {
        // A blank body is no line to add: the handler's 400, the connection kept.
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: 1\r\n\r\n \r\n",
         "HTTP/1.1 400"},
        {get + "\r\n\r\n", "HTTP/1.1 200"},
        {get + "\r", "HTTP/1.1 200"},
        // More empty lines than a request line may hold: still no request, so no refusal either.
        {get + manyEmptyLines, "HTTP/1.1 200"},
    };
    std::vector<std::unique_ptr<TRawClient>> clients;
    for (const Case& c : cases) {
        clients.push_back(std::make_unique<TRawClient>(Port()));
        ASSERT_TRUE(clients.back()->Send(c.bytes));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string all = clients[i]->ReadUntilClosed(std::chrono::seconds(10));
        ASSERT_FALSE(all.empty()) << "not closed: " << cases[i].bytes;
        EXPECT_EQ(all.substr(0, 12), cases[i].status) << all;
        EXPECT_NE(all.find("\r\nKeep-Alive: timeout=1"), std::string::npos) << all;
        EXPECT_EQ(all.find("HTTP/1.1", 1), std::string::npos) << all;
    }
    ExpectAFreshRequestAnsweredAtOnce("empty lines after the last request");
}

TEST_F(ReportServiceTest, ARequestThatDoesNotArriveWholeInItsTimeIsAnswered408)
{
    // The time runs out on each case; the client never ends it. One connection at a time, none cut
    // for stalling: a thread left busy with a case keeps the fresh request after it out. The time is
    // long enough for a loaded machine to read a head sent whole, before the "100 Continue".
    RestartWith([](TRouterOptions& options) {
        options.connections.requestRead = std::chrono::seconds(2);
        options.connections.drainAfterRefusal = std::chrono::milliseconds(100);
        options.connections.maxConnections = 1;
        options.connections.minArrivalRate = 0;
        options.connections.placeWait = std::chrono::seconds(60);
    });
    const std::string host = HostLine();
    const std::string json = "Content-Type: application/json\r\n";
    const std::string late = "HTTP/1.1 408";
    struct Case {
        std::string bytes;
        std::vector<std::string> statuses;
    };
    const std::vector<Case> cases = {
        {"GET /report/conf", {late}},
        {"GET /report/configXML HTTP/1.1\r\n" + host, {late}},
        {"POST /photos/pdf HTTP/1.1\r\n" + host + json + "Content-Length: 1000\r\nExpect: 100-continue\r\n\r\n{\"identifier\"",
         {"HTTP/1.1 100", late}},
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + json + "Content-Length: 100\r\n\r\n{\"cost\"", {late}},
        {"PUT /report/additionalCostItems HTTP/1.1\r\n" + host + json + "Transfer-Encoding: chunked\r\n\r\na\r\n{\"co", {late}},
    };
    for (const Case& c : cases) {
        {
            TRawClient client(Port());
            ASSERT_TRUE(client.Send(c.bytes));
            const std::vector<std::string> heads = HeadsUntilClosed(client);
            EXPECT_EQ(StatusesOf(heads), c.statuses) << c.bytes;
            ExpectOnlyTheLastSaysItCloses(heads, c.bytes);
        }
        ExpectAFreshRequestAnsweredAtOnce(c.bytes);
    }
    // A request line that keeps arriving, a byte at a time, and never whole.
    TRawClient trickling(Port());
    ASSERT_TRUE(trickling.Send("GET /"));
    std::jthread sending([&](std::stop_token stop) {
        while (!stop.stop_requested() && trickling.Send("a"))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    EXPECT_EQ(StatusesUntilClosed(trickling), std::vector<std::string>{late});
}

TEST_F(ReportServiceTest, AConnectionMayOpenWellAheadOfItsFirstRequest)
{
    RestartWith([](TRouterOptions& options) { options.connections.keepAlive = std::chrono::milliseconds(100); });
    const std::string request = "GET /report/configXML HTTP/1.1\r\n" + HostLine() + "\r\n";
    TRawClient ahead(Port());
    // A connection opened after it is answered and then closed for the keep-alive time: the first
    // has waited for longer than that, on an idle service.
    TRawClient other(Port());
    ASSERT_TRUE(other.Send(request));
    ASSERT_EQ(other.ReadAnswerHead(std::chrono::seconds(30)).substr(0, 12), "HTTP/1.1 200");
    ASSERT_TRUE(WaitFor([&] { return other.ClosedByServer(); }));
    ASSERT_TRUE(ahead.Send(request));
    EXPECT_EQ(ahead.ReadAnswerHead(std::chrono::seconds(30)).substr(0, 12), "HTTP/1.1 200");
}

TEST_F(ReportServiceTest, AConnectionClosedBeforeItsFirstRequestIsAnswered408)
{
    const std::string request = "GET /report/configXML HTTP/1.1\r\n" + HostLine() + "\r\n";
    // Its time for a whole request runs out on an idle service.
    RestartWith([](TRouterOptions& options) { options.connections.requestRead = std::chrono::milliseconds(200); });
    TRawClient silent(Port());
    EXPECT_EQ(StatusesUntilClosed(silent), std::vector<std::string>{"HTTP/1.1 408"});

    // It gives its place up to a request that waits for one, long before its time runs out.
    RestartWith([](TRouterOptions& options) {
        options.connections.requestRead = std::chrono::minutes(10);
        options.connections.maxConnections = 1;
        options.connections.idleGrace = std::chrono::milliseconds(50);
    });
    TRawClient placed(Port());
    TRawClient waiting(Port());
    ASSERT_TRUE(waiting.Send(request));
    EXPECT_EQ(waiting.ReadAnswerHead(std::chrono::seconds(30)).substr(0, 12), "HTTP/1.1 200");
    EXPECT_EQ(StatusesUntilClosed(placed), std::vector<std::string>{"HTTP/1.1 408"});
}

TEST_F(ReportServiceTest, StopEndsSoonWhileReadersTakeABigPhoto)
{
    QFile photo(QDir(GetPhotosFolder()).filePath(QStringLiteral("BIG.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    ASSERT_TRUE(photo.resize(16 * 1024 * 1024));
    photo.close();
    const std::string request = "GET /photos/photo/BIG.jpg HTTP/1.1\r\n" + HostLine() + "\r\n";
    // Readers that ask and then take nothing more than the answer's head.
    std::vector<std::unique_ptr<TRawClient>> readers;
    for (int i = 0; i < 32; ++i) {
        readers.push_back(std::make_unique<TRawClient>(Port()));
        ASSERT_TRUE(readers.back()->Send(request));
    }
    ASSERT_EQ(readers.front()->ReadAnswerHead(std::chrono::seconds(30)).substr(0, 12), "HTTP/1.1 200");
    // The stop returns once every connection's thread has ended.
    const auto start = std::chrono::steady_clock::now();
    server->StopServer();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ReportServiceTest, StopEndsAtOnceWhateverClientsDo)
{
    auto slow = SlowClients(4);
    TRawClient silent(Port());
    auto sending = KeepSending(slow);
    ASSERT_EQ(Send({"GET", "/report/configXML"})->status, 200);
    const auto start = std::chrono::steady_clock::now();
    server->StopServer();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(WaitFor([&] { return ClosedByServer(slow) == 4 && silent.ClosedByServer(); }, 10000));
    server->StartServer();
    EXPECT_EQ(Send({"GET", "/report/configXML"})->status, 200);
}

TEST_F(ReportServiceTest, ServesPhotosAndLogosByBareNameOnly)
{
    const QDir photos(GetPhotosFolder());
    QFile photo(photos.filePath(QStringLiteral("ABC.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("JPEGBYTES");
    photo.close();
    QFile secret(QDir(GetAppDataFolder()).filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("SECRET");
    secret.close();

    auto found = Send({"GET", "/photos/photo/ABC.jpg"});
    ASSERT_EQ(found->status, 200);
    EXPECT_EQ(Base64ToBytes(std::string(Json(found)["photo"])), QByteArray("JPEGBYTES"));
    EXPECT_EQ(Json(found)["identifier"], "");

    for (const char* path : {"/photos/photo/mobile://ABC.jpg", "/photos/photo/..%2Fsecret.txt",
                             "/photos/photo/..%5Csecret.txt", "/photos/photo/%2E%2E", "/photos/photo/ABC.jpg%00",
                             "/photos/photo/../secret.txt", "/photos/photo/%2Fetc%2Fpasswd", "/photos/photo/missing.jpg"})
        EXPECT_EQ(Send({"GET", path})->status, 404) << path;

    // Only regular files of the folder: a link answers 404, wherever it points, and so does a pipe,
    // without waiting for a writer.
    ASSERT_TRUE(QFile::link(secret.fileName(), photos.filePath(QStringLiteral("link.jpg"))));
    ASSERT_TRUE(QFile::link(photo.fileName(), photos.filePath(QStringLiteral("inside.jpg"))));
    ASSERT_EQ(mkfifo(QFile::encodeName(photos.filePath(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    for (const char* path : {"/photos/photo/link.jpg", "/photos/photo/inside.jpg", "/photos/photo/pipe.jpg"}) {
        const auto answer = Send({"GET", path});
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 404) << path;
        EXPECT_EQ(answer->body.find("U0VDUkVU"), std::string::npos) << path;
    }

    auto logo = Send({"GET", "/photos/logo/City%20Power"});
    ASSERT_EQ(logo->status, 200);
    EXPECT_EQ(Base64ToBytes(std::string(Json(logo)["photo"])), QByteArray("LOGO"));
    EXPECT_EQ(Send({"GET", "/photos/logo/Other"})->status, 404);
}

TEST_F(ReportServiceTest, ServesTheLogosOfTheLogosFolderWithoutALookupOfItsOwn)
{
    TRouterOptions options = server->Router().Options();
    server->StopServer();
    server = std::make_unique<TReportRESTServer>(options);
    server->StartServer();
    const QDir logos(GetLogosFolder());
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(logos.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // No associations yet: every logo is missing.
    EXPECT_EQ(Send({"GET", "/photos/logo/City%20Gas"})->status, 404);
    // Associations that arrive while the service runs are read by the next request.
    write(QStringLiteral("associations.json"),
          R"({"items":[{"utilityName":"City Gas","logoFilename":"gas.png"},{"utilityName":"Metro","logoFilename":"gone.png"}]})");
    write(QStringLiteral("gas.png"), "PNGBYTES");
    auto logo = Send({"GET", "/photos/logo/City%20Gas"});
    ASSERT_EQ(logo->status, 200);
    EXPECT_EQ(Base64ToBytes(std::string(Json(logo)["photo"])), QByteArray("PNGBYTES"));
    EXPECT_EQ(logo->get_header_value("Cache-Control"), "no-store");
    for (const char* path : {"/photos/logo/Metro", "/photos/logo/city%20gas", "/photos/logo/gas.png"})
        EXPECT_EQ(Send({"GET", path})->status, 404) << path;
    // An associations file that is no logo list is a failure of the service, not a missing logo.
    write(QStringLiteral("associations.json"), "[not json");
    EXPECT_EQ(Send({"GET", "/photos/logo/City%20Gas"})->status, 500);
}

TEST_F(ReportServiceTest, HandlersOfTheModelWaitForItsLockAndConfigXMLRunsBeside)
{
    PublishModel();
    // The screen holds the lock while it changes the engine: the model's handlers wait for it.
    model->Enter();
    auto leave = qScopeGuard([&] { model->Leave(); });
    auto write = std::async(std::launch::async, [&] {
        return SendWhileUIRuns({"PUT", "/report/additionalCostItems", R"({"title":"Permit","cost":250})"});
    });
    auto read = std::async(std::launch::async, [&] { return Send({"GET", "/report/proposal"}); });
    auto config = Send({"GET", "/report/configXML"});
    ASSERT_TRUE(config);
    EXPECT_EQ(config->status, 200);
    EXPECT_EQ(write.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_EQ(read.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalCosts.empty());
    leave.dismiss();
    model->Leave();
    // A line asks the UI thread first whether the file may still be changed.
    ASSERT_TRUE(WaitFor([&] { return write.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    auto written = write.get();
    auto proposalJson = read.get();
    ASSERT_TRUE(written && proposalJson);
    EXPECT_EQ(written->status, 200);
    EXPECT_EQ(proposalJson->status, 200);
    ASSERT_EQ(engine.GetProposal(proposal)->additionalCosts.size(), 1u);
    EXPECT_EQ(engine.GetProposal(proposal)->additionalCosts[0]->title, "Permit");
}

TEST_F(ReportServiceTest, HandsPostedDocumentsToTheUIThread)
{
    std::vector<QString> handedOver;
    App().OnSignableDocumentReceived = [&](TFOApplication& sender) { handedOver.push_back(sender.currentSignableDocument); };
    const std::string pages = "[\"" + BytesToBase64("page1").toStdString() + "\",\"" + BytesToBase64("page2").toStdString() +
                              "\",\"" + BytesToBase64("page3").toStdString() + "\"]";
    auto posted = SendWhileUIRuns({"POST", "/photos/photo", R"({"identifier":"Contract","pages":)" + pages + "}"});
    ASSERT_EQ(posted->status, 200);
    EXPECT_EQ(posted->get_header_value("Access-Control-Allow-Headers"), "Content-Type");
    ASSERT_EQ(handedOver.size(), 1u);
    auto document = jsonmodel::FromJson<TSignableDocument>(handedOver[0]);
    EXPECT_EQ(document->name, "Contract");
    EXPECT_TRUE(document->isStoredAsPhotos);
    EXPECT_FALSE(document->isSigned);
    ASSERT_EQ(document->pages.size(), 3u);
    const QDir photos(GetPhotosFolder());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}\\.jpg$")).match(document->pages[i]).hasMatch());
        QFile page(photos.filePath(document->pages[i]));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_EQ(page.readAll(), QByteArray("page") + QByteArray::number(i + 1));
    }

    ASSERT_EQ(SendWhileUIRuns({"POST", "/photos/pdf", R"({"identifier":"Offer","pages":["AAAA"]})"})->status, 200);
    ASSERT_EQ(handedOver.size(), 2u);
    document = jsonmodel::FromJson<TSignableDocument>(handedOver[1]);
    EXPECT_FALSE(document->isStoredAsPhotos);
    EXPECT_EQ(document->pages, std::vector<QString>{"AAAA"});

    ASSERT_EQ(SendWhileUIRuns({"POST", "/photos/photo", R"({"identifier":"Empty"})"})->status, 200);
    EXPECT_TRUE(jsonmodel::FromJson<TSignableDocument>(handedOver[2])->pages.empty());

    EXPECT_EQ(Send({"POST", "/photos/photo", ""})->status, 400);
    EXPECT_EQ(Send({"POST", "/photos/photo", "[]"})->status, 400);
}

TEST_F(ReportServiceTest, StopWhileAHandOverWaitsAnswers503)
{
    bool handled = false;
    App().OnSignableDocumentReceived = [&](TFOApplication&) { handled = true; };
    // The UI thread is busy (here: the test itself) and stops the service once the hand-over
    // waits for it: its call has reached the UI thread's queue, which holds it unrun.
    THeldCalls held;
    auto pending = std::async(std::launch::async, [&] {
        return Send({"POST", "/photos/pdf", R"({"identifier":"Offer","pages":[]})"});
    });
    ASSERT_TRUE(WaitFor([&] { return held.count > 0; }));
    server->StopServer();
    auto result = pending.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 503);
    QCoreApplication::processEvents();
    EXPECT_FALSE(handled);

    // Stopped: nothing listens. Started again: the same port answers.
    EXPECT_FALSE(Send({"GET", "/report/configXML"}));
    server->StartServer();
    EXPECT_EQ(Send({"GET", "/report/configXML"})->status, 200);
}

// A program killed while a signing dialog is open leaves the pages posted for it in the photos
// folder; the next start removes those, and nothing else: not a stored document's pages, not the
// pages of one whose storing landed right before the kill, not a photo that was never posted. While
// a file's documents cannot be read (they may name any page), the start removes nothing.
TEST_F(ReportServiceTest, PagesOfADialogOpenAtAKillGoAtTheNextStartAndStoredPagesStay)
{
    auto settings = App().StartupObject().CompleteSettings();
    settings->SetIsUserAndPasswordCorrect(true);
    settings->SyncState()->SetIsFirstSyncDone(true);
    Objects().SaveOrUpdate(settings);
    Objects().Flush();
    std::vector<std::unique_ptr<TSignableDocument>> handedOver;
    App().OnSignableDocumentReceived = [&](TFOApplication& sender) {
        handedOver.push_back(jsonmodel::FromJson<TSignableDocument>(sender.currentSignableDocument));
    };
    auto post = [&](const std::string& identifier, int pages) {
        std::string list;
        for (int n = 0; n < pages; ++n)
            list += (n ? ",\"" : "\"") + BytesToBase64("page").toStdString() + "\"";
        EXPECT_EQ(SendWhileUIRuns({"POST", "/photos/photo", R"({"identifier":")" + identifier + R"(","pages":[)" + list + "]}"})->status, 200);
        return *handedOver.back();
    };
    const QDir photos(GetPhotosFolder());
    auto exist = [&](const std::vector<QString>& pages) {
        return std::all_of(pages.begin(), pages.end(), [&](const QString& page) { return photos.exists(page); });
    };
    auto noneExists = [&](const std::vector<QString>& pages) {
        return std::none_of(pages.begin(), pages.end(), [&](const QString& page) { return photos.exists(page); });
    };

    // Signed and stored with Done.
    const TSignableDocument signedDocument = post("Signed", 2);
    ASSERT_TRUE(CaseEdits().StoreSignedDocument(file, signedDocument, false, {{0, QByteArray("signed")}}));
    // Stored, and the program killed before anything after its storing.
    const TSignableDocument landed = post("Landed", 1);
    auto documents = jsonmodel::FromJson<TSignableDocuments>(file->SignableDocuments().GetValueOrDefault());
    documents->documents.push_back(std::make_unique<TSignableDocument>(landed));
    file->SetSignableDocuments(jsonmodel::ToJson(*documents));
    App().SaveAnchor();
    // Open in its dialog when the program is killed.
    const TSignableDocument open = post("Open", 2);
    QFile stray(photos.filePath(QStringLiteral("stray.jpg")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // Another file whose documents cannot be read.
    auto unreadable = NewFile();
    unreadable->SetSignableDocuments(QStringLiteral("{\"documents\": [ not JSON"));
    App().SaveAnchor();
    const QUuid unreadableID = unreadable->ID();
    unreadable.reset();
    ASSERT_TRUE(exist(signedDocument.pages) && exist(landed.pages) && exist(open.pages));

    // The kill: the service and the application object go without closing anything; the program
    // started again on the same folder loads its store afresh.
    server->StopServer();
    fixture.application.reset();
    auto startAgain = [&] {
        auto next = std::make_unique<AppFixture>(nullptr, [&](const QString&) { SetDocumentsFolder(fixture.documents.path()); });
        next->RegisterScreens({TViewEnum::Welcome, TViewEnum::Home});
        next->App().Startup();
        EXPECT_EQ(next->App().presentationController.CurrentView(), TViewEnum::Home);
        return next;
    };
    auto started = startAgain();
    EXPECT_TRUE(exist(signedDocument.pages) && exist(landed.pages) && exist(open.pages) && stray.exists());

    // Once every file can be read, the next start removes the open dialog's pages alone.
    auto repaired = started->Objects().Find<TIBF_File>(unreadableID);
    ASSERT_TRUE(repaired);
    repaired->SetSignableDocuments(QString());
    started->Objects().SaveOrUpdate(repaired);
    started->Objects().Flush();
    repaired.reset();
    started.reset();
    started = startAgain();
    EXPECT_TRUE(noneExists(open.pages));
    EXPECT_TRUE(exist(signedDocument.pages) && exist(landed.pages) && stray.exists());
    QFile signedPage(photos.filePath(signedDocument.pages[0]));
    ASSERT_TRUE(signedPage.open(QIODevice::ReadOnly));
    EXPECT_EQ(signedPage.readAll(), QByteArray("signed"));

    // What the start decided stays decided: the start after it removes nothing more.
    started.reset();
    started = startAgain();
    EXPECT_TRUE(exist(signedDocument.pages) && exist(landed.pages) && stray.exists());
}

TEST_F(ReportServiceTest, APortTakenByAnotherProgramRaises)
{
    TRouterOptions options;
    options.port = Port();
    TReportRESTServer second(options);
    EXPECT_THROW(second.StartServer(), EReportServerError);
    EXPECT_FALSE(second.IsRunning());
    server->StartServer();  // running: nothing happens
    EXPECT_EQ(Send({"GET", "/report/configXML"})->status, 200);
}

TEST_F(ReportServiceTest, StoresAPostedPDFInTheCurrentFile)
{
    auto post = [&](const std::string& identifier, const std::string& type, const QByteArray& bytes) {
        const std::string body = R"({"identifier":")" + identifier + R"(","documentType":")" + type + R"(","pdf":")" +
                                 BytesToBase64(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")).toStdString() + "\"}";
        return SendWhileUIRuns({"POST", "/report/pdf", body, "application/json"})->status;
    };
    auto documents = [&] { return jsonmodel::FromJson<TSignableDocuments>(file->SignableDocuments().GetValueOrDefault()); };
    const QDir photos(GetPhotosFolder());

    ASSERT_EQ(post("Offer", "offer", "first"), 200);
    ASSERT_EQ(documents()->documents.size(), 1u);
    const TSignableDocument first = *documents()->documents[0];
    EXPECT_TRUE(first.isPDF && first.isSigned);
    EXPECT_EQ(first.documentType, "offer");
    ASSERT_EQ(first.pages.size(), 1u);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}\\.pdf$")).match(first.pages[0]).hasMatch());

    // Again under the same name and type: the same file, overwritten.
    ASSERT_EQ(post("Offer", "offer", "second"), 200);
    ASSERT_EQ(documents()->documents.size(), 1u);
    QFile pdf(photos.filePath(first.pages[0]));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArray("second"));
    // Another type, or a name that differs in case: a new document.
    ASSERT_EQ(post("Offer", "contract", "third"), 200);
    ASSERT_EQ(post("offer", "offer", "fourth"), 200);
    EXPECT_EQ(documents()->documents.size(), 3u);
    // An empty PDF changes nothing.
    ASSERT_EQ(post("Offer", "offer", ""), 200);
    EXPECT_EQ(documents()->documents.size(), 3u);

    // Stored: the store has the file's documents.
    Objects().Clear();
    auto stored = Objects().Find<TIBF_File>(file->ID());
    ASSERT_TRUE(stored);
    EXPECT_EQ(jsonmodel::FromJson<TSignableDocuments>(stored->SignableDocuments().GetValueOrDefault())->documents.size(), 3u);
}

// A page that posts a new name each time would fill the device: a file takes a bounded number of PDF
// documents. At the bound a new one is refused with the reason and writes nothing; a document
// already there is still replaced, and one removed makes room again.
TEST_F(ReportServiceTest, APostedPDFBeyondTheFilesBoundIsRefusedAndWritesNothing)
{
    const QDir photos(GetPhotosFolder());
    TSignableDocuments held;
    for (int n = 0; n < TCaseEdits::kMaxPDFDocuments; ++n) {
        auto document = std::make_unique<TSignableDocument>();
        document->name = QStringLiteral("Offer %1").arg(n);
        document->documentType = QStringLiteral("offer");
        document->isPDF = document->isSigned = true;
        document->pages = {QStringLiteral("PDF%1.pdf").arg(n)};
        QFile page(photos.filePath(document->pages[0]));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("old");
        held.documents.push_back(std::move(document));
    }
    // Documents of page photos are not PDFs and take no room of the bound.
    auto photosDocument = std::make_unique<TSignableDocument>();
    photosDocument->name = QStringLiteral("Signed pages");
    photosDocument->isStoredAsPhotos = true;
    held.documents.push_back(std::move(photosDocument));
    file->SetSignableDocuments(jsonmodel::ToJson(held));
    App().SaveAnchor();
    auto post = [&](const std::string& identifier, const std::string& type) {
        const std::string body = R"({"identifier":")" + identifier + R"(","documentType":")" + type + R"(","pdf":")" +
                                 BytesToBase64("new").trimmed().toStdString() + "\"}";
        return SendWhileUIRuns({"POST", "/report/pdf", body});
    };
    auto storedNames = [&] {
        QStringList names;
        const auto stored = jsonmodel::FromJson<TSignableDocuments>(StoredText(*file, QStringLiteral("SignableDocuments")));
        for (const auto& document : stored->documents)
            names << document->name;
        return names.join(u'|').toStdString();
    };
    auto folderFiles = [&] { return photos.entryList(QDir::Files).join(u'|').toStdString(); };
    const std::string namesBefore = storedNames();
    const std::string filesBefore = folderFiles();

    for (const auto& [identifier, type] : {std::pair{"Contract", "contract"}, {"Offer 0", "contract"}, {"offer 0", "offer"}}) {
        SCOPED_TRACE(identifier);
        const auto refused = post(identifier, type);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 409);
        EXPECT_NE(refused->body.find("remove one on the Documents screen"), std::string::npos) << refused->body;
        EXPECT_EQ(storedNames(), namesBefore);
        EXPECT_EQ(folderFiles(), filesBefore);
    }

    // A document of the same name and type is still replaced in place.
    ASSERT_EQ(post("Offer 7", "offer")->status, 200);
    EXPECT_EQ(storedNames(), namesBefore);
    QFile replaced(photos.filePath(QStringLiteral("PDF7.pdf")));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), QByteArray("new"));

    // One removed on the Documents screen makes room for the next.
    ASSERT_TRUE(CaseEdits().RemoveDocument(file, QStringLiteral("Offer 3")));
    ASSERT_EQ(post("Contract", "contract")->status, 200);
    std::string expected = namesBefore + "|Contract";
    expected.erase(expected.find("Offer 3|"), 8);
    EXPECT_EQ(storedNames(), expected);
}

TEST_F(ReportServiceTest, APostedPDFNeverOverwritesPhotoPagesOrLeavesThePhotosFolder)
{
    TSignableDocuments documents;
    auto photosDocument = std::make_unique<TSignableDocument>();
    photosDocument->name = QStringLiteral("Offer");
    photosDocument->isStoredAsPhotos = true;
    photosDocument->pages = {QStringLiteral("PAGE.jpg")};
    documents.documents.push_back(std::move(photosDocument));
    auto escaping = std::make_unique<TSignableDocument>();
    escaping->name = QStringLiteral("Contract");
    escaping->isPDF = true;
    escaping->documentType = QStringLiteral("c");
    escaping->pages = {QStringLiteral("portal://../../outside.pdf")};
    documents.documents.push_back(std::move(escaping));
    auto nameless = std::make_unique<TSignableDocument>();
    nameless->name = QStringLiteral("Nameless");
    nameless->isPDF = true;
    nameless->pages = {QStringLiteral("portal://..")};
    documents.documents.push_back(std::move(nameless));
    file->SetSignableDocuments(jsonmodel::ToJson(documents));
    const QDir photos(GetPhotosFolder());
    QFile page(photos.filePath(QStringLiteral("PAGE.jpg")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("JPEG");
    page.close();

    const std::string pdf = BytesToBase64("PDF").trimmed().toStdString();
    ASSERT_EQ(SendWhileUIRuns({"POST", "/report/pdf", R"({"identifier":"Offer","documentType":"","pdf":")" + pdf + "\"}"})->status, 200);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), QByteArray("JPEG"));
    ASSERT_EQ(SendWhileUIRuns({"POST", "/report/pdf", R"({"identifier":"Contract","documentType":"c","pdf":")" + pdf + "\"}"})->status, 200);
    EXPECT_FALSE(QFile::exists(QDir(GetAppDataFolder()).filePath(QStringLiteral("../outside.pdf"))));
    EXPECT_TRUE(QFile::exists(photos.filePath(QStringLiteral("outside.pdf"))));
    // A page that names no file is refused, never written as the folder itself.
    const QStringList before = photos.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(SendWhileUIRuns({"POST", "/report/pdf", R"({"identifier":"Nameless","documentType":"","pdf":")" + pdf + "\"}"})->status, 500);
    EXPECT_EQ(photos.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(ReportServiceTest, ADoneFileRefusesPostedDocumentsAndLinesAndKeepsNoFileOfThem)
{
    PublishModel();
    bool handedOver = false;
    App().OnSignableDocumentReceived = [&](TFOApplication&) { handedOver = true; };
    App().SaveAnchor();
    MarkFileAsDone(*file);
    ASSERT_TRUE(IsFileReadOnly(*file));
    const QDir photos(GetPhotosFolder());
    const QString documentsBefore = file->SignableDocuments().GetValueOrDefault();
    const std::string pdf = BytesToBase64("PDF").trimmed().toStdString();
    const std::string page = BytesToBase64("page1").toStdString();

    const std::vector<Call> calls = {
        {"POST", "/photos/photo", R"({"identifier":"Contract","pages":[")" + page + R"("]})"},
        {"POST", "/photos/pdf", R"({"identifier":"Offer","pages":["AAAA"]})"},
        {"POST", "/report/pdf", R"({"identifier":"Offer","documentType":"offer","pdf":")" + pdf + R"("})", "application/json"},
        {"PUT", "/report/additionalCostItems", R"({"title":"Permit","cost":250})"},
        {"PUT", "/report/ManualIncentive", R"({"title":"Rebate","amount":75})"},
    };
    for (const Call& call : calls) {
        auto answer = SendWhileUIRuns(call);
        ASSERT_TRUE(answer) << call.path;
        EXPECT_EQ(answer->status, 409) << call.path;
        // The page names the status for what it is, and says why.
        EXPECT_NE(answer->body.find("<title>409 Conflict</title>"), std::string::npos) << answer->body;
        EXPECT_NE(answer->body.find("no longer changed"), std::string::npos) << answer->body;
    }
    EXPECT_FALSE(handedOver);
    EXPECT_TRUE(photos.entryList(QDir::Files).isEmpty());
    EXPECT_EQ(file->SignableDocuments().GetValueOrDefault(), documentsBefore);
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalCosts.empty());
    EXPECT_TRUE(engine.GetProposal(proposal)->additionalProposalIncentives.empty());
}

// Every status whose page the service writes is named by its own reason, never as a server error.
TEST(ReportErrorPageTest, NamesEachStatusByItsOwnReason)
{
    const std::vector<std::pair<int, std::string>> statuses = {
        {400, "Bad Request"}, {403, "Forbidden"},        {404, "Not Found"},           {405, "Method Not Allowed"},
        {409, "Conflict"},    {413, "Payload Too Large"}, {500, "Internal Server Error"}};
    for (const auto& [status, reason] : statuses) {
        TRouteResponse response;
        SetErrorPage(response, status, "why");
        EXPECT_EQ(response.status, status);
        const std::string title = std::to_string(status) + " " + reason;
        EXPECT_NE(response.body.find("<title>" + title + "</title><"), std::string::npos) << response.body;
    }
}

}
