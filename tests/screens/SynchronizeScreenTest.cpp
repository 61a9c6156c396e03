// The Synchronize screen: the introduction counts the files marked done, every file gets fresh
// proposal results (non-finite numbers as the sentinel; a file whose results fail is told and
// skipped), a run whose connection fails shows in plain words what happened and what to do and
// stores its technical log and its time, the completion names every file that did not simply go up,
// a stage's reasons are logged under its name, and the copy button before a run copies nothing; a
// run that left a file unsent is headed so and drawn in the warning colour, a clean one is complete.
#include "StartScreenFixture.h"
#include "cloud/StandIn.h"

#include "app/AppFolders.h"
#include "app/CaseHelpers.h"
#include "model/json/JsonModel.h"
#include "model/json/ProposalDTOs.h"
#include "model/json/UMeasureResultDTOs.h"
#include "screens/account/ServiceMode.h"
#include "screens/start/SyncCompletion.h"
#include "shell/MessageDialog.h"
#include "support/RedPixels.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <nlohmann/json.hpp>

namespace {

class SynchronizeScreen : public StartScreens {
protected:
    SynchronizeScreen()
    {
        StoreAcceptedCredentials();
        app.App().StartupObject().CheckAnchorObject();
    }
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        return std::static_pointer_cast<TIBF_UserExtension>(app.App().StartupObject().AnchorObject());
    }
    std::shared_ptr<TIBF_File> AddFile(const QString& company, bool done)
    {
        auto file = TBOBaseObject::Create<TIBF_File>();
        file->SetFileID(company);
        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        client->SetCompany(company);
        file->SetClientInfo(client);
        Anchor()->TransferFiles().Add(file);
        app.App().SaveAnchor();
        GetOrCreateFileState(*file);
        if (done)
            MarkFileAsDone(*file);
        app.App().SaveAnchor();
        return file;
    }
    void Enter() { ASSERT_TRUE(Navigation().PresentView(TViewEnum::Synchronize)); }
};

// Cancel reads as every dialog's Cancel does: its caption red, Sync Now's not.
TEST_F(SynchronizeScreen, CancelIsCaptionedInRedAndSyncNowIsNot)
{
    synchronize->resize(768, 1024);
    synchronize->show();
    ASSERT_TRUE(WaitFor([&] { return synchronize->btnCancel->isVisible(); }));
    EXPECT_GT(RedPixels(synchronize->btnCancel, 4), 10);
    EXPECT_EQ(RedPixels(synchronize->btnOk, 4), 0);
}

TEST_F(SynchronizeScreen, TheIntroductionCountsTheFilesMarkedDoneAndListsThemFirst)
{
    Enter();
    EXPECT_TRUE(synchronize->Controller().CompletedCases().empty());
    EXPECT_EQ(synchronize->Memo1->text().section(u'\n', 0, 0), "There are no Done files to sync with Nimbrel.");
    EXPECT_TRUE(synchronize->Memo1->text().endsWith(
        QStringLiteral("\n\nAfter successful synchronization, all Done files will be removed from this device. The sync "
                       "process will also download new files from Nimbrel that were assigned to you.")));

    for (int n = 0; n < 7; ++n)
        AddFile(QStringLiteral("Site %1").arg(n), n != 0 && n != 3);  // sites 1, 2, 4, 5 and 6 are done
    Enter();
    const auto& cases = synchronize->Controller().CompletedCases();
    ASSERT_EQ(cases.size(), 7u);
    QStringList order;
    for (const auto& file : cases)
        order << file->FileID();
    EXPECT_EQ(order.join(u' '), "Site 1 Site 2 Site 4 Site 5 Site 6 Site 0 Site 3");
    EXPECT_EQ(synchronize->Memo1->text().section(u'\n', 0, 0),
              "You are about to sync 5 files marked as Done with Nimbrel, and back up all other files that you are "
              "working on.");
}

