// The building information screen's decisions: the building record in the generated editor, the
// utility rows loaded on entry and written back with each completed change (a field of the editor,
// the utility dialog's Done) and when the screen is left (each row into its own utility, only what
// changed, a utility without vendor removed), the fuel types offered for a new row, and the utility
// dialog over a row. A read-only file is shown and never changed.
#pragma once

#include "app/ViewControllerBaseImpl.h"
#include "screens/clientbuilding/SubControllerEditUtility.h"
#include "screens/clientbuilding/UtilityData.h"

#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class TBuildingInfo;
class TDefaultViewController;
class TIBF_BuildingInfo;

// The name of the row button that opens the dialog.
inline const QString kEditUtilityButton = QStringLiteral("ButtonRight");

class TControllerBuildinginfo final : public TViewControllerBaseImpl {
public:
    explicit TControllerBuildinginfo(TBuildingInfo& view);
    ~TControllerBuildinginfo() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;

    // What the frame reports: a fuel type chosen for a new row, a row button tapped.
    void AddUtility(const QString& fuelType);
    void DoOnButtonClick(int row, const QString& buttonName);
    // The add button: the chooser of the fuel types still free, or why there is none.
    void DoAddUtilityClick();
    static QString EveryFuelHasABillMessage()
    {
        return QStringLiteral("Every fuel this program allows already has a utility bill. Edit its row to change it.");
    }

    const std::vector<std::unique_ptr<TControllerUtilityDTO>>& Utilities() const { return utilityDTOs; }
    // The program's fuel types that no row has yet.
    QStringList OfferedFuelTypes() const;
    bool IsReadOnly() const { return readOnly; }
    // The open utility dialog; null when none is open (also while a closed one waits to be freed).
    TSubControllerEditUtility* OpenDialog() const;
    // The building editor while the screen is shown.
    TDefaultViewController* Editor() const { return generatedViewController.get(); }

private:
    // The editor's record and the rows, stored through the edit door; a refusal is shown.
    void StoreBuilding();
    void LoadUtilities();
    void CreateBuildingEditor();
    void FillList();
    void FillPicker();
    void PresentDialog(TControllerUtilityDTO& row);

    TBuildingInfo& view;
    std::unique_ptr<TDefaultViewController> generatedViewController;
    // What the editor shows: the file's record, or for a file without one an empty record that
    // joins the file only when the user fills something in.
    std::shared_ptr<TIBF_BuildingInfo> shownBuildingInfo;
    std::vector<std::unique_ptr<TControllerUtilityDTO>> utilityDTOs;
    QPointer<TSubControllerEditUtility> tempSubController;
    bool readOnly = false;
};
