#include "screens/inventory/AddItemsTab.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/MessageService.h"
#include "app/UniqueItems.h"
#include "components/CorvaneButton.h"
#include "components/FOListView.h"
#include "components/PartNavigationHeader.h"
#include "components/ValidationEngine.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "model/ObjectCloner.h"
#include "orm/AreaItemStrings.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/FundingSourceHelper.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/SearchAreaItem.h"
#include "screens/common/GuardedConnect.h"
#include "model/json/UInstallationJSONClasses.h"
#include "screens/inventory/AreaItemList.h"
#include "screens/inventory/CatalogueSearch.h"
#include "screens/inventory/SubControllerControlledItemsExisting.h"
#include "screens/inventory/SubControllerControlledItemsRecommended.h"
#include "screens/inventory/SubControllerInstallationDateTime.h"
#include "screens/inventory/SubControllerInstallerTimes.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/inventory/SubControllerLVAreaInfo.h"
#include "screens/inventory/SubControllerOperatingSchedule.h"
#include "screens/inventory/SubControllerRecommendedInfo.h"
#include "screens/notes/SubControllerPhotos.h"
#include "screens/inventory/ControllerListViewDisplay.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/PartMoreMenuEntry.h"
#include "screens/inventory/RecommendationWriter.h"
#include "screens/inventory/SearchRows.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/inventory/SubControllerLVAreaInfo.h"
#include "shell/PartColors.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace {

using M = TAddItemMode;
using K = TFlattenedAreaItemsAndOptionsType;

constexpr TAlphaColor kHeaderGrey = 0xFFE0E0E0;
constexpr TAlphaColor kHeaderYellow = 0xFFFFFABD;
constexpr int kPickerRowHeight = 40;
constexpr int kPickerRows = 5;
const QString kNoAreaText = QStringLiteral("Please enter an area name.\r\nAdding area items is disabled temporarily.");
const QString kDuplicateText = QStringLiteral("The same item already exists in this Area.\r\nThe new item was renamed.");

// Reports the focus of the watched edit.
// Reports the field's focus coming from the user (a tap, Tab, a shortcut) and every focus leaving:
// focus the program moves on by itself, as when a page of the screen turns, opens nothing.
class FocusWatcher : public QObject {
public:
    FocusWatcher(QObject* parent, std::function<void(bool)> changed) : QObject(parent), changed(std::move(changed)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && IsUsersFocus(static_cast<QFocusEvent*>(event)->reason()))
            RunGuarded([&] { changed(true); });
        else if (event->type() == QEvent::FocusOut)
            RunGuarded([&] { changed(false); });
        return QObject::eventFilter(watched, event);
    }
    static bool IsUsersFocus(Qt::FocusReason reason)
    {
        return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
               || reason == Qt::ShortcutFocusReason;
    }

private:
    std::function<void(bool)> changed;
};

}

TAddItemsTab::TAddItemsTab(TControllerListViewDisplay& owner, TListViewDisplay& view) : owner(owner), view(view)
{
    typingPause.setSingleShot(true);
    typingPause.setInterval(kTypingPauseMs);
    QObject::connect(&typingPause, &QTimer::timeout, [this] { RunGuarded([this] { DoCatalogSearchChange(); }); });
    deferredAreaSearchBoxHideTimer.setSingleShot(true);
    deferredAreaSearchBoxHideTimer.setInterval(TControllerListViewDisplay::kDeferredCloseMs);
    QObject::connect(&deferredAreaSearchBoxHideTimer, &QTimer::timeout, [this] {
        RunGuarded([this] {
            if (!this->view.lbAreas->hasFocus())
                this->view.lbAreas->hide();
        });
    });
}

TAddItemsTab::~TAddItemsTab() = default;

std::shared_ptr<TIBF_File> TAddItemsTab::File() const { return FOApplication().CurrentFile(); }

void TAddItemsTab::Prepare()
{
    // The area field: typing, focus and the picker under it.
    connectGuarded(view.edtAddAdrea, &QLineEdit::textChanged, &view, [this] {
        if (view.tcMode->currentWidget() == view.taAddItems)
            DoAreaNameChanged();
    });
    view.edtAddAdrea->installEventFilter(new FocusWatcher(view.edtAddAdrea, [this](bool in) {
        if (in)
            DoAreaEditEnter();
        else
            DoAreaEditExit();
    }));
    connectGuarded(view.lbAreas, &QListWidget::itemClicked, &view, [this] { DoAreaPicked(); });
    view.lbAreas->setSortingEnabled(true);
    // The search box redraws the list once the user pauses.
    connectGuarded(view.edtAddSearchCatalog, &QLineEdit::textChanged, &view, [this] { typingPause.start(); });
    view.lvAddItemsSearch->OnButtonClick = [this](TFOListView*, TFOListViewItem* row, TFOListItemActionButton* button) {
        RunGuarded([&] { DoOnSearchButtonClick(*row, button->Name()); });
    };
    view.lvAddItemsInArea->OnButtonClick = [this](TFOListView*, TFOListViewItem* row, TFOListItemActionButton* button) {
        RunGuarded([&] { DoOnAreaItemsButtonClick(*row, button->Name()); });
    };
    connectGuarded(view.btnAddAdditionalItem, &QPushButton::clicked, &view, [this] { DoToggleAddMeasureMode(); });
    connectGuarded(view.btnAddAreaMore, &QPushButton::clicked, &view, [this] { DoShowAreaInfo(); });
}

