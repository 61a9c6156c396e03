// What the report page may reach: its own file and the local report service, nothing else. The
// page's browser filters its requests by this rule, and the program answers by the same rule.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

struct TReportPageReach {
    // The page's file without query or fragment; empty while no page may be live.
    QUrl pageFile;
    int servicePort = 0;
    // The service's key of the run, which the page's requests to the service present.
    QByteArray serviceKey;

    // The reach of the page file served by the service on that port.
    static TReportPageReach Of(const QString& pageFile, int servicePort, const QByteArray& serviceKey = {});
    // The page's address: its file, telling its scripts the service's port ("?port=").
    QUrl PageAddress() const;
    // Data and blob addresses, about:blank, the page's own file and the service on 127.0.0.1.
    bool Allows(const QUrl& url) const;
    // The service itself, the one address that is given the key.
    bool IsService(const QUrl& url) const;
    // The cookie header that presents the key to the service.
    QByteArray KeyCookie() const;
};
