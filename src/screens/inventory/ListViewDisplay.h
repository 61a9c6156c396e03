// The inventory screen: the All-Items tab (filter header, shape switches, counters and the list)
// and the Add-Items tab (area edit, area list, catalogue search), the More menu cover with its
// rows and the in-frame confirmation box. The frame builds the controls and hands every touch to
// its controller.
#pragma once

#include "screens/inventory/ControllerListViewDisplay.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class TCorvaneButton;
class TCorvaneImageButton;
class TFOListView;
class TNavigationHeader;
class TSearchHeader;
class TSearchInfoHeader;
class TSwitch;

class TListViewDisplay : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under ListViewDisplay.
    explicit TListViewDisplay(QWidget* parent = nullptr);
    ~TListViewDisplay() override;

    TControllerListViewDisplay& Controller() { return *controller; }

    TNavigationHeader* NavigationHeader1;
    QStackedWidget* tcMode;
    QWidget* taAllItems;
    QWidget* taAddItems;
    TSearchInfoHeader* SearchInfoHeader1;
    TFOListView* lvAllItems;
    QLabel* lblAllItemsNoItems;
    TCorvaneImageButton* btnAllItemsAdd;
    QLabel* lblAllItemCount;
    TSwitch* swAllShowArea;
    TSwitch* swAllShowExisting;
    TSwitch* swAllShowRecommended;
    QLabel* Text3;
    QLabel* lblExistingItems;
    QLabel* lblRecommendedItems;
    // Why the item switches take no tap while "Area" is on.
    QLabel* lblItemSwitchesHint;
    QLabel* lblInstallationProgress;
    TSearchHeader* SearchHeader1;
    TCorvaneButton* btnAllItemsChecklist;
    QLineEdit* edtAddAdrea;
    TCorvaneImageButton* btnAddAreaMore;
    TCorvaneButton* btnAddAdditionalItem;
    TCorvaneButton* btnAddItemChecklist;
    QWidget* layAddItemsAreaItems;
    TFOListView* lvAddItemsInArea;
    QLabel* lblNoArea;
    QWidget* rectAddItemSearchCatalogHeader;
    QLineEdit* edtAddSearchCatalog;
    TCorvaneButton* btnUpDown;
    TFOListView* lvAddItemsSearch;
    TCorvaneImageButton* btnAddItemsBack;
    QListWidget* lbAreas;
    QWidget* rectMoreMenu;
    QWidget* layMoreMenuItems;
    QWidget* rectDialog;
    QLabel* lblDialogTitle;
    QLabel* lblDialogText;
    TCorvaneButton* btnDialogOk;
    TCorvaneButton* btnDialogCancel;

    static constexpr int kAreaListHeight = 280;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<TControllerListViewDisplay> controller;
};
