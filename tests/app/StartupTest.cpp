// The start-up decision over stores and first-run configuration files: which screen comes first,
// what the first run stores, what the Home path loads, and what the user gets when it fails.
#include "app/AppFixture.h"
#include "app/ObjectLoader.h"
#include "app/ScriptedMessageService.h"
#include "model/Entities.h"

#include <gtest/gtest.h>

namespace {

using V = TViewEnum;

struct StoredRow {
    bool credentialsAccepted = false;
    bool firstSyncDone = false;
    bool withChildren = true;  // sync state and user data stored with the row
};

void StoreSettingsRow(AppFixture& fixture, const StoredRow& stored)
{
    auto row = TBOBaseObject::Create<TFOSettings>();
    row->SetUsername("jdoe");
    row->SetPortalURL("https://stored.example");
    row->SetIsUserAndPasswordCorrect(stored.credentialsAccepted);
    if (stored.withChildren) {
        auto sync = TBOBaseObject::Create<TFOSyncState>();
        sync->SetIsFirstSyncDone(stored.firstSyncDone);
        row->SetSyncState(sync);
        row->SetUserData(TBOBaseObject::Create<TFOUserData>());
    }
    fixture.Objects().Save(row);
    fixture.Objects().Flush();
    LocalDB->ClearObjectManager();  // the start-up reads what the store holds
}

std::shared_ptr<TFOSettings> StoredSettings()
{
    LocalDB->ClearObjectManager();
    return LocalDB->ObjectManager().FindFirst<TFOSettings>();
}

qint64 StoredAnchors()
{
    return LocalDB->ObjectManager().Count(TIBF_UserExtension::StaticClassInfo());
}

struct FirstRunCase {
    const char* name;
    std::optional<QByteArray> configXml;
    QString portalURL, defaultURL, username, password, company;
};

TEST(StartupDecision, FirstRunStoresASettingsRowFromTheConfigurationAndShowsWelcome)
{
    const FirstRunCase cases[] = {
        {"no config.xml", std::nullopt, TStartupObject::kDefaultServiceAddress, "", "", "", ""},
        {"only the url", QByteArray("[user]\nurl=https://c.example\n"), "https://c.example", "https://c.example", "", "", ""},
        {"every key, with byte-order mark and letter case",
         QByteArray("\xEF\xBB\xBF[User]\r\nURL = https://d.example\r\nname=jdoe\r\npwd=s3cret\r\ncompany=Acme\r\n"),
         "https://d.example", "https://d.example", "jdoe", "s3cret", "Acme"},
        {"without the section", QByteArray("[other]\nurl=https://e.example\n"), "", "", "", "", ""},
    };
    for (const FirstRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture fixture(c.configXml ? &*c.configXml : nullptr);
        fixture.RegisterScreens({V::Welcome, V::Home});
        fixture.App().Startup();

        EXPECT_EQ(fixture.App().presentationController.CurrentView(), V::Welcome);
        EXPECT_EQ(fixture.screens[V::Welcome].prepared, 1);
        const auto row = StoredSettings();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->PortalURL(), c.portalURL);
        EXPECT_EQ(row->DefaultURL(), c.defaultURL);
        EXPECT_EQ(row->Username(), c.username);
        EXPECT_EQ(row->Password(), c.password);
        EXPECT_EQ(row->Company(), c.company);
        EXPECT_FALSE(row->IsUserAndPasswordCorrect());
        ASSERT_TRUE(row->SyncState());
        EXPECT_FALSE(row->SyncState()->IsFirstSyncDone());
        EXPECT_TRUE(row->UserData());
        EXPECT_EQ(StoredAnchors(), 0);
    }
}

TEST(StartupDecision, PasswordFromTheConfigurationIsKeptOutOfTheStoreFile)
{
    const QByteArray config("[user]\nurl=https://f.example\nname=jdoe\npwd=Wh1sper-only\n");
    AppFixture fixture(&config);
    fixture.RegisterScreens({V::Welcome, V::Home});
    fixture.App().Startup();

    QFile store(LocalDB->FileName());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_FALSE(store.readAll().contains("Wh1sper-only"));
    EXPECT_EQ(StoredSettings()->Password(), "Wh1sper-only");
}

struct StoredRowCase {
    const char* name;
    StoredRow stored;
    V expectedView;
    bool anchorExpected;
};

TEST(StartupDecision, StoredRowLeadsHomeOnlyWithAcceptedCredentialsAndAFinishedFirstSync)
{
    const StoredRowCase cases[] = {
        {"accepted, first sync done", {true, true}, V::Home, true},
        {"accepted, first sync not done", {true, false}, V::Welcome, false},
        {"not accepted, first sync done", {false, true}, V::Welcome, false},
        {"neither", {false, false}, V::Welcome, false},
        {"row without sync state or user data", {true, true, false}, V::Welcome, false},
    };
    for (const StoredRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture fixture;
        fixture.RegisterScreens({V::Welcome, V::Home});
        int rehashes = 0;
        fixture.App().extensions.RehashFiles = [&] { ++rehashes; };
        StoreSettingsRow(fixture, c.stored);

        fixture.App().Startup();

        EXPECT_EQ(fixture.App().presentationController.CurrentView(), c.expectedView);
        EXPECT_EQ(rehashes, c.anchorExpected ? 1 : 0);
        EXPECT_EQ(bool(fixture.App().StartupObject().AnchorObject()), c.anchorExpected);
        EXPECT_EQ(StoredAnchors(), c.anchorExpected ? 1 : 0);
        const auto& row = fixture.App().StartupObject().Settings();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Username(), "jdoe");
        EXPECT_TRUE(row->SyncState());
        EXPECT_TRUE(row->UserData());
    }
}

