// The technician's account and an installation file's material list on the real main window
// against the stand-in: a tick and a lost quantity made in the material list reach the service at
// the next synchronisation; service mode with unsent work is refused at its second question, then
// confirmed twice, and leaves the device on Welcome with an empty store and empty folders, ready
// for the next sign-in; activity records still owed are named by service mode's question, kept on
// its "No" and sent once by the next synchronisation; each user's External User ID stays his
// across the other's sign-in.
#include "FieldDay.h"
#include "FileScreenSteps.h"

#include "cloud/PendingActivities.h"
#include "cloud/RVXFileActivities.h"

#include "app/DeviceClear.h"

#include "components/FOListView.h"
#include "model/json/StageModels.h"
#include "screens/account/Account.h"
#include "screens/account/ServiceMode.h"
#include "screens/casefile/SubControllerMaterialList.h"
#include "screens/casefile/CaseData.h"

#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QTableWidget>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using V = TViewEnum;
using filescreens::FrameOn;
using M = TSubControllerMaterialList;

class AccountFieldDay : public FieldDay {
protected:
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        return std::dynamic_pointer_cast<TIBF_UserExtension>(application->StartupObject().AnchorObject());
    }
    // The sample service sends site assessments only: the first downloaded file becomes an
    // installation whose last stage brings two materials, as the service would have sent it.
    std::shared_ptr<TIBF_File> TurnIntoInstallation()
    {
        const auto files = Anchor()->TransferFiles().ToVector();
        if (files.empty())
            return nullptr;
        const auto file = files.front();
        file->SetFileType(TEnumFileType::InstallationData);
        auto config = JSONModel_FileConfigItems::FromString(file->Configuration().GetValueOrDefault());
        JSONModel_FileConfigItem* last = config->GetEnsuredStage(std::max(1, config->GetLastStageID()));
        last->additionalMaterials = std::make_unique<JSONModel_AdditionalMaterials>();
        for (const char* name : {"LED Lamp", "Ballast"}) {
            auto material = std::make_unique<JSONModel_AdditionalMaterial>();
            material->name = QString::fromLatin1(name);
            material->quantity = 2;
            last->additionalMaterials->items.push_back(std::move(material));
        }
        file->SetConfiguration(config->ToString());
        application->SaveAnchor();
        GetFileState(*file)->SetIsModified(false);
        application->SaveAnchor();
        return file;
    }
    // From Home: opens the file's row, then the side bar's Material List.
    M* OpenMaterialList(const std::shared_ptr<TIBF_File>& file)
    {
        auto* list = Find<TFOListView>(QString());
        int row = 0;
        while (list && row < list->Items().Count() && list->Items()[row]->Text != file->ClientInfo()->Company())
            ++row;
        if (!filescreens::OpenFileFromHome(CurrentScreen(), row) || !WaitForView(V::CaseData) || application->CurrentFile() != file
            || !Click(QStringLiteral("btnMaterialList")))
            return nullptr;
        return dynamic_cast<M*>(FrameOn<TCaseData>(CurrentScreen())->Controller().OpenDialog());
    }
    // Ticks the material's first row and gives it a lost quantity, then Done.
    static bool TickAndLose(M* dialog, int row, const QString& quantity)
    {
        QPointer<M> open(dialog);
        QCheckBox* tick = dialog->CheckBoxAt(row);
        QTest::mouseClick(tick, Qt::LeftButton, {}, tick->rect().center());
        dialog->sgItems->item(row, M::scLostQty)->setText(quantity);
        dialog->sgItems->item(row, M::scLostReason)->setText(QStringLiteral("damaged"));
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
        return tick->isChecked() && QTest::qWaitFor([&] { return !open; }, 10000);
    }
    // From Home: the Account button, then service mode through its three pages.
    bool EnterServiceMode(const QString& user, const QString& password)
    {
        if (!Navigation().Home() || !WaitForView(V::Home) || !Click(QStringLiteral("btnAccount")) || !WaitForView(V::Account)
            || !Click(QStringLiteral("lblVersion")))
            return false;
        QPointer<TSubControllerAccount> dialog = FrameOn<TAccount>(CurrentScreen())->Controller().ServiceDialog();
        if (!dialog)
            return false;
        filescreens::Retype(dialog->edtServicePassword, kDefaultServiceAccessCode);
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);  // past the warning
        filescreens::Retype(dialog->edtServiceURL, service.Address());
        filescreens::Retype(dialog->edtUserName, user);
        filescreens::Retype(dialog->edtPassword, password);
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
        return WaitFor([&] { return !dialog; }, 10000);
    }
    static QStringList LostOf(const TIBF_File& file)
    {
        const auto history = JSONModel_FileHistoryItems::FromString(file.History().GetValueOrDefault());
        QStringList lost;
        for (const auto& stage : history->stages)
            if (stage->lostMaterial)
                for (const auto& item : stage->lostMaterial->items)
                    lost << QStringLiteral("%1 %2 %3").arg(item->name).arg(item->quantity).arg(item->reason);
        return lost;
    }
};

