// The first sign-in: what an incomplete entry says, what a failed attempt says and how it looks,
// which stages a first synchronisation runs, a start without a button press after an accepted
// sign-in, no leaving after a failed run, and the log of every attempt on the clipboard; another
// user's sign-in takes nothing of the first user's unsent work, and clears a device that holds
// none; both screens large enough for fingers either way up.
#include "StartScreenFixture.h"

#include "app/LocalDatabase.h"
#include "cloud/PendingActivities.h"
#include "cloud/RVXFileActivities.h"
#include "cloud/RVXFiles.h"
#include "cloud/StandIn.h"
#include "cloud/SyncJobStore.h"
#include "screens/account/Account.h"
#include "screens/account/ServiceMode.h"
#include "screens/account/SubControllerAccount.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QPointer>
#include <nlohmann/json.hpp>

#include <set>
#include <tuple>

namespace {

using S = TRVXSyncStage;

TEST_F(StartScreens, WelcomeNamesWhatIsMissingAndStartsNothing)
{
    struct Case {
        QString user, password, url;
        QStringList said;
    };
    const QString credentials = QStringLiteral("Password or Username is missing!");
    const QString address = QStringLiteral("Service URL is missing! Contact support!");
    const Case cases[] = {
        {QStringLiteral("fieldtech"), QString(), QStringLiteral("http://x"), {credentials}},
        {QString(), QStringLiteral("pw"), QStringLiteral("http://x"), {credentials}},
        {QStringLiteral("fieldtech"), QStringLiteral("pw"), QString(), {address}},
        {QString(), QString(), QString(), {credentials, address}},
    };
    ASSERT_EQ(Navigation().CurrentView(), TViewEnum::Welcome);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.join(u'|').toStdString());
        messages.messages.clear();
        for (auto [edit, text] : {std::pair{welcome->edtUsername, c.user}, {welcome->edtPassword, c.password},
                                  {welcome->edtURL, c.url}}) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
        }
        QTest::mouseClick(welcome->btnFinalizeAccountSetup, Qt::LeftButton);
        EXPECT_EQ(messages.messages, c.said);
        EXPECT_FALSE(welcome->Controller().IsRunning());
        EXPECT_TRUE(welcome->btnFinalizeAccountSetup->isEnabled());
        EXPECT_TRUE(welcome->memStatus->toPlainText().isEmpty());
    }
}

// A failed attempt says why and looks failed: the address typed on the screen that the password may
// not go to, as a refused configuration file says it; the service's error answer; after "No
// Connection.", the service not reached or its connection closed; an https address where no secure
// connection can be made (a service speaking plain http there), by that reason. The title says setup
// failed, the marks stop in the warning colour, and the header says signed in only once the service
// has accepted the user. With QIRA_SHOT_DIR set, the service's failures are saved there as pictures,
// lying down and upright.
// The caption "Your account is provided by" names a provider or is left out: a fresh device knows
// none until one is set.
TEST_F(StartScreens, TheProviderCaptionStandsOnlyAboveAProvider)
{
    ASSERT_EQ(Navigation().CurrentView(), TViewEnum::Welcome);
    QLabel* caption = nullptr;
    for (QLabel* label : welcome->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Your account is provided by"))
            caption = label;
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->isHidden()) << "a caption that names nobody";
    EXPECT_TRUE(welcome->lblCompany->isHidden());

    Settings()->SetCompany(QStringLiteral("Brightline Energy"));
    welcome->Controller().BeforeEnterView();
    EXPECT_FALSE(caption->isHidden());
    EXPECT_FALSE(welcome->lblCompany->isHidden());
    EXPECT_EQ(welcome->lblCompany->text(), "Brightline Energy");
}

