#include "platform/credentials/CredentialStoreFactory.h"
#include "platform/credentials/InMemoryCredentialStore.h"
#include "platform/credentials/KeychainCredentialStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The behaviour every store shares: absent keys read as nothing, writes overwrite, removal of an
// absent key succeeds, and keys are exact.
void ExpectStoreContract(ICredentialStore& store, const QString& prefix)
{
    const QString key = prefix + QStringLiteral("Settings.Password");
    ASSERT_TRUE(store.Remove(key));
    EXPECT_EQ(store.Read(key), std::nullopt);
    ASSERT_TRUE(store.Write(key, QStringLiteral("first")));
    ASSERT_TRUE(store.Write(key, QStringLiteral("s\u00e9cret \U0001F511")));
    EXPECT_EQ(store.Read(key), QStringLiteral("s\u00e9cret \U0001F511"));
    EXPECT_EQ(store.Read(key.toLower()), std::nullopt);
    ASSERT_TRUE(store.Write(prefix + QStringLiteral("Empty"), QString()));
    EXPECT_EQ(store.Read(prefix + QStringLiteral("Empty")), QString()) << "an empty secret is still a secret";
    EXPECT_TRUE(store.Remove(key));
    EXPECT_EQ(store.Read(key), std::nullopt);
    EXPECT_TRUE(store.Remove(key));
    EXPECT_TRUE(store.Remove(prefix + QStringLiteral("Empty")));
}

}

TEST(CredentialStore, InMemoryStoreKeepsSecretsByExactKey)
{
    InMemoryCredentialStore store;
    ExpectStoreContract(store, QString());
}

// Runs against the platform's secret service only where one answers quickly; CI has none.
TEST(CredentialStore, KeychainStoreRoundTripWhereAvailable)
{
    KeychainCredentialStore store(QStringLiteral("QIRA-tests"));
    QElapsedTimer timer;
    timer.start();
    QString reason;
    const bool available = store.IsAvailable(&reason);
    if (!available || timer.elapsed() > 2000)
        GTEST_SKIP() << "no secret service: " << reason.toStdString();
    ExpectStoreContract(store, QStringLiteral("test."));

    // The caller's own events wait until the keychain has answered: no nested event loop runs here.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    ASSERT_TRUE(store.Write(QStringLiteral("test.Wait"), QStringLiteral("x")));
    EXPECT_TRUE(store.Remove(QStringLiteral("test.Wait")));
    EXPECT_FALSE(fired);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fired);
}

TEST(CredentialStore, FactoryFallsBackToMemoryWithoutSecretService)
{
    const auto store = CreateCredentialStore();
    ASSERT_NE(store, nullptr);
    if (store->KeepsSecretsBeyondTheRun())
        GTEST_SKIP() << "a secret service answers here; the fallback cannot be shown";
    ExpectStoreContract(*store, QString());
}
