/*
 * Runs the building screen from entry to exit. Entry fixes the read-only state, loads the utility
 * rows and builds the editor; a completed field, the dialog's Done and leaving the screen each
 * lead to StoreBuilding, which hands the record and the rows to the edit service in one call. The
 * list, the fuel menu and the row numbers of taps all derive from utilityDTOs, so a change to its
 * rows has to be followed by FillList and FillPicker.
 */
#include "screens/clientbuilding/ControllerBuildingInfo.h"

#include "app/CaseHelpers.h"
#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CaseHelpersLooks.h"
#include "components/DefaultViewController.h"
#include "components/PartNavigationHeader.h"
#include "model/Entities.h"
#include "screens/clientbuilding/BuildingInfo.h"
#include "screens/clientbuilding/EditorHost.h"

#include <algorithm>
#include <iterator>

namespace {

TIBF_File& BuildingFile()
{
    const auto& file = FOApplication().CurrentFile();
    if (!file)
        throw std::logic_error("The building information needs a current file");
    return *file;
}

}

TControllerBuildinginfo::TControllerBuildinginfo(TBuildingInfo& view) : view(view) {}

TControllerBuildinginfo::~TControllerBuildinginfo()
{
    // The pointer is null if the dialog has already been freed, and deleting null does nothing.
    delete tempSubController.data();
}

void TControllerBuildinginfo::PrepareView()
{
    TGenericListViewSetup(*view.lvUtilities, 0xFFFFFFFF, 0xFFDCECFF, TGenericListViewSetupButton::ActionButtonRight);
}

void TControllerBuildinginfo::BeforeEnterView()
{
    utilityDTOs.clear();
    // Taken once per visit: the guards below and the dialog use this value until the next entry.
    readOnly = FOApplication().IsCurrentFileReadOnly();
    ShowClientTitle(*view.NavigationHeader1);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Building Info"));
}

void TControllerBuildinginfo::AfterEnterView()
{
    LoadUtilities();
    CreateBuildingEditor();
}

void TControllerBuildinginfo::BeforeLeaveView()
{
    // An open dialog goes first, while the row it was given still exists; AfterLeaveView destroys
    // the rows.
    delete tempSubController.data();
    StoreBuilding();
}

void TControllerBuildinginfo::StoreBuilding()
{
    if (readOnly)
        return;
    std::vector<TUtilityEdit> utilities;
    // Each callback holds a plain pointer to its row, so it may only run while utilityDTOs still
    // owns that row.
    for (const auto& row : utilityDTOs)
        utilities.push_back({row->utility, row->fuelType, row->providerName,
                             [shown = row.get()](TIBF_Utility& utility) { WriteUtilityRow(*shown, utility); }});
    const bool editorChanged = generatedViewController && generatedViewController->IsBOChanged();
    if (const TEditAnswer answer = CaseEdits().StoreBuildingInfo(FOApplication().CurrentFile(), shownBuildingInfo, editorChanged, utilities);
        !answer)
        MessageService().ShowMessage(answer.refusal);
}

void TControllerBuildinginfo::AfterLeaveView()
{
    // The editor was given a raw pointer to shownBuildingInfo, so it has to go before the record
    // is released.
    if (generatedViewController) {
        generatedViewController->FreeView();
        generatedViewController.reset();
    }
    shownBuildingInfo.reset();
    utilityDTOs.clear();
    view.ShowUtilities({});
}

void TControllerBuildinginfo::LoadUtilities()
{
    // This destroys the old row objects, so a reference to a row taken earlier must not be used
    // after this call.
    utilityDTOs.clear();
    for (const auto& utility : BuildingFile().Utilities().ToVector())
        utilityDTOs.push_back(TControllerUtilityDTO::FromUtility(utility));
    FillList();
    FillPicker();
}

void TControllerBuildinginfo::CreateBuildingEditor()
{
    TIBF_File& file = BuildingFile();
    shownBuildingInfo = file.BuildingInfo();
    if (!shownBuildingInfo)
        shownBuildingInfo = TBOBaseObject::Create<TIBF_BuildingInfo>();
    generatedViewController = std::make_unique<TDefaultViewController>();
    generatedViewController->SetBusinessObject(shownBuildingInfo.get(), false, nullptr);
    HostEditor(*generatedViewController, view.layGeneratedContent, readOnly);
    ShowNoDetailsNote(*view.lblNoDetails, *generatedViewController);
    StoreCompletedEdits(*generatedViewController, view.layGeneratedContent, [this] { StoreBuilding(); });
    view.FitEditorAboveUtilities();
}

