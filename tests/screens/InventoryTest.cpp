// The inventory screen on real widgets: the layout each file type and stage selects, the All-Items
// list in its four shapes with its texts, colours and counters, the area count popup, the More
// menus, the removals (each acting on the row's own object and stored as it is made), and the file
// stored on leaving.
#include "app/AppFixture.h"
#include "app/CaseEdits.h"
#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/ScriptedMessageService.h"
#include "components/CorvaneButton.h"
#include "components/FOListView.h"
#include "components/PartNavigationHeader.h"
#include "components/Switch.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "model/Program.h"
#include "model/json/StageModels.h"
#include "orm/AreaItemStrings.h"
#include "orm/CorvaneJsonSerializer.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/AddItemsTab.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/PartMoreMenuEntry.h"
#include "screens/inventory/SubControllerAllItemsExistingAreas.h"
#include "screens/inventory/SubControllerAllItemsExistingRecommend.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "shell/SearchHeaders.h"
#include "support/ReadableTexts.h"
#include "support/StoredColumn.h"
#include "support/WaitFor.h"

#include <QCheckBox>
#include <QLabel>
#include <QStackedWidget>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using V = TViewEnum;
using FT = TEnumFileType;

QUuid CompareId(int n) { return QUuid(QStringLiteral("{C0A2E000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'))); }

class InventoryScreen : public ::testing::Test {
protected:
    InventoryScreen()
    {
        fixture.RegisterScreens({V::CaseData, V::Home});
        screen = std::make_unique<TListViewDisplay>();
        screen->resize(768, 1024);
        auto settings = TBOBaseObject::Create<TFOSettings>();
        settings->SetUserID(QStringLiteral("U-7"));
        settings->SetUsername(QStringLiteral("fieldtech"));
        fixture.Objects().Save(settings);
        fixture.Objects().Flush();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        App().presentationController.InitializeControllers();
        screen->show();
    }

    TFOApplication& App() { return fixture.App(); }
    TControllerListViewDisplay& Controller() { return screen->Controller(); }
    TFOListView& List() { return *screen->lvAllItems; }

    // A file of the type with the sample's three areas: an LED troffer x4 in the kitchen, CFL
    // fixtures x12 and wall timers x2 on the sales floor, a cooler unit in the walk-in cooler.
    std::shared_ptr<TIBF_File> AddFile(FT type, bool recommendations = true, bool forceInstaller = false)
    {
        file = TBOBaseObject::Create<TIBF_File>();
        file->SetFileType(type);
        JSONModel_FileConfigItems config;
        config.GetEnsuredStage(1)->isForceInstallerMode = forceInstaller;
        file->SetConfiguration(config.ToString());
        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        client->SetCompany(QStringLiteral("Harbor Bakery"));
        client->Set_File(file);
        file->SetClientInfo(client);
        program = TBOBaseObject::Create<TIBF_Program>();
        program->SetUsesRecommendations(NBool(recommendations));
        file->Set_Program(program);
        Anchor()->TransferFiles().Add(file);
        App().SetCurrentFile(file);
        App().SetCurrentProgram(program);
        kitchen = AddArea(QStringLiteral("Kitchen"), 1);
        AddItem(kitchen, QStringLiteral("LED Troffer"), 4, QStringLiteral("HASH-LED"));
        sales = AddArea(QStringLiteral("Sales Floor"), 2);
        AddItem(sales, QStringLiteral("CFL Fixture"), 12, QStringLiteral("HASH-CFL"));
        AddItem(sales, QStringLiteral("Wall Timer"), 2, QStringLiteral("HASH-TIMER"));
        cooler = AddArea(QStringLiteral("Walk-in Cooler"), 3);
        AddItem(cooler, QStringLiteral("Walk-in Cooler Unit"), 1, QStringLiteral("HASH-COOLER"));
        App().SaveAnchor();
        return file;
    }
    // The ids of the transformations the store file holds now.
    QStringList StoredTransformations()
    {
        QStringList ids;
        const auto measures = measuresengine::MeasuresFromJSON(StoredText(*file, QStringLiteral("FileMeasures")));
        for (const auto& m : measures->items)
            for (const auto& t : m->transformations)
                ids << t->id;
        return ids;
    }
    std::shared_ptr<TIBF_Area> AddArea(const QString& name, int compareId, NInt areaCount = {})
    {
        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->SetName(name);
        area->SetCompareID(CompareId(compareId));
        area->SetAreaCount(areaCount);
        area->Set_File(file);
        file->Areas().Add(area);
        return area;
    }
    std::shared_ptr<TIBF_AreaItem> AddItem(const std::shared_ptr<TIBF_Area>& area, const QString& name, int count,
                                           const QString& hash, JSONModel_AreaItemHistoryItemState state = {})
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        item->SetItemCount(NInt(count));
        item->SetAreaItemHashID(hash);
        JSONModel_AreaItemHistoryItems history;
        history.GetEnsuredStage(1)->state = state;
        item->SetHistory(history.ToString());
        item->SetArea(area);
        area->AreaItems().Add(item);
        return item;
    }
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        return std::dynamic_pointer_cast<TIBF_UserExtension>(App().StartupObject().AnchorObject());
    }
    static QString ItemText(const QString& name)
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        return SerializeAreaItemToBase64(item);
    }
    // Measures written into the file: CFL fixtures exchanged for LED panels (with a driver each)
    // or LED tubes, and a sensor added in the kitchen.
    void RecommendForCfl()
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        Measure lighting;
        lighting.title = QStringLiteral("Lighting");
        measure = engine.AddMeasure(lighting, false);
        const QString sales = QStringLiteral("{C0A2E000-0000-4000-8000-000000000002}");
        panel = engine.AppendExchangeItem(QStringLiteral("HASH-CFL"), ItemText(QStringLiteral("LED Panel")), measure);
        engine.AppendAreaTargetCount(panel, measure, sales, 12);
        driver = engine.AppendAssociateItem(panel, ItemText(QStringLiteral("Driver")), measure);
        engine.AppendAreaTargetCount(driver, measure, sales, 12);
        tube = engine.AppendExchangeItem(QStringLiteral("HASH-CFL"), ItemText(QStringLiteral("LED Tube")), measure);
        engine.AppendAreaTargetCount(tube, measure, sales, 12);
        engine.UpdateFile();
        App().SaveAnchor();
    }

    void Enter() { ASSERT_TRUE(App().presentationController.PresentView(V::ListViewDisplay)); }
    void Leave() { ASSERT_TRUE(App().presentationController.PresentView(V::Home)); }

    QStringList Titles() { return Titles(List()); }
    static QStringList Titles(TFOListView& list)
    {
        QStringList titles;
        for (int row = 0; row < list.Items().Count(); ++row)
            titles << list.Items()[row]->Text;
        return titles;
    }
    QString Det1(int row) { return List().Items()[row]->DataText(QStringLiteral("det1")); }
    TFOActionButtonInstanceData& ButtonOf(int row, const char* name)
    {
        return *List().Items()[row]->ButtonData(QLatin1String(name));
    }
    TAlphaColor ColorOf(int row) { return List().Items()[row]->BackgroundData(QStringLiteral("Background"))->Color; }
    int RowOf(const QString& title) { return int(Titles().indexOf(title)); }
    void Tap(int row, const QString& button) { Tap(List(), row, button); }
    static void Tap(TFOListView& list, int row, const QString& button)
    {
        list.EnsureObjectLayout();
        list.scrollTo(list.model()->index(row, 0));
        const QRectF where = list.ObjectRect(row, button);
        ASSERT_FALSE(where.isEmpty()) << button.toStdString();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
    }
    void Switch(TSwitch* toggle, bool on)
    {
        if (toggle->IsChecked() != on)
            QTest::mouseClick(toggle, Qt::LeftButton);
        ASSERT_EQ(toggle->IsChecked(), on);
    }
    QStringList MenuTitles()
    {
        QStringList titles;
        for (auto* row : screen->layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>())
            titles << row->lblTitle->text();
        return titles;
    }
    void TapMenu(const QString& title)
    {
        for (auto* row : screen->layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>())
            if (row->isVisible() && row->lblTitle->text() == title) {
                QTest::mouseClick(row, Qt::LeftButton);
                return;
            }
        FAIL() << "no menu entry " << title.toStdString();
    }
    void Filter(const QString& text)
    {
        screen->SearchHeader1->edtSearch->setText(text);  // the header rebuilds the list on every change
    }
    QString CountText() const { return screen->lblAllItemCount->text(); }

    AppFixture fixture;
    ScriptedMessageService messages;
    std::unique_ptr<TListViewDisplay> screen;
    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_Program> program;
    std::shared_ptr<TIBF_Area> kitchen, sales, cooler;
    QString measure, panel, driver, tube;
};