TEST(SynchronizeCompletion, NamesEveryFileNotSimplySentAndNeverSaysSuccessThen)
{
    const QString place = QStringLiteral("Harbor Bakery, 1 Dock St");
    const QString bakery = place + QStringLiteral(" (Site Assessment, file 1001)");
    const QString installation = place + QStringLiteral(" (Installation, file 1002)");
    auto notice = [&](TSyncFileOutcome outcome, const QString& reason = QString(),
                      TEnumFileType type = TEnumFileType::SiteAssessmentData, const TSyncCause& cause = {}) {
        return TSyncFileNotice{place, outcome, reason, type == TEnumFileType::SiteAssessmentData ? "1001" : "1002", type,
                               cause};
    };
    const TSyncCause serverError(TSyncFailure::ServiceError, QStringLiteral("500 Internal Server Error"));
    TSyncCause refusedAddress(TSyncFailure::AddressRefused);
    refusedAddress.addressProblem = QStringLiteral("the service address uses plain http to another machine");
    const QString changesStay = QStringLiteral("your changes stay on this device and go up with the next synchronisation.");
    struct Case {
        bool completed;
        TSyncCause failure;
        std::vector<TSyncFileNotice> notices;
        const char* title;
        QStringList detail;
    };
    const Case cases[] = {
        {true, TSyncFailure::None, {}, "Sync Complete", {"success"}},
        {true,
         TSyncFailure::None,
         {notice(TSyncFileOutcome::Locked)},
         "Sync finished: 1 file not sent",
         {bakery + ": not sent, the service has locked this file; your changes stay on this device and go up with a "
                   "later synchronisation."}},
        {true,
         TSyncFailure::None,
         {notice(TSyncFileOutcome::HandedToFailedFiles, "Bad Request"),
          notice(TSyncFileOutcome::NotSent, QString(), TEnumFileType::InstallationDataNoTransformations,
                 TSyncFailure::SessionRefused)},
         "Sync finished: 2 files not sent",
         {bakery + ": refused by the service (Bad Request). A copy went to the service's failed files for support; "
              + changesStay,
          installation + ": not sent, the service did not accept this device's session, although it had accepted the "
                         "user name and password; " + changesStay}},
        // Two files of one client at one address are told apart by their type.
        {true,
         TSyncFailure::None,
         {notice(TSyncFileOutcome::UploadNotRecorded),
          notice(TSyncFileOutcome::DownloadNotRecorded, QString(), TEnumFileType::InstallationDataNoTransformations)},
         "Sync finished: 2 activity records not recorded",
         {bakery + ": stored, its activity not yet recorded.",
          installation + ": received, but the service could not record that it was received on this device."}},
        // A record not recorded says why: the service's answer, or a run that stopped before it.
        {true,
         TSyncFailure::None,
         {notice(TSyncFileOutcome::UploadNotRecorded, QString(), TEnumFileType::SiteAssessmentData, serverError),
          notice(TSyncFileOutcome::ActivityNotRecorded, QString(), TEnumFileType::InstallationDataNoTransformations,
                 TSyncFailure::Stopped)},
         "Sync finished: 2 activity records not recorded",
         {bakery + ": stored, its activity not yet recorded: the service answered 500 Internal Server Error.",
          installation + ": its activity record was not recorded by the service: the synchronisation stopped before "
                         "it was finished."}},
        // A file without changes was not sent: only its record is told of.
        {true,
         TSyncFailure::None,
         {notice(TSyncFileOutcome::NotPrepared), notice(TSyncFileOutcome::ActivityNotRecorded)},
         "Sync finished: 1 file not sent, 1 activity record not recorded",
         {bakery + ": not sent, its data could not be prepared for sending; your changes stay on this device. Please "
                   "contact support.",
          bakery + ": its activity record was not recorded by the service."}},
        // A record refused for good is not promised for later.
        {true,
         TSyncFailure::None,
         {notice(TSyncFileOutcome::ActivityRefused, "Bad Request")},
         "Sync finished: 1 activity record not recorded",
         {bakery + ": the service refused its activity record (Bad Request)."}},
        {false,
         TSyncFailure::Unreachable,
         {notice(TSyncFileOutcome::NotSent, QString(), TEnumFileType::SiteAssessmentData, serverError)},
         "Sync Failed: 1 file not sent",
         {bakery + ": not sent, the service answered 500 Internal Server Error; " + changesStay,
          "The service could not be reached or did not answer. Your work is kept on this device. Sync again later; if "
          "this keeps happening, contact support."}},
        // A run that stopped before the upload counts and names the changed files it left.
        {false,
         serverError,
         {notice(TSyncFileOutcome::NotReached),
          notice(TSyncFileOutcome::NotReached, QString(), TEnumFileType::InstallationDataNoTransformations)},
         "Sync Failed: 2 files not sent",
         {bakery + ": not sent, the synchronisation stopped before sending it; " + changesStay,
          installation + ": not sent, the synchronisation stopped before sending it; " + changesStay,
          "The service answered 500 Internal Server Error. Your work is kept on this device. Sync again later; if this "
          "keeps happening, contact support."}},
        {false,
         TSyncFailure::FileRefused,
         {notice(TSyncFileOutcome::Refused, "Bad Request")},
         "Sync Failed: 1 file not sent",
         {bakery + ": refused by the service (Bad Request), and its failed files did not take a copy either; " + changesStay,
          "The service refused a file. Your work is kept on this device. Sync again later; if this keeps happening, "
          "contact support."}},
        {false,
         TSyncFailure::UnusableAnswer,
         {},
         "Sync Failed",
         {"The service did not answer properly. Your work is kept on this device. Sync again later; if this keeps "
          "happening, contact support."}},
        {false,
         TSyncFailure::SessionRefused,
         {},
         "Sync Failed",
         {"The service did not accept this device's session, although it had accepted the user name and password. Your "
          "work is kept on this device. Sync again later; if this keeps happening, contact support."}},
        {false,
         {TSyncFailure::DownloadStorageFull, QString(), {place + " (Site Assessment, file 1001)"}},
         {},
         "Sync Failed",
         {"The storage of this device is full: the downloaded file " + bakery + " could not be stored, and any copy of "
          "it already on this device is kept. Your work is kept on this device. Free some space on this device (remove "
          "what you no longer need), then sync again."}},
        {false,
         TSyncFailure::StorageFull,
         {},
         "Sync Failed",
         {"The storage of this device is full. Your work is kept on this device. Free some space on this device "
          "(remove what you no longer need), then sync again."}},
        {false,
         TSyncFailure::CatalogueStorageFull,
         {},
         "Sync Failed",
         {"The storage of this device is full: the new catalogue could not be stored, and any catalogue already on "
          "this device is kept. Your work is kept on this device. Free some space on this device (remove what you no "
          "longer need), then sync again."}},
        // An address the password may not go to says what the user mends.
        {false,
         refusedAddress,
         {},
         "Sync Failed",
         {"The service address uses plain http to another machine. Your work is kept on this device. Correct the "
          "service address, then sync again; if you do not know it, contact support."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const TSyncCompletion completion = SyncCompletion(c.completed, c.failure, c.notices);
        EXPECT_EQ(completion.title, c.title);
        EXPECT_EQ(completion.detail, c.detail.join(u'\n'));
        // Only a run that took care of everything is told without the warning colour.
        EXPECT_EQ(completion.warns, c.title != std::string("Sync Complete"));
    }
}

// A stage that reports a reason logs it under the stage's name, also the stages that have no
// progress text of their own in the table.
TEST(SynchronizeLog, EveryStageLogsItsReasonUnderItsName)
{
    TSyncProgressLines lines;
    lines.StageProgress(TRVXSyncStage::rvxssGetDefinitions, QStringLiteral("Exception: REST request failed: no connection to the service could be made"));
    lines.StageProgress(TRVXSyncStage::rvxssGetUser, QStringLiteral("why"));
    lines.StageProgress(TRVXSyncStage::rvxssUpdateUser, QStringLiteral("why"));
    EXPECT_EQ(lines.Log(), (QStringList{"Getting Definitions: Exception: REST request failed: no connection to the service could be made",
                                        "Getting User Data: why", "Updating User Data: why"}));
}

// The stage line says in plain words what the log keeps with its technical text.
TEST(SynchronizeLog, TheStageLineIsPlainAndTheLogTechnical)
{
    TSyncProgressLines lines;
    lines.StageProgress(TRVXSyncStage::rvxssGetAreaItems, QStringLiteral("libzip error 19"),
                        SyncFailureSentence(TSyncFailure::UnusableAnswer));
    EXPECT_EQ(lines.StageLine(), "Getting Catalog Items: \r\nThe service did not answer properly.");
    EXPECT_EQ(lines.Log(), QStringList{"Getting Catalog Items: libzip error 19"});
}

TEST(SynchronizeIntroduction, SmallNumbersAreWords)
{
    const QString tail = QStringLiteral(" marked as Done with Nimbrel, and back up all other files that you are working on.");
    const std::pair<int, QString> cases[] = {{1, "one file"}, {2, "two files"}, {3, "three files"}, {4, "four files"},
                                             {12, "12 files"}};
    for (const auto& [count, words] : cases)
        EXPECT_EQ(TControllerSynchronize::IntroductionText(count).section(u'\n', 0, 0),
                  QStringLiteral("You are about to sync ") + words + tail);
}

TEST_F(SynchronizeScreen, EveryFileGetsFreshResultsAndAFileWhoseResultsFailIsToldAndSkipped)
{
    auto good = AddFile(QStringLiteral("Harbor Bakery"), true);
    auto area = TBOBaseObject::Create<TIBF_Area>();
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetName(QStringLiteral("Lamp"));
    item->SetItemCount(NInt(2));
    area->AreaItems().Add(item);
    good->Areas().Add(area);
    Proposals proposals;
    auto proposal = std::make_unique<Proposal>();
    proposal->id = QStringLiteral("{P1}");
    proposal->title = QStringLiteral("Relamp");
    proposals.items.push_back(std::move(proposal));
    good->SetFileProposals(NString(jsonmodel::ToJson(proposals)));
    auto damaged = AddFile(QStringLiteral("Elm Street Laundry"), false);
    damaged->SetFileProposals(NString(QStringLiteral("{damaged")));
    damaged->SetProposalResults(NString(QStringLiteral("kept")));
    app.App().SaveAnchor();

    Enter();
    const QString results = good->ProposalResults().GetValueOrDefault();
    const auto parsed = nlohmann::json::parse(results.toStdString(), nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << results.toStdString();
    ASSERT_EQ(parsed["items"].size(), 1u);
    EXPECT_EQ(parsed["items"][0]["proposalName"], "Relamp");
    // Nothing saved and nothing spent: the payback is 0 / 0, stored as the sentinel.
    EXPECT_EQ(parsed["items"][0]["fileProjection"]["simplePaybackYears"], 999999999);
    EXPECT_FALSE(results.contains(QStringLiteral("NAN")) || results.contains(QStringLiteral("INF")));
    EXPECT_EQ(damaged->ProposalResults().GetValueOrDefault(), "kept");
    EXPECT_TRUE(synchronize->memStatus->toPlainText().startsWith(
        QStringLiteral("Elm Street Laundry: the proposal results could not be computed: ")))
        << synchronize->memStatus->toPlainText().toStdString();
    EXPECT_EQ(synchronize->Controller().NumberOfClosedFiles(), 1);
}

TEST_F(SynchronizeScreen, ARunWhoseConnectionFailsShowsTheFailureStoresItsLogAndItsTime)
{
    Enter();
    QTest::mouseClick(synchronize->btnCopyToClipboard, Qt::LeftButton);
    EXPECT_EQ(Clipboard(), QString());

    QTest::mouseClick(synchronize->btnOk, Qt::LeftButton);
    EXPECT_FALSE(synchronize->btnOk->isEnabled());
    EXPECT_FALSE(Navigation().Back());
    ASSERT_TRUE(WaitUntil([&] { return synchronize->btnOk->isEnabled(); }));
    const QStringList& log = synchronize->Controller().Lines().Log();
    ASSERT_EQ(log.size(), 7) << log.join(u'\n').toStdString();
    EXPECT_EQ(log[0], "User: fieldtech");
    EXPECT_EQ(log[1], QStringLiteral("URL: ") + unreachable);
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("Date: ")));
    EXPECT_EQ(log[3], "Processing step 1 of 14");
    EXPECT_EQ(log[4], "Connecting to server...");
    EXPECT_EQ(log[5], "Stage connect: Finally failed. Cannot ignore this error.");
    EXPECT_TRUE(log[6].startsWith(QStringLiteral("Failed: ")) && log[6].size() > 8) << log[6].toStdString();
    EXPECT_EQ(synchronize->tcStep->currentIndex(), 1);
    EXPECT_EQ(synchronize->Label1->text(), "Sync Failed");
    // The technical text stays in the log; the completion says what happened and what to do.
    EXPECT_EQ(synchronize->lblSuccess->text(),
              "The service could not be reached or did not answer. Your work is kept on this device. Sync again later; "
              "if this keeps happening, contact support.");
    // "Close This Window" stands for Cancel; Sync Now stays to try again.
    EXPECT_FALSE(synchronize->btnCancel->isVisibleTo(synchronize.get()));
    EXPECT_TRUE(synchronize->btnOk->isVisibleTo(synchronize.get()));
    // A run that stops is a run all the same: its log and its time are stored.
    EXPECT_EQ(Settings()->LastSyncLog().GetValueOrDefault(), synchronize->Controller().Lines().LogText());
    EXPECT_NE(Settings()->LastSync(), TDateTime());
    EXPECT_TRUE(synchronize->Controller().CanLeaveView());
}

// Against the service: a done file the service does not take (a page in place of its answer, locked,
// a server error on every try) leaves the run headed with the number of files not sent and drawn in
// the warning colour, the detail lines naming the file; once the file goes up the run is complete,
// in the running green.
class SynchronizeWithService : public SynchronizeScreen {
protected:
    SynchronizeWithService()
    {
        StoreAcceptedCredentials(service.Address());
        // A store the service accepted the user for names that user (the stand-in's), whose files
        // are those made on it.
        const auto settings = Settings();
        settings->SetUserID(NString(QStringLiteral("{5C0FFEE0-1111-4222-8333-944455556666}")));
        app.Objects().SaveOrUpdate(settings);
        app.Objects().Flush();
    }
    void SyncNow()
    {
        QTest::mouseClick(synchronize->btnOk, Qt::LeftButton);
        ASSERT_TRUE(synchronize->Controller().IsRunning());
        ASSERT_TRUE(WaitUntil([&] { return !synchronize->Controller().IsRunning(); }));
        QCoreApplication::processEvents();
    }
    static QColor TextColor(QWidget* widget)
    {
        widget->ensurePolished();
        return widget->palette().color(widget->foregroundRole());
    }

    StandIn service;
};

TEST_F(SynchronizeWithService, ARunThatLeftAFileUnsentIsHeadedSoInTheWarningColourAndACleanRunIsComplete)
{
    synchronize->resize(1024, 768);
    synchronize->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(synchronize.get()));
    AddFile(QStringLiteral("Harbor Bakery"), true);
    const QColor usual = TextColor(synchronize->Label1);
    const QColor warning = QColor::fromRgba(kSyncWarningColor);
    ASSERT_NE(usual, warning);
    Enter();

    for (const char* fault : {"notjson", "409", "500"}) {
        SCOPED_TRACE(fault);
        service.ClearFaults();
        service.Fail("Files/PostOrPutFile", fault, 100);
        SyncNow();
        EXPECT_EQ(synchronize->Label1->text(), "Sync finished: 1 file not sent")
            << synchronize->memStatus->toPlainText().toStdString();
        EXPECT_TRUE(synchronize->lblSuccess->text().startsWith(QStringLiteral("Harbor Bakery (Site Assessment")))
            << synchronize->lblSuccess->text().toStdString();
        EXPECT_TRUE(synchronize->lblSuccess->text().contains(QStringLiteral("your changes stay on this device")));
        EXPECT_TRUE(synchronize->Controller().CompletionWarns());
        EXPECT_EQ(TextColor(synchronize->Label1), warning);
        EXPECT_EQ(TextColor(synchronize->stageLines->stageText), warning);
        for (TStepMark* mark : {synchronize->stageLines->stepMark, synchronize->stageLines->stageMark}) {
            EXPECT_EQ(TextColor(mark), warning);
            EXPECT_FALSE(mark->IsRunning());
        }
    }

    service.ClearFaults();
    SyncNow();
    EXPECT_EQ(synchronize->Label1->text(), "Sync Complete") << synchronize->memStatus->toPlainText().toStdString();
    EXPECT_EQ(synchronize->lblSuccess->text(), "success");
    EXPECT_FALSE(synchronize->Controller().CompletionWarns());
    EXPECT_EQ(TextColor(synchronize->Label1), usual);
    EXPECT_EQ(TextColor(synchronize->stageLines->stageText), usual);
    EXPECT_EQ(synchronize->stageLines->stageMark->Look(), TMarkLook::Running);
}

