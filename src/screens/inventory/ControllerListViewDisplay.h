// The inventory screen's decisions: the mode flags and layout of the file on every enter, the
// All-Items data and list in the shape the switches choose, the row buttons with their count
// popup, More menus and dialogs, the removals, and storing the file when the screen is left.
#pragma once

#include "app/ItemLookup.h"
#include "app/UniqueItems.h"
#include "app/ViewControllerBaseImpl.h"
#include "screens/inventory/AllItemsData.h"
#include "screens/inventory/AllItemsLists.h"
#include "screens/inventory/InventoryModes.h"
#include "screens/common/SubControllerBase.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/PartMoreMenuEntry.h"

#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

class TFOListView;
class TFOListViewItem;
class TIBF_Area;
class TIBF_File;
class TListViewDisplay;
class TMeasuresEngine;
struct TSubControllerItemInfoDTO;

class TAddItemsTab;

class TControllerListViewDisplay final : public TViewControllerBaseImpl {
public:
    explicit TControllerListViewDisplay(TListViewDisplay& view);
    ~TControllerListViewDisplay() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;

    // The All-Items data and list.
    void RefreshAllItems();
    void BuildAllItemsList();
    void DoAllItemsSwitchChange();
    TAllItemsShape CurrentShape() const;
    // The data object of a row of the All-Items list (through its tag); null for none.
    std::shared_ptr<void> RowObject(const TFOListViewItem* row) const;
    // The same as what it is: an area, an item entry or a recommendation; null when the list now
    // holds rows of another kind (a switch changed under a popup), or for none.
    template <class T>
    std::shared_ptr<T> RowObjectAs(const TFOListViewItem* row) const
    {
        return std::static_pointer_cast<T>(RowObjectOfKind(row, KindOf(static_cast<T*>(nullptr))));
    }
    // Keeps the selected row's object while a dialog rebuilds the list, and selects its row again.
    void SaveAllItemsSelection();
    void RestoreAllItemsSelection();
    // The list drawn again from the file, its selected row's object selected again.
    void RefreshAllItemsKeepingSelection();

    // Row buttons and taps.
    void DoOnAllItemsButtonClick(TFOListViewItem& row, const QString& buttonName);
    void DoOnAllItemsItemClick();

    // Count popup, More menu and the deferred closing of both and of dialogs.
    void ShowItemCountDialog(TFOListView& list, TFOListViewItem& row, std::function<void()> onDone, int startCount);
    // Closes the open count popup on the next tick; `then` runs once it has gone.
    void DeferCloseItemCountDialog(std::function<void()> then = nullptr);
    TfrmItemCount* ItemCountDialog() const { return itemCountDialog; }
    void ShowMoreMenu(const std::vector<TMoreMenuEntry>& entries);
    void HideMoreMenu();
    TSubControllerBase* OpenDialog() const { return openDialog; }
    static constexpr int kDeferredCloseMs = 10;

    // More-menu commands of the All-Items rows.
    void DoAllItemsShowAreaInfo();
    // The areas of a row's item ("ButtonMiddleLeft"); the chosen one opens on the Add-Items tab.
    void DoAllItemsShowAreas(const TFOListViewItem& row);
    void DoAllItemsShowItemInfo();
    // The item info panel of the selected row's item, else the first row's, built and kept hidden
    // on the frame, so that its first opening only refills it as later ones do; it holds no item.
    void PrepareItemInfo();
    void DoAllItemsShowPhotos();
    void DoAllItemsShowTransformationInfo();
    void DoAllItemsShowRecommendedInfo();
    void DoAllItemsRemoveItem();
    void DoAllItemsRemoveRecommendedItem();
    void DoAllItemsRemoveArea();
    void DoDeleteAreaOk();
    void DoDeleteAreaCancel();
    void DoAllItemsAreaCountDone();
    // Told when an area's count popup is done with 0.
    static QString AreaCountAtLeastOneMessage()
    {
        return QStringLiteral("An area is there at least once, so its count is set to 1. To leave it out, delete the area.");
    }
    // The recommendations-for dialog of an existing item's row.
    void DoAllItemsShowRecommendations(const std::shared_ptr<TExistingAndRecommendedDTO>& entry);

