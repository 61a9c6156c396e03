// The Add-Items tab's adds: the count popup's Done writes an item, replacement or measure through the edit door.
#pragma once

#include "screens/inventory/AddItemsViewModels.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TAddItemsTab;
class TFOListViewItem;
struct TSubControllerItemInfoDTO;

class TAddItemsFlows {
public:
    explicit TAddItemsFlows(TAddItemsTab& tab);
    ~TAddItemsFlows();

    void Clear();
    void DoOnSearchButtonClick(TFOListViewItem& row, const QString& buttonName);
    void DoAddItemToArea();
    void DoAddRecommendation();

private:
    // The (transformation, measure) ids that replace items of the hash, when one options entry of
    // the file holds it.
    std::vector<std::pair<QString, QString>> ReplacingTransformations(const QString& hash) const;

    TAddItemsTab& tab;
    std::unique_ptr<TViewModelNewItemOriginal> addItemData;
    std::unique_ptr<TAutomationDataRecommended> automationDataRecommended;
    std::unique_ptr<TSubControllerItemInfoDTO> pendingItemInfo;  // the item info to open once the count popup has gone
};
