// The account screen on real widgets (offscreen) over an application with a store of its own: what
// it shows and stores, the password taken when its field is left, the service-mode dialog's pages,
// and the wipe with its second question about unsent work (files, photos and records owed), whose
// default keeps the data.
#include "app/AppFixture.h"
#include "app/ScriptedMessageService.h"
#include "support/StoredColumn.h"
#include "support/WaitFor.h"

#include "app/BuildInfo.h"
#include "cloud/PendingActivities.h"
#include "components/CorvaneButton.h"
#include "components/PartNavigationHeader.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"
#include "screens/account/Account.h"
#include "screens/account/ServiceMode.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using V = TViewEnum;

// A search index whose load is running until it is stopped; it notes how many catalogue files
// were still there at that moment.
class RunningIndex final : public IAreaItemLookup {
public:
    void Initialize() override { running = true; }
    bool IsListAvailable() const override { return !running; }
    bool IsThreadRunning() const override { return running; }
    bool IsPaused() const override { return paused; }
    void Pause() override { paused = true; }
    void Resume() override { paused = false; }
    // The files are counted before the flag drops, so the number tells whether the catalogue
    // folder still had its content when the load was told to stop.
    void TerminateThread() override
    {
        catalogueFilesAtStop = int(QDir(GetCSVFolder()).entryList(QDir::Files).size());
        running = false;
    }
    // The index counts as loading from construction, so a test can install it without calling
    // Initialize().
    bool running = true;
    bool paused = false;
    // -1 means the index was not stopped at all; 0 would mean that it was stopped after the folder
    // had been emptied.
    int catalogueFilesAtStop = -1;
};

// The fixture stores one complete settings row, opens the account screen on it and gives the tests
// helpers that work through real clicks and keys. Stored() then reads back what reached the store,
// while App() shows what the running application holds in memory.
class AccountScreen : public ::testing::Test {
protected:
    AccountScreen()
    {
        app.RegisterScreens({V::Home, V::Welcome});
        account = std::make_unique<TAccount>();
        account->resize(768, 1024);
        auto settings = TBOBaseObject::Create<TFOSettings>();
        settings->SetPortalURL(QStringLiteral("https://service.example.com"));
        settings->SetUsername(QStringLiteral("fieldtech"));
        settings->SetPassword(QStringLiteral("field-pass"));
        settings->SetCompany(QStringLiteral("Bright Energy"));
        // The user ID, the sync log and the flags below start with values that a wipe has to
        // change, or visibly has to leave alone; with empty defaults the wipe test could not tell
        // the difference.
        settings->SetUserID(NString(QStringLiteral("U-7")));
        settings->SetLastSyncLog(NString(QStringLiteral("Sync Complete")));
        settings->SetIsUserAndPasswordCorrect(true);
        settings->SetSyncState(TBOBaseObject::Create<TFOSyncState>());
        settings->SyncState()->SetIsFirstSyncDone(true);
        settings->SyncState()->SetIsLogosDownloaded(NBool(true));
        settings->SetUserData(TBOBaseObject::Create<TFOUserData>());
        settings->UserData()->SetexternalSystemUserID(NString(QStringLiteral("EXT-1")));
        settings->UserData()->SetexternalSystemUserPWD(NString(QStringLiteral("ext-pass")));
        // The upload mark starts as false, so a later true can only come from an edit made in a
        // test.
        settings->UserData()->SetisExternalSystemUserIDUpdated(NBool(false));
        settings->UserData()->Setemail(QStringLiteral("tech@example.com"));
        app.Objects().Save(settings);
        // The row is written out before the application reloads its settings, so that the
        // application and the screen start from this account.
        app.Objects().Flush();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        App().presentationController.InitializeControllers();
        account->show();
        // Focus moves between the edits as on a device: the window is the active one.
        account->activateWindow();
        // Qt gives keyboard focus to a widget only in the active window. Without this wait
        // setFocus() would not make one edit lose the focus to another, and the tests that rely on
        // a field being left would fail.
        EXPECT_TRUE(QTest::qWaitForWindowActive(account.get()));
        // Home is presented first so that it lies beneath the account screen, and the header's
        // left button has a view to go back to.
        EXPECT_TRUE(Navigation().PresentView(V::Home));
        EXPECT_TRUE(Navigation().PresentView(V::Account));
    }

