// The session over https checks the service's certificate: one that the system does not trust is
// refused before any data (the password included) is sent, as no secure connection.
#include "cloud/RVXToken.h"

#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

namespace {

TEST(SessionOverHttps, AServiceWithAnUntrustedCertificateIsRefused)
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "openssl cannot make a certificate here";

    httplib::SSLServer server(cert.toLocal8Bit().constData(), key.toLocal8Bit().constData());
    std::atomic<int> requests{0};
    server.Post(".*", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(R"({"token":"t","userID":"u","fullName":"f"})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });

    TRVXToken session(QStringLiteral("https://127.0.0.1:%1").arg(port));
    session.SetTimeoutMs(5000);
    int code = -1;
    QString error;
    EXPECT_FALSE(session.GetToken(QStringLiteral("user"), QStringLiteral("secret"), code, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Exception: REST request failed: "))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("secret")));
    EXPECT_EQ(code, -1);
    EXPECT_EQ(requests, 0);
    // Told as no secure connection, not as a service that cannot be reached.
    EXPECT_TRUE(session.LastAnswer().secureConnectionFailed);

    server.stop();
    serving.join();
}

}
