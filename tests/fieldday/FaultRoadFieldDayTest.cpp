// The field technician's road with faults on the way: a failed sign-in, the service failing every
// upload try, every file download dropped, the service answering that a file is locked, the program
// killed while it saves, on the drawings screen or right after a price, a margin, a schedule's
// hours, a client's name or an install mark were entered, and ended in the middle of a download,
// each followed by a start again.
// Whatever happens, the user is told in plain words, what they entered stays on the device and the
// next synchronisation uploads it once.
#include "RoadSteps.h"

#include "app/CaseLookups.h"
#include "components/DefaultViewController.h"
#include "components/DetailViewLayoutGenerator.h"
#include "proposal/MeasuresEngine.h"
#include "screens/clientbuilding/ClientInfo.h"
#include "screens/drawings/Drawings.h"
#include "screens/inventory/InstallationDateText.h"
#include "screens/proposals/SubControllerProposalItemCost.h"
#include "screens/schedules/OperatingScheduleChanges.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

using V = TViewEnum;

// The documents folder the killed program works on; set only in the program the crash test starts.
constexpr const char* kChildFolder = "QIRA_FAULT_ROAD_FOLDER";
// The same for the program ended in the middle of a download.
constexpr const char* kDownloadChildFolder = "QIRA_FAULT_ROAD_DOWNLOAD_FOLDER";
const QString kVisited = QStringLiteral("Harbor Bakery");
const QString kSavedPhone = QStringLiteral("617-555-0107");
const QString kUnsavedPhone = QStringLiteral("617-555-0199");
const QString kToDo = QStringLiteral("Check the cooler door seal");
const QString kDrawnArea = QStringLiteral("Cold Room");
const QString kDrawingTitle = QStringLiteral("Ground floor");
// Which change the program killed right after it makes: "price", "margin", "hours", "client" or
// "installed".
constexpr const char* kChangeBeforeKill = "QIRA_FAULT_ROAD_CHANGE";
const QString kPricedFile = QStringLiteral("Elm Street Laundry");
const QString kAddedSchedule = QStringLiteral("Night Shift");
const QString kClientName = QStringLiteral("Okafor Jr");
const QString kMarkedArea = QStringLiteral("Sales Floor");

