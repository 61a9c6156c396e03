// The synchronisation job against the stand-in: a first synchronisation of a new device, a second
// run that changes nothing, every fault on every route, failures that stop the run with the device
// as before the failed stage, and the events on the UI thread in order with one OnDone.
#include "StandIn.h"
#include "app/AppFixture.h"
#include "support/WaitFor.h"

#include "app/AreaItemLookup.h"
#include "cloud/RVXSyncThread.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "support/DescribeGraph.h"
#include "cloudstandin/ZipWriter.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <QThread>

namespace {

using S = TRVXSyncStage;

const char* Name(S stage)
{
    static const char* names[] = {"None", "Connect", "GetUser", "GetDefinitions", "GetValueListItems", "GetAreaItems",
                                  "GetPrograms", "GetFiles", "GetPhotos", "UpdateAreaItems", "UpdateValueLists",
                                  "PostFiles", "PostPhotos", "RehashFiles", "DisConnect", "PostDownloadActivities",
                                  "PostUploadActivities", "GetLogos", "UpdateUser"};
    return names[int(stage)];
}

// Every event as a line; each checks that it arrived on the UI thread.
class RecordedEvents final : public ISyncJobEvents {
public:
    void OnStageStart(TRVXSyncThread&, S last, S current, bool ok) override
    {
        Add(QStringLiteral("start %1 after %2 %3").arg(Name(current), Name(last), ok ? "ok" : "-"));
    }
    void OnStageEnd(TRVXSyncThread&, S last, S current, bool ok) override
    {
        Add(QStringLiteral("end %1 after %2 %3").arg(Name(current), Name(last), ok ? "ok" : "failed"));
    }
    void OnStageProgress(TRVXSyncThread&, S current, const QString& message, bool ok) override
    {
        Add(QStringLiteral("progress %1 %2: %3").arg(Name(current), ok ? "ok" : "-", message));
    }
    void OnDone(TRVXSyncThread&) override
    {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        ++done;
    }
    void Add(const QString& line)
    {
        EXPECT_EQ(QThread::currentThread(), qApp->thread()) << line.toStdString();
        EXPECT_EQ(done, 0) << "event after OnDone: " << line.toStdString();
        lines.append(line);
    }
    QStringList Matching(const QString& start) const
    {
        QStringList found;
        for (const QString& line : lines)
            if (line.startsWith(start))
                found.append(line);
        return found;
    }
    QStringList lines;
    int done = 0;
};

class FakeSearchIndex final : public IAreaItemLookup {
public:
    void Initialize() override { ++loads; }
    bool IsListAvailable() const override { return true; }
    bool IsThreadRunning() const override { return running; }
    bool IsPaused() const override { return paused; }
    void Pause() override { paused = true; }
    void Resume() override { paused = false; }
    void TerminateThread() override { running = false; }
    int loads = 0;
    bool running = true;
    bool paused = false;
};

// The value files live in the CSV folder, which the catalogue stage replaces as a whole: value
// lists are fetched after the catalogue here, or their files would be gone.
const std::vector<S> kFirstSync = {S::rvxssConnect,      S::rvxssGetUser,          S::rvxssGetDefinitions,
                                   S::rvxssGetAreaItems, S::rvxssGetValueListItems, S::rvxssGetPrograms,
                                   S::rvxssGetLogos,     S::rvxssDisConnect};

QByteArray ConfigFor(const StandIn& service)
{
    return QStringLiteral("[user]\nurl=%1\nname=%2\npwd=%3\n")
        .arg(service.Address(), StandIn::User(), StandIn::Password())
        .toUtf8();
}

class SyncJobTest : public ::testing::Test {
protected:
    SyncJobTest() : config(ConfigFor(service)), app(&config)
    {
        app.RegisterScreens({TViewEnum::Welcome, TViewEnum::Home});
        auto index = std::make_unique<FakeSearchIndex>();
        searchIndex = index.get();
        app.App().areaItemlookup = std::move(index);
        app.App().Startup();
        searchIndex->loads = 0;
    }

    std::shared_ptr<TFOSettings> Settings() { return app.App().StartupObject().Settings(); }

