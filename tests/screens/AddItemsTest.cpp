// The inventory's Add-Items tab and the recommendations-for dialog on real widgets: the area list's
// four row kinds, live areas matched by name without letter case, items added from the catalogue
// and the file (duplicates renamed, counts below one and vanished catalogue entries refused),
// recommendations written into the measures, the item, recommended and area info dialogs the tab
// opens, and the recommendations-for dialog's additions and removals.
#include "AddItemsFixture.h"

#include "app/UniqueItems.h"
#include "components/CorvaneButton.h"
#include "components/DefaultViewController.h"
#include "components/DetailViewBOEditorAdapter.h"
#include "components/DetailViewLayoutGenerator.h"
#include "components/Switch.h"
#include "model/ClassMappingHelpers.h"
#include "screens/inventory/ItemDistinctions.h"
#include "screens/inventory/ItemReplacementList.h"
#include "screens/inventory/PartMoreMenuEntry.h"
#include "screens/inventory/RecommendationWriter.h"
#include "screens/inventory/SearchRows.h"
#include "screens/inventory/SubControllerAllItemsExistingRecommend.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/inventory/SubControllerLVAreaInfo.h"
#include "screens/inventory/SubControllerRecommendedInfo.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

namespace {

// Exercises adding existing items and recommendations through the widgets, then checks both what
// the lists show and what the file holds. Tests prepare file, measures and catalogue before Enter,
// so that the screen loads them, and afterwards act through the fixture's helpers. Stored measures
// are parsed again after a change, because an earlier parse is a snapshot. Popups and dialogs
// close after the call that closes them, hence the waits between steps. Two derived fixtures add a
// class mapping and a validation rule, which are installed before the screen is entered too.
const QString kPanel = QStringLiteral("LED Panel 2x4");
const QString kSensor = QStringLiteral("Occupancy Sensor");
const QString kT12 = QStringLiteral("T12 Fixture");
const QString kExit = QStringLiteral("Exit Sign");

// Adds ready-made measures and ways to find a transformation or a target count in them again.
class AddItems : public AddItemsScreen {
protected:
    // The sales floor's CFL fixtures exchanged for LED panels (each with a driver) or LED tubes,
    // and a sensor added there.
    void RecommendForCfl(bool inKitchenToo = false)
    {
        // This engine is a local one: its additions reach the file's stored text through
        // UpdateFile, and the store through SaveAnchor after it.
        TMeasuresEngine engine;
        engine.SetFile(file);
        Measure lighting;
        lighting.title = QStringLiteral("Lighting");
        measure = engine.AddMeasure(lighting, false);
        // The panel and the tube below are both aimed at HASH-CFL, so one existing item has two
        // options and the area list must summarise the second.
        panel = engine.AppendExchangeItem(QStringLiteral("HASH-CFL"), ItemText(QStringLiteral("LED Panel")), measure);
        engine.AppendAreaTargetCount(panel, measure, AreaID(sales), 12);
        // Tied to the panel's transformation rather than to an existing item, which is what makes
        // the driver an associated measure.
        const QString driver = engine.AppendAssociateItem(panel, ItemText(QStringLiteral("Driver")), measure);
        engine.AppendAreaTargetCount(driver, measure, AreaID(sales), 12);
        tube = engine.AppendExchangeItem(QStringLiteral("HASH-CFL"), ItemText(QStringLiteral("LED Tube")), measure);
        engine.AppendAreaTargetCount(tube, measure, AreaID(sales), 12);
        // The count of 3 fits the three CFL fixtures that the calling test puts in the kitchen
        // beforehand.
        if (inKitchenToo)
            for (const QString& t : {panel, tube})
                engine.AppendAreaTargetCount(t, measure, AreaID(kitchen), 3);
        // An added item replaces nothing, so it takes no hash of an existing item.
        const QString sensor = engine.AppendAddItem(ItemText(kSensor), measure);
        engine.AppendAreaTargetCount(sensor, measure, AreaID(sales), 3);
        engine.UpdateFile();
        App().SaveAnchor();
    }
    void WriteSampleCatalogue(int extraEntries = 0)
    {
        // The panel and the sensor are offered as replacements; the T12 fixture and the exit sign,
        // without the flag, as existing items.
        WriteCatalogue({{kPanel, 120, 35, true}, {kSensor, 60, 20, true}, {kT12, 30, 10}, {kExit, 25, 5}}, extraEntries);
    }
    // The row is not checked here, so tests assert the number of rows before they read one.
    QString Det(int row, const char* name) { return AreaList().Items()[row]->DataText(QLatin1String(name)); }
    // Gives null where the row has no button of that name, which differs from a button that has an
    // empty glyph.
    TFOActionButtonInstanceData* AreaButton(int row, const char* name) { return AreaList().Items()[row]->ButtonData(QLatin1String(name)); }
    // The transformations of the stored measures, by the name of their item.
    const TransformationV1* StoredTransformation(const TMeasures& measures, const QString& itemName, const Measure** owner = nullptr)
    {
        // A measure stores its item as serialised text, so each one is decoded to compare names.
        // The first exact match wins, which matters when two transformations carry items of the
        // same name.
        for (const auto& m : measures.items)
            for (const auto& t : m->transformations)
                if (t->actionV1)
                    if (const auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(t->actionV1->jsonObject);
                        item && item->Name() == itemName) {
                        // Set only on a match; without one the caller's pointer keeps its value.
                        if (owner)
                            *owner = m.get();
                        // Points into the measures passed in and must not be used after they are
                        // gone or reassigned.
                        return t.get();
                    }
        return nullptr;
    }
    static int TargetCount(const TransformationV1& t, const QString& areaID)
    {
        for (const auto& target : t.actionV1->targets)
            if (target->areaCompareID == areaID)
                return target->count;
        // Tells an area without a target from one whose target count is 0.
        return -1;
    }
    void CloseOpenDialog()
    {
        ASSERT_TRUE(Controller().OpenDialog());
        Controller().OpenDialog()->Done();
        // Done returns before the dialog is gone, and what the dialog changed is checked after it
        // has closed.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Controller().OpenDialog(); }));
    }

    // Transformation and measure IDs, set by RecommendForCfl and unset in tests that do not call
    // it.
    QString measure, panel, tube;
};

TEST_F(AddItems, TheAreaListShowsEachRowKindWithItsTextsButtonsAndColours)
{
    AddFile();
    // Index 1 is the wall timer. Its count is cleared before the screen loads, to see what the row
    // shows for 0.
    sales->AreaItems().ToVector()[1]->SetItemCount(NInt(0));
    RecommendForCfl();
    Enter();
    OpenArea(QStringLiteral("sales floor"));  // letter case aside
    // The order shows the grouping: an existing item, what accompanies its replacement, the next
    // existing item, then the additions.
    ASSERT_EQ(Titles(AreaList()), (QStringList{QStringLiteral("CFL Fixture"), QStringLiteral("      --Associated Measure--"),
                                               QStringLiteral("Wall Timer"), QStringLiteral("--Additional Measure--")}));
    // Of the two exchanges for this hash the first one appended is named and the other is counted
    // as one more.
    EXPECT_EQ(Det(0, "det1"), QStringLiteral(" (+1 more options) -> LED Panel"));
    EXPECT_EQ(Det(1, "det1"), QStringLiteral("      Driver"));
    EXPECT_EQ(Det(2, "det2"), QStringLiteral("Operating schedule: 0 [hours/year]"));
    EXPECT_EQ(Det(3, "det1"), QStringLiteral("-> ") + kSensor);
    EXPECT_EQ(AreaButton(0, "ButtonMiddleLeft")->ForegroundGlyph, QStringLiteral("12"));
    EXPECT_EQ(AreaButton(2, "ButtonMiddleLeft")->ForegroundGlyph, QStringLiteral("1"));  // a count of 0 shows 1
    // Replace is offered on the two existing items and not on the two rows that are
    // recommendations themselves.
    const bool replace[] = {true, false, true, false};
    const TAlphaColor colours[] = {0x9B6CD468, 0xFF6CD468, 0xFFFFFFFF, 0xFF6CD468};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(AreaButton(row, "ButtonMiddleRight")->Visible, replace[row]) << row;
        EXPECT_EQ(AreaList().Items()[row]->BackgroundData(QStringLiteral("Background"))->Color, colours[row]) << row;
        EXPECT_EQ(AreaButton(row, "Checkbox"), nullptr) << "an assessment marks nothing";
    }
    // The typed text differs from the area's name in letter case, yet the current area is the
    // existing one, not a new one.
    EXPECT_EQ(App().currentArea, sales);