TEST_F(StartScreens, AFailedAttemptTellsItsTrueReasonAndLooksFailed)
{
    welcome->resize(1024, 768);
    welcome->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(welcome.get()));
    const QString plainHttp = QStringLiteral("The service address uses plain http to another machine, which would send "
                                             "the password in clear; use an https address.");
    StandIn service;
    const QString secureAddress = QStringLiteral("https://127.0.0.1:%1").arg(service.port);
    const QColor warning = QColor::fromRgba(kSyncWarningColor);
    const struct {
        const char* shot;  // empty: no picture
        QString url;
        std::string route;  // fails with `kind`; empty: no fault
        std::string kind;
        QString reason;  // after "Failed: "
        bool signedIn;   // the service accepted the user
    } cases[] = {
        {"", QStringLiteral("http://portal.example"), "", "", plainHttp, false},
        {"", QStringLiteral("http://[::ffff:a00:1]:8400/"), "", "", plainHttp, false},
        {"", QStringLiteral("ftp://portal.example"), "", "", QStringLiteral("The service address is not an http or https address."), false},
        {"", unreachable, "", "", QStringLiteral("No Connection. The service could not be reached or did not answer."), false},
        {"500", service.Address(), "POST Tokens/Token", "500", QStringLiteral("The service answered 500 Internal Server Error."), false},
        {"closed", service.Address(), "POST Tokens/Token", "close",
         QStringLiteral("No Connection. The service could not be reached or did not answer."), false},
        {"no-secure-connection", secureAddress, "", "", QStringLiteral("No secure connection to the service could be made."), false},
        // Signed in, then a download failed: the user is signed in, the setup still failed.
        {"", service.Address(), "AreaItemTypes/MappingGroups", "500", QStringLiteral("Class Mappings not loaded"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString() + " " + c.route + " " + c.kind);
        service.ClearFaults();
        if (!c.route.empty())
            service.Fail(c.route, c.kind, 100);
        for (auto [edit, text] : {std::pair{welcome->edtUsername, StandIn::User()}, {welcome->edtPassword, StandIn::Password()},
                                  {welcome->edtURL, c.url}}) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, text);
        }
        QTest::mouseClick(welcome->btnFinalizeAccountSetup, Qt::LeftButton);
        // Until the service has accepted the user, nobody is signed in.
        EXPECT_EQ(welcome->ToolHeaderSimple1->lblPrefix->text(), "Not signed in");
        EXPECT_EQ(welcome->textFinalizeAccountTitle->text(), "Finalizing account setup...");
        ASSERT_TRUE(WaitUntil([&] { return !welcome->Controller().IsRunning(); }));
        EXPECT_EQ(welcome->stageLines->stageText->text(),
                  QStringLiteral("Failed: ") + c.reason + QStringLiteral("\r\nTry again or contact support."));
        EXPECT_EQ(welcome->textFinalizeAccountTitle->text(), "Account setup failed");
        welcome->textFinalizeAccountTitle->ensurePolished();
        EXPECT_EQ(welcome->textFinalizeAccountTitle->palette().color(welcome->textFinalizeAccountTitle->foregroundRole()),
                  warning);
        for (TStepMark* mark : {welcome->stageLines->stepMark, welcome->stageLines->stageMark}) {
            EXPECT_EQ(mark->Look(), TMarkLook::Warning);
            EXPECT_FALSE(mark->IsRunning());
        }
        EXPECT_EQ(welcome->ToolHeaderSimple1->lblPrefix->text(), c.signedIn ? "Signed in as" : "Not signed in");
        EXPECT_EQ(welcome->ToolHeaderSimple1->lblUserName->text(), c.signedIn ? StandIn::User() : QString());
        if (const QString folder = qEnvironmentVariable("QIRA_SHOT_DIR"); !folder.isEmpty() && *c.shot) {
            for (const QSize size : {QSize(1024, 768), QSize(800, 1280)}) {
                welcome->resize(size);
                QCoreApplication::processEvents();
                EXPECT_TRUE(welcome->grab().save(QDir(folder).filePath(
                    QStringLiteral("welcome-failed-%1-%2x%3.png").arg(QLatin1String(c.shot)).arg(size.width()).arg(size.height()))));
            }
            welcome->resize(1024, 768);
        }
    }
}

