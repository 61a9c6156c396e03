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

#include "components/FOListView.h"
#include "model/json/StageModels.h"
#include "screens/account/Account.h"
#include "screens/account/ServiceMode.h"
#include "screens/casefile/SubControllerMaterialList.h"
#include "screens/casefile/CaseData.h"

#include <QCheckBox>
#include <QDir>
#include <QPointer>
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

}