// Service mode's warning after a first synchronisation: the photos the service sent are no work
// of the device, and two changed files of one client are told apart as the completion names them.
TEST_F(SynchronizeWithService, ServiceModesWarningNamesEachUnsentFileAndNoPhotoTheServiceSent)
{
    const auto signIn = service.control->Post(
        "/rvx/v1/Tokens/Token", nlohmann::json{{"userName", "fieldtech"}, {"passWord", "field-pass"}}.dump(), "application/json");
    ASSERT_TRUE(signIn);
    const std::string token = httplib::detail::encode_query_param(nlohmann::json::parse(signIn->body)["token"]);
    const auto served = service.control->Get(("/rvx/v1/Files/File?id=FILE-2&accessToken=" + token).c_str());
    ASSERT_TRUE(served);
    auto second = nlohmann::json::parse(served->body);
    second["ClientInfo"]["Company"] = "Harbor Bakery";
    service.SetAnswer("Files/File?id=FILE-2", second.dump());
    Enter();
    SyncNow();
    ASSERT_EQ(synchronize->Label1->text(), "Sync Complete") << synchronize->memStatus->toPlainText().toStdString();
    ASSERT_FALSE(QDir(GetPhotosFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(FindUnsentWork().IsEmpty());

    for (const auto& file : Anchor()->TransferFiles().ToVector())
        GetFileState(*file)->SetIsModified(true);
    app.App().SaveAnchor();
    const TUnsentWork work = FindUnsentWork();
    EXPECT_EQ(work.files, (QStringList{"Harbor Bakery, 1 Dock St (Site Assessment, file 1001)",
                                       "Harbor Bakery, 1 Dock St (Site Assessment, file 1002)"}));
    EXPECT_EQ(work.photos, 0);
    EXPECT_FALSE(work.Question().contains(QStringLiteral("photo"))) << work.Question().toStdString();

    // With QIRA_SHOT_DIR set, the question as the account screen asks it is saved there as pictures.
    const QString folder = qEnvironmentVariable("QIRA_SHOT_DIR");
    if (folder.isEmpty())
        return;
    TDialogMessageService dialogs;
    for (const QSize size : {QSize(1024, 768), QSize(800, 1280)}) {
        synchronize->resize(size);
        synchronize->show();
        dialogs.Confirm(work.Question(), [](bool) {});
        QMessageBox* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QMessageBox*>(top); found && found->isVisible())
                    box = found;
            return box != nullptr;
        }));
        const QString name = QStringLiteral("service-mode-question-%1x%2.png").arg(size.width()).arg(size.height());
        EXPECT_TRUE(box->grab().save(QDir(folder).filePath(name)));
        box->reject();
        QCoreApplication::processEvents();
    }
}

