// The adds of the Add-Items tab: a search row tapped opens the count popup, and its Done adds an
// existing item or a catalogue item to the area, or writes a replacement, an additional measure
// or an item accompanying a recommendation, through the edit door; the item info or recommended
// info opens after it when the addition needs a look.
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