TEST(WelcomeStages, OnlyTheDownloadsStillMissingRunBetweenConnectAndDisconnect)
{
    TFOSyncState fresh;
    EXPECT_EQ(TControllerWelcome::FirstSyncStages(fresh),
              (std::vector<S>{S::rvxssConnect, S::rvxssGetUser, S::rvxssGetDefinitions, S::rvxssGetPrograms,
                              S::rvxssGetAreaItems, S::rvxssGetFiles, S::rvxssPostDownloadActivities,
                              S::rvxssGetPhotos, S::rvxssGetLogos, S::rvxssDisConnect}));

    // Only the photos failed; user data and logos are asked again until their flags are true.
    TFOSyncState photosMissing;
    photosMissing.SetIsClassMappingsLoaded(true);
    photosMissing.SetIsProgramsDownloaded(true);
    photosMissing.SetIsAreaItemsDownloaded(true);
    photosMissing.SetIsFilesDownloaded(true);
    EXPECT_EQ(TControllerWelcome::FirstSyncStages(photosMissing),
              (std::vector<S>{S::rvxssConnect, S::rvxssGetUser, S::rvxssGetPhotos, S::rvxssGetLogos, S::rvxssDisConnect}));
    photosMissing.SetIsUserLoaded(NBool(true));
    photosMissing.SetIsLogosDownloaded(NBool(true));
    EXPECT_EQ(TControllerWelcome::FirstSyncStages(photosMissing),
              (std::vector<S>{S::rvxssConnect, S::rvxssGetPhotos, S::rvxssDisConnect}));
}

TEST_F(StartScreens, AcceptedCredentialsStartTheRunOnEnteringAndAFailedRunKeepsTheUserThere)
{
    StoreAcceptedCredentials();
    ASSERT_TRUE(Navigation().PresentView(TViewEnum::Welcome));
    // Started without a button press, the credentials locked.
    EXPECT_TRUE(welcome->Controller().IsRunning());
    EXPECT_FALSE(welcome->edtUsername->isEnabled());
    EXPECT_FALSE(welcome->edtPassword->isEnabled());
    EXPECT_FALSE(welcome->btnFinalizeAccountSetup->isEnabled());
    EXPECT_TRUE(welcome->edtURL->isEnabled());
    EXPECT_EQ(welcome->edtUsername->text(), "fieldtech");
    EXPECT_FALSE(Navigation().PresentView(TViewEnum::Home));

    ASSERT_TRUE(WaitUntil([&] { return welcome->btnFinalizeAccountSetup->isEnabled(); }));
    EXPECT_TRUE(welcome->stageLines->stageText->text().startsWith(QStringLiteral("Failed: No Connection. ")));
    EXPECT_FALSE(Navigation().PresentView(TViewEnum::Home));
    EXPECT_EQ(Navigation().CurrentView(), TViewEnum::Welcome);
    // A failed run is a run all the same: its log and its time are stored.
    EXPECT_NE(Settings()->LastSync(), TDateTime());
    EXPECT_EQ(Settings()->LastSyncLog().GetValueOrDefault(), welcome->Controller().Lines().LogText());
}

// A store that takes no write when the first synchronisation ends (a full storage) leaves the
// failure on the stage line and the reason in the log, not in a bare dialog; the user can try again.
TEST_F(StartScreens, AStoreThatTakesNoWriteAtTheEndOfTheFirstRunIsSaidOnTheStageLine)
{
    StoreAcceptedCredentials();
    ASSERT_TRUE(Navigation().PresentView(TViewEnum::Welcome));
    db::Connection& store = LocalDB->dbConnection();
    store.Execute(QStringLiteral("PRAGMA query_only = ON"));
    const bool ended = WaitUntil([&] { return welcome->btnFinalizeAccountSetup->isEnabled(); });
    store.Execute(QStringLiteral("PRAGMA query_only = OFF"));
    ASSERT_TRUE(ended);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'|').toStdString();
    EXPECT_TRUE(welcome->stageLines->stageText->text().startsWith(QStringLiteral("Failed: ")));
    EXPECT_TRUE(welcome->memStatus->toPlainText().contains(QStringLiteral("The log of this run cannot be stored: ")));
}

// Two users on one device, with the stand-in: another user's sign-in on Welcome and what it finds.
class TwoUsers : public StartScreens {
protected:
    TwoUsers() { service.AddAccount("second-tech", "second-pass", kSecondUser, "Sam Second", "EXT-77"); }