    // The frame's other controls.
    void DoShowAddItems();
    void DoBackToAllItems();
    void DoNavigateBack();
    void DoShowExitChecklist();
    void DoToggleAreaListHeight();

    const TInventoryModes& Modes() const { return modes; }
    TInventoryLayout Layout() const { return modes.Layout(); }
    TMeasuresEngine* Engine() const { return measureEngine.get(); }
    // The file's item groups, shared by the All-Items list and the Add-Items search list.
    TFileItemGroups& ItemGroups() { return fileItemGroups; }
    // The Add-Items tab: the area, its list and what is added to it.
    TAddItemsTab& AddItems() { return *addItems; }

private:
    friend class TAddItemsTab;
    void ApplyLayout();
    // The item switches answer only with "Area" off; otherwise a hint says so.
    void EnableItemSwitches();
    void BuildExistingAndRecommendedDTOs(bool showExisting, bool showRecommended);
    void FillAllAreasLookup();
    enum class TAllItemsRowKind { Area, Entry, Recommendation };
    static constexpr TAllItemsRowKind KindOf(TIBF_Area*) { return TAllItemsRowKind::Area; }
    static constexpr TAllItemsRowKind KindOf(TExistingAndRecommendedDTO*) { return TAllItemsRowKind::Entry; }
    static constexpr TAllItemsRowKind KindOf(TFileTransformationItem*) { return TAllItemsRowKind::Recommendation; }
    std::shared_ptr<void> RowObjectOfKind(const TFOListViewItem* row, TAllItemsRowKind kind) const;
    const TFOListViewItem* SelectedRow() const;
    template <class T>
    std::shared_ptr<T> Selected() const { return RowObjectAs<T>(SelectedRow()); }
    void ShowMoreMenuFor(TFOListViewItem& row, TAllItemsShape shape);
    // Opens a dialog of the screen on the frame; when it closes, the More menu closes with it and
    // `onClose` runs.
    void PresentDialog(TSubControllerBase* dialog, std::function<void()> onClose);
    // `afterClose` runs once the dialog has closed and its changes are stored.
    void ShowRecommendedInfo(const QString& measureID, const QString& transformationID, std::function<void()> afterClose = nullptr);
    void DeferCloseSubController();
    void ArmDeferredClose(std::function<void()> handler);
    TSubControllerItemInfoDTO ItemInfoDTOOf(const TExistingAndRecommendedDTO& entry) const;
    void ShowInViewDialog(const QString& title, const QString& text);
    void WatchCatalogueLoad();
    void RemoveItemObjects(const TExistingAndRecommendedDTO& entry);
    void RemoveTransformationWithAssociates(const QString& measureID, const QString& transformationID);

    TListViewDisplay& view;
    std::unique_ptr<TMeasuresEngine> measureEngine;
    std::shared_ptr<TIBF_File> file;
    TInventoryModes modes;
    TFileItemGroups fileItemGroups;
    std::shared_ptr<const TUniqueFileItems> uniqueFileItems;  // the groups the All-Items data was built from
    std::shared_ptr<TFileItemsAndOptionsForProposal> fileOptionItems;
    std::shared_ptr<TFileTransformationItems> fileTransformationItems;
    TExistingAndRecommendedDTOs existingAndRecommendedDTOs;
    TItemLookup itemLookupAllItems;
    bool allItemsAreTransformations = false;  // what the lookup holds: recommendations, or item entries
    TItemLookup itemLookupAllAreas;
    QPointer<TfrmItemCount> itemCountDialog;
    QTimer deferredCloseTimer;
    std::function<void()> deferredCloseHandler;
    QPointer<TSubControllerBase> openDialog;  // the dialog shown over the list, until its close has run
    // The area the in-frame dialog asks about: the row's own object, since copies of an area share
    // their compare id.
    std::shared_ptr<TIBF_Area> areaForDelete;
    QString dialogAreaIDForDelete;
    std::shared_ptr<void> selectionObject;
    QTimer catalogueWatch;
    QPointer<QObject> itemInfoPreparation;  // PrepareItemInfo, waiting for an idle turn after the list's paint
    int visit = 0;
    int leavingVisit = 0;
    std::unique_ptr<TAddItemsTab> addItems;
};