void TAddItemsTab::Clear()
{
    typingPause.stop();
    addItemSearchLookup.Clear();
    candidates.clear();
    uniqueFileItems.reset();
    addItemModeData = {};
    replaceMarking = {};
    addItemData.reset();
    automationDataRecommended.reset();
    fundingSourceHelper.reset();
    pendingItemInfo.reset();
    if (modeAddItemAddAdditionalRecommendation)
        SetMeasureModeControls(false);
    modeAddItemAddAdditionalRecommendation = false;
}

// ---- Opening the tab and the area

void TAddItemsTab::DoShowAddItems()
{
    view.tcMode->setCurrentWidget(view.taAddItems);
    fundingSourceHelper = std::make_unique<TFundingSourceHelper>();
    if (const auto file = File())
        fundingSourceHelper->SetFile(*file);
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
    if (empty && addItemModeData.mode != M::aiModeAddExisting)
        SetAddItemMode(M::aiModeAddExisting);
}

std::shared_ptr<TIBF_Area> TAddItemsTab::FindAreaByName(const QString& name) const
{
    // Deleted areas are never matched: what is added under their name would vanish with them.
    const auto file = File();
    if (!file)
        return nullptr;
    const QString wanted = LowerWithUserLocale(name);
    const auto matches = [&](const std::shared_ptr<TIBF_Area>& area) {
        return area && area->_File() == file && IsAreaNotDeleted(*area) && LowerWithUserLocale(area->Name()) == wanted;
    };
    // Names may repeat: the area made current by its compare id (a drawing's link) stays the one meant.
    if (const auto& current = FOApplication().currentArea; matches(current))
        return current;
    for (const auto& area : file->Areas().ToVector())
        if (matches(area))
            return area;
    return nullptr;
}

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
    struct EndUpdate {
        TFOListView& list;
        ~EndUpdate() { list.EndUpdate(); }
    } end{list};
    list.SetItemIndex(-1);
    list.Items().Clear();
    TFOApplication& application = FOApplication();
    application.currentArea = FindAreaByName(view.edtAddAdrea->text());
    addItemModeData.currentArea = application.currentArea;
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
    SetAddItemMode(M::aiModeAddExisting);
    BuildAreaItemsList();
    FillAreaPicker(view.edtAddAdrea->text());
}

void TAddItemsTab::FillAreaPicker(const QString& text)
{
    QListWidget& picker = *view.lbAreas;
    picker.clear();
    const QString wanted = LowerWithUserLocale(text);
    if (const auto file = File())
        for (const auto& area : file->Areas().ToVector())
            if (area && IsAreaNotDeleted(*area) && LowerWithUserLocale(area->Name()).contains(wanted))
                picker.addItem(area->Name());
    const int rows = std::min(picker.count(), kPickerRows);
    picker.setFixedHeight(rows * kPickerRowHeight + 2 * picker.frameWidth());
    if (rows == 0)
        picker.hide();
}

void TAddItemsTab::DoAreaEditEnter()
{
    QListWidget& picker = *view.lbAreas;
    const QRect field = view.edtAddAdrea->geometry();
    picker.move(view.edtAddAdrea->parentWidget()->mapTo(view.taAddItems, field.bottomLeft()));
    picker.setFixedWidth(field.width());
    picker.show();
    picker.raise();
    FillAreaPicker(view.edtAddAdrea->text());
}

void TAddItemsTab::DoAreaEditExit() { deferredAreaSearchBoxHideTimer.start(); }

void TAddItemsTab::DoAreaPicked()
{
    QListWidgetItem* picked = view.lbAreas->currentItem();
    if (!picked)
        return;
    {
        const QSignalBlocker quiet(view.edtAddAdrea);
        view.edtAddAdrea->setText(picked->text());
    }
    SetAddItemMode(M::aiModeAddExisting);
    BuildAreaItemsList();
    view.lbAreas->hide();
}

void TAddItemsTab::DoShowAreaInfo()
{
    auto* dialog = new TSubControllerLVAreaInfo(&view);
    dialog->dto.area = FindAreaByName(view.edtAddAdrea->text());
    dialog->dto.areaName = view.edtAddAdrea->text();
    owner.PresentDialog(dialog, [this, dialog] {
        // A renamed or new area is the one shown.
        if (dialog->dto.area && !dialog->dto.area->Name().isEmpty()) {
            const QSignalBlocker quiet(view.edtAddAdrea);
            view.edtAddAdrea->setText(dialog->dto.area->Name());
        }
        SetAddItemMode(M::aiModeAddExisting);
        BuildAreaItemsList();
        FillAreaPicker(view.edtAddAdrea->text());
    });
}

// ---- The search list

QStringList TAddItemsTab::CollectListedNames() const
{
    QStringList names;
    for (const TItemLookupEntry& entry : addItemSearchLookup.UnFilteredList())
        names << SearchRowTitle(entry);
    return names;
}

