/*
 * Runs the inventory screen from entering to leaving: it fills the all-items list in the shape its
 * switches choose, opens the menus, popups and dialogs of the rows, and rebuilds the list after a
 * change. BeforeEnterView takes the current file and sets up the measures engine on it,
 * AfterEnterView chooses the layout and then fills the lookups, and AfterLeaveView lets go of
 * them. A row finds its object through its Tag, an index into the filtered lookup, so shape,
 * lookup and list have to change together. Closing a popup and forgetting a dialog share one timer
 * with one pending handler.
 */
#include "screens/inventory/ControllerListViewDisplay.h"

#include "model/Entities.h"
#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "app/UniqueItems.h"
#include "components/CaseHelpersLooks.h"
#include "components/CorvaneButton.h"
#include "components/FOListView.h"
#include "components/PartNavigationHeader.h"
#include "components/Switch.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/StandingTargets.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/KeysHandedBack.h"
#include "screens/common/IdleAfterPaint.h"
#include "screens/inventory/AddItemsTab.h"
#include "screens/inventory/AreaRowActions.h"
#include "screens/inventory/CatalogueSearch.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/SubControllerAllItemsExistingAreas.h"
#include "screens/inventory/SubControllerLVAreaInfo.h"
#include "screens/inventory/SubControllerAllItemsExistingRecommend.h"
#include "screens/inventory/SubControllerExitCheckList.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/inventory/SubControllerRecommendedInfo.h"
#include "screens/notes/SubControllerPhotos.h"
#include "shell/PartColors.h"
#include "shell/SearchHeaders.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <algorithm>

namespace {

using B = TGenericListViewSetupButton;
constexpr TAlphaColor kTagLine = 0xFFFFFFFF;
constexpr TAlphaColor kTagLineSelected = 0xFFDCECFF;
constexpr TAlphaColor kActionGreen = 0xFF287D25;
constexpr int kCatalogueWatchMs = 250;

// Builds the look from three stacked glyphs, each smaller than the one beneath: 72 in white, 64 in
// green, 48 in white. StyleActionImageButton comes first, so that whatever it sets gives way to
// the lines after it.
void StyleRoundButton(TCorvaneImageButton& button, const QString& glyph)
{
    StyleActionImageButton(button);
    button.setText(QString());
    button.SetTextColor(0xFFFFFFFF);
    button.SetBackgroundGlyphColor(0xFFFFFFFF);
    button.SetBackgroundGlyphSize(72);
    button.SetMiddleGlyph(QStringLiteral("C"));
    button.SetMiddleGlyphSize(64);
    button.SetMiddleGlyphColor(kActionGreen);
    button.SetForegoundGlyph(glyph);
    button.SetForegroundGlyphSize(48);
    button.SetForegroundColor(0xFFFFFFFF);
    button.SetBackgroundColor(0x00000000);  // round: the glyphs alone, no square behind them
}

}

TControllerListViewDisplay::TControllerListViewDisplay(TListViewDisplay& view)
    : view(view), addItems(std::make_unique<TAddItemsTab>(*this, view))
{
    deferredCloseTimer.setSingleShot(true);
    deferredCloseTimer.setInterval(kDeferredCloseMs);
    QObject::connect(&deferredCloseTimer, &QTimer::timeout, [this] {
        RunGuarded([this] {
            // The handler is taken out of the member before it runs. One that arms another close
            // while running therefore keeps its new handler, and a timeout with nothing pending
            // does nothing.
            if (const auto handler = std::exchange(deferredCloseHandler, nullptr))
                handler();
        });
    });
    // Unlike the timer above, this one repeats until WatchCatalogueLoad finds the loading over or
    // the screen is left.
    catalogueWatch.setInterval(kCatalogueWatchMs);
    QObject::connect(&catalogueWatch, &QTimer::timeout, [this] { RunGuarded([this] { WatchCatalogueLoad(); }); });
    const auto lookupText = [](auto member) {
        return [member](const std::shared_ptr<void>& object) { return member(object.get()); };
    };
    // The lookup holds the objects of the shape shown: items by their names, recommendations by
    // their titles, areas by their names.
    itemLookupAllItems.OnItemLookupObjectToString = lookupText([this](void* object) {
        return allItemsAreTransformations ? static_cast<TFileTransformationItem*>(object)->title
                                          : static_cast<TExistingAndRecommendedDTO*>(object)->name;
    });
    itemLookupAllAreas.OnItemLookupObjectToString = lookupText([](void* object) { return static_cast<TIBF_Area*>(object)->Name(); });
}

TControllerListViewDisplay::~TControllerListViewDisplay()
{
    // Its callback holds a plain pointer to this controller, so it must not outlive it. Deleting a
    // null pointer does nothing, which covers a screen that was never entered.
    delete itemInfoPreparation.data();
}

// ---- Life cycle