    void StoreSettings(const std::function<void(TFOSettings&)>& change)
    {
        const auto settings = Settings();
        change(*settings);
        app.Objects().SaveOrUpdate(settings);
        app.Objects().Flush();
    }
    static void Retype(QLineEdit* edit, const QString& text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // As after a refused password: Welcome opens for a sign-in; the user types and finalizes, and
    // the run ends (on Home, or back on Welcome).
    void SignInOnWelcome(const QString& name, const QString& password)
    {
        StoreSettings([](TFOSettings& settings) { settings.SetIsUserAndPasswordCorrect(false); });
        if (Navigation().CurrentView() != TViewEnum::Welcome)
            ASSERT_TRUE(Navigation().PresentView(TViewEnum::Welcome));
        Retype(welcome->edtUsername, name);
        Retype(welcome->edtPassword, password);
        Retype(welcome->edtURL, service.Address());
        QTest::mouseClick(welcome->btnFinalizeAccountSetup, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] {
            return Navigation().CurrentView() == TViewEnum::Home || welcome->btnFinalizeAccountSetup->isEnabled();
        })) << welcome->memStatus->toPlainText().toStdString();
        QCoreApplication::processEvents();
    }
    void SyncNow()
    {
        ASSERT_TRUE(Navigation().PresentView(TViewEnum::Synchronize));
        QTest::mouseClick(synchronize->btnOk, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !synchronize->Controller().IsRunning(); }));
        QCoreApplication::processEvents();
    }
    std::vector<std::shared_ptr<TIBF_File>> Files()
    {
        app.App().StartupObject().ReloadSettings();
        app.App().StartupObject().CheckAnchorObject();
        return std::static_pointer_cast<TIBF_UserExtension>(app.App().StartupObject().AnchorObject())->TransferFiles().ToVector();
    }
    // The activity records sent since the requests were last cleared: activity, user and file.
    std::multiset<std::tuple<int, std::string, std::string>> RecordsSent()
    {
        std::multiset<std::tuple<int, std::string, std::string>> sent;
        for (const auto& request : service.Received("PUT FileActivities/Activity")) {
            const auto body = nlohmann::json::parse(request["body"].get<std::string>());
            sent.emplace(body.value("activity", -1), body.value("userID", ""), body.value("fileID", ""));
        }
        return sent;
    }
    // The file of each upload record still owed, as the store has them.
    std::multiset<std::string> RecordsOwed()
    {
        app.App().StartupObject().ReloadSettings();
        std::multiset<std::string> owed;
        for (const auto& record : PendingUploadActivities(*Settings()->SyncState()))
            owed.insert(record.fileID.toStdString());
        return owed;
    }
    // "METHOD route" of every request since the requests were last cleared whose token was not the user's.
    std::vector<std::string> RequestsNotOf(const std::string& user)
    {
        std::vector<std::string> others;
        for (const auto& request : service.Requests())
            if (request["user"] != user && request["route"] != "Tokens/Token")
                others.push_back(request["method"].get<std::string>() + " " + request["route"].get<std::string>());
        return others;
    }
    // The first user's work left unsent: both files' upload records owed, one file changed (its
    // first item renamed), the External User ID changed, and then the password refused.
    void LeaveTheFirstUsersWorkUnsent()
    {
        SignInOnWelcome(StandIn::User(), StandIn::Password());
        ASSERT_EQ(Navigation().CurrentView(), TViewEnum::Home);
        firstUser = Settings()->UserID().GetValueOrDefault().toStdString();
        service.Fail("FileActivities/Activity", "429", 100);
        SyncNow();
        service.ClearFaults();
        owedForFirst = RecordsOwed();
        ASSERT_EQ(owedForFirst.size(), 2u);
        const auto onDevice = Files();
        ASSERT_EQ(onDevice.size(), 2u);
        changed = onDevice[0];
        app.App().isSynchronizing = false;
        app.App().SetCurrentFile(changed);
        changed->Areas().At(0)->AreaItems().At(0)->SetName(QStringLiteral("Edited for the first user"));
        app.App().SaveAnchor();
        app.App().SetCurrentFile(nullptr);
        ASSERT_TRUE(IsFileModified(*changed));
        StoreSettings([](TFOSettings& settings) {
            settings.UserData()->SetexternalSystemUserID(NString(QStringLiteral("EXT-FIRST")));
            settings.UserData()->SetisExternalSystemUserIDUpdated(NBool(true));
            settings.SetPassword(QStringLiteral("changed-on-the-service"));
        });
        SyncNow();
        ASSERT_TRUE(synchronize->Label1->text().startsWith(QStringLiteral("Sync Failed"))) << synchronize->Label1->text().toStdString();
        app.App().StartupObject().ReloadSettings();
        ASSERT_FALSE(Settings()->IsUserAndPasswordCorrect());
    }

    static constexpr const char* kSecondUser = "{B0000000-0000-4000-8000-00000000000B}";
    StandIn service;
    std::string firstUser;
    std::multiset<std::string> owedForFirst;
    std::shared_ptr<TIBF_File> changed;
};

