// The Add-Items tab's area rows: the count popup, installed box, Replace and the More menu's entries.
#pragma once

#include "screens/inventory/AreaRowActions.h"

#include <QString>

class TAddItemsTab;
class TFOListViewItem;

class TAddItemsAreaRows {
public:
    explicit TAddItemsAreaRows(TAddItemsTab& tab) : tab(tab) {}

    // Binds the rows' buttons.
    void Prepare();
    void DoOnAreaItemsButtonClick(TFOListViewItem& row, const QString& buttonName);
    void AreaRowCountButton(int row);
    void AreaRowCountDone(int row);
    void AreaRowCommand(int row, TAreaRowCommand command);
    void AreaRowInstalledToggle(int row);
    void AreaRowReplace(int row);
    void AreaRowMoreMenu(int row);
    void AreaRowAddAssociatedRecommendation(int row);

private:
    TAddItemsTab& tab;
};
