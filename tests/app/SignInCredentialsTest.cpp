// Stored credentials for the sign-in steps: after a restart without a lasting credential store the
// password is gone, and the sign-in asks again instead of trying with an empty one.
#include "LocalStoreFixture.h"

#include "app/SignInCredentials.h"

namespace {

using SignInCredentialsTest = LocalStoreFixture;

TEST_F(SignInCredentialsTest, RestartWithARunOnlyCredentialStoreAsksForThePasswordAgain)
{
    OpenStore();
    auto settings = std::make_shared<TFOSettings>();
    settings->SetUsername(QStringLiteral("field.user"));
    settings->SetPassword(QStringLiteral("pw"));
    settings->SetIsUserAndPasswordCorrect(true);
    Manager().SaveOrUpdate(settings);
    Manager().Flush();
    const auto stored = StoredSignInCredentials(*settings);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->password, QStringLiteral("pw"));
    settings.reset();
    LocalDB.reset();

    // The next start: the run-only store of the last run is gone with it.
    credentials = std::make_shared<InMemoryCredentialStore>();
    OpenStore();
    settings = Manager().FindFirst<TFOSettings>();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->IsUserAndPasswordCorrect());
    EXPECT_EQ(StoredSignInCredentials(*settings), std::nullopt);
    EXPECT_EQ(SignInRefusal(settings->Username(), settings->Password()), QStringLiteral("Enter your password to sign in."));
}

TEST(SignInRefusal, NamesWhatIsMissing)
{
    EXPECT_EQ(SignInRefusal(QString(), QStringLiteral("pw")), QStringLiteral("Enter your user name to sign in."));
    EXPECT_EQ(SignInRefusal(QStringLiteral("user"), QString()), QStringLiteral("Enter your password to sign in."));
    EXPECT_TRUE(SignInRefusal(QStringLiteral("user"), QStringLiteral("pw")).isEmpty());
}

}
