/*
 * Judges each request by one reach, the lock held from the check to the key's cookie, so that
 * Allow cannot swap it midway.
 */
#include "reportpage/ReportRequestFilter.h"

void TReportRequestFilter::Allow(const TReportPageReach& allowed)
{
    std::lock_guard guard(lock);
    reach = allowed;
}

void TReportRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    std::lock_guard guard(lock);
    const QUrl url = info.requestUrl();
    if (!reach.Allows(url))
        info.block(true);
    else if (reach.IsService(url))
        info.setHttpHeader(QByteArrayLiteral("Cookie"), reach.KeyCookie());
}
