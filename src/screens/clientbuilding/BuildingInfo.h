// The building information screen's frame: the navigation header over one scrolling page with the
// building editor and, below it, "Utility Bills" with the add button, its fuel-type chooser and the
// utility rows; it shows what its controller decides and hands it the user's touches.
#pragma once

#include "screens/clientbuilding/ControllerBuildingInfo.h"

#include <QWidget>
#include <memory>

class QLabel;
class QMenu;
class QScrollArea;
class TCorvaneImageButton;
class TFOListView;
class TNavigationHeader;

class TBuildingInfo : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under BuildingInfo.
    explicit TBuildingInfo(QWidget* parent = nullptr);
    ~TBuildingInfo() override;

    TControllerBuildinginfo& Controller() { return *controller; }

    // The rows in the carriers' order; the list takes the room of all of them, so only the page scrolls.
    void ShowUtilities(const std::vector<TUtilityRowTexts>& rows);
    // The editor leaves room below its last line for the on-screen keyboard; here the utilities
    // follow it, and the room goes to the end of the page instead.
    void FitEditorAboveUtilities();
    // The chooser offers these fuel types, in this order.
    // The chooser's fuel types; the add button answers unless the file is read-only.
    void OfferFuelTypes(const QStringList& fuelTypes, bool canAdd);
    void ShowFuelTypePicker();

    TNavigationHeader* NavigationHeader1;
    QScrollArea* VertScrollBox1;
    QWidget* layGeneratedContent;
    // Shown instead of an editor without fields.
    QLabel* lblNoDetails;
    QWidget* layUtilities;
    QLabel* lblUtilityBills;
    TCorvaneImageButton* btnAddUtility;
    QMenu* fuelTypePicker;
    TFOListView* lvUtilities;

private:
    std::unique_ptr<TControllerBuildinginfo> controller;
};