    screen->edtAddAdrea->setText(QStringLiteral("Sales Floor "));  // a trailing blank names another area
    EXPECT_EQ(AreaList().Items().Count(), 0);
    EXPECT_EQ(App().currentArea, nullptr);
    // An empty name is treated differently from an unknown one: adding is switched off and a text
    // says why, while under an unknown name items can still be added.
    screen->edtAddAdrea->clear();
    EXPECT_TRUE(screen->lblNoArea->isVisible());
    EXPECT_EQ(screen->lblNoArea->text(), QStringLiteral("Please enter an area name.\r\nAdding area items is disabled temporarily."));
    EXPECT_FALSE(screen->lvAddItemsSearch->isEnabled());
    EXPECT_FALSE(screen->btnAddAdditionalItem->isEnabled());
}

TEST_F(AddItems, InAnInstallationFileRecommendationsShowTheirTargetsMark)
{
    // The file type is what turns the marks on; the same recommendations in an assessment file
    // show none.
    AddFile(TEnumFileType::InstallationData);
    RecommendForCfl();
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        // Marks the panel's target in the sales area alone. The sensor's target keeps its initial
        // state, so both looks appear in one list.
        engine.GetOccurence(panel, measure, AreaID(sales))->availableIndicator = 2;
        engine.UpdateFile();
    }
    Enter();
    OpenArea(QStringLiteral("Sales Floor"));
    ASSERT_EQ(AreaList().Items().Count(), 4);
    EXPECT_EQ(AreaButton(0, "Checkbox")->ForegroundGlyph, QStringLiteral("%"));
    EXPECT_EQ(AreaList().Items()[0]->BackgroundData(QStringLiteral("Background"))->Color, 0x9B6CD468u);  // marked: green
    EXPECT_EQ(AreaButton(2, "Checkbox"), nullptr);  // an existing item without recommendation is not marked
    // The button is there with an empty glyph, unlike the timer's row above, which has no checkbox
    // at all.
    EXPECT_EQ(AreaButton(3, "Checkbox")->ForegroundGlyph, QString());
    EXPECT_EQ(AreaList().Items()[3]->BackgroundData(QStringLiteral("Background"))->Color, 0xFFFFD777u);  // not yet: yellow
}

// The area picker opens when the user comes to the area field, not when the page hands the field
// its focus on opening an area.
TEST_F(AddItems, TheAreaPickerOpensOnlyForTheUsersFocus)
{
    AddFile();
    Enter();
    OpenArea(QStringLiteral("Kitchen"));
    // Sent straight to the field, so that the focus reason is the one thing that differs between
    // the two halves of the test.
    QFocusEvent handedOn(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(screen->edtAddAdrea, &handedOn);
    // isVisibleTo asks whether the list would show with the screen, so the answer does not hang on
    // the state of the window itself.
    EXPECT_FALSE(screen->lbAreas->isVisibleTo(screen.get()));
    QFocusEvent tapped(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(screen->edtAddAdrea, &tapped);
    EXPECT_TRUE(screen->lbAreas->isVisibleTo(screen.get()));
}

TEST_F(AddItems, ItemsAddedUnderADeletedAreasNameGoToANewLiveArea)
{
    AddFile();
    WriteSampleCatalogue();
    // The area gets an item and is saved before it is removed, so there is old content that a
    // wrong match would bring back.
    const auto storage = AddArea(QStringLiteral("Storage"));
    AddItem(storage, QStringLiteral("Shelf Light"), 1, QStringLiteral("HASH-SHELF"));
    App().SaveAnchor();
    // Removal marks the area and leaves it among the file's areas, so live and deleted ones have
    // to be told apart from here on.
    App().RemoveArea(file, storage);
    ASSERT_FALSE(IsAreaNotDeleted(*storage));
    Enter();
    OpenArea(QStringLiteral("storage"));
    EXPECT_EQ(AreaList().Items().Count(), 0);
    // An empty filter offers all live areas; Storage is still in the file but must not be among
    // them.
    Tab().FillAreaPicker(QString());
    QStringList offered;
    for (int row = 0; row < screen->lbAreas->count(); ++row)
        offered << screen->lbAreas->item(row)->text();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Kitchen"), QStringLiteral("Sales Floor")}));
    AddFromSearch(kT12, 2);
    std::shared_ptr<TIBF_Area> created;
    // The deleted area is skipped by identity. The new one bears the name as typed, in lower case.
    for (const auto& area : file->Areas().ToVector())
        if (area != storage && area->Name() == QStringLiteral("storage"))
            created = area;
    ASSERT_TRUE(created);
    EXPECT_TRUE(IsAreaNotDeleted(*created));
    ASSERT_EQ(ItemsOf(created).size(), 1u);
    EXPECT_EQ(ItemsOf(created)[0]->Name(), kT12);
    // Counts what the deleted area holds without filtering, so an item wrongly added there would
    // make it 2.
    EXPECT_EQ(storage->AreaItems().Count(), 1);
    EXPECT_EQ(Titles(AreaList()), QStringList{kT12});
}

// The note that a repeated item was renamed comes first and alone: the item's info opens only once
// the user has closed the note, never under it.
TEST_F(AddItems, TheRenamedNoteIsClosedBeforeTheRenamedItemsInfoOpens)
{
    AddFile();
    WriteSampleCatalogue();
    Enter();
    OpenArea(QStringLiteral("Kitchen"));
    AddFromSearch(kT12, 1);
    // The first T12 is new to the kitchen and brings no note, so the message checked below comes
    // from the second add.
    ASSERT_TRUE(messages.messages.isEmpty());

    // Keeps the note open until AcknowledgeAll, which makes the moment between note and item info
    // observable.
    messages.holdAcknowledgements = true;
    const int row = int(Titles(SearchList()).indexOf(kT12));
    ASSERT_GE(row, 0);
    // Tapped step by step, because AddFromSearch waits for the popup to go and this test has to
    // look before that.
    Tap(SearchList(), row, QStringLiteral("ButtonMiddleRight"));
    ASSERT_TRUE(Controller().ItemCountDialog());
    QTest::mouseClick(Controller().ItemCountDialog()->btnDone, Qt::LeftButton);
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("The same item already exists in this Area.\r\nThe new item was renamed.")});
    // Lets queued work run, so that a dialog posted for later would have opened by the time of the
    // check.
    QApplication::processEvents();
    EXPECT_EQ(Controller().OpenDialog(), nullptr) << "the item info opened under the note";

    messages.AcknowledgeAll();
    ASSERT_TRUE(WaitFor([this] { return !Controller().ItemCountDialog() && Controller().OpenDialog(); }));
    const auto* info = qobject_cast<TSubControllerItemInfo*>(Controller().OpenDialog());
    ASSERT_TRUE(info);
    // The troffer, the first T12 and the renamed one.
    ASSERT_EQ(ItemsOf(kitchen).size(), 3u);
    EXPECT_EQ(ItemsOf(kitchen)[2]->Name(), kT12 + QStringLiteral(" - 1"));
    EXPECT_EQ(info->dto.areaItemHash, ItemsOf(kitchen)[2]->AreaItemHashID());
    CloseOpenDialog();
}

