// The start-up decision over stores and first-run configuration files: which screen comes first,
// what the first run stores, what the Home path loads, and what the user gets when it fails.
#include "app/AppFixture.h"
#include "app/ObjectLoader.h"
#include "app/ScriptedMessageService.h"
#include "app/IniFile.h"
#include "model/Entities.h"

#include <QDir>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using V = TViewEnum;

// Describes the settings row a test puts in the store before start-up. Cases fill it by position,
// so {true, true} leaves withChildren at true, and {true, true, false} stores a row without sync
// state, whatever firstSyncDone says.
struct StoredRow {
    bool credentialsAccepted = false;
    bool firstSyncDone = false;
    bool withChildren = true;  // sync state and user data stored with the row
};

// Must run before Startup, on a fixture whose store is open. The row is saved and flushed before
// the object manager is cleared, so start-up finds no cached instance to work with.
void StoreSettingsRow(AppFixture& fixture, const StoredRow& stored)
{
    auto row = TBOBaseObject::Create<TFOSettings>();
    row->SetUsername("jdoe");
    row->SetPortalURL("https://stored.example");
    row->SetIsUserAndPasswordCorrect(stored.credentialsAccepted);
    // Without this branch the row has neither child, and firstSyncDone is stored nowhere.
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

// Clears the object manager first, so the result shows what was written and not what start-up
// still has in memory. The result is null when there is no row, which is why callers assert it
// before use.
std::shared_ptr<TFOSettings> StoredSettings()
{
    LocalDB->ClearObjectManager();
    return LocalDB->ObjectManager().FindFirst<TFOSettings>();
}

// Counts the stored TIBF_UserExtension rows, the type start-up hands out as its anchor object.
// Tests use it to see whether a start created an anchor, reused one or left the store without any.
qint64 StoredAnchors()
{
    return LocalDB->ObjectManager().Count(TIBF_UserExtension::StaticClassInfo());
}

// One configuration file and the row it must lead to. An empty configXml means that no file is
// written, which differs from a file with no content. The two addresses are separate because
// without a configured one portalURL gets the built-in default while defaultURL stays empty.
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
        // A file without an address keeps the default one.
        {"without the section", QByteArray("[other]\nurl=https://e.example\n"), TStartupObject::kDefaultServiceAddress, "", "", "", ""},
        {"without the url", QByteArray("[user]\nname=jdoe\n"), TStartupObject::kDefaultServiceAddress, "", "jdoe", "", ""},
        {"lines ended by CR alone", QByteArray("[user]\rurl=https://g.example\rname=jdoe\rcompany=Acme\r"), "https://g.example",
         "https://g.example", "jdoe", "", "Acme"},
    };
    for (const FirstRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer asks for a fixture without config.xml. Otherwise the pointer leads into
        // the case table, which outlives the fixture.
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
        // Credentials from the file are stored but do not count as accepted, not even when name
        // and password are both given. That keeps the first run on Welcome until a sign-in has
        // succeeded.
        EXPECT_FALSE(row->IsUserAndPasswordCorrect());
        ASSERT_TRUE(row->SyncState());
        EXPECT_FALSE(row->SyncState()->IsFirstSyncDone());
        EXPECT_TRUE(row->UserData());
        // An anchor belongs to the Home path, so a first run must not leave one in the store.
        EXPECT_EQ(StoredAnchors(), 0);
    }
}

// The first-run settings of a start whose config.xml was ignored: the default address, no credentials.
void ExpectDefaultFirstRunSettings()
{
    const auto row = StoredSettings();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->PortalURL(), TStartupObject::kDefaultServiceAddress);
    EXPECT_EQ(row->DefaultURL(), "");
    EXPECT_EQ(row->Username(), "");
    EXPECT_EQ(row->Password(), "");
}

// Builds the whole expected message, so a test compares the file path and the reason together. The
// path differs from fixture to fixture and is therefore taken from it. Both values go into one arg
// call, which fills %1 and %2 in a single pass; a percent sign inside the path cannot be taken for
// a placeholder.
QString IgnoredText(const AppFixture& fixture, const QString& reason)
{
    return QStringLiteral("The configuration file %1 was ignored: %2. QIRA uses its default service address; enter your "
                          "sign-in details on the Welcome screen.")
        .arg(QDir::toNativeSeparators(fixture.documents.filePath(QStringLiteral("config.xml"))), reason);
}