void TAddItemsTab::FilterCatalogue(const QString& text)
{
    TAreaItemLookup* catalogue = CatalogueLookup();
    const auto file = File();
    if (!catalogue || !file)
        return;
    const TInventoryModes& modes = owner.Modes();
    const QString funding = file->SelectedFundingSources().GetValueOrDefault();
    try {
        if (addItemModeData.mode == M::aiModeAddExisting) {
            const bool useFunding = modes.IsInstallationFile || modes.IsInstallationFileNoTransformations
                                    || modes.UseFundingSourceFilter || modes.IsInspectionFile
                                    || modes.IsInspectionFileNoTransformations;
            catalogue->Filter(text, FOApplication().CurrentProgram(), true, false, QString(), CollectListedNames(),
                              useFunding ? fundingSourceHelper.get() : nullptr, useFunding ? funding : QString());
        } else {
            const QString classIdentifier = addItemModeData.mode == M::aiModeRecommend && addItemModeData.areaItemExisting
                                                ? addItemModeData.areaItemExisting->ClassIdentifier()
                                                : QString();
            catalogue->Filter(text, FOApplication().CurrentProgram(), false, true, classIdentifier, CollectListedNames(),
                              fundingSourceHelper.get(), funding);
        }
    } catch (const EAreaItemLookupUnavailable&) {
        // Drawn as the loading row by the list.
    }
}

void TAddItemsTab::SetSearchTextQuietly(const QString& text)
{
    const QSignalBlocker quiet(view.edtAddSearchCatalog);
    view.edtAddSearchCatalog->setText(text);
    typingPause.stop();
}

void TAddItemsTab::ChangeMode(TAddItemMode mode)
{
    // Every entry into a mode, the same one again included (another area, another item to
    // replace), redraws the search list under an open count popup: the popup goes, and its Done
    // no longer acts should it be tapped before it has gone.
    ++modeEntries;
    owner.DeferCloseItemCountDialog();
    addItemModeData.mode = mode;
}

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
    if (mode != M::aiModeAddExisting && mode != M::aiModeRecommend)
        return;
    const bool existing = mode == M::aiModeAddExisting;
    view.btnAddItemsBack->setVisible(existing);
    view.rectAddItemSearchCatalogHeader->setStyleSheet(
        QStringLiteral("#rectAddItemSearchCatalogHeader { background-color: %1; border-top: 1px solid %2; border-bottom: 1px solid %2; }")
            .arg(CssColor(existing ? kHeaderGrey : kHeaderYellow), CssColor(0xFFB3B3B3)));
    SetSearchTextQuietly(QString());
    FillReplacementSearchList(mode);
    if (existing)
        FillSearchListExisting();
    else
        FillSearchListRecommendation();
}

void TAddItemsTab::FillReplacementSearchList(TAddItemMode mode)
{
    const auto file = File();
    if (!file || !owner.Engine())
        return;
    addItemSearchLookup.Clear();
    candidates.clear();
    if (mode == M::aiModeAddExisting) {
        view.edtAddSearchCatalog->setPlaceholderText(QStringLiteral("Search Existing Item"));
        uniqueFileItems = std::make_shared<TUniqueFileItems>(file.get(), true);
        std::vector<std::shared_ptr<const TUniqueAreaItem>> groups;
        for (TUniqueAreaItem& group : uniqueFileItems->Items)
            groups.emplace_back(uniqueFileItems, &group);  // shares the groups' life
        SetSearchRows(addItemSearchLookup, groups);
    } else {
        view.edtAddSearchCatalog->setPlaceholderText(QStringLiteral("Search Measure"));
        const auto& existing = addItemModeData.areaItemExisting;
        candidates = existing ? CandidatesForItem(*owner.Engine(), *file, existing->AreaItemHashID(), existing.get(),
                                                  addItemModeData.currentArea.get())
                              : TReplacementRows();
        SetSearchRows(addItemSearchLookup, candidates);
    }
    if (TAreaItemLookup* catalogue = CatalogueLookup())
        catalogue->ClearFilter();
    FilterCatalogue(QString());
}

void TAddItemsTab::FillAdditionalMeasureSearchList()
{
    const auto file = File();
    if (!file || !owner.Engine())
        return;
    view.edtAddSearchCatalog->setPlaceholderText(QStringLiteral("Search Measure"));
    addItemSearchLookup.Clear();
    candidates = CandidatesForArea(*owner.Engine(), *file, FOApplication().currentArea.get());
    SetSearchRows(addItemSearchLookup, candidates);
    if (TAreaItemLookup* catalogue = CatalogueLookup())
        catalogue->ClearFilter();
    FilterCatalogue(QString());
}

void TAddItemsTab::FillSearchListExisting()
{
    FillSearchList(*view.lvAddItemsSearch, addItemSearchLookup, {200, QStringLiteral("This Area"), 0xFFEEEEEE, nullptr});
}

void TAddItemsTab::FillSearchListRecommendation()
{
    FillSearchList(*view.lvAddItemsSearch, addItemSearchLookup, {201, QStringLiteral("Replace"), 0xFF287D25, nullptr});
}