TEST_F(AddItems, CatalogueAndFileItemsAreAddedWithTheirCountRenamedWhenTheyRepeat)
{
    AddFile();
    // Sets up the panel and tube for the CFL fixtures, which the copy into a new area at the end
    // of the test depends on.
    RecommendForCfl();
    WriteSampleCatalogue();
    Enter();
    OpenArea(QStringLiteral("Kitchen"));
    const QStringList listed = Titles(SearchList());
    ASSERT_EQ(listed.size(), 5) << listed.join(u'|').toStdString();  // the file's three items, then the catalogue
    // The panel and the sensor are flagged as replacements and so do not appear while existing
    // items are being added.
    EXPECT_EQ(listed.mid(3), (QStringList{kT12, kExit}));

    AddFromSearch(kT12, 3);
    ASSERT_EQ(ItemsOf(kitchen).size(), 2u);
    const auto added = ItemsOf(kitchen)[1];
    EXPECT_EQ(added->Name(), kT12);
    EXPECT_EQ(added->ItemCount().GetValueOrDefault(), 3);
    // The catalogue line says 30, but an item added as existing ends up without a material cost; a
    // null would read as 0.0 here too.
    EXPECT_EQ(added->MaterialCost().GetValueOrDefault(), 0.0);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_EQ(Controller().OpenDialog(), nullptr);
    EXPECT_EQ(Titles(AreaList()), (QStringList{QStringLiteral("LED Troffer"), kT12}));

    AddFromSearch(kT12, 1);  // the same item again
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("The same item already exists in this Area.\r\nThe new item was renamed.")});
    ASSERT_EQ(ItemsOf(kitchen).size(), 3u);
    // The newcomer gets the suffix, and the item that was there first keeps its name.
    EXPECT_EQ(ItemsOf(kitchen)[2]->Name(), kT12 + QStringLiteral(" - 1"));
    EXPECT_EQ(ItemsOf(kitchen)[1]->Name(), kT12);
    // The renamed item opens in its item info.
    const auto* renamedInfo = qobject_cast<TSubControllerItemInfo*>(Controller().OpenDialog());
    ASSERT_TRUE(renamedInfo);
    EXPECT_EQ(renamedInfo->dto.areaItemHash, ItemsOf(kitchen)[2]->AreaItemHashID());
    // The info is limited to this one area, so an edit there starts from the kitchen's item.
    EXPECT_EQ(renamedInfo->dto.areaIDs, std::vector<QString>{AreaID(kitchen)});
    EXPECT_FALSE(renamedInfo->dto.isForceShowRecommendation);
    CloseOpenDialog();

    // Counts below one, and a catalogue entry that is gone, add nothing.
    messages.messages.clear();
    // A count of 0 adds nothing and also says nothing: the single message counted below belongs to
    // the vanished entry.
    AddFromSearch(kExit, 0);
    EXPECT_EQ(ItemsOf(kitchen).size(), 3u);
    // The index still lists the exit sign after its class file is gone, so the row can be tapped
    // but its line can no longer be read.
    QFile::remove(QDir(GetCSVFolder()).filePath(QStringLiteral("Lighting.csv")));
    AddFromSearch(kExit, 2);
    EXPECT_EQ(ItemsOf(kitchen).size(), 3u);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("no longer in the catalogue")));

    // A file item copied into a new area takes the measures that replace it along.
    screen->edtAddAdrea->setText(QStringLiteral("Back Office"));
    // This works with the class file deleted, because the CFL fixture is copied from the file's
    // own items.
    AddFromSearch(QStringLiteral("CFL Fixture"), 5);
    const auto office = Tab().FindAreaByName(QStringLiteral("back office"));
    ASSERT_TRUE(office);
    ASSERT_EQ(ItemsOf(office).size(), 1u);
    EXPECT_EQ(ItemsOf(office)[0]->ItemCount().GetValueOrDefault(), 5);
    const auto measures = StoredMeasures();
    // Both options gain a target in the new area with the count typed, 5, rather than the 12 of
    // the sales floor.
    EXPECT_EQ(TargetCount(*StoredTransformation(*measures, QStringLiteral("LED Panel")), AreaID(office)), 5);
    EXPECT_EQ(TargetCount(*StoredTransformation(*measures, QStringLiteral("LED Tube")), AreaID(office)), 5);
}

// A tap beside the count popup closes it without adding and reaches nothing else, whether it lands
// on another row's add button or on the area's name; taps inside it still count.
TEST_F(AddItems, ATapBesideTheCountPopupClosesItWithoutAdding)
{
    AddFile();
    WriteSampleCatalogue();
    Enter();
    OpenArea(QStringLiteral("Kitchen"));
    const int t12Row = int(Titles(SearchList()).indexOf(kT12));
    // Row 0 serves as the other row, so the chosen one must be a different row.
    ASSERT_GT(t12Row, 0);
    // Taps reach the screen's window as a finger's do, not a widget directly.
    const auto tapAt = [this](QWidget* target, QPoint at) {
        // A click on the window goes through Qt's normal dispatch, where an open popup can take
        // it; a click sent to a widget would bypass that. The point is therefore converted to the
        // screen's coordinates.
        QTest::mouseClick(screen->windowHandle(), Qt::LeftButton, {}, target->mapTo(screen.get(), at));
    };
    const struct {
        const char* name;
        std::function<void()> tap;
    } besides[] = {
        {"another row's add button",
         [&] {
             // The rectangle is read when the tap is made, from a layout brought up to date just
             // before.
             SearchList().EnsureObjectLayout();
             tapAt(SearchList().viewport(), SearchList().ObjectRect(0, QStringLiteral("ButtonMiddleRight")).center().toPoint());
         }},
        {"the area's name", [&] { tapAt(screen->edtAddAdrea, screen->edtAddAdrea->rect().center()); }},
    };
    const size_t items = ItemsOf(kitchen).size();
    for (const auto& [name, tap] : besides) {
        SCOPED_TRACE(name);
        // Puts the focus somewhere else first, so the later check that the area field has none can
        // detect a tap that came through.
        SearchList().setFocus();
        Tap(SearchList(), t12Row, QStringLiteral("ButtonMiddleRight"));
        // Becomes null when the popup is destroyed, which lets the wait below ask for real
        // destruction without touching a dead object.
        QPointer<TfrmItemCount> popup = Controller().ItemCountDialog();
        ASSERT_TRUE(popup);
        tapAt(popup->CorvaneButton4, popup->CorvaneButton4->rect().center());
        EXPECT_EQ(popup->edtCount->text(), "11") << "a tap inside counts";
        tap();
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }));
        EXPECT_EQ(Controller().ItemCountDialog(), nullptr) << "the tap beside opened another popup";
        EXPECT_EQ(Controller().OpenDialog(), nullptr);
        // A tap that closed the popup and still reached the area field would focus it and open its
        // picker.
        EXPECT_NE(QApplication::focusWidget(), screen->edtAddAdrea);
        EXPECT_FALSE(screen->lbAreas->isVisibleTo(screen.get())) << "the tap beside opened the area picker";
        EXPECT_EQ(ItemsOf(kitchen).size(), items);
        // The Add-Items tab is still in front with its way back, so the tap has not changed the
        // page.
        EXPECT_FALSE(screen->btnAddItemsBack->isHidden());
    }
    // After the dismissed popups an ordinary add still works and adds exactly one item.
    AddFromSearch(kT12, 2);
    EXPECT_EQ(ItemsOf(kitchen).size(), items + 1);
}

// Both tabs show the file's items as they are now: after an add on the Add-Items tab, and after a
// change made elsewhere between two visits of the tab.
TEST_F(AddItems, BothTabsCountTheFilesItemsAsTheyAreAfterAnAddOrAChangeElsewhere)
{
    AddFile();
    Enter();
    // Each row as "title=count", sorted: as a list shows them, and as the file's items are now.
    const auto shown = [](TFOListView& list) {
        QStringList rows;
        // Joins title and count, so a stale count makes the comparison fail just as a stale row
        // does.
        for (int row = 0; row < list.Items().Count(); ++row)
            rows << list.Items()[row]->Text + u'=' + list.Items()[row]->ButtonData(QStringLiteral("ButtonMiddleLeft"))->ForegroundGlyph;
        rows.sort();
        return rows;
    };
    const auto now = [this] {
        QStringList rows;
        // Groups the file's live data afresh, which makes it the yardstick for both lists instead
        // of numbers written down here.
        for (const auto& group : TUniqueFileItems(file.get(), true).Items)
            rows << group.areaItems.front()->Name() + u'=' + QString::number(group.GetCount());
        // Sorted on both sides because the comparison is about content, not the order a list
        // chooses.
        rows.sort();
        return rows;
    };
    const QStringList atStart = now();
    EXPECT_TRUE(atStart.contains(QStringLiteral("LED Troffer=4"))) << atStart.join(u'|').toStdString();
    EXPECT_EQ(shown(*screen->lvAllItems), atStart);
    OpenArea(QStringLiteral("Sales Floor"));
    EXPECT_EQ(shown(SearchList()), atStart);

    AddFromSearch(QStringLiteral("LED Troffer"), 2);
    // Makes sure the add changed the totals; otherwise the comparison after it would pass with a
    // list that was never refreshed.
    ASSERT_NE(now(), atStart);
    EXPECT_EQ(shown(SearchList()), now());
    QTest::mouseClick(screen->btnAddItemsBack, Qt::LeftButton);
    EXPECT_EQ(shown(*screen->lvAllItems), now());

    const QStringList beforeChange = now();
    // Changed directly on the entity, so the search list has to pick it up when the tab is opened
    // again.
    ItemsOf(kitchen)[0]->SetItemCount(NInt(10));  // as the item's info changes it
    ASSERT_NE(now(), beforeChange);
    QTest::mouseClick(screen->btnAllItemsAdd, Qt::LeftButton);
    EXPECT_EQ(shown(SearchList()), now());
}

