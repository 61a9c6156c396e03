/*
 * Checks the search index over the area item catalogue: loading it from a file on a background
 * thread, narrowing it by typed text and by the rules of a program, and pausing, ending or
 * restarting a load. The fixture's environment callbacks read its own fields, so a test changes
 * permissions or the current file by setting a member. A lookup remembers its filter between
 * calls, so the order of expectations within a test counts. The end of a load is handled on the
 * test's thread, which is why tests wait with WaitFor for the state they need. PausedLoad makes
 * the states in the middle of a load repeatable.
 */
#include "SearchIndexFixture.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "platform/core/Trace.h"
#include "proposal/FundingSourceHelper.h"
#include "proposal/SearchAreaItem.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <set>

namespace {

class AreaItemLookupTest : public ::testing::Test {
protected:
    // The callbacks capture this and read the fields when they are called, so a change made after
    // a lookup was created still reaches it.
    AreaItemLookupTest()
    {
        environment.indexFilePath = [this] { return folder.Path(); };
        // An empty set allows every class. Class names arrive in lower case, so the entries of
        // allowedClasses have to be written in lower case too.
        environment.isAllowedAreaItemClass = [this](const QString& lowerClass) {
            return allowedClasses.empty() || allowedClasses.count(lowerClass) > 0;
        };
        environment.currentFile = [this] { return currentFile; };
        program = TBOBaseObject::Create<TIBF_Program>();
    }
    // Returns a lookup whose load has ended. The checks are EXPECT and not ASSERT because ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<TAreaItemLookup> Loaded(const QByteArray& content)
    {
        // The file has to be there before Initialize: a missing one does not fail but loads as an
        // empty index.
        folder.Write(content);
        auto lookup = std::make_unique<TAreaItemLookup>(environment);
        lookup->Initialize();
        EXPECT_TRUE(WaitFor([&] { return !lookup->IsThreadRunning(); }));
        EXPECT_TRUE(lookup->IsListAvailable());
        return lookup;
    }
    // Filters and returns the entries as texts. The lookup keeps its filter state, so a call may
    // narrow or reuse what an earlier call left behind.
    QStringList Found(TAreaItemLookup& lookup, const QString& text, bool existing = true, bool recommended = true,
                      const QString& classIdentifier = {}, const QStringList& excluded = {},
                      const TFundingSourceHelper* funding = nullptr, const QString& fundingSources = {})
    {
        lookup.Filter(text, program, existing, recommended, classIdentifier, excluded, funding, fundingSources);
        return Filters(lookup.FilteredList());
    }