void TAddItemsTab::DoCatalogSearchChange()
{
    typingPause.stop();
    const QString text = view.edtAddSearchCatalog->text();
    addItemSearchLookup.Filter(text);
    FilterCatalogue(text);
    if (addItemModeData.mode == M::aiModeAddExisting)
        FillSearchListExisting();
    else
        FillSearchListRecommendation();
}

void TAddItemsTab::DoOnSearchButtonClick(TFOListViewItem& row, const QString& buttonName)
{
    if (buttonName != QLatin1String("ButtonMiddleRight") || row.Tag < 0)
        return;
    const TItemLookupList& listed = addItemSearchLookup.FilteredList();
    const TItemLookupEntry* listedEntry = size_t(row.Tag) < listed.size() ? &listed[size_t(row.Tag)] : nullptr;
    const auto entry = listedEntry ? nullptr : CatalogueEntryOfRow(row.Tag, addItemSearchLookup);
    if (!listedEntry && !entry)
        return;
    // A row of the file's items acts only in the add mode, a candidate's only in the others.
    const TUniqueAreaItem* group = listedEntry ? SearchRowGroup(*listedEntry) : nullptr;
    const auto candidate = listedEntry ? SearchRowCandidate(*listedEntry) : nullptr;
    const bool adding = addItemModeData.mode == M::aiModeAddExisting;
    if (listedEntry && !(adding ? group != nullptr : candidate != nullptr))
        return;
    if (adding) {
        auto chosen = std::make_unique<TViewModelNewItemOriginal>();
        if (group) {
            chosen->itemType = TViewModelNewItemOriginalType::newItemOriginalFromFile;
            chosen->reference = group->areaItems.empty() ? nullptr : group->areaItems.front();
        } else {
            chosen->itemType = TViewModelNewItemOriginalType::newItemOriginalFromCatalog;
            chosen->id = entry->itemID.toString(QUuid::WithBraces).toUpper();
            chosen->_className = entry->_className.toString();
            chosen->name = entry->objectCaption.toString();
        }
        addItemData = std::move(chosen);
        owner.ShowItemCountDialog(*view.lvAddItemsSearch, row, DoneInThisMode([this] { DoAddItemToArea(); }), 1);
    } else {
        addItemModeData.itemReplacement = candidate ? candidate : CatalogueCandidate(*entry);
        int start = 1;
        if (addItemModeData.mode == M::aiModeRecommend && addItemModeData.areaItemExisting)
            start = std::max(addItemModeData.areaItemExisting->ItemCount().GetValueOrDefault(), 1);
        owner.ShowItemCountDialog(*view.lvAddItemsSearch, row, DoneInThisMode([this] { DoAddRecommendation(); }), start);
    }
    view.btnAddItemsBack->hide();
}

// ---- The measure modes

void TAddItemsTab::SetMeasureModeControls(bool on)
{
    view.btnAddAdditionalItem->setText(on ? QStringLiteral("Cancel") : QStringLiteral("Add Measure"));
    for (QWidget* control : std::initializer_list<QWidget*>{view.lvAddItemsInArea, view.edtAddAdrea, view.btnAddAreaMore,
                                                            view.NavigationHeader1->btnLeft})
        control->setEnabled(!on);
    view.btnAddItemsBack->setVisible(!on);
}

void TAddItemsTab::EnterMeasureMode(TAddItemMode mode)
{
    SetMeasureModeControls(true);
    ChangeMode(mode);
    FillAdditionalMeasureSearchList();
    addItemSearchLookup.Filter(QString());
    FillSearchListRecommendation();
    SetSearchTextQuietly(QString());
    modeAddItemAddAdditionalRecommendation = true;
}

void TAddItemsTab::LeaveMeasureMode()
{
    SetMeasureModeControls(false);
    ChangeMode(M::aiModeAddExisting);
    modeAddItemAddAdditionalRecommendation = false;
    addItemSearchLookup.Clear();
    candidates.clear();
    if (TAreaItemLookup* catalogue = CatalogueLookup())
        catalogue->ClearFilter();
    SetSearchTextQuietly(QString());
}

void TAddItemsTab::DoToggleAddMeasureMode()
{
    if (!modeAddItemAddAdditionalRecommendation) {
        EnterMeasureMode(M::aiModeRecommendAdditional);
        return;
    }
    LeaveMeasureMode();
    FillReplacementSearchList(M::aiModeAddExisting);
    addItemSearchLookup.Filter(QString());
    FillSearchListExisting();
}

// ---- Done of the count popup

std::vector<std::pair<QString, QString>> TAddItemsTab::ReplacingTransformations(const QString& hash) const
{
    // Read before the copy joins the file: the copy, without targets yet, would count as an item
    // of its own.
    const auto options = owner.Engine()->CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    const TFileItemWithOptions* match = nullptr;
    int matches = 0;
    for (const auto& entry : options->itemsAndOptions)
        if (entry->areaItemHash == hash) {
            match = entry.get();
            ++matches;
        }
    std::vector<std::pair<QString, QString>> replacing;
    if (matches == 1)
        for (const auto& replacement : match->similarityGroup->items)
            replacing.emplace_back(replacement->transformationID, replacement->measureID);
    return replacing;
}