TEST_F(InventoryScreen, EachFileTypeAndStageGetsItsLayoutAndCaptions)
{
    struct Case {
        FT type;
        bool recommendations;
        bool force;
        TInventoryLayout layout;
        QString hideCaption;
    };
    using L = TInventoryLayout;
    const Case cases[] = {
        {FT::SiteAssessmentData, true, false, L::AssessmentWithRecommendations, QStringLiteral("Hide Installed Items")},
        {FT::SiteAssessmentData, true, true, L::Installer, QStringLiteral("Hide Installed Items")},
        {FT::SiteAssessmentDataNoTransformations, false, true, L::InstallerWithoutMeasures, QStringLiteral("Hide Installed Items")},
        {FT::CallbackNoTransformations, false, false, L::InstallerWithoutMeasures, QStringLiteral("Hide Installed Callback Items")},
        {FT::VerificationData, true, false, L::Installer, QStringLiteral("Hide Inspected Items")},
        {FT::ConsolidatedProposalData, false, false, L::Assessment, QStringLiteral("Hide Installed Items")},
        {FT::AcceptedProposalData, true, false, L::AssessmentWithRecommendations, QStringLiteral("Hide Installed Items")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        AddFile(c.type, c.recommendations, c.force);
        Enter();
        EXPECT_EQ(Controller().Layout(), c.layout);
        const bool installer = c.layout == L::Installer || c.layout == L::InstallerWithoutMeasures;
        const bool itemSwitches = c.layout == L::Installer || c.layout == L::AssessmentWithRecommendations;
        EXPECT_EQ(screen->NavigationHeader1->lblTitle->text(), QStringLiteral("Items"));
        EXPECT_EQ(screen->NavigationHeader1->lblSubTitle->text(), QStringLiteral("Harbor Bakery"));
        EXPECT_TRUE(screen->swAllShowArea->isVisible());
        EXPECT_EQ(screen->swAllShowExisting->isVisible(), itemSwitches);
        EXPECT_EQ(screen->lblRecommendedItems->isVisible(), itemSwitches);
        EXPECT_EQ(!screen->btnAddAdditionalItem->isHidden(), itemSwitches);
        EXPECT_EQ(screen->SearchHeader1->chbAdditional->isVisible(), installer);
        EXPECT_EQ(screen->SearchHeader1->chbAdditional->text(), c.hideCaption);
        EXPECT_EQ(screen->lblInstallationProgress->isVisible(), installer);
        if (c.layout != L::AssessmentWithRecommendations)
            EXPECT_EQ(screen->swAllShowRecommended->IsChecked(), c.layout == L::Installer);
        Leave();
    }
}

// On a phone held upright the item switches, their hint and the filter's prompt read whole, in an
// assessment with recommendations (grouped by area, with the hint) and in an installation file.
TEST_F(InventoryScreen, OnAPhoneHeldUprightTheSwitchesTheHintAndTheFilterReadWhole)
{
    screen->resize(480, 854);
    for (const auto& [type, force] : {std::pair{FT::SiteAssessmentData, false}, {FT::SiteAssessmentData, true},
                                      {FT::CallbackNoTransformations, false}}) {
        SCOPED_TRACE(int(type) * 10 + int(force));
        AddFile(type, true, force);
        Enter();
        if (!screen->swAllShowArea->IsChecked())
            Switch(screen->swAllShowArea, true);
        // The layout settles in the event loop; a text cut for longer than that stays cut.
        (void)WaitFor([&] { return readabletexts::CutTexts(*screen->taAllItems).isEmpty(); }, 3000);
        const QStringList cut = readabletexts::CutTexts(*screen->taAllItems);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        Leave();
    }
}

TEST_F(InventoryScreen, TheShapesShowTheirTextsCountsAndEmptyTexts)
{
    AddFile(FT::SiteAssessmentData, false);
    cooler->SetAreaCount(NInt(3));
    AddArea(QStringLiteral("Whole Building (No Area)"), 9);
    Enter();
    // Existing items: one row per identical-item group, the count over the file.
    EXPECT_EQ(CountText(), QStringLiteral("4 Items"));
    EXPECT_EQ(Titles().size(), 4);
    const int cfl = RowOf(QStringLiteral("CFL Fixture"));
    ASSERT_GE(cfl, 0);
    EXPECT_EQ(ButtonOf(cfl, "ButtonMiddleLeft").ForegroundGlyph, QStringLiteral("12"));
    EXPECT_EQ(ButtonOf(cfl, "ButtonMiddleRight").Text, QStringLiteral("More..."));
    EXPECT_EQ(ButtonOf(RowOf(QStringLiteral("Walk-in Cooler Unit")), "ButtonMiddleLeft").ForegroundGlyph, QStringLiteral("3"));
    EXPECT_EQ(List().Items()[cfl]->ButtonData(QStringLiteral("ButtonRight")), nullptr);  // no recommendations here
    EXPECT_EQ(ColorOf(0), kRowColorEven);
    EXPECT_EQ(ColorOf(1), kRowColorOdd);
    EXPECT_FALSE(screen->lblAllItemsNoItems->isVisible());

    // The filter narrows; the tag of a row is where its entry sits in the filtered list.
    Filter(QStringLiteral("cfl"));
    EXPECT_EQ(Titles(), QStringList{QStringLiteral("CFL Fixture")});
    EXPECT_EQ(CountText(), QStringLiteral("1 Items"));
    Filter(QString());

    Switch(screen->swAllShowArea, true);
    EXPECT_FALSE(screen->swAllShowExisting->isEnabled());
    EXPECT_EQ(Titles(), QStringList({"Kitchen", "Sales Floor", "Walk-in Cooler", "Whole Building (No Area)"}));
    EXPECT_EQ(CountText(), QStringLiteral("4 Items"));
    EXPECT_EQ(ButtonOf(0, "ButtonLeft").Text, QStringLiteral("1x"));
    EXPECT_EQ(ButtonOf(2, "ButtonLeft").Text, QStringLiteral("3x"));
    EXPECT_EQ(ButtonOf(3, "ButtonLeft").Text, QString());
    EXPECT_EQ(ButtonOf(1, "ButtonMiddleLeft").ForegroundGlyph, QStringLiteral("14"));
    EXPECT_EQ(ColorOf(0), kRowColorSelected);  // no install marking: every area row alike
    Leave();

    // A file without items says so over the empty list.
    file = nullptr;
    auto empty = TBOBaseObject::Create<TIBF_File>();
    empty->SetFileType(FT::SiteAssessmentData);
    Anchor()->TransferFiles().Add(empty);
    App().SetCurrentFile(empty);
    Enter();
    EXPECT_EQ(screen->lblAllItemsNoItems->text(), QStringLiteral("No areas have been added to this file yet."));
    Switch(screen->swAllShowArea, false);
    EXPECT_TRUE(screen->lblAllItemsNoItems->isVisible());
    EXPECT_EQ(screen->lblAllItemsNoItems->text(), QStringLiteral("No items have been added to this file yet."));
    EXPECT_EQ(CountText(), QStringLiteral("0 Items"));
}

TEST_F(InventoryScreen, RecommendationsShowAsOptionsAssociatesAndTheirOwnList)
{
    AddFile(FT::SiteAssessmentData, true);
    RecommendForCfl();
    Enter();
    Switch(screen->swAllShowArea, false);
    Switch(screen->swAllShowExisting, true);
    Switch(screen->swAllShowRecommended, true);
    const int cfl = RowOf(QStringLiteral("CFL Fixture"));
    ASSERT_GE(cfl, 0);
    ASSERT_GE(List().Items().Count(), cfl + 4);
    EXPECT_EQ(Det1(cfl), QStringLiteral("Existing item"));
    EXPECT_EQ(ColorOf(cfl), 0xFF6CD468u);
    EXPECT_EQ(List().Items()[cfl + 1]->Text, QStringLiteral("LED Panel"));
    EXPECT_EQ(Det1(cfl + 1), QStringLiteral("Recommended item (option 1 of 2)"));
    EXPECT_EQ(ColorOf(cfl + 1), 0xCD6CD468u);
    EXPECT_EQ(List().Items()[cfl + 2]->Text, QStringLiteral("      Driver"));
    EXPECT_EQ(Det1(cfl + 2), QStringLiteral("      -- Associated --"));
    EXPECT_EQ(Det1(cfl + 3), QStringLiteral("Recommended item (option 2 of 2)"));
    EXPECT_EQ(ColorOf(cfl + 3), 0x9B6CD468u);
    EXPECT_TRUE(ButtonOf(cfl, "ButtonRight").Visible);
    EXPECT_EQ(List().Items()[cfl + 1]->ButtonData(QStringLiteral("ButtonRight")), nullptr);

    Switch(screen->swAllShowExisting, false);
    EXPECT_EQ(Titles(), QStringList({"LED Panel", "Driver", "LED Tube"}));
    EXPECT_EQ(Det1(0), QStringLiteral("Recommended Item"));
    EXPECT_EQ(Det1(1), QStringLiteral("-- Associated Item --"));
    EXPECT_EQ(ButtonOf(0, "ButtonMiddleLeft").ForegroundGlyph, QStringLiteral("12"));

    // The switches keep their states into the next visit in this layout, also when the screen is
    // presented again over itself.
    Leave();
    Enter();
    EXPECT_FALSE(screen->swAllShowExisting->IsChecked());
    EXPECT_TRUE(screen->swAllShowRecommended->IsChecked());
    EXPECT_EQ(Titles().size(), 3);
    Enter();
    EXPECT_EQ(Titles().size(), 3);
    EXPECT_FALSE(screen->lblItemSwitchesHint->isVisible());
    // By areas, the recommendations stay ready behind: a filter and back find them by title. The
    // item switches then take no tap, and a hint says why.
    Switch(screen->swAllShowArea, true);
    EXPECT_EQ(Titles().size(), 3);
    EXPECT_FALSE(screen->swAllShowRecommended->isEnabled());
    EXPECT_TRUE(screen->lblItemSwitchesHint->isVisible());
    Leave();
    Enter();
    Switch(screen->swAllShowArea, false);
    Filter(QStringLiteral("tube"));
    EXPECT_EQ(Titles(), QStringList{QStringLiteral("LED Tube")});
}

// Every copy of an item counts in exactly one existing row, whichever areas its replacements stand
// in: with or without the recommendations shown, the rows add up to the file's item count as the
// overview shows it, every area of the item is listed under one row of it, and the item info of a
// row reaches the copies of that row's areas.
TEST_F(InventoryScreen, EveryCopyOfAnItemCountsInOneRowWhereverItsReplacementsStand)
{
    AddFile(FT::SiteAssessmentData, true);
    AddItem(kitchen, QStringLiteral("CFL Fixture"), 3, QStringLiteral("HASH-CFL"));
    AddItem(cooler, QStringLiteral("CFL Fixture"), 5, QStringLiteral("HASH-CFL"));
    RecommendForCfl();  // replaced on the sales floor only
    const auto replaceInKitchenToo = [&] {
        TMeasuresEngine engine;
        engine.SetFile(file);
        engine.AppendAreaTargetCount(panel, measure, QStringLiteral("{C0A2E000-0000-4000-8000-000000000001}"), 3);
        engine.UpdateFile();
        App().SaveAnchor();
    };
    const auto sorted = [](QStringList list) {
        list.sort();
        return list.join(QStringLiteral(", "));
    };

    for (const bool kitchenReplaced : {false, true}) {
        if (kitchenReplaced)
            replaceInKitchenToo();
        Enter();
        Switch(screen->swAllShowArea, false);
        for (const bool recommended : {false, true}) {
            SCOPED_TRACE(testing::Message() << "kitchen replaced " << kitchenReplaced << ", recommended " << recommended);
            Switch(screen->swAllShowExisting, true);
            Switch(screen->swAllShowRecommended, recommended);
            int counted = 0;
            std::vector<int> cflRows;
            for (int row = 0; row < List().Items().Count(); ++row) {
                if (recommended && Det1(row) != QLatin1String("Existing item"))
                    continue;
                counted += ButtonOf(row, "ButtonMiddleLeft").ForegroundGlyph.toInt();
                if (List().Items()[row]->Text == QLatin1String("CFL Fixture"))
                    cflRows.push_back(row);
            }
            EXPECT_EQ(counted, App().GetAreaItemCount(*file));
            ASSERT_EQ(cflRows.size(), kitchenReplaced ? 3u : 2u);
            if (!recommended)  // the rows of one item stand together
                EXPECT_EQ(cflRows.back() - cflRows.front(), int(cflRows.size()) - 1);

            QStringList listedAreas;
            for (const int row : cflRows) {
                Tap(row, QStringLiteral("ButtonMiddleLeft"));
                auto* areas = qobject_cast<TSubControllerAllItemsExistingAreas*>(Controller().OpenDialog());
                ASSERT_NE(areas, nullptr);
                const QStringList rowAreas = Titles(*areas->lvAreas);
                listedAreas << rowAreas;
                int rowCount = 0;
                for (const int count : areas->dto.areaCounts)
                    rowCount += count;
                EXPECT_EQ(QString::number(rowCount), ButtonOf(row, "ButtonMiddleLeft").ForegroundGlyph);
                areas->Done();
                ASSERT_TRUE(QTest::qWaitFor([&] { return Controller().OpenDialog() == nullptr; }));

                Tap(row, QStringLiteral("ButtonMiddleRight"));
                TapMenu(QStringLiteral("Item Info"));
                auto* info = qobject_cast<TSubControllerItemInfo*>(Controller().OpenDialog());
                ASSERT_NE(info, nullptr);
                QStringList reached;
                for (const auto& copy : info->AffectedItems())
                    reached << copy->Area()->Name();
                EXPECT_EQ(sorted(reached), sorted(rowAreas));
                info->Done();
                ASSERT_TRUE(QTest::qWaitFor([&] { return Controller().OpenDialog() == nullptr; }));
            }
            EXPECT_EQ(sorted(listedAreas), QStringLiteral("Kitchen, Sales Floor, Walk-in Cooler"));
        }
        Leave();
    }
}

// Removing one row of an item whose copies stand in two rows (with a replacement, and without one)
// removes that row's copies alone: the other row keeps its copies, its count and its replacements,
// whichever row goes first.
TEST_F(InventoryScreen, RemovingOneRowOfAnItemLeavesTheCopiesOfItsOtherRow)
{
    for (const bool replacedRowFirst : {false, true}) {
        SCOPED_TRACE(testing::Message() << "replaced row removed " << replacedRowFirst);
        AddFile(FT::SiteAssessmentData, true);
        AddItem(kitchen, QStringLiteral("CFL Fixture"), 3, QStringLiteral("HASH-CFL"));
        RecommendForCfl();  // replaced on the sales floor only
        Enter();
        Switch(screen->swAllShowArea, false);
        Switch(screen->swAllShowExisting, true);
        Switch(screen->swAllShowRecommended, false);
        const int first = RowOf(QStringLiteral("CFL Fixture"));
        ASSERT_GE(first, 0);
        ASSERT_EQ(List().Items()[first + 1]->Text, QStringLiteral("CFL Fixture"));
        // The replaced copies' row comes first, the other copies' row right after it.
        Tap(replacedRowFirst ? first : first + 1, QStringLiteral("ButtonMiddleRight"));
        messages.answers = {true};
        TapMenu(QStringLiteral("Remove"));

        const auto cflLeft = [](const std::shared_ptr<TIBF_Area>& area) {
            for (const auto& item : area->AreaItems().ToVector())
                if (item->Name() == QLatin1String("CFL Fixture") && !IsAreaItemDeleted(*item))
                    return true;
            return false;
        };
        EXPECT_EQ(cflLeft(sales), !replacedRowFirst);
        EXPECT_EQ(cflLeft(kitchen), replacedRowFirst);
        const int left = RowOf(QStringLiteral("CFL Fixture"));
        ASSERT_GE(left, 0);
        EXPECT_EQ(ButtonOf(left, "ButtonMiddleLeft").ForegroundGlyph, replacedRowFirst ? QStringLiteral("3") : QStringLiteral("12"));
        TMeasuresEngine engine;
        engine.SetFile(file);
        EXPECT_EQ(engine.GetOccurence(panel, measure, QStringLiteral("{C0A2E000-0000-4000-8000-000000000002}")) != nullptr,
                  !replacedRowFirst);
        Leave();
    }
}

// An area deleted elsewhere still holds installed lamps and the targets of their replacements, and
// the only target of an added fan: no shape, no percentage and no progress counts any of it.
TEST_F(InventoryScreen, ADeletedAreaCountsInNoShapeNoPercentageAndNoProgress)
{
    AddFile(FT::InstallationData, true);
    RecommendForCfl();
    auto storage = AddArea(QStringLiteral("Storage"), 4);
    AddItem(storage, QStringLiteral("CFL Fixture"), 10, QStringLiteral("HASH-CFL"),
            JSONModel_AreaItemHistoryItemState::hisInstalled);
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        const QString storageId = QStringLiteral("{C0A2E000-0000-4000-8000-000000000004}");
        engine.AppendAreaTargetCount(panel, measure, storageId, 10);
        engine.GetOccurence(panel, measure, storageId)->availableIndicator = 1;
        const QString fan = engine.AppendAddItem(ItemText(QStringLiteral("Fan")), measure);
        engine.AppendAreaTargetCount(fan, measure, storageId, 2);
        engine.UpdateFile();
    }
    JSONModel_AreaHistoryItems deleted;
    deleted.itemState = JSONModel_AreaItemObjectState::iosDeleted;
    storage->SetHistory(deleted.ToString());
    App().SaveAnchor();
    Enter();
    Switch(screen->swAllShowArea, false);

    Switch(screen->swAllShowExisting, false);
    Switch(screen->swAllShowRecommended, true);
    EXPECT_EQ(Titles(), QStringList({"LED Panel", "Driver", "LED Tube"}));
    EXPECT_EQ(ButtonOf(RowOf(QStringLiteral("LED Panel")), "ButtonMiddleLeft").ForegroundGlyph, QStringLiteral("12"));
    Tap(RowOf(QStringLiteral("LED Panel")), QStringLiteral("ButtonMiddleLeft"));
    auto* areas = qobject_cast<TSubControllerAllItemsExistingAreas*>(Controller().OpenDialog());
    ASSERT_NE(areas, nullptr);
    EXPECT_EQ(Titles(*areas->lvAreas), QStringList{QStringLiteral("Sales Floor")});
    areas->Done();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Controller().OpenDialog() == nullptr; }));

    Switch(screen->swAllShowExisting, true);
    EXPECT_EQ(RowOf(QStringLiteral("Fan")), -1);
    const int panelRow = RowOf(QStringLiteral("LED Panel"));
    ASSERT_GE(panelRow, 0);
    EXPECT_EQ(ButtonOf(panelRow, "ButtonMiddleLeft").ForegroundGlyph, QStringLiteral("12"));
    EXPECT_EQ(Det1(panelRow), QStringLiteral("Recommended item (0.00% installed)"));
    EXPECT_EQ(screen->lblInstallationProgress->text(), QStringLiteral("0 / 36\r\n (0.00% complete)"));
    const int cflRow = RowOf(QStringLiteral("CFL Fixture"));
    ASSERT_GE(cflRow, 0);
    EXPECT_EQ(ButtonOf(cflRow, "ButtonMiddleLeft").ForegroundGlyph, QStringLiteral("12"));
}