const QString kNoValues = QStringLiteral("it gives none of the values \"url\", \"name\", \"pwd\" and \"company\" in a section \"[user]\"");

// Whatever lies at config.xml, the first start reads at most a small regular file, never blocks
// and never stores an empty address; what it cannot use or gives nothing it ignores and says so.
TEST(StartupDecision, FirstRunIgnoresAConfigurationThatIsNoSmallTextFileAndSaysSo)
{
    // Puts a zero byte after each ASCII character, which is little-endian UTF-16 without its mark:
    // "[u" becomes 5B 00 75 00. The settings inside are valid, so the encoding alone must cause
    // the refusal.
    QByteArray utf16WithoutMark;
    for (const char c : QByteArray("[user]\nurl=https://u.example\nname=jdoe\n"))
        utf16WithoutMark += QByteArray(1, c) + QByteArray(1, '\0');
    // Begins with usable settings and grows by comment lines of 1024 bytes until it first exceeds
    // the limit. Size is then the one reason to refuse it, and a reader that took just the
    // beginning would wrongly find an address.
    QByteArray oversized("[user]\nurl=https://big.example\nname=jdoe\n");
    while (oversized.size() <= TIniFile::kMaxFileBytes)
        oversized += QByteArray(1023, ';') + '\n';
    QByteArray binary;
    // Because 37 is odd, the formula passes through all 256 byte values before it repeats: 11, 48,
    // 85 and so on. The 512 bytes hold each value twice, including zero and sequences that are not
    // UTF-8.
    for (int i = 0; i < 512; ++i)
        binary += char((i * 37 + 11) % 256);
    // Returns a function that writes the content to a given path. The content is captured by
    // value, so it outlives the argument, and the QFile closes when the function returns, so the
    // bytes are on disk before start-up reads them. A failed ASSERT_TRUE in it leaves this
    // function, not the test.
    auto bytes = [](const QByteArray& content) {
        return [content](const QString& path) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
    };
    // The first entries need a check of the file type before any read: opening a FIFO for reading
    // normally waits for a writer, and /dev/zero never ends. A start that opened them blindly
    // would hang the test instead of failing it.
    const struct {
        const char* name;
        std::function<void(const QString& path)> place;
        QString reason;
    } cases[] = {
        {"a FIFO", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         "it is not a regular file"},
        {"a link to /dev/zero", [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
         "it is not a regular file"},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, "it is not a regular file"},
        {"larger than the limit", bytes(oversized), "it is larger than 256 KB"},
        {"binary", bytes(binary), "it is not text (UTF-8, or UTF-16 with a byte-order mark)"},
        {"UTF-16 without byte-order mark", bytes(utf16WithoutMark), "it is not text (UTF-8, or UTF-16 with a byte-order mark)"},
        {"empty", bytes(QByteArray()), "it is empty"},
        {"only blanks", bytes(" \r\n\t\n"), "it is empty"},
        {"only control characters", bytes("\x01\x02\x1b\x7f"), kNoValues},
        {"without the section", bytes("[other]\nurl=https://e.example\n"), kNoValues},
        {"empty values", bytes("[user]\nurl=\nname=\n"), kNoValues},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the fixture, so it is installed before the application exists and is
        // destroyed after it.
        ScriptedMessageService messages;
        AppFixture fixture;
        fixture.RegisterScreens({V::Welcome, V::Home});
        // The documents folder is known once the fixture exists, and start-up reads the file, so
        // the entry has to be placed between the two.
        c.place(fixture.documents.filePath(QStringLiteral("config.xml")));

        fixture.App().Startup();

        EXPECT_EQ(fixture.App().presentationController.CurrentView(), V::Welcome);
        ExpectDefaultFirstRunSettings();
        // Comparing the whole list also checks that the user is told exactly once.
        EXPECT_EQ(messages.messages, QStringList{IgnoredText(fixture, c.reason)});
    }
}