class FaultRoad : public FieldDay {
protected:
    // The visited file as the first road left it: phone, utility and the to-do.
    static void ExpectEntries(const std::shared_ptr<TIBF_File>& file)
    {
        ASSERT_TRUE(file);
        EXPECT_EQ(file->ClientInfo()->PhoneCell(), kSavedPhone);
        ASSERT_EQ(file->Utilities().Count(), 1);
        EXPECT_EQ(file->Utilities().At(0)->Name(), QStringLiteral("North Grid Power"));
        ASSERT_EQ(file->ToDo().Count(), 1);
        EXPECT_EQ(file->ToDo().At(0)->Task(), kToDo);
    }
    // On the device after a start again, with its entries, and marked for upload while unsent.
    static void ExpectKept(const std::shared_ptr<TIBF_File>& stored, bool unsent)
    {
        ASSERT_TRUE(stored) << "the file left the device";
        ExpectEntries(stored);
        EXPECT_EQ(IsFileModified(*stored), unsent);
    }
    static void ExpectUploaded(const std::shared_ptr<TIBF_File>& uploaded)
    {
        ASSERT_TRUE(uploaded) << "the file never reached the service";
        ExpectEntries(uploaded);
    }
    // From Home: the visited file opened, its client's phone typed on Client info, and back on the
    // file overview; the file opened.
    std::shared_ptr<TIBF_File> ChangePhone(const QString& phone)
    {
        if (!WaitForView(V::Home) || !road::OpenFile(*this, kVisited) || !Click(QStringLiteral("btnClientInfo"))
            || !WaitForView(V::ClientInfo)
            || !filescreens::ChangeClientPhone(CurrentScreen(), phone) || !WaitForView(V::CaseData))
            return nullptr;
        return application->CurrentFile();
    }
    // From the file overview: an electricity utility through the Building Info tile.
    bool AddElectricity()
    {
        return Click(QStringLiteral("btnBuildingInfo")) && WaitForView(V::BuildingInfo)
               && filescreens::AddUtility(CurrentScreen(), QStringLiteral("Electricity"), QStringLiteral("North Grid Power"),
                                          QStringLiteral("0.152"))
               && WaitForView(V::CaseData);
    }
    // The program a fault test starts on this fixture's documents folder (`variable` names it), running
    // the test `child`; `reached` is asked with each line the child prints, and with an empty text
    // about once a second, until it answers true; then `end` ends the child. False when the child
    // ended or hung before.
    bool RunChildUntil(const char* variable, const char* child, const std::function<bool(const QString&)>& reached,
                       const std::function<void(QProcess&)>& end)
    {
        QTemporaryDir childTemp;
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(variable), documents.path());
        environment.insert(QStringLiteral("TMPDIR"), childTemp.path());
        process.setProcessEnvironment(environment);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=FaultRoad.") + QString::fromLatin1(child)});
        if (!process.waitForStarted(60000))
            return false;
        bool there = false;
        const QDeadlineTimer hung(std::chrono::minutes(5));
        while (!there && process.state() == QProcess::Running && !hung.hasExpired()) {
            process.waitForReadyRead(1000);
            while (!there && process.canReadLine())
                there = reached(QString::fromLatin1(process.readLine()).trimmed());
            there = there || reached(QString());
        }
        if (there)
            end(process);
        process.kill();
        process.waitForFinished(60000);
        return there;
    }
    // Runs the crash test's program for `childTest` on the signed-in documents folder (closed here
    // first) and kills it when it says `stopLine`. Gives the id of the file it said it works on, or
    // a null id when it never got there.
    QUuid KillChildAt(const char* childTest, const QString& stopLine)
    {
        Close();
        QUuid id;
        QString said;
        const bool stopped = RunChildUntil(
            kChildFolder, childTest,
            [&](const QString& line) {
                if (!line.isEmpty())
                    said += line + u'\n';
                if (line.startsWith(QStringLiteral("fault-road: file ")))
                    id = QUuid::fromString(line.section(u' ', 2));
                return line == stopLine;
            },
            [](QProcess& child) {
                child.kill();
                child.waitForFinished(60000);
            });
        EXPECT_TRUE(stopped) << "the child never got to \"" << stopLine.toStdString() << "\":\n" << said.toStdString();
        return stopped ? id : QUuid();
    }
    // In the program a crash test starts: the folder it works on, or false when this is no such program.
    bool StartAsChild()
    {
        const QString folder = qEnvironmentVariable(kChildFolder);
        if (folder.isEmpty())
            return false;
        Close();
        SetDocumentsFolder(folder);
        Start();
        return true;
    }
    // Home, Synchronize, Sync Now, and the run's end, whichever way it ended.
    bool RunSynchronisation()
    {
        return Navigation().Home() && OpenSynchronize() && Click(QStringLiteral("btnOk")) && WaitForSyncEnd();
    }
    // The program closed and started again on the same documents folder, at Home: the file as the
    // store file holds it.
    std::shared_ptr<TIBF_File> RestartAndFind(const QUuid& id)
    {
        Restart();
        if (!WaitForView(V::Home))
            return nullptr;
        return LocalDB->ObjectManager().Find<TIBF_File>(id);
    }
    // Without faults, the next synchronisation sends nothing again and brings both files back once,
    // the visited one (`id`) with everything it kept.
    void ExpectTheNextSynchronisationBringsBothFilesOnce(const QUuid& id)
    {
        service.ClearFaults();
        service.ClearRequests();
        ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
        EXPECT_TRUE(service.Received("POST Files/PostOrPutFile").empty());
        EXPECT_EQ(service.Received("GET Files/File").size(), 2u);
        ExpectKept(RestartAndFind(id), false);
        EXPECT_EQ(TextOf(QStringLiteral("lblFileCount")), "2 Files");
    }
};