void TControllerListViewDisplay::PrepareView()
{
    TNavigationHeader& header = *view.NavigationHeader1;
    header.btnLeft->SetBackgroundGlyphColor(kActionGreen);
    connectGuarded(header.btnLeft, &QPushButton::clicked, &view, [this] { DoNavigateBack(); });

    TSearchHeader& filter = *view.SearchHeader1;
    filter.edtSearch->setPlaceholderText(QStringLiteral("Filter Items"));
    filter.Rectangle1->setStyleSheet(
        QStringLiteral("#Rectangle1 { background: white; border: 1px solid %1; }").arg(CssColor(0xFFB3B3B3)));
    filter.OnChange = [this](QObject*) { BuildAllItemsList(); };
    filter.chbAdditional->hide();
    filter.chbAdditional->setText(QStringLiteral("Group by area"));
    QObject::connect(filter.chbAdditional, &QCheckBox::toggled, &view, [this] { RunGuarded([this] { BuildAllItemsList(); }); });
    view.SearchInfoHeader1->hide();
    SetFill(view.SearchInfoHeader1, 0xFFFFFFFF);
    QFont italic = view.SearchInfoHeader1->lblText->font();
    italic.setItalic(true);
    view.SearchInfoHeader1->lblText->setFont(italic);

    // lvAllItems is left out here because BuildAllItemsList chooses its buttons by the shape
    // shown.
    for (TFOListView* list : {view.lvAddItemsInArea, view.lvAddItemsSearch})
        TGenericListViewSetup(*list, kTagLine, kTagLineSelected, B::ActionButtonMiddleLeft | B::ActionButtonMiddleRight | B::ActionButtonRight);
    for (TFOListView* list : {view.lvAllItems, view.lvAddItemsInArea, view.lvAddItemsSearch}) {
        list->SetItemHeight(80);
        list->SetItemEditHeight(80);
    }
    view.lvAllItems->OnButtonClick = [this](TFOListView*, TFOListViewItem* row, TFOListItemActionButton* button) {
        RunGuarded([&] { DoOnAllItemsButtonClick(*row, button->Name()); });
    };
    view.lvAllItems->OnItemClick = [this](TFOListView*, TFOListViewItem*) { RunGuarded([this] { DoOnAllItemsItemClick(); }); };

    StyleRoundButton(*view.btnAllItemsAdd, QStringLiteral("c"));
    StyleRoundButton(*view.btnAddItemsBack, QStringLiteral("T"));
    // A new area is a change: a done file says so before the area page opens.
    connectGuarded(view.btnAllItemsAdd, &QPushButton::clicked, &view, [this] {
        if (!RefuseChangeOfDoneFile())
            DoShowAddItems();
    });
    connectGuarded(view.btnAddItemsBack, &QPushButton::clicked, &view, [this] { DoBackToAllItems(); });
    for (TCorvaneButton* checklist : {view.btnAllItemsChecklist, view.btnAddItemChecklist})
        connectGuarded(checklist, &QPushButton::clicked, &view, [this] { DoShowExitChecklist(); });
    view.tcMode->setCurrentWidget(view.taAllItems);
    StyleActionImageButton(*view.btnAddAreaMore);
    view.btnAddAreaMore->SetForegoundGlyph(QStringLiteral("#"));
    view.btnAddAreaMore->SetForegroundGlyphSize(24);

    // The start states are set before OnSwitch is assigned below, so that setting them does not
    // run DoAllItemsSwitchChange.
    view.swAllShowArea->SetIsChecked(false);
    view.swAllShowExisting->SetIsChecked(true);
    view.swAllShowRecommended->SetIsChecked(false);
    for (TSwitch* toggle : {view.swAllShowArea, view.swAllShowExisting, view.swAllShowRecommended})
        toggle->OnSwitch = [this](TSwitch*) { RunGuarded([this] { DoAllItemsSwitchChange(); }); };

    view.lbAreas->hide();
    // Height and caption start as the pair DoToggleAreaListHeight works with: it takes any height
    // other than kAreaListHeight for the expanded state.
    view.layAddItemsAreaItems->setFixedHeight(TListViewDisplay::kAreaListHeight);
    view.btnUpDown->setText(QStringLiteral("Down"));
    connectGuarded(view.btnUpDown, &QPushButton::clicked, &view, [this] { DoToggleAreaListHeight(); });
    connectGuarded(view.btnDialogOk, &QPushButton::clicked, &view, [this] { DoDeleteAreaOk(); });
    connectGuarded(view.btnDialogCancel, &QPushButton::clicked, &view, [this] { DoDeleteAreaCancel(); });
    addItems->Prepare();
}

void TControllerListViewDisplay::BeforeEnterView()
{
    ++visit;
    ShowClientTitle(*view.NavigationHeader1);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Items"));
    view.rectMoreMenu->hide();
    TFOApplication& application = FOApplication();
    file = application.CurrentFile();
    // AfterEnterView and the methods that fill the list dereference the file without asking, so an
    // entry without one has to stop here.
    if (!file)
        throw std::logic_error("the inventory needs a current file");
    measureEngine = std::make_unique<TMeasuresEngine>();
    measureEngine->SetFile(file);
    application.currentProposalIndex = -1;
    // The switches' signals stay quiet while the screen sets them.
    view.SearchHeader1->edtSearch->blockSignals(true);
    view.SearchHeader1->edtSearch->clear();
    view.SearchHeader1->edtSearch->blockSignals(false);
    // With the signals blocked nothing reacts to the emptied text, so the clear button is hidden
    // by hand.
    view.SearchHeader1->btnClear->hide();
    view.edtAddAdrea->clear();
    view.tcMode->setCurrentWidget(view.taAllItems);
    HideMoreMenu();
}

void TControllerListViewDisplay::AfterEnterView()
{
    TFOApplication& application = FOApplication();
    modes = ModesOfFile(*file, application.CurrentProgram().get());
    // The layout chooses the switches before the list is built in their shape.
    ApplyLayout();
    RefreshAllItems();
    ClearCatalogueFilter();
    WatchCatalogueLoad();
    itemInfoPreparation = new TIdleAfterPaint(view.lvAllItems->viewport(), [this] { PrepareItemInfo(); });
    if (application.currentListViewStartup.mode == TListViewStartupMode::Area) {
        // The screen that asks for an area names it and makes it current: names may repeat. The add
        // tab opens on the still empty name and so drops the current area; it is made current again
        // before its name is filled in, so the lookup by that name keeps it.
        const auto area = application.currentArea;
        // A current area left over from another file does not count. In that case only the name
        // given at startup is filled in, and the add tab has to find the area by that name.
        const bool ofFile = area && area->_File() == file;
        DoShowAddItems();
        if (ofFile)
            application.currentArea = area;
        view.edtAddAdrea->setText(ofFile ? area->Name() : application.currentListViewStartup.areaName);
    }
}

void TControllerListViewDisplay::ApplyLayout()
{
    const TInventoryLayout layout = modes.Layout();
    const bool installer = layout == TInventoryLayout::Installer || layout == TInventoryLayout::InstallerWithoutMeasures;
    const bool itemSwitches = layout == TInventoryLayout::Installer || layout == TInventoryLayout::AssessmentWithRecommendations;
    const QSignalBlocker quietExisting(view.swAllShowExisting);
    const QSignalBlocker quietRecommended(view.swAllShowRecommended);
    // With recommendations in the assessment, the two switches keep the state they were left in.
    // In every other layout the pair is forced: both on for Installer, existing items alone for
    // the rest.
    if (layout != TInventoryLayout::AssessmentWithRecommendations) {
        view.swAllShowRecommended->SetIsChecked(layout == TInventoryLayout::Installer);
        view.swAllShowExisting->SetIsChecked(true);
    }
    view.swAllShowArea->show();
    view.Text3->show();
    for (QWidget* control : std::initializer_list<QWidget*>{view.swAllShowExisting, view.swAllShowRecommended,
                                                            view.lblExistingItems, view.lblRecommendedItems, view.btnAddAdditionalItem})
        control->setVisible(itemSwitches);
    EnableItemSwitches();
    QCheckBox* hide = view.SearchHeader1->chbAdditional;
    hide->setText(modes.HideCheckBoxCaption());
    hide->setVisible(installer);
    view.lblInstallationProgress->setVisible(installer);

    // The flags are gathered from two independent conditions. InstallerWithoutMeasures, for
    // example, gets the check box but no middle right button, while AssessmentWithRecommendations
    // gets that button but no check box, and Installer gets both.
    TGenericListViewSetupButtons areaButtons = B::ActionButtonMiddleLeft | B::ActionButtonRight;
    if (installer)
        areaButtons |= B::Checkbox;
    if (itemSwitches)
        areaButtons |= B::ActionButtonMiddleRight;
    TGenericListViewSetup(*view.lvAddItemsInArea, kTagLine, kTagLineSelected, areaButtons);
}