void TAddItemsTab::RefreshAfterAdd()
{
    BuildAreaItemsList();
    FillReplacementSearchList(M::aiModeAddExisting);
    const QString text = view.edtAddSearchCatalog->text();
    addItemSearchLookup.Filter(text);
    FilterCatalogue(text);
    FillSearchListExisting();
}

void TAddItemsTab::RefreshKeepingAreaRow()
{
    TFOListView& list = *view.lvAddItemsInArea;
    const int row = list.ItemIndex();
    RefreshAfterAdd();
    if (row >= 0 && row < list.Items().Count())
        list.SetItemIndex(row);
}

void TAddItemsTab::DoAddItemToArea()
{
    TfrmItemCount* popup = owner.ItemCountDialog();
    const int count = popup ? popup->Count(0) : 0;
    const QString name = view.edtAddAdrea->text();
    const auto file = File();
    if (count < 1 || name.isEmpty() || !addItemData || !file) {
        owner.DeferCloseItemCountDialog();
        return;
    }
    const bool fromCatalogue = addItemData->itemType == TViewModelNewItemOriginalType::newItemOriginalFromCatalog;
    const bool fromFile = addItemData->itemType == TViewModelNewItemOriginalType::newItemOriginalFromFile && addItemData->reference;
    TAreaItemAddition addition;
    addition.area = FindAreaByName(name);
    addition.areaName = name;
    addition.fromCatalogue = fromCatalogue;
    addition.count = count;
    if (fromCatalogue) {
        addition.source = FindCatalogItemInCsv(QUuid(addItemData->id), addItemData->_className);
        if (!addition.source)
            MessageService().ShowMessage(
                QStringLiteral("\"%1\" is no longer in the catalogue.\r\nNothing was added.").arg(addItemData->name));
    } else if (fromFile) {
        addition.source = addItemData->reference;
    }
    std::vector<std::pair<QString, QString>> replacing;
    if (!fromCatalogue)
        addition.beforeJoin = [&](const TIBF_AreaItem& copy) { replacing = ReplacingTransformations(copy.AreaItemHashID()); };
    addition.joined = [&](TIBF_Area& area, TIBF_AreaItem& added) {
        TModifiedProperties modified;
        TExpressionEngine::HandleOnItemAdd(file.get(), &area, &added, nullptr, modified);
        if (fromCatalogue)
            return;
        // The measures that replace the item replace its copy too.
        for (const auto& [transformationID, measureID] : replacing)
            owner.Engine()->AppendAreaTargetCount(transformationID, measureID, CompareIDText(area), count);
        owner.Engine()->UpdateFile();
    };
    // Nothing to add stores nothing: a new area is not stored empty.
    if (addition.source) {
        if (const TEditAnswer answer = CaseEdits().AddItemToArea(file, addition); !answer)
            MessageService().ShowMessage(answer.refusal);
    }
    const auto& newItem = addition.added;
    if (newItem) {
        if (addition.renamed)
            MessageService().ShowMessage(kDuplicateText);
        bool showInfo = addition.renamed;
        bool forceRecommendation = false;
        if (fromCatalogue) {
            TValidation validation;
            showInfo = showInfo || !validation.IsValidProperties(newItem.get(), false);
            forceRecommendation = !showInfo && owner.Engine()->CheckProgramHasAutomaticReplacementItemsForAreaItem(newItem.get());
        }
        if (showInfo || forceRecommendation) {
            pendingItemInfo = std::make_unique<TSubControllerItemInfoDTO>();
            pendingItemInfo->areaItemHash = newItem->AreaItemHashID();
            pendingItemInfo->areaIDs = {CompareIDText(*addition.area)};
            pendingItemInfo->isForceShowRecommendation = forceRecommendation;
        }
    }
    addItemModeData.currentArea = addition.area;
    addItemModeData.areaItemExisting = newItem;
    RefreshAfterAdd();
    owner.DeferCloseItemCountDialog([this] {
        const auto pending = std::move(pendingItemInfo);
        if (!pending || !owner.Engine())
            return;
        auto* info = new TSubControllerItemInfo(&view);
        info->dto = *pending;
        info->dto.measureEngine = owner.Engine();
        info->dto.isAllowRecommendation = owner.Modes().EnableRecommendations;
        info->dto.isForceShowRecommendation = pending->isForceShowRecommendation && owner.Modes().EnableRecommendations;
        owner.PresentDialog(info, [this] { RefreshKeepingAreaRow(); });
    });
}