TEST_F(FaultRoad, AFailedSignInFailedUploadsAndDroppedDownloadsKeepEverythingForTheNextSynchronisation)
{
    // The first sign-in loses its connection: told on Welcome, and the second try leads Home.
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    service.Fail("Tokens/Token", "close", 1);
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForWelcomeRunEnd());
    EXPECT_EQ(Navigation().CurrentView(), V::Welcome);
    EXPECT_TRUE(TextOf(QStringLiteral("lblStep2")).startsWith(QStringLiteral("Failed: ")))
        << TextOf(QStringLiteral("lblStep2")).toStdString();
    ASSERT_TRUE(Click(QStringLiteral("btnFinalizeAccountSetup")));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();

    const auto file = ChangePhone(kSavedPhone);
    ASSERT_TRUE(file);
    const QUuid id = file->ID();
    ASSERT_TRUE(AddElectricity());
    ASSERT_TRUE(road::AddToDo(*this, kToDo));

    // The service fails every upload try: no refusal of the file, which stays with everything
    // entered and its modified mark; the completion names it; nothing goes to the failed files.
    service.Fail("Files/PostOrPutFile", "500", 100);
    ASSERT_TRUE(RunSynchronisation());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync finished: 1 file not sent");
    EXPECT_TRUE(TextOf(QStringLiteral("lblSuccess")).startsWith(kVisited + QStringLiteral(", ")));
    EXPECT_TRUE(TextOf(QStringLiteral("lblSuccess")).contains(QStringLiteral("your changes stay on this device")))
        << TextOf(QStringLiteral("lblSuccess")).toStdString();
    EXPECT_TRUE(TextOf(QStringLiteral("memStatus")).contains(QStringLiteral("500 Internal Server Error")));
    EXPECT_TRUE(service.Received("POST Files/PutFailedFile").empty());
    ExpectKept(RestartAndFind(id), true);

    // Every download dropped: the run fails at the first file, says so in plain words with the
    // technical text in the log, and leaves both files with their contents; the file went up on the way.
    service.ClearFaults();
    service.ClearRequests();
    const TDateTime lastSync = Settings()->LastSync();
    service.Fail("Files/File", "close", 100);
    ASSERT_TRUE(RunSynchronisation());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Failed");
    EXPECT_TRUE(TextOf(QStringLiteral("lblSuccess"))
                    .startsWith(QStringLiteral("The file Harbor Bakery, 1 Dock St (Site Assessment, file 1001) could "
                                               "not be downloaded: the service could not be reached or did not "
                                               "answer; any copy of it already on this device is kept.")))
        << TextOf(QStringLiteral("lblSuccess")).toStdString();
    EXPECT_TRUE(TextOf(QStringLiteral("memStatus"))
                    .contains(QStringLiteral("Failed: The file Harbor Bakery, 1 Dock St (Site Assessment, file 1001) "
                                             "could not be downloaded: Exception: REST request failed")))
        << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_NE(Settings()->LastSync(), lastSync);
    ExpectKept(RestartAndFind(id), false);
    EXPECT_EQ(TextOf(QStringLiteral("lblFileCount")), "2 Files");
    ExpectUploaded(UploadedFile(id));

    // The next synchronisation sends nothing again and brings both files back once.
    ExpectTheNextSynchronisationBringsBothFilesOnce(id);
}

TEST_F(FaultRoad, AFileTheServiceHasLockedStaysWithItsChangesAndGoesUpWithTheNextSynchronisation)
{
    ASSERT_TRUE(road::SignInFirstTime(*this));
    const auto file = ChangePhone(kSavedPhone);
    ASSERT_TRUE(file);
    const QUuid id = file->ID();
    const QString company = file->ClientInfo()->Company();

    service.Fail("Files/PostOrPutFile", "409", 1);
    ASSERT_TRUE(RunSynchronisation());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync finished: 1 file not sent")
        << TextOf(QStringLiteral("memStatus")).toStdString();
    // The stage line and the completion name the file (two files may share a company and address);
    // the completion says the work stays.
    const QString label =
        QStringLiteral("%1, %2 (Site Assessment, file %3)").arg(company, file->ClientInfo()->StreetAddress1(), file->FileID());
    EXPECT_TRUE(TextOf(QStringLiteral("memStatus")).contains(label + QStringLiteral(": File is locked")))
        << TextOf(QStringLiteral("memStatus")).toStdString();
    const QString completion = TextOf(QStringLiteral("lblSuccess"));
    EXPECT_TRUE(completion.startsWith(label + QStringLiteral(": "))) << completion.toStdString();
    EXPECT_TRUE(completion.contains(QStringLiteral("your changes stay on this device"))) << completion.toStdString();
    const auto stored = RestartAndFind(id);
    ASSERT_TRUE(stored) << "the locked file left the device";
    EXPECT_EQ(stored->ClientInfo()->PhoneCell(), kSavedPhone);
    EXPECT_TRUE(IsFileModified(*stored));

    service.ClearRequests();  // the uploads the service refused
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(id);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->ClientInfo()->PhoneCell(), kSavedPhone);
}

