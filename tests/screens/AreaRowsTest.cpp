// The area list's row buttons on real widgets: a count that the row's targets follow and the
// installed box where it can keep its mark (and only there), each stored at its tap, a row's hours
// stored at the dialog's Done, the installer times after a mark, the Replace marking moving between
// rows, the area's own info from the area name box, and the row's More menu closing with any
// dialog it opened.
#include "AddItemsFixture.h"

#include "app/CaseHelpers.h"
#include "app/UniqueItems.h"
#include "model/ClassMappingHelpers.h"
#include "model/MappingEntities.h"
#include "screens/common/SubViewFrame.h"
#include "screens/inventory/InstallationDateText.h"
#include "screens/inventory/SubControllerInstallerTimes.h"
#include "screens/inventory/SubControllerLVAreaInfo.h"
#include "screens/inventory/SubControllerOperatingSchedule.h"
#include "screens/FakeCamera.h"
#include "support/WaitFor.h"

#include <QScopeGuard>

namespace {

using FT = TEnumFileType;
using State = JSONModel_AreaItemHistoryItemState;

class AreaRows : public AddItemsScreen {
protected:
    // The sales floor's CFL fixtures exchanged for LED panels with a driver each, and for tubes
    // of which only five were wanted.
    void RecommendForCfl()
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        Measure lighting;
        lighting.title = QStringLiteral("Lighting");
        measure = engine.AddMeasure(lighting, false);
        panel = engine.AppendExchangeItem(QStringLiteral("HASH-CFL"), ItemText(QStringLiteral("LED Panel")), measure);
        engine.AppendAreaTargetCount(panel, measure, AreaID(sales), 12);
        driver = engine.AppendAssociateItem(panel, ItemText(QStringLiteral("Driver")), measure);
        engine.AppendAreaTargetCount(driver, measure, AreaID(sales), 12);
        tube = engine.AppendExchangeItem(QStringLiteral("HASH-CFL"), ItemText(QStringLiteral("LED Tube")), measure);
        engine.AppendAreaTargetCount(tube, measure, AreaID(sales), 5);
        engine.UpdateFile();
        App().SaveAnchor();
    }
    void SetStageFlags(bool forceInstaller, bool installerTimes)
    {
        auto config = JSONModel_FileConfigItems::FromString(file->Configuration().GetValueOrDefault());
        config->GetEnsuredStage(1)->isForceInstallerMode = forceInstaller;
        config->GetEnsuredStage(1)->useInstallerTimes = installerTimes;
        file->SetConfiguration(config->ToString());
        App().SaveAnchor();
    }
    int Row(const QString& title) { return int(Titles(AreaList()).indexOf(title)); }
    TFOActionButtonInstanceData* Button(const QString& title, const char* name)
    {
        const int row = Row(title);
        return row < 0 ? nullptr : AreaList().Items()[row]->ButtonData(QLatin1String(name));
    }
    // The sales floor's target of the transformation as the store file holds it now; none without one.
    struct StoredTargetValues {
        int count = 0;
        int mark = 0;
        QString installed;
    };
    std::optional<StoredTargetValues> StoredTarget(const QString& transformation)
    {
        const auto measures = measuresengine::MeasuresFromJSON(StoredText(*file, QStringLiteral("FileMeasures")));
        for (const auto& m : measures->items)
            for (const auto& t : m->transformations)
                if (t && t->id == transformation && t->actionV1)
                    for (const auto& target : t->actionV1->targets)
                        if (target && target->areaCompareID == AreaID(sales))
                            return StoredTargetValues{target->count, target->availableIndicator, target->installationDateTime};
        return std::nullopt;
    }
    int StoredTargetCount(const QString& transformation)
    {
        const auto target = StoredTarget(transformation);
        return target ? target->count : -1;
    }
    bool IsModified()
    {
        const auto state = GetFileState(*file);
        return state && state->IsModified().GetValueOrDefault();
    }
    void CloseDialog()
    {
        ASSERT_TRUE(Controller().OpenDialog());
        Controller().OpenDialog()->Done();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Controller().OpenDialog(); }));
    }

    QString measure, panel, driver, tube;
};

