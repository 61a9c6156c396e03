/*
 * Turns a client's address into a maps query and opens links. OpenDirections goes through OpenURL,
 * so directions use the same replaceable opener and give the same message on failure.
 */
#include "screens/start/OpenViewUrl.h"

#include "app/MessageService.h"
#include "model/Entities.h"

#include <QDesktopServices>

namespace {
const QString kMapsService = QStringLiteral("https://maps.google.com");

std::function<bool(const QUrl&)> urlOpener;

// Escaped so that no part of the address can end the query or add parameters ("&", "#", "+").
QString QueryPart(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    urlOpener = std::move(opener);
}

bool OpenURL(const QUrl& url)
{
    // An empty std::function tests as false; calling it would throw, so the system's opener takes
    // over then.
    const bool opened = urlOpener ? urlOpener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        MessageService().ShowMessage(QStringLiteral("The link could not be opened: ") + url.toString());
    return opened;
}

QUrl DirectionsUrl(const TIBF_ClientInfo& clientInfo)
{
    // A space inside a part becomes "%20" and a plus sign "%2B", so the only bare plus signs are
    // the separators.
    const QString query = QStringList{QueryPart(clientInfo.StreetAddress1()), QueryPart(clientInfo.City()),
                                      QueryPart(clientInfo.Zip()), QueryPart(clientInfo.State())}
                              .join(QLatin1Char('+'));
    return QUrl::fromEncoded((kMapsService + QStringLiteral("/?q=") + query).toLatin1(), QUrl::StrictMode);
}

bool OpenDirections(const TIBF_ClientInfo& clientInfo)
{
    return OpenURL(DirectionsUrl(clientInfo));
}
