/*
 * Turns a page file, port and key into the page's address, the rule for what it may request, and
 * the cookie for the service.
 */
#include "report/ReportPageReach.h"

#include "report/ServiceKey.h"

#include <QUrlQuery>

TReportPageReach TReportPageReach::Of(const QString& pageFile, int servicePort, const QByteArray& serviceKey)
{
    return {QUrl::fromLocalFile(pageFile), servicePort, serviceKey};
}

QUrl TReportPageReach::PageAddress() const
{
    QUrl url = pageFile;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("port"), QString::number(servicePort));
    url.setQuery(query);
    return url;
}

bool TReportPageReach::Allows(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return true;
    // PageAddress adds "?port=", so query and fragment are dropped before the comparison;
    // otherwise the page's own address would not match its file.
    if (scheme == QLatin1String("file"))
        return !pageFile.isEmpty() && url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == pageFile;
    if (scheme == QLatin1String("about"))
        return url.toString() == QLatin1String("about:blank");
    return IsService(url);
}

bool TReportPageReach::IsService(const QUrl& url) const
{
    return url.scheme().toLower() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1") && servicePort > 0
           && url.port() == servicePort;
}

QByteArray TReportPageReach::KeyCookie() const
{
    return QByteArray(kServiceKeyCookie) + '=' + serviceKey;
}