// The new count and the targets that follow it are stored at Done, before the screen is left.
TEST_F(AreaRows, ANewCountMovesTheTargetsThatHadTheOldOneAndIsStoredAtOnce)
{
    AddFile();
    RecommendForCfl();
    GetOrCreateFileState(*file)->SetIsModified(NBool(false));
    Enter();
    OpenArea(QStringLiteral("Sales Floor"));
    Tap(AreaList(), Row(QStringLiteral("CFL Fixture")), QStringLiteral("ButtonMiddleLeft"));
    TfrmItemCount* popup = Controller().ItemCountDialog();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->edtCount->text(), QStringLiteral("12"));
    popup->edtCount->setText(QStringLiteral("20"));
    QTest::mouseClick(popup->btnDone, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Controller().ItemCountDialog(); }));

    EXPECT_EQ(Button(QStringLiteral("CFL Fixture"), "ButtonMiddleLeft")->ForegroundGlyph, QStringLiteral("20"));
    EXPECT_TRUE(IsModified()) << "the next synchronisation would miss the new counts";
    EXPECT_EQ(StoredText(*ItemsOf(sales)[0], QStringLiteral("ItemCount")), QStringLiteral("20"));
    EXPECT_EQ(StoredTargetCount(panel), 20);
    EXPECT_EQ(StoredTargetCount(driver), 20);
    EXPECT_EQ(StoredTargetCount(tube), 5) << "a count set apart keeps it";
}

// The search list's "Used" shows the count the file holds once a row's count has changed, the
// typed search kept.
TEST_F(AreaRows, TheSearchListsUsedCountFollowsARowsNewCount)
{
    AddFile();
    Enter();
    OpenArea(QStringLiteral("Sales Floor"));
    const auto used = [this] {
        const int row = int(Titles(SearchList()).indexOf(QStringLiteral("CFL Fixture")));
        return row < 0 ? QString() : SearchList().Items()[row]->ButtonData(QStringLiteral("ButtonMiddleLeft"))->ForegroundGlyph;
    };
    const auto held = [this] {
        for (const auto& group : TUniqueFileItems(file.get(), true).Items)
            if (group.areaItems.front()->Name() == QLatin1String("CFL Fixture"))
                return QString::number(group.GetCount());
        return QString();
    };
    screen->edtAddSearchCatalog->setText(QStringLiteral("CFL"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !used().isEmpty(); }));
    const QString before = used();
    EXPECT_EQ(before, held());

    Tap(AreaList(), Row(QStringLiteral("CFL Fixture")), QStringLiteral("ButtonMiddleLeft"));
    TfrmItemCount* popup = Controller().ItemCountDialog();
    ASSERT_TRUE(popup);
    popup->edtCount->setText(QString::number(popup->edtCount->text().toInt() - 1));
    QTest::mouseClick(popup->btnDone, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Controller().ItemCountDialog(); }));

    EXPECT_EQ(used(), QString::number(before.toInt() - 1));
    EXPECT_EQ(used(), held());
    EXPECT_EQ(screen->edtAddSearchCatalog->text(), QStringLiteral("CFL"));
}

