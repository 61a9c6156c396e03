// The application object: current file and program, counts, marking the current file, the
// search-index pause protocol, the hand-over of signed documents and the one-instance rule.
#include "app/AppFixture.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace {

using V = TViewEnum;
using ItemState = JSONModel_AreaItemHistoryItemState;

// Builds a configuration with the stages 1 to lastStageID in ascending order, so the last entry is
// also the highest. With 0 the list of stages stays empty.
QString FileConfiguration(int lastStageID)
{
    JSONModel_FileConfigItems config;
    for (int stage = 1; stage <= lastStageID; ++stage) {
        auto entry = std::make_unique<JSONModel_FileConfigItem>();
        entry->stageID = stage;
        config.stages.push_back(std::move(entry));
    }
    return config.ToString();
}

// Without a stage the history has no stage entry at all, which is a different case from an entry
// in some other state. The deleted mark belongs to the item as a whole and not to a stage.
QString ItemHistory(std::optional<std::pair<int, ItemState>> stage, bool deleted = false)
{
    JSONModel_AreaItemHistoryItems history;
    if (deleted)
        history.itemState = JSONModel_AreaItemObjectState::iosDeleted;
    if (stage) {
        auto entry = std::make_unique<JSONModel_AreaItemHistoryStage>();
        entry->stageID = stage->first;
        entry->state = stage->second;
        history.stages.push_back(std::move(entry));
    }
    return history.ToString();
}

// An empty NInt leaves the area without a count, which the tests keep apart from a count of 0. A
// deleted area stays in the file's list and is recognised only by the state in its history.
std::shared_ptr<TIBF_Area> AddArea(TIBF_File& file, NInt areaCount, bool deleted = false)
{
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->SetAreaCount(areaCount);
    if (deleted) {
        JSONModel_AreaHistoryItems history;
        history.itemState = JSONModel_AreaItemObjectState::iosDeleted;
        area->SetHistory(history.ToString());
    }
    file.Areas().Add(area);
    return area;
}

// Links item and area in both directions, since the counts walk from the area to its items. An
// empty history text is not set, so the item then has no history value.
void AddItem(const std::shared_ptr<TIBF_Area>& area, NInt itemCount, const QString& history = QString())
{
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetItemCount(itemCount);
    item->SetArea(area);
    if (!history.isEmpty())
        item->SetHistory(history);
    area->AreaItems().Add(item);
}

TEST(ApplicationObject, SettingTheCurrentFileRederivesProgramStageAndProposal)
{
    AppFixture fixture;
    TFOApplication& app = fixture.App();
    std::vector<std::shared_ptr<TIBF_Program>> permissionLoads;
    // Records each call with its program, null included, so the test can tell a reload from a call
    // that was left out.
    app.extensions.SetPermissionsForProgram = [&](const auto& program) { permissionLoads.push_back(program); };
    auto program = TBOBaseObject::Create<TIBF_Program>();
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->Set_Program(program);
    file->SetConfiguration(FileConfiguration(3));

    app.SetCurrentFile(file);
    EXPECT_EQ(app.CurrentProgram(), program);
    EXPECT_EQ(app.GetLastFileStageID(), 3);

    // A stale proposal index and a changed configuration show that setting the same file again is
    // no shortcut: the index goes back to -1 and the last stage is read anew.
    app.currentProposalIndex = 2;
    file->SetConfiguration(FileConfiguration(4));
    app.SetCurrentFile(file);  // the same file again
    EXPECT_EQ(app.currentProposalIndex, -1);
    EXPECT_EQ(app.GetLastFileStageID(), 4);
    EXPECT_EQ(permissionLoads.size(), 1u);  // the same program: permissions are not reloaded

    file->SetConfiguration(NString());
    app.SetCurrentFile(file);
    EXPECT_EQ(app.GetLastFileStageID(), 0);

    // Dropping the file also drops its program, and the permission hook runs once more with null.
    // The size is asserted first because back() on an empty vector is undefined.
    app.SetCurrentFile(nullptr);
    EXPECT_EQ(app.CurrentProgram(), nullptr);
    EXPECT_EQ(app.GetLastFileStageID(), 0);
    ASSERT_EQ(permissionLoads.size(), 2u);
    EXPECT_EQ(permissionLoads.back(), nullptr);
}

