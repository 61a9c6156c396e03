// The synchronisation job against the stand-in: a first synchronisation of a new device, a second
// run that changes nothing, every fault on every route, failures that stop the run with the device
// as before the failed stage, and the events on the UI thread in order with one OnDone.
#include "SyncJobFixture.h"
#include "cloudstandin/ZipWriter.h"

namespace {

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
    EXPECT_EQ(app.Objects().FindAll<TIBF_AreaItemClassMapping>().size(), 5u);  // three item classes, client and building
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
            service.Fail(route, fault);
        const RecordedEvents events = Run(kFirstSync);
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
    EXPECT_EQ(lastFailure, TSyncFailure::SignInRefused);
    EXPECT_FALSE(Settings()->IsUserAndPasswordCorrect());
    EXPECT_FALSE(Settings()->UserID().HasValue());
}

// The value files a run writes read back as the lists the service sent, value for value: texts
// (with a comma, starting with a quotation mark, holding line breaks or a carriage return, empty,
// ending in a carriage return), decimals and whole numbers, without a program.
TEST_F(SyncJobTest, TheValueFilesARunWritesReadBackAsTheServicesLists)
{
    service.SetAnswer("ValueListItems?classIdentifier=LampType",
                      R"([{"StringValue":"LED"},{"StringValue":"Acme, Inc."},{"StringValue":"\"Premium\" grade"},)"
                      R"({"StringValue":"Two\nlines"},{"StringValue":"Carriage\rreturn"},{"StringValue":""},)"
                      R"({"StringValue":"\"Quoted\"\r\n, broken"},{"StringValue":"ends in a return\r"},)"
                      R"({"StringValue":"5\" pipe, steel"}])");
    Run(kFirstSync);
    ASSERT_TRUE(lastError.isEmpty()) << lastError.toStdString();
    const struct {
        const char* list;
        QStringList values;
    } cases[] = {{"LampType",
                  {"LED", "Acme, Inc.", "\"Premium\" grade", "Two\nlines", "Carriage\rreturn", "",
                   "\"Quoted\"\r\n, broken", "ends in a return\r", "5\" pipe, steel"}},
                 {"Ballast Factor", {"0.875", "0"}},
                 {"FixtureCount", {"12"}}};
    for (const auto& c : cases) {
        bool manualEntries = true;
        EXPECT_EQ(LoadValueListStrings(nullptr, QString::fromUtf8(c.list), manualEntries), c.values) << c.list;
    }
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

// A dropped list or program is told on the stage line in plain words; the technical text is
// for the log only.
TEST_F(SyncJobTest, ADroppedDownloadIsToldInPlainWordsAndLoggedTechnically)
{
    Run(kFirstSync);
    const struct {
        S stage;
        std::string route;
    } cases[] = {{S::rvxssGetValueListItems, "ValueListItems"}, {S::rvxssGetPrograms, "Programs/Program"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.stage));
        service.ClearFaults();
        service.Fail(c.route, "close", 100);
        const RecordedEvents events = Run({S::rvxssConnect, c.stage});
        EXPECT_FALSE(events.Matching(QStringLiteral("progress")).filter(QStringLiteral("Exception: ")).isEmpty())
            << events.lines.join(u'\n').toStdString();
        for (const QString& line : events.stageLines)
            EXPECT_FALSE(line.startsWith(QStringLiteral("Exception:"))) << line.toStdString();
        EXPECT_TRUE(events.stageLines.contains(SyncFailureSentence(TSyncFailure::Unreachable)))
            << events.stageLines.join(u'\n').toStdString();
    }
}