void TControllerListViewDisplay::BeforeLeaveView()
{
    // Notes which visit is being left. If visit 3 is left and the screen is entered again before
    // AfterLeaveView runs, visit is 4 while leavingVisit is 3, and AfterLeaveView leaves the new
    // visit's data alone.
    leavingVisit = visit;
    // The preparation reads the list and lends out the engine, both of which are cleared after
    // leaving, so it must not run from here on.
    delete itemInfoPreparation.data();
    DeferCloseItemCountDialog();
    if (!measureEngine)
        return;
    // Every change was stored as it was made, the proposals in step with it; leaving stores only
    // what is still pending, and nothing when nothing is. A file that may not be changed refused
    // every edit made on it, so it is left as it is, without a word.
    CaseEdits().StoreEngineMeasures(file, [this] { measureEngine->UpdateFile(); });
}

void TControllerListViewDisplay::AfterLeaveView()
{
    // Presented again over itself: what the screen holds now belongs to the new visit.
    if (visit != leavingVisit)
        return;
    catalogueWatch.stop();
    // The close asked for in BeforeLeaveView waits for its timer and may not have run yet. The
    // popup sits on one of the lists cleared below, so it goes now; the late handler checks the
    // pointer and finds nothing to delete.
    if (itemCountDialog)
        delete itemCountDialog.data();
    HideMoreMenu();
    for (TFOListView* list : {view.lvAddItemsInArea, view.lvAddItemsSearch, view.lvAllItems}) {
        list->BeginUpdate();
        list->SetItemIndex(-1);
        list->Items().Clear();
        list->EndUpdate();
    }
    addItems->Clear();
    // The lookups are emptied before the collections behind their entries are released, in the
    // same order as in RefreshAllItems.
    itemLookupAllItems.Clear();
    itemLookupAllAreas.Clear();
    existingAndRecommendedDTOs.clear();
    fileOptionItems.reset();
    fileTransformationItems.reset();
    uniqueFileItems.reset();
    fileItemGroups.Forget();
    // From here on a null engine marks the screen as not entered. BuildAllItemsList,
    // DoAllItemsSwitchChange and BeforeLeaveView return early on it, and the answers to the
    // deletion questions test it before they touch anything.
    measureEngine.reset();
    selectionObject.reset();
    areaForDelete.reset();
    file.reset();
    // The request to open on an area is used up. Left standing, it would send the next ordinary
    // visit to the add tab again.
    FOApplication().currentListViewStartup.mode = TListViewStartupMode::Default;
}

// Called once on entering and then by the repeating timer it starts itself. The search is
// refreshed only when a load that was being watched has ended: if the catalogue was ready on
// entering, the timer never starts and neither branch runs.
void TControllerListViewDisplay::WatchCatalogueLoad()
{
    // Search works on the loaded catalogue only; until then the screen says so and keeps working.
    const bool loading = IsCatalogueLoading();
    view.SearchInfoHeader1->lblText->setText(QStringLiteral("The catalogue is loading; search will be available shortly."));
    view.SearchInfoHeader1->setVisible(loading);
    if (loading && !catalogueWatch.isActive()) {
        catalogueWatch.start();
    } else if (!loading && catalogueWatch.isActive()) {
        catalogueWatch.stop();
        // The search list said "loading": it shows the catalogue now.
        if (view.tcMode->currentWidget() == view.taAddItems)
            addItems->DoCatalogSearchChange();
    }
}

// ---- All-Items data and list

void TControllerListViewDisplay::RefreshAllItems()
{
    // The lookups point into the collections: they go first.
    itemLookupAllItems.Clear();
    existingAndRecommendedDTOs.clear();
    view.SearchHeader1->edtSearch->blockSignals(true);
    view.SearchHeader1->edtSearch->clear();
    view.SearchHeader1->edtSearch->blockSignals(false);
    view.SearchHeader1->btnClear->hide();
    // The groups of identical items are fetched before the entries are built, because
    // BuildExistingAndRecommendedDTOs dereferences them. A switch change builds the entries again
    // from the same groups without fetching them, so a change of the file's items has to come
    // through here.
    uniqueFileItems = fileItemGroups.Of(file);
    BuildExistingAndRecommendedDTOs(view.swAllShowExisting->IsChecked(), view.swAllShowRecommended->IsChecked());
    FillAllAreasLookup();
    BuildAllItemsList();
}

void TControllerListViewDisplay::BuildExistingAndRecommendedDTOs(bool showExisting, bool showRecommended)
{
    itemLookupAllItems.Clear();
    // Both switches off counts as existing items alone: (false, false) becomes (true, false),
    // skips the branch for recommendations and builds the entries without them.
    if (!showExisting && !showRecommended)
        showExisting = true;
    if (showRecommended && !showExisting) {
        fileTransformationItems = measureEngine->CollectTransformationItemsForFile(false, QString());
        std::vector<std::shared_ptr<void>> objects;
        for (const auto& item : fileTransformationItems->items)
            objects.emplace_back(fileTransformationItems, item.get());  // shares the collection's life
        // The flag is set before the lookup is filled, because the lookup's text callback decides
        // by it how to cast the untyped objects. With a stale flag, a TFileTransformationItem
        // would be read as a TExistingAndRecommendedDTO.
        allItemsAreTransformations = true;
        itemLookupAllItems.SetObjects(objects);
        return;
    }
    existingAndRecommendedDTOs.clear();
    fileOptionItems = measureEngine->CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    // The leading colons pick the free function; without them the name would find this method,
    // which hides it.
    existingAndRecommendedDTOs = ::BuildExistingAndRecommendedDTOs(*fileOptionItems, *uniqueFileItems, showRecommended);
    allItemsAreTransformations = false;
    itemLookupAllItems.SetItems(existingAndRecommendedDTOs);
}

