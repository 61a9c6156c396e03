// The utility dialog: edits one utility row of the building information screen (vendor from the
// program's list for the row's fuel or typed, account, annual and unit amounts, bill date, and a
// cost and a usage for every month). Done copies everything into the row or, when one amount is
// no number, nothing; Cancel leaves the row alone. A read-only file's row is shown, not edited.
#pragma once

#include "screens/clientbuilding/UtilityData.h"
#include "screens/common/SubControllerBase.h"

#include <QStringList>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class TIBF_Program;
class TTypedDateTimeEdit;

// How the vendor is entered: typed (the program has no list), chosen or typed, or chosen only.
enum class TVendorEditor { Free, ChooseOrType, ChooseOnly };
TVendorEditor VendorEditorFor(const QStringList& vendors, bool manualEntryAllowed);
// The program's vendors for the fuel type and whether it lets the user type another; without an
// override for the fuel's list the user may type. A list that cannot be read counts as none.
QStringList VendorsOf(const TIBF_Program* program, const QString& fuelType, bool& manualEntryAllowed);

// The amounts the dialog edits, in the order Done reads them: annual cost, annual usage, unit
// cost, peak unit cost, then each month's cost and usage from January to December.
std::vector<double*> AmountsOf(TUtilityValues& row);
// The names of the amount edits, in the same order.
const QStringList& AmountEditNames();

// What the dialog's fields hold when Done is pressed.
struct TUtilityDialogInput {
    std::optional<QString> vendor;  // none: the row keeps its vendor (no choice in a choose-only list)
    QString accountNumber;
    TDateTime date;
    QStringList amounts;  // as AmountsOf orders them
};
// Reads every amount first: when one is no number the row stays as it was and the message to
// show is returned; otherwise the row takes all the input and nothing is returned.
std::optional<QString> ApplyUtilityInput(const TUtilityDialogInput& input, TUtilityValues& row);

class TSubControllerEditUtility final : public TSubControllerBase {
    Q_OBJECT
public:
    // The row belongs to the screen and outlives the dialog.
    TSubControllerEditUtility(QObject* owner, TControllerUtilityDTO& row, bool readOnly);

    TControllerUtilityDTO& Row() const { return row; }
    TVendorEditor VendorEditor() const { return vendorEditor; }
    QLineEdit* edtVendor = nullptr;
    QComboBox* cbVendor = nullptr;
    QComboBox* ceVendor = nullptr;
    QLineEdit* EdtAccount = nullptr;
    TTypedDateTimeEdit* edtDate = nullptr;  // empty while no date is set
    std::vector<QLineEdit*> amountEdits;  // as AmountEditNames orders them
    QLabel* lblHint = nullptr;

protected:
    void FillView() override;
    bool Accept() override;

private:
    QWidget* BuildData();
    void ShowRow();
    TUtilityDialogInput Input() const;

    TControllerUtilityDTO& row;
    bool readOnly;
    TVendorEditor vendorEditor = TVendorEditor::Free;
};
