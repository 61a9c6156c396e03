/*
 * Decides whether a service address may receive a password, and puts the reason into words when it
 * may not. ServiceAddressProblem reads the address as a strict URL and, for plain http, asks
 * IsThisMachine, which first reduces the host with PlainIPv4Host so that one loopback pattern
 * serves both notations.
 */
#include "app/ServiceAddress.h"

#include <QRegularExpression>
#include <QUrl>

QString PlainIPv4Host(const QString& host)
{
    static const QRegularExpression mappedIPv4(QStringLiteral("^::ffff:(\\d{1,3}(\\.\\d{1,3}){3})$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const auto mapped = mappedIPv4.match(host);
    return mapped.hasMatch() ? mapped.captured(1) : host;
}

namespace {

// This machine's IPv4 loopback address, also written as an IPv6 address ("[::ffff:7f00:1]", which
// the address reads back as "::ffff:127.0.0.1").
bool IsThisMachine(const QString& host)
{
    static const QRegularExpression loopbackV4(QStringLiteral("^127(\\.\\d{1,3}){3}$"));
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || host == u"::1" ||
           loopbackV4.match(PlainIPv4Host(host)).hasMatch();
}

}

QString ServiceAddressProblem(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return QStringLiteral("the service address is not an http or https address");
    if (scheme == u"http" && !IsThisMachine(url.host()))
        return QStringLiteral("the service address uses plain http to another machine, which would send the password "
                              "in clear; use an https address");
    return {};
}