void TControllerListViewDisplay::FillAllAreasLookup()
{
    // Areas marked as deleted can still be in the file's list, so they are filtered out here,
    // along with null entries.
    std::vector<std::shared_ptr<TIBF_Area>> areas;
    for (const auto& area : file->Areas().ToVector())
        if (area && IsAreaNotDeleted(*area))
            areas.push_back(area);
    itemLookupAllAreas.SetItems(areas);
}

TAllItemsShape TControllerListViewDisplay::CurrentShape() const
{
    return ShapeOf(view.swAllShowArea->IsChecked(), view.swAllShowExisting->IsChecked(), view.swAllShowRecommended->IsChecked());
}

void TControllerListViewDisplay::BuildAllItemsList()
{
    // The filter box and the check box stay connected between visits and may call this while there
    // is no engine to build from.
    if (!measureEngine)
        return;
    const TAllItemsShape shape = CurrentShape();
    // Of the shapes set up here, Areas alone gets a left button: it opens the count popup in
    // DoOnAllItemsButtonClick.
    if (shape == TAllItemsShape::Areas)
        TGenericListViewSetup(*view.lvAllItems, kTagLine, kTagLineSelected,
                              B::ActionButtonLeft | B::ActionButtonMiddleLeft | B::ActionButtonMiddleRight | B::ActionButtonRight);
    else if (shape != TAllItemsShape::Recommended)
        TGenericListViewSetup(*view.lvAllItems, kTagLine, kTagLineSelected,
                              B::ActionButtonMiddleLeft | B::ActionButtonMiddleRight | B::ActionButtonRight);
    TItemLookup& lookup = shape == TAllItemsShape::Areas ? itemLookupAllAreas : itemLookupAllItems;
    // The filter is applied before the rows are made, since RowObject later reads each row's Tag
    // as a position in the filtered list. Filtering again without refilling would make rows point
    // at other objects.
    lookup.Filter(view.SearchHeader1->edtSearch->text());
    // A tick left on the check box counts only while the box is on show, so a layout that hides it
    // is not affected by an earlier choice.
    const TAllItemsContext context{modes, *measureEngine, *file, view.SearchHeader1->chbAdditional->isVisible()
                                                                     && view.SearchHeader1->chbAdditional->isChecked()};
    const TAllItemsListOutcome outcome = FillAllItemsList(*view.lvAllItems, shape, lookup, context);
    view.lblAllItemCount->setText(outcome.countText);
    view.lblAllItemsNoItems->setText(outcome.emptyText);
    view.lblAllItemsNoItems->setVisible(!outcome.emptyText.isEmpty());
    if (outcome.progress)
        view.lblInstallationProgress->setText(*outcome.progress);
}

void TControllerListViewDisplay::EnableItemSwitches()
{
    const bool areaOff = !view.swAllShowArea->IsChecked();
    view.swAllShowExisting->setEnabled(areaOff);
    view.swAllShowRecommended->setEnabled(areaOff);
    // isHidden asks about the switch itself. isVisible would also be false while a parent is not
    // on screen yet, and the hint would then be missing when the screen appears.
    view.lblItemSwitchesHint->setVisible(!areaOff && !view.swAllShowRecommended->isHidden());
}

void TControllerListViewDisplay::DoAllItemsSwitchChange()
{
    EnableItemSwitches();
    const bool areaOff = !view.swAllShowArea->IsChecked();
    if (!measureEngine)
        return;  // set before the screen is entered: the list is built on entering
    if (!areaOff)
        FillAllAreasLookup();
    else
        BuildExistingAndRecommendedDTOs(view.swAllShowExisting->IsChecked(), view.swAllShowRecommended->IsChecked());
    BuildAllItemsList();
    // The popup was opened for a row of the list just replaced, so it is closed along with it.
    DeferCloseItemCountDialog();
}

std::shared_ptr<void> TControllerListViewDisplay::RowObject(const TFOListViewItem* row) const
{
    if (!row)
        return nullptr;
    // The lookup is chosen by the shape as the switches stand now, just as BuildAllItemsList chose
    // it. With three entries left by the filter, Tags 0 to 2 find their objects, while 3 or a
    // negative Tag gives null.
    const TItemLookup& lookup = CurrentShape() == TAllItemsShape::Areas ? itemLookupAllAreas : itemLookupAllItems;
    const auto& entries = lookup.FilteredList();
    return row->Tag >= 0 && size_t(row->Tag) < entries.size() ? entries[size_t(row->Tag)].object : nullptr;
}

// The stored pointer is untyped, so its kind can't be asked of the object. The kind wanted is
// compared with the one the current lookup holds, and a mismatch gives null instead of an object
// that a caller would cast to the wrong type.
std::shared_ptr<void> TControllerListViewDisplay::RowObjectOfKind(const TFOListViewItem* row, TAllItemsRowKind kind) const
{
    const TAllItemsRowKind held = CurrentShape() == TAllItemsShape::Areas ? TAllItemsRowKind::Area
                                  : allItemsAreTransformations            ? TAllItemsRowKind::Recommendation
                                                                          : TAllItemsRowKind::Entry;
    return kind == held ? RowObject(row) : nullptr;
}

const TFOListViewItem* TControllerListViewDisplay::SelectedRow() const
{
    return view.lvAllItems->Selected();
}

void TControllerListViewDisplay::RefreshAllItemsKeepingSelection()
{
    SaveAllItemsSelection();
    RefreshAllItems();
    RestoreAllItemsSelection();
}

void TControllerListViewDisplay::SaveAllItemsSelection()
{
    selectionObject = RowObject(SelectedRow());
}

void TControllerListViewDisplay::RestoreAllItemsSelection()
{
    // By object, not by position: the rebuilt list may hold other rows before it.
    TFOListView& list = *view.lvAllItems;
    // Stays -1 when nothing was saved or no row holds the saved object any more; the list then
    // ends up with no selection. The saved object is released afterwards, so that it is not kept
    // alive until the next refresh.
    int found = -1;
    for (int i = 0; i < list.Items().Count() && found < 0 && selectionObject; ++i)
        if (RowObject(list.Items()[i]) == selectionObject)
            found = i;
    list.SetItemIndex(found);
    selectionObject.reset();
}

// ---- Row buttons