TEST_F(AccountFieldDay, AMaterialListTickAndALostQuantityReachTheServiceAtTheNextSynchronisation)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto file = TurnIntoInstallation();
    ASSERT_TRUE(file);
    M* dialog = OpenMaterialList(file);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->sgItems->rowCount(), 2);
    ASSERT_TRUE(TickAndLose(dialog, 1, QStringLiteral("1.5")));
    EXPECT_TRUE(IsFileModified(*file));

    NewRoutes();
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto sent = UploadedFile(file->ID());
    ASSERT_TRUE(sent) << "the ticked file was not uploaded";
    EXPECT_EQ(LostOf(*sent), QStringList{"Ballast 1.5 damaged"});
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
}

TEST_F(AccountFieldDay, ServiceModeWithUnsentWorkIsRefusedThenConfirmedTwiceAndTheNextSignInWorks)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto file = TurnIntoInstallation();
    ASSERT_TRUE(file);
    M* dialog = OpenMaterialList(file);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(TickAndLose(dialog, 0, QStringLiteral("1")));
    const qint64 filesBefore = LocalDB->ObjectManager().Count(TIBF_File::StaticClassInfo());
    ASSERT_GT(filesBefore, 0);

    // The second question names the file with unsent work; no keeps everything.
    messages.answers = {false};
    ASSERT_TRUE(EnterServiceMode(QStringLiteral("nobody"), QStringLiteral("wrong")));
    ASSERT_TRUE(WaitFor([&] { return !messages.questions.isEmpty(); }, 10000));
    EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("- ") + file->ClientInfo()->Company()))
        << messages.questions[0].toStdString();
    EXPECT_EQ(Navigation().CurrentView(), V::Account);
    EXPECT_EQ(LocalDB->ObjectManager().Count(TIBF_File::StaticClassInfo()), filesBefore);
    EXPECT_EQ(Settings()->Username(), StandIn::User());

    // Confirmed at the warning and at the question: the device starts over on Welcome.
    messages.questions.clear();
    messages.answers = {true};
    ASSERT_TRUE(EnterServiceMode(StandIn::User(), StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    EXPECT_EQ(messages.questions.size(), 1);
    for (const rtti::ClassInfo* wiped : {&TIBF_File::StaticClassInfo(), &TIBF_Program::StaticClassInfo(),
                                         &TIBF_AreaItemClassMapping::StaticClassInfo(), &TFOFileState::StaticClassInfo()})
        EXPECT_EQ(LocalDB->ObjectManager().Count(*wiped), 0) << wiped->name.toStdString();
    EXPECT_TRUE(QDir(GetPhotosFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(GetCSVFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(Settings()->SyncState()->IsFirstSyncDone());
    EXPECT_FALSE(Navigation().Back());

    // The next sign-in downloads the account again.
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_EQ(LocalDB->ObjectManager().Count(TIBF_File::StaticClassInfo()), filesBefore);
    EXPECT_FALSE(QDir(GetPhotosFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
}

// The service took every file but asked for their activity records later: no file is left unsent,
// only the records. Service mode's question names each by its file with "No" as its default; "No"
// keeps them, and the next synchronisation sends each once.
TEST_F(AccountFieldDay, ServiceModeNamesTheRecordsOwedAndNoKeepsThemForTheNextSynchronisation)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    service.Fail("FileActivities/Activity", "429", 100);
    ASSERT_TRUE(Navigation().Home() && OpenSynchronize() && Click(QStringLiteral("btnOk")) && WaitForSyncEnd());
    service.ClearFaults();
    const auto owed = PendingUploadActivities(*Settings()->SyncState());
    ASSERT_FALSE(owed.empty());

    messages.answers = {false};
    ASSERT_TRUE(EnterServiceMode(QStringLiteral("nobody"), QStringLiteral("other-pass")));
    ASSERT_TRUE(WaitFor([&] { return !messages.questions.isEmpty(); }, 10000));
    const QString question = messages.questions[0];
    for (const auto& record : owed)
        EXPECT_TRUE(question.contains(QStringLiteral("- ") + FileNoticeLabel(record.file)
                                      + QStringLiteral(": its activity record not yet recorded")))
            << question.toStdString();
    EXPECT_EQ(messages.defaultOf[question], TDefaultAnswer::No);
    EXPECT_EQ(Navigation().CurrentView(), V::Account);
    EXPECT_EQ(Settings()->Username(), StandIn::User());
    EXPECT_EQ(PendingUploadActivities(*Settings()->SyncState()).size(), owed.size());

    NewRoutes();
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    std::multiset<std::string> sent;
    for (const auto& request : service.Received("PUT FileActivities/Activity")) {
        const auto body = nlohmann::json::parse(request["body"].get<std::string>());
        if (body.value("activity", -1) == TRVXFileActivities::kUpload)
            sent.insert(body.value("fileID", ""));
    }
    for (const auto& record : owed)
        EXPECT_EQ(sent.count(record.fileID.toStdString()), 1u) << record.fileID.toStdString();
    EXPECT_TRUE(PendingUploadActivities(*Settings()->SyncState()).empty());
}

// Each user's External User ID stays his across the other's sign-in, on Account and at the service.
// The first user's change, typed on Account and unsent, keeps the second user's sign-in on Welcome,
// which names it; the first user, back, sends it under his own token. With nothing unsent, the
// second user's sign-in clears the device: Account shows the service's value for him, and his own
// change goes up under his token only.
class TwoUsersFieldDay : public AccountFieldDay {
protected:
    TwoUsersFieldDay() { service.AddAccount("second-tech", "second-pass", kSecondUser, "Sam Second", "EXT-77"); }

    // As after a refused password: the program starts on Welcome.
    void RestartOnWelcome()
    {
        const auto settings = Settings();
        settings->SetIsUserAndPasswordCorrect(false);
        LocalDB->ObjectManager().SaveOrUpdate(settings);
        LocalDB->ObjectManager().Flush();
        Restart();
    }
    bool SignInAs(const QString& user, const QString& password)
    {
        return WaitForView(V::Welcome, 10000) && TypeInto(QStringLiteral("edtURL"), service.Address())
               && TypeInto(QStringLiteral("edtUsername"), user) && TypeInto(QStringLiteral("edtPassword"), password)
               && Click(QStringLiteral("btnFinalizeAccountSetup")) && WaitForWelcomeRunEnd();
    }
    // On Account, the External User ID typed, then back Home, which stores it.
    bool TypeExternalUserID(const QString& id)
    {
        return Navigation().Home() && WaitForView(V::Home) && Click(QStringLiteral("btnAccount")) && WaitForView(V::Account)
               && TypeInto(QStringLiteral("edtExternalUserID"), id) && Navigation().Home() && WaitForView(V::Home);
    }
    // The External User ID of each user record posted, with the user whose token posted it.
    std::vector<std::pair<std::string, std::string>> UserRecordsPosted()
    {
        std::vector<std::pair<std::string, std::string>> posted;
        for (const auto& request : service.Received("POST Users/User"))
            posted.emplace_back(request["user"].get<std::string>(),
                                nlohmann::json::parse(request["body"].get<std::string>()).value("ExternalSystemUserID", ""));
        return posted;
    }
    bool AllRequestsOf(const std::string& user)
    {
        for (const auto& request : service.Requests())
            if (request["user"] != user && request["route"] != "Tokens/Token")
                return false;
        return true;
    }

    static constexpr const char* kSecondUser = "{B0000000-0000-4000-8000-00000000000B}";
};

TEST_F(TwoUsersFieldDay, EachUsersExternalUserIdStaysHisAcrossTheOthersSignIn)
{
    ASSERT_TRUE(SignInAs(StandIn::User(), StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    const std::string firstUser = Settings()->UserID().GetValueOrDefault().toStdString();
    ASSERT_TRUE(TypeExternalUserID(QStringLiteral("EXT-FIRST")));
    RestartOnWelcome();

    NewRoutes();
    ASSERT_TRUE(SignInAs(QStringLiteral("second-tech"), QStringLiteral("second-pass")));
    EXPECT_EQ(Navigation().CurrentView(), V::Welcome);
    const QString held = TextOf(QStringLiteral("lblDeviceHeld"));
    EXPECT_TRUE(held.contains(QStringLiteral("Dana Field (fieldtech)"))) << held.toStdString();
    EXPECT_TRUE(held.contains(QStringLiteral("the External User ID changed to \"EXT-FIRST\""))) << held.toStdString();
    EXPECT_EQ(NewRoutes(), (std::vector<std::string>{"POST Tokens/Token", "DELETE Tokens/Token"}));

    ASSERT_TRUE(SignInAs(StandIn::User(), StandIn::Password()));
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_EQ(UserRecordsPosted(), (std::vector<std::pair<std::string, std::string>>{{firstUser, "EXT-FIRST"}}));
    EXPECT_TRUE(AllRequestsOf(firstUser));
    RestartOnWelcome();

    NewRoutes();
    ASSERT_TRUE(SignInAs(QStringLiteral("second-tech"), QStringLiteral("second-pass")));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(Click(QStringLiteral("btnAccount")) && WaitForView(V::Account));
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("edtExternalUserID"))->text(), "EXT-77");
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("edtUsername"))->text(), "second-tech");
    ASSERT_TRUE(TypeExternalUserID(QStringLiteral("EXT-SECOND")));
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_EQ(UserRecordsPosted(), (std::vector<std::pair<std::string, std::string>>{{kSecondUser, "EXT-SECOND"}}));
    EXPECT_TRUE(AllRequestsOf(kSecondUser));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
}


// The device's user across kills and a user name that the service gives to a new account.
class DeviceUserFieldDay : public TwoUsersFieldDay {
protected:
    // The store file as it is now: what a kill at this moment leaves for the next start.
    static QByteArray StoreNow()
    {
        QFile store(LocalDB->FileName());
        return store.open(QIODevice::ReadOnly) ? store.readAll() : QByteArray();
    }
    // The program killed when `store` was taken, and started again.
    void RestartFrom(const QByteArray& store)
    {
        const QString path = LocalDB->FileName();
        Close();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(store), store.size());
        file.close();
        Start();
    }
    // Once Welcome's run has led to Home: the file count Home shows, the catalogue files on the
    // device, and whether the requests since they were last cleared were a whole first synchronisation.
    struct Downloaded {
        QString home;
        int catalogueFiles = 0;
        bool fullFirstSync = false;
    };
    Downloaded OnHome()
    {
        Downloaded seen;
        if (!WaitForView(V::Home))
            return seen;
        const auto routes = service.Routes();
        seen.fullFirstSync = Holds(routes, "GET ValueListTypes") && Holds(routes, "GET Programs/AssignedPrograms")
                             && Holds(routes, "GET AreaItems/AreaItemsForUserAsZIP") && Holds(routes, "GET Files/AssignedFiles");
        seen.home = TextOf(QStringLiteral("lblFileCount"));
        seen.catalogueFiles = int(QDir(GetCSVFolder()).entryList(QDir::Files).size());
        return seen;
    }
    // Home, then Synchronize, then Sync Now, until the run ends whatever its outcome.
    bool SyncNow()
    {
        return Navigation().Home() && OpenSynchronize() && Click(QStringLiteral("btnOk")) && WaitForSyncEnd();
    }

    static constexpr const char* kRemadeUser = "{C0000000-0000-4000-8000-00000000000C}";
    static constexpr const char* kRemadeAgain = "{D0000000-0000-4000-8000-00000000000D}";
};

// A clear killed half-way (service mode's, and the automatic one when another user with nothing of
// the first user's unsent signs in on Welcome) is finished at the next start, which opens Welcome;
// the next sign-in runs the whole first synchronisation and Home shows the files and catalogue.
TEST_F(DeviceUserFieldDay, AClearKilledHalfWayIsFinishedAtTheNextStartAndTheNextSignInDownloadsEverything)
{
    for (const bool serviceMode : {true, false}) {
        SCOPED_TRACE(serviceMode ? "service mode" : "another user on Welcome");
        if (serviceMode) {
            ASSERT_TRUE(SignInAs(StandIn::User(), StandIn::Password()));
        } else {
            RestartOnWelcome();
            ASSERT_TRUE(SignInAs(StandIn::User(), StandIn::Password()));
        }
        ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
        ASSERT_FALSE(QDir(GetCSVFolder()).entryList(QDir::Files).isEmpty());

        // Killed once the case files have left the store, before the definitions.
        int removed = 0;
        SetDeviceClearStepHook([&] {
            if (++removed == 3)
                throw std::runtime_error("killed");
        });
        const auto noHook = qScopeGuard([] { SetDeviceClearStepHook({}); });
        const QString user = serviceMode ? StandIn::User() : QStringLiteral("second-tech");
        const QString password = serviceMode ? StandIn::Password() : QStringLiteral("second-pass");
        messages.answers = {true};
        if (serviceMode) {
            ASSERT_TRUE(EnterServiceMode(user, password));
        } else {
            RestartOnWelcome();
            ASSERT_TRUE(SignInAs(user, password));
        }
        ASSERT_TRUE(WaitFor([&] { return removed >= 3; }, 10000));
        SetDeviceClearStepHook({});
        NewRoutes();
        Restart();

        ASSERT_TRUE(WaitForView(V::Welcome, 10000));
        if (Find<QAbstractButton>(QStringLiteral("btnFinalizeAccountSetup"))->isEnabled()) {
            ASSERT_TRUE(SignInAs(user, password));
        }
        const Downloaded seen = OnHome();
        EXPECT_TRUE(seen.fullFirstSync);
        EXPECT_EQ(seen.home, "2 Files");
        EXPECT_GT(seen.catalogueFiles, 0);
        EXPECT_EQ(Settings()->Username(), user);
        messages.messages.clear();
    }
}

// A kill while the service has not yet answered another user's sign-in leaves the store the first
// user's as a whole: after the restart Welcome names him and shows his unsent work; the other
// user's next sign-in is told to sign in as the first user, and the service gets nothing but the
// sign-in and its end.
TEST_F(DeviceUserFieldDay, AKillBeforeTheServiceAnswersAnotherUsersSignInLeavesTheStoreTheFirstUsers)
{
    ASSERT_TRUE(SignInAs(StandIn::User(), StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    const QString firstUser = Settings()->UserID().GetValueOrDefault();
    ASSERT_TRUE(TypeExternalUserID(QStringLiteral("EXT-FIRST")));
    RestartOnWelcome();

    service.Fail("Tokens/Token", "slow", 1, 1500);
    ASSERT_TRUE(WaitForView(V::Welcome, 10000) && TypeInto(QStringLiteral("edtURL"), service.Address())
                && TypeInto(QStringLiteral("edtUsername"), QStringLiteral("second-tech"))
                && TypeInto(QStringLiteral("edtPassword"), QStringLiteral("second-pass"))
                && Click(QStringLiteral("btnFinalizeAccountSetup")));
    ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("memStatus")).contains(QStringLiteral("Processing step 1")); }));
    const QByteArray atKill = StoreNow();
    ASSERT_TRUE(WaitForWelcomeRunEnd());
    RestartFrom(atKill);

    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    const auto kept = Settings();
    EXPECT_EQ(kept->Username(), StandIn::User());
    EXPECT_EQ(kept->UserID().GetValueOrDefault(), firstUser);
    EXPECT_EQ(kept->FullName().GetValueOrDefault(), "Dana Field");
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("edtUsername"))->text(), StandIn::User());
    EXPECT_TRUE(Find(QStringLiteral("rectDeviceHeld"))->isVisible());
    const QString held = TextOf(QStringLiteral("lblDeviceHeld"));
    for (const QString& said : {QStringLiteral("This device holds work of Dana Field (fieldtech)"),
                                QStringLiteral("the External User ID changed to \"EXT-FIRST\""),
                                QStringLiteral("To send it, sign in as Dana Field (fieldtech).")})
        EXPECT_TRUE(held.contains(said)) << said.toStdString() << "\n" << held.toStdString();

    NewRoutes();
    ASSERT_TRUE(SignInAs(QStringLiteral("second-tech"), QStringLiteral("second-pass")));
    EXPECT_EQ(Navigation().CurrentView(), V::Welcome);
    EXPECT_TRUE(TextOf(QStringLiteral("lblDeviceHeld")).contains(QStringLiteral("To send it, sign in as Dana Field (fieldtech).")))
        << TextOf(QStringLiteral("lblDeviceHeld")).toStdString();
    EXPECT_EQ(NewRoutes(), (std::vector<std::string>{"POST Tokens/Token", "DELETE Tokens/Token"}));
    EXPECT_EQ(Settings()->UserID().GetValueOrDefault(), firstUser);
}