// A box is drawn only where a tap can store the mark; three taps go round the file type's states.
TEST_F(AreaRows, TheInstalledBoxShowsOnlyWhereItsMarkIsKept)
{
    const struct {
        FT type;
        bool forceInstaller;
        std::vector<State> states;  // after each of three taps; none: no box
    } cases[] = {
        {FT::VerificationDataNoTransformations, false, {State::hisInspected, State::hisInspectFailed, State::hisNotInspected}},
        {FT::CallbackNoTransformations, false, {State::hisInstalledCallback, State::hisInstallCallbackFailed, State::hisNotInstalledCallback}},
        {FT::ConsolidatedProposalData, true, {}},
        {FT::AcceptedProposalData, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        AddFile(c.type);
        SetStageFlags(c.forceInstaller, false);
        Enter();
        OpenArea(QStringLiteral("Kitchen"));
        const auto troffer = ItemsOf(kitchen)[0];
        if (c.states.empty()) {
            EXPECT_EQ(Button(QStringLiteral("LED Troffer"), "Checkbox"), nullptr);
        } else {
            const QString glyphs[] = {QStringLiteral("U"), QStringLiteral("%"), QString()};
            for (size_t tap = 0; tap < c.states.size(); ++tap) {
                Tap(AreaList(), Row(QStringLiteral("LED Troffer")), QStringLiteral("Checkbox"));
                ASSERT_TRUE(Button(QStringLiteral("LED Troffer"), "Checkbox"));
                EXPECT_EQ(Button(QStringLiteral("LED Troffer"), "Checkbox")->ForegroundGlyph, glyphs[tap]);
                const auto history = JSONModel_AreaItemHistoryItems::FromString(troffer->History().GetValueOrDefault());
                EXPECT_EQ(history->GetEnsuredStage(1)->state, c.states[tap]) << tap;
            }
            EXPECT_FALSE(Controller().OpenDialog()) << "installer times are off";
        }
        Leave();
    }
}

// Each tap on the installed box is stored as it is made, before the screen is left: on the row's
// target in a file whose measures keep the marks, on the item's stage in a file without measures;
// a mark taken back keeps the date it had.
TEST_F(AreaRows, EachInstalledMarkIsStoredAtItsTap)
{
    const struct {
        const char* name;
        FT type;
        QString area, row;
    } cases[] = {
        {"target", FT::InstallationData, QStringLiteral("Sales Floor"), QStringLiteral("CFL Fixture")},
        {"history", FT::InstallationDataNoTransformations, QStringLiteral("Kitchen"), QStringLiteral("LED Troffer")},
    };
    const struct {
        int mark;
        QString glyph;
        State state;
    } taps[] = {{1, QStringLiteral("U"), State::hisInstalled}, {2, QStringLiteral("%"), State::hisInstallFailed}, {0, QString(), State::hisNotInstalled}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddFile(c.type);
        if (c.type == FT::InstallationData)
            RecommendForCfl();
        GetOrCreateFileState(*file)->SetIsModified(NBool(false));
        App().SaveAnchor();
        Enter();
        OpenArea(c.area);
        const auto item = ItemsOf(c.area == QLatin1String("Kitchen") ? kitchen : sales)[0];
        const TDateTime before = TDateTime::Now();
        for (const auto& tap : taps) {
            SCOPED_TRACE(tap.mark);
            Tap(AreaList(), Row(c.row), QStringLiteral("Checkbox"));
            ASSERT_TRUE(Button(c.row, "Checkbox"));
            EXPECT_EQ(Button(c.row, "Checkbox")->ForegroundGlyph, tap.glyph);
            std::optional<TDateTime> date;
            if (c.type == FT::InstallationData) {
                const auto target = StoredTarget(panel);
                ASSERT_TRUE(target);
                EXPECT_EQ(target->mark, tap.mark);
                date = InstallationDateTimeFromText(target->installed);
            } else {
                const auto history = JSONModel_AreaItemHistoryItems::FromString(StoredText(*item, QStringLiteral("History")));
                const auto* stage = history->GetEnsuredStage(1);
                EXPECT_EQ(stage->state, tap.state);
                date = stage->lastChanged;
            }
            ASSERT_TRUE(date);
            EXPECT_GE(date->ToQDateTime().toSecsSinceEpoch(), before.ToQDateTime().toSecsSinceEpoch());
            EXPECT_TRUE(IsModified());
        }
        Leave();
    }
}

// The hours dialog stores new hours at Done; a Done that changes nothing marks nothing for upload.
TEST_F(AreaRows, ARowsHoursAreStoredAtDoneAndADoneWithoutAChangeMarksNothing)
{
    AddFile();
    ItemsOf(sales)[0]->SetOperating_Schedule(NDouble(3000));
    ItemsOf(sales)[0]->SetOperating_ScheduleInPeak(NDouble(0));
    GetOrCreateFileState(*file)->SetIsModified(NBool(false));
    App().SaveAnchor();
    Enter();
    OpenArea(QStringLiteral("Sales Floor"));
    for (const QString hours : {QString(), QStringLiteral("2500")}) {
        SCOPED_TRACE(hours.toStdString());
        Tap(AreaList(), Row(QStringLiteral("CFL Fixture")), QStringLiteral("ButtonRight"));
        TapMenu(QStringLiteral("Change Operating Schedule"));
        auto* dialog = qobject_cast<TSubControllerOperatingSchedule*>(Controller().OpenDialog());
        ASSERT_TRUE(dialog);
        if (!hours.isEmpty())
            dialog->edtHoursPerYear->setText(hours);
        CloseDialog();
        EXPECT_EQ(IsModified(), !hours.isEmpty());
    }
    EXPECT_EQ(StoredText(*ItemsOf(sales)[0], QStringLiteral("Operating_Schedule")).toDouble(), 2500);
}

// The More menu closes with any dialog it opened, however the dialog was left: left open, its
// Remove row lies over the Back button, and a tap meant for Back asks to delete the item.
TEST_F(AreaRows, TheMenuClosesWithAnyDialogItOpenedAndBackThenGoesBack)
{
    FakeCameraRig cameras;
    // The wall timer as a control of lighting, so that its menu offers its controlled items.
    auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
    module->SetMappingModule(QStringLiteral("Controls"));
    auto mapping = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
    mapping->SetClassIdentifier(QStringLiteral("Control"));
    mapping->SetTargetType(QStringLiteral("IBF_AreaItem"));
    mapping->SetIsControl(true);
    mapping->SetControllableClassIdentifiers(NString(QStringLiteral("lighting")));
    module->ClassMappings().Add(mapping);
    fixture.Objects().Save(module);
    fixture.Objects().Flush();
    AreaItemClassMappings().Initialize();
    const auto mappings = qScopeGuard([] {
        InstallClassMappingDefinitions(nullptr);
        AreaItemClassMappings().Initialize();
    });
    AddFile();
    for (const auto& item : sales->AreaItems().ToVector())
        if (item->Name() == QStringLiteral("Wall Timer"))
            item->SetClassIdentifier(QStringLiteral("Control"));
    App().SaveAnchor();
    Enter();

    struct Case {
        const char* row;
        const char* entry;
    };
    for (const Case& c : {Case{"CFL Fixture", "Change Operating Schedule"}, Case{"CFL Fixture", "Item Info"},
                          Case{"CFL Fixture", "Photos..."}, Case{"Wall Timer", "Controlled Items..."}}) {
        for (const bool done : {true, false}) {
            SCOPED_TRACE(std::string(c.entry) + (done ? ", Done" : ", Cancel"));
            OpenArea(QStringLiteral("Sales Floor"));
            Tap(AreaList(), Row(QLatin1String(c.row)), QStringLiteral("ButtonRight"));
            TapMenu(QLatin1String(c.entry));
            TSubControllerBase* dialog = Controller().OpenDialog();
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(screen->rectMoreMenu->isVisible()) << "the menu stays under its open dialog";
            done ? dialog->Done() : dialog->Cancel();
            ASSERT_TRUE(WaitFor([this] { return !Controller().OpenDialog(); }));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // a photo dialog's camera goes before the test camera
            EXPECT_FALSE(screen->rectMoreMenu->isVisible());

            // A tap where Back is drawn reaches whatever lies on top there.
            QWidget* back = screen->btnAddItemsBack;
            const QPoint spot = back->mapToGlobal(back->rect().center());
            QWidget* hit = screen->childAt(screen->mapFromGlobal(spot));
            ASSERT_TRUE(hit);
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(spot));
            EXPECT_TRUE(messages.questions.isEmpty()) << messages.questions.join(u'|').toStdString();
            EXPECT_EQ(screen->tcMode->currentWidget(), screen->taAllItems);
            messages.questions.clear();
        }
    }
}