void TControllerListViewDisplay::DoOnAllItemsButtonClick(TFOListViewItem& row, const QString& buttonName)
{
    const TAllItemsShape shape = CurrentShape();
    const auto object = RowObject(&row);
    if (!object)
        return;
    // The row whose button was pressed becomes the selected row: its More menu acts on it.
    view.lvAllItems->SetItemIndex(row.Index());
    if (buttonName == QLatin1String("ButtonMiddleRight")) {
        ShowMoreMenuFor(row, shape);
        return;
    }
    if (const auto area = RowObjectAs<TIBF_Area>(&row)) {
        if (buttonName == QLatin1String("ButtonLeft")) {
            if (RefuseChangeOfDoneFile())
                return;
            // An area without a count, or with one below 1, opens the popup at 1.
            // DoAllItemsAreaCountDone takes no area as argument: it finds it through the selection
            // made above.
            ShowItemCountDialog(*view.lvAllItems, row, [this] { DoAllItemsAreaCountDone(); },
                                std::max(area->AreaCount().GetValueOrDefault(), 1));
        } else if (buttonName == QLatin1String("ButtonMiddleLeft")) {
            // The order matters: DoShowAddItems clears the name field, so the area's name has to
            // be filled in after it.
            DoShowAddItems();
            view.edtAddAdrea->setText(row.Text);
        }
        return;
    }
    if (buttonName == QLatin1String("ButtonMiddleLeft")) {
        DoAllItemsShowAreas(row);
    } else if (const auto entry = RowObjectAs<TExistingAndRecommendedDTO>(&row); entry && buttonName == QLatin1String("ButtonRight")) {
        // In the mixed shape the row itself decides, since a recommendation there has no
        // replacements to choose. In the other shapes the file's modes decide for the whole list.
        const bool offered = shape == TAllItemsShape::Mixed ? entry->isExistingItem : modes.OffersRecommendations();
        // Choosing replacements is a change: a done file says so before the list opens.
        if (offered && !RefuseChangeOfDoneFile())
            DoAllItemsShowRecommendations(entry);
    }
}

void TControllerListViewDisplay::DoOnAllItemsItemClick()
{
    DeferCloseItemCountDialog();
}

void TControllerListViewDisplay::ShowMoreMenuFor(TFOListViewItem& row, TAllItemsShape shape)
{
    // The first entry is the heading: it shows the row's text and has no action.
    std::vector<TMoreMenuEntry> entries{{true, QStringLiteral("c"), row.Text, nullptr}};
    // Fills `entries` by reference during this call, but the action stored in each entry copies
    // its method pointer, because it runs after this method has returned. The action looks up the
    // selected row at that moment, which is why the pressed row is selected before the menu opens.
    const auto command = [&](const char* icon, const char* title, void (TControllerListViewDisplay::*action)(),
                             bool changesFile = false) {
        entries.push_back({false, QLatin1String(icon), QLatin1String(title), [this, action] { (this->*action)(); }, changesFile});
    };
    using C = TControllerListViewDisplay;
    switch (shape) {
    case TAllItemsShape::Areas:
        command("q", "Area Info", &C::DoAllItemsShowAreaInfo);
        command("t", "Remove", &C::DoAllItemsRemoveArea, true);
        break;
    case TAllItemsShape::Existing:
        command("q", "Item Info", &C::DoAllItemsShowItemInfo);
        command("t", "Remove", &C::DoAllItemsRemoveItem, true);
        command("z", "Photos...", &C::DoAllItemsShowPhotos);
        break;
    case TAllItemsShape::Recommended:
        command("q", "Recommended Info", &C::DoAllItemsShowTransformationInfo);
        command("t", "Remove", &C::DoAllItemsRemoveRecommendedItem, true);
        break;
    case TAllItemsShape::Mixed:
        if (const auto entry = RowObjectAs<TExistingAndRecommendedDTO>(&row); entry && entry->isExistingItem)
            command("q", "Item Info", &C::DoAllItemsShowItemInfo);
        else
            command("W", "Recommended Info", &C::DoAllItemsShowRecommendedInfo);
        break;
    }
    ShowMoreMenu(entries);
}

// ---- Count popup, More menu, deferred closing

void TControllerListViewDisplay::ShowItemCountDialog(TFOListView& list, TFOListViewItem& row, std::function<void()> onDone,
                                                     int startCount)
{
    // At most one popup exists at a time; opening one for another row drops the earlier one at
    // once, without its Done.
    if (itemCountDialog)
        delete itemCountDialog.data();
    auto* popup = new TfrmItemCount(list.viewport());
    itemCountDialog = popup;
    const QRect rowRect = list.visualRect(list.model()->index(row.Index(), 0));
    popup->setFixedWidth(rowRect.width());
    popup->edtCount->setText(QString::number(std::clamp(startCount, 0, TfrmItemCount::kMaxCount)));
    const int height = TfrmItemCount::kDesignHeight;
    // The popup goes below the row if it fits there, otherwise above. For a popup 100 high in a
    // viewport 500 high, a row ending at 400 just fits and gets it at 401; a row from 401 to 480
    // gets it at 301.
    const int top = list.viewport()->height() >= height + rowRect.bottom() ? rowRect.bottom() + 1 : rowRect.top() - height;
    popup->move(rowRect.left(), top);
    // The popup is also the connection's context, so the plain pointer in the lambda is never used
    // after the popup is deleted. The list is held by a QPointer, which turns null if the list
    // goes.
    connectGuarded(popup->btnDone, &QPushButton::clicked, popup, [popup, onDone, list = QPointer<TFOListView>(&list)] {
        HandKeysBack(*popup, list);
        // One add per popup, however quickly Done is tapped again.
        popup->btnDone->setEnabled(false);
        popup->btnEdit->setEnabled(false);
        onDone();
    });
    // As with every popup, a tap beside it closes it and adds nothing.
    connectGuarded(popup, &TfrmItemCount::TappedBeside, popup, [this] { DeferCloseItemCountDialog(); });
    popup->btnEdit->hide();
    popup->show();
    popup->raise();
}

void TControllerListViewDisplay::DeferCloseItemCountDialog(std::function<void()> then)
{
    // With neither a popup nor a follow-up nothing is armed. This matters because arming replaces
    // the pending handler: an idle call here would throw away the clean-up of a dialog that has
    // just closed.
    if (!itemCountDialog && !then)
        return;
    ArmDeferredClose([this, then = std::move(then)] {
        if (itemCountDialog) {
            // The back button returns with the add mode; the other modes keep it hidden.
            view.btnAddItemsBack->setVisible(addItems->ModeData().mode == TAddItemMode::aiModeAddExisting);
            // The popup lies on a list's viewport: the keys go back to that list.
            QWidget* viewport = itemCountDialog->parentWidget();
            HandKeysBack(*itemCountDialog, viewport ? viewport->parentWidget() : nullptr);
            delete itemCountDialog.data();
        }
        FOApplication().presentationController.ResetControlMover();
        if (then)
            then();
    });
}