// Against the service with its faults: each failed exchange is told as its one cause, where it
// happened (the one file whose download failed, the sign-in that was to renew the session, the photo
// by its note and file), on the stage line, in the completion and in the log, and no log line is a
// bare "Failed: "; a failure the run ignores reads as ignored; the heading's text and colour say what
// happened; a run that stops before the upload counts and names the changed file it left on the
// device; every run stores its time, and its log follows its newest line wherever the user left the
// earlier run's. Besides the stand-in's route faults: "folder", the photo `route` on the device is a
// folder; "foreign", the service's answer `route` is a file that refers to an object of another kind.
// With QIRA_SHOT_DIR set, the completions are saved there as pictures.
TEST_F(SynchronizeWithService, EachFailedExchangeIsToldAsItsOneCauseOnTheStageLineTheCompletionAndTheLog)
{
    synchronize->resize(1024, 768);
    synchronize->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(synchronize.get()));
    const auto saveShot = [&](const QString& name) {
        const QString folder = qEnvironmentVariable("QIRA_SHOT_DIR");
        if (folder.isEmpty())
            return;
        QCoreApplication::processEvents();
        EXPECT_TRUE(synchronize->grab().save(QDir(folder).filePath(QStringLiteral("synchronize-%1-1024x768.png").arg(name))));
    };
    const QString bakery = QStringLiteral("Harbor Bakery (Site Assessment, file Harbor Bakery)");
    const auto hasBakery = [&] {
        for (const auto& file : Anchor()->TransferFiles().ToVector())
            if (file->FileID() == u"Harbor Bakery")
                return true;
        return false;
    };
    Enter();
    // A clean run brings the service's files and their photos, which every later run sends back.
    SyncNow();
    ASSERT_EQ(synchronize->Label1->text(), "Sync Complete") << synchronize->memStatus->toPlainText().toStdString();
    saveShot(QStringLiteral("clean-run"));

    const QString serverError = QStringLiteral("The service answered 500 Internal Server Error.");
    const QString photoRefused = QStringLiteral("The upload of the photo ITEM-1.jpg failed: the service answered 500 "
                                                "Internal Server Error.");
    const QString improper = QStringLiteral("The service did not answer properly.");
    const QString sessionRefused = QStringLiteral("The service did not accept this device's session, although it had "
                                                  "accepted the user name and password.");
    const QString sessionLogged = QStringLiteral("The session was not accepted: the service answered 401 Unauthorized "
                                                 "after a sign-in it had accepted");
    const QString laundryLogged = QStringLiteral("The file Elm Street Laundry, 1 Dock St (Site Assessment, file 1002) could "
                                                 "not be downloaded: Unexpected answer from the service: no JSON");
    const QString stoppedBefore = QStringLiteral(": not sent, the synchronisation stopped before sending it; your changes "
                                                 "stay on this device and go up with the next synchronisation.");
    const QString photoPath = QDir(GetPhotosFolder()).filePath(QStringLiteral("ITEM-1.jpg"));
    const QString photoUnread = QStringLiteral("The photo of the note \"Photo ITEM-1.jpg\" in Harbor Bakery, 1 Dock St "
                                               "(Site Assessment, file 1001) could not be read on this device.");
    const QString laundryImproper = QStringLiteral("The file Elm Street Laundry, 1 Dock St (Site Assessment, file 1002) "
                                                   "could not be downloaded: the service did not answer properly; any "
                                                   "copy of it already on this device is kept.");
    const QString sessionRefusedOnDownload = QStringLiteral("The file Harbor Bakery, 1 Dock St (Site Assessment, file "
                                                            "1001) could not be downloaded: the service did not accept "
                                                            "this device's session, although it had accepted the user "
                                                            "name and password; any copy of it already on this device "
                                                            "is kept.");
    const QString renewalFailed = QStringLiteral("Signing in again failed: the service answered 500 Internal Server Error.");
    const QString renewalUnreached = QStringLiteral("Signing in again failed: the service could not be reached or did not "
                                                    "answer.");
    const QString unmergeable = QStringLiteral("The downloaded file Elm Street Laundry, 1 Dock St (Site Assessment, "
                                               "file 1002) could not be merged on this device, and any copy of it "
                                               "already on this device is kept.");
    struct Case {
        const char* shot;  // empty: no picture
        std::string route;
        const char* fault;
        const char* renewal;  // the fault of every sign-in after the run's first one; empty: none
        QString stageLine;
        QStringList logged;  // each starts a line of this run's log
        QString title;
        QStringList detail;  // each is in the completion's detail
    };
    const Case cases[] = {
        {"stopped-run", "PUT Photos/Photo", "500", "", "Failed: " + photoRefused,
         {"Uploading Photos: Photo ITEM-1.jpg: Exception: HTTP/1.1 500 Internal Server Error",
          "Failed: Photo ITEM-1.jpg: Exception: HTTP/1.1 500 Internal Server Error"},
         "Sync Failed: 1 file not sent", {bakery + stoppedBefore, photoRefused}},
        {"session-refused", "Files/File", "401", "", "Failed: " + sessionRefusedOnDownload,
         {"Failed: The file Harbor Bakery, 1 Dock St (Site Assessment, file 1001) could not be downloaded: " + sessionLogged},
         "Sync Failed", {sessionRefusedOnDownload}},
        {"", "Files/AssignedFiles", "close", "", "Failed: The service could not be reached or did not answer.",
         {"Failed: Exception: REST request failed: the connection broke before the whole answer arrived"}, "Sync Failed",
         {"The service could not be reached or did not answer."}},
        {"", "Files/AssignedFiles", "notjson", "", "Failed: " + improper,
         {"Failed: Unexpected answer from the service: no JSON"}, "Sync Failed", {improper}},
        {"upload-session-refused", "Files/PostOrPutFile", "401", "", "Disconnected from server",
         {"Uploading Files: " + bakery + ": not sent, the changes stay on this device: " + sessionLogged},
         "Sync finished: 1 file not sent",
         {bakery + ": not sent, " + sessionRefused.left(sessionRefused.size() - 1).replace(0, 1, u't')}},
        // The sign-out may fail without failing the run; its line tells that the failure is ignored,
        // why, and that it was tried once.
        {"signout-ignored", "DELETE Tokens/Token", "500", "", "Failure ignored: " + serverError,
         {"Stage disconnect: Operation Failed. Issue can be ignored. Continuing...",
          "Failure ignored: HTTP/1.1 500 Internal Server Error"},
         "Sync Complete", {"success"}},
        // One file's download: that file is named, with its copy on the device kept.
        {"download-improper", "Files/File?id=FILE-2", "notjson", "", "Failed: " + laundryImproper,
         {"Getting Files: " + laundryLogged, "Failed: " + laundryLogged},
         "Sync Failed", {laundryImproper}},
        // The session refused on a file's upload, and the sign-in that was to renew it fails: the
        // renewal is logged on lines of its own, and the run's cause is the sign-in's.
        {"renewal-failed", "Files/PostOrPutFile", "401", "500", "Failed: " + renewalFailed,
         {"Uploading Files: Retrying to send file", "Connecting to server...",
          "Failed: Signing in again failed: Exception: HTTP/1.1 500 Internal Server Error"},
         "Sync Failed: 1 file not sent, 2 activity records not recorded",
         {bakery + ": not sent, " + renewalFailed.chopped(1).replace(0, 1, u's') + "; your changes stay", renewalFailed}},
        {"", "Files/PostOrPutFile", "401", "close", "Failed: " + renewalUnreached,
         {"Uploading Files: Retrying to send file", "Connecting to server...",
          "Failed: Signing in again failed: Exception: REST request failed: the connection broke"},
         "Sync Failed: 1 file not sent", {renewalUnreached}},
        // Answers larger than the client takes are told by their status.
        {"", "Files/AssignedFiles", "huge200", "", "Failed: " + improper,
         {"Failed: Exception: the answer (200 OK) is larger than 64 MB"}, "Sync Failed", {improper}},
        {"", "Files/AssignedFiles", "huge500", "", "Failed: " + serverError,
         {"Failed: Exception: HTTP/1.1 500 Internal Server Error"}, "Sync Failed", {serverError}},
        // The device's own fault, and a downloaded file that cannot be merged, name what failed.
        {"photo-unreadable", "ITEM-1.jpg", "folder", "", "Failed: " + photoUnread,
         {"Failed: " + photoUnread.chopped(34).replace(0, 1, u't') + ": \"" + QDir::toNativeSeparators(photoPath)
          + "\" cannot be read"},
         "Sync Failed: 1 file not sent", {bakery + stoppedBefore, photoUnread + " Your work is kept on this device. Take this photo again"}},
        {"unmergeable", "Files/File?id=FILE-2", "foreign", "", "Failed: " + unmergeable,
         {"Getting Files: The file Elm Street Laundry, 1 Dock St (Site Assessment, file 1002) cannot be merged: ",
          "Failed: The file Elm Street Laundry, 1 Dock St (Site Assessment, file 1002) cannot be merged: "},
         "Sync Failed", {unmergeable}},
    };
    const QColor usual = TextColor(synchronize->Label1);
    const QColor warning = QColor::fromRgba(kSyncWarningColor);
    QScrollBar* logBar = synchronize->memStatus->verticalScrollBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route + " " + c.fault + " " + c.renewal);
        if (!hasBakery())
            AddFile(QStringLiteral("Harbor Bakery"), true);
        service.ClearFaults();
        const std::string fault = c.fault;
        if (fault == "folder") {
            ASSERT_TRUE(QFile::remove(photoPath));
            ASSERT_TRUE(QDir().mkpath(photoPath));
        } else if (fault == "foreign") {
            service.SetAnswer(c.route, R"({"$typename":"IBF_File","ID":"{F11E0002-0000-4000-8000-000000000001}",)"
                                       R"("ToDo":[{"$reference":"single","class":"IBF_File","member":"Building","$id":"1",)"
                                       R"("$typename":"TFOSettings","key":"{0BADF00D-0000-4000-8000-000000000001}"}]})");
        } else {
            service.Fail(c.route, c.fault, 100);
        }
        if (*c.renewal)
            service.FailAfter(1, "POST Tokens/Token", c.renewal, 100);
        // The user reads the earlier run's lines.
        logBar->triggerAction(QAbstractSlider::SliderToMinimum);
        const TDateTime syncedBefore = Settings()->LastSync();
        const qsizetype logBefore = synchronize->Controller().Lines().Log().size();
        SyncNow();
        const QStringList log = synchronize->Controller().Lines().Log().mid(logBefore);
        EXPECT_EQ(synchronize->stageLines->stageText->text().trimmed(), c.stageLine);
        for (const QString& logged : c.logged)
            EXPECT_FALSE(log.filter(QRegularExpression(u'^' + QRegularExpression::escape(logged))).isEmpty())
                << logged.toStdString() << "\n" << log.join(u'\n').toStdString();
        EXPECT_EQ(synchronize->Label1->text(), c.title) << synchronize->lblSuccess->text().toStdString();
        const bool warns = c.title != u"Sync Complete";
        EXPECT_EQ(TextColor(synchronize->Label1), warns ? warning : usual);
        EXPECT_EQ(TextColor(synchronize->stageLines->stageText), warns ? warning : usual);
        for (const QString& part : c.detail)
            EXPECT_TRUE(synchronize->lblSuccess->text().contains(part)) << synchronize->lblSuccess->text().toStdString();
        // Another run cannot mend what the device cannot read.
        if (fault == "folder") {
            EXPECT_FALSE(synchronize->lblSuccess->text().contains(QStringLiteral("ync again")))
                << synchronize->lblSuccess->text().toStdString();
        }
        for (const QString& line : log) {
            EXPECT_FALSE(line.trimmed().endsWith(QStringLiteral("Failed:"))) << line.toStdString();
            EXPECT_FALSE(line.contains(kInvalidCredentialsText)) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("Failed repeatedly")) && line.startsWith(QStringLiteral("Stage disconnect")))
                << line.toStdString();
        }
        if (*c.shot)
            saveShot(QString::fromLatin1(c.shot));
        // The whole detail is shown, not the height of the run's earlier text.
        QCoreApplication::processEvents();
        EXPECT_GE(synchronize->lblSuccess->height(), synchronize->lblSuccess->heightForWidth(synchronize->lblSuccess->width()));
        // The run ends on its newest line, and it is stored as run, whether it stopped or not.
        EXPECT_EQ(logBar->value(), logBar->maximum());
        EXPECT_GT(logBar->maximum(), 0);
        EXPECT_NE(Settings()->LastSync(), syncedBefore);
        if (fault == "folder")
            ASSERT_TRUE(QDir(photoPath).removeRecursively());
    }
}