TEST_F(InventoryScreen, InstallMarkingByHistoryShowsPercentagesAndHidesWhatIsDone)
{
    AddFile(FT::InstallationDataNoTransformations, false);
    // A second group of CFL fixtures: 12 installed (the first group), 4 not yet, of 16 in all.
    AddItem(kitchen, QStringLiteral("CFL Fixture"), 4, QStringLiteral("HASH-CFL"), JSONModel_AreaItemHistoryItemState::hisNotInstalled);
    for (const auto& item : sales->AreaItems().ToVector()) {
        JSONModel_AreaItemHistoryItems history;
        history.GetEnsuredStage(1)->state = item->Name() == QLatin1String("CFL Fixture")
                                                ? JSONModel_AreaItemHistoryItemState::hisInstalled
                                                : JSONModel_AreaItemHistoryItemState::hisInstallFailed;
        item->SetHistory(history.ToString());
    }
    App().SaveAnchor();
    Enter();
    const int cfl = RowOf(QStringLiteral("CFL Fixture"));
    ASSERT_GE(cfl, 0);
    EXPECT_EQ(Det1(cfl), QStringLiteral("Recommended item (75.00% installed)"));
    EXPECT_EQ(ColorOf(cfl), 0xFFFFEBBCu);
    // A failed install counts as finished.
    EXPECT_EQ(Det1(RowOf(QStringLiteral("Wall Timer"))), QStringLiteral("Recommended item (100.00% installed)"));
    EXPECT_EQ(Det1(RowOf(QStringLiteral("LED Troffer"))), QStringLiteral("Recommended item (0.00% installed)"));
    EXPECT_EQ(screen->lblInstallationProgress->text(), QStringLiteral("14 / 23\r\n (60.87% complete)"));

    QTest::mouseClick(screen->SearchHeader1->chbAdditional, Qt::LeftButton);
    EXPECT_EQ(RowOf(QStringLiteral("Wall Timer")), -1);
    EXPECT_EQ(CountText(), QStringLiteral("4 Items"));  // hidden rows still count

    // An area with nothing to install is finished: it reads 100 %, as the progress of a file with
    // nothing to install does, and hides with the finished ones.
    QTest::mouseClick(screen->SearchHeader1->chbAdditional, Qt::LeftButton);
    AddArea(QStringLiteral("Attic"), 7);
    Switch(screen->swAllShowArea, true);
    EXPECT_EQ(Det1(RowOf(QStringLiteral("Attic"))), QStringLiteral("Recommended items (100.00% installed)"));
    EXPECT_EQ(Det1(RowOf(QStringLiteral("Sales Floor"))), QStringLiteral("Recommended items (100.00% installed)"));
    QTest::mouseClick(screen->SearchHeader1->chbAdditional, Qt::LeftButton);
    EXPECT_EQ(Titles(), QStringList({"Kitchen", "Walk-in Cooler"}));
}