// A captive portal or a proxy answers the upload of a done file with a new to-do with its own page
// and a 200: no upload. The file stays done with its to-do and its changes, the completion names it
// instead of saying "success", and without the portal the next synchronisation sends it.
TEST_F(FaultRoad, APageInPlaceOfTheServicesAnswerIsNoUploadAndTheDoneFileKeepsItsToDo)
{
    ASSERT_TRUE(road::SignInFirstTime(*this));
    const auto file = ChangePhone(kSavedPhone);
    ASSERT_TRUE(file);
    const QUuid id = file->ID();
    ASSERT_TRUE(AddElectricity());
    ASSERT_TRUE(road::AddToDo(*this, kToDo));
    ASSERT_TRUE(road::MarkFileAsDone(*this));

    service.Fail("Files/PostOrPutFile", "notjson", 100);
    ASSERT_TRUE(RunSynchronisation());
    // It ends as a 500 on every try of the upload ends.
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync finished: 1 file not sent");
    const QString completion = TextOf(QStringLiteral("lblSuccess"));
    EXPECT_TRUE(completion.startsWith(kVisited + QStringLiteral(", "))) << completion.toStdString();
    EXPECT_TRUE(completion.contains(QStringLiteral("your changes stay on this device"))) << completion.toStdString();
    EXPECT_FALSE(completion.contains(QStringLiteral("success")));
    EXPECT_TRUE(TextOf(QStringLiteral("memStatus")).contains(QStringLiteral("Unexpected answer from the service: no JSON")));
    EXPECT_TRUE(service.Received("POST Files/PutFailedFile").empty());
    const auto stored = RestartAndFind(id);
    ASSERT_TRUE(stored) << "the done file left the device";
    ExpectEntries(stored);
    EXPECT_TRUE(IsFileReadOnly(*stored));
    EXPECT_TRUE(IsFileModified(*stored));

    service.ClearFaults();
    service.ClearRequests();
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    std::string markAsDone;
    ExpectUploaded(UploadedFile(id, &markAsDone));
    EXPECT_EQ(markAsDone, "true");
}

// The store leaves no room: whatever the run writes next fails as a full disk does.
void FillTheStore()
{
    db::Connection& store = LocalDB->dbConnection();
    store.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS StorageFiller (Bytes BLOB)"));
    const int pages = store.Database().execAndGet("PRAGMA page_count").getInt();
    store.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    for (int bytes = 1 << 16; bytes >= 16; bytes /= 4) {
        try {
            for (;;)
                store.Execute(QStringLiteral("INSERT INTO StorageFiller VALUES (zeroblob(%1))").arg(bytes));
        } catch (const std::exception&) {
        }
    }
}

void FreeTheStore()
{
    db::Connection& store = LocalDB->dbConnection();
    store.Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    store.Execute(QStringLiteral("DROP TABLE StorageFiller"));
}

// The device's storage fills up during a synchronisation: the completion panel says so, that the
// work is kept and to free space; with space again the next synchronisation sends the change.
TEST_F(FaultRoad, AFullStorageDuringASynchronisationIsSaidOnTheCompletionAndTheWorkKept)
{
    ASSERT_TRUE(road::SignInFirstTime(*this));
    const auto file = ChangePhone(kSavedPhone);
    ASSERT_TRUE(file);
    const QUuid id = file->ID();
    // The service sends many more value lists than the store has room for.
    auto lists = nlohmann::json::array({{{"ClassIdentifier", "LampType"}, {"ColumnName", "StringValue"}, {"DataType", "String"}},
                                        {{"ClassIdentifier", "Ballast Factor"}, {"ColumnName", "FloatValue"}, {"DataType", "Float"}},
                                        {{"ClassIdentifier", "FixtureCount"}, {"ColumnName", "IntegerValue"}, {"DataType", "Integer"}}});
    const std::string sampleLists = lists.dump();
    for (int n = 0; n < 2000; ++n)
        lists.push_back({{"ClassIdentifier", "Spare list " + std::to_string(n)}, {"ColumnName", "StringValue"}, {"DataType", "String"}});
    service.SetAnswer("ValueListTypes", lists.dump());
    ASSERT_TRUE(Navigation().Home() && OpenSynchronize());
    FillTheStore();
    ASSERT_TRUE(Click(QStringLiteral("btnOk")) && WaitForSyncEnd());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Failed");
    const QString completion = TextOf(QStringLiteral("lblSuccess"));
    EXPECT_TRUE(completion.contains(QStringLiteral("The storage of this device is full. Your work is kept on this device. "
                                                   "Free some space")))
        << completion.toStdString();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
    EXPECT_TRUE(TextOf(QStringLiteral("memStatus")).contains(QStringLiteral("database or disk is full")));

    FreeTheStore();
    service.SetAnswer("ValueListTypes", sampleLists);
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(id);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->ClientInfo()->PhoneCell(), kSavedPhone);
}