TEST_F(AddItems, AVanishedCatalogueEntryUnderANewAreaNameStoresNoEmptyArea)
{
    AddFile();
    WriteSampleCatalogue();
    Enter();
    // Typing an unknown name creates no area by itself; that is left to the first item added under
    // it.
    OpenArea(QStringLiteral("Pantry"));
    QFile::remove(QDir(GetCSVFolder()).filePath(QStringLiteral("Lighting.csv")));
    AddFromSearch(kExit, 2);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("Nothing was added")));
    EXPECT_EQ(Tab().FindAreaByName(QStringLiteral("Pantry")), nullptr);
    // Still the kitchen and the sales floor: the area is not left behind when the entry cannot be
    // read.
    EXPECT_EQ(file->Areas().Count(), 2);
    EXPECT_EQ(Controller().OpenDialog(), nullptr);
    // The typed name stays, so the user can choose another item for the same new area.
    EXPECT_EQ(screen->edtAddAdrea->text(), QStringLiteral("Pantry"));
}

TEST_F(AddItems, TheAreaInfoButtonEditsTheTypedAreaOrMakesANewOne)
{
    AddFile();
    WriteSampleCatalogue();
    Enter();
    // An existing area, typed in other letter case, is renamed; the field and list follow it.
    OpenArea(QStringLiteral("kitchen"));
    QTest::mouseClick(screen->btnAddAreaMore, Qt::LeftButton);
    auto* info = qobject_cast<TSubControllerLVAreaInfo*>(Controller().OpenDialog());
    ASSERT_TRUE(info);
    // The typed "kitchen" leads to the stored area, so the dialog edits that one and makes no
    // second.
    EXPECT_EQ(info->dto.area, kitchen);
    info->edtAreaName->setText(QStringLiteral("Galley"));
    CloseOpenDialog();
    EXPECT_EQ(kitchen->Name(), QStringLiteral("Galley"));
    // The field has to follow the rename, for the old text would now name an area that does not
    // exist.
    EXPECT_EQ(screen->edtAddAdrea->text(), QStringLiteral("Galley"));
    EXPECT_EQ(Titles(AreaList()), QStringList{QStringLiteral("LED Troffer")});

    // A name no area has: Cancel makes nothing, Done makes the area under the typed name.
    screen->edtAddAdrea->setText(QStringLiteral("Back Office"));
    // Cancel comes first while two areas exist; the third can then only come from Done.
    for (const bool done : {false, true}) {
        QTest::mouseClick(screen->btnAddAreaMore, Qt::LeftButton);
        info = qobject_cast<TSubControllerLVAreaInfo*>(Controller().OpenDialog());
        ASSERT_TRUE(info);
        // No area in the dialog's data stands for one still to be made; the typed name is handed
        // over as its starting text.
        EXPECT_EQ(info->dto.area, nullptr);
        EXPECT_EQ(info->edtAreaName->text(), QStringLiteral("Back Office"));
        done ? info->Done() : info->Cancel();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Controller().OpenDialog(); }));
        EXPECT_EQ(file->Areas().Count(), done ? 3 : 2);
        EXPECT_EQ(screen->edtAddAdrea->text(), QStringLiteral("Back Office"));
    }
    const auto office = Tab().FindAreaByName(QStringLiteral("Back Office"));
    ASSERT_TRUE(office);
    EXPECT_EQ(App().currentArea, office);
    // The new area becomes the current one at once and has no items yet.
    EXPECT_EQ(AreaList().Items().Count(), 0);
}

// The lighting class stored with the named properties, each over its entity column.
class AddItemsMapped : public AddItems {
protected:
    // The mappings are reached through free functions and would remain for later tests. This runs
    // before the base fixture is torn down, so the application still exists while they are
    // initialised again.
    ~AddItemsMapped() override
    {
        InstallClassMappingDefinitions(nullptr);
        AreaItemClassMappings().Initialize();
    }
    // Takes pairs of the property name to show and the entity column holding its value; {"Lamps",
    // "I1"} puts Lamps over the column I1.
    void MapLighting(std::initializer_list<std::pair<const char*, const char*>> namesAndColumns)
    {
        auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
        module->SetMappingModule(QStringLiteral("Lighting"));
        auto mapping = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
        mapping->SetClassIdentifier(QStringLiteral("Lighting"));
        for (const auto& [name, column] : namesAndColumns) {
            auto property = TBOBaseObject::Create<TIBF_MappingProperty>();
            property->SetName(QString::fromUtf8(name));
            property->SetColumnName(QString::fromUtf8(column));
            mapping->Properties().Add(property);
        }
        module->ClassMappings().Add(mapping);
        // Saved and flushed before Initialize, so that the mappings it loads include this module.
        fixture.Objects().Save(module);
        fixture.Objects().Flush();
        AreaItemClassMappings().Initialize();
    }
};

// Lighting items need a wattage above zero, which no catalogue entry of the sample has.
class AddItemsWithRules : public AddItemsMapped {
protected:
    // Needs the program made by AddFile, and runs before the screen is entered so that the rule
    // already holds there.
    void RequireWattage()
    {
        MapLighting({{"Name", "Name"}, {"Wattage", "F1"}});
        program->SetClassIdentifiers(QStringLiteral(R"({"items":["Lighting"]})"));
        // The rule reads Wattage > 0 and applies to existing and recommended items alike. The
        // catalogue reader sets name, class and costs only, so an item from it has no wattage and
        // breaks the rule.
        program->SetModulePermissions(QStringLiteral(
            R"({"moduleNames":["m"],"areaItemTypes":["lighting"],"areaItemProperties":[)"
            R"({"typeName":"Lighting","propertyName":"Name"},)"
            R"({"typeName":"Lighting","propertyName":"Wattage","validator":{"validateOnExisting":true,"validateOnRecommended":true,)"
            R"("validator":{"_operator":">","_operand1":{"_type":"variable","_variable":"Wattage"},)"
            R"("_operand2":{"_type":"literal","_literal":"0"}}}}]})"));
        // The permissions are taken over after the program's text is set, and the caches are
        // loaded after the save.
        App().permissions.SetPermissionsForProgram(program);
        App().SaveAnchor();
        App().programCaches.Load({program});
    }
};

TEST_F(AddItemsWithRules, AnAddedItemOrRecommendationThatBreaksARuleOpensItsInfoAndTheListsFollow)
{
    AddFile();
    RequireWattage();
    WriteSampleCatalogue();
    Enter();
    OpenArea(QStringLiteral("Kitchen"));

    AddFromSearch(kT12, 2);
    ASSERT_EQ(ItemsOf(kitchen).size(), 2u);
    // The item has already been added; breaking the rule opens its info for completion and does
    // not refuse it.
    const auto* itemInfo = qobject_cast<TSubControllerItemInfo*>(Controller().OpenDialog());
    ASSERT_TRUE(itemInfo);
    EXPECT_EQ(itemInfo->dto.areaItemHash, ItemsOf(kitchen)[1]->AreaItemHashID());
    EXPECT_EQ(itemInfo->dto.areaIDs, std::vector<QString>{AreaID(kitchen)});
    EXPECT_EQ(itemInfo->dto.measureEngine, Controller().Engine());
    EXPECT_TRUE(itemInfo->dto.isAllowRecommendation);
    EXPECT_FALSE(itemInfo->dto.isForceShowRecommendation);
    EXPECT_TRUE(itemInfo->btnRecommendations->isVisible()) << "opened on an area, the item may be replaced";
    // Selects the new row while the dialog is open, so the check after closing shows that
    // refilling the list keeps the selection.
    AreaList().SetItemIndex(1);
    CloseOpenDialog();
    EXPECT_EQ(Titles(AreaList()), (QStringList{QStringLiteral("LED Troffer"), kT12}));
    EXPECT_EQ(AreaList().ItemIndex(), 1) << "the chosen row stays chosen";

    // The troffer's replacement lacks its wattage: its recommended info opens on the new measure,
    // and what is typed there reaches the stored measure and the area list.
    Tap(AreaList(), 0, QStringLiteral("ButtonMiddleRight"));
    // The Replace tap has switched the search list to recommended entries, which is why the panel
    // can be found now.
    AddFromSearch(kPanel, 4);
    auto* recommended = qobject_cast<TSubControllerRecommendedInfo*>(Controller().OpenDialog());
    ASSERT_TRUE(recommended);
    // The exchange is stored before its dialog closes, so the dialog works on a measure that
    // already exists.
    auto measures = StoredMeasures();
    const TransformationV1* exchange = StoredTransformation(*measures, kPanel);
    ASSERT_TRUE(exchange);
    EXPECT_EQ(recommended->dto.tranformationID, exchange->id);
    recommended->memNote->setPlainText(QStringLiteral("ceiling grid"));
    CloseOpenDialog();
    // Parsed again to see the note. The old snapshot is destroyed by this assignment, so the
    // pointer into it must be looked up anew.
    measures = StoredMeasures();
    exchange = StoredTransformation(*measures, kPanel);
    ASSERT_TRUE(exchange);
    EXPECT_EQ(exchange->actionV1->note, QStringLiteral("ceiling grid"));
    EXPECT_EQ(Det(0, "det1"), QStringLiteral("-> ") + kPanel);
}

