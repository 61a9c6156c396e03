// The Add-Items tab: the area's list, the modes and the measure mode's controls; its parts are bound here.
#include "screens/inventory/AddItemsTab.h"

#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "components/FOListView.h"
#include "components/PartNavigationHeader.h"
#include "model/Entities.h"
#include "proposal/MeasuresEngine.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/common/GuardedConnect.h"
#include "screens/inventory/AddItemsAreaPicker.h"
#include "screens/inventory/AddItemsAreaRows.h"
#include "screens/inventory/AddItemsFlows.h"
#include "screens/inventory/AddItemsSearchList.h"
#include "screens/inventory/AreaItemList.h"
#include "screens/inventory/ControllerListViewDisplay.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/SubControllerLVAreaInfo.h"
#include "shell/PartColors.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace {

using M = TAddItemMode;

constexpr TAlphaColor kHeaderGrey = 0xFFE0E0E0;
constexpr TAlphaColor kHeaderYellow = 0xFFFFFABD;
const QString kNoAreaText = QStringLiteral("Please enter an area name.\r\nAdding area items is disabled temporarily.");

}

// Members are initialised in the order of their declaration, so owner, view and the mode data
// exist before the parts receive the reference to this tab.
TAddItemsTab::TAddItemsTab(TControllerListViewDisplay& owner, TListViewDisplay& view)
    : owner(owner), view(view), areaPicker(std::make_unique<TAddItemsAreaPicker>(*this)),
      searchList(std::make_unique<TAddItemsSearchList>(*this)), flows(std::make_unique<TAddItemsFlows>(*this)),
      areaRows(std::make_unique<TAddItemsAreaRows>(*this))
{
}

// Defined here because the header only forward-declares the parts, and unique_ptr needs their
// complete types to delete them.
TAddItemsTab::~TAddItemsTab() = default;

std::shared_ptr<TIBF_File> TAddItemsTab::File() const { return FOApplication().CurrentFile(); }

void TAddItemsTab::Prepare()
{
    // The name field may change while another page of tcMode is shown; rebuilding then would be
    // wasted, since DoShowAddItems runs DoAreaNameChanged itself.
    connectGuarded(view.edtAddAdrea, &QLineEdit::textChanged, &view, [this] {
        if (view.tcMode->currentWidget() == view.taAddItems)
            DoAreaNameChanged();
    });
    areaPicker->Prepare();
    searchList->Prepare();
    areaRows->Prepare();
    connectGuarded(view.btnAddAdditionalItem, &QPushButton::clicked, &view, [this] { DoToggleAddMeasureMode(); });
    connectGuarded(view.btnAddAreaMore, &QPushButton::clicked, &view, [this] { DoShowAreaInfo(); });
}

void TAddItemsTab::Clear()
{
    searchList->Clear();
    addItemModeData = {};
    replaceMarking = {};
    flows->Clear();
    // Must be asked before the flag is reset below: the controls are restored only if the measure
    // mode had locked them. modeEntries is not reset, because counting from 0 again could let an
    // old popup's number match a later entry.
    if (modeAddItemAddAdditionalRecommendation)
        SetMeasureModeControls(false);
    modeAddItemAddAdditionalRecommendation = false;
}

std::shared_ptr<TIBF_Area> TAddItemsTab::FindAreaByName(const QString& name) const { return areaPicker->FindAreaByName(name); }
void TAddItemsTab::FillAreaPicker(const QString& text) { areaPicker->FillAreaPicker(text); }
void TAddItemsTab::DoCatalogSearchChange() { searchList->DoCatalogSearchChange(); }
bool TAddItemsTab::IsSearchPending() const { return searchList->IsSearchPending(); }
void TAddItemsTab::DoOnSearchButtonClick(TFOListViewItem& row, const QString& buttonName)
{
    flows->DoOnSearchButtonClick(row, buttonName);
}
void TAddItemsTab::AreaRowAddAssociatedRecommendation(int row) { areaRows->AreaRowAddAssociatedRecommendation(row); }

void TAddItemsTab::PresentDialog(TSubControllerBase* dialog, std::function<void()> onClose)
{
    owner.PresentDialog(dialog, std::move(onClose));
}

void TAddItemsTab::ShowRecommendedInfo(const QString& measureID, const QString& transformationID, std::function<void()> afterClose)
{
    owner.ShowRecommendedInfo(measureID, transformationID, std::move(afterClose));
}

// ---- Opening the tab and the area

void TAddItemsTab::DoShowAddItems()
{
    view.tcMode->setCurrentWidget(view.taAddItems);
    // The name field picks the area that adds are made to, or names a new one: a done file's area
    // is only looked at.
    EnableWhileFileMayChange(view.edtAddAdrea);
    // Comes before DoAreaNameChanged, whose mode change filters the catalogue with these funding
    // sources.
    searchList->UseFundingSourcesOf(File().get());
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Area and Item"));
    // Sets the add-existing mode (which groups the file's items for the search list) and checks
    // the area name: doing either here as well would group the whole file twice.
    DoAreaNameChanged();
    FOApplication().presentationController.ResetControlMover();
}