    TFOApplication& App() { return app.App(); }
    TPresentationController& Navigation() { return App().presentationController; }
    TControllerAccount& Controller() { return account->Controller(); }
    // The settings row as stored.
    std::shared_ptr<TFOSettings> Stored()
    {
        // Clearing the session first makes the query build a new object from the row instead of
        // handing back one that is already loaded with unsaved changes. Objects fetched earlier
        // are no longer the session's, which is why some tests reload the application's settings
        // after calling this.
        app.Objects().Clear();
        return app.Objects().FindFirst<TFOSettings>();
    }
    // Replaces the text by key events, as a user would, so the edit's own typing signals fire.
    // Taking the focus first also completes whichever field had it before. An empty text leaves
    // the field empty.
    static void Retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // A failed assertion here ends this helper but not the test that called it; the calling test
    // goes on and is still reported as failed.
    void LeaveAndReturn()
    {
        ASSERT_TRUE(Navigation().PresentView(V::Home));
        ASSERT_TRUE(Navigation().PresentView(V::Account));
    }
    // Callers keep the result in a QPointer, because the dialog is deleted after it closes and the
    // pointer then turns null by itself.
    TSubControllerAccount* OpenServiceMode()
    {
        QTest::mouseClick(account->lblVersion, Qt::LeftButton);
        return Controller().ServiceDialog();
    }
    // Types into the dialog's page and taps its Done (Next) button.
    static void Next(TSubControllerAccount* dialog, QLineEdit* edit = nullptr, const QString& text = QString())
    {
        // Without an edit the page is confirmed as it stands, which serves the warning page and
        // the attempt with an empty password.
        if (edit)
            Retype(edit, text);
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    }
    // A downloaded file with its client, a photo note whose picture is on the device, and its state.
    std::shared_ptr<TIBF_File> AddFile(const QString& company)
    {
        // Every call uses the same file ID and the same photo name, so two files made here differ
        // by their company alone, and that is the text the tests look for in the question.
        auto file = TBOBaseObject::Create<TIBF_File>();
        file->SetFileID(QStringLiteral("1042"));
        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        client->SetCompany(company);
        // The client and the file are linked from both sides before anything is saved.
        client->Set_File(file);
        file->SetClientInfo(client);
        file->SetFileNotes(NString(
            QStringLiteral(R"({"photoNotes":[{"id":"N1","hash":"","text":"front","photoPath":"FRONT.jpg","isReadOnly":false}],"textNotes":[]})")));
        std::dynamic_pointer_cast<TIBF_UserExtension>(App().StartupObject().AnchorObject())->TransferFiles().Add(file);
        // The file is saved before its state is created, and the second save stores that state.
        App().SaveAnchor();
        GetOrCreateFileState(*file);
        App().SaveAnchor();
        return file;
    }
    static void WriteFile(const QString& path)
    {
        // The folder is created when missing, nested ones included, so a path such as
        // "sub/kept.jpg" needs no preparation. The tests look at whether a file exists, not at its
        // content.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Lists the files directly in the folder; subfolders and what they hold do not appear.
    static QStringList FilesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files); }

    // Members are destroyed in reverse order: the screen goes first, while the application it
    // works on still exists, and the message service outlasts both. Keep this order when adding
    // members.
    ScriptedMessageService messages;
    AppFixture app;
    std::unique_ptr<TAccount> account;
};