// Another user's sign-in while the first user's work is unsent takes nothing: the run signs out
// right after connecting, Welcome names whose work it is and each piece of it, and the store keeps
// the first user as it had him, without the typed password. The first user, signing in again,
// finds his edits and sends each once under his own name.
TEST_F(TwoUsers, AnotherUsersSignInWithTheFirstUsersWorkUnsentTakesNothingAndTheFirstUserSendsItOnReturn)
{
    LeaveTheFirstUsersWorkUnsent();
    const QString changedLabel = FileNoticeLabel(syncjob::NoticeOf(*changed, TSyncFileOutcome::NotSent));

    service.ClearRequests();
    SignInOnWelcome(QStringLiteral("second-tech"), QStringLiteral("second-pass"));
    EXPECT_EQ(Navigation().CurrentView(), TViewEnum::Welcome);
    EXPECT_EQ(service.Routes(), (std::vector<std::string>{"POST Tokens/Token", "DELETE Tokens/Token"}));
    EXPECT_EQ(service.Requests()[1]["user"], kSecondUser);
    const QString held = welcome->lblDeviceHeld->text();
    EXPECT_FALSE(welcome->lblDeviceHeld->parentWidget()->isHidden());
    for (const QString& said :
         {QStringLiteral("another user than Dana Field (fieldtech), whose work on this device is not sent yet"),
          QStringLiteral("- ") + changedLabel, QStringLiteral("the External User ID changed to \"EXT-FIRST\""),
          QStringLiteral("To send it, sign in as Dana Field (fieldtech)."), QStringLiteral("clear this device")})
        EXPECT_TRUE(held.contains(said)) << said.toStdString() << "\n" << held.toStdString();
    EXPECT_EQ(held.count(QStringLiteral(": its activity record not yet recorded")), 2) << held.toStdString();
    EXPECT_TRUE(welcome->btnClearDevice->isEnabled());
    EXPECT_TRUE(welcome->edtPassword->text().isEmpty());
    EXPECT_TRUE(welcome->ToolHeaderSimple1->lblUserName->text().isEmpty());
    const auto kept = Settings();
    EXPECT_EQ(kept->Username(), StandIn::User());
    EXPECT_EQ(kept->Password(), "changed-on-the-service");
    EXPECT_EQ(kept->UserID().GetValueOrDefault().toStdString(), firstUser);
    EXPECT_EQ(kept->FullName().GetValueOrDefault(), "Dana Field");
    EXPECT_EQ(kept->UserData()->externalSystemUserID().GetValueOrDefault(), "EXT-FIRST");
    EXPECT_FALSE(kept->IsUserAndPasswordCorrect());
    EXPECT_EQ(RecordsOwed(), owedForFirst);

    // The first user comes back: his edit and his External User ID go up once, under his token.
    service.ClearRequests();
    SignInOnWelcome(StandIn::User(), StandIn::Password());
    ASSERT_EQ(Navigation().CurrentView(), TViewEnum::Home) << welcome->memStatus->toPlainText().toStdString();
    SyncNow();
    EXPECT_EQ(synchronize->Label1->text(), "Sync Complete") << synchronize->memStatus->toPlainText().toStdString();
    EXPECT_TRUE(RequestsNotOf(firstUser).empty());
    const auto uploads = service.Received("POST Files/PostOrPutFile");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["params"]["id"], TRVXFiles::LocalFileID(*changed).toStdString());
    EXPECT_EQ(nlohmann::json::parse(uploads[0]["body"].get<std::string>())["Areas"][0]["AreaItems"][0]["Name"],
              "Edited for the first user");
    const auto userPosts = service.Received("POST Users/User");
    ASSERT_EQ(userPosts.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(userPosts[0]["body"].get<std::string>())["ExternalSystemUserID"], "EXT-FIRST");
    std::multiset<std::string> uploadRecords;
    for (const auto& [activity, user, file] : RecordsSent()) {
        EXPECT_EQ(user, firstUser) << file;
        if (activity == TRVXFileActivities::kUpload)
            uploadRecords.insert(file);
    }
    // The records he owed, and one of its own for the upload the service took now.
    auto expectedRecords = owedForFirst;
    expectedRecords.insert(TRVXFiles::LocalFileID(*changed).toStdString());
    EXPECT_EQ(uploadRecords, expectedRecords);
    EXPECT_TRUE(RecordsOwed().empty());
}

