// The inventory's Add-Items tab: the area's list and the tab's modes, over its picker, search list, adds and rows.
#pragma once

#include "app/ItemLookup.h"
#include "proposal/ItemOptions.h"
#include "screens/inventory/AddItemsViewModels.h"
#include "screens/inventory/AreaRowActions.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TAddItemsAreaPicker;
class TAddItemsAreaRows;
class TAddItemsFlows;
class TAddItemsSearchList;
class TControllerListViewDisplay;
class TFOListViewItem;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
class TListViewDisplay;
class TSubControllerBase;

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
    void DoShowAreaInfo();
    void SetAddItemMode(TAddItemMode mode);
    void DoToggleAddMeasureMode();
    // After a dialog over the whole screen that may have changed items or measures (the exit
    // checklist): the tab back in the add mode, its lists drawn again from the file.
    void ShowFileAgain();

    // What the parts answer, asked through the tab.
    // The live area whose name equals the text, letter case aside; null for none.
    std::shared_ptr<TIBF_Area> FindAreaByName(const QString& name) const;
    void FillAreaPicker(const QString& text);
    // The typed search text: filters the lookup and the catalogue and redraws the list. Typing
    // runs it once per pause, not per keystroke.
    void DoCatalogSearchChange();
    // Typed text waits for the pause before the list is redrawn.
    bool IsSearchPending() const;
    void DoOnSearchButtonClick(TFOListViewItem& row, const QString& buttonName);
    void AreaRowAddAssociatedRecommendation(int row);

    const TAddItemModeData& ModeData() const { return addItemModeData; }
    bool IsMeasureMode() const { return modeAddItemAddAdditionalRecommendation; }

private:
    friend class TAddItemsAreaPicker;
    friend class TAddItemsAreaRows;
    friend class TAddItemsFlows;
    friend class TAddItemsSearchList;

    std::shared_ptr<TIBF_File> File() const;
    void SetMeasureModeControls(bool on);
    void EnterMeasureMode(TAddItemMode mode);
    void LeaveMeasureMode();
    // Every mode is entered here: an open count popup closes.
    void ChangeMode(TAddItemMode mode);
    // A count popup's Done that acts only while the mode it was opened in lasts.
    std::function<void()> DoneInThisMode(std::function<void()> done);
    void RefreshAfterAdd();
    void CollectArea(const std::shared_ptr<TIBF_Area>& area);
    // After a dialog on the added item or recommendation: the lists again, the area row kept.
    void RefreshKeepingAreaRow();
    const TFlattenedAreaItemsAndOptions* FlattenedRow(int row) const;
    // The frame's dialogs, opened for the parts.
    void PresentDialog(TSubControllerBase* dialog, std::function<void()> onClose);
    void ShowRecommendedInfo(const QString& measureID, const QString& transformationID, std::function<void()> afterClose);

    TControllerListViewDisplay& owner;
    TListViewDisplay& view;
    TAddItemModeData addItemModeData;
    int modeEntries = 0;  // how often a mode was entered: a popup's Done acts only in its own
    TReplaceMarking replaceMarking;
    bool modeAddItemAddAdditionalRecommendation = false;
    std::unique_ptr<TAddItemsAreaPicker> areaPicker;
    std::unique_ptr<TAddItemsSearchList> searchList;
    std::unique_ptr<TAddItemsFlows> flows;
    std::unique_ptr<TAddItemsAreaRows> areaRows;
};