// A run whose sign-in fails asks for the password in an empty field (never one typed before), beside
// Sync Now, which stays where the finger is; what is typed is used, stored, and not offered again.
TEST_F(SynchronizeScreen, ARefusedPasswordIsAskedForAgainInAnEmptyFieldThatLeavesSyncNowInPlace)
{
    synchronize->resize(480, 854);
    synchronize->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(synchronize.get()));
    Enter();
    ASSERT_TRUE(synchronize->rowPassword->isHidden());
    const auto syncNowAt = [&] { return synchronize->btnOk->mapTo(synchronize.get(), QPoint()); };
    const QPoint before = syncNowAt();
    const auto runAndWait = [&] {
        QTest::mouseClick(synchronize->btnOk, Qt::LeftButton);
        ASSERT_TRUE(synchronize->Controller().IsRunning());
        ASSERT_TRUE(WaitUntil([&] { return !synchronize->Controller().IsRunning(); }));
        QCoreApplication::processEvents();
    };

    runAndWait();  // nothing answers: that says nothing of the password, which is not asked for
    EXPECT_TRUE(synchronize->rowPassword->isHidden());
    EXPECT_TRUE(Settings()->IsUserAndPasswordCorrect());

    // The service refuses the password.
    StandIn service;
    const auto settings = Settings();
    settings->SetPortalURL(service.Address());
    settings->SetPassword(QStringLiteral("not-the-password"));
    app.Objects().SaveOrUpdate(settings);
    app.Objects().Flush();
    runAndWait();
    ASSERT_FALSE(synchronize->rowPassword->isHidden());
    EXPECT_TRUE(synchronize->edtPassword->text().isEmpty());
    EXPECT_EQ(syncNowAt(), before);

    QTest::keyClicks(synchronize->edtPassword, QStringLiteral("typed-last"));
    runAndWait();
    EXPECT_EQ(Settings()->Password(), "typed-last");
    EXPECT_TRUE(synchronize->edtPassword->text().isEmpty()) << "a refused password is not offered again";
    EXPECT_EQ(syncNowAt(), before);

    // Typed, then left without a run: the next visit asks afresh.
    QTest::keyClicks(synchronize->edtPassword, QStringLiteral("abandoned"));
    Enter();
    EXPECT_TRUE(synchronize->edtPassword->text().isEmpty());
    EXPECT_EQ(Settings()->Password(), "typed-last");
}

}