void TControllerBuildinginfo::FillList()
{
    std::vector<TUtilityRowTexts> rows;
    rows.reserve(utilityDTOs.size());
    for (const auto& row : utilityDTOs)
        rows.push_back(UtilityRowTexts(*row));
    view.ShowUtilities(rows);
}

QStringList TControllerBuildinginfo::OfferedFuelTypes() const
{
    const auto program = FOApplication().CurrentFile() ? FOApplication().CurrentFile()->_Program() : nullptr;
    JSONBuildingInfoFlags flags = JSONBuildingInfoFlags::FromProgramText(QString());
    try {
        if (program)
            flags = JSONBuildingInfoFlags::FromProgramText(program->BuildingInfoFlags().GetValueOrDefault());
    } catch (const jsonmodel::JsonModelError&) {
        // Flags that cannot be read restrict nothing: the user can still record every utility.
    }
    // Rows not yet stored count too, so a fuel type cannot be chosen twice while its first row
    // waits for a vendor.
    std::vector<QString> used;
    for (const auto& row : utilityDTOs)
        used.push_back(row->fuelType);
    // The leading :: is needed, since inside the class the bare name finds this member, which
    // takes no arguments.
    return ::OfferedFuelTypes(flags, used);
}

void TControllerBuildinginfo::FillPicker()
{
    view.OfferFuelTypes(readOnly ? QStringList() : OfferedFuelTypes(), !readOnly);
}

void TControllerBuildinginfo::DoAddUtilityClick()
{
    if (readOnly)
        return;
    if (OfferedFuelTypes().isEmpty())
        MessageService().ShowMessage(EveryFuelHasABillMessage());
    else
        view.ShowFuelTypePicker();
}

void TControllerBuildinginfo::AddUtility(const QString& fuelType)
{
    // The menu's choice arrives some time after it was opened, so the conditions are tested again
    // here.
    if (readOnly || OpenDialog() || !OfferedFuelTypes().contains(fuelType))
        return;
    utilityDTOs.push_back(TControllerUtilityDTO::ForFuelType(fuelType));
    FillList();
    FillPicker();
    // The row joins the list before its dialog opens, and closing without Done does not remove it,
    // so its fuel type stays taken.
    PresentDialog(*utilityDTOs.back());
}

void TControllerBuildinginfo::DoOnButtonClick(int row, const QString& buttonName)
{
    if (buttonName != kEditUtilityButton || row < 0 || row >= int(utilityDTOs.size()) || OpenDialog())
        return;
    // The rows are held by pointer, so this reference stays valid when the vector grows, though
    // not after LoadUtilities.
    PresentDialog(*utilityDTOs[size_t(row)]);
}

TSubControllerEditUtility* TControllerBuildinginfo::OpenDialog() const
{
    return tempSubController && !tempSubController->IsClosed() ? tempSubController.data() : nullptr;
}

void TControllerBuildinginfo::PresentDialog(TControllerUtilityDTO& row)
{
    tempSubController = new TSubControllerEditUtility(&view, row, readOnly);
    // The dialog frees itself after this handler; the rows show what Done copied.
    tempSubController->OnClose = [this](TSubControllerBase&, TDialogResult result) {
        if (result != TDialogResult::Done || readOnly) {
            FillList();
            return;
        }
        // Stored at once; the rows are read back, so a new utility is made once and a cleared one
        // leaves the list. A new row still without vendor is not made: it stays, marked, until the
        // screen is left.
        StoreBuilding();
        // LoadUtilities empties utilityDTOs, so the unmade rows are moved out first; the null
        // entries left behind are cleared there before they are read. With a stored gas row and a
        // new oil row without vendor, the reload brings back gas and oil is appended after it.
        std::vector<std::unique_ptr<TControllerUtilityDTO>> unmade;
        for (auto& shown : utilityDTOs)
            if (!shown->utility && shown->providerName.isEmpty())
                unmade.push_back(std::move(shown));
        LoadUtilities();
        if (!unmade.empty()) {
            std::move(unmade.begin(), unmade.end(), std::back_inserter(utilityDTOs));
            FillList();
            // LoadUtilities filled the menu before the unmade rows were back, so their fuel types
            // have to be taken out again.
            FillPicker();
        }
    };
    // Presented only once OnClose is set, so that no closing goes unhandled.
    tempSubController->Present(&view);
}