TEST_F(AreaRows, MarkingOrUnmarkingOpensTheInstallerTimesWhenTheyAreKept)
{
    AddFile(FT::InstallationDataNoTransformations);
    SetStageFlags(false, true);
    Enter();
    OpenArea(QStringLiteral("Kitchen"));
    Tap(AreaList(), Row(QStringLiteral("LED Troffer")), QStringLiteral("Checkbox"));
    auto* times = qobject_cast<TSubControllerInstallerTimes*>(Controller().OpenDialog());
    ASSERT_TRUE(times);
    EXPECT_EQ(times->dto.currentAreaItem, ItemsOf(kitchen)[0]);
    CloseDialog();
    EXPECT_EQ(Button(QStringLiteral("LED Troffer"), "Checkbox")->ForegroundGlyph, QStringLiteral("U"));
}

TEST_F(AreaRows, ReplaceMarksOneRowAtATimeAndASecondTapDropsIt)
{
    AddFile();
    Enter();
    OpenArea(QStringLiteral("Sales Floor"));
    const auto marked = [this](const QString& title) { return Button(title, "ButtonMiddleRight")->ForegroundGlyph == QLatin1String("$"); };
    Tap(AreaList(), Row(QStringLiteral("CFL Fixture")), QStringLiteral("ButtonMiddleRight"));
    EXPECT_TRUE(marked(QStringLiteral("CFL Fixture")));
    EXPECT_EQ(Tab().ModeData().mode, TAddItemMode::aiModeRecommend);
    Tap(AreaList(), Row(QStringLiteral("Wall Timer")), QStringLiteral("ButtonMiddleRight"));
    EXPECT_FALSE(marked(QStringLiteral("CFL Fixture")));
    EXPECT_TRUE(marked(QStringLiteral("Wall Timer")));
    EXPECT_EQ(Tab().ModeData().areaItemExisting, ItemsOf(sales)[1]);
    Tap(AreaList(), Row(QStringLiteral("Wall Timer")), QStringLiteral("ButtonMiddleRight"));
    EXPECT_FALSE(marked(QStringLiteral("Wall Timer")));
    EXPECT_EQ(Tab().ModeData().mode, TAddItemMode::aiModeAddExisting);
    EXPECT_EQ(Tab().ModeData().areaItemExisting, nullptr);
}

TEST_F(AreaRows, TheAreaNameBoxOpensTheAreasInfoAndFollowsARename)
{
    AddFile();
    Enter();
    OpenArea(QStringLiteral("kitchen"));
    QTest::mouseClick(screen->btnAddAreaMore, Qt::LeftButton);
    auto* info = qobject_cast<TSubControllerLVAreaInfo*>(Controller().OpenDialog());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dto.area, kitchen);
    info->edtAreaName->setText(QStringLiteral("Bakery Kitchen"));
    CloseDialog();
    EXPECT_EQ(kitchen->Name(), QStringLiteral("Bakery Kitchen"));
    EXPECT_EQ(screen->edtAddAdrea->text(), QStringLiteral("Bakery Kitchen"));
    EXPECT_EQ(Titles(AreaList()), QStringList{QStringLiteral("LED Troffer")});
}

}