// A lamp replaced in one room and not in the others stands in two rows; each row shows what is
// finished of its own copies (installed and failed alike) and hides when they all are, whichever
// room holds the replacement. Copies all removed leave no row that reads 0 % or stays: what stands
// of the item reads finished and hides with the finished ones.
TEST_F(InventoryScreen, EachRowOfAnItemShowsAndHidesByItsOwnCopiesInstalled)
{
    using S = JSONModel_AreaItemHistoryItemState;
    const struct {
        const char* name;
        int replacedRoom;
        bool replacedCopiesRemoved;
        QStringList rows;  // each Lamp row: its count and its line, the replaced copies' row first
        QStringList left;  // the rows that stay with the finished ones hidden
    } cases[] = {
        {"replaced in room 1",
         1,
         false,
         {"6: Recommended item (100.00% installed)", "5: Recommended item (60.00% installed)"},
         {"5: Recommended item (60.00% installed)"}},
        {"replaced in room 3",
         3,
         false,
         {"3: Recommended item (100.00% installed)", "8: Recommended item (75.00% installed)"},
         {"8: Recommended item (75.00% installed)"}},
        {"replaced in room 2, whose lamps were then removed",
         2,
         true,
         {"9: Recommended item (100.00% installed)"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddFile(FT::InstallationDataNoTransformations, false);
        // Room 1 x2 with 3 lamps installed, room 2 with 2 not installed, room 3 x3 with 1 failed:
        // 9 of 11 finished in the file.
        const std::shared_ptr<TIBF_Area> rooms[] = {AddArea(QStringLiteral("Room 1"), 11, 2), AddArea(QStringLiteral("Room 2"), 12),
                                                    AddArea(QStringLiteral("Room 3"), 13, 3)};
        AddItem(rooms[0], QStringLiteral("Lamp"), 3, QStringLiteral("HASH-LAMP"), S::hisInstalled);
        AddItem(rooms[1], QStringLiteral("Lamp"), 2, QStringLiteral("HASH-LAMP"), S::hisNotInstalled);
        AddItem(rooms[2], QStringLiteral("Lamp"), 1, QStringLiteral("HASH-LAMP"), S::hisInstallFailed);
        {
            TMeasuresEngine engine;
            engine.SetFile(file);
            Measure lighting;
            lighting.title = QStringLiteral("Lighting");
            measure = engine.AddMeasure(lighting, false);
            const QString led = engine.AppendExchangeItem(QStringLiteral("HASH-LAMP"), ItemText(QStringLiteral("LED Lamp")), measure);
            engine.AppendAreaTargetCount(led, measure, CompareIDText(*rooms[c.replacedRoom - 1]), c.replacedRoom == 1 ? 3 : 1);
            engine.UpdateFile();
        }
        // The replaced copies removed after the replacement was made.
        if (c.replacedCopiesRemoved)
            for (const auto& lamp : rooms[c.replacedRoom - 1]->AreaItems().ToVector()) {
                auto history = JSONModel_AreaItemHistoryItems::FromString(lamp->History().GetValueOrDefault());
                history->itemState = JSONModel_AreaItemObjectState::iosDeleted;
                lamp->SetHistory(history->ToString());
            }
        App().SaveAnchor();
        Enter();
        const auto lampRows = [&] {
            QStringList rows;
            for (int row = 0; row < List().Items().Count(); ++row)
                if (List().Items()[row]->Text == QLatin1String("Lamp"))
                    rows << ButtonOf(row, "ButtonMiddleLeft").ForegroundGlyph + QStringLiteral(": ") + Det1(row);
            return rows;
        };
        EXPECT_EQ(lampRows(), c.rows);

        QTest::mouseClick(screen->SearchHeader1->chbAdditional, Qt::LeftButton);
        ASSERT_TRUE(screen->SearchHeader1->chbAdditional->isChecked());
        EXPECT_EQ(lampRows(), c.left);
        QTest::mouseClick(screen->SearchHeader1->chbAdditional, Qt::LeftButton);
        Leave();
    }
}

TEST_F(InventoryScreen, TheAreaCountPopupStepsCapsAndStoresTheCount)
{
    AddFile(FT::SiteAssessmentData, false);
    Enter();
    Switch(screen->swAllShowArea, true);
    Tap(2, QStringLiteral("ButtonLeft"));
    TfrmItemCount* popup = Controller().ItemCountDialog();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->edtCount->text(), QStringLiteral("1"));
    EXPECT_FALSE(popup->btnEdit->isVisible());
    popup->edtCount->setText(QStringLiteral("7"));
    QTest::mouseClick(popup->CorvaneButton1, Qt::LeftButton);
    EXPECT_EQ(popup->edtCount->text(), QStringLiteral("0"));
    popup->edtCount->setText(QStringLiteral("abc"));
    QTest::mouseClick(popup->CorvaneButton4, Qt::LeftButton);
    EXPECT_EQ(popup->edtCount->text(), QStringLiteral("10"));
    // Four digits at most, so counts times area counts stay far from overflowing.
    popup->edtCount->clear();
    QTest::keyClicks(popup->edtCount, QStringLiteral("123456"));
    EXPECT_EQ(popup->edtCount->text(), QStringLiteral("1234"));
    popup->edtCount->setText(QStringLiteral("9999"));
    QTest::mouseClick(popup->CorvaneButton4, Qt::LeftButton);
    EXPECT_EQ(popup->edtCount->text(), QStringLiteral("9999"));

    popup->edtCount->setText(QStringLiteral("2"));
    QTest::mouseClick(popup->btnDone, Qt::LeftButton);
    EXPECT_EQ(cooler->AreaCount().GetValueOrDefault(), 2);
    EXPECT_EQ(ButtonOf(2, "ButtonLeft").Text, QStringLiteral("2x"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controller().ItemCountDialog() == nullptr; }));

    // "0" counts as 1, and the user is told why; leaving with a popup open closes it.
    EXPECT_TRUE(messages.messages.isEmpty());
    Tap(0, QStringLiteral("ButtonLeft"));
    Controller().ItemCountDialog()->edtCount->setText(QStringLiteral("0"));
    QTest::mouseClick(Controller().ItemCountDialog()->btnDone, Qt::LeftButton);
    EXPECT_EQ(kitchen->AreaCount().GetValueOrDefault(), 1);
    EXPECT_EQ(messages.messages, QStringList{TControllerListViewDisplay::AreaCountAtLeastOneMessage()});
    Tap(1, QStringLiteral("ButtonLeft"));
    ASSERT_NE(Controller().ItemCountDialog(), nullptr);
    Leave();
    EXPECT_EQ(Controller().ItemCountDialog(), nullptr);
}

