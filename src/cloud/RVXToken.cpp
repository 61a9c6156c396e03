/*
 * Turns a service address into one configured HTTP client and sends the session's requests through
 * it. The constructor either builds the client or leaves an address error, and without a client
 * each request fails with that error. Send wraps Exchange, which builds the request, limits the
 * size of the answer and sorts the outcome into a response; the sign-in and user methods pass that
 * response to the rvx helpers. GetToken has to succeed first, because later requests carry the
 * token and user id it stores. That state is shared without a lock, so calls must not overlap.
 */
#include "cloud/RVXToken.h"

#include "app/ServiceAddress.h"
#include "cloud/RVXAnswer.h"
#include "cloud/RVXModels.h"
#include "model/QIRASettings.h"
#include "platform/db/ObjectManager.h"

#include <QElapsedTimer>
#include <QUrl>
#include <httplib.h>

namespace {

constexpr int kDefaultTimeoutMs = 300000;

const char* MethodName(TRVXMethod method)
{
    switch (method) {
    case TRVXMethod::Get: return "GET";
    case TRVXMethod::Post: return "POST";
    case TRVXMethod::Put: return "PUT";
    case TRVXMethod::Delete: return "DELETE";
    }
    // Reached only by a value outside the enumerators.
    return "GET";
}

std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// "16 bytes", "64 MB".
QString SizeText(qint64 bytes)
{
    // Only whole multiples are shown in MB, so the limit told is exact: 67108864 gives "64 MB",
    // while 1572864 stays "1572864 bytes".
    constexpr qint64 kMegabyte = 1024 * 1024;
    if (bytes >= kMegabyte && bytes % kMegabyte == 0)
        return QStringLiteral("%1 MB").arg(bytes / kMegabyte);
    return QStringLiteral("%1 bytes").arg(bytes);
}

// What the transport's failure means, in plain words. A read that fails once the whole time-out has
// passed is a service that did not answer in time; before that, the connection broke.
QString TransportFailureText(httplib::Error error, qint64 elapsedMs, int timeoutMs)
{
    using E = httplib::Error;
    switch (error) {
    case E::Connection: return QStringLiteral("no connection to the service could be made");
    case E::ConnectionTimeout: return QStringLiteral("the service did not accept the connection in time");
    case E::Read:
        // Dividing by 1000.0 keeps fractions: a time-out of 1500 ms reads as 1.5 seconds.
        if (elapsedMs >= timeoutMs)
            return QStringLiteral("the service did not answer within %1 seconds").arg(timeoutMs / 1000.0);
        return QStringLiteral("the connection broke before the whole answer arrived");
    case E::Write: return QStringLiteral("the connection broke while the request was being sent");
    case E::SSLConnection: return QStringLiteral("no secure connection to the service could be made");
    case E::SSLLoadingCerts: return QStringLiteral("the trusted certificates of this device could not be loaded");
    case E::SSLServerVerification: return QStringLiteral("the service's certificate could not be verified");
    default:
        return QStringLiteral("the exchange with the service failed (%1)").arg(QString::fromStdString(httplib::to_string(error)));
    }
}

}

TRVXToken::TRVXToken(const QString& url) : baseURL(url), serviceURL(url + QStringLiteral("/rvx/v1/"))
{
    // A refused address leaves restClient null; SetTimeoutMs and Exchange test for that before
    // they use it.
    addressError = ServiceAddressProblem(url);
    if (!addressError.isEmpty())
        return;
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    // An IPv6 host ("::1") is written in brackets, or its colons would be read as the port's. An IPv4
    // address in its IPv6 form ("::ffff:127.0.0.1") is the IPv4 address: the client reads no dotted
    // part between brackets, so it is given that address.
    const QString host = PlainIPv4Host(address.host(QUrl::FullyEncoded));
    QString hostPort = scheme + QStringLiteral("://") + (host.contains(u':') ? u'[' + host + u']' : host);
    // QUrl gives -1 when the address names no port; the client then takes the default port of the
    // scheme.
    if (address.port() > 0)
        hostPort += u':' + QString::number(address.port());
    QString path = address.path(QUrl::FullyEncoded);
    // Without this, "/app/" would give "/app//rvx/v1/"; a bare "/" is reduced to nothing and gives
    // "/rvx/v1/".
    while (path.endsWith(u'/'))
        path.chop(1);
    basePath = path + QStringLiteral("/rvx/v1/");
    restClient = std::make_unique<httplib::Client>(Utf8(hostPort));
    if (scheme == u"https") {
        // The system's trusted certificates decide; verification is never switched off.
        restClient->enable_server_certificate_verification(true);
    }
    // Paths and queries are encoded here, once; the client must not encode them again.
    restClient->set_url_encode(false);
    // A redirect could carry the token to another address or to plain http: not followed.
    restClient->set_follow_location(false);
    // Successive requests can reuse one connection instead of connecting anew for each.
    restClient->set_keep_alive(true);
    SetTimeoutMs(kDefaultTimeoutMs);
}