    IndexFolder folder;
    TAreaItemLookupEnvironment environment;
    std::set<QString> allowedClasses;
    // Null stands for no current file.
    std::shared_ptr<TIBF_File> currentFile;
    std::shared_ptr<TIBF_Program> program;
};

// Results are expected in the order of these lines. Two entries contain "lamp" and two contain
// "led", so the tests can tell one stored result from another.
const QByteArray kCatalogue = Lines({
    {QStringLiteral("LED Lamp 60W warm white")},
    {QStringLiteral("LED Tube T8 cool")},
    {QStringLiteral("Halogen lamp 50W")},
    {QStringLiteral("Élan boiler 30kW"), QStringLiteral("Boiler")},
    {QStringLiteral("élan pump"), QStringLiteral("Pump")},
});

TEST_F(AreaItemLookupTest, TextFilterMatchesEveryWordWhateverTheCase)
{
    auto lookup = Loaded(kCatalogue);
    EXPECT_EQ(lookup->TotalCount(), 5);
    EXPECT_EQ(Found(*lookup, "").size(), 5);
    EXPECT_EQ(lookup->FilterCount(), 5);
    EXPECT_EQ(Found(*lookup, "LAMP"), (QStringList{"LED Lamp 60W warm white", "Halogen lamp 50W"}));
    // Two blanks separate words just as one does, words may come in either order, and a word may
    // match inside a longer one: "60" is found in "60W".
    EXPECT_EQ(Found(*lookup, "lamp  60"), QStringList{"LED Lamp 60W warm white"});
    EXPECT_EQ(Found(*lookup, "60 lamp"), QStringList{"LED Lamp 60W warm white"});
    // Typed text is lower-cased in ASCII only: a capital É finds nothing written in lower case,
    // while the catalogue's own É is lower-cased.
    EXPECT_EQ(Found(*lookup, QStringLiteral("É")), QStringList{});
    EXPECT_EQ(Found(*lookup, QStringLiteral("élan")), (QStringList{QStringLiteral("Élan boiler 30kW"), QStringLiteral("élan pump")}));
}

TEST_F(AreaItemLookupTest, TypingNarrowsAndDeletingReturnsToTheStoredLevel)
{
    auto lookup = Loaded(kCatalogue);
    const QStringList lamps{"LED Lamp 60W warm white", "Halogen lamp 50W"};
    EXPECT_EQ(Found(*lookup, "lamp"), lamps);
    // The address of the list shows whether a new level was built: after the trailing blank it has
    // to be the same list, not just equal content.
    const TSearchItemList* lampLevel = &lookup->FilteredList();
    const TSearchItemRef firstLamp = lookup->FilteredList().front();
    EXPECT_EQ(Found(*lookup, "lamp "), lamps);  // a trailing blank changes nothing
    EXPECT_EQ(&lookup->FilteredList(), lampLevel);
    // The "w" still matches both lamps, as it occurs in "50W" too. Only "wa" leaves the one with
    // "warm".
    EXPECT_EQ(Found(*lookup, "lamp w"), lamps);
    EXPECT_EQ(Found(*lookup, "lamp wa"), QStringList{"LED Lamp 60W warm white"});
    // Deleting back to the first word returns its stored level, the same entries.
    EXPECT_EQ(Found(*lookup, "lamp"), lamps);
    EXPECT_EQ(lookup->FilteredList().front(), firstLamp);
    // Deleting to a text never typed narrows the nearest level below it.
    EXPECT_EQ(Found(*lookup, "lamp wa"), QStringList{"LED Lamp 60W warm white"});
    // The stored "lamp" result cannot serve here, because a shorter text may match entries that
    // the longer one had dropped.
    EXPECT_EQ(Found(*lookup, "lam"), lamps);
    // Another text starts again from the whole program-filtered list.
    EXPECT_EQ(Found(*lookup, "tube"), QStringList{"LED Tube T8 cool"});
    // Narrowing the "tube" result would give the T8 tube alone; both LED entries show that the
    // search began anew.
    EXPECT_EQ(Found(*lookup, "led"), (QStringList{"LED Lamp 60W warm white", "LED Tube T8 cool"}));
    EXPECT_EQ(Found(*lookup, "").size(), 5);
    EXPECT_EQ(lookup->FilterCount(), 5);
}

TEST_F(AreaItemLookupTest, ProgramFilterByPermissionClassKindCaptionAndFundingSource)
{
    // The fields are the entry's text, its class identifier, whether it is a recommended item, and
    // its caption. Captions differ from the texts so that a match on one cannot pass for a match
    // on the other.
    auto lookup = Loaded(Lines({
        {QStringLiteral("a1"), QStringLiteral("Lighting"), false, QStringLiteral("LED Lamp")},
        {QStringLiteral("a2"), QStringLiteral("Lighting"), true, QStringLiteral("Halogen Lamp")},
        {QStringLiteral("a3"), QStringLiteral("Pump"), false, QStringLiteral("Pump")},
        {QStringLiteral("a4"), QStringLiteral("Pump"), true, QStringLiteral("Big pump")},
    }));
    EXPECT_EQ(Found(*lookup, "a"), (QStringList{"a1", "a2", "a3", "a4"}));
    // A change of these two flags or of the class identifier takes effect without ClearFilter,
    // unlike the funding sources further down.
    EXPECT_EQ(Found(*lookup, "a", true, false), (QStringList{"a1", "a3"}));
    EXPECT_EQ(Found(*lookup, "a", false, true), (QStringList{"a2", "a4"}));
    EXPECT_EQ(Found(*lookup, "a", true, true, "PUMP"), (QStringList{"a3", "a4"}));
    // Counts what the program filter leaves before the typed text is applied, here the two pumps.
    EXPECT_EQ(lookup->TotalTagAndProgramFilteredCount(), 2);
    // Excluded captions are matched ignoring case.
    EXPECT_EQ(Found(*lookup, "a", true, true, {}, {"led lamp", "BIG PUMP"}), (QStringList{"a2", "a3"}));
    // The chosen funding sources' catalogue entries, matched against the captions ignoring case.
    TFOApplication application;
    program->SetID(QUuid::createUuid());
    // Utility covers the caption of a1, and State Fund those of a2 and a3. Captions are compared
    // whole, so "Pump" does not take in "Big pump", and a4 drops out whenever a source is named.
    program->SetFundingSources(NString(QStringLiteral(
        R"({"fundingSources":[{"name":"Utility","costItems":[{"catalogItemID":"led lamp"}]},)"
        R"({"name":"State Fund","costItems":[{"catalogItemID":"HALOGEN LAMP"},{"catalogItemID":"Pump"}]}]})")));
    application.programCaches.Load({program});
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->Set_Program(program);
    TFundingSourceHelper funding;
    funding.SetFile(*file);
    lookup->ClearFilter();
    EXPECT_EQ(Found(*lookup, "a", true, true, {}, {}, &funding, "Utility"), QStringList{"a1"});
    // A change of funding sources alone keeps the program filter: callers clear it first.
    EXPECT_EQ(Found(*lookup, "", true, true, {}, {}, &funding, "\"State Fund\""), QStringList{"a1"});
    lookup->ClearFilter();
    EXPECT_EQ(Found(*lookup, "", true, true, {}, {}, &funding, "\"State Fund\""), (QStringList{"a2", "a3"}));
    lookup->ClearFilter();
    // The sources form a comma-separated list in which a name containing a blank stands in quotes.
    // The result is the union of both.
    EXPECT_EQ(Found(*lookup, "", true, true, {}, {}, &funding, "Utility,\"State Fund\""), (QStringList{"a1", "a2", "a3"}));
    // No funding source named: no funding-source filter.
    lookup->ClearFilter();
    EXPECT_EQ(Found(*lookup, "", true, true, {}, {}, &funding, ""), (QStringList{"a1", "a2", "a3", "a4"}));
    // Permissions are asked again only when the filter is rebuilt.
    allowedClasses = {"pump"};
    EXPECT_EQ(Found(*lookup, "a"), (QStringList{"a1", "a2", "a3", "a4"}));
    lookup->ClearFilter();
    EXPECT_EQ(Found(*lookup, "a"), (QStringList{"a3", "a4"}));
    // A different program object rebuilds the filter without ClearFilter, so the new permissions
    // apply at once.
    auto other = TBOBaseObject::Create<TIBF_Program>();
    allowedClasses = {"lighting"};
    lookup->Filter("a", other, true, true, {}, {}, nullptr, {});
    EXPECT_EQ(Filters(lookup->FilteredList()), (QStringList{"a1", "a2"}));
    EXPECT_THROW(lookup->Filter("a", nullptr, true, true, {}), std::invalid_argument);
}

TEST_F(AreaItemLookupTest, ProgramFilterColumnSelectsByTheCurrentFile)
{
    // The fifth field is the value compared with the current file. The program's filter column
    // names the property of the file to compare it with.
    auto lookup = Loaded(Lines({
        {QStringLiteral("z1"), QStringLiteral("Lighting"), false, {}, QStringLiteral("12345")},
        {QStringLiteral("z2"), QStringLiteral("Lighting"), false, {}, QStringLiteral("99999")},
        {QStringLiteral("z3"), QStringLiteral("Lighting"), false, {}, {}},
        {QStringLiteral("z4"), QStringLiteral("Lighting"), false, {}, QStringLiteral("Office")},
    }));
    currentFile = TBOBaseObject::Create<TIBF_File>();
    auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
    client->SetZip(QStringLiteral("12345"));
    currentFile->SetClientInfo(client);
    auto building = TBOBaseObject::Create<TIBF_BuildingInfo>();
    building->SetBuildingType(QStringLiteral("OFFICE"));
    currentFile->SetBuildingInfo(building);

    // The column name is matched ignoring case. z1 has the client's zip; z3 has no value and so
    // fits any file.
    program->SetFilterColumn(NString(QStringLiteral("clientinfo.zip")));
    EXPECT_EQ(Found(*lookup, "z"), (QStringList{"z1", "z3"}));
    // "Office" equals the building type "OFFICE" when case is ignored. The filter is cleared so
    // that the new column is read.
    program->SetFilterColumn(NString(QStringLiteral("BuildingInfo.BuildingType")));
    lookup->ClearFilter();
    EXPECT_EQ(Found(*lookup, "z"), (QStringList{"z3", "z4"}));
    // A column that is not recognised selects nothing out, so all four entries stay.
    program->SetFilterColumn(NString(QStringLiteral("Program.Other")));
    lookup->ClearFilter();
    EXPECT_EQ(Found(*lookup, "z").size(), 4);
    // Without a current file there is nothing to select by.
    program->SetFilterColumn(NString(QStringLiteral("ClientInfo.Zip")));
    currentFile.reset();
    lookup->ClearFilter();
    EXPECT_EQ(Found(*lookup, "z").size(), 4);
}

TEST_F(AreaItemLookupTest, UnavailableUntilLoadedMissingFileGivesAnEmptyIndex)
{
    TAreaItemLookup lookup(environment);
    // Compared letter for letter, the capital L in "PLease" included.
    const char* expected = "AreaItem lookup list is not yet available. PLease try again later.";
    try {
        lookup.Filter("a", program, true, true, {});
        // Reached only if Filter returned without throwing.
        FAIL();
    } catch (const EAreaItemLookupUnavailable& e) {
        EXPECT_STREQ(e.what(), expected);
    }
    EXPECT_THROW(lookup.FilteredList(), EAreaItemLookupUnavailable);
    EXPECT_THROW(lookup.FilterCount(), EAreaItemLookupUnavailable);
    bool finding = false;
    int current = -1, total = -1;
    // Before any load the progress reads 0 of 1 and TotalCount gives 1, so a caller that divides
    // by the total does not divide by zero.
    lookup.GetThreadProgressInfo(finding, current, total);
    EXPECT_TRUE(finding);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(total, 1);
    EXPECT_EQ(lookup.TotalCount(), 1);

    // A missing file still counts as a finished load: the list becomes available and is empty.
    // Reset then makes it unavailable again.
    lookup.Initialize();  // no file
    ASSERT_TRUE(WaitFor([&] { return !lookup.IsThreadRunning(); }));
    EXPECT_TRUE(lookup.IsListAvailable());
    EXPECT_EQ(Found(lookup, ""), QStringList{});
    lookup.Reset();
    EXPECT_FALSE(lookup.IsListAvailable());
}

TEST_F(AreaItemLookupTest, BadLinesAreSkippedAndTraced)
{
    QStringList traces;
    // The sink is called on the load's own thread. The test reads the list only after Loaded has
    // seen that thread end.
    trace::SetSink([&](const QString& text) { traces << text; });
    QByteArray content = NumberedLines(2) + "broken line\n" + NumberedLines(3, "more") + "x,y,{bad},0,c,h,0,\n";
    auto lookup = Loaded(content);
    trace::SetSink(nullptr);
    EXPECT_EQ(lookup->TotalCount(), 5);
    EXPECT_TRUE(traces.contains("TAreaItemLookup.Initialize: skipped 2 malformed line(s), the first is line 3"))
        << qPrintable(traces.join('\n'));
    EXPECT_EQ(traces.first(), "TAreaItemLookup.Initialize: start");
    EXPECT_EQ(traces.last(), "TAreaItemLookup.Initialize: end");
}

// A load that holds still until resumed: asked to pause by the trace of its start, on its own
// thread, so it holds before its first line however the threads are scheduled.
class PausedLoad : public AreaItemLookupTest {
protected:
    // Returns with the load held before its first line, so the caller can change the file or end
    // the load at a known point.
    void StartPaused(const QByteArray& content)
    {
        folder.Write(content);
        lookup = std::make_unique<TAreaItemLookup>(environment);
        TAreaItemLookup* starting = lookup.get();
        // Has to be set before Initialize, or the trace of the start could pass unseen and the
        // load would run through.
        trace::SetSink([starting](const QString& text) {
            if (text == QStringLiteral("TAreaItemLookup.Initialize: start"))
                starting->Pause();
        });
        lookup->Initialize();
        const bool paused = WaitFor([&] { return lookup->IsPaused(); });
        // Removed before the check, so that a failed wait does not leave a sink pointing at this
        // lookup.
        trace::SetSink(nullptr);
        ASSERT_TRUE(paused);
        EXPECT_TRUE(lookup->IsThreadRunning());
        EXPECT_FALSE(lookup->IsListAvailable());
    }
    // As a member of the derived class it is destroyed before the folder and the environment of
    // the base class, which a running load still uses.
    std::unique_ptr<TAreaItemLookup> lookup;
};

TEST_F(PausedLoad, ResumeFinishesTheLoad)
{
    StartPaused(NumberedLines(2000));
    // Gives a load that ignored the pause time to go on, which the next check would notice.
    QThread::msleep(20);
    EXPECT_TRUE(lookup->IsPaused());
    lookup->Resume();
    ASSERT_TRUE(WaitFor([&] { return !lookup->IsThreadRunning(); }));
    EXPECT_FALSE(lookup->IsPaused());
    EXPECT_EQ(lookup->TotalCount(), 2000);
}

TEST_F(PausedLoad, StoreWorkOfTheApplicationRunsWhileTheLoadHoldsStill)
{
    folder.Write(NumberedLines(2000));
    auto owned = std::make_unique<TAreaItemLookup>(environment);
    // The reference stays valid after the move below, since only ownership passes to the
    // application.
    TAreaItemLookup& index = *owned;
    TFOApplication app(std::move(owned));
    bool pausedDuringWork = false;
    // The load may finish before the work begins, and then there is nothing to pause. Up to five
    // loads are tried until one is caught running.
    for (int attempt = 0; attempt < 5 && !pausedDuringWork; ++attempt) {
        index.Initialize();
        app.WithSearchIndexPaused([&] { pausedDuringWork = index.IsPaused() && !index.IsListAvailable(); });
        ASSERT_TRUE(WaitFor([&] { return !index.IsThreadRunning(); }));
    }
    EXPECT_TRUE(pausedDuringWork);
    EXPECT_FALSE(index.IsPaused());
    EXPECT_EQ(index.TotalCount(), 2000);
    // Once loaded, store work no longer pauses it.
    app.WithSearchIndexPaused([&] { pausedDuringWork = index.IsPaused(); });
    EXPECT_FALSE(pausedDuringWork);
}

TEST_F(PausedLoad, TerminateLeavesTheIndexUnavailableUntilTheNextInitialize)
{
    StartPaused(NumberedLines(2000));
    // The load is holding still, so ending it must also wake it; otherwise its thread would never
    // stop.
    lookup->TerminateThread();
    ASSERT_TRUE(WaitFor([&] { return !lookup->IsThreadRunning(); }));
    EXPECT_FALSE(lookup->IsListAvailable());
    EXPECT_THROW(lookup->FilteredList(), EAreaItemLookupUnavailable);
    lookup->TerminateThread();  // nothing runs: returns at once

    lookup->Initialize();
    ASSERT_TRUE(WaitFor([&] { return !lookup->IsThreadRunning(); }));
    EXPECT_EQ(lookup->TotalCount(), 2000);
}

TEST_F(PausedLoad, InitializeDuringALoadOrRightAfterTerminateLoadsAgain)
{
    StartPaused(NumberedLines(2000));
    folder.Write(NumberedLines(7));
    lookup->Initialize();  // after a synchronisation: the running load gives way to a new one
    ASSERT_TRUE(WaitFor([&] { return !lookup->IsThreadRunning(); }));
    EXPECT_TRUE(lookup->IsListAvailable());
    // 7 and not 2000: the load that gave way must not publish the old content.
    EXPECT_EQ(lookup->TotalCount(), 7);

    lookup->Initialize();
    lookup->Pause();
    ASSERT_TRUE(WaitFor([&] { return lookup->IsPaused(); }));
    lookup->TerminateThread();
    lookup->Initialize();  // before the ended load has been handled on this thread
    // Waits for the list as well, because the terminated load also ends with no thread running but
    // leaves no list behind.
    ASSERT_TRUE(WaitFor([&] { return !lookup->IsThreadRunning() && lookup->IsListAvailable(); }));
    EXPECT_EQ(lookup->TotalCount(), 7);
}

TEST_F(PausedLoad, CatalogueReplacedDuringTheLoadIsReadWhole)
{
    for (const bool inPlace : {false, true}) {
        // Each round makes a new lookup, so the second way of changing the file does not profit
        // from the first.
        StartPaused(NumberedLines(300, "old"));
        if (inPlace)
            folder.Write(NumberedLines(40, "new"));
        else
            folder.Replace(NumberedLines(40, "new"));
        lookup->Resume();
        ASSERT_TRUE(WaitFor([&] { return !lookup->IsThreadRunning(); }));
        // Only the 40 new lines may count. A load that went on with the old text would give 300 or
        // a mixture, and "old" would still be found.
        EXPECT_EQ(lookup->TotalCount(), 40) << inPlace;
        EXPECT_EQ(Found(*lookup, "old").size(), 0) << inPlace;
    }
}

TEST_F(PausedLoad, DestroyingTheLookupStopsItsLoad)
{
    StartPaused(NumberedLines(2000));
    QElapsedTimer clock;
    clock.start();
    lookup.reset();
    // The load was paused and nobody resumes it, so a destructor that merely waited for the thread
    // would hang. Two seconds leave room for a slow machine.
    EXPECT_LT(clock.elapsed(), 2000);
    QCoreApplication::processEvents();  // the ended load's handler finds no lookup
}

}