// The password goes to the configured address at the first synchronisation: only https, or
// plain http to this machine, is taken.
TEST(StartupDecision, FirstRunTakesOnlyHttpsOrLocalHttpAddressesFromTheConfiguration)
{
    const QString plainHttp = QStringLiteral("the service address uses plain http to another machine, which would send the "
                                             "password in clear; use an https address");
    const QString notHttp = QStringLiteral("the service address is not an http or https address");
    const struct {
        QString url;
        QString refusal;  // empty: taken
    } cases[] = {
        {"https://portal.example/qira", ""},
        {"HTTPS://portal.example", ""},
        {"http://localhost:8080", ""},
        {"http://127.0.0.1:9000/", ""},
        {"http://[::1]:9000", ""},
        {"http://portal.example", plainHttp},
        {"http://127.0.0.1.attacker.example", plainHttp},
        // This machine's IPv4 address in its IPv6 form is this machine.
        {"http://[::ffff:7f00:1]:8400/", ""},
        {"http://[::FFFF:127.0.0.1]:8400/", ""},
        {"http://[::ffff:a00:1]:8400/", plainHttp},
        {"http://localhost.attacker.example", plainHttp},
        {"file:///etc/passwd", notHttp},
        {"javascript:alert(1)", notHttp},
        {"ftp://portal.example", notHttp},
        {"https://", notHttp},
        {"portal.example", notHttp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        ScriptedMessageService messages;
        const QByteArray config = "[user]\nurl=" + c.url.toUtf8() + "\nname=jdoe\npwd=s3cret\n";
        // The store stands in for a keyring because without one start-up also reports that the
        // password stays in the file, and the taken cases expect no message.
        AppFixture fixture(&config, {}, std::make_shared<InMemoryCredentialStore>(InMemoryCredentialStore::TLifetime::StandsInForKeyring));
        fixture.RegisterScreens({V::Welcome, V::Home});

        fixture.App().Startup();

        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(messages.messages.isEmpty());
            EXPECT_EQ(StoredSettings()->PortalURL(), c.url);
            EXPECT_EQ(StoredSettings()->Username(), "jdoe");
            EXPECT_EQ(fixture.App().StartupObject().Settings()->Password(), "s3cret");
        } else {
            // A refused address discards the whole file: the name and password beside it must not
            // be stored either, or they would be paired with the default address.
            ExpectDefaultFirstRunSettings();
            EXPECT_EQ(messages.messages, QStringList{IgnoredText(fixture, c.refusal)});
        }
    }
}