TRVXToken::~TRVXToken() = default;

void TRVXToken::SetTimeoutMs(int milliseconds)
{
    if (!restClient)
        return;
    timeoutMs = milliseconds;
    // The client takes seconds and microseconds apart: 1500 ms becomes 1 s and 500000 µs.
    const time_t seconds = milliseconds / 1000;
    const time_t micro = (milliseconds % 1000) * 1000;
    restClient->set_connection_timeout(seconds, micro);
    restClient->set_read_timeout(seconds, micro);
    restClient->set_write_timeout(seconds, micro);
}

QString TRVXToken::Encoded(const QString& value)
{
    // Reserved characters are encoded too, so a value cannot end its parameter early: "a&b"
    // becomes "a%26b". The result is plain ASCII, which is why Latin-1 is enough.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString TRVXToken::WithToken(const QString& resource) const
{
    // `resource` must not hold a query yet, since the "?" is added without a test.
    return resource + QStringLiteral("?accessToken=") + Encoded(fToken);
}

TRVXResponse TRVXToken::Send(TRVXMethod method, const QString& resource, const std::vector<TRVXQueryParam>& query,
                             const QByteArray& jsonBody, qint64 maxAnswerBytes)
{
    TRVXResponse response = Exchange(method, resource, query, jsonBody, maxAnswerBytes);
    // The copy gives up its body so that a large answer is not held until the next request; the
    // caller's response keeps its own.
    lastAnswer = response;
    lastAnswer.body.clear();
    return response;
}

TRVXResponse TRVXToken::Exchange(TRVXMethod method, const QString& resource, const std::vector<TRVXQueryParam>& query,
                                 const QByteArray& jsonBody, qint64 maxAnswerBytes)
{
    TRVXResponse response;
    // Nothing is sent here: `answered` stays false and `status` stays 0.
    if (!restClient) {
        response.failureMessage = QStringLiteral("REST request failed: ") + addressError;
        return response;
    }
    QString path = basePath + resource;
    if (method == TRVXMethod::Get || method == TRVXMethod::Delete) {
        std::vector<TRVXQueryParam> params;
        params.push_back({QStringLiteral("accessToken"), fToken});
        params.insert(params.end(), query.begin(), query.end());
        // Only the first separator depends on the resource: "Users/User" becomes
        // "Users/User?accessToken=...&id=...", while a resource with a query of its own continues
        // with "&".
        QChar separator = resource.contains(u'?') ? u'&' : u'?';
        for (const auto& param : params) {
            path += separator + Encoded(param.name) + u'=' + Encoded(param.value);
            separator = u'&';
        }
    }

    httplib::Request request;
    request.method = MethodName(method);
    request.path = Utf8(path);
    request.headers.emplace("Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,");
    request.headers.emplace("Accept-Charset", "utf-8, *;q=0.8");
    if (method == TRVXMethod::Post || method == TRVXMethod::Put) {
        request.body = jsonBody.toStdString();
        request.headers.emplace("Content-Type", "application/json");
    }
    // The status line is known before the body: an answer too large to take is still told by it.
    std::string version;
    // Returning true lets the client go on to the body. Capturing locals by reference works
    // because send() returns before they go out of scope.
    request.response_handler = [&](const httplib::Response& head) {
        version = head.version;
        response.status = head.status;
        response.reason = QString::fromStdString(head.reason);
        return true;
    };
    bool tooLarge = false;
    std::string body;
    // The declared length stops an oversized answer at its first piece; the running total catches
    // one that declares no length. A body of exactly maxAnswerBytes is still taken.
    request.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t declared) {
        if (declared > uint64_t(maxAnswerBytes) || qint64(body.size() + length) > maxAnswerBytes) {
            tooLarge = true;
            return false;
        }
        body.append(data, length);
        return true;
    };
    const auto statusLine = [&response](const std::string& httpVersion) {
        return QString::fromStdString(httpVersion) + u' ' + QString::number(response.status) + u' ' + response.reason;
    };
    QElapsedTimer clock;
    clock.start();
    const httplib::Result result = restClient->send(request);
    // This must come before the test of `result`: stopping the receiver makes send() fail as well,
    // and the answer would be reported as a transport failure without its status.
    if (tooLarge) {
        response.tooLarge = true;
        response.failureMessage = response.status >= 500
                                      ? statusLine(version)
                                      : QStringLiteral("the answer (%1 %2) is larger than %3")
                                            .arg(response.status)
                                            .arg(response.reason, SizeText(maxAnswerBytes));
        return response;
    }
    if (!result) {
        // The response handler may have stored a status before the body broke off; it is cleared
        // so that a broken answer does not look like a received one.
        response.status = 0;
        response.reason.clear();
        response.failureMessage = QStringLiteral("REST request failed: ")
                                  + TransportFailureText(result.error(), clock.elapsed(), timeoutMs);
        using E = httplib::Error;
        response.secureConnectionFailed = result.error() == E::SSLConnection || result.error() == E::SSLLoadingCerts
                                          || result.error() == E::SSLServerVerification;
        return response;
    }
    response.status = result->status;
    response.reason = QString::fromStdString(result->reason);
    // With a content receiver set, the client leaves the body of its own result empty, so the
    // collected bytes are used.
    response.body = QByteArray::fromStdString(body);
    if (response.status >= 500) {
        response.failureMessage = statusLine(result->version);
        return response;
    }
    // Every complete answer below 500 counts as answered, a 401 or 404 included, so callers still
    // have to check `status`.
    response.answered = true;
    return response;
}