void TAddItemsTab::DoAddRecommendation()
{
    TfrmItemCount* popup = owner.ItemCountDialog();
    const int count = popup ? popup->Count(0) : 0;
    const auto file = File();
    const auto replacement = addItemModeData.itemReplacement;
    // A count below one would write a target of none while the row shows one: nothing is added.
    if (count < 1 || !file || !replacement || !owner.Engine()) {
        owner.DeferCloseItemCountDialog();
        return;
    }
    TFOApplication& application = FOApplication();
    TRecommendationWriter writer(*owner.Engine(), file);
    automationDataRecommended.reset();
    const QString name = view.edtAddAdrea->text();
    // What the writer wrote, which the engine has put into the file.
    const auto written = [this](std::unique_ptr<TAutomationDataRecommended> data) {
        automationDataRecommended = std::move(data);
        return automationDataRecommended != nullptr;
    };
    TEditAnswer answer;
    switch (addItemModeData.mode) {
    case M::aiModeRecommend:
        if (!addItemModeData.currentArea || !addItemModeData.areaItemExisting)
            break;
        answer = CaseEdits().StoreMeasuresChangeIfAny(file, [&] {
            return written(writer.AddExchangeItem(*replacement, CompareIDText(*addItemModeData.currentArea), count,
                                                  addItemModeData.areaItemExisting->AreaItemHashID()));
        });
        break;
    case M::aiModeRecommendAdditional:
        if (name.isEmpty())
            break;
        answer = CaseEdits().AddMeasureToArea(file, FindAreaByName(name), name, [&](const std::shared_ptr<TIBF_Area>& area, bool isNew) {
            if (isNew)
                CollectArea(area);
            application.currentArea = area;
            written(writer.AddRecommendedItem(*replacement, CompareIDText(*area), count, addItemModeData.flattenedAreaItemCollection));
        });
        LeaveMeasureMode();
        break;
    case M::aiModeAssociatedRecommendation: {
        if (name.isEmpty())
            break;
        if (const auto area = FindAreaByName(name)) {
            application.currentArea = area;
            const TFlattenedAreaItemsAndOptions* selected = FlattenedRow(view.lvAddItemsInArea->ItemIndex());
            if (selected && selected->itemLink && selected->optionIndex >= 0
                && size_t(selected->optionIndex) < selected->itemLink->optionalReplacements.size()) {
                const TOptionalReplacement& option = *selected->itemLink->optionalReplacements[size_t(selected->optionIndex)];
                answer = CaseEdits().StoreMeasuresChangeIfAny(file, [&] {
                    return written(writer.AddAssociatedItem(*replacement, CompareIDText(*area), count, option.responsibleMeasureID,
                                                            option.transformationID));
                });
            }
        }
        LeaveMeasureMode();
        break;
    }
    case M::aiModeAddExisting:
        break;
    }
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    if (automationDataRecommended) {
        TValidation validation;
        std::shared_ptr<TIBF_AreaItem> item;
        try {
            item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(automationDataRecommended->jsonString);
        } catch (const std::exception&) {
        }
        if (!item || validation.IsValidProperties(item.get(), true))
            automationDataRecommended.reset();
    }
    SetAddItemMode(M::aiModeAddExisting);
    RefreshAfterAdd();
    owner.DeferCloseItemCountDialog([this] {
        if (const auto pending = std::exchange(automationDataRecommended, nullptr))
            owner.ShowRecommendedInfo(pending->measureID, pending->tranformationID, [this] { RefreshKeepingAreaRow(); });
    });
}

// ---- The area list's rows

const TFlattenedAreaItemsAndOptions* TAddItemsTab::FlattenedRow(int row) const
{
    const auto& rows = addItemModeData.flattenedAreaItemCollection;
    return row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)].get() : nullptr;
}

void TAddItemsTab::DoOnAreaItemsButtonClick(TFOListViewItem& row, const QString& buttonName)
{
    const int index = row.Index();
    if (!FlattenedRow(index))
        return;
    if (buttonName == QLatin1String("ButtonMiddleLeft"))
        AreaRowCountButton(index);
    else if (buttonName == QLatin1String("ButtonMiddleRight"))
        AreaRowReplace(index);
    else if (buttonName == QLatin1String("ButtonRight"))
        AreaRowMoreMenu(index);
    else if (buttonName == QLatin1String("Checkbox"))
        AreaRowInstalledToggle(index);
}

void TAddItemsTab::AreaRowCountButton(int row)
{
    const TAreaRow* data = FlattenedRow(row);
    if (!data || addItemModeData.mode != M::aiModeAddExisting || !owner.Engine())
        return;
    view.lvAddItemsInArea->SetItemIndex(row);
    owner.ShowItemCountDialog(*view.lvAddItemsInArea, *view.lvAddItemsInArea->Items()[row],
                              DoneInThisMode([this, row] { AreaRowCountDone(row); }), AreaRowStartCount(*data));
}

void TAddItemsTab::AreaRowCountDone(int row)
{
    const TAreaRow* data = FlattenedRow(row);
    TfrmItemCount* popup = owner.ItemCountDialog();
    // The targets live in the engine until the screen is left; the door's mark makes the next
    // synchronisation upload them whatever happens before.
    if (data && popup && owner.Engine())
        if (const TEditAnswer answer = CaseEdits().StoreMeasuresChangeIfAny(
                File(), [&] { return CountChanged(*owner.Engine(), *data, popup->edtCount->text()); });
            !answer)
            MessageService().ShowMessage(answer.refusal);
    BuildAreaItemsList();
    FillAreaPicker(view.edtAddAdrea->text());
    owner.DeferCloseItemCountDialog();
}