// The password goes to the credential store, never to the store file. Once a keyring keeps it,
// its line leaves config.xml, which keeps everything else and seeds a rebuilt store again. Without
// one the line stays, the user is told once why, and a later start takes the password from there
// again, for the user and address it was given for only.
TEST(StartupDecision, PasswordFromTheConfigurationLeavesTheFileOnlyOnceAKeyringKeepsIt)
{
    // The password line has blanks and quotes that are not part of the value, and a second pwd
    // stands in another section. Byte-order mark, comment and CRLF line ends are there to show
    // that removing one line leaves the other bytes alone.
    const QByteArray config("\xEF\xBB\xBF; first-run settings\r\n[user]\r\nurl=https://f.example\r\nname=jdoe\r\n"
                            "pwd = \"Wh1sper-only\"\r\ncompany=Acme\r\n[other]\r\npwd=kept\r\n");
    // The same bytes without the pwd line of "[user]"; the one in "[other]" stays.
    const QByteArray withoutPassword("\xEF\xBB\xBF; first-run settings\r\n[user]\r\nurl=https://f.example\r\nname=jdoe\r\n"
                                     "company=Acme\r\n[other]\r\npwd=kept\r\n");
    const struct Case {
        const char* name;
        bool keyring;
        QString userSignedInLater;     // empty: the user of config.xml
        QString addressChangedLater;   // empty: the address of config.xml
        QString passwordAtNextStart;
    } cases[] = {
        {"a keyring", true, {}, {}, "Wh1sper-only"},
        {"no keyring", false, {}, {}, "Wh1sper-only"},
        {"no keyring, another user signed in since", false, "asmith", {}, ""},
        {"no keyring, another address chosen since", false, {}, "https://elsewhere.example", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        using Lifetime = InMemoryCredentialStore::TLifetime;
        // A keyring keeps its secrets from one start to the next; memory holds them for one run.
        const auto keyring = std::make_shared<InMemoryCredentialStore>(Lifetime::StandsInForKeyring);
        // Called once per start. With a keyring each call returns the same object, so secrets last
        // from start to start; without one each call returns a new, empty store, as after a real
        // restart.
        const auto secretsOfARun = [&] { return c.keyring ? keyring : std::make_shared<InMemoryCredentialStore>(); };
        ScriptedMessageService messages;
        AppFixture fixture(&config, {}, secretsOfARun());
        fixture.RegisterScreens({V::Welcome, V::Home});
        fixture.App().Startup();

        const QString configPath = fixture.documents.filePath(QStringLiteral("config.xml"));
        // Reads the file afresh at each call. An unreadable file gives an empty array, which
        // matches neither expected text and so fails the comparison.
        const auto configText = [&] {
            QFile file(configPath);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QFile store(LocalDB->FileName());
        ASSERT_TRUE(store.open(QIODevice::ReadOnly));
        // Searches the raw bytes of the store file, so the password would be found in whatever
        // table or column it had been written to.
        EXPECT_FALSE(store.readAll().contains("Wh1sper-only"));
        auto row = StoredSettings();
        EXPECT_EQ(row->Password(), "Wh1sper-only");
        EXPECT_EQ(configText(), c.keyring ? withoutPassword : config);
        const QString stays = QStringLiteral("No keyring is available on this device to keep the password, so it stays in the "
                                             "configuration file %1 and is read from there at each start.")
                                  .arg(QDir::toNativeSeparators(configPath));
        EXPECT_EQ(messages.messages, c.keyring ? QStringList() : QStringList{stays});
        // Changes the stored row but not config.xml. For "asmith" the file still names "jdoe", so
        // at the next start its password no longer fits the row and must stay unused; the same
        // holds for a changed address.
        if (!c.userSignedInLater.isEmpty() || !c.addressChangedLater.isEmpty()) {
            if (!c.userSignedInLater.isEmpty())
                row->SetUsername(c.userSignedInLater);
            if (!c.addressChangedLater.isEmpty())
                row->SetPortalURL(c.addressChangedLater);
            LocalDB->ObjectManager().SaveOrUpdate(row);
            LocalDB->ObjectManager().Flush();
        }

        // The next start on the same store: nothing more is said.
        fixture.application.reset();
        // Emptied after the first application has ended, so the check further down covers the
        // second start alone.
        messages.messages.clear();
        {
            // Gets no configuration of its own; the callback points it back to the first fixture's
            // documents folder, where config.xml and the store already lie. The enclosing block
            // ends this application before the store file is removed.
            AppFixture next(nullptr, [&](const QString&) { SetDocumentsFolder(fixture.documents.path()); }, secretsOfARun());
            next.RegisterScreens({V::Welcome, V::Home});
            next.App().Startup();
            EXPECT_EQ(StoredSettings()->Password(), c.passwordAtNextStart);
            EXPECT_EQ(configText(), c.keyring ? withoutPassword : config);
            EXPECT_TRUE(messages.messages.isEmpty());
        }

        // A store rebuilt later takes the remaining values again.
        store.close();
        // The path was taken from LocalDB during the first start, so it still names the right file
        // here.
        ASSERT_TRUE(QFile::remove(store.fileName()));
        AppFixture rebuilt(nullptr, [&](const QString&) { SetDocumentsFolder(fixture.documents.path()); }, secretsOfARun());
        rebuilt.RegisterScreens({V::Welcome, V::Home});
        rebuilt.App().Startup();
        row = StoredSettings();
        EXPECT_EQ(row->PortalURL(), "https://f.example");
        EXPECT_EQ(row->Username(), "jdoe");
        EXPECT_EQ(row->Company(), "Acme");
        // With a keyring the line has left the file, so a new row gets no password from it.
        // Without one the line is still there, and the rebuilt row has the file's user and address
        // again, so the password returns even in the cases where another user or address had been
        // chosen.
        EXPECT_EQ(row->Password(), c.keyring ? "" : "Wh1sper-only");
    }
}

// A stored row, the screen it must lead to, and whether start-up must end with an anchor. In the
// cases below an anchor is expected exactly when Home is.
struct StoredRowCase {
    const char* name;
    StoredRow stored;
    V expectedView;
    bool anchorExpected;
};

TEST(StartupDecision, StoredRowLeadsHomeOnlyWithAcceptedCredentialsAndAFinishedFirstSync)
{
    // The first four cases are the full combination of the two flags, and both are needed for
    // Home. In the last, firstSyncDone is true but has no sync state to be stored in, so the first
    // synchronisation counts as not done.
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
        // Set before Startup, which calls it on the way to Home. Counting the calls shows that the
        // Welcome path leaves the files alone and that the Home path rehashes once.
        fixture.App().extensions.RehashFiles = [&] { ++rehashes; };
        StoreSettingsRow(fixture, c.stored);

        fixture.App().Startup();

        EXPECT_EQ(fixture.App().presentationController.CurrentView(), c.expectedView);
        EXPECT_EQ(rehashes, c.anchorExpected ? 1 : 0);
        EXPECT_EQ(bool(fixture.App().StartupObject().AnchorObject()), c.anchorExpected);
        // No anchor was stored beforehand, so the one found after a start that led Home was
        // created and saved by it.
        EXPECT_EQ(StoredAnchors(), c.anchorExpected ? 1 : 0);
        const auto& row = fixture.App().StartupObject().Settings();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Username(), "jdoe");
        // Expected for the row stored without children as well: start-up adds the missing ones, so
        // later code can rely on both.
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
    // The anchor alone is saved; the file is stored with it because it is in TransferFiles.
    fixture.Objects().Save(anchor);
    fixture.Objects().Flush();
    const QUuid anchorId = rtti::ObjectId(*anchor);
    // The test gives up its own instances, and StoreSettingsRow then clears the object manager, so
    // start-up has to load anchor and file from the store.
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
    // Still one: the stored anchor was used and no second one created beside it.
    EXPECT_EQ(StoredAnchors(), 1);
}

// Whatever fails on the way, the user is left on Welcome and told what failed.
TEST(StartupDecision, FailureOnTheWayShowsWelcomeAndSaysWhatFailed)
{
    // The arrange step runs before the row is stored and before start-up. It also registers the
    // screens, because one case depends on Home being left out.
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
        // This row would lead Home, so ending on Welcome can come only from the arranged failure.
        StoreSettingsRow(fixture, {true, true});

        fixture.App().Startup();

        EXPECT_EQ(fixture.App().presentationController.CurrentView(), V::Welcome);
        ASSERT_EQ(messages.messages.size(), 1);
        // The text of the exception is passed on unchanged after a fixed beginning, so "disk full"
        // thrown by the rehash reaches the user as the reason.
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

    // This row belongs to the object manager that loaded it, so changing it and flushing is enough
    // to store the change.
    auto row = fixture.Objects().FindFirst<TFOSettings>();
    row->SetIsUserAndPasswordCorrect(false);
    fixture.Objects().Flush();
    fixture.App().StartupForAccountChange();

    EXPECT_EQ(fixture.App().presentationController.CurrentView(), V::Welcome);
    // The first start had set an anchor. Keeping it would leave the previous account's data
    // reachable after the decision for Welcome.
    EXPECT_FALSE(fixture.App().StartupObject().AnchorObject());
    EXPECT_EQ(fixture.screens[V::Home].prepared, 1);  // screens are prepared once per run
}

}

namespace {

TEST(ObjectLoader, LoadsEveryListOfTheGraphOnceThroughBackReferences)
{
    AppFixture fixture;
    {
        // The graph is built in its own block so that these pointers are gone before the store is
        // read again. It holds a loop, since the area lists the item and the item refers back to
        // the area; a loader that did not remember visited objects would go round it without end.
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
    // Lists are loaded on demand. Checking that this one is still unloaded proves that the loader,
    // and not FindFirst, fills it.
    ASSERT_FALSE(anchor->TransferFiles().IsLoaded());

    { const TObjectLoader loader(anchor); }

    // The loader does its work in its constructor and is already destroyed here, so the lists must
    // stay loaded without it. IsLoaded is checked before At at each level, because reading an
    // element could itself load the list.
    ASSERT_TRUE(anchor->TransferFiles().IsLoaded());
    const auto file = anchor->TransferFiles().At(0);
    ASSERT_TRUE(file->Areas().IsLoaded());
    const auto area = file->Areas().At(0);
    ASSERT_TRUE(area->AreaItems().IsLoaded());
    // Compares pointers: the way back from the item must end at the same area instance, not at a
    // second copy of it.
    EXPECT_EQ(area->AreaItems().At(0)->Area(), area);
}

}
