// Clearing the device for another account, killed at each write or removal of the keychain: the
// next start finishes the clear, and nothing of the previous user's secrets is left in the
// keychain or put back beside the new user.
#include "app/AppFixture.h"
#include "app/DeviceClear.h"
#include "model/Entities.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

using V = TViewEnum;

// A keyring that lasts beyond the run and that a test can kill: its `killAt`-th change from now on
// throws before it is made, as a process killed there would leave it.
class KillableKeyring final : public ICredentialStore {
public:
    std::optional<QString> Read(const QString& key) override
    {
        const auto it = secrets.constFind(key);
        return it == secrets.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    bool Write(const QString& key, const QString& secret) override
    {
        Change();
        secrets.insert(key, secret);
        return true;
    }
    bool Remove(const QString& key) override
    {
        Change();
        secrets.remove(key);
        return true;
    }
    bool KeepsSecretsBeyondTheRun() const override { return true; }
    void KillAt(int change) { killAt = changes + change; }
    void Revive() { killAt = 0; }

    QHash<QString, QString> secrets;

private:
    void Change()
    {
        ++changes;
        if (killAt > 0 && changes >= killAt)
            throw std::runtime_error("killed");
    }
    int changes = 0;
    int killAt = 0;
};

std::shared_ptr<TFOSettings> StoredSettings()
{
    LocalDB->ClearObjectManager();
    return LocalDB->ObjectManager().FindFirst<TFOSettings>();
}

// For each keychain change of the clear in turn, the clear is killed there and the program started
// again; the last round is a clear that nothing stops.
TEST(DeviceClear, AClearKilledAtAnyKeychainChangeLeavesNoSecretOfThePreviousUser)
{
    const QString firstPassword = QStringLiteral("first-pass");
    const QString outsidePassword = QStringLiteral("outside-secret");
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE(killAt);
        const auto keyring = std::make_shared<KillableKeyring>();
        AppFixture first(nullptr, {}, keyring);
        first.RegisterScreens({V::Welcome, V::Home});
        first.App().Startup();
        {
            auto settings = StoredSettings();
            settings->SetUsername(QStringLiteral("first-tech"));
            settings->SetPassword(firstPassword);
            settings->SetUserID(NString(QStringLiteral("U-1")));
            settings->SetIsUserAndPasswordCorrect(true);
            settings->UserData()->SetexternalSystemUserPWD(NString(outsidePassword));
            LocalDB->ObjectManager().SaveOrUpdate(settings);
            LocalDB->ObjectManager().Flush();
        }
        ASSERT_TRUE(keyring->secrets.values().contains(firstPassword));
        ASSERT_TRUE(keyring->secrets.values().contains(outsidePassword));

        keyring->KillAt(killAt);
        bool killed = false;
        try {
            ClearDevice({QStringLiteral("https://portal.example"), QStringLiteral("second-tech"), QStringLiteral("second-pass"), true});
        } catch (const std::exception&) {
            killed = true;
        }
        keyring->Revive();
        first.application.reset();

        AppFixture next(nullptr, [&](const QString&) { SetDocumentsFolder(first.documents.path()); }, keyring);
        next.RegisterScreens({V::Welcome, V::Home});
        next.App().Startup();
        const auto settings = StoredSettings();
        EXPECT_FALSE(IsDeviceClearBegun(*settings));
        EXPECT_EQ(settings->Username(), "second-tech");
        EXPECT_TRUE(settings->UserID().GetValueOrDefault().isEmpty());
        EXPECT_TRUE(settings->UserData()->externalSystemUserPWD().GetValueOrDefault().isEmpty());
        // A clear that ran to its end keeps the new user's password; one killed may have to ask
        // for it again, but never offers the previous user's.
        if (killed)
            EXPECT_NE(settings->Password(), firstPassword);
        else
            EXPECT_EQ(settings->Password(), "second-pass");
        EXPECT_FALSE(keyring->secrets.values().contains(firstPassword));
        EXPECT_FALSE(keyring->secrets.values().contains(outsidePassword));
        EXPECT_EQ(next.screens[V::Welcome].entered, 1);
        if (!killed)
            break;
    }
}

}