// Another name whose sign-in the service does not accept (a wrong password, or no answer at all)
// proves nobody: the attempt fails on Welcome instead of opening Home on the first user's files, and
// the store keeps the first user's name and password. The held-work panel with its Clear This
// Device stays beside the failure, naming the first user and his unsent file.
TEST_F(TwoUsers, AnotherNameTheServiceDoesNotAcceptReachesNoneOfTheFirstUsersFiles)
{
    LeaveTheFirstUsersWorkUnsent();
    const QString changedLabel = FileNoticeLabel(syncjob::NoticeOf(*changed, TSyncFileOutcome::NotSent));
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "password refused" : "no answer");
        if (!answered)
            service.Fail("Tokens/Token", "close", 5);
        SignInOnWelcome(QStringLiteral("second-tech"), answered ? QStringLiteral("wrong-pass") : QStringLiteral("second-pass"));
        service.ClearFaults();
        EXPECT_EQ(Navigation().CurrentView(), TViewEnum::Welcome);
        EXPECT_EQ(welcome->textFinalizeAccountTitle->text(), "Account setup failed");
        if (answered)
            EXPECT_EQ(welcome->stageLines->stageText->text(),
                      "Failed: The service did not accept the user name and password.\r\nTry again or contact support.");
        const QString held = welcome->lblDeviceHeld->text();
        EXPECT_FALSE(welcome->lblDeviceHeld->parentWidget()->isHidden());
        EXPECT_TRUE(held.startsWith(QStringLiteral("This device holds work of Dana Field (fieldtech) that is not sent yet.")))
            << held.toStdString();
        EXPECT_TRUE(held.contains(QStringLiteral("- ") + changedLabel)) << held.toStdString();
        EXPECT_FALSE(welcome->btnClearDevice->isHidden());
        EXPECT_TRUE(welcome->btnClearDevice->isEnabled());
        const auto kept = Settings();
        EXPECT_EQ(kept->Username(), StandIn::User());
        EXPECT_EQ(kept->Password(), "changed-on-the-service");
        EXPECT_EQ(Files().size(), 2u);
    }
}

// With nothing of the first user's unsent, another user's sign-in clears the device as service mode
// does and runs that user's first synchronisation: the first user's files, name and External User
// ID are gone, the user record is downloaded for the new user, and every request after the sign-in
// is the new user's.
TEST_F(TwoUsers, AnotherUsersSignInWithNothingUnsentClearsTheDeviceForThatUser)
{
    SignInOnWelcome(StandIn::User(), StandIn::Password());
    ASSERT_EQ(Navigation().CurrentView(), TViewEnum::Home);
    SyncNow();
    ASSERT_EQ(synchronize->Label1->text(), "Sync Complete");
    ASSERT_EQ(Settings()->UserData()->externalSystemUserID().GetValueOrDefault(), "EXT-42");
    // The second user has no file assigned.
    service.SetAnswer(std::string("Files/AssignedFiles@") + kSecondUser, "[]");

    service.ClearRequests();
    SignInOnWelcome(QStringLiteral("second-tech"), QStringLiteral("second-pass"));
    ASSERT_EQ(Navigation().CurrentView(), TViewEnum::Home) << welcome->memStatus->toPlainText().toStdString();
    EXPECT_TRUE(welcome->memStatus->toPlainText().contains(QStringLiteral("This device is cleared for second-tech")))
        << welcome->memStatus->toPlainText().toStdString();
    EXPECT_TRUE(RequestsNotOf(kSecondUser).empty());
    EXPECT_EQ(service.Received("GET Users/User").size(), 1u);
    EXPECT_TRUE(Files().empty());
    const auto settings = Settings();
    EXPECT_EQ(settings->Username(), "second-tech");
    EXPECT_EQ(settings->FullName().GetValueOrDefault(), "Sam Second");
    EXPECT_EQ(settings->UserID().GetValueOrDefault().toStdString(), kSecondUser);
    EXPECT_EQ(settings->UserData()->externalSystemUserID().GetValueOrDefault(), "EXT-77");
}