void TAddItemsTab::AreaRowInstalledToggle(int row)
{
    const TAreaRow* data = FlattenedRow(row);
    const auto file = File();
    if (!data || !file || addItemModeData.mode != M::aiModeAddExisting || !owner.Engine())
        return;
    TFOListViewItem& item = *view.lvAddItemsInArea->Items()[row];
    const TFOActionButtonInstanceData* box = item.ButtonData(QStringLiteral("Checkbox"));
    const int current = !box ? 0 : box->ForegroundGlyph == InstalledGlyph(1) ? 1 : box->ForegroundGlyph == InstalledGlyph(2) ? 2 : 0;
    std::optional<int> stored;
    const TEditAnswer answer = CaseEdits().StoreMeasuresChangeIfAny(file, [&] {
        stored = InstalledToggled(*owner.Engine(), *data, owner.Layout(), file->FileType(), current);
        return stored.has_value();
    });
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    if (!stored)
        return;
    const auto areaItem = data->itemLink ? data->itemLink->areaItem : std::shared_ptr<TIBF_AreaItem>();
    // The list is drawn again from what is stored, so the box and the row colour show the kept mark.
    const int top = view.lvAddItemsInArea->verticalScrollBar()->value();
    BuildAreaItemsList();
    view.lvAddItemsInArea->verticalScrollBar()->setValue(top);
    if (owner.Layout() == TInventoryLayout::InstallerWithoutMeasures && owner.Modes().UseInstallationTimeRecords && areaItem) {
        auto* times = new TSubControllerInstallerTimes(&view);
        times->dto = {file, areaItem};
        owner.PresentDialog(times, nullptr);
    }
}

void TAddItemsTab::AreaRowReplace(int row)
{
    const TAreaRow* data = FlattenedRow(row);
    const bool recommend = addItemModeData.mode == M::aiModeRecommend;
    if (!data || (!recommend && addItemModeData.mode != M::aiModeAddExisting))
        return;
    const TFOActionButtonInstanceData* button = view.lvAddItemsInArea->Items()[row]->ButtonData(QStringLiteral("ButtonMiddleRight"));
    if (!button || !button->Visible)
        return;
    const auto setLook = [this](int index, bool marked) {
        if (index >= 0 && index < view.lvAddItemsInArea->Items().Count())
            view.lvAddItemsInArea->Items()[index]->SetData(QStringLiteral("ButtonMiddleRight"), ReplaceButtonLook(marked));
    };
    const bool nowRecommend = ReplaceTapped(replaceMarking, recommend, row, *data, IsReplaceMarked(*button), setLook);
    view.lvAddItemsInArea->SetItemIndex(nowRecommend ? replaceMarking.lvIndexSelected : -1);
    addItemModeData.areaItemExisting = nowRecommend ? replaceMarking.areaItemExisting : nullptr;
    if (nowRecommend != recommend || nowRecommend)
        SetAddItemMode(nowRecommend ? M::aiModeRecommend : M::aiModeAddExisting);
    view.lvAddItemsInArea->viewport()->update();
    owner.DeferCloseItemCountDialog();
}

void TAddItemsTab::AreaRowMoreMenu(int row)
{
    const TAreaRow* data = FlattenedRow(row);
    const auto file = File();
    if (!data || !file || addItemModeData.mode != M::aiModeAddExisting)
        return;
    view.lvAddItemsInArea->SetItemIndex(row);
    const auto program = FOApplication().CurrentProgram();
    TAreaRowMenuContext context;
    context.layout = owner.Layout();
    context.hideOperatingSchedule = program && program->IsHideOperatingScheduleFunctionality().GetValueOrDefault();
    context.isFlatFile = owner.Modes().IsFlatFile;
    auto entries = AreaRowMenuEntries(*data, context, [this, row](TAreaRowCommand command) { AreaRowCommand(row, command); });
    // The heading shows what the row shows.
    if (!entries.empty())
        entries.front().title = view.lvAddItemsInArea->Items()[row]->Text;
    owner.ShowMoreMenu(entries);
}

