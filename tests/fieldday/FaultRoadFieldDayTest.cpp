// The field technician's road with faults on the way: the service failing a stage of the
// synchronisation, the service answering that a file is locked, and the program killed while it
// saves or while it is on the drawings screen, and started again. Whatever happens, the user is told, what they entered stays in the store
// and the next synchronisation uploads it.
#include "RoadSteps.h"

#include "app/CaseLookups.h"
#include "screens/drawings/Drawings.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

namespace {

using V = TViewEnum;

// The documents folder the killed program works on; set only in the program the crash test starts.
constexpr const char* kChildFolder = "QIRA_FAULT_ROAD_FOLDER";
const QString kVisited = QStringLiteral("Harbor Bakery");
const QString kSavedPhone = QStringLiteral("617-555-0107");
const QString kUnsavedPhone = QStringLiteral("617-555-0199");
const QString kToDo = QStringLiteral("Check the cooler door seal");
const QString kDrawnArea = QStringLiteral("Cold Room");
const QString kDrawingTitle = QStringLiteral("Ground floor");

class FaultRoad : public FieldDay {
protected:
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
    // Home, Synchronize, Sync Now, and the run's end, whichever way it ended.
    bool RunSynchronisation()
    {
        return Navigation().Home() && OpenSynchronize() && Click(QStringLiteral("btnOk")) && WaitForSyncEnd();
    }
    // Runs this test program for `childTest` alone on the signed-in documents folder (closed here
    // first), reads what it says until it says `stopLine`, and kills it there. Gives the id of the
    // file it said it works on, or a null id when it never got to `stopLine`.
    QUuid KillChildAt(const char* childTest, const QString& stopLine)
    {
        Close();
        QUuid id;
        QTemporaryDir childTemp;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildFolder), documents.path());
        environment.insert(QStringLiteral("TMPDIR"), childTemp.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=FaultRoad.") + QLatin1String(childTest)});
        if (!child.waitForStarted(60000))
            return {};
        bool stopped = false;
        QString said;
        const QDeadlineTimer hung(std::chrono::minutes(5));
        while (!stopped && child.state() == QProcess::Running && !hung.hasExpired()) {
            child.waitForReadyRead(1000);
            while (child.canReadLine()) {
                const QString line = QString::fromLatin1(child.readLine()).trimmed();
                said += line + u'\n';
                if (line.startsWith(QStringLiteral("fault-road: file ")))
                    id = QUuid::fromString(line.section(u' ', 2));
                stopped = stopped || line == stopLine;
            }
        }
        child.kill();
        child.waitForFinished(60000);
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
    // The program closed and started again on the same documents folder, at Home: the file as the
    // store file holds it.
    std::shared_ptr<TIBF_File> RestartAndFind(const QUuid& id)
    {
        Restart();
        if (!WaitForView(V::Home))
            return nullptr;
        return LocalDB->ObjectManager().Find<TIBF_File>(id);
    }
};

TEST_F(FaultRoad, AFailedSignInAndAFailedUploadAreToldAndTheNextSynchronisationUploadsEverything)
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
    const TDateTime firstSync = Settings()->LastSync();

    const auto file = ChangePhone(kSavedPhone);
    ASSERT_TRUE(file);
    const QUuid id = file->ID();
    ASSERT_TRUE(AddElectricity());
    ASSERT_TRUE(road::AddToDo(*this, kToDo));

    // Every way the program has to upload the file fails, also when the stage is tried again on a
    // renewed session: the run says so and stamps nothing.
    service.Fail("Files/PostOrPutFile", "500", 4);
    service.Fail("Files/PutFailedFile", "close", 2);
    ASSERT_TRUE(RunSynchronisation());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Failed");
    EXPECT_TRUE(TextOf(QStringLiteral("lblSuccess")).startsWith(QStringLiteral("Failed: ")));
    EXPECT_TRUE(TextOf(QStringLiteral("memStatus")).contains(QStringLiteral("Posting to FailedFile controller failed")))
        << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto stored = RestartAndFind(id);
    EXPECT_EQ(Settings()->LastSync(), firstSync);
    ASSERT_TRUE(stored) << "the file left the device without reaching the service";
    EXPECT_EQ(stored->ClientInfo()->PhoneCell(), kSavedPhone);
    EXPECT_EQ(stored->Utilities().Count(), 1);
    ASSERT_EQ(stored->ToDo().Count(), 1);
    EXPECT_TRUE(stored->ToDo().At(0)->Completed());
    EXPECT_TRUE(IsFileModified(*stored));

    service.ClearRequests();  // the uploads the service refused
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(id);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->ClientInfo()->PhoneCell(), kSavedPhone);
    ASSERT_EQ(uploaded->Utilities().Count(), 1);
    EXPECT_EQ(uploaded->Utilities().At(0)->Name(), QStringLiteral("North Grid Power"));
    ASSERT_EQ(uploaded->ToDo().Count(), 1);
    EXPECT_EQ(uploaded->ToDo().At(0)->Task(), kToDo);
}

TEST_F(FaultRoad, AFileTheServiceHasLockedStaysWithItsChangesAndGoesUpWithTheNextSynchronisation)
{
    ASSERT_TRUE(road::SignInFirstTime(*this));
    const auto file = ChangePhone(kSavedPhone);
    ASSERT_TRUE(file);
    const QUuid id = file->ID();
    const QString company = file->ClientInfo()->Company();

    service.Fail("Files/PostOrPutFile", "409", 1);
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_TRUE(TextOf(QStringLiteral("memStatus")).contains(company + QStringLiteral(": File is locked")))
        << TextOf(QStringLiteral("memStatus")).toStdString();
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

}
