// The local HTTP service that feeds the report page of the proposals screen. It listens on the
// loopback address only, while the screen is shown. Each connection is served on a thread of its
// own; a client that is slow or silent holds only its own connection, and only until the
// connection limits of the options run out; a stop waits for no client.
#pragma once

#include "report/ReportRouter.h"
#include "report/ReportRoutes.h"
#include "report/UIHandOver.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

class TBoundedHttpServer;

// The service could not open its port; the screen shows its warning and works without reports.
class EReportServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The logo of a utility from the logos folder's associations, read afresh for each request: the
// synchronisation may have brought new logos since the last one.
QByteArray StoredLogoData(const QString& utilityName);

class TReportRESTServer {
public:
    // Declares the routes; opens no port. Tests pass a free port in the options and may pass
    // their own logo lookup.
    explicit TReportRESTServer(TRouterOptions options = {},
                               std::function<QByteArray(const QString& utilityName)> logoData = StoredLogoData);
    ~TReportRESTServer();
    TReportRESTServer(const TReportRESTServer&) = delete;
    TReportRESTServer& operator=(const TReportRESTServer&) = delete;

    // Opens the port on 127.0.0.1 and serves; nothing while running. Throws EReportServerError
    // when the port cannot be opened (another program listens on it).
    void StartServer();
    // Cancels the hand-overs waiting for the UI thread (they answer 503), ends every connection
    // wherever its request stands, closes the port and returns when every connection thread has
    // ended, which takes no longer than the handlers already running. A stopped server can start
    // again.
    void StopServer();
    bool IsRunning() const;
    const TReportRouter& Router() const { return router; }

private:
    TReportRouter router;
    TReportServices services;
    TUIHandOver handOver;
    mutable std::mutex lifecycle;
    std::unique_ptr<TBoundedHttpServer> server;
    std::thread listener;
};