// Done in the count popup hands the keys back to the list the popup lay on: the header's back
// arrow never takes them, so a Space typed next leaves nobody's screen.
TEST_F(InventoryScreen, AfterTheCountPopupsDoneTheKeysStayWithTheList)
{
    AddFile(FT::SiteAssessmentData, false);
    Enter();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    Switch(screen->swAllShowArea, true);
    List().setFocus();
    Tap(2, QStringLiteral("ButtonLeft"));
    QPointer<TfrmItemCount> popup = Controller().ItemCountDialog();
    ASSERT_TRUE(popup);
    popup->edtCount->setFocus();
    popup->edtCount->setText(QStringLiteral("2"));
    QTest::mouseClick(popup->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return popup.isNull(); }));
    EXPECT_EQ(cooler->AreaCount().GetValueOrDefault(), 2);
    EXPECT_EQ(QApplication::focusWidget(), &List());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : screen.get(), Qt::Key_Space);
    EXPECT_EQ(App().presentationController.CurrentView(), V::ListViewDisplay);
}

// The switches change the kind of rows under an open area count popup: its Done, tapped before the
// popup has gone, finds no area in the item row now selected and writes nothing.
TEST_F(InventoryScreen, AnAreaCountDoneAfterTheSwitchesChangedReadsNoItemRowAsAnArea)
{
    AddFile(FT::SiteAssessmentData, false);
    Enter();
    Switch(screen->swAllShowArea, true);
    Tap(0, QStringLiteral("ButtonLeft"));
    QPointer<TfrmItemCount> popup = Controller().ItemCountDialog();
    ASSERT_TRUE(popup);
    popup->edtCount->setText(QStringLiteral("3"));
    // Set directly, so the popup's deferred close cannot run in between.
    screen->swAllShowArea->SetIsChecked(false);
    List().SetItemIndex(0);
    popup->btnDone->click();
    for (const auto& area : {kitchen, sales, cooler})
        EXPECT_NE(area->AreaCount().GetValueOrDefault(), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }));
}