TEST_F(SyncJobTest, IgnorableStagesFailWithoutStoppingTheRun)
{
    service.Fail("Tokens/Token", "500", 5);
    RecordedEvents events = Run({S::rvxssConnect});
    EXPECT_TRUE(lastError.startsWith(QStringLiteral("Exception: HTTP/1.1 500")));
    service.ClearFaults();
    // The sign-out fails with a server error: told as that, ignored, and the run goes on; the
    // second disconnect has no session left to end.
    service.Fail("DELETE Tokens/Token", "500");
    events = Run({S::rvxssConnect, S::rvxssDisConnect, S::rvxssDisConnect, S::rvxssRehashFiles},
                 [&](TRVXSyncThread& job) { EXPECT_EQ(job.CurrentStageIndex(), 4); });
    // The sign-out was sent once, and is told so.
    EXPECT_TRUE(events.lines.contains("progress DisConnect -: Operation Failed. Issue can be ignored. Continuing..."))
        << events.lines.join(u'\n').toStdString();
    EXPECT_EQ(service.Received("DELETE Tokens/Token").size(), 1u);
    EXPECT_EQ(events.failedEnds, QStringList{"DisConnect: HTTP/1.1 500 Internal Server Error"});
    EXPECT_EQ(events.Matching(QStringLiteral("end DisConnect")),
              (QStringList{"end DisConnect after DisConnect failed", "end DisConnect after DisConnect ok"}));
    EXPECT_EQ(events.lines.last(), "end RehashFiles after RehashFiles ok");
    EXPECT_TRUE(lastError.isEmpty());
}

// A store that has no room left ends the run at its first write with a full storage, the message
// of the store kept for the log.
TEST_F(SyncJobTest, AFullStorageEndsTheRunAsAFullStorage)
{
    db::Connection& store = LocalDB->dbConnection();
    const int pages = store.Database().execAndGet("PRAGMA page_count").getInt();
    store.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    Run(kFirstSync);
    EXPECT_EQ(lastFailure, TSyncFailure::StorageFull);
    EXPECT_EQ(lastError, "database or disk is full");
    store.Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
}

// A catalogue that does not fit ends the run at once as a full storage that kept the old catalogue:
// not downloaded again, told so in plain words and in the end line, the search index not left
// paused, and the device as it was.
TEST_F(SyncJobTest, ACatalogueThatDoesNotFitEndsTheRunAndKeepsTheOldOne)
{
    Run(kFirstSync);
    const QStringList before = Device();
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), app.documents.filePath(QStringLiteral("QIRA/csv.zip.download"))));
    service.ClearRequests();
    const RecordedEvents events = Run({S::rvxssConnect, S::rvxssUpdateAreaItems, S::rvxssGetPrograms}, [](TRVXSyncThread& job) {
        EXPECT_EQ(job.ErrorPlainText(),
                  "The storage of this device is full: the new catalogue could not be stored, and any catalogue already "
                  "on this device is kept.");
    });
    EXPECT_EQ(lastFailure, TSyncFailure::CatalogueStorageFull);
    ASSERT_EQ(events.failedEnds.size(), 1);
    EXPECT_TRUE(events.failedEnds[0].startsWith(QStringLiteral("UpdateAreaItems: The catalogue could not be replaced: "
                                                               "\"csv.zip\" cannot be written: the storage of this "
                                                               "device is full")))
        << events.failedEnds[0].toStdString();
    EXPECT_EQ(service.Received("GET AreaItems/AreaItemsForUserAsZIP").size(), 1u);
    EXPECT_TRUE(service.Received("GET Programs/AssignedPrograms").empty());
    EXPECT_FALSE(searchIndex->paused);
    EXPECT_EQ(Device(), before);
}

TEST_F(SyncJobTest, EmptyListAndExceptionsStillEndWithOneOnDone)
{
    EXPECT_TRUE(Run({}).lines.isEmpty());

    // A stage that throws ends the run after its end event, with the message kept.
    app.Objects().Remove(Settings());
    app.Objects().Flush();
    const RecordedEvents events = Run({S::rvxssConnect, S::rvxssGetUser});
    // The token request itself succeeded, yet the stage did not pass: its end event says so.
    EXPECT_EQ(events.lines, (QStringList{"start Connect after None -", "end Connect after None failed"}));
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