// The account is made again on the service under the same user name. With nothing of the user's
// unsent, Sync clears the device and its completion says so and why; with his work unsent, it says
// that the service now knows the name as another account and offers the clear with service mode's
// question, where "No" keeps everything. Either way Close This Window leads to the new account's
// first synchronisation, and nothing of the old account's work reaches the new one.
TEST_F(DeviceUserFieldDay, TheSameUserNameUnderANewIdSaysWhatHappenedAndClearsOnlyWhatMayBeLost)
{
    const auto cleared = [&](const char* newID) {
        EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Device Cleared");
        const QString detail = TextOf(QStringLiteral("lblSuccess"));
        EXPECT_TRUE(detail.contains(QStringLiteral("This device is cleared for fieldtech: the service now knows this user "
                                                   "name as another account than Dana Field (fieldtech)")))
            << detail.toStdString();
        EXPECT_FALSE(Find<QAbstractButton>(QStringLiteral("btnOk"))->isVisible());
        NewRoutes();
        ASSERT_TRUE(Click(QStringLiteral("btnCloseThisWindow")));
        ASSERT_TRUE(WaitForView(V::Welcome, 10000));
        const Downloaded seen = OnHome();
        EXPECT_TRUE(seen.fullFirstSync);
        EXPECT_EQ(seen.home, "2 Files");
        EXPECT_EQ(Settings()->UserID().GetValueOrDefault(), newID);
        EXPECT_TRUE(AllRequestsOf(newID));
        EXPECT_TRUE(service.Received("POST Users/User").empty());
        EXPECT_EQ(Settings()->UserData()->externalSystemUserID().GetValueOrDefault(), "EXT-NEW");
    };

    // Nothing unsent: cleared at once, and told.
    ASSERT_TRUE(SignInAs(StandIn::User(), StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    service.AddAccount(StandIn::User().toStdString(), StandIn::Password().toStdString(), kRemadeUser, "Dana Field", "EXT-NEW");
    ASSERT_TRUE(SyncNow());
    cleared(kRemadeUser);

    // Unsent work: told what happened, and the clear offered.
    ASSERT_TRUE(TypeExternalUserID(QStringLiteral("EXT-FIRST")));
    service.AddAccount(StandIn::User().toStdString(), StandIn::Password().toStdString(), kRemadeAgain, "Dana Field", "EXT-NEW");
    ASSERT_TRUE(SyncNow());
    const QString detail = TextOf(QStringLiteral("lblSuccess"));
    for (const QString& said : {QStringLiteral("service now knows the user name fieldtech as another account than Dana "
                                               "Field (fieldtech), whose work on this device is not sent yet"),
                                QStringLiteral("the External User ID changed to \"EXT-FIRST\""),
                                QStringLiteral("tap Clear This Device")})
        EXPECT_TRUE(detail.contains(said)) << said.toStdString() << "\n" << detail.toStdString();
    EXPECT_FALSE(detail.contains(QStringLiteral("sign in as"))) << detail.toStdString();
    ASSERT_TRUE(Find<QAbstractButton>(QStringLiteral("btnClearDevice"))->isVisible());

    messages.answers = {false};
    ASSERT_TRUE(Click(QStringLiteral("btnClearDevice")));
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("the External User ID changed to \"EXT-FIRST\"")))
        << messages.questions[0].toStdString();
    EXPECT_EQ(messages.defaultOf[messages.questions[0]], TDefaultAnswer::No);
    EXPECT_EQ(Settings()->UserID().GetValueOrDefault(), kRemadeUser);
    EXPECT_EQ(Settings()->UserData()->externalSystemUserID().GetValueOrDefault(), "EXT-FIRST");
    EXPECT_EQ(Navigation().CurrentView(), V::Synchronize);

    messages.answers = {true};
    ASSERT_TRUE(Click(QStringLiteral("btnClearDevice")));
    cleared(kRemadeAgain);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
}