void TAddItemsTab::CheckAreaNameEntered()
{
    const bool empty = view.edtAddAdrea->text().isEmpty();
    view.lblNoArea->setText(kNoAreaText);
    view.lblNoArea->setVisible(empty);
    for (QWidget* control : std::initializer_list<QWidget*>{view.lvAddItemsSearch, view.btnAddAdditionalItem, view.btnAddAreaMore})
        control->setEnabled(!empty);
    // Without an area there is nothing to replace or recommend for, so the tab falls back to the
    // add mode. SetAddItemMode does not call this method, so the two cannot loop.
    if (empty && addItemModeData.mode != M::aiModeAddExisting)
        SetAddItemMode(M::aiModeAddExisting);
}

// Needs an area and an engine, both dereferenced here; BuildAreaItemsList checks them first. The
// flattened rows are derived from the collection, so they are dropped before it is replaced and
// rebuilt after it.
void TAddItemsTab::CollectArea(const std::shared_ptr<TIBF_Area>& area)
{
    TMeasuresEngine& engine = *owner.Engine();
    addItemModeData.flattenedAreaItemCollection.clear();
    addItemModeData.areaItemCollection = engine.CollectItemsAndReplacementOptionsForArea(CompareIDText(*area), false, QString());
    addItemModeData.flattenedAreaItemCollection = engine.FlattenItemsAndReplacementOptionsForArea(*addItemModeData.areaItemCollection);
}

void TAddItemsTab::BuildAreaItemsList()
{
    CheckAreaNameEntered();
    TFOListView& list = *view.lvAddItemsInArea;
    list.BeginUpdate();
    // Ends the update on every way out, the early return for an unknown area and an exception
    // included; otherwise the list would stay in its update state.
    struct EndUpdate {
        TFOListView& list;
        ~EndUpdate() { list.EndUpdate(); }
    } end{list};
    list.SetItemIndex(-1);
    list.Items().Clear();
    TFOApplication& application = FOApplication();
    // A name that matches no live area gives null: the list then stays empty, and both the
    // application and the tab hold no current area.
    application.currentArea = FindAreaByName(view.edtAddAdrea->text());
    addItemModeData.currentArea = application.currentArea;
    // The item to replace and its marking belong to the rows just cleared, so neither outlives
    // them.
    addItemModeData.areaItemExisting = nullptr;
    replaceMarking = {};
    if (!addItemModeData.currentArea || !owner.Engine())
        return;
    CollectArea(addItemModeData.currentArea);
    FillAreaItemsList(list, addItemModeData.flattenedAreaItemCollection,
                      {owner.Modes(), *owner.Engine(), CompareIDText(*addItemModeData.currentArea), File()->FileType()});
}

void TAddItemsTab::DoAreaNameChanged()
{
    // The mode is set first, so CheckAreaNameEntered, run by the rebuild, already finds the add
    // mode and does not enter it a second time for an empty name.
    SetAddItemMode(M::aiModeAddExisting);
    BuildAreaItemsList();
    FillAreaPicker(view.edtAddAdrea->text());
}

void TAddItemsTab::DoShowAreaInfo()
{
    auto* dialog = new TSubControllerLVAreaInfo(&view);
    dialog->dto.area = FindAreaByName(view.edtAddAdrea->text());
    dialog->dto.areaName = view.edtAddAdrea->text();
    // The closing callback reads the dialog's dto, so the dialog must still exist when it runs.
    PresentDialog(dialog, [this, dialog] {
        // A renamed or new area is the one shown.
        if (dialog->dto.area && !dialog->dto.area->Name().isEmpty()) {
            // Without the blocker, setText would run DoAreaNameChanged, and the three calls below
            // would then do the same work again.
            const QSignalBlocker quiet(view.edtAddAdrea);
            view.edtAddAdrea->setText(dialog->dto.area->Name());
        }
        SetAddItemMode(M::aiModeAddExisting);
        BuildAreaItemsList();
        FillAreaPicker(view.edtAddAdrea->text());
    });
}

// ---- The modes

void TAddItemsTab::ChangeMode(TAddItemMode mode)
{
    // Every entry into a mode, the same one again included (another area, another item to
    // replace), redraws the search list under an open count popup: the popup goes, and its Done
    // no longer acts should it be tapped before it has gone.
    ++modeEntries;
    owner.DeferCloseItemCountDialog();
    addItemModeData.mode = mode;
}

// Wraps a popup's Done with the entry number current when it was made. Opened at entry 4, it acts
// while modeEntries is 4; once another item or area has made it 5, Done only closes the popup.
// Comparing the mode itself would miss an entry into the same mode.
std::function<void()> TAddItemsTab::DoneInThisMode(std::function<void()> done)
{
    return [this, openedIn = modeEntries, done = std::move(done)] {
        if (modeEntries == openedIn)
            done();
        else
            owner.DeferCloseItemCountDialog();
    };
}

