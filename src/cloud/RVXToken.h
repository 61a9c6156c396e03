// One signed-in session with the cloud service: the token, the signed-in user, and the one HTTP
// client every resource of a synchronisation run sends its requests through, one at a time.
#pragma once

#include "model/json/RVXModel_User.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace httplib {
class Client;
}
namespace db {
class ObjectManager;
}
class TFOUserData;

enum class TRVXMethod { Get, Post, Put, Delete };

// One query parameter; the value is percent-encoded when the request is built.
struct TRVXQueryParam {
    QString name;
    QString value;
};

// What a request brought back. `answered` is false for a request failure: no answer, an answer
// with a status of 500 or above, or one larger than the request takes; `failureMessage` then says
// which, in plain words.
struct TRVXResponse {
    bool answered = false;
    int status = 0;
    QString reason;
    QByteArray body;
    QString failureMessage;
    // The answer came, with `status` and `reason`, but its body was larger than the request takes
    // and was not read.
    bool tooLarge = false;
    // No answer: no secure connection could be made (the address says https, but the service speaks
    // no TLS there, its certificate was refused, or the device's trusted certificates are missing).
    bool secureConnectionFailed = false;
};

// The error text of a rejected sign-in; also what the service's 401 answers mean to the user.
inline const QString kInvalidCredentialsText = QStringLiteral("Username or Password is invalid!");

class TRVXToken {
public:
    // Answer bodies above this size fail the request unless a route allows more.
    static constexpr qint64 kDefaultMaxAnswerBytes = 64LL * 1024 * 1024;

    // `url`: scheme, host, optional port and path, without the trailing "/rvx/v1/". An address
    // that is neither http nor https makes every request fail with a clear message.
    explicit TRVXToken(const QString& url);
    ~TRVXToken();
    TRVXToken(const TRVXToken&) = delete;
    TRVXToken& operator=(const TRVXToken&) = delete;

    const QString& Token() const { return fToken; }
    const QString& UserOID() const { return fUserID; }
    const QString& FullName() const { return fFullName; }
    const TRVXModel_User* User() const { return fUser.get(); }
    const QString& ServiceURL() const { return serviceURL; }
    // Why the address may not be used (no request is sent to it); empty when it may.
    const QString& AddressProblem() const { return addressError; }

    // Connect and read time-out of every request (300 s unless changed).
    void SetTimeoutMs(int milliseconds);

    bool GetToken(const QString& username, const QString& password, int& responseCode, QString& errorString);
    bool GetUser(int& responseCode, QString& errorString);
    // Sends the local external system user id: reads the user record, puts the id of `userData`
    // into it and posts it; on success clears the data's "updated" mark and stores it in `store`.
    bool UpdateUser(TFOUserData& userData, db::ObjectManager& store, int& responseCode, QString& errorString);
    bool DeleteToken();

    // Sends one request of the request pattern: GET and DELETE carry the token and `query` as
    // query parameters; POST and PUT carry them formatted into `resource` by the caller (see
    // WithToken) and `jsonBody` as the body. Never throws for network trouble.
    TRVXResponse Send(TRVXMethod method, const QString& resource, const std::vector<TRVXQueryParam>& query = {},
                      const QByteArray& jsonBody = {}, qint64 maxAnswerBytes = kDefaultMaxAnswerBytes);
    // The outcome of the last request sent, without its body: what a failed stage was answered.
    const TRVXResponse& LastAnswer() const { return lastAnswer; }
    // `resource` followed by "?accessToken=" and the percent-encoded token.
    QString WithToken(const QString& resource) const;

    // The percent-encoded form of a value placed in a path or query.
    static QString Encoded(const QString& value);

private:
    TRVXResponse Exchange(TRVXMethod method, const QString& resource, const std::vector<TRVXQueryParam>& query,
                          const QByteArray& jsonBody, qint64 maxAnswerBytes);

    QString fToken;
    QString fUserID;
    QString fFullName;
    std::unique_ptr<TRVXModel_User> fUser;
    QString baseURL;
    QString serviceURL;
    QString basePath;       // path part of serviceURL, ending in "/rvx/v1/"
    QString addressError;   // why the address cannot be used; empty when it can
    std::unique_ptr<httplib::Client> restClient;
    int timeoutMs = 0;
    TRVXResponse lastAnswer;
};