void TControllerListViewDisplay::ArmDeferredClose(std::function<void()> handler)
{
    // One pending close at a time: arming again replaces the pending one.
    deferredCloseHandler = std::move(handler);
    // Starting a running timer begins its interval afresh, so the handler armed last waits the
    // full time from the last call.
    deferredCloseTimer.start();
}

void TControllerListViewDisplay::DeferCloseSubController()
{
    // The dialog base frees the dialog itself once its OnClose has returned; what is left here is
    // forgetting it and giving the presentation its control mover back.
    ArmDeferredClose([this] {
        openDialog = nullptr;
        FOApplication().presentationController.ResetControlMover();
    });
}

void TControllerListViewDisplay::PresentDialog(TSubControllerBase* dialog, std::function<void()> onClose)
{
    // Stays set until the deferred close clears it, and PrepareItemInfo builds nothing in the
    // meantime.
    openDialog = dialog;
    // onClose runs while the dialog still exists, so the callbacks below may read its dto through
    // a plain pointer. The deferred clean-up is armed after it and is therefore the close that
    // stays pending, whatever onClose armed itself.
    dialog->OnClose = [this, onClose = std::move(onClose)](TSubControllerBase&, TDialogResult) {
        // A row's More menu that opened the dialog goes with it, done or cancelled: left open, its
        // rows would lie over the buttons under them.
        HideMoreMenu();
        if (onClose)
            onClose();
        DeferCloseSubController();
    };
    dialog->Present(&view);
}

void TControllerListViewDisplay::ShowMoreMenu(const std::vector<TMoreMenuEntry>& entries)
{
    QLayout* rows = view.layMoreMenuItems->layout();
    // takeAt only detaches an entry and hands it over, so both the row widget and its layout item
    // have to be deleted here. Otherwise the rows of the last menu would pile up under the new
    // ones.
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    view.rectDialog->hide();
    view.rectMoreMenu->setGeometry(view.rect());
    view.rectMoreMenu->show();
    view.rectMoreMenu->raise();
    for (const TMoreMenuEntry& entry : entries) {
        auto* row = new TfrmMoreMenuEntry(entry, view.layMoreMenuItems);
        rows->addWidget(row);
        row->show();
    }
    // Headings count as rows too, and the block is set against the bottom edge. With rows 50 high,
    // four entries would take 200 and start at 600 in a view 800 high.
    const int height = int(entries.size()) * TfrmMoreMenuEntry::kRowHeight;
    view.layMoreMenuItems->setGeometry(0, view.height() - height, view.width(), height);
    view.layMoreMenuItems->show();
}

void TControllerListViewDisplay::HideMoreMenu()
{
    view.rectMoreMenu->hide();
    view.rectDialog->hide();
}

// ---- More-menu commands

void TControllerListViewDisplay::DoAllItemsShowAreaInfo()
{
    const auto area = Selected<TIBF_Area>();
    if (!area)
        return;
    auto* dialog = new TSubControllerLVAreaInfo(&view);
    dialog->dto.area = area;
    PresentDialog(dialog, [this] { RefreshAllItemsKeepingSelection(); });
}

// Builds two parallel lists, area ids and counts, where the same position means the same area. A
// recommendation's lists come from its targets, an entry's from the occurrences gathered with it.
// If the dialog comes back with an area, the add tab opens on it.
void TControllerListViewDisplay::DoAllItemsShowAreas(const TFOListViewItem& row)
{
    TSubControllerAllItemsExistingAreas::DTO areas;
    if (const auto recommendation = RowObjectAs<TFileTransformationItem>(&row)) {
        const TransformationV1* transformation =
            measureEngine->GetTransformation(recommendation->measureID, recommendation->transformationID);
        const Measure* owner = measureEngine->GetMeasure(recommendation->measureID);
        if (!transformation || !transformation->actionV1 || !owner)
            return;
        // The areas its count is made of: a target in a deleted area, or for a deleted item, is not.
        const measuresengine::TStandingTargets standing(file.get(), measureEngine->LastFileStageID());
        for (const auto& target : transformation->actionV1->targets)
            if (target && standing.AreaOf(*owner, *transformation, *target)) {
                areas.areaIDs << target->areaCompareID;
                areas.areaCounts.push_back(target->count);
            }
        // A recommendation whose targets have all dropped out opens no dialog, rather than an
        // empty one.
        if (areas.areaIDs.isEmpty())
            return;
        areas.title = recommendation->title;
    } else if (const auto entry = RowObjectAs<TExistingAndRecommendedDTO>(&row)) {
        areas.title = entry->name;
        areas.itemHash = entry->itemHash;
        for (const QString& id : entry->occurenceAreas)
            areas.areaIDs << id;
        areas.areaCounts = entry->occurenceCount;
    } else {
        return;
    }
    auto* dialog = new TSubControllerAllItemsExistingAreas(&view);
    dialog->dto = std::move(areas);
    PresentDialog(dialog, [this, dialog] {
        // The dialog answers with a compare id. An empty one means that no area was picked, and
        // one that is not found in the file leaves the list as it is.
        const auto area = FindAreaByCompareID(file.get(), dialog->dto.returnAreaID);
        if (dialog->dto.returnAreaID.isEmpty() || !area)
            return;
        DoShowAddItems();
        view.edtAddAdrea->clear();
        view.edtAddAdrea->setText(area->Name());
    });
}

void TControllerListViewDisplay::DoAllItemsShowItemInfo()
{
    const auto entry = Selected<TExistingAndRecommendedDTO>();
    if (!entry)
        return;
    auto* info = new TSubControllerItemInfo(&view);
    info->dto = ItemInfoDTOOf(*entry);
    PresentDialog(info, [this] { RefreshAllItemsKeepingSelection(); });
}