TEST_F(AccountScreen, ShowsTheAccountAndCopiesTheLog)
{
    EXPECT_EQ(account->lblCompany->text(), "Bright Energy");
    EXPECT_EQ(account->edtUsername->text(), "fieldtech");
    // The user name is display only on this screen; the service-mode dialog has the field that
    // changes it.
    EXPECT_FALSE(account->edtUsername->isEnabled());
    EXPECT_EQ(account->edtPassword->text(), "field-pass");
    EXPECT_EQ(account->edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(account->edtExternalUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(account->edtExternalUserID->text(), "EXT-1");
    EXPECT_EQ(account->NavigationHeader1->lblTitle->text(), "Account");
    EXPECT_EQ(account->lblVersion->text(), "URL: https://service.example.com, " + GetBuildString());
    EXPECT_EQ(account->memStatus->toPlainText(), "Sync Complete");
    QTest::mouseClick(account->btnCopyToClipboard, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Sync Complete");
    QTest::mouseClick(account->NavigationHeader1->btnLeft, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Navigation().CurrentView() == V::Home; }));
}

// The password is taken when its field is left, never keystroke by keystroke; leaving the screen
// stores it with the external credentials, whose id alone marks them for upload.
TEST_F(AccountScreen, LeavingStoresThePasswordAndExternalCredentialsAndMarksAChangedExternalID)
{
    // The cases run in order on one store, each starting from what the one before left. The third
    // changes EXT-1 to EXT-2 and raises the mark. The fourth types EXT-1 again, but nothing has
    // been sent in between, so the mark must still be true although the id is back at its first
    // value.
    const struct {
        const char* name;
        QString externalID;
        QString externalPassword;
        bool flagged;
    } cases[] = {{"unchanged", "EXT-1", "ext-pass", false},
                 {"password only", "EXT-1", "new-ext-pass", false},
                 {"id changed", "EXT-2", "new-ext-pass", true},
                 {"id back, flag stays until sent", "EXT-1", "new-ext-pass", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Retype(account->edtExternalUserID, c.externalID);
        Retype(account->edtExternalUserPassword, c.externalPassword);
        LeaveAndReturn();
        const auto data = Stored()->UserData();
        EXPECT_EQ(data->externalSystemUserID().GetValueOrDefault(), c.externalID);
        EXPECT_EQ(data->externalSystemUserPWD().GetValueOrDefault(), c.externalPassword);
        EXPECT_EQ(data->isExternalSystemUserIDUpdated().GetValueOrDefault(), c.flagged);
        // Stored() has cleared the session, so the application takes its settings up again before
        // the next case types into the fields.
        App().StartupObject().ReloadSettings();
    }

    Retype(account->edtPassword, QStringLiteral("new-pass"));
    EXPECT_EQ(App().StartupObject().CompleteSettings()->Password(), "field-pass");
    account->edtExternalUserID->setFocus();  // the password field is left
    EXPECT_EQ(App().StartupObject().CompleteSettings()->Password(), "new-pass");
    // Up to here the new password was checked in the application's memory; leaving the screen must
    // also bring it to the store.
    LeaveAndReturn();
    EXPECT_EQ(Stored()->Password(), "new-pass");
    EXPECT_EQ(account->edtPassword->text(), "new-pass");
}

// An external credential is stored as soon as its field is completed, without leaving the screen.
TEST_F(AccountScreen, AnExternalCredentialIsStoredWhenItsFieldIsLeft)
{
    Retype(account->edtExternalUserID, QStringLiteral("EXT-9"));
    // Moving the focus to the neighbouring field is the only trigger here; no view changes.
    account->edtExternalUserPassword->setFocus();
    const auto data = Stored()->UserData();
    // The data was fetched before this reload, so the checks below see what the change of focus
    // alone had stored.
    App().StartupObject().ReloadSettings();
    EXPECT_EQ(data->externalSystemUserID().GetValueOrDefault(), "EXT-9");
    EXPECT_TRUE(data->isExternalSystemUserIDUpdated().GetValueOrDefault());
}

// An external credential typed and left standing is stored once typing pauses, so a program killed
// before the field is left keeps it.
TEST_F(AccountScreen, AnExternalCredentialIsStoredWhenTypingPauses)
{
    account->edtExternalUserID->setFocus();
    account->edtExternalUserID->clear();
    QTest::keyClicks(account->edtExternalUserID, QStringLiteral("EXT-7"));
    const auto data = App().StartupObject().CompleteSettings()->UserData();
    // The column is read straight from the store, since the object in memory could already hold
    // the text without it having been saved. The test polls because saving follows some time after
    // the last key.
    ASSERT_TRUE(WaitFor([&] { return StoredText(*data, QStringLiteral("externalSystemUserID")) == "EXT-7"; }));
    // The field still has the focus, which rules out that leaving it caused the save.
    EXPECT_TRUE(account->edtExternalUserID->hasFocus());
    EXPECT_EQ(StoredText(*data, QStringLiteral("isExternalSystemUserIDUpdated")), "1");
}

// Walks the dialog through its password, warning and account pages, trying a refused input on the
// first and the last, and then cancels from two different pages.
TEST_F(AccountScreen, TheServiceDialogRefusesAWrongCodeAndAnEmptyPasswordAndCancelChangesNothing)
{
    QPointer<TSubControllerAccount> dialog = OpenServiceMode();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->view->lblTitle->text(), "Enter Service Mode");
    EXPECT_EQ(dialog->view->btnDone->text(), "->Next");
    Next(dialog, dialog->edtServicePassword, QStringLiteral("QZVK"));  // another letter case
    // A refusal keeps the dialog on the same page, so the next attempt can go into the same field.
    EXPECT_EQ(dialog->StageIndex(), TSubControllerAccount::PasswordStage);
    EXPECT_EQ(dialog->lblServicePasswordMessage->text(),
              "The entered password is not correct! You need to enter the SERVICE password...");
    Next(dialog, dialog->edtServicePassword, kDefaultServiceAccessCode);
    EXPECT_EQ(dialog->StageIndex(), TSubControllerAccount::WarningStage);
    // The stage number is what the controller believes; the current widget is what the user sees.
    // Both have to move together.
    EXPECT_EQ(dialog->tcFlow->currentWidget()->objectName(), "tiWarning");
    Next(dialog);
    EXPECT_EQ(dialog->view->btnDone->text(), "Done");
    EXPECT_EQ(dialog->edtServiceURL->text(), "https://service.example.com");
    EXPECT_EQ(dialog->edtUserName->text(), "fieldtech");
    // The address and user name are filled in from the settings but the password is not, so
    // confirming this page untouched must be refused.
    EXPECT_TRUE(dialog->edtPassword->text().isEmpty());
    Next(dialog);
    EXPECT_EQ(dialog->lblPasswordInvalid->text(), "Please enter your user password!");
    // The refusal must leave the dialog open; this is checked before its Cancel button is reached
    // through the pointer.
    ASSERT_TRUE(dialog && !dialog->IsClosed());
    QTest::mouseClick(dialog->view->btnCancel, Qt::LeftButton);
    // Waits for both the dialog's deletion and the controller's own flag, so that the second
    // dialog below starts from a finished first one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog && !Controller().IsServiceModeRunning(); }));

    // A click on the grey layer on the warning page is a Cancel too.
    dialog = OpenServiceMode();
    ASSERT_TRUE(dialog);
    Next(dialog, dialog->edtServicePassword, kDefaultServiceAccessCode);
    // The point lies close to the layer's corner, away from the dialog's own controls.
    QTest::mouseClick(dialog->background(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog && !Controller().IsServiceModeRunning(); }));
    EXPECT_EQ(Navigation().CurrentView(), V::Account);
    EXPECT_EQ(Stored()->Username(), "fieldtech");
    EXPECT_TRUE(Stored()->SyncState()->IsFirstSyncDone());
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(AccountScreen, TheAccessCodeIsASettingOfTheDeviceConfiguration)
{
    // The configuration is written after the screen has been built, so the code has to be looked
    // up when it is needed and not remembered from the start.
    app.WriteDocument(QStringLiteral("config.xml"), "[service]\naccesscode=Open-Sesame\n");
    EXPECT_EQ(ServiceAccessCode(), "Open-Sesame");
    QPointer<TSubControllerAccount> dialog = OpenServiceMode();
    ASSERT_TRUE(dialog);
    // A configured code replaces the built-in one; it is not accepted beside it.
    Next(dialog, dialog->edtServicePassword, kDefaultServiceAccessCode);
    EXPECT_EQ(dialog->StageIndex(), TSubControllerAccount::PasswordStage);
    Next(dialog, dialog->edtServicePassword, QStringLiteral("Open-Sesame"));
    EXPECT_EQ(dialog->StageIndex(), TSubControllerAccount::WarningStage);
}

TEST_F(AccountScreen, ServiceModeWithUnsentWorkAsksAgainAndOnlyThenWipesTheDeviceForTheNewAccount)
{
    // The application takes ownership with reset(), and the test keeps the plain pointer to look
    // inside. It is read again after the wipe, so the application must not have dropped the index
    // by then.
    auto* index = new RunningIndex;
    App().areaItemlookup.reset(index);
    const auto file = AddFile(QStringLiteral("Harbor Bakery"));
    AddFile(QStringLiteral("Elm Street Laundry"));  // downloaded, untouched: nothing to lose
    // This mark alone puts Harbor Bakery into the question; the other file stays unmarked and must
    // not be named.
    GetFileState(*file)->SetIsModified(true);
    // A row of a type that does not belong to a file shows that the wipe reaches further than the
    // downloaded files.
    auto program = TBOBaseObject::Create<TIBF_Program>();
    app.Objects().Save(program);
    App().SaveAnchor();
    const QString photos = GetPhotosFolder();
    const QString catalogue = GetCSVFolder();
    WriteFile(QDir(photos).filePath(QStringLiteral("FRONT.jpg")));
    // A file in a subfolder marks the limit of the wipe, which empties the photo folder itself but
    // does not descend.
    WriteFile(QDir(photos).filePath(QStringLiteral("sub/kept.jpg")));
    WriteFile(QDir(catalogue).filePath(QStringLiteral("Lamps.csv")));
    WriteFile(QDir(GetLogosFolder()).filePath(QStringLiteral("logo.png")));

    auto confirm = [&](bool secondAnswer) {
        // The answer is laid ready before the dialog opens, because the question comes up while
        // the last page is being confirmed.
        messages.answers = {secondAnswer};
        QPointer<TSubControllerAccount> dialog = OpenServiceMode();
        ASSERT_TRUE(dialog);
        Next(dialog, dialog->edtServicePassword, kDefaultServiceAccessCode);
        Next(dialog);
        Retype(dialog->edtServiceURL, QStringLiteral("https://other.example.com"));
        Retype(dialog->edtUserName, QStringLiteral("newtech"));
        Next(dialog, dialog->edtPassword, QStringLiteral("new-pass"));
        // Waits for any question to be on record, so the list has to be empty when this helper
        // starts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.questions.isEmpty(); }));
    };

    // Refused at the second question: everything stays.
    confirm(false);
    ASSERT_EQ(messages.questions.size(), 1);
    const QString question = messages.questions[0];
    EXPECT_TRUE(question.contains("- Harbor Bakery")) << question.toStdString();
    EXPECT_FALSE(question.contains("Elm Street Laundry")) << question.toStdString();
    // The count is one although the notes of both files name FRONT.jpg.
    EXPECT_TRUE(question.contains("- 1 photo(s) not yet sent")) << question.toStdString();
    // Return keeps the data.
    EXPECT_EQ(messages.defaultOf[question], TDefaultAnswer::No);
    // The question is recorded before its answer has taken effect, so the checks on what was kept
    // wait until service mode has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Controller().IsServiceModeRunning(); }));
    EXPECT_EQ(Navigation().CurrentView(), V::Account);
    EXPECT_EQ(app.Objects().Count(TIBF_File::StaticClassInfo()), 2);
    EXPECT_EQ(FilesIn(photos), QStringList{"FRONT.jpg"});
    EXPECT_EQ(Stored()->Username(), "fieldtech");
    // After a refusal even the catalogue load goes on undisturbed.
    EXPECT_TRUE(index->running);

    // Confirmed: the device is handed over.
    messages.questions.clear();
    confirm(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Navigation().CurrentView() == V::Welcome; }));
    // Going back from the welcome screen must not lead to the account screen. The test for an
    // empty stack comes first because back() may not be called on an empty container.
    EXPECT_TRUE(Navigation().ViewStack().empty() || Navigation().ViewStack().back() != V::Account);
    // Lamps.csv is the one catalogue file, so 1 proves the right order; 0 would mean the folder
    // was emptied first, and -1 that the loader was not stopped.
    EXPECT_EQ(index->catalogueFilesAtStop, 1) << "the loader must end before its folder is emptied";
    for (const rtti::ClassInfo* wiped : {&TIBF_File::StaticClassInfo(), &TIBF_Program::StaticClassInfo(),
                                         &TIBF_ClientInfo::StaticClassInfo(), &TFOFileState::StaticClassInfo()})
        EXPECT_EQ(app.Objects().Count(*wiped), 0) << wiped->name.toStdString();
    EXPECT_TRUE(FilesIn(photos).isEmpty());
    EXPECT_TRUE(FilesIn(catalogue).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(photos).filePath(QStringLiteral("sub/kept.jpg"))));
    // The logos survive the change of account, and the flag that says they are downloaded, checked
    // further down, has to stay true with them.
    EXPECT_EQ(FilesIn(GetLogosFolder()), QStringList{"logo.png"});

    const auto settings = Stored();
    EXPECT_EQ(settings->PortalURL(), "https://other.example.com");
    EXPECT_EQ(settings->Username(), "newtech");
    EXPECT_EQ(settings->Password(), "new-pass");
    // The company is kept, while what was learnt about the previous user, such as the user ID, the
    // sync log and the confirmed login, is reset.
    EXPECT_EQ(settings->Company(), "Bright Energy");
    EXPECT_FALSE(settings->IsUserAndPasswordCorrect());
    EXPECT_FALSE(settings->UserID().HasValue());
    EXPECT_FALSE(settings->LastSyncLog().HasValue());
    EXPECT_TRUE(settings->FileStates().ToVector().empty());
    // The references taken here and below reach into the settings row, so the variable holding it
    // has to stay in scope until the last check.
    const TFOSyncState& state = *settings->SyncState();
    EXPECT_FALSE(state.IsFirstSyncDone());
    EXPECT_EQ(state.IsUserLoaded(), NBool(false));
    EXPECT_EQ(state.IsLogosDownloaded(), NBool(true));
    // Nothing of the previous user is left to be sent to the new account.
    const TFOUserData& data = *settings->UserData();
    EXPECT_TRUE(data.externalSystemUserID().GetValueOrDefault().isEmpty());
    EXPECT_TRUE(data.externalSystemUserPWD().GetValueOrDefault().isEmpty());
    EXPECT_FALSE(data.isExternalSystemUserIDUpdated().GetValueOrDefault());
    EXPECT_TRUE(data.email().isEmpty());
}