// Clearing the device for the second user needs his password, which the panel and the button say
// while the field is empty; it asks service mode's question, which names whose work and each piece
// of it, with "No" as its default; "No" keeps everything and sends nothing; "Yes" clears
// the device once the service has accepted the second user, whose first synchronisation follows.
TEST_F(TwoUsers, ClearingTheDeviceForTheSecondUserAsksFirstAndNoKeepsEverything)
{
    LeaveTheFirstUsersWorkUnsent();
    SignInOnWelcome(QStringLiteral("second-tech"), QStringLiteral("second-pass"));
    ASSERT_EQ(Navigation().CurrentView(), TViewEnum::Welcome);

    // The stop emptied the password: the panel says the clear needs one, and so does the button.
    service.ClearRequests();
    EXPECT_TRUE(welcome->lblDeviceHeld->text().contains(QStringLiteral("type that account's user name and password, then tap "
                                                                       "Clear This Device")))
        << welcome->lblDeviceHeld->text().toStdString();
    ASSERT_TRUE(welcome->edtPassword->text().isEmpty());
    messages.messages.clear();
    QTest::mouseClick(welcome->btnClearDevice, Qt::LeftButton);
    EXPECT_EQ(messages.messages, QStringList{"Type the user name and password of the account to clear this device for."});
    EXPECT_TRUE(messages.questions.isEmpty());

    Retype(welcome->edtPassword, QStringLiteral("second-pass"));
    messages.answers = {false};
    QTest::mouseClick(welcome->btnClearDevice, Qt::LeftButton);
    ASSERT_EQ(messages.questions.size(), 1);
    const QString question = messages.questions[0];
    EXPECT_TRUE(question.startsWith(QStringLiteral("This device holds work of Dana Field (fieldtech) that was not synchronized:")))
        << question.toStdString();
    for (const QString& said : {QStringLiteral("- ") + FileNoticeLabel(syncjob::NoticeOf(*changed, TSyncFileOutcome::NotSent)),
                                QStringLiteral("the External User ID changed to \"EXT-FIRST\""),
                                QStringLiteral("All of it will be lost.")})
        EXPECT_TRUE(question.contains(said)) << said.toStdString() << "\n" << question.toStdString();
    EXPECT_EQ(messages.defaultOf[question], TDefaultAnswer::No);
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.Requests().empty());
    EXPECT_EQ(Files().size(), 2u);
    EXPECT_EQ(RecordsOwed(), owedForFirst);

    messages.answers = {true};
    QTest::mouseClick(welcome->btnClearDevice, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Navigation().CurrentView() == TViewEnum::Home; }))
        << welcome->memStatus->toPlainText().toStdString();
    EXPECT_TRUE(RequestsNotOf(kSecondUser).empty());
    EXPECT_TRUE(service.Received("POST Files/PostOrPutFile").empty());
    EXPECT_TRUE(RecordsOwed().empty());
    // The files are downloaded again for the second user: the first user's edit is gone with them.
    const auto files = Files();
    EXPECT_EQ(files.size(), 2u);
    for (const auto& file : files) {
        EXPECT_FALSE(IsFileModified(*file));
        EXPECT_NE(file->Areas().At(0)->AreaItems().At(0)->Name(), "Edited for the first user");
    }
    EXPECT_EQ(Settings()->UserID().GetValueOrDefault(), kSecondUser);
    EXPECT_EQ(Settings()->UserData()->externalSystemUserID().GetValueOrDefault(), "EXT-77");
}