// What each row titled so reads, its title and every line under it, in sorted order.
std::vector<std::string> RowsReading(TFOListView& list, const QString& title)
{
    std::vector<std::string> read;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        // Reads the accessible text, which joins all lines of a row, so a distinction shown on a
        // lower line is covered as well.
        const QModelIndex index = list.model()->index(row, 0);
        if (index.data(Qt::DisplayRole).toString() == title)
            read.push_back(index.data(Qt::AccessibleTextRole).toString().toStdString());
    }
    // Sorted so that callers can compare whole sets of rows whatever order the list gives them.
    std::sort(read.begin(), read.end());
    return read;
}

// Only rows of different items (hashes) under one name say what sets them apart: each its own
// values of every identity property their items differ in, named and ordered as the class shows
// them, an unset value said so. A row of an item no other item's name matches, or of the same
// item twice, or without an item at hand, says nothing.
TEST_F(AddItemsMapped, OnlyRowsOfDifferentItemsUnderOneNameSayTheValuesTheyDifferIn)
{
    // The order given here is the order in which the values are expected: Lamps before Lamp Type.
    MapLighting({{"Name", "Name"}, {"Lamps", "I1"}, {"Lamp Type", "S100_2"}});
    // Owns the items, since the rows hold plain pointers to them.
    std::vector<std::shared_ptr<TIBF_AreaItem>> kept;
    const auto item = [&](NString lampType, NInt lamps, bool needsIdentification = false) {
        auto made = TBOBaseObject::Create<TIBF_AreaItem>();
        made->SetClassIdentifier(QStringLiteral("Lighting"));
        made->SetS100_(2, lampType);
        made->SetI(1, lamps);
        // This property is not among the mapped ones, yet it counts as part of the identity and is
        // expected after them under its own name.
        made->SetNeedsIdentification(needsIdentification);
        kept.push_back(made);
        return made.get();
    };
    const auto* t12 = item(QStringLiteral("T12"), 2);
    // For Troffer the lamps are 2, 2 and 3 and the types T12, T8 and T8. Both properties differ
    // somewhere in the group, so each row states both, even H1 and H2, which share 2 lamps. The
    // two H6 and H7 sensors agree on 1 lamp, so Lamps is left out there, and the unset type reads
    // "not set".
    const struct {
        const char* name;
        const char* hash;
        const TIBF_AreaItem* item;
        const char* says;
    } rows[] = {
        {"Troffer", "H1", t12, "Lamps: 2; Lamp Type: T12"},
        {"Troffer", "H2", item(QStringLiteral("T8"), 2), "Lamps: 2; Lamp Type: T8"},
        {"Troffer", "H3", item(QStringLiteral("T8"), 3), "Lamps: 3; Lamp Type: T8"},
        {"Troffer", "H1", t12, "Lamps: 2; Lamp Type: T12"},
        {"Panel", "H4", item(QStringLiteral("LED"), 1), ""},
        {"Timer", "H5", item({}, {}), ""},
        {"Timer", "H5", item({}, {}), ""},
        {"Sensor", "H6", item({}, 1), "Lamp Type: not set; NeedsIdentification: No"},
        {"Sensor", "H7", item(QStringLiteral("T8"), 1, true), "Lamp Type: T8; NeedsIdentification: Yes"},
        {"Sensor", "H8", nullptr, ""},
    };
    std::vector<TItemRowIdentity> identities;
    for (const auto& row : rows)
        identities.push_back({QString::fromUtf8(row.name), QString::fromUtf8(row.hash), row.item});
    const std::vector<QString> said = ItemDistinctions(identities);
    // The result has one text per row in the same order, and the size is asserted before the rows
    // are paired by index.
    ASSERT_EQ(said.size(), std::size(rows));
    for (size_t i = 0; i < said.size(); ++i)
        EXPECT_EQ(said[i], QString::fromUtf8(rows[i].says)) << "row " << i;
}

// A troffer in two areas gets T8 lamps in the kitchen only (No for all areas) and parts into two
// items of one name. Read afresh, as after a restart, each of their rows in All-Items (items alone
// and with their recommendations) and in the search list says its own lamp type, while the row of
// an item whose name no other item shows reads as it did.
TEST_F(AddItemsMapped, RowsOfItemsThatReadAlikeSayWhatSetsThemApart)
{
    // The comma in the name also checks that a title is kept whole next to the texts joined to it
    // by commas.
    const QString troffer = QStringLiteral("T12 2x4 Troffer, 2 x 34W");
    const QString led = QStringLiteral("LED Troffer");
    AddFile();
    MapLighting({{"Name", "Name"}, {"Lamp Type", "S100_2"}});
    for (const auto& [area, count] : {std::pair{kitchen, 6}, std::pair{sales, 8}}) {
        const auto item = AddItem(area, troffer, count, QString());
        item->SetS100_(2, QStringLiteral("T12"));
        // The hash is updated after the lamp type is set, so that it covers the finished item; the
        // empty one passed to AddItem is just a placeholder.
        App().UpdateHash(item.get(), true, false);
    }
    App().SaveAnchor();
    // The entities are dropped and read again below, so the file must be found by its ID and not
    // by this pointer.
    const QUuid fileID = file->ID();
    Enter();
    OpenArea(QStringLiteral("Kitchen"));
    const int row = int(Titles(AreaList()).indexOf(troffer));
    ASSERT_GE(row, 0);
    Tap(AreaList(), row, QStringLiteral("ButtonRight"));
    TapMenu(QStringLiteral("Item Info"));
    QPointer<TSubControllerItemInfo> info = qobject_cast<TSubControllerItemInfo*>(Controller().OpenDialog());
    ASSERT_TRUE(info);
    // The editor is looked up by property name, so the test does not depend on where the layout
    // places the field.
    TBOEditorAdapterBinding* binding =
        info->Editor()->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(QStringLiteral("Lamp Type"));
    auto* lampType = binding ? qobject_cast<QLineEdit*>(binding->editor) : nullptr;
    ASSERT_TRUE(lampType);
    // The keys go to the line edit itself: Ctrl+A selects the old T12 and the typed text replaces
    // it.
    lampType->setFocus();
    QTest::keyClick(lampType, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(lampType, QStringLiteral("T8"));
    // The answer is laid down before Done because the question about all areas is asked while the
    // dialog closes. No keeps the change to the kitchen.
    messages.answers = {false};
    QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return info.isNull(); }));
    EXPECT_EQ(messages.questions, QStringList{TSubControllerItemInfo::kAllAreasQuestion});
    // The screen is left before the objects it shows are dropped.
    Leave();

    // With the loaded objects cleared, settings, anchor and file are read afresh in the order the
    // constructor used. The fixture's file and areas still point to the old objects from here on.
    fixture.Objects().Clear();
    App().StartupObject().ClearForAccountChange();
    App().StartupObject().ReloadSettings();
    App().StartupObject().CheckAnchorObject();
    for (const auto& each : Anchor()->TransferFiles().ToVector())
        if (each->ID() == fileID)
            App().SetCurrentFile(each);
    ASSERT_TRUE(App().CurrentFile());
    Enter();
    const std::vector<std::string> apart{"T12 2x4 Troffer, 2 x 34W, Lamp Type: T12", "T12 2x4 Troffer, 2 x 34W, Lamp Type: T8"};
    TFOListView& allItems = *screen->lvAllItems;
    EXPECT_EQ(RowsReading(allItems, troffer), apart);
    // One row alone has this title, so nothing is added to it.
    EXPECT_EQ(RowsReading(allItems, led), std::vector<std::string>{"LED Troffer"});
    // With recommendations shown, each row also says that it is an existing item, and the
    // distinction comes after that.
    QTest::mouseClick(screen->swAllShowRecommended, Qt::LeftButton);
    ASSERT_TRUE(screen->swAllShowRecommended->IsChecked());
    EXPECT_EQ(RowsReading(allItems, troffer), (std::vector<std::string>{"T12 2x4 Troffer, 2 x 34W, Existing item, Lamp Type: T12",
                                                                        "T12 2x4 Troffer, 2 x 34W, Existing item, Lamp Type: T8"}));
    EXPECT_EQ(RowsReading(allItems, led), std::vector<std::string>{"LED Troffer, Existing item"});

    OpenArea(QStringLiteral("Sales Floor"));
    EXPECT_EQ(RowsReading(SearchList(), troffer), apart);
    EXPECT_EQ(RowsReading(SearchList(), led), std::vector<std::string>{"LED Troffer"});
}