    // Runs the stages to OnDone and answers the events.
    RecordedEvents Run(const std::vector<S>& stages, int timeoutMs = 1000,
                       const std::function<void(TRVXSyncThread&)>& afterDone = {})
    {
        RecordedEvents events;
        {
            const auto settings = Settings();
            TRVXSyncThread job(settings->PortalURL(), settings->Username(), settings->Password());
            job.Session()->SetTimeoutMs(timeoutMs);
            job.SetEvents(&events);
            job.SetStages(stages);
            job.Execute();
            EXPECT_TRUE(WaitFor([&] { return events.done > 0; }, 30000));
            lastError = job.errorString;
            if (afterDone)
                afterDone(job);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(events.done, 1);
        return events;
    }

    // What the device holds besides the settings row: the definitions and programs in the store,
    // and every file of the application folder but the store itself.
    QStringList Device()
    {
        QStringList lines;
        auto& store = app.Objects();
        store.Clear();
        auto describeAll = [&](const rtti::ClassInfo& cls) {
            QStringList objects;
            // Replaced definitions get new ids: ids are left out, everything else must match.
            static const QRegularExpression guid(QStringLiteral("\\{[0-9A-Fa-f-]{36}\\}"));
            for (const auto& object : store.FindAll(cls))
                objects.append(DescribeGraph(*object).join(u'\n').replace(guid, QStringLiteral("{id}")));
            objects.sort();
            lines += objects;
        };
        describeAll(TIBF_ValueListMapping::StaticClassInfo());
        describeAll(TIBF_AreaItemClassMappingModule::StaticClassInfo());
        describeAll(TIBF_Program::StaticClassInfo());
        QDirIterator it(app.documents.filePath(QStringLiteral("QIRA")), QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QStringLiteral(".sdb")))
                continue;
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            files.append(QDir(app.documents.path()).relativeFilePath(path) + u' '
                         + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex()));
        }
        files.sort();
        lines += files;
        app.App().StartupObject().ReloadSettings();
        return lines;
    }
    QByteArray Read(const QString& relative) const
    {
        QFile file(app.documents.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    StandIn service;
    QByteArray config;
    AppFixture app;
    FakeSearchIndex* searchIndex = nullptr;
    QString lastError;
};

TEST_F(SyncJobTest, FirstSynchronisationOfANewDeviceAndASecondRunThatChangesNothing)
{
    const RecordedEvents events = Run(kFirstSync);
    EXPECT_TRUE(lastError.isEmpty()) << lastError.toStdString();
    EXPECT_TRUE(events.Matching(QStringLiteral("progress")).size() == 3) << events.lines.join(u'\n').toStdString();
    EXPECT_EQ(events.Matching(QStringLiteral("end")),
              (QStringList{"end Connect after Connect ok", "end GetUser after GetUser ok",
                           "end GetDefinitions after GetDefinitions ok", "end GetAreaItems after GetAreaItems ok",
                           "end GetValueListItems after GetValueListItems ok", "end GetPrograms after GetPrograms ok",
                           "end GetLogos after GetLogos ok", "end DisConnect after DisConnect ok"}));
    EXPECT_EQ(events.lines.first(), "start Connect after None -");
    EXPECT_EQ(events.lines[2], "start GetUser after Connect -");

    const auto settings = Settings();
    EXPECT_TRUE(settings->IsUserAndPasswordCorrect());
    EXPECT_EQ(settings->UserID(), NString(QStringLiteral("{5C0FFEE0-1111-4222-8333-944455556666}")));
    EXPECT_EQ(settings->UserData()->organization(), "Efficiency Works");
    EXPECT_EQ(settings->UserData()->externalSystemUserID(), NString(QStringLiteral("EXT-42")));
    const auto& sync = *settings->SyncState();
    EXPECT_TRUE(sync.IsUserLoaded().GetValueOrDefault() && sync.IsClassMappingsLoaded() && sync.IsValueListsDownloaded()
                && sync.IsAreaItemsDownloaded() && sync.IsProgramsDownloaded() && sync.IsLogosDownloaded().GetValueOrDefault());

    EXPECT_EQ(Read(QStringLiteral("QIRA/CSV/LampType.csv")), "LED\r\nCFL\r\n");
    EXPECT_EQ(Read(QStringLiteral("QIRA/CSV/Ballast Factor.csv")), "0.875\r\n0\r\n");
    EXPECT_EQ(Read(QStringLiteral("QIRA/CSV/FixtureCount.csv")), "12\r\n");
    EXPECT_TRUE(Read(QStringLiteral("QIRA/CSV/TIBF_Lighting.csv")).startsWith("{A0000000-"));
    EXPECT_EQ(app.Objects().FindAll<TIBF_Program>().size(), 2u);
    EXPECT_EQ(app.Objects().FindAll<TIBF_AreaItemClassMapping>().size(), 1u);
    EXPECT_TRUE(Read(QStringLiteral("QIRA/LOGOS/metro-power.png")).endsWith("metro-power"));
    EXPECT_TRUE(Read(QStringLiteral("QIRA/LOGOS/associations.json")).contains("Metro Power"));
    EXPECT_EQ(searchIndex->loads, 1);
    EXPECT_FALSE(searchIndex->paused);
    EXPECT_TRUE(ValueListClassMappings().GetHasMapping(QStringLiteral("LampType")));

    // The first-synchronisation screen marks the first synchronisation done; start-up then goes Home.
    settings->SyncState()->SetIsFirstSyncDone(true);
    app.Objects().SaveOrUpdate(settings);
    app.Objects().Flush();
    app.App().StartupForAccountChange();
    ASSERT_FALSE(app.shown.views.empty());
    EXPECT_EQ(app.shown.views.back(), TViewEnum::Home);

    const QStringList before = Device();
    service.ClearRequests();
    const RecordedEvents again = Run(kFirstSync);
    EXPECT_TRUE(again.Matching(QStringLiteral("end")).filter(QStringLiteral("failed")).isEmpty());
    EXPECT_EQ(Device(), before);
    // Logos already present are not requested again.
    for (const auto& route : service.Routes())
        EXPECT_NE(route, "GET Photos/Photo");
}

// Every route of the run fails once with the fault: each stage renews the session, repeats and passes.
class SyncJobFaultTest : public SyncJobTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SyncJobFaultTest, EachRouteIsRetriedAfterRenewingTheSession)
{
    Run(kFirstSync);
    const QStringList clean = Device();
    const char* fault = GetParam();
    // Two groups, so that no stage meets two faults in one run.
    const std::vector<std::vector<std::string>> groups = {
        {"Users/User", "ValueListTypes", "ValueListItems", "AreaItems/AreaItemsForUserAsZIP", "Programs/AssignedPrograms"},
        {"AreaItemTypes/MappingGroups", "Programs/Program"}};
    for (const auto& routes : groups) {
        SCOPED_TRACE(routes.front());
        for (const auto& route : routes)
            service.Fail(route, fault, 1, 700);
        const RecordedEvents events = Run(kFirstSync, 250);
        EXPECT_EQ(events.Matching(QStringLiteral("progress")).filter(QStringLiteral("Renew token")).size(),
                  routes.size())
            << events.lines.join(u'\n').toStdString();
        EXPECT_TRUE(events.Matching(QStringLiteral("end")).filter(QStringLiteral("failed")).isEmpty())
            << events.lines.join(u'\n').toStdString();
        EXPECT_EQ(events.Matching(QStringLiteral("end Connect after")).size(), int(routes.size()) + 1);
        EXPECT_EQ(Device(), clean);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SyncJobFaultTest,
                         ::testing::Values("500", "close", "slow", "401", "400", "404", "409", "wrongkind", "empty"));

TEST_F(SyncJobTest, ARetriedStageReportsItsErrorRenewsAndPasses)
{
    service.Fail("Users/User", "500");
    const RecordedEvents events = Run({S::rvxssConnect, S::rvxssGetUser});
    EXPECT_EQ(events.lines, (QStringList{"start Connect after None -", "end Connect after Connect ok",
                                         "start GetUser after Connect -",
                                         "progress GetUser -: Exception: HTTP/1.1 500 Internal Server Error",
                                         "progress GetUser -: Renew token and retry operation...",
                                         "start Connect after GetUser -", "end Connect after GetUser ok",
                                         "end GetUser after GetUser ok"}));
}

TEST_F(SyncJobTest, WrongPasswordStopsTheRunAtConnect)
{
    auto settings = Settings();
    settings->SetPassword(QStringLiteral("wrong"));
    const RecordedEvents events = Run(kFirstSync);
    EXPECT_EQ(events.lines, (QStringList{"start Connect after None -",
                                         "progress Connect -: Finally failed. Cannot ignore this error.",
                                         "end Connect after None failed"}));
    EXPECT_EQ(lastError, kInvalidCredentialsText);
    EXPECT_FALSE(Settings()->IsUserAndPasswordCorrect());
    EXPECT_FALSE(Settings()->UserID().HasValue());
}

// A stage that fails twice stops the run; what it would have replaced stays as it was, although
// the service now holds different data.
TEST_F(SyncJobTest, AStageThatFailsTwiceStopsTheRunAndLeavesTheDeviceAsBefore)
{
    Run(kFirstSync);
    const QStringList before = Device();
    service.SetAnswer("ValueListTypes", R"([{"ClassIdentifier":"Other","ColumnName":"StringValue","DataType":"String"}])");
    service.SetAnswer("ValueListItems?classIdentifier=LampType", R"([{"StringValue":"HID"}])");
    // The last list cannot be read: the first one, read fine, must not be written either.
    service.SetAnswer("ValueListItems?classIdentifier=FixtureCount", R"({"not":"a list"})");
    service.SetAnswer("Programs/AssignedPrograms",
                      R"([{"id":"{7A1E2C3D-0002-4A5B-9C8D-112233445566}","title":"","description":""}])");
    service.SetCatalogue(standin::MakeZip({{"New.csv", "new"}}));
    struct Case {
        S stage;
        std::string route;
        const char* fault;
    };
    const Case cases[] = {
        {S::rvxssGetDefinitions, "AreaItemTypes/MappingGroups", "500"},
        {S::rvxssGetValueListItems, "none", "500"},
        {S::rvxssGetAreaItems, "AreaItems/AreaItemsForUserAsZIP", "empty"},
        {S::rvxssGetPrograms, "Programs/Program", "404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.stage));
        service.ClearFaults();
        service.Fail(c.route, c.fault, 2);
        const RecordedEvents events = Run({S::rvxssConnect, c.stage, S::rvxssGetLogos});
        EXPECT_EQ(events.Matching(QStringLiteral("progress")).filter(QStringLiteral("Renew token")).size(), 2u);
        EXPECT_EQ(events.lines.last(), QStringLiteral("end %1 after %1 failed").arg(Name(c.stage)));
        EXPECT_TRUE(events.Matching(QStringLiteral("progress")).contains(
            QStringLiteral("progress %1 -: Finally failed. Cannot ignore this error.").arg(Name(c.stage))));
        EXPECT_EQ(Device(), before);
    }
    EXPECT_FALSE(Settings()->SyncState()->IsProgramsDownloaded());
}

TEST_F(SyncJobTest, IgnorableStagesFailWithoutStoppingTheRun)
{
    service.Fail("Tokens/Token", "500", 5);
    RecordedEvents events = Run({S::rvxssConnect});
    EXPECT_TRUE(lastError.startsWith(QStringLiteral("Exception: HTTP/1.1 500")));
    service.ClearFaults();
    events = Run({S::rvxssConnect, S::rvxssDisConnect, S::rvxssDisConnect, S::rvxssRehashFiles},
                 1000, [&](TRVXSyncThread& job) { EXPECT_EQ(job.CurrentStageIndex(), 4); });
    // The second disconnect has no session left: reported, ignored, and the run goes on.
    EXPECT_TRUE(events.lines.contains(
        "progress DisConnect -: Operation Failed repeatedly. Issue can be ignored. Continuing..."));
    EXPECT_EQ(events.lines.last(), "end RehashFiles after RehashFiles ok");
}

TEST_F(SyncJobTest, EmptyListAndExceptionsStillEndWithOneOnDone)
{
    EXPECT_TRUE(Run({}).lines.isEmpty());

    // A stage that throws ends the run after its end event, with the message kept.
    app.Objects().Remove(Settings());
    app.Objects().Flush();
    const RecordedEvents events = Run({S::rvxssConnect, S::rvxssGetUser});
    // The token request itself succeeded: the end event carries the flag as it stood.
    EXPECT_EQ(events.lines, (QStringList{"start Connect after None -", "end Connect after None ok"}));
    EXPECT_EQ(lastError, "The settings row is missing from the local store");
}

TEST_F(SyncJobTest, ALeftOpenSessionIsSignedOutWhenTheJobIsFreed)
{
    Run({S::rvxssConnect, S::rvxssGetUser});
    EXPECT_EQ(service.Routes().back(), "DELETE Tokens/Token");
    service.ClearRequests();
    Run({S::rvxssConnect, S::rvxssDisConnect});
    EXPECT_EQ(service.Routes(), (std::vector<std::string>{"POST Tokens/Token", "DELETE Tokens/Token"}));
}

}

namespace {

TEST_F(SyncJobTest, ALocalExternalIdSurvivesTheUserStageAndIsSentBack)
{
    Run({S::rvxssConnect, S::rvxssUpdateUser});
    EXPECT_EQ(service.Routes(), (std::vector<std::string>{"POST Tokens/Token", "DELETE Tokens/Token"}));

    auto settings = Settings();
    settings->UserData()->SetexternalSystemUserID(NString(QStringLiteral("LOCAL-1")));
    settings->UserData()->SetisExternalSystemUserIDUpdated(true);
    app.Objects().SaveOrUpdate(settings);
    app.Objects().Flush();
    service.ClearRequests();
    const RecordedEvents events = Run({S::rvxssConnect, S::rvxssGetUser, S::rvxssUpdateUser});
    EXPECT_TRUE(events.Matching(QStringLiteral("end")).filter(QStringLiteral("failed")).isEmpty());
    EXPECT_EQ(Settings()->UserData()->externalSystemUserID(), NString(QStringLiteral("LOCAL-1")));
    EXPECT_FALSE(Settings()->UserData()->isExternalSystemUserIDUpdated().GetValueOrDefault());
    const auto routes = service.Routes();
    EXPECT_NE(std::find(routes.begin(), routes.end(), "POST Users/User"), routes.end());
}

}