bool TRVXToken::GetToken(const QString& username, const QString& password, int& responseCode, QString& errorString)
{
    errorString.clear();
    // The old token is dropped before the attempt, so a failed sign-in cannot go on with it.
    // Resetting lastAnswer matters for the exit below, which sends nothing and would otherwise
    // leave an older outcome showing.
    fToken.clear();
    lastAnswer = TRVXResponse();
    // Without a password (the credential store could not give it back) the service is not asked.
    if (password.isEmpty()) {
        errorString = QStringLiteral("No password is stored on this device: sign in again with your password.");
        return false;
    }
    TRVXModel_TokenRequestCredentials credentials{username, password};
    const TRVXResponse answer = Send(TRVXMethod::Post, QStringLiteral("Tokens/Token"), {}, rvx::Body(credentials));
    const auto json = rvx::ReadAnswer(answer, nlohmann::json::value_t::object, TRVXFailureText::MessageOnly,
                                      &responseCode, errorString);
    if (!json)
        return false;
    TRVXModel_Token token;
    if (!rvx::ReadModel(*json, token, errorString))
        return false;
    // An answer without a token opens no session, whatever its status.
    if (token.token.isEmpty()) {
        errorString = rvx::UnexpectedAnswerText(QStringLiteral("no token"));
        return false;
    }
    // The session fields are set only after the whole answer was read and a token found, so a bad
    // answer fills none of them.
    fToken = token.token;
    fUserID = token.userID;
    fFullName = token.fullName;
    return true;
}

bool TRVXToken::DeleteToken()
{
    const TRVXResponse answer = Send(TRVXMethod::Delete, QStringLiteral("Tokens/Token"));
    // The reason for a failure is not returned; it can still be read from LastAnswer().
    return answer.answered && answer.status == 200;
}

bool TRVXToken::GetUser(int& responseCode, QString& errorString)
{
    errorString.clear();
    const TRVXResponse answer =
        Send(TRVXMethod::Get, QStringLiteral("Users/User"), {{QStringLiteral("id"), fUserID}});
    const auto json = rvx::ReadAnswer(answer, nlohmann::json::value_t::object, TRVXFailureText::MessageOnly,
                                      &responseCode, errorString);
    if (!json)
        return false;
    // The answer is read into a new object that replaces fUser only once complete, so a failure
    // keeps the earlier user. A success frees the earlier object, and pointers obtained from
    // User() before then become invalid.
    auto user = std::make_unique<TRVXModel_User>();
    if (!rvx::ReadModel(*json, *user, errorString))
        return false;
    fUser = std::move(user);
    return true;
}

bool TRVXToken::UpdateUser(TFOUserData& userData, db::ObjectManager& store, int& responseCode, QString& errorString)
{
    // The record is fetched afresh so that the post returns the service's current values with just
    // the one id replaced.
    if (!GetUser(responseCode, errorString))
        return false;
    fUser->ExternalSystemUserID = userData.externalSystemUserID().GetValueOrDefault();
    const TRVXResponse answer = Send(TRVXMethod::Post, WithToken(QStringLiteral("Users/User")), {}, rvx::Body(*fUser));
    errorString.clear();
    // If the post gets no answer, responseCode keeps the value it had after GetUser.
    if (answer.answered)
        responseCode = answer.status;
    // Only the service's acknowledgement clears the pending mark: a page of a proxy or a portal in
    // its place leaves it for the next synchronisation.
    if (answer.answered && answer.status == 200) {
        if (!rvx::IsServiceAcknowledgement(answer, errorString))
            return false;
        userData.SetisExternalSystemUserIDUpdated(false);
        // shared_from_this() needs `userData` to be owned by a shared_ptr already.
        store.SaveOrUpdate(userData.shared_from_this());
        store.Flush();
        return true;
    }
    // Called only for the error text; its result is dropped, and any status other than 200 ends as
    // a failure.
    rvx::ReadAnswer(answer, nlohmann::json::value_t::object, TRVXFailureText::MessageOnly, nullptr, errorString);
    return false;
}