TEST_F(AddItems, ReplacementsAdditionalAndAssociatedRecommendationsBecomeMeasures)
{
    AddFile();
    WriteSampleCatalogue();
    Enter();
    OpenArea(QStringLiteral("Kitchen"));
    Tap(AreaList(), 0, QStringLiteral("ButtonMiddleRight"));  // Replace the troffer
    EXPECT_EQ(Tab().ModeData().mode, TAddItemMode::aiModeRecommend);
    EXPECT_EQ(screen->edtAddSearchCatalog->placeholderText(), QStringLiteral("Search Measure"));
    // While replacing, the list holds the recommended catalogue entries and none of the file's own
    // items.
    ASSERT_EQ(Titles(SearchList()), (QStringList{kPanel, kSensor}));
    Tap(SearchList(), 0, QStringLiteral("ButtonMiddleRight"));
    ASSERT_TRUE(Controller().ItemCountDialog());
    EXPECT_EQ(Controller().ItemCountDialog()->edtCount->text(), QStringLiteral("4"));  // the replaced item's count
    // Replaces the proposed 4 by 0 to see that the refusal leaves nothing half written in the
    // measures.
    Controller().ItemCountDialog()->edtCount->setText(QStringLiteral("0"));
    QTest::mouseClick(Controller().ItemCountDialog()->btnDone, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Controller().ItemCountDialog(); }));
    EXPECT_TRUE(StoredMeasures()->items.empty()) << "a count of 0 writes no target";

    // The refused count left Replace on, so the panel can be chosen again without another tap on
    // the troffer's row.
    AddFromSearch(kPanel, 4);
    auto measures = StoredMeasures();
    const Measure* collection = nullptr;
    const TransformationV1* exchange = StoredTransformation(*measures, kPanel, &collection);
    ASSERT_TRUE(exchange);
    EXPECT_EQ(collection->usage, QStringLiteral("Collection"));
    EXPECT_EQ(exchange->operation, QStringLiteral("exchange"));
    // The hash ties the exchange to the troffer, and the target below limits it to the kitchen's
    // four.
    EXPECT_EQ(exchange->filter->filterHash, QStringLiteral("HASH-LED"));
    EXPECT_EQ(TargetCount(*exchange, AreaID(kitchen)), 4);
    // A recommendation takes its costs from the catalogue line, 120 and 35 for this panel, unlike
    // an item added as existing.
    EXPECT_EQ(exchange->actionV1->unitItemCost, 120);
    EXPECT_EQ(exchange->actionV1->unitInstallationCost, 35);
    EXPECT_EQ(Tab().ModeData().mode, TAddItemMode::aiModeAddExisting);
    EXPECT_EQ(Det(0, "det1"), QStringLiteral("-> ") + kPanel);

    // Additional measures, the second of the same item renamed.
    for (int round = 0; round < 2; ++round) {
        // The same button starts and cancels the mode. The area field is locked meanwhile, so the
        // measure goes to the area it was started for.
        QTest::mouseClick(screen->btnAddAdditionalItem, Qt::LeftButton);
        EXPECT_EQ(screen->btnAddAdditionalItem->text(), QStringLiteral("Cancel"));
        EXPECT_FALSE(screen->edtAddAdrea->isEnabled());
        AddFromSearch(kSensor, 2);
        EXPECT_EQ(screen->btnAddAdditionalItem->text(), QStringLiteral("Add Measure"));
        EXPECT_TRUE(screen->edtAddAdrea->isEnabled());
    }
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("The same item already exists in this Area as an additional "
                                                            "recommendation\r\nThe new item was renamed.")});
    measures = StoredMeasures();
    ASSERT_TRUE(StoredTransformation(*measures, kSensor));
    // The second sensor becomes a transformation of its own; the first keeps its count of 2
    // instead of growing to 4.
    ASSERT_TRUE(StoredTransformation(*measures, kSensor + QStringLiteral(" - 1")));
    EXPECT_EQ(TargetCount(*StoredTransformation(*measures, kSensor), AreaID(kitchen)), 2);
    EXPECT_EQ(measures->items.size(), 1u) << "one collection measure holds them all";

    // An item accompanying the troffer's replacement, chosen from the row's More menu.
    ASSERT_EQ(AreaList().Items()[0]->Text, QStringLiteral("LED Troffer"));
    Tap(AreaList(), 0, QStringLiteral("ButtonRight"));
    bool tapped = false;
    for (auto* entry : screen->layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>())
        if (entry->isVisible() && entry->lblTitle->text() == QStringLiteral("Add Associated Recommendation")) {
            QTest::mouseClick(entry, Qt::LeftButton);
            tapped = true;
        }
    ASSERT_TRUE(tapped);
    EXPECT_EQ(Tab().ModeData().mode, TAddItemMode::aiModeAssociatedRecommendation);
    AddFromSearch(kSensor, 2);
    measures = StoredMeasures();
    const TransformationV1* associated = nullptr;
    // Searched by operation, because a lookup by name would give the additional sensor written
    // earlier.
    for (const auto& t : measures->items[0]->transformations)
        if (t->operation == QStringLiteral("associated"))
            associated = t.get();
    ASSERT_TRUE(associated);
    // An associated item hangs on the replacement's transformation ID and not on the hash of an
    // existing item.
    EXPECT_EQ(associated->filter->transformationID, StoredTransformation(*measures, kPanel)->id);
    EXPECT_EQ(TargetCount(*associated, AreaID(kitchen)), 2);
    EXPECT_TRUE(Titles(AreaList()).contains(QStringLiteral("      --Associated Measure--")));
}

// The count popup stays open while the user changes the add mode: the change closes it, a Done
// tapped before it has gone adds nothing, and the list then holds the new mode's rows only.
TEST_F(AddItems, AModeChangedUnderTheCountPopupClosesItAndOnlyTheNewModesRowsAct)
{
    AddFile();
    RecommendForCfl();
    WriteSampleCatalogue();
    Enter();
    OpenArea(QStringLiteral("Sales Floor"));
    // Lists the operation of each stored transformation, which lets a case show that exactly one
    // was added and of which kind.
    const auto operations = [this] {
        QStringList found;
        const auto measures = StoredMeasures();
        for (const auto& m : measures->items)
            for (const auto& t : m->transformations)
                found << t->operation;
        return found;
    };
    enum class Opened { AddRow, ReplaceRow };
    enum class Change { AddMeasure, AddAssociated };
    const struct Case {
        const char* name;
        Opened opened;
        Change change;
        // Whether Done is pressed between the mode change and the popup's deferred close, the
        // moment when an old choice could still be carried out.
        bool doneBeforeItGoes;
        const char* operation;  // what the new mode writes for the row tapped afterwards
    } cases[] = {
        {"This Area, Add Measure, Done", Opened::AddRow, Change::AddMeasure, true, "add"},
        {"This Area, Add Measure, popup gone", Opened::AddRow, Change::AddMeasure, false, "add"},
        {"This Area, Add Associated Recommendation, Done", Opened::AddRow, Change::AddAssociated, true, "associated"},
        {"Replace, Add Measure, Done", Opened::ReplaceRow, Change::AddMeasure, true, "add"},
    };
    // The cases share one file and each leaves a measure behind, so all expectations are relative
    // to the counts taken at the start of the case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t items = ItemsOf(sales).size();
        const QString measures = file->FileMeasures().GetValueOrDefault();
        const QStringList before = operations();
        if (c.opened == Opened::ReplaceRow) {
            Tap(AreaList(), 0, QStringLiteral("ButtonMiddleRight"));  // Replace the CFL fixtures
            ASSERT_EQ(Tab().ModeData().mode, TAddItemMode::aiModeRecommend);
        }
        // Replace mode does not list the file's items, so its case picks the panel from the
        // catalogue instead of the wall timer.
        const QString chosen = c.opened == Opened::AddRow ? QStringLiteral("Wall Timer") : kPanel;
        ASSERT_TRUE(Titles(SearchList()).contains(chosen));
        Tap(SearchList(), int(Titles(SearchList()).indexOf(chosen)), QStringLiteral("ButtonMiddleRight"));
        QPointer<TfrmItemCount> popup = Controller().ItemCountDialog();
        ASSERT_TRUE(popup);
        // Called directly, so the popup's deferred close cannot run in between.
        if (c.change == Change::AddMeasure)
            Tab().DoToggleAddMeasureMode();
        else
            Tab().AreaRowAddAssociatedRecommendation(0);
        if (c.doneBeforeItGoes) {
            ASSERT_TRUE(popup);
            // No event loop has run since the mode changed, so the popup still exists and its Done
            // does fire.
            popup->btnDone->click();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }));
        // Closing the popup must end the old choice and not the mode the user has just switched
        // to.
        EXPECT_TRUE(Tab().IsMeasureMode());
        EXPECT_TRUE(screen->btnAddItemsBack->isHidden()) << "no way back while a measure is chosen";
        EXPECT_EQ(ItemsOf(sales).size(), items);
        // Compares the stored text as a whole, so even a changed count or an empty measure would
        // show.
        EXPECT_EQ(file->FileMeasures().GetValueOrDefault(), measures);

        Search(kSensor);
        AddFromSearch(kSensor, 2);
        const QStringList after = operations();
        // The first case goes from the four transformations of RecommendForCfl to five; a late
        // write from the old popup would make it six.
        EXPECT_EQ(after.size(), before.size() + 1);
        EXPECT_EQ(after.count(QString::fromUtf8(c.operation)), before.count(QString::fromUtf8(c.operation)) + 1);
        EXPECT_EQ(Tab().ModeData().mode, TAddItemMode::aiModeAddExisting);
        EXPECT_FALSE(screen->btnAddItemsBack->isHidden());
    }
}

