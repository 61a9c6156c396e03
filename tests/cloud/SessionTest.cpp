#include "StandIn.h"

#include "cloud/RVXAnswer.h"
#include "cloud/RVXToken.h"
#include "model/Entities.h"
#include "app/LocalStoreFixture.h"

#include <gtest/gtest.h>

namespace {

class SessionTest : public ::testing::Test {
protected:
    // The response code of the sign-in is dropped here; tests that care about it call GetToken
    // themselves. An error text stays in the member, where the test can print it.
    bool SignIn(const QString& password = StandIn::Password())
    {
        int code = 0;
        return session.GetToken(StandIn::User(), password, code, error);
    }

    // Declared before the session, whose initializer asks it for the address and port.
    StandIn service;
    TRVXToken session{service.Address()};
    QString error;
};

TEST_F(SessionTest, SignsInWithATokenThatNeedsEncodingAndUsesItInQueriesAndPaths)
{
    ASSERT_TRUE(SignIn()) << error.toStdString();
    // The token holds "+", "/", "=" and "&", each of which has a meaning in a query or a path.
    // Sent without encoding, it would arrive changed or cut off at the "&".
    EXPECT_EQ(session.Token(), "T+1/k=v&w");
    EXPECT_EQ(session.UserOID(), "{5C0FFEE0-1111-4222-8333-944455556666}");
    EXPECT_EQ(session.FullName(), "Dana Field");
    EXPECT_EQ(session.ServiceURL(), service.Address() + "/rvx/v1/");

    int code = 0;
    ASSERT_TRUE(session.GetUser(code, error)) << error.toStdString();
    EXPECT_EQ(code, 200);
    EXPECT_EQ(session.User()->ExternalSystemUserID, "EXT-42");

    // The stand-in only answers tokens it issued: the token survived the trip in the query.
    const auto requests = service.Requests();
    // One request for the sign-in and one for the user. The second must carry both the token and
    // the user's id in their original form.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1]["params"]["accessToken"], "T+1/k=v&w");
    EXPECT_EQ(requests[1]["params"]["id"], "{5C0FFEE0-1111-4222-8333-944455556666}");
}

TEST_F(SessionTest, RejectedSignInLeavesNoToken)
{
    int code = 0;
    EXPECT_FALSE(session.GetToken(StandIn::User(), QStringLiteral("wrong"), code, error));
    EXPECT_EQ(code, 401);
    EXPECT_EQ(error, kInvalidCredentialsText);
    EXPECT_TRUE(session.Token().isEmpty());
    EXPECT_TRUE(session.UserOID().isEmpty());
}

TEST_F(SessionTest, EmptyPasswordIsRefusedWithoutAskingTheService)
{
    // Starts at -1, a value no HTTP status has, so finding it again afterwards proves that no
    // response code was written.
    int code = -1;
    EXPECT_FALSE(session.GetToken(StandIn::User(), QString(), code, error));
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(error.contains(QStringLiteral("No password")));
    EXPECT_TRUE(service.Requests().empty());
}

TEST_F(SessionTest, FaultsGiveTheTextsOfTheRequestPattern)
{
    ASSERT_TRUE(SignIn());
    // The slow fault waits 6000 ms, twice this time-out of 3000 ms, so that row ends by the client
    // giving up.
    session.SetTimeoutMs(StandIn::kClientTimeoutMs);
    struct Case {
        std::string fault;
        QString expected;  // start of the error text
        int code;          // responseCode afterwards (-1: not written)
    };
    // There are three outcomes. A 500 or a broken connection gives an exception text and leaves
    // the code alone; a 401 or 404 sets the code, the 404 without any text; an answer with
    // unusable content reports 200 together with a text that says what was wrong.
    const Case cases[] = {
        {"500", QStringLiteral("Exception: HTTP/1.1 500 Internal Server Error"), -1},
        {"close", QStringLiteral("Exception: REST request failed: "), -1},
        {"slow", QStringLiteral("Exception: REST request failed: "), -1},
        {"401", kInvalidCredentialsText, 401},
        {"404", QString(), 404},
        {"wrongkind", QStringLiteral("Unexpected answer from the service: expected a JSON object, found array"), 200},
        {"empty", QStringLiteral("Unexpected answer from the service: an empty answer"), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        service.Fail("Users/User", c.fault);
        // Set back for each row, or a code left by the row before could pass for this one's.
        int code = -1;
        EXPECT_FALSE(session.GetUser(code, error));
        EXPECT_EQ(code, c.code);
        // Every text starts with the empty text, so the row without a message needs a check of its
        // own. The error still holds the 401 row's text at that point, so this also shows that
        // GetUser clears it.
        if (c.expected.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.startsWith(c.expected)) << error.toStdString();
        // The request carries the token in its query, so a message that quoted the address would
        // reveal it.
        EXPECT_FALSE(error.contains(session.Token()));
    }
    service.ClearFaults();
    int code = 0;
    // None of the faults ended the session: the same token works again without a new sign-in.
    EXPECT_TRUE(session.GetUser(code, error)) << error.toStdString();
}

TEST_F(SessionTest, AnswersAboveTheCapFail)
{
    ASSERT_TRUE(SignIn());
    // The last argument limits the answer to 16 bytes, fewer than the list of programs takes. The
    // request itself succeeds with 200, and only the size makes it count as not answered.
    const TRVXResponse answer = session.Send(TRVXMethod::Get, QStringLiteral("Programs/AssignedPrograms"), {}, {}, 16);
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.failureMessage, QStringLiteral("the answer (200 OK) is larger than 16 bytes"));
    // What it was is still known: its status tells the cause.
    EXPECT_TRUE(answer.tooLarge);
    EXPECT_EQ(answer.status, 200);
}

TEST_F(SessionTest, SignOutEndsTheToken)
{
    ASSERT_TRUE(SignIn());
    EXPECT_TRUE(session.DeleteToken());
    EXPECT_FALSE(session.DeleteToken());  // the service answers 401 now
    int code = 0;
    // The session still sends the request after signing out, and the refusal comes from the
    // service as a 401.
    EXPECT_FALSE(session.GetUser(code, error));
    EXPECT_EQ(code, 401);
}

class UpdateUserTest : public LocalStoreFixture {};

TEST_F(UpdateUserTest, SendsTheLocalExternalIdWithTheTokenInThePathAndClearsTheMark)
{
    OpenStore();
    StandIn service;
    TRVXToken session(service.Address());
    int code = 0;
    QString error;
    ASSERT_TRUE(session.GetToken(StandIn::User(), StandIn::Password(), code, error));
    auto userData = TBOBaseObject::Create<TFOUserData>();
    // The space and the "&" would break an unencoded text, so reading the same value back from the
    // service below shows that it arrived whole.
    userData->SetexternalSystemUserID(NString(QStringLiteral("EXT 7&8")));
    userData->SetisExternalSystemUserIDUpdated(true);
    Manager().Save(userData);
    Manager().Flush();

    ASSERT_TRUE(session.UpdateUser(*userData, Manager(), code, error)) << error.toStdString();
    EXPECT_EQ(code, 200);
    EXPECT_FALSE(userData->isExternalSystemUserIDUpdated().GetValueOrDefault());
    const auto requests = service.Requests();
    // Sign-in, a read of the user, then the POST: UpdateUser reads the service's record before it
    // sends the changed one.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2]["method"], "POST");
    EXPECT_EQ(requests[2]["params"]["accessToken"], "T+1/k=v&w");
    ASSERT_TRUE(session.GetUser(code, error));
    EXPECT_EQ(session.User()->ExternalSystemUserID, "EXT 7&8");

    // A page of a proxy or a portal in place of the service's answer leaves the mark for the next run.
    userData->SetisExternalSystemUserIDUpdated(true);
    // The fault names the method, so the read before it still succeeds and only the answer to the
    // POST is spoiled.
    service.Fail("POST Users/User", "notjson");
    EXPECT_FALSE(session.UpdateUser(*userData, Manager(), code, error));
    EXPECT_EQ(error, "Unexpected answer from the service: no JSON");
    EXPECT_TRUE(userData->isExternalSystemUserIDUpdated().GetValueOrDefault());

    // A failed read sends nothing.
    service.ClearRequests();
    // Without a method the fault meets the first request on the route, which is the read. The POST
    // would overwrite the service's record, so it must not follow a read that failed.
    service.Fail("Users/User", "401");
    EXPECT_FALSE(session.UpdateUser(*userData, Manager(), code, error));
    EXPECT_EQ(error, kInvalidCredentialsText);
    EXPECT_EQ(service.Routes(), std::vector<std::string>{"GET Users/User"});
}

// Its colons are not taken for the port's: the session reaches a service on the IPv6 loopback address.
TEST(SessionAddress, AServiceOnTheIPv6LoopbackAddressIsReached)
{
    // Held by pointer because it has to be built inside the try block and used after it.
    std::unique_ptr<StandIn> service;
    try {
        service = std::make_unique<StandIn>(QStringLiteral("::1"));
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "this machine has no IPv6 loopback address";
    }
    TRVXToken session(service->Address());
    int code = 0;
    QString error;
    EXPECT_TRUE(session.GetToken(StandIn::User(), StandIn::Password(), code, error)) << error.toStdString();
    EXPECT_EQ(code, 200);
}

// This machine's IPv4 address written as an IPv6 address is this machine: the session signs in
// through it.
TEST(SessionAddress, ThisMachinesIPv4AddressInItsIPv6FormIsReached)
{
    StandIn service;
    for (const char* host : {"[::ffff:7f00:1]", "[::FFFF:127.0.0.1]"}) {
        TRVXToken session(QStringLiteral("http://%1:%2/").arg(QLatin1String(host)).arg(service.port));
        int code = 0;
        QString error;
        EXPECT_TRUE(session.GetToken(StandIn::User(), StandIn::Password(), code, error)) << host << error.toStdString();
        EXPECT_EQ(code, 200) << host;
    }
}

TEST(SessionAddress, AnAddressThatIsNotHttpsOrLocalHttpFailsEveryRequestWithAText)
{
    const struct {
        const char* address;
        const char* problem;
    } rows[] = {
        {"ftp://example.org", "the service address is not an http or https address"},
        // The password would travel in clear.
        {"http://example.org", "the service address uses plain http to another machine, which would send the password in "
                               "clear; use an https address"},
        {"http://[::ffff:a00:1]", "the service address uses plain http to another machine, which would send the password "
                                  "in clear; use an https address"},
    };
    for (const auto& row : rows) {
        TRVXToken session(QString::fromUtf8(row.address));
        int code = -1;
        QString error;
        // The password must not be empty here, because an empty one is refused with a different
        // text.
        EXPECT_FALSE(session.GetToken(QStringLiteral("u"), QStringLiteral("p"), code, error));
        EXPECT_EQ(error, QStringLiteral("Exception: REST request failed: ") + QString::fromUtf8(row.problem)) << row.address;
    }
}

}
