// The report page's request filter: blocks every request its reach does not allow, and presents
// the service's key with each request to the service, and only there. Runs on the browser's IO
// thread while the page's reach may change: what it reads is guarded.
#pragma once

#include "report/ReportPageReach.h"

#include <QWebEngineUrlRequestInterceptor>
#include <mutex>

class TReportRequestFilter final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void Allow(const TReportPageReach& allowed);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    std::mutex lock;
    TReportPageReach reach;
};