namespace {

// Accepted before, but the password could not be read back (a keyring that lasts one run): neither
// screen signs in with an empty password; Welcome waits for it, Synchronize asks for it.
TEST_F(StartScreens, WithoutAReadablePasswordTheScreensAskForIt)
{
    StoreAcceptedCredentials();
    Settings()->SetPassword(QString());
    welcome->Controller().SetPassword(QString());
    ASSERT_TRUE(Navigation().PresentView(TViewEnum::Welcome));
    EXPECT_FALSE(welcome->Controller().IsRunning());
    EXPECT_TRUE(welcome->edtPassword->isEnabled());
    EXPECT_TRUE(welcome->edtPassword->text().isEmpty());

    ASSERT_TRUE(Navigation().PresentView(TViewEnum::Synchronize));
    EXPECT_FALSE(synchronize->rowPassword->isHidden());
    QTest::mouseClick(synchronize->btnOk, Qt::LeftButton);
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("Enter your password to sign in.")});
    EXPECT_FALSE(synchronize->Controller().IsRunning());
    EXPECT_TRUE(synchronize->Controller().Lines().Log().isEmpty());

    QTest::keyClicks(synchronize->edtPassword, QStringLiteral("typed-again"));
    QTest::mouseClick(synchronize->btnOk, Qt::LeftButton);
    EXPECT_TRUE(synchronize->Controller().IsRunning());
    ASSERT_TRUE(WaitUntil([&] { return !synchronize->Controller().IsRunning(); }));
    EXPECT_EQ(synchronize->Controller().Lines().Log().first(), "User: fieldtech");
}

}