TEST(StartupDecision, HomePathLoadsTheStoredAnchorWithItsFiles)
{
    AppFixture fixture;
    fixture.RegisterScreens({V::Welcome, V::Home});
    auto anchor = TBOBaseObject::Create<TIBF_UserExtension>();
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->SetFileID("1234");
    anchor->TransferFiles().Add(file);
    fixture.Objects().Save(anchor);
    fixture.Objects().Flush();
    const QUuid anchorId = rtti::ObjectId(*anchor);
    anchor.reset();
    file.reset();
    StoreSettingsRow(fixture, {true, true});

    fixture.App().Startup();

    ASSERT_EQ(fixture.App().presentationController.CurrentView(), V::Home);
    auto loaded = std::dynamic_pointer_cast<TIBF_UserExtension>(fixture.App().StartupObject().AnchorObject());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(rtti::ObjectId(*loaded), anchorId);
    ASSERT_EQ(loaded->TransferFiles().Count(), 1);
    EXPECT_EQ(loaded->TransferFiles().At(0)->FileID(), "1234");
    EXPECT_EQ(StoredAnchors(), 1);
}

// Whatever fails on the way, the user is left on Welcome and told what failed.
TEST(StartupDecision, FailureOnTheWayShowsWelcomeAndSaysWhatFailed)
{
    struct Case {
        const char* name;
        std::function<void(AppFixture&)> arrange;
        QString reason;
    };
    const Case cases[] = {
        {"rehash fails",
         [](AppFixture& f) {
             f.RegisterScreens({V::Welcome, V::Home});
             f.App().extensions.RehashFiles = [] { throw std::runtime_error("disk full"); };
         },
         "disk full"},
        {"Home screen fails to open",
         [](AppFixture& f) {
             f.RegisterScreens({V::Welcome, V::Home});
             f.screens[V::Home].failOnEnter = true;
         },
         "the screen failed to open"},
        {"Home screen not registered", [](AppFixture& f) { f.RegisterScreens({V::Welcome}); }, "View not registered: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageService messages;
        AppFixture fixture;
        c.arrange(fixture);
        StoreSettingsRow(fixture, {true, true});

        fixture.App().Startup();

        EXPECT_EQ(fixture.App().presentationController.CurrentView(), V::Welcome);
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_EQ(messages.messages[0], "QIRA could not finish starting: " + c.reason);
    }
}

TEST(StartupDecision, AccountChangeForgetsTheCachedRootsAndDecidesAgain)
{
    AppFixture fixture;
    fixture.RegisterScreens({V::Welcome, V::Home});
    StoreSettingsRow(fixture, {true, true});
    fixture.App().Startup();
    ASSERT_EQ(fixture.App().presentationController.CurrentView(), V::Home);

    auto row = fixture.Objects().FindFirst<TFOSettings>();
    row->SetIsUserAndPasswordCorrect(false);
    fixture.Objects().Flush();
    fixture.App().StartupForAccountChange();

    EXPECT_EQ(fixture.App().presentationController.CurrentView(), V::Welcome);
    EXPECT_FALSE(fixture.App().StartupObject().AnchorObject());
    EXPECT_EQ(fixture.screens[V::Home].prepared, 1);  // screens are prepared once per run
}

}

namespace {

TEST(ObjectLoader, LoadsEveryListOfTheGraphOnceThroughBackReferences)
{
    AppFixture fixture;
    {
        auto anchor = TBOBaseObject::Create<TIBF_UserExtension>();
        auto file = TBOBaseObject::Create<TIBF_File>();
        auto area = TBOBaseObject::Create<TIBF_Area>();
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetArea(area);  // a second path to the area
        area->AreaItems().Add(item);
        file->Areas().Add(area);
        anchor->TransferFiles().Add(file);
        fixture.Objects().Save(anchor);
        fixture.Objects().Flush();
    }
    LocalDB->ClearObjectManager();
    auto anchor = LocalDB->ObjectManager().FindFirst<TIBF_UserExtension>();
    ASSERT_TRUE(anchor);
    ASSERT_FALSE(anchor->TransferFiles().IsLoaded());

    { const TObjectLoader loader(anchor); }

    ASSERT_TRUE(anchor->TransferFiles().IsLoaded());
    const auto file = anchor->TransferFiles().At(0);
    ASSERT_TRUE(file->Areas().IsLoaded());
    const auto area = file->Areas().At(0);
    ASSERT_TRUE(area->AreaItems().IsLoaded());
    EXPECT_EQ(area->AreaItems().At(0)->Area(), area);
}

}
