// The cloud service stand-in as the tests use it: started on 127.0.0.1 with a free port for one
// test, told which faults to inject, asked which requests arrived, and stopped at the end.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <sys/prctl.h>

class StandIn {
public:
    // On this machine's IPv4 loopback address, or on another address of this machine ("::1").
    explicit StandIn(const QString& host = QStringLiteral("127.0.0.1")) : host(host)
    {
        process.setProgram(QStringLiteral(QIRA_CLOUD_STANDIN));
        process.setArguments({QStringLiteral("--host"), host, QStringLiteral("--port"), QStringLiteral("0")});
        // A test program that is killed (a crash test's child, a hung run ended by its time-out)
        // takes its stand-in with it instead of leaving it serving.
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        process.start();
        if (!process.waitForStarted(60000) || !process.waitForReadyRead(60000))
            throw std::runtime_error("the cloud stand-in did not start");
        const QByteArray line = process.readLine().trimmed();
        port = line.mid(line.lastIndexOf(':') + 1).toInt();
        control = std::make_unique<httplib::Client>(host.toStdString(), port);
    }
    ~StandIn()
    {
        process.kill();
        process.waitForFinished(60000);
    }

    QString Address() const
    {
        return QStringLiteral("http://%1:%2").arg(host.contains(u':') ? u'[' + host + u']' : host).arg(port);
    }
    static QString User() { return QStringLiteral("fieldtech"); }
    static QString Password() { return QStringLiteral("field-pass"); }

    // The client time-out of tests that meet the "slow" fault: ample for any ordinary answer on a
    // loaded machine, and half the delay of a slow answer, which starts only once the request has
    // arrived, so the client gives up on that one however slowly the machine runs.
    static constexpr int kClientTimeoutMs = 3000;

    // The route ("Files/File", "POST Users/User" for one method only, or "Files/File?id=FILE-2" for
    // one query parameter's value only) answers `times` times with
    // the fault: "500", "close", "slow", "401", "400", "404", "409", "wrongkind", "empty", "notjson", or
    // "huge200" and "huge500" (that status with a body larger than any answer the client takes).
    void Fail(const std::string& route, const std::string& kind, int times = 1, int delayMs = 2 * kClientTimeoutMs)
    {
        FailAfter(0, route, kind, times, delayMs);
    }
    // The same after the route has answered `passing` requests as usual.
    void FailAfter(int passing, const std::string& route, const std::string& kind, int times = 1,
                   int delayMs = 2 * kClientTimeoutMs)
    {
        httplib::Params params{{"route", route},
                               {"kind", kind},
                               {"times", std::to_string(times)},
                               {"delayMs", std::to_string(delayMs)},
                               {"after", std::to_string(passing)}};
        control->Post("/_standin/fault", params);
    }
    void ClearFaults() { control->Delete("/_standin/fault"); }
    void SetAnswer(const std::string& key, const std::string& body)
    {
        control->Put(("/_standin/answer?key=" + httplib::detail::encode_query_param(key)).c_str(), body, "application/json");
    }
    // Another user who may sign in, with the service's id for that user and the External User ID the
    // service holds for them. Under the sample user's own name: that account made again, under a new id.
    void AddAccount(const std::string& name, const std::string& password, const std::string& id,
                    const std::string& fullName = "Second User", const std::string& externalID = "EXT-42")
    {
        httplib::Params params{{"name", name}, {"password", password}, {"id", id}, {"fullName", fullName},
                               {"externalID", externalID}};
        control->Post("/_standin/account", params);
    }
    void SetCatalogue(const std::string& zip) { control->Put("/_standin/catalogue", zip, "application/zip"); }
    // Every request under the service's routes so far: method, route, decoded query, body size, and
    // the "user" its token was issued to (empty without a valid token).
    nlohmann::json Requests()
    {
        const auto res = control->Get("/_standin/requests");
        return nlohmann::json::parse(res->body);
    }
    void ClearRequests() { control->Delete("/_standin/requests"); }
    // The routes requested so far, in order, as "METHOD route".
    std::vector<std::string> Routes()
    {
        std::vector<std::string> routes;
        for (const auto& r : Requests())
            routes.push_back(r["method"].get<std::string>() + " " + r["route"].get<std::string>());
        return routes;
    }

    // The requests of one "METHOD route" so far, in order (POST and PUT ones carry their "body").
    std::vector<nlohmann::json> Received(const std::string& methodAndRoute)
    {
        std::vector<nlohmann::json> found;
        for (const auto& r : Requests())
            if (r["method"].get<std::string>() + " " + r["route"].get<std::string>() == methodAndRoute)
                found.push_back(r);
        return found;
    }
    void SetPhoto(const std::string& name, const std::string& bytes)
    {
        control->Put(("/_standin/photo?name=" + httplib::detail::encode_query_param(name)).c_str(), bytes,
                     "application/octet-stream");
    }

    QString host;
    QProcess process;
    int port = 0;
    std::unique_ptr<httplib::Client> control;
};