void TAddItemsTab::AreaRowCommand(int row, TAreaRowCommand command)
{
    using C = TAreaRowCommand;
    const TAreaRow* data = FlattenedRow(row);
    const auto file = File();
    TMeasuresEngine* engine = owner.Engine();
    if (!data || !file || !engine || !addItemModeData.currentArea)
        return;
    const auto item = data->itemLink ? data->itemLink->areaItem : std::shared_ptr<TIBF_AreaItem>();
    const auto rebuild = [this] {
        SetAddItemMode(M::aiModeAddExisting);
        BuildAreaItemsList();
        FillAreaPicker(view.edtAddAdrea->text());
    };
    const auto remove = [&](TAreaRowRemoval removal) {
        owner.HideMoreMenu();
        RemoveAreaRow(*engine, file, *data, removal, [rebuild](bool) { rebuild(); });
    };
    const auto schedule = [&](TScheduleOf of) {
        const TRowHours start = RowScheduleStart(*engine, *file, *data, of);
        auto* dialog = new TSubControllerOperatingSchedule(&view);
        dialog->dto.caption = data->name;
        dialog->dto.operatingHoursPerYear = start.hours;
        dialog->dto.operatingHoursPerYearInPeak = start.peak;
        // The row is found again on close: the list may be rebuilt while the dialog is open.
        owner.PresentDialog(dialog, [this, dialog, row, of, rebuild] {
            const TAreaRow* now = FlattenedRow(row);
            const auto current = File();
            if (!dialog->dto.doChange || !now || !current || !owner.Engine())
                return;
            StoreRowSchedule(*owner.Engine(), *current, *now, of, {dialog->dto.operatingHoursPerYear, dialog->dto.operatingHoursPerYearInPeak});
            FOApplication().MarkCurrentFileAsChanged();
            rebuild();
        });
    };
    const auto recommendedInfo = [&](const TReplacementValues* source, const std::shared_ptr<TIBF_AreaItem>& existing) {
        if (!source)
            return;
        auto* info = new TSubControllerRecommendedInfo(&view);
        info->dto = RecommendedInfoOf(*engine, source->responsibleMeasureID, source->transformationID);
        info->dto.existingItem = existing;
        owner.PresentDialog(info, [this, info, rebuild] {
            if (owner.Engine() && StoreRecommendedInfo(*owner.Engine(), info->dto)) {
                addItemSearchLookup.Clear();
                ClearCatalogueFilter();
                rebuild();
            }
        });
    };
    switch (command) {
    case C::ChangeItemOperatingSchedule: schedule(TScheduleOf::Item); break;
    case C::ChangeRecommendedOperatingSchedule: schedule(TScheduleOf::Recommendation); break;
    case C::ChangeAssociatedOperatingSchedule: schedule(TScheduleOf::Associated); break;
    case C::ShowItemInfo: {
        if (!item)
            return;
        auto* info = new TSubControllerItemInfo(&view);
        info->dto.aiWithOptions = data->itemLink;
        info->dto.areaItemHash = data->itemLink->itemHash;
        info->dto.areaIDs = {CompareIDText(*addItemModeData.currentArea)};
        info->dto.measureEngine = engine;
        info->dto.isAllowRecommendation = false;
        info->dto.isReadOnly = !data->itemLink->optionalReplacements.empty();
        owner.PresentDialog(info, [this, row] {
            BuildAreaItemsList();
            if (FlattenedRow(row))
                view.lvAddItemsInArea->SetItemIndex(row);
        });
        break;
    }
    case C::ShowItemPhotos: {
        if (!item)
            return;
        auto* photos = new TSubControllerAreaItemPhotos(&view);
        photos->dto = {data->itemLink->itemHash, item->Name()};
        owner.PresentDialog(photos, nullptr);
        break;
    }
    case C::ChangeInstallationTime: {
        const TInstallMarking marking = owner.Modes().InstallMarking();
        const std::optional<TDateTime> start = RowInstallationDateTime(*engine, *data, marking);
        if (!start)
            return;
        auto* dialog = new TSubControllerInstallationDateTime(&view);
        dialog->dto.installationDateTime = *start;
        dialog->dto.caption = data->name;
        owner.PresentDialog(dialog, [this, dialog, row, marking] {
            const TAreaRow* now = FlattenedRow(row);
            if (dialog->dto.doChange && now && owner.Engine())
                StoreRowInstallationDateTime(*owner.Engine(), *now, marking, dialog->dto.installationDateTime);
        });
        break;
    }
    case C::ShowOriginalItemInfo: {
        const QString text = item ? item->AdditionalNote().GetValueOrDefault() : QString();
        if (text.isEmpty())
            return;
        const auto note = jsonmodel::FromJson<JSONModel_AdditionalNote>(text);
        auto* info = new TSubControllerRecommendedInfo(&view);
        info->dto.jsonString = note->originalItem;
        info->dto.isFlattened = true;
        info->dto.originalNote = note->originalNote;
        owner.PresentDialog(info, nullptr);
        break;
    }
    case C::ShowControlledItemsExisting: {
        if (!item)
            return;
        auto* dialog = new TSubControllerControlledItemsExisting(&view);
        dialog->dto = {file, item};
        owner.PresentDialog(dialog, nullptr);
        break;
    }
    case C::ShowControlledItemsRecommended: {
        auto* dialog = new TSubControllerControlledItemsRecommended(&view);
        FillControlledItemsRecommended(dialog->dto, *engine, file, *data);
        owner.PresentDialog(dialog, nullptr);
        break;
    }
    case C::ShowRecommendedInfo:
        if (item)
            recommendedInfo(RowRecommendation(*data), item);
        break;
    case C::ShowAddedRecommendationInfo:
        if (!item)
            recommendedInfo(RowRecommendation(*data), nullptr);
        break;
    case C::ShowAssociatedRecommendationInfo: recommendedInfo(RowAssociatedItem(*data), nullptr); break;
    case C::AddAssociatedRecommendation: AreaRowAddAssociatedRecommendation(row); break;
    case C::RemoveItem: remove(TAreaRowRemoval::Item); break;
    case C::RemoveRecommended: remove(TAreaRowRemoval::Recommendation); break;
    case C::RemoveAdditionalRecommended: remove(TAreaRowRemoval::AddedRecommendation); break;
    case C::RemoveAssociatedRecommended: remove(TAreaRowRemoval::AssociatedRecommendation); break;
    }
}

void TAddItemsTab::AreaRowAddAssociatedRecommendation(int row)
{
    owner.HideMoreMenu();
    if (!FlattenedRow(row))
        return;
    view.lvAddItemsInArea->SetItemIndex(row);
    EnterMeasureMode(M::aiModeAssociatedRecommendation);
}