TSubControllerItemInfoDTO TControllerListViewDisplay::ItemInfoDTOOf(const TExistingAndRecommendedDTO& entry) const
{
    TSubControllerItemInfoDTO dto;
    dto.areaIDs = entry.occurenceAreas;
    dto.areaItemHash = entry.itemHash;
    // The engine is only lent, as a plain pointer, and AfterLeaveView destroys it, so a panel must
    // not use it beyond the visit.
    dto.measureEngine = measureEngine.get();
    // The row stands for the item in all its areas: its replacements are chosen through the row's
    // own recommendations button, never from this panel.
    dto.isAllowRecommendation = false;
    return dto;
}

void TControllerListViewDisplay::PrepareItemInfo()
{
    TFOListViewItems& rows = view.lvAllItems->Items();
    // The selected row is the one to prepare for, or the first row when none is selected. Areas,
    // recommendations and an empty list end at the test below with nothing prepared.
    const TFOListViewItem* row = SelectedRow() ? SelectedRow() : rows.Count() > 0 ? rows[0] : nullptr;
    const auto entry = RowObjectAs<TExistingAndRecommendedDTO>(row);
    if (!entry || !entry->isExistingItem || openDialog)
        return;
    // This panel has no owner and is gone at the end of the call; only what PrepareKept puts aside
    // can serve a later tap.
    TSubControllerItemInfo panel(nullptr);
    panel.dto = ItemInfoDTOOf(*entry);
    try {
        panel.PrepareKept(&view);
    } catch (const std::exception&) {
        // Nothing is kept: the first tap builds the panel and says what fails then.
    }
}

void TControllerListViewDisplay::DoAllItemsShowPhotos()
{
    const auto entry = Selected<TExistingAndRecommendedDTO>();
    if (!entry)
        return;
    auto* photos = new TSubControllerAreaItemPhotos(&view);
    photos->dto = {entry->itemHash, entry->name};
    PresentDialog(photos, nullptr);
}

void TControllerListViewDisplay::DoAllItemsShowTransformationInfo()
{
    const auto entry = Selected<TFileTransformationItem>();
    if (!entry || !measureEngine)
        return;
    ShowRecommendedInfo(entry->measureID, entry->transformationID);
}

void TControllerListViewDisplay::DoAllItemsShowRecommendedInfo()
{
    const auto entry = Selected<TExistingAndRecommendedDTO>();
    // An existing item's row has no transformation behind it, so there is nothing to look up for
    // it.
    if (!entry || entry->isExistingItem || !measureEngine)
        return;
    const TTransformationRef source = TransformationOf(*entry);
    ShowRecommendedInfo(source.measureID, source.transformationID);
}

void TControllerListViewDisplay::ShowRecommendedInfo(const QString& measureID, const QString& transformationID,
                                                     std::function<void()> afterClose)
{
    auto* info = new TSubControllerRecommendedInfo(&view);
    info->dto = RecommendedInfoOf(*measureEngine, measureID, transformationID);
    PresentDialog(info, [this, info, afterClose = std::move(afterClose)] {
        // The list is rebuilt only when StoreRecommendedInfo answers true. The follow-up given by
        // the caller runs in either case.
        if (measureEngine && StoreRecommendedInfo(*measureEngine, info->dto)) {
            // The catalogue's filter and the text in the add tab's search box are cleared
            // together; otherwise the box could show a search that the catalogue no longer
            // applies.
            ClearCatalogueFilter();
            view.edtAddSearchCatalog->clear();
            RefreshAllItemsKeepingSelection();
        }
        if (afterClose)
            afterClose();
    });
}

void TControllerListViewDisplay::DoShowExitChecklist()
{
    auto* checklist = new TSubControllerExitCheckList(&view);
    checklist->dto.measureEngine = measureEngine.get();
    // Its item info may have changed an item's identity, its other dialogs the measures: the
    // lists show what the file holds now, and their rows find their items again.
    PresentDialog(checklist, [this] {
        if (view.tcMode->currentWidget() == view.taAddItems) {
            addItems->ShowFileAgain();
        } else {
            RefreshAllItemsKeepingSelection();
        }
    });
}

// ---- Removals

void TControllerListViewDisplay::DoAllItemsRemoveItem()
{
    const auto entry = Selected<TExistingAndRecommendedDTO>();
    if (!entry)
        return;
    // The entry is captured as a shared pointer, so it stays alive until the question is answered,
    // even if the list has been rebuilt by then. The engine is tested at the answer and not before
    // the question, because only then is it used.
    MessageService().ConfirmDeletion(QStringLiteral("Do you want to delete this Item?"), [this, entry](bool yes) {
        // The comma expression removes first and then yields true, which tells StoreRowChangeIfAny
        // that there is a change to store. The list is rebuilt only if the edit was made, while
        // the menu closes after any answer.
        if (yes && measureEngine
            && ShownEditAnswer(StoreRowChangeIfAny(*measureEngine, file, [&] { return RemoveItemObjects(*entry), true; })))
            RefreshAllItems();
        HideMoreMenu();
    });
}

void TControllerListViewDisplay::RemoveItemObjects(const TExistingAndRecommendedDTO& entry)
{
    // The row's own items: the copies of the group of identical items that stand in the row's areas
    // (an item with a replacement in some areas only has a second row for the others). Looking them
    // up by the areas' compare ids alone would find the first of several copies of an area, or a
    // deleted one.
    std::vector<std::shared_ptr<TIBF_AreaItem>> doomed;
    // Both the hash and the area must match. If a group has copies in areas A, B and C and the row
    // stands for A and B, two items are collected and the one in C stays.
    for (const TUniqueAreaItem& group : uniqueFileItems->Items)
        if (group.hash == entry.itemHash)
            for (const auto& item : group.areaItems)
                if (const auto area = item->Area(); area && std::ranges::find(entry.occurenceAreas, CompareIDText(*area)) != entry.occurenceAreas.end())
                    doomed.push_back(item);
    // Collecting is finished before the first removal, so that removing an item cannot disturb the
    // groups while they are being walked.
    TFOApplication& application = FOApplication();
    for (const auto& item : doomed)
        application.RemoveAreaItem(file, item);
    // The engine's occurrences go for the same hash and the same areas as the items; left behind,
    // the transformations would still count items that are no longer there.
    measureEngine->RemoveOccurencesForHashInAllTransformations(entry.itemHash, entry.occurenceAreas);
}

void TControllerListViewDisplay::DoAllItemsRemoveRecommendedItem()
{
    const auto entry = Selected<TFileTransformationItem>();
    if (!entry)
        return;
    MessageService().ConfirmDeletion(QStringLiteral("Do you want to delete this Item?"), [this, entry](bool yes) {
        if (yes && measureEngine && ShownEditAnswer(StoreRowChangeIfAny(*measureEngine, file, [&] {
                return RemoveTransformationWithAssociates(entry->measureID, entry->transformationID), true;
            })))
            RefreshAllItems();
        HideMoreMenu();
    });
}