TEST_F(StartScreens, CopyingTheLogTakesEveryLineOfEveryAttempt)
{
    QTest::keyClicks(welcome->edtUsername, QStringLiteral("fieldtech"));
    QTest::keyClicks(welcome->edtPassword, QStringLiteral("pw"));
    welcome->edtURL->selectAll();
    QTest::keyClicks(welcome->edtURL, unreachable);
    for (int attempt = 0; attempt < 2; ++attempt) {
        QTest::mouseClick(welcome->btnFinalizeAccountSetup, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !welcome->Controller().IsRunning(); }));
    }
    QTest::mouseClick(welcome->btnCopyToClipboard, Qt::LeftButton);
    const QString copied = Clipboard();
    EXPECT_EQ(copied.count(QStringLiteral("User: fieldtech\n")), 2);
    EXPECT_EQ(copied.count(QStringLiteral("URL: ") + unreachable), 2);
    EXPECT_EQ(copied.count(QStringLiteral("Processing step 1 of 10\n")), 2);
    EXPECT_EQ(copied.trimmed(), welcome->memStatus->toPlainText().trimmed());
}

// A device handed to another account in service mode starts Welcome with an empty log: nothing of
// the previous user's first synchronisation, their name least of all, stays on the screen or goes
// to the clipboard.
TEST_F(StartScreens, AWipedDeviceShowsWelcomeWithAnEmptyLog)
{
    const auto retype = [](QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    };
    StandIn service;
    TAccount account;
    Navigation().PrepareLateView(TViewEnum::Account);
    retype(welcome->edtUsername, StandIn::User());
    retype(welcome->edtPassword, StandIn::Password());
    retype(welcome->edtURL, service.Address());
    QTest::mouseClick(welcome->btnFinalizeAccountSetup, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Navigation().CurrentView() == TViewEnum::Home; }))
        << welcome->memStatus->toPlainText().toStdString();
    ASSERT_TRUE(welcome->memStatus->toPlainText().contains(QStringLiteral("User: ") + StandIn::User()));
    ASSERT_FALSE(welcome->rectProgressPanel->isHidden());

    ASSERT_TRUE(Navigation().PresentView(TViewEnum::Account));
    QTest::mouseClick(account.lblVersion, Qt::LeftButton);
    QPointer<TSubControllerAccount> dialog = account.Controller().ServiceDialog();
    ASSERT_TRUE(dialog);
    retype(dialog->edtServicePassword, kDefaultServiceAccessCode);
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);  // past the warning
    retype(dialog->edtUserName, QStringLiteral("newtech"));
    retype(dialog->edtPassword, QStringLiteral("new-pass"));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Navigation().CurrentView() == TViewEnum::Welcome; }))
        << messages.questions.join(u'|').toStdString();

    EXPECT_EQ(welcome->edtUsername->text(), "newtech");
    EXPECT_EQ(welcome->memStatus->toPlainText(), QString());
    EXPECT_TRUE(welcome->rectProgressPanel->isHidden());
    QTest::mouseClick(welcome->btnCopyToClipboard, Qt::LeftButton);
    EXPECT_FALSE(Clipboard().contains(StandIn::User())) << Clipboard().toStdString();
}

}

namespace {

// Every button and edit of both screens is large enough for a finger, upright and lying down.
TEST_F(StartScreens, TouchTargetsAreLargeEnoughUprightAndLyingDown)
{
    for (QWidget* frame : {static_cast<QWidget*>(welcome.get()), static_cast<QWidget*>(synchronize.get())}) {
        for (const QSize size : {QSize(768, 1024), QSize(1024, 768)}) {
            frame->resize(size);
            frame->show();
            QCoreApplication::processEvents();
            SCOPED_TRACE(frame->objectName().toStdString() + " " + std::to_string(size.width()));
            for (QWidget* control : frame->findChildren<QWidget*>())
                if (control->isVisible() && (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control))) {
                    EXPECT_GE(control->height(), 40) << control->objectName().toStdString();
                }
            frame->hide();
        }
    }
}

}