// A clear that stops after its first write (the store failed under it) has already let go of the
// old account: the window offers no second run on the half-cleared store, the next run finishes
// the clear first, and nothing of the old account's unsent work reaches the account that signs in.
TEST_F(DeviceUserFieldDay, AClearThatStopsHalfWaySendsNoneOfTheOldAccountsWorkToTheNewOne)
{
    ASSERT_TRUE(SignInAs(StandIn::User(), StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto file = Anchor()->TransferFiles().ToVector().front();
    const QUuid fileID = file->ID();
    GetFileState(*file)->SetIsModified(true);
    application->SaveAnchor();
    service.AddAccount(StandIn::User().toStdString(), StandIn::Password().toStdString(), kRemadeUser, "Dana Field", "EXT-NEW");
    ASSERT_TRUE(SyncNow());
    ASSERT_TRUE(Find<QAbstractButton>(QStringLiteral("btnClearDevice"))->isVisible());

    // The clear stops before the case files leave the store.
    int removed = 0;
    SetDeviceClearStepHook([&] {
        if (++removed == 1)
            throw std::runtime_error("disk I/O error");
    });
    const auto noHook = qScopeGuard([] { SetDeviceClearStepHook({}); });
    messages.answers = {true};
    ASSERT_TRUE(Click(QStringLiteral("btnClearDevice")));
    ASSERT_EQ(removed, 1);
    SetDeviceClearStepHook({});

    // Whatever the window offers next.
    if (Find<QAbstractButton>(QStringLiteral("btnOk"))->isVisible()) {
        ASSERT_TRUE(Click(QStringLiteral("btnOk")) && WaitForSyncEnd());
    } else {
        ASSERT_TRUE(Click(QStringLiteral("btnCloseThisWindow")));
    }
    const Downloaded seen = OnHome();
    EXPECT_EQ(UploadedFile(fileID), nullptr);
    EXPECT_TRUE(service.Received("POST Files/PostOrPutFile").empty());
    EXPECT_EQ(seen.home, "2 Files");
    EXPECT_EQ(Settings()->UserID().GetValueOrDefault(), kRemadeUser);
}
}