// In the program the crash test starts: the next commit of the store stops the program for good,
// after saying so, with the transaction's pages partly written into the store file.
int StopForGood(void*)
{
    std::printf("fault-road: saving\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// The program the crash test starts on the signed-in documents folder: it changes the first file's
// phone (saved), then types another and goes back, and its save is where it is killed.
TEST_F(FaultRoad, KilledWhileSavingChild)
{
    if (!StartAsChild())
        GTEST_SKIP() << "only the program the crash test starts and kills";
    const auto file = ChangePhone(kSavedPhone);
    ASSERT_TRUE(file);
    std::printf("fault-road: file %s\n", qPrintable(file->ID().toString()));
    std::fflush(stdout);
    ASSERT_TRUE(Click(QStringLiteral("btnClientInfo")) && WaitForView(V::ClientInfo));
    db::Connection& store = LocalDB->dbConnection();
    // A small page cache spills the written pages into the store file before the commit.
    store.Execute(QStringLiteral("PRAGMA cache_size = 4"));
    sqlite3_commit_hook(store.Database().getHandle(), &StopForGood, nullptr);
    ASSERT_TRUE(filescreens::ChangeClientPhone(CurrentScreen(), kUnsavedPhone));
    WaitForView(V::CaseData);
    FAIL() << "going back from Client info saved nothing";
}

TEST_F(FaultRoad, TheProgramKilledWhileSavingStartsAgainWithWhatWasSavedAndUploadsItLater)
{
    ASSERT_TRUE(road::SignInFirstTime(*this));
    const QUuid id = KillChildAt("KilledWhileSavingChild", QStringLiteral("fault-road: saving"));
    ASSERT_FALSE(id.isNull());
    EXPECT_TRUE(QFile::exists(documents.filePath(QStringLiteral("QIRA/") + ApplicationTitle() + QStringLiteral(".sdb-journal"))))
        << "killed inside the save, the store keeps the journal of its unfinished commit";

    // Started again: Home, no message, the file with the phone saved before the kill, still marked
    // for upload.
    const auto stored = RestartAndFind(id);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
    EXPECT_EQ(LocalDB->dbConnection().Database().execAndGet("PRAGMA integrity_check").getString(), "ok");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ClientInfo()->PhoneCell(), kSavedPhone);
    EXPECT_TRUE(IsFileModified(*stored));

    // A later change uploads with what was saved before the kill.
    ASSERT_TRUE(road::OpenFile(*this, kVisited));
    ASSERT_TRUE(AddElectricity());
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(id);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->ClientInfo()->PhoneCell(), kSavedPhone);
    EXPECT_EQ(uploaded->Utilities().Count(), 1);
}


