#include "app/ServiceAddress.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// This machine's IPv4 loopback address, also written as an IPv6 address ("[::ffff:7f00:1]", which
// the address reads back as "::ffff:127.0.0.1").
bool IsThisMachine(const QString& host)
{
    static const QRegularExpression loopbackV4(QStringLiteral("^(::ffff:)?127(\\.\\d{1,3}){3}$"),
                                               QRegularExpression::CaseInsensitiveOption);
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || host == u"::1" || loopbackV4.match(host).hasMatch();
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