void TAddItemsTab::SetAddItemMode(TAddItemMode mode)
{
    ChangeMode(mode);
    // The additional and associated recommendation modes stop here: their search list is not the
    // one filled below, and EnterMeasureMode fills its own.
    if (mode != M::aiModeAddExisting && mode != M::aiModeRecommend)
        return;
    const bool existing = mode == M::aiModeAddExisting;
    view.btnAddItemsBack->setVisible(existing);
    // A style sheet set again, unchanged, still restyles the header and everything in it.
    const QString headerStyle =
        QStringLiteral("#rectAddItemSearchCatalogHeader { background-color: %1; border-top: 1px solid %2; border-bottom: 1px solid %2; }")
            .arg(CssColor(existing ? kHeaderGrey : kHeaderYellow), CssColor(0xFFB3B3B3));
    if (view.rectAddItemSearchCatalogHeader->styleSheet() != headerStyle)
        view.rectAddItemSearchCatalogHeader->setStyleSheet(headerStyle);
    // Emptied before the fill, which filters the catalogue by an empty text, so the box and the
    // list agree.
    searchList->SetSearchTextQuietly(QString());
    searchList->FillReplacementSearchList(mode);
    if (existing)
        searchList->FillSearchListExisting();
    else
        searchList->FillSearchListRecommendation();
}

// While a measure is being picked, the area's list, its name and the way back are locked, so the
// area it is meant for cannot change underneath. The name field goes through
// EnableWhileFileMayChange, so leaving the mode does not simply enable it regardless of the file's
// state.
void TAddItemsTab::SetMeasureModeControls(bool on)
{
    view.btnAddAdditionalItem->setText(on ? QStringLiteral("Cancel") : QStringLiteral("Add Measure"));
    for (QWidget* control :
         std::initializer_list<QWidget*>{view.lvAddItemsInArea, view.btnAddAreaMore, view.NavigationHeader1->btnLeft})
        control->setEnabled(!on);
    EnableWhileFileMayChange(view.edtAddAdrea, !on);
    view.btnAddItemsBack->setVisible(!on);
}

void TAddItemsTab::EnterMeasureMode(TAddItemMode mode)
{
    SetMeasureModeControls(true);
    // The mode has to change before the fill, because FilterCatalogue chooses its arguments by it.
    ChangeMode(mode);
    searchList->FillAdditionalMeasureSearchList();
    searchList->FillSearchListRecommendation();
    searchList->SetSearchTextQuietly(QString());
    modeAddItemAddAdditionalRecommendation = true;
}

// Leaves the lookup empty, so the caller has to fill the search list again: DoToggleAddMeasureMode
// does so directly, ShowFileAgain through DoAreaNameChanged.
void TAddItemsTab::LeaveMeasureMode()
{
    SetMeasureModeControls(false);
    ChangeMode(M::aiModeAddExisting);
    modeAddItemAddAdditionalRecommendation = false;
    searchList->Forget();
    searchList->SetSearchTextQuietly(QString());
}

void TAddItemsTab::DoToggleAddMeasureMode()
{
    if (!modeAddItemAddAdditionalRecommendation) {
        // Only entering is refused for a done file; cancelling the mode is possible at any time,
        // since it writes nothing.
        if (!RefuseChangeOfDoneFile())
            EnterMeasureMode(M::aiModeRecommendAdditional);
        return;
    }
    LeaveMeasureMode();
    searchList->FillReplacementSearchList(M::aiModeAddExisting);
    searchList->FillSearchListExisting();
}

void TAddItemsTab::ShowFileAgain()
{
    // Leaving first unlocks the controls and clears the flag, which DoAreaNameChanged alone would
    // not do.
    if (modeAddItemAddAdditionalRecommendation)
        LeaveMeasureMode();
    DoAreaNameChanged();
}

// ---- After an add

void TAddItemsTab::RefreshAfterAdd()
{
    // Rebuilds without SetAddItemMode, so the user's search text survives an add while an area
    // name is entered. The fill filters the catalogue by an empty text, which is why the typed
    // text is applied again after it.
    BuildAreaItemsList();
    searchList->FillReplacementSearchList(M::aiModeAddExisting);
    searchList->Filter(view.edtAddSearchCatalog->text());
    searchList->FillSearchListExisting();
}

void TAddItemsTab::RefreshKeepingAreaRow()
{
    TFOListView& list = *view.lvAddItemsInArea;
    // Read before the refresh, which sets the index to -1. The row is kept by position, not by
    // item: index 3 is selected again if at least 4 rows remain, and with 3 rows nothing is
    // selected.
    const int row = list.ItemIndex();
    RefreshAfterAdd();
    if (row >= 0 && row < list.Items().Count())
        list.SetItemIndex(row);
}

// Null for a row outside the list, such as the -1 of no selection. The pointer belongs to the mode
// data and dies with the next CollectArea, so it must not be kept across a refresh.
const TFlattenedAreaItemsAndOptions* TAddItemsTab::FlattenedRow(int row) const
{
    const auto& rows = addItemModeData.flattenedAreaItemCollection;
    return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)].get() : nullptr;
}