// Activity records the service is still owed are unsent work too, also once their files have left
// the device: the question names each by its file, offers no as its default, and no keeps them.
TEST_F(AccountScreen, ServiceModeWithOnlyRecordsOwedAsksNamingTheirFilesAndNoKeepsThem)
{
    AddFile(QStringLiteral("Elm Street Laundry"));  // downloaded, untouched
    TPendingActivity owed;
    // No file with this ID is on the device; the record alone has to raise the question.
    owed.fileID = QStringLiteral("FILE-9");
    owed.fileType = QStringLiteral("SiteAssessmentData");
    owed.file = {QStringLiteral("Harbor Bakery, 4 Pier Rd"), TSyncFileOutcome::UploadNotRecorded, QString(),
                 QStringLiteral("2417"), TEnumFileType::SiteAssessmentData, TSyncCause(), QUuid::createUuid()};
    // The owner of the record is the user the fixture stored, so the debt belongs to the account
    // about to be replaced.
    owed.userID = QStringLiteral("U-7");
    const auto settings = App().StartupObject().Settings();
    SetPendingUploadActivities(*settings->SyncState(), {owed});
    app.Objects().SaveOrUpdate(settings);
    // The list is flushed before service mode starts, so it is in the store as well as in memory.
    app.Objects().Flush();
    // The stored text is kept to compare it whole afterwards; a refusal must not even rewrite the
    // list differently.
    const QString owedText = settings->SyncState()->PendingUploadActivities().GetValueOrDefault();

    messages.answers = {false};
    QPointer<TSubControllerAccount> dialog = OpenServiceMode();
    ASSERT_TRUE(dialog);
    Next(dialog, dialog->edtServicePassword, kDefaultServiceAccessCode);
    Next(dialog);
    // The address and user name stay as the dialog filled them in; the password is the one field
    // that has to be typed.
    Next(dialog, dialog->edtPassword, QStringLiteral("new-pass"));
    ASSERT_TRUE(WaitFor([&] { return !Controller().IsServiceModeRunning(); }));
    ASSERT_EQ(messages.questions.size(), 1);
    const QString question = messages.questions[0];
    // The label comes from the same function that names files in notices, so the check follows its
    // wording instead of repeating it.
    EXPECT_TRUE(question.contains(QStringLiteral("- ") + FileNoticeLabel(owed.file)
                                  + QStringLiteral(": its activity record not yet recorded")))
        << question.toStdString();
    EXPECT_FALSE(question.contains("Elm Street Laundry")) << question.toStdString();
    EXPECT_EQ(messages.defaultOf[question], TDefaultAnswer::No);
    EXPECT_EQ(Navigation().CurrentView(), V::Account);
    const auto stored = Stored();
    EXPECT_EQ(stored->SyncState()->PendingUploadActivities().GetValueOrDefault(), owedText);
    EXPECT_EQ(stored->Username(), "fieldtech");
    EXPECT_EQ(app.Objects().Count(TIBF_File::StaticClassInfo()), 1);
}

// The counterpart to the two tests before: an untouched download is nothing to lose, so the
// warning page is the last confirmation and no answer is laid ready.
TEST_F(AccountScreen, ServiceModeWithoutUnsentWorkWipesAfterTheWarningAlone)
{
    AddFile(QStringLiteral("Elm Street Laundry"));
    QPointer<TSubControllerAccount> dialog = OpenServiceMode();
    ASSERT_TRUE(dialog);
    Next(dialog, dialog->edtServicePassword, kDefaultServiceAccessCode);
    Next(dialog);
    Next(dialog, dialog->edtPassword, QStringLiteral("new-pass"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Navigation().CurrentView() == V::Welcome; }));
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(app.Objects().Count(TIBF_File::StaticClassInfo()), 0);
    // The user name was left as filled in, so confirming the same account wipes the device too and
    // then stores that name again.
    EXPECT_EQ(Stored()->Username(), "fieldtech");
}

}