// Both the area without a count and the one with 0 count as one, and the deleted area's 5 is left
// out.
TEST(ApplicationObject, AreaCountSkipsDeletedAreasAndCountsMissingAsOne)
{
    AppFixture fixture;
    TIBF_File file;
    AddArea(file, 3);
    AddArea(file, NInt());
    AddArea(file, 0);
    AddArea(file, 5, true);
    EXPECT_EQ(fixture.App().GetAreaCount(file), 3 + 1 + 1);
}

TEST(ApplicationObject, ItemCountFollowsTheFileTypeAndStage)
{
    AppFixture fixture;
    // The expected values are written as area count times the sum of item counts, so a failing row
    // shows which item was wrongly taken in or left out.
    struct Case {
        const char* name;
        TEnumFileType type;
        int expected;
    };
    // Stage 2 is the file's last stage. Area of 3: items of 2 (installed in stage 2), none
    // (not installed in stage 2), 4 (assessed in stage 2), 5 (installed in stage 1 only), 7
    // (no history), 6 (deleted). A deleted area holds one more item.
    const Case cases[] = {
        {"site assessment counts every item that is not deleted", TEnumFileType::SiteAssessmentData, 3 * (2 + 1 + 4 + 5 + 7)},
        {"installation counts installation states of the last stage",
         TEnumFileType::InstallationDataNoTransformations, 3 * (2 + 1)},
        {"callback counts callback states only", TEnumFileType::CallbackNoTransformations, 0},
        {"verification counts inspection states only", TEnumFileType::VerificationDataNoTransformations, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIBF_File file;
        file.SetFileType(c.type);
        file.SetConfiguration(FileConfiguration(2));
        auto area = AddArea(file, 3);
        AddItem(area, 2, ItemHistory(std::pair{2, ItemState::hisInstalled}));
        // The missing count makes this item count as one. hisNotInstalled is an installation state
        // as well, so the installation row expects 3 x (2 + 1) = 9.
        AddItem(area, NInt(), ItemHistory(std::pair{2, ItemState::hisNotInstalled}));
        AddItem(area, 4, ItemHistory(std::pair{2, ItemState::hisAssessed}));
        // Its only entry is for stage 1 while the file's last stage is 2, so in the installation
        // row this item does not count, though it was installed.
        AddItem(area, 5, ItemHistory(std::pair{1, ItemState::hisInstalled}));
        AddItem(area, 7);
        AddItem(area, 6, ItemHistory(std::pair{2, ItemState::hisInstalled}, true));
        AddItem(AddArea(file, 1, true), 1);
        EXPECT_EQ(fixture.App().GetAreaItemCount(file), c.expected);
    }

    // The callback row above expects 0, which a count that never worked would also give. Here an
    // item in a callback state does count: 2 areas x 3 = 6.
    TIBF_File callback;
    callback.SetFileType(TEnumFileType::CallbackNoTransformations);
    callback.SetConfiguration(FileConfiguration(1));
    AddItem(AddArea(callback, 2), 3, ItemHistory(std::pair{1, ItemState::hisInstalledCallback}));
    EXPECT_EQ(fixture.App().GetAreaItemCount(callback), 6);
}

TEST(ApplicationObject, ChangesMarkTheCurrentFileOnlyOutsideSynchronisingAndReading)
{
    const QByteArray config("[user]\nname=jdoe\n");
    AppFixture fixture(&config);
    fixture.RegisterScreens({V::Welcome});
    TFOApplication& app = fixture.App();
    app.Startup();
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->SetID(QUuid::createUuid());

    app.MarkCurrentFileAsChanged();  // no current file: nothing happens
    app.SetCurrentFile(file);
    app.MarkCurrentFileAsChanged();  // no file state: nothing happens
    // Creates the file state that the call before it lacked. From here on a mark has somewhere to
    // go, so an unset flag means that marking was held back.
    const auto state = GetOrCreateFileState(*file);
    ASSERT_TRUE(state);

    app.SetDeserializing(true);
    app.MarkCurrentFileAsChanged();
    EXPECT_FALSE(state->IsModified().GetValueOrDefault());
    app.SetDeserializing(false);

    // No explicit mark is made here: the setter itself reports the change. The same setter marks
    // the file further down, so only the synchronising flag makes the difference.
    app.isSynchronizing = true;
    file->SetFileID("changed while synchronising");
    EXPECT_FALSE(state->IsModified().GetValueOrDefault());
    app.isSynchronizing = false;

    file->SetFileID("changed");
    EXPECT_TRUE(state->IsModified().GetValueOrDefault());
}

// Stands in for the search index and writes Initialize, Pause and Resume to the caller's log in
// the order they come. It holds the log by reference, so the log must outlive it. The thread
// always counts as running, which leaves listAvailable to decide whether a pause is needed.
class FakeSearchIndex final : public IAreaItemLookup {
public:
    explicit FakeSearchIndex(std::vector<QString>& log) : log(log) {}
    void Initialize() override { log.push_back("Initialize"); }
    bool IsListAvailable() const override { return listAvailable; }
    bool IsThreadRunning() const override { return true; }
    bool IsPaused() const override { return paused; }
    void Pause() override { log.push_back("Pause"); paused = true; }
    void Resume() override { log.push_back("Resume"); paused = false; }
    void TerminateThread() override {}

    bool listAvailable = false;
    bool paused = false;

private:
    std::vector<QString>& log;
};

TEST(ApplicationObject, StoreWorkPausesASearchIndexStillLoading)
{
    std::vector<QString> log;
    auto index = std::make_unique<FakeSearchIndex>(log);
    // The reference is taken before the index moves into the application. Moving a unique_ptr
    // leaves the object where it is, so the reference holds as long as the application keeps the
    // index.
    FakeSearchIndex& fake = *index;
    TFOApplication app(std::move(index));
    // Logs whether the index was paused at the moment the work ran, which the order of Pause and
    // Resume alone would not prove.
    auto work = [&] { log.push_back(fake.IsPaused() ? "work while paused" : "work"); };

    app.WithSearchIndexPaused(work);
    EXPECT_EQ(log, (std::vector<QString>{"Pause", "work while paused", "Resume"}));

    log.clear();
    // The error must reach the caller, and Resume must still run on the way out, or the index
    // would stay paused for good.
    EXPECT_THROW(app.WithSearchIndexPaused([] { throw std::runtime_error("store full"); }), std::runtime_error);
    EXPECT_EQ(log, (std::vector<QString>{"Pause", "Resume"}));
    EXPECT_FALSE(fake.IsPaused());

    log.clear();
    // Once the list is available the work runs without a pause, even though the fake still reports
    // a running thread.
    fake.listAvailable = true;
    app.WithSearchIndexPaused(work);
    EXPECT_EQ(log, std::vector<QString>{"work"});

    log.clear();
    int programLoads = 0;
    app.extensions.LoadProgramDefinitions = [&] { ++programLoads; };
    // The update has to start the index again and load the program definitions once. The log does
    // not show which of the two comes first.
    app.UpdateAreaItemLookup();
    EXPECT_EQ(log, std::vector<QString>{"Initialize"});
    EXPECT_EQ(programLoads, 1);
}

TEST(ApplicationObject, SignedDocumentReachesTheUiThreadAndTheSenderWaits)
{
    TFOApplication app;
    QThread* handlerThread = nullptr;
    QString handedOver;
    app.OnSignableDocumentReceived = [&](TFOApplication& sender) {
        handlerThread = QThread::currentThread();
        handedOver = sender.currentSignableDocument;
    };

    // Atomic because the sender's thread writes it while this thread polls it. It turns true only
    // after the send call has returned.
    std::atomic<bool> senderResumed = false;
    std::thread reportService([&] {
        app.currentSignableDocument = R"({"name":"Contract"})";
        app.SendSignableDocumentReceived();
        senderResumed = true;
    });
    // The handler runs on this thread through its event loop, so events must be processed before
    // the join. Joining first would deadlock: the sender waits for the handler, and the handler
    // for this thread.
    while (!senderResumed)
        QCoreApplication::processEvents();
    reportService.join();
    EXPECT_EQ(handlerThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(handedOver, R"({"name":"Contract"})");

    // Cleared so that the check below cannot pass on the value left by the first hand-over.
    handlerThread = nullptr;
    app.SendSignableDocumentReceived();  // from the UI thread itself: at once, no deadlock
    EXPECT_EQ(handlerThread, QCoreApplication::instance()->thread());
}

TEST(ApplicationObject, ThereIsOneApplicationObjectAtATime)
{
    {
        TFOApplication app;
        EXPECT_EQ(&FOApplication(), &app);
        EXPECT_THROW(TFOApplication second, std::logic_error);
        EXPECT_EQ(app.GetUserID(), "");
        EXPECT_EQ(app.GetUserFullname(), "");
    }
    // The block above has destroyed the application, so the accessor must throw and not return a
    // reference to a dead object.
    EXPECT_THROW(FOApplication(), std::logic_error);
}

}