// The program the download test starts on the signed-in documents folder: the visited file gets its
// entries, then a synchronisation whose file download the service holds back, where the test ends it.
TEST_F(FaultRoad, EndedWhileDownloadingChild)
{
    const QString folder = qEnvironmentVariable(kDownloadChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "only the program the download test starts and ends";
    Close();
    SetDocumentsFolder(folder);
    Start();
    ASSERT_TRUE(WaitForView(V::Home));
    // The password lives in the parent's credential store; this program gets its own copy.
    const auto settings = Settings();
    settings->SetPassword(StandIn::Password());
    LocalDB->ObjectManager().SaveOrUpdate(settings);
    LocalDB->ObjectManager().Flush();
    const auto file = ChangePhone(kSavedPhone);
    ASSERT_TRUE(file);
    ASSERT_TRUE(AddElectricity());
    ASSERT_TRUE(road::AddToDo(*this, kToDo));
    std::printf("fault-road: file %s\n", qPrintable(file->ID().toString()));
    std::fflush(stdout);
    RunSynchronisation();
    FAIL() << "the synchronisation ended before the program was ended";
}

// Ended (SIGTERM) in the middle of a download: started again, Home lists both files, the visited
// one with everything entered (it went up before the download); the next synchronisation sends
// nothing again and brings both files once.
TEST_F(FaultRoad, TheProgramEndedDuringADownloadKeepsEveryFileAndTheNextSynchronisationBringsThemOnce)
{
    ASSERT_TRUE(road::SignInFirstTime(*this));
    Close();
    service.ClearRequests();
    service.Fail("Files/File", "slow", 1, 120000);
    QUuid id;
    const bool downloading = RunChildUntil(
        kDownloadChildFolder, "EndedWhileDownloadingChild",
        [&](const QString& line) {
            if (line.startsWith(QStringLiteral("fault-road: file ")))
                id = QUuid::fromString(line.section(u' ', 2));
            return !id.isNull() && !service.Received("GET Files/File").empty();
        },
        [](QProcess& child) {
            child.terminate();
            child.waitForFinished(60000);
        });
    ASSERT_TRUE(downloading) << "the child never reached its download";
    ExpectUploaded(UploadedFile(id));

    ExpectKept(RestartAndFind(id), false);
    EXPECT_EQ(TextOf(QStringLiteral("lblFileCount")), "2 Files");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();

    ExpectTheNextSynchronisationBringsBothFilesOnce(id);
}

// The program the drawings test starts: on the visited file's drawings screen it draws a stroke,
// links a new area, names the drawing and adds a second one, then stays on the screen until killed.
TEST_F(FaultRoad, KilledOnTheDrawingsScreenChild)
{
    if (!StartAsChild())
        GTEST_SKIP() << "only the program the drawings test starts and kills";
    ASSERT_TRUE(WaitForView(V::Home) && road::OpenFile(*this, kVisited));
    std::printf("fault-road: file %s\n", qPrintable(application->CurrentFile()->ID().toString()));
    std::fflush(stdout);
    ASSERT_TRUE(road::DrawStroke(*this, {30, 40}, {200, 60}));
    auto* pad = Find<TVectorPaintBox>(QStringLiteral("fDrawBox"));
    ASSERT_TRUE(Click(QStringLiteral("pLinkArea")));
    QTest::mouseClick(pad, Qt::LeftButton, Qt::NoModifier, {120, 150});
    ASSERT_TRUE(TypeInto(QStringLiteral("edtFilter"), kDrawnArea));
    ASSERT_TRUE(Click(QStringLiteral("btnOkArea")));
    ASSERT_TRUE(TypeInto(QStringLiteral("edtTitle"), kDrawingTitle));
    ASSERT_TRUE(Click(QStringLiteral("tileNewDrawing")));
    std::printf("fault-road: drawn\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

TEST_F(FaultRoad, DrawingsMadeBeforeTheProgramWasKilledOnTheirScreenAreThereAfterARestart)
{
    ASSERT_TRUE(road::SignInFirstTime(*this));
    const QUuid id = KillChildAt("KilledOnTheDrawingsScreenChild", QStringLiteral("fault-road: drawn"));
    ASSERT_FALSE(id.isNull());

    const auto stored = RestartAndFind(id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(IsFileModified(*stored));
    ASSERT_TRUE(road::OpenFile(*this, kVisited));
    ASSERT_TRUE(Click(QStringLiteral("btnOrphanChecklist")) && WaitForView(V::Drawings));
    QStringList titles;
    for (const TDrawingTile* tile : CurrentScreen()->findChildren<TDrawingTile*>())
        titles << tile->text();
    EXPECT_EQ(titles, (QStringList{"Add new Drawing", kDrawingTitle, "New Drawing"}));
    const auto* pad = Find<TVectorPaintBox>(QStringLiteral("fDrawBox"));
    EXPECT_EQ(pad->FPathDataEntries.size(), 1u);
    ASSERT_EQ(pad->FLinkAreaEntries.size(), 1u);
    // The link's new area was stored with it.
    const auto area = FindAreaByCompareID(stored.get(), pad->FLinkAreaEntries[0]->areaCompareID);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->Name(), kDrawnArea);
}

// The program the kill-after-a-change test starts (kChangeBeforeKill says which change): a material
// price typed into the first proposed item's cost dialog and Done, or a margin of 20 % applied to
// the proposal, or a schedule added and then given new hours typed on View/Edit and Return, or the
// client's last name typed on Client info and Return, or in an installation file an area's row
// marked installed and then failed with two taps on its box; it stays on that screen until killed.
TEST_F(FaultRoad, KilledRightAfterAChangeChild)
{
    if (!StartAsChild())
        GTEST_SKIP() << "only the program the kill-after-a-change test starts and kills";
    const QByteArray change = qgetenv(kChangeBeforeKill);
    ASSERT_TRUE(WaitForView(V::Home));
    if (change == "hours") {
        ASSERT_TRUE(road::OpenFile(*this, kVisited));
        ASSERT_TRUE(Click(QStringLiteral("btnOperatingSchedules")) && WaitForView(V::OperatingSchedules));
        ASSERT_TRUE(Click(QStringLiteral("btnAdd")) && WaitForView(V::NewOperatingSchedule));
        ASSERT_TRUE(TypeInto(QStringLiteral("edtScheduleName"), kAddedSchedule)
                    && TypeInto(QStringLiteral("edtHoursPerYear"), QStringLiteral("2345")));
        ASSERT_TRUE(Click(QStringLiteral("btnContinue")) && WaitForView(V::OperatingSchedules));
        ASSERT_TRUE(road::TapRow(Find<TFOListView>(QString()), kAddedSchedule, QStringLiteral("ButtonRight")));
        ASSERT_TRUE(WaitForView(V::ViewEditOperatingSchedule));
        messages.answers = {false};
        ASSERT_TRUE(TypeInto(QStringLiteral("edtHoursPerYear"), QStringLiteral("3100")));
        QTest::keyClick(Find<QLineEdit>(QStringLiteral("edtHoursPerYear")), Qt::Key_Return);
        ASSERT_EQ(messages.questions.size(), 1) << "the hours were not taken";
    } else if (change == "client") {
        ASSERT_TRUE(road::OpenFile(*this, kVisited));
        ASSERT_TRUE(Click(QStringLiteral("btnClientInfo")) && WaitForView(V::ClientInfo));
        auto* client = filescreens::FrameOn<TClientInfo>(CurrentScreen());
        ASSERT_TRUE(client && client->Controller().Editor());
        TBOEditorAdapterBinding* binding =
            client->Controller().Editor()->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(QStringLiteral("Last Name"));
        auto* name = binding ? qobject_cast<QLineEdit*>(binding->editor) : nullptr;
        ASSERT_TRUE(name);
        filescreens::Retype(name, kClientName);
        QTest::keyClick(name, Qt::Key_Return);
    } else if (change == "installed") {
        road::TurnInto(*this, road::FileOf(*this, kPricedFile), TEnumFileType::InstallationData, false);
        ASSERT_TRUE(road::OpenFile(*this, kPricedFile) && road::OpenInventory(*this) && road::OpenArea(*this, kMarkedArea));
        TFOListView* rows = road::Inventory(*this)->lvAddItemsInArea;
        ASSERT_TRUE(road::TapRow(rows, QStringLiteral("CFL Fixture"), QStringLiteral("Checkbox"))
                    && road::TapRow(rows, QStringLiteral("CFL Fixture"), QStringLiteral("Checkbox")));
        const int row = int(road::Titles(rows).indexOf(QStringLiteral("CFL Fixture")));
        ASSERT_EQ(rows->Items()[row]->ButtonData(QStringLiteral("Checkbox"))->ForegroundGlyph, QStringLiteral("%"));
    } else {
        // A port held here keeps the report page, and with it the browser engine, out of this program.
        QTcpServer holder;
        ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
        road::ProposalScreen(*this)->Controller().reportServicePort = holder.serverPort();
        ASSERT_TRUE(road::OpenFile(*this, kPricedFile));
        ASSERT_TRUE(Click(QStringLiteral("btnProposals")) && WaitForView(V::EditProposalNew));
        QTableView* items = road::ProposalScreen(*this)->sgProposedItems;
        ASSERT_GE(items->model()->rowCount(), 1);
        if (change == "price") {
            const QModelIndex materialPrice = items->model()->index(0, 3);
            items->scrollTo(materialPrice);
            QTest::mouseClick(items->viewport(), Qt::LeftButton, Qt::NoModifier, items->visualRect(materialPrice).center());
            auto* dialog =
                qobject_cast<TSubControllerProposalItemCost*>(road::ProposalScreen(*this)->Controller().OpenDialog());
            ASSERT_TRUE(dialog);
            filescreens::Retype(dialog->edtPriceMaterial, QStringLiteral("77"));
            QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
            ASSERT_EQ(items->model()->index(0, 3).data().toString(), "$77.00");
        } else {
            messages.answers = {true};
            ASSERT_TRUE(TypeInto(QStringLiteral("edtMargin"), QStringLiteral("20")) && Click(QStringLiteral("btnApplyMargin")));
            ASSERT_EQ(items->model()->index(0, 3).data().toString(), "$57.60");
        }
    }
    std::printf("fault-road: file %s\nfault-road: changed\n", qPrintable(application->CurrentFile()->ID().toString()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// Killed right after a change completed, without leaving its screen: started again, the file holds
// the change and is marked for upload, and the next synchronisation uploads it.
TEST_F(FaultRoad, AChangeCompletedRightBeforeAKillIsThereAfterARestartAndUploaded)
{
    // The proposals' items as stored hold these prices (material and installation within a cent).
    const auto pricesStored = [](const std::shared_ptr<TIBF_File>& file, double material, std::optional<double> installation) {
        TMeasuresEngine engine;
        engine.SetFile(file);
        for (const auto& proposal : engine.GetProposals().items)
            for (const Measure* measure : engine.GetMeasuresForProposal(proposal->id))
                for (const auto& transformation : measure->transformations)
                    if (const auto& action = transformation->actionV1; action && std::abs(action->unitItemPrice - material) < 0.005
                        && (!installation || std::abs(action->unitInstallationPrice - *installation) < 0.005))
                        return true;
        return false;
    };
    struct Case {
        const char* change;
        QString company;
        std::function<void(const std::shared_ptr<TIBF_File>&)> expectKept;
        bool changedAgainLater = false;  // a later case changes the same values
    };
    const Case cases[] = {
        {"price", kPricedFile, [&](const auto& file) { EXPECT_TRUE(pricesStored(file, 77, std::nullopt)); }, true},
        // Costs 48 and 35.
        {"margin", kPricedFile, [&](const auto& file) { EXPECT_TRUE(pricesStored(file, 57.6, 42)); }},
        {"hours", kVisited,
         [](const auto& file) {
             QStringList schedules;
             for (const auto& schedule : file->Operating_Schedules().ToVector())
                 schedules << schedule->Name() + u' ' + HoursText(schedule->HoursPerYear());
             EXPECT_TRUE(schedules.contains(kAddedSchedule + QStringLiteral(" 3100"))) << schedules.join(u',').toStdString();
         }},
        {"client", kVisited, [](const auto& file) { EXPECT_EQ(file->ClientInfo()->LastName(), kClientName); }},
        // The second tap's mark, failed, with the date of the first.
        {"installed", kPricedFile,
         [](const auto& file) {
             QString areaID;
             for (const auto& area : file->Areas().ToVector())
                 if (area->Name() == kMarkedArea)
                     areaID = CompareIDText(*area);
             bool marked = false;
             const auto measures = measuresengine::MeasuresFromJSON(file->FileMeasures().GetValueOrDefault());
             for (const auto& measure : measures->items)
                 for (const auto& transformation : measure->transformations)
                     if (transformation->actionV1)
                         for (const auto& target : transformation->actionV1->targets)
                             marked = marked || (target->areaCompareID == areaID && target->availableIndicator == 2
                                                 && InstallationDateTimeFromText(target->installationDateTime).has_value());
             EXPECT_TRUE(marked) << "the failed mark or its date is not in the measures";
         }},
    };
    ASSERT_TRUE(road::SignInFirstTime(*this));
    std::vector<QUuid> ids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        qputenv(kChangeBeforeKill, c.change);
        const QUuid id = KillChildAt("KilledRightAfterAChangeChild", QStringLiteral("fault-road: changed"));
        qunsetenv(kChangeBeforeKill);
        ASSERT_FALSE(id.isNull());
        ids.push_back(id);
        const auto stored = RestartAndFind(id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->ClientInfo()->Company(), c.company);
        EXPECT_TRUE(IsFileModified(*stored));
        c.expectKept(stored);
    }

    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    for (size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].change);
        const auto uploaded = UploadedFile(ids[n]);
        ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
        if (!cases[n].changedAgainLater)
            cases[n].expectKept(uploaded);
    }
}

}