TEST_F(AddItems, WrittenRecommendationsTakeTheirItemAndMoneyFromTheRightPlace)
{
    AddFile();
    RecommendForCfl();
    TMeasuresEngine engine;
    engine.SetFile(file);
    // Two measures with automatic items: the row's index points into its own measure.
    const auto withAutoItems = [&](const QString& title, const QStringList& names) {
        // Makes a measure whose automatic items stand in the order of the names, so an index of 1
        // means the second name.
        Measure m;
        m.title = title;
        for (const QString& name : names) {
            auto automatic = std::make_unique<AutomaticAreaItemReplacement>();
            automatic->jsonObject = ItemText(name);
            m.automaticAreaItems.push_back(std::move(automatic));
        }
        return engine.AddMeasure(m, false);
    };
    const QString own = withAutoItems(QStringLiteral("Own"), {QStringLiteral("Auto A0"), QStringLiteral("Auto A1")});
    // The two measures hold different names at the same index, so an index applied to the wrong
    // one gives Auto B1 instead of Auto A1.
    const QString given = withAutoItems(QStringLiteral("Given"), {QStringLiteral("Auto B0"), QStringLiteral("Auto B1")});
    TRecommendationWriter writer(engine, file);
    TViewModelReplacementTableData row;
    row.itemType = TViewModelReplacementTableDataType::fromExistingMeasureAutoItem;
    row.measureID = own;
    row.autoItemIndex = 1;
    // The row says where the item comes from and the fourth argument where it is written, and the
    // two differ here on purpose.
    const auto written = writer.AddAssociatedItem(row, AreaID(sales), 2, given, panel);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->measureID, given);
    EXPECT_EQ(TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(written->jsonString)->Name(), QStringLiteral("Auto A1"));

    // An existing exchange only gains targets: its prices, taxes and funding source stay.
    engine.UpdateItemCosts(panel, 100, 40, 1, 2, 3, 150, 60, 7, 8, measure, QStringLiteral("Utility Rebate"));
    engine.UpdateItemLifetime(panel, 15, measure);
    // Gives the kitchen three CFL fixtures without a target, so that applying the exchange there
    // has something new to add.
    AddItem(kitchen, QStringLiteral("CFL Fixture"), 3, QStringLiteral("HASH-CFL"));
    TViewModelReplacementTableData same;
    same.itemType = TViewModelReplacementTableDataType::fromExistingMeasureWithSameHash;
    same.measureID = measure;
    same.transformationID = panel;
    // No counts are passed: each area's target is taken from its items of that hash, 3 in the
    // kitchen and 12 on the sales floor.
    ASSERT_TRUE(writer.ApplyToAreas(same, QStringLiteral("HASH-CFL"), {AreaID(sales), AreaID(kitchen)}));
    const TransformationV1& kept = *engine.GetTransformation(measure, panel);
    EXPECT_EQ(TargetCount(kept, AreaID(kitchen)), 3);
    EXPECT_EQ(TargetCount(kept, AreaID(sales)), 12);
    // Set a few lines earlier on the exchange; the row applied brings no prices, and that must not
    // overwrite them.
    EXPECT_EQ(kept.actionV1->unitItemPrice, 150);
    EXPECT_EQ(kept.actionV1->unitMaterialTax, 7);
    EXPECT_EQ(kept.actionV1->selectedFundingSourceName, QStringLiteral("Utility Rebate"));
    EXPECT_EQ(kept.actionV1->estimatedUnitLifetimeYears, 15);

    // A new exchange takes the candidate's costs and lifetime.
    TViewModelReplacementTableData elsewhere;
    elsewhere.itemType = TViewModelReplacementTableDataType::fromUsedInOtherMeasure;
    elsewhere.measureID = measure;
    elsewhere.transformationID = tube;
    elsewhere.UnitCost = 50;
    elsewhere.InstallationCost = 10;
    elsewhere.LifetimeYears = 12;
    // HASH-LED has no exchange yet, so this writes a new one, using the tube's transformation as
    // the source of the item.
    ASSERT_TRUE(writer.ApplyToAreas(elsewhere, QStringLiteral("HASH-LED"), {AreaID(kitchen)}));
    const Measure* owner = nullptr;
    const TransformationV1* fresh = nullptr;
    // ApplyToAreas reports success but no ID, so the new exchange is found by the hash it is aimed
    // at.
    for (const auto& m : engine.GetMeasures().items)
        for (const auto& t : m->transformations)
            if (t->filter && t->filter->filterHash == QStringLiteral("HASH-LED")) {
                fresh = t.get();
                owner = m.get();
            }
    ASSERT_TRUE(fresh);
    EXPECT_EQ(owner->id, measure) << "the file's measure that serves as collection";
    EXPECT_EQ(fresh->actionV1->unitItemCost, 50);
    EXPECT_EQ(fresh->actionV1->unitInstallationCost, 10);
    EXPECT_EQ(fresh->actionV1->estimatedUnitLifetimeYears, 12);
    EXPECT_EQ(TargetCount(*fresh, AreaID(kitchen)), 4);

    // A done file takes no exchange, and the user is told why.
    MarkFileAsDone(*file);
    // Taken after the file is marked, so the comparison below covers the refused call alone.
    const QString measuresBefore = file->FileMeasures().GetValueOrDefault();
    EXPECT_FALSE(writer.ApplyToAreas(elsewhere, QStringLiteral("HASH-LED"), {AreaID(sales)}));
    EXPECT_EQ(TargetCount(*fresh, AreaID(sales)), -1) << "no target in the sales area";
    EXPECT_EQ(file->FileMeasures().GetValueOrDefault(), measuresBefore);
    // Checked before last() is called, which needs a list with at least one message.
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_TRUE(messages.messages.last().contains(QStringLiteral("marked as done")));
}