namespace {

TEST(ApplicationSearchIndex, ReadsTheCsvFolderAndFollowsTheCurrentProgramsPermissions)
{
    QTemporaryDir documents;
    // Has to come before GetCSVFolder, so that the index is written where the application will
    // read it.
    SetDocumentsFolder(documents.path());
    {
        // The block closes the file before Initialize; until then QFile may still hold the bytes
        // in its buffer.
        QFile index(QDir(GetCSVFolder()).filePath(QStringLiteral("searchIndex.csv")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write(Lines({{QStringLiteral("lamp"), QStringLiteral("Lighting")}, {QStringLiteral("pump"), QStringLiteral("Pump")}}));
    }
    TFOApplication application(std::make_unique<TAreaItemLookup>(ApplicationAreaItemLookupEnvironment()));
    TAreaItemLookup& lookup = AreaItemLookup();
    lookup.Initialize();  // as the start-up does
    ASSERT_TRUE(WaitFor([&] { return !lookup.IsThreadRunning(); }));
    auto program = TBOBaseObject::Create<TIBF_Program>();
    // Written in capitals while the catalogue says "Pump": the program's permissions are matched
    // ignoring case.
    program->SetClassIdentifiers(QStringLiteral(R"({"items":["PUMP"]})"));
    // Set before Filter, because permissions are asked while the filter is being built. With no
    // text and no class given, only they can remove the lamp.
    application.SetCurrentProgram(program);
    lookup.Filter(QString(), program, true, true, QString());
    EXPECT_EQ(Filters(lookup.FilteredList()), QStringList{"pump"});
    // The folder setting outlives this test, while the temporary folder is deleted at its end.
    SetDocumentsFolder(QString());
}

}