TEST_F(InventoryScreen, MoreMenuRemovalAsksAndActsOnlyOnOk)
{
    AddFile(FT::SiteAssessmentData, false);
    Enter();
    const int cfl = RowOf(QStringLiteral("CFL Fixture"));
    Tap(cfl, QStringLiteral("ButtonMiddleRight"));
    EXPECT_TRUE(screen->rectMoreMenu->isVisible());
    EXPECT_EQ(MenuTitles(), QStringList({"CFL Fixture", "Item Info", "Remove", "Photos..."}));
    EXPECT_EQ(screen->layMoreMenuItems->height(), 4 * TfrmMoreMenuEntry::kRowHeight);

    messages.answers = {false};
    TapMenu(QStringLiteral("Remove"));
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("Do you want to delete this Item?")});
    EXPECT_EQ(messages.defaultOf["Do you want to delete this Item?"], TDefaultAnswer::No);
    EXPECT_FALSE(screen->rectMoreMenu->isVisible());
    EXPECT_NE(RowOf(QStringLiteral("CFL Fixture")), -1);

    Tap(RowOf(QStringLiteral("CFL Fixture")), QStringLiteral("ButtonMiddleRight"));
    messages.answers = {true};
    TapMenu(QStringLiteral("Remove"));
    EXPECT_EQ(RowOf(QStringLiteral("CFL Fixture")), -1);
    EXPECT_EQ(CountText(), QStringLiteral("3 Items"));
    // The fixtures went to the service with the file: they stay, marked deleted; the timer is untouched.
    for (const auto& item : sales->AreaItems().ToVector())
        EXPECT_EQ(IsAreaItemDeleted(*item), item->Name() == QLatin1String("CFL Fixture")) << item->Name().toStdString();

    // Area Info: a dialog not built yet opens; closing it closes the menu and keeps the row chosen.
    Switch(screen->swAllShowArea, true);
    Tap(1, QStringLiteral("ButtonMiddleRight"));
    EXPECT_EQ(MenuTitles(), QStringList({"Sales Floor", "Area Info", "Remove"}));
    TapMenu(QStringLiteral("Area Info"));
    ASSERT_NE(Controller().OpenDialog(), nullptr);
    Controller().OpenDialog()->Done();
    EXPECT_FALSE(screen->rectMoreMenu->isVisible());
    EXPECT_EQ(List().ItemIndex(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controller().OpenDialog() == nullptr; }));
}