TEST_F(AddItems, TheRecommendationsForDialogAddsAndRemovesReplacementsInEveryArea)
{
    AddFile();
    // Added before the recommendations, so that the same item exists in two areas with different
    // counts, 3 and 12.
    AddItem(kitchen, QStringLiteral("CFL Fixture"), 3, QStringLiteral("HASH-CFL"));
    RecommendForCfl(true);
    WriteSampleCatalogue();
    Enter();
    TFOListView& all = *screen->lvAllItems;
    const int cfl = int(Titles(all).indexOf(QStringLiteral("CFL Fixture")));
    ASSERT_GE(cfl, 0);
    // On the All-Items list this button opens the recommendations dialog, while in the area list
    // it opens the More menu.
    Tap(all, cfl, QStringLiteral("ButtonRight"));
    auto* dialog = qobject_cast<TSubControllerAllItemsExistingRecommend*>(Controller().OpenDialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->view->lblTitle->text(), QStringLiteral("Recommendations for\r\nCFL Fixture"));
    // The upper comparison is the replacements in force; the other list, lvItems, is what can be
    // added to them.
    EXPECT_EQ(Titles(*dialog->lvOptions), (QStringList{QStringLiteral("LED Panel"), QStringLiteral("LED Tube")}));
    const QStringList offered = Titles(*dialog->lvItems);
    EXPECT_EQ(offered.mid(0, 2), (QStringList{QStringLiteral("LED Panel"), QStringLiteral("LED Tube")}));
    EXPECT_TRUE(offered.contains(kPanel));

    // Added and deleted again before Done: nothing.
    Tap(*dialog->lvItems, int(offered.indexOf(kPanel)), QStringLiteral("ButtonMiddleRight"));
    // The lists are refilled after the tap returns, so each step waits for its result before the
    // next row is addressed by number.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->lvOptions->Items().Count() == 3; }));
    // Row 2 is the panel just added, after the two options that were there already.
    Tap(*dialog->lvOptions, 2, QStringLiteral("ButtonMiddleRight"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->lvOptions->Items().Count() == 2; }));
    // The tube goes, a catalogue panel comes.
    Tap(*dialog->lvOptions, 1, QStringLiteral("ButtonMiddleRight"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Titles(*dialog->lvOptions) == QStringList{QStringLiteral("LED Panel")}; }));
    EXPECT_EQ(StoredTransformation(*StoredMeasures(), kPanel), nullptr) << "nothing changes before Done";
    // The row is looked up again because the offered list may have changed since the titles were
    // first read.
    Tap(*dialog->lvItems, int(Titles(*dialog->lvItems).indexOf(kPanel)), QStringLiteral("ButtonMiddleRight"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->lvOptions->Items().Count() == 2; }));
    dialog->Done();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Controller().OpenDialog(); }));

    const auto measures = StoredMeasures();
    // The tube had targets in both areas, and with both gone its transformation is gone too.
    EXPECT_EQ(StoredTransformation(*measures, QStringLiteral("LED Tube")), nullptr);
    ASSERT_TRUE(StoredTransformation(*measures, QStringLiteral("LED Panel")));
    const TransformationV1* added = StoredTransformation(*measures, kPanel);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->filter->filterHash, QStringLiteral("HASH-CFL"));
    // The dialog asks for no count: every area holding the CFL fixture gets a target with the
    // count it has there.
    EXPECT_EQ(TargetCount(*added, AreaID(kitchen)), 3);
    EXPECT_EQ(TargetCount(*added, AreaID(sales)), 12);
    EXPECT_EQ(added->actionV1->unitItemCost, 120);
}

TEST_F(AddItems, TheSearchListWaitsForATypingPauseCapsTheCatalogueAndSaysWhileItLoads)
{
    AddFile();
    // With the extra entries there are 302 of each kind, well above the 200 that the search list
    // shows.
    WriteSampleCatalogue(300);
    Enter();
    OpenArea(QStringLiteral("Kitchen"));
    // The three items of the file do not count against the limit of 200 for the catalogue.
    EXPECT_EQ(SearchList().Items().Count(), 3 + 200);
    Tap(AreaList(), 0, QStringLiteral("ButtonMiddleRight"));
    EXPECT_EQ(SearchList().Items().Count(), 201);
    Tap(AreaList(), 0, QStringLiteral("ButtonMiddleRight"));  // the marked Replace again: back to adding
    EXPECT_EQ(Tab().ModeData().mode, TAddItemMode::aiModeAddExisting);

    // Two changes in quick succession, as in typing; the list must answer the last text once the
    // pause has passed.
    screen->edtAddSearchCatalog->setText(QStringLiteral("tro"));
    screen->edtAddSearchCatalog->setText(QStringLiteral("trof"));
    EXPECT_EQ(SearchList().Items().Count(), 3 + 200) << "no redraw while typing";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Tab().IsSearchPending(); }));
    EXPECT_EQ(Titles(SearchList()), QStringList{QStringLiteral("LED Troffer")});

    // A catalogue not loaded yet: one row says so, and tapping it does nothing.
    TAreaItemLookupEnvironment environment;
    environment.indexFilePath = [this] { return indexFolder.Path(); };
    // Not initialised, so this lookup stays without a list for the rest of the test.
    App().areaItemlookup = std::make_unique<TAreaItemLookup>(environment);
    // Clears the text typed above, which makes the list refill and ask the new lookup.
    Search(QString());
    ASSERT_EQ(Titles(SearchList()).last(), CatalogueLoadingText());
    // Called directly, since a tap needs the row to show that very button; the handler has to
    // ignore the loading row by itself.
    Tab().DoOnSearchButtonClick(*SearchList().Items()[SearchList().Items().Count() - 1], QStringLiteral("ButtonMiddleRight"));
    EXPECT_EQ(Controller().ItemCountDialog(), nullptr);
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(AddItems, TheItemReplacementListOffersMeasuresThenTheClassCatalogueAndWritesTheChosenExchange)
{
    AddFile();
    // The item to be replaced, three in the kitchen, while the recommendations made next have
    // targets on the sales floor only.
    const auto kitchenCfl = AddItem(kitchen, QStringLiteral("CFL Fixture"), 3, QStringLiteral("HASH-CFL"));
    RecommendForCfl();
    WriteSampleCatalogue();
    // Set up after the recommendations are stored, so it starts with the panel and the tube.
    TMeasuresEngine engine;
    engine.SetFile(file);
    TItemReplacementList replace(engine);
    TFOListView list;
    // The table from the measures is built for the item first; each filling then combines it with
    // the class's catalogue and the filter.
    replace.BuildReplacementTable(*kitchenCfl);
    replace.FillRecommendationList(list, QString(), QStringLiteral("Lighting"));
    const QStringList all = Titles(list);
    // The measures' rows first (same hash, then used elsewhere), then the catalogue's recommended items.
    EXPECT_EQ(all.mid(0, 2), (QStringList{QStringLiteral("LED Panel"), QStringLiteral("LED Tube")}));
    EXPECT_TRUE(all.contains(kPanel));
    EXPECT_FALSE(all.contains(kT12)) << "an existing catalogue item is no replacement";
    // The panel's row shows its target count from the sales floor, though the item asked about is
    // the kitchen's three.
    EXPECT_EQ(list.Items()[0]->ButtonData(QStringLiteral("ButtonMiddleLeft"))->ForegroundGlyph, QStringLiteral("12"));
    // Neither title contains this word, so the filter looks at more than the title shown.
    replace.FillRecommendationList(list, QStringLiteral("same"), QStringLiteral("Lighting"));
    EXPECT_EQ(Titles(list).mid(0, 2), (QStringList{QStringLiteral("LED Panel"), QStringLiteral("LED Tube")}));
    EXPECT_EQ(replace.Lookup().FilterCount(), 2);

    // The filter is cleared again so that the catalogue panel is back in the list for the row
    // lookup.
    replace.FillRecommendationList(list, QString(), QStringLiteral("Lighting"));
    const int row = int(Titles(list).indexOf(kPanel));
    const std::vector<std::pair<QString, int>> kitchenOnly{{AreaID(kitchen), 3}};
    // The count button is not the add button: the call reports false and the exchange is written
    // by the next call.
    EXPECT_FALSE(replace.DoRecommendationButtonClick(*list.Items()[row], QStringLiteral("ButtonMiddleLeft"), *kitchenCfl, kitchenOnly));
    ASSERT_TRUE(replace.DoRecommendationButtonClick(*list.Items()[row], QStringLiteral("ButtonMiddleRight"), *kitchenCfl, kitchenOnly));
    // The click itself stores the exchange; the test neither updates the file nor saves in
    // between.
    const auto measures = StoredMeasures();
    const TransformationV1* written = StoredTransformation(*measures, kPanel);
    ASSERT_TRUE(written) << "written and stored";
    EXPECT_EQ(written->filter->filterHash, QStringLiteral("HASH-CFL"));
    // The count is the 3 passed with the area.
    EXPECT_EQ(TargetCount(*written, AreaID(kitchen)), 3);
    EXPECT_EQ(TargetCount(*written, AreaID(sales)), -1) << "only the areas given";
    EXPECT_EQ(written->actionV1->unitItemCost, 120);
    EXPECT_EQ(written->actionV1->unitInstallationCost, 35);
}

}