void TControllerListViewDisplay::RemoveTransformationWithAssociates(const QString& measureID, const QString& transformationID)
{
    // The items that accompany the recommendation go with it: left behind they would accompany nothing.
    std::vector<std::pair<QString, QString>> associates;
    // Every measure is searched, because an accompanying item may belong to another measure than
    // its recommendation; its own measure's id is therefore noted with it. The ids are copied
    // first and the deletions follow, since DeleteTransformation would change the lists being
    // walked.
    for (const auto& measure : measureEngine->GetMeasures().items)
        for (const auto& transformation : measure->transformations)
            if (transformation->operation == QLatin1String("associated") && transformation->filter
                && transformation->filter->transformationID == transformationID)
                associates.emplace_back(transformation->id, measure->id);
    measureEngine->DeleteTransformation(transformationID, measureID);
    for (const auto& [id, owner] : associates)
        measureEngine->DeleteTransformation(id, owner);
}

void TControllerListViewDisplay::DoAllItemsRemoveArea()
{
    const auto area = Selected<TIBF_Area>();
    if (!area)
        return;
    // The question is asked inside the view and answered by a button later, so the area and its
    // compare id wait in members until DoDeleteAreaOk or DoDeleteAreaCancel takes over.
    areaForDelete = area;
    dialogAreaIDForDelete = CompareIDText(*area);
    ShowInViewDialog(QStringLiteral("Delete Area"), QStringLiteral("Do you want to delete this Area and all its content?"));
}

void TControllerListViewDisplay::ShowInViewDialog(const QString& title, const QString& text)
{
    view.lblDialogTitle->setText(title);
    view.lblDialogText->setText(text);
    // The question shares its backdrop with the More menu, so the menu's rows are hidden first;
    // ShowMoreMenu does the reverse and hides the question.
    view.layMoreMenuItems->hide();
    view.rectMoreMenu->show();
    view.rectMoreMenu->raise();
    view.rectDialog->show();
    view.rectDialog->raise();
}

void TControllerListViewDisplay::DoDeleteAreaOk()
{
    // Taking the area out of the member makes the answer count once: a second tap on OK finds no
    // area and only hides the menu.
    const auto area = std::exchange(areaForDelete, nullptr);
    if (area && measureEngine && ShownEditAnswer(StoreRowChangeIfAny(*measureEngine, file, [&] {
            FOApplication().RemoveArea(file, area);
            // Copies of an area share their compare id and with it their targets: those stay while a
            // copy is left.
            bool copyLeft = false;
            for (const auto& other : file->Areas().ToVector())
                copyLeft = copyLeft || (other && other != area && CompareIDText(*other) == dialogAreaIDForDelete && IsAreaNotDeleted(*other));
            // With two copies of an area, deleting the first still finds the second and keeps the
            // targets; deleting the second finds none left, and the targets go too. Copies already
            // marked as deleted do not count.
            if (!copyLeft)
                measureEngine->RemoveOccurenceInAllTransformations(dialogAreaIDForDelete);
            return true;
        })))
        RefreshAllItems();
    HideMoreMenu();
}

void TControllerListViewDisplay::DoDeleteAreaCancel()
{
    areaForDelete.reset();
    HideMoreMenu();
}

void TControllerListViewDisplay::DoAllItemsAreaCountDone()
{
    if (itemCountDialog) {
        itemCountDialog->btnDone->setEnabled(false);
        itemCountDialog->btnEdit->setEnabled(false);
        if (const auto area = Selected<TIBF_Area>()) {
            // The value is read before anything is stored, because a stored change rebuilds the
            // list. A typed 0 brings up the message and is stored as 1, the larger of the two.
            const int typed = itemCountDialog->Count(1);
            if (ShownEditAnswer(CaseEdits().StoreMeasuresChangeIfAny(file, [&] {
                    if (typed < 1)
                        MessageService().ShowMessage(AreaCountAtLeastOneMessage());
                    area->SetAreaCount(NInt(std::max(typed, 1)));
                    return true;
                })))
                RefreshAllItems();
        }
    }
    // Runs even when the edit was refused or no area is selected: the popup's buttons are disabled
    // by now, so it could not be used again.
    DeferCloseItemCountDialog();
}

// ---- The frame's other controls

void TControllerListViewDisplay::DoShowAddItems()
{
    view.edtAddAdrea->clear();
    addItems->DoShowAddItems();
}

void TControllerListViewDisplay::DoAllItemsShowRecommendations(const std::shared_ptr<TExistingAndRecommendedDTO>& entry)
{
    auto* dialog = new TSubControllerAllItemsExistingRecommend(&view);
    dialog->dto.existingItem = entry;  // the dialog keeps the row's entry while the list is rebuilt
    dialog->dto.measureEngine = measureEngine.get();
    PresentDialog(dialog, [this] {
        RefreshAllItemsKeepingSelection();
    });
}

void TControllerListViewDisplay::DoBackToAllItems()
{
    view.tcMode->setCurrentWidget(view.taAllItems);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Items"));
    // The add tab may have changed the file in the meantime, so the list is built afresh; this
    // also empties the filter text.
    RefreshAllItems();
    DeferCloseItemCountDialog();
    FOApplication().presentationController.ResetControlMover();
}

void TControllerListViewDisplay::DoNavigateBack()
{
    FOApplication().presentationController.BackWithWaitMessage(QStringLiteral("Processing...\r\nThis may take a few moments."));
}

void TControllerListViewDisplay::DoToggleAreaListHeight()
{
    QWidget& area = *view.layAddItemsAreaItems;
    // The height itself is the state, with no flag beside it: the small height switches to the
    // expanded one, and any other height goes back to the small one.
    if (area.height() != TListViewDisplay::kAreaListHeight) {
        area.setFixedHeight(TListViewDisplay::kAreaListHeight);
        view.btnUpDown->setText(QStringLiteral("Down"));
    } else {
        // The expanded list takes what the tab leaves after the catalogue header and 200 more. A
        // tab 900 high with a header of 60 gives 640, and in a very low window max keeps the
        // height from going below 0.
        area.setFixedHeight(std::max(view.tcMode->height() - view.rectAddItemSearchCatalogHeader->height() - 200, 0));
        view.btnUpDown->setText(QStringLiteral("Up"));
    }
}