// On a done file every control that would change it answers its first tap with the edit door's
// refusal: no question, dialog, mode or edit on the screen comes first, and the file stays as it
// was. Looking (a More menu, an area's rows) stays open; an item's Replace, which opens the list of
// its replacements to choose from, is a change. The list itself, opened by its controller, refuses
// its own changes too.
TEST_F(InventoryScreen, ADoneFileRefusesEveryChangingControlAtItsFirstTap)
{
    AddFile(FT::SiteAssessmentData, true);
    RecommendForCfl();
    MarkFileAsDone(*file);
    App().SaveAnchor();
    Enter();
    const QString refusal = TCaseEdits::Refusal(file.get());
    const std::string stored = TCorvaneJsonSerializer().ToJson(file);
    TAddItemsTab& tab = Controller().AddItems();
    QPointer<TSubControllerAllItemsExistingRecommend> recommendations;
    const auto chosenReplacements = [&] { return recommendations ? Titles(*recommendations->lvOptions) : QStringList(); };
    const QStringList chosenBefore{QStringLiteral("LED Panel"), QStringLiteral("LED Tube")};
    const struct {
        const char* control;
        std::function<void()> look;  // what leads there, only looking
        std::function<void()> tap;
        std::function<bool()> screenKept;
    } cases[] = {
        {"an item's Remove", [&] { Tap(RowOf(QStringLiteral("CFL Fixture")), QStringLiteral("ButtonMiddleRight")); },
         [&] { TapMenu(QStringLiteral("Remove")); }, [&] { return RowOf(QStringLiteral("CFL Fixture")) != -1; }},
        {"an item's Replace", nullptr, [&] { Tap(RowOf(QStringLiteral("CFL Fixture")), QStringLiteral("ButtonRight")); },
         [&] { return !Controller().OpenDialog(); }},
        {"a chosen replacement's Delete",
         [&] {
             Controller().DoAllItemsShowRecommendations(
                 Controller().RowObjectAs<TExistingAndRecommendedDTO>(List().Items()[RowOf(QStringLiteral("CFL Fixture"))]));
             recommendations = qobject_cast<TSubControllerAllItemsExistingRecommend*>(Controller().OpenDialog());
             ASSERT_TRUE(recommendations);
             ASSERT_EQ(chosenReplacements(), chosenBefore);
         },
         [&] { Tap(*recommendations->lvOptions, 1, QStringLiteral("ButtonMiddleRight")); },
         [&] { return recommendations->RecommendedItems().size() == 2u && chosenReplacements() == chosenBefore; }},
        {"a candidate's Replace", nullptr, [&] { Tap(*recommendations->lvItems, 0, QStringLiteral("ButtonMiddleRight")); },
         [&] { return recommendations->RecommendedItems().size() == 2u && chosenReplacements() == chosenBefore; }},
        {"the big plus",
         [&] {
             recommendations->Done();
             ASSERT_TRUE(QTest::qWaitFor([&] { return recommendations.isNull(); }));
         },
         [&] { QTest::mouseClick(screen->btnAllItemsAdd, Qt::LeftButton); },
         [&] { return screen->tcMode->currentWidget() == screen->taAllItems; }},
        {"an area's Remove",
         [&] {
             Switch(screen->swAllShowArea, true);
             Tap(RowOf(QStringLiteral("Sales Floor")), QStringLiteral("ButtonMiddleRight"));
         },
         [&] { TapMenu(QStringLiteral("Remove")); }, [&] { return !screen->rectDialog->isVisible() && IsAreaNotDeleted(*sales); }},
        {"an area's count", nullptr, [&] { Tap(RowOf(QStringLiteral("Sales Floor")), QStringLiteral("ButtonLeft")); },
         [&] { return !Controller().ItemCountDialog(); }},
        {"an area page's name field",
         [&] {
             Tap(RowOf(QStringLiteral("Sales Floor")), QStringLiteral("ButtonMiddleLeft"));
             ASSERT_EQ(screen->tcMode->currentWidget(), screen->taAddItems);
             ASSERT_EQ(screen->lvAddItemsInArea->Items()[0]->Text, QStringLiteral("CFL Fixture"));
         },
         [&] {
             QTest::mouseClick(screen->edtAddAdrea, Qt::LeftButton);
             QTest::keyClicks(screen->edtAddAdrea, QStringLiteral("x"));
         },
         [&] {
             return !screen->edtAddAdrea->isEnabled() && screen->edtAddAdrea->text() == QStringLiteral("Sales Floor")
                    && screen->lvAddItemsInArea->Items().Count() > 0;
         }},
        {"Add Measure", nullptr, [&] { QTest::mouseClick(screen->btnAddAdditionalItem, Qt::LeftButton); },
         [&] { return !tab.IsMeasureMode() && screen->btnAddAdditionalItem->text() == QStringLiteral("Add Measure"); }},
        {"an area row's Replace", nullptr, [&] { Tap(*screen->lvAddItemsInArea, 0, QStringLiteral("ButtonMiddleRight")); },
         [&] { return tab.ModeData().mode == TAddItemMode::aiModeAddExisting; }},
        {"an area row's Remove", [&] { Tap(*screen->lvAddItemsInArea, 0, QStringLiteral("ButtonRight")); },
         [&] { TapMenu(QStringLiteral("Remove")); }, [&] { return screen->lvAddItemsInArea->Items()[0]->Text == "CFL Fixture"; }},
        {"an area row's Change Operating Schedule", nullptr, [&] { TapMenu(QStringLiteral("Change Operating Schedule")); },
         [&] { return !Controller().OpenDialog(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        messages.messages.clear();
        if (c.look) {
            ASSERT_NO_FATAL_FAILURE(c.look());
        }
        EXPECT_TRUE(messages.messages.isEmpty()) << "looking says nothing";
        c.tap();
        EXPECT_EQ(messages.messages, QStringList{refusal});
        EXPECT_TRUE(messages.questions.isEmpty());
        EXPECT_TRUE(c.screenKept());
        EXPECT_EQ(TCorvaneJsonSerializer().ToJson(file), stored);
    }
    Leave();
    EXPECT_EQ(TCorvaneJsonSerializer().ToJson(file), stored);
    EXPECT_FALSE(fixture.Objects().IsObjectChanged(*file));
}

TEST_F(InventoryScreen, RemovingACopyOfAnAreaRemovesThatCopyAndKeepsTheSharedTargets)
{
    AddFile(FT::SiteAssessmentData, true);
    RecommendForCfl();
    // A copy of the sales floor: the same compare id, its own items.
    auto copy = AddArea(QStringLiteral("Sales Floor 2"), 2);
    AddItem(copy, QStringLiteral("CFL Fixture"), 12, QStringLiteral("HASH-CFL"));
    App().SaveAnchor();
    Enter();
    Switch(screen->swAllShowArea, true);
    const int copyRow = RowOf(QStringLiteral("Sales Floor 2"));
    Tap(copyRow, QStringLiteral("ButtonMiddleRight"));
    TapMenu(QStringLiteral("Remove"));
    EXPECT_TRUE(screen->rectDialog->isVisible());
    EXPECT_EQ(screen->lblDialogText->text(), QStringLiteral("Do you want to delete this Area and all its content?"));
    QTest::mouseClick(screen->btnDialogCancel, Qt::LeftButton);
    EXPECT_FALSE(screen->rectMoreMenu->isVisible());
    EXPECT_EQ(Titles().size(), 4);

    Tap(copyRow, QStringLiteral("ButtonMiddleRight"));
    TapMenu(QStringLiteral("Remove"));
    QTest::mouseClick(screen->btnDialogOk, Qt::LeftButton);
    EXPECT_EQ(Titles(), QStringList({"Kitchen", "Sales Floor", "Walk-in Cooler"}));
    const TransformationV1* exchange = Controller().Engine()->GetTransformation(measure, panel);
    ASSERT_NE(exchange, nullptr);
    EXPECT_EQ(exchange->actionV1->targets.size(), 1u);  // the sales floor still holds its panels

    Tap(RowOf(QStringLiteral("Sales Floor")), QStringLiteral("ButtonMiddleRight"));
    TapMenu(QStringLiteral("Remove"));
    QTest::mouseClick(screen->btnDialogOk, Qt::LeftButton);
    EXPECT_EQ(Titles(), QStringList({"Kitchen", "Walk-in Cooler"}));
    EXPECT_EQ(Controller().Engine()->GetTransformation(measure, panel), nullptr);
    EXPECT_FALSE(StoredTransformations().contains(panel)) << "the removal is stored with the area";
}

TEST_F(InventoryScreen, RemovingARecommendedItemTakesItsAssociatesAndIsStoredAtOnce)
{
    AddFile(FT::SiteAssessmentData, true);
    RecommendForCfl();
    Enter();
    Switch(screen->swAllShowExisting, false);
    Switch(screen->swAllShowRecommended, true);
    Tap(RowOf(QStringLiteral("LED Panel")), QStringLiteral("ButtonMiddleRight"));
    EXPECT_EQ(MenuTitles(), QStringList({"LED Panel", "Recommended Info", "Remove"}));
    messages.answers = {true};
    TapMenu(QStringLiteral("Remove"));
    EXPECT_EQ(Titles(), QStringList{QStringLiteral("LED Tube")});
    EXPECT_NE(Controller().Engine()->GetMeasure(measure), nullptr);  // the measure stays

    const QStringList stored = StoredTransformations();
    EXPECT_FALSE(stored.contains(panel));
    EXPECT_FALSE(stored.contains(driver));
    EXPECT_TRUE(stored.contains(tube));
}

// A library measure may carry a template beside its recommendation (an exchange of lamps that names
// none by hash), which changes nothing. Removing the measure's one recommendation from All-Items,
// as a recommendation or with the item it replaces, takes the measure out of the file.
TEST_F(InventoryScreen, RemovingTheLastRecommendationFromAllItemsTakesAMeasureHoldingOnlyATemplate)
{
    for (const bool asItem : {false, true}) {
        SCOPED_TRACE(asItem ? "the item removed" : "the recommendation removed");
        AddFile(FT::SiteAssessmentData, true);
        {
            TMeasuresEngine engine;
            engine.SetFile(file);
            Measure lighting;
            lighting.title = QStringLiteral("Lighting");
            auto lamps = std::make_unique<TransformationV1>();
            lamps->id = QStringLiteral("{7E3D0000-0000-0000-0000-000000000001}");
            lamps->operation = QStringLiteral("exchange");
            lamps->filter = std::make_unique<::Filter>();
            lamps->filter->classIdentifier = QStringLiteral("Lamp");
            lamps->actionV1 = std::make_unique<TransformationActionV1>();
            lamps->actionV1->jsonObject = ItemText(QStringLiteral("LED Lamp"));
            lighting.transformations.push_back(std::move(lamps));
            measure = engine.AddMeasure(lighting, false);
            panel = engine.AppendExchangeItem(QStringLiteral("HASH-CFL"), ItemText(QStringLiteral("LED Panel")), measure);
            engine.AppendAreaTargetCount(panel, measure, QStringLiteral("{C0A2E000-0000-4000-8000-000000000002}"), 12);
            engine.UpdateFile();
            App().SaveAnchor();
        }
        Enter();
        Switch(screen->swAllShowExisting, asItem);
        Switch(screen->swAllShowRecommended, !asItem);
        Tap(RowOf(asItem ? QStringLiteral("CFL Fixture") : QStringLiteral("LED Panel")), QStringLiteral("ButtonMiddleRight"));
        messages.answers = {true};
        TapMenu(QStringLiteral("Remove"));

        fixture.Objects().Refresh(file);
        EXPECT_TRUE(measuresengine::MeasuresFromJSON(StoredText(*file, QStringLiteral("FileMeasures")))->items.empty());
        Leave();
    }
}

TEST_F(InventoryScreen, ALongTitleStaysAboveTheDetailLinesAtAnyWidth)
{
    AddFile(FT::InstallationDataNoTransformations, false);
    AddItem(kitchen, QStringLiteral("Very long fixture name that goes on and on across the whole row and further still"), 1,
            QStringLiteral("HASH-LONG"));
    App().SaveAnchor();
    for (const int width : {768, 480}) {
        screen->resize(width, 1024);
        Enter();
        const int row = RowOf(QStringLiteral("Very long fixture name that goes on and on across the whole row and further still"));
        ASSERT_GE(row, 0);
        List().EnsureObjectLayout();
        EXPECT_LE(List().ObjectRect(row, QStringLiteral("Text")).bottom(), List().ObjectRect(row, QStringLiteral("det1")).top())
            << width;
        Leave();
    }
}

// The round buttons float over the bottom right corner of their tab: neither lies over a row's
// button (the last row's Replace scrolled to the end, or any row on its way), at any window size.
TEST_F(InventoryScreen, NoFloatingButtonCoversARowsButtonAtAnySize)
{
    AddFile(FT::SiteAssessmentData);
    for (int n = 0; n < 12; ++n)
        AddItem(kitchen, QStringLiteral("Fixture %1").arg(n), 1, QStringLiteral("HASH-F%1").arg(n));
    App().SaveAnchor();
    Enter();
    ASSERT_NE(List().Items()[0]->ButtonData(QStringLiteral("ButtonRight")), nullptr) << "rows offer Replace";
    // The row buttons drawn in the list under the floating button, joined.
    const auto rowButtonsUnder = [](TFOListView& list, const QWidget& button) {
        QStringList covered;
        const QRect floating(list.viewport()->mapFrom(button.parentWidget(), button.pos()), button.size());
        list.EnsureObjectLayout();
        for (int row = 0; row < list.Items().Count(); ++row)
            for (const QString& name : {QStringLiteral("ButtonLeft"), QStringLiteral("ButtonMiddleLeft"),
                                        QStringLiteral("ButtonMiddleRight"), QStringLiteral("ButtonRight")})
                if (const QRect drawn = list.ObjectRect(row, name).toAlignedRect() & list.viewport()->rect(); drawn.intersects(floating))
                    covered << QStringLiteral("row %1's %2").arg(row).arg(name);
        return covered.join(QStringLiteral(", ")).toStdString();
    };
    for (const QSize size : {QSize(1280, 800), QSize(1024, 768), QSize(800, 1280)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        screen->resize(size);
        QCoreApplication::processEvents();
        ASSERT_TRUE(screen->btnAllItemsAdd->isVisible());
        QScrollBar& bar = *List().verticalScrollBar();
        ASSERT_GT(bar.maximum(), 0) << "the rows fill more than the list";
        for (int at = bar.minimum(); at <= bar.maximum(); at += std::max(1, bar.pageStep() / 3)) {
            bar.setValue(at);
            EXPECT_EQ(rowButtonsUnder(List(), *screen->btnAllItemsAdd), "") << "scrolled to " << at;
        }
        bar.setValue(bar.maximum());
        EXPECT_EQ(rowButtonsUnder(List(), *screen->btnAllItemsAdd), "") << "scrolled to the end";
        // The way back of the Add-Items tab lies beside its search list, whatever that list holds.
        const QWidget& back = *screen->btnAddItemsBack;
        screen->tcMode->setCurrentWidget(screen->taAddItems);
        QCoreApplication::processEvents();
        ASSERT_TRUE(back.isVisible());
        EXPECT_FALSE(QRect(back.mapTo(screen.get(), QPoint()), back.size()).intersects(
            QRect(screen->lvAddItemsSearch->mapTo(screen.get(), QPoint()), screen->lvAddItemsSearch->size())));
        screen->tcMode->setCurrentWidget(screen->taAllItems);
    }
}

}
