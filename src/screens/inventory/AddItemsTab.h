// The Add-Items tab of the inventory: the area typed or picked, the area's list, the search list
// under it (the file's own items and the catalogue, or replacement candidates and measures), and
// what the count popup's Done adds: an existing item, a replacement, an additional measure or an
// item accompanying a recommendation. The screen's controller owns it and hands it the tab's events.
#pragma once

#include "app/ItemLookup.h"
#include "proposal/ItemOptions.h"
#include "screens/inventory/AddItemsViewModels.h"
#include "screens/inventory/AreaRowActions.h"
#include "screens/inventory/ReplacementCandidates.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <vector>

class TControllerListViewDisplay;
class TFOListViewItem;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
class TFundingSourceHelper;
class TListViewDisplay;
struct TSubControllerItemInfoDTO;
struct TUniqueFileItems;

struct TAddItemModeData {
    TAddItemMode mode = TAddItemMode::aiModeAddExisting;
    std::shared_ptr<TIBF_Area> currentArea;
    std::unique_ptr<TAreaItemsAndOptions> areaItemCollection;
    std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>> flattenedAreaItemCollection;
    std::shared_ptr<TIBF_AreaItem> areaItemExisting;
    std::shared_ptr<TViewModelReplacementTableData> itemReplacement;
};

class TAddItemsTab {
public:
    TAddItemsTab(TControllerListViewDisplay& owner, TListViewDisplay& view);
    ~TAddItemsTab();

    // Once, from the screen's preparation: binds the tab's controls.
    void Prepare();
    // Forgets what the last visit held.
    void Clear();

    void DoShowAddItems();
    void CheckAreaNameEntered();
    void BuildAreaItemsList();
    void DoAreaNameChanged();
    void FillAreaPicker(const QString& text);
    void DoAreaEditEnter();
    void DoAreaEditExit();
    void DoAreaPicked();
    void DoShowAreaInfo();

    void SetAddItemMode(TAddItemMode mode);
    void FillReplacementSearchList(TAddItemMode mode);
    void FillAdditionalMeasureSearchList();
    void FillSearchListExisting();
    void FillSearchListRecommendation();
    // The typed search text: filters the lookup and the catalogue and redraws the list. Typing
    // runs it once per pause, not per keystroke.
    void DoCatalogSearchChange();
    static constexpr int kTypingPauseMs = 200;
    // Typed text waits for the pause before the list is redrawn.
    bool IsSearchPending() const { return typingPause.isActive(); }

    void DoOnSearchButtonClick(TFOListViewItem& row, const QString& buttonName);
    void DoToggleAddMeasureMode();
    void DoAddItemToArea();
    void DoAddRecommendation();

    // The area list's row actions: the count popup and its Done, the installed box, Replace, the
    // More menu and what each of its entries opens.
    void DoOnAreaItemsButtonClick(TFOListViewItem& row, const QString& buttonName);
    void AreaRowCountButton(int row);
    void AreaRowCountDone(int row);
    void AreaRowCommand(int row, TAreaRowCommand command);
    void AreaRowInstalledToggle(int row);
    void AreaRowReplace(int row);
    void AreaRowMoreMenu(int row);
    void AreaRowAddAssociatedRecommendation(int row);

    // The live area whose name equals the text, letter case aside; null for none.
    std::shared_ptr<TIBF_Area> FindAreaByName(const QString& name) const;

    const TAddItemModeData& ModeData() const { return addItemModeData; }
    const TItemLookup& SearchLookup() const { return addItemSearchLookup; }
    bool IsMeasureMode() const { return modeAddItemAddAdditionalRecommendation; }

private:
    std::shared_ptr<TIBF_File> File() const;
    void FilterCatalogue(const QString& text);
    void SetSearchTextQuietly(const QString& text);
    void SetMeasureModeControls(bool on);
    void EnterMeasureMode(TAddItemMode mode);
    QStringList CollectListedNames() const;
    void LeaveMeasureMode();
    // Every mode is entered here: an open count popup closes.
    void ChangeMode(TAddItemMode mode);
    // A count popup's Done that acts only while the mode it was opened in lasts.
    std::function<void()> DoneInThisMode(std::function<void()> done);
    void RefreshAfterAdd();
    void CollectArea(const std::shared_ptr<TIBF_Area>& area);
    // After a dialog on the added item or recommendation: the lists again, the area row kept.
    void RefreshKeepingAreaRow();
    // The (transformation, measure) ids that replace items of the hash, when one options entry of
    // the file holds it.
    std::vector<std::pair<QString, QString>> ReplacingTransformations(const QString& hash) const;
    const TFlattenedAreaItemsAndOptions* FlattenedRow(int row) const;

    TControllerListViewDisplay& owner;
    TListViewDisplay& view;
    TAddItemModeData addItemModeData;
    std::unique_ptr<TViewModelNewItemOriginal> addItemData;
    TItemLookup addItemSearchLookup;
    int modeEntries = 0;  // how often a mode was entered: a popup's Done acts only in its own
    TReplaceMarking replaceMarking;
    TReplacementRows candidates;  // the lookup's rows in the recommendation modes
    std::shared_ptr<TUniqueFileItems> uniqueFileItems;
    std::unique_ptr<TAutomationDataRecommended> automationDataRecommended;
    std::unique_ptr<TSubControllerItemInfoDTO> pendingItemInfo;  // the item info to open once the count popup has gone
    bool modeAddItemAddAdditionalRecommendation = false;
    std::unique_ptr<TFundingSourceHelper> fundingSourceHelper;
    QTimer typingPause;
    QTimer deferredAreaSearchBoxHideTimer;
};
