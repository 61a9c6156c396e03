/*
 * Builds the utility dialog in code, fills it from one row and puts the fields back into that row
 * when they can all be read. FillView runs BuildData, which creates the editors, and then ShowRow,
 * which fills them; Accept checks the date, gathers the fields with Input and hands them to
 * ApplyUtilityInput. The amounts travel by position only: AmountsOf, AmountEditNames, amountEdits
 * and the grid in BuildData share one order, so a new amount has to go into all of them at the
 * same place.
 */
#include "screens/clientbuilding/SubControllerEditUtility.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "components/StyleBook.h"
#include "components/TypedDateTimeEdit.h"
#include "model/Entities.h"
#include "platform/core/NumberFormat.h"
#include "screens/common/DoneFileAnswer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kEditHeight = StyleBook::kFingerSide;
const QStringList kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #808080;"));
    return label;
}

// A caption above its editor.
QWidget* CaptionedCell(const QString& caption, QWidget* editor, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(Caption(caption, cell));
    editor->setParent(cell);
    editor->setMinimumHeight(kEditHeight);
    layout->addWidget(editor);
    return cell;
}

QLineEdit* NamedEdit(const QString& name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

}

TVendorEditor VendorEditorFor(const QStringList& vendors, bool manualEntryAllowed)
{
    // Without a list both combo boxes would have nothing to choose, so the plain field is used
    // even when manualEntryAllowed is false.
    if (vendors.isEmpty())
        return TVendorEditor::Free;
    return manualEntryAllowed ? TVendorEditor::ChooseOrType : TVendorEditor::ChooseOnly;
}

QStringList VendorsOf(const TIBF_Program* program, const QString& fuelType, bool& manualEntryAllowed)
{
    manualEntryAllowed = true;
    try {
        return LoadValueListStrings(program, QStringLiteral("IBF_VL_FuelProvider_%1").arg(fuelType), manualEntryAllowed);
    } catch (const std::exception&) {
        // Set again because the failed load may already have changed it. Together with the empty
        // list it makes VendorEditorFor choose the plain field.
        manualEntryAllowed = true;
        return {};
    }
}

std::vector<double*> AmountsOf(TUtilityValues& row)
{
    std::vector<double*> amounts{&row.annualCost, &row.annualUsage, &row.unitCost, &row.unitCostPeak};
    // The month arrays get their length before any address in them is taken, since a resize can
    // move the storage. The pointers hold only while the row lives and its arrays keep their size;
    // there are 4 + 12 * 2 = 28 of them.
    row.jsonData.EnsureTwelveMonths();
    for (int month = 0; month < TJSONUtilityData::kMonths; ++month) {
        amounts.push_back(&row.jsonData.monthlyCosts[size_t(month)]);
        amounts.push_back(&row.jsonData.monthlyUsages[size_t(month)]);
    }
    return amounts;
}

const QStringList& AmountEditNames()
{
    static const QStringList names{
        "EdtAnnualCost", "edtAnnualUsage", "EdtUnitCost", "EdtPeakUnitCost", "EdtJanCost", "EdtJanUsage",
        "edtFebCost",    "EdtFebUsage",    "EdtMarCost",  "EdtMarUsage",     "EdtAprCost", "EdtAprUsage",
        "EdtMayCost",    "EdtMayUsage",    "EdtJunCost",  "EdtJunUsage",     "EdtJulCost", "EdtJulUsage",
        "EdtAugCost",    "EdtAugUsage",    "EdtSepCost",  "EdtSepUsage",     "EdtOctCost", "EdtOctUsage",
        "EdtNovCost",    "EdtNovUsage",    "EdtDecCost",  "EdtDecUsage"};
    return names;
}

std::optional<QString> ApplyUtilityInput(const TUtilityDialogInput& input, TUtilityValues& row)
{
    // All parsing goes into a copy, so a bad text at, say, the tenth amount keeps the nine before
    // it out of the row as well.
    TUtilityValues edited = row;
    const std::vector<double*> amounts = AmountsOf(edited);
    // A wrong count is a mistake in the program, not in the input, and would pair texts with the
    // wrong amounts, so it throws instead of returning a message.
    if (input.amounts.size() != qsizetype(amounts.size()))
        throw std::logic_error("The utility dialog has lost an amount field");
    for (size_t i = 0; i < amounts.size(); ++i) {
        const QString& text = input.amounts[qsizetype(i)];
        if (!numfmt::ParseDouble(text, *amounts[i]))
            return QStringLiteral("Number conversion has failed. Please check numbers and punctuation. Error was: %1")
                .arg(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
    edited.accountNumber = input.accountNumber;
    edited.jsonData.date = input.date;
    if (input.vendor)
        edited.providerName = *input.vendor;
    // Only the TUtilityValues part is assigned. When the row is a TControllerUtilityDTO, its
    // utility and loaded copy stay, so WriteUtilityRow can still tell what changed.
    row = std::move(edited);
    return std::nullopt;
}

TSubControllerEditUtility::TSubControllerEditUtility(QObject* owner, TControllerUtilityDTO& row, bool readOnly)
    : TSubControllerBase(owner), row(row), readOnly(readOnly)
{
}

void TSubControllerEditUtility::FillView()
{
    view->lblTitle->setText(QStringLiteral("Edit %1 Vendor").arg(row.fuelType));
    view->lblTitle->setStyleSheet(QStringLiteral("color: red;"));
    view->btnDone->setVisible(!readOnly);

    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildData(), 1);
    lblHint = new QLabel(QStringLiteral("* Vendor and Unit Cost are required fields"), view->content);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    layout->addWidget(lblHint);
    ShowRow();
}

QWidget* TSubControllerEditUtility::BuildData()
{
    auto* scroll = new QScrollArea(view->content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layData = new QFrame;
    layData->setObjectName(QStringLiteral("layData"));
    layData->setStyleSheet(QStringLiteral("#layData { background-color: white; }"));
    auto* grid = new QGridLayout(layData);
    grid->setContentsMargins(5, 5, 5, 5);
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);

    bool manualEntryAllowed = true;
    const auto& file = FOApplication().CurrentFile();
    const QStringList vendors = VendorsOf(file ? file->_Program().get() : nullptr, row.fuelType, manualEntryAllowed);
    vendorEditor = VendorEditorFor(vendors, manualEntryAllowed);
    edtVendor = NamedEdit(QStringLiteral("edtVendor"));
    cbVendor = new QComboBox;
    cbVendor->setObjectName(QStringLiteral("cbVendor"));
    ceVendor = new QComboBox;
    ceVendor->setObjectName(QStringLiteral("ceVendor"));
    ceVendor->setEditable(true);
    cbVendor->addItems(vendors);
    ceVendor->addItems(vendors);
    auto* vendorEditors = new QWidget;
    auto* vendorLayout = new QVBoxLayout(vendorEditors);
    vendorLayout->setContentsMargins(0, 0, 0, 0);
    // All three vendor editors are made and filled whatever the program allows; only the one
    // matching vendorEditor is shown, and Input reads that same one.
    for (QWidget* editor : {static_cast<QWidget*>(edtVendor), static_cast<QWidget*>(cbVendor), static_cast<QWidget*>(ceVendor)})
    {
        editor->setMinimumHeight(kEditHeight);
        vendorLayout->addWidget(editor);
    }
    edtVendor->setVisible(vendorEditor == TVendorEditor::Free);
    ceVendor->setVisible(vendorEditor == TVendorEditor::ChooseOrType);
    cbVendor->setVisible(vendorEditor == TVendorEditor::ChooseOnly);

    EdtAccount = NamedEdit(QStringLiteral("EdtAccount"));
    edtDate = new TTypedDateTimeEdit(TTypedDateTimeEdit::Kind::Date, QStringLiteral("M/d/yyyy"));
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->SetWeekNumbers(true);

    // Limits the characters, not the form: an empty field or 1.2.3 can still be typed, and
    // ApplyUtilityInput decides whether the text is a number.
    auto* amountValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), layData);
    for (const QString& name : AmountEditNames()) {
        QLineEdit* edit = NamedEdit(name);
        edit->setValidator(amountValidator);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        amountEdits.push_back(edit);
    }

    // Each half spans two of the four grid columns, which lets a month's cost and usage stand side
    // by side further down.
    const auto pair = [&](int gridRow, QWidget* left, QWidget* right) {
        if (left)
            grid->addWidget(left, gridRow, 0, 1, 2);
        grid->addWidget(right, gridRow, 2, 1, 2);
    };
    pair(0, CaptionedCell(QStringLiteral("Vendor*"), vendorEditors, layData), CaptionedCell(QStringLiteral("Account Number"), EdtAccount, layData));
    pair(1, CaptionedCell(QStringLiteral("Annual Cost"), amountEdits[0], layData), CaptionedCell(QStringLiteral("Annual Usage"), amountEdits[1], layData));
    pair(2, CaptionedCell(QStringLiteral("Unit Cost*"), amountEdits[2], layData), CaptionedCell(QStringLiteral("Peak Unit Cost"), amountEdits[3], layData));
    pair(3, nullptr, CaptionedCell(QStringLiteral("Date"), edtDate, layData));
    for (int month = 0; month < TJSONUtilityData::kMonths; ++month) {
        // Two months share a band of two grid rows, captions over fields. March (month 2) has its
        // caption in row 6, column 0, and its fields in row 7 from amountEdits[8] and [9]; April
        // (month 3) uses the same rows from column 2.
        const int captionRow = 4 + (month / 2) * 2;
        const int column = (month % 2) * 2;
        auto* monthCaption = new QLabel(kMonthNames[month], layData);
        QFont bold = monthCaption->font();
        bold.setBold(true);
        monthCaption->setFont(bold);
        grid->addWidget(monthCaption, captionRow, column, 1, 2);
        grid->addWidget(CaptionedCell(QStringLiteral("Cost"), amountEdits[size_t(4 + 2 * month)], layData), captionRow + 1, column);
        grid->addWidget(CaptionedCell(QStringLiteral("Usage"), amountEdits[size_t(5 + 2 * month)], layData), captionRow + 1, column + 1);
    }
    // November and December end in row 15, so this is row 16, an empty one that takes the spare
    // height and keeps the fields together at the top.
    grid->setRowStretch(grid->rowCount(), 1);

    if (readOnly) {
        // Shown to be looked at: every field is drawn disabled and read-only, and on a done file a
        // tap on one (or on the date's calendar button) says why it stays as it is.
        std::vector<QWidget*> fields{edtVendor, EdtAccount, cbVendor, ceVendor, edtDate};
        fields.insert(fields.end(), amountEdits.begin(), amountEdits.end());
        for (QLineEdit* edit : amountEdits)
            edit->setReadOnly(true);
        for (QLineEdit* edit : {edtVendor, EdtAccount})
            edit->setReadOnly(true);
        for (QWidget* field : fields)
            EnableWhileFileMayChange(field);
    }
    scroll->setWidget(layData);
    return scroll;
}

void TSubControllerEditUtility::ShowRow()
{
    edtVendor->setText(row.providerName);
    ceVendor->setCurrentText(row.providerName);
    // Adding the items has selected the first one. A vendor not in the list gives -1 from
    // findText, which clears the choice, so the first vendor does not replace the row's own
    // without the user's doing.
    cbVendor->setCurrentIndex(cbVendor->findText(row.providerName));
    EdtAccount->setText(row.accountNumber);
    edtDate->SetDayOf(row.jsonData.date);
    // Also brings the row's own month arrays to twelve entries, which keeps amounts as long as
    // amountEdits.
    const std::vector<double*> amounts = AmountsOf(row);
    for (size_t i = 0; i < amounts.size(); ++i)
        amountEdits[i]->setText(numfmt::FormatGeneral(*amounts[i]));
}

TUtilityDialogInput TSubControllerEditUtility::Input() const
{
    TUtilityDialogInput input;
    switch (vendorEditor) {
    case TVendorEditor::Free:
        input.vendor = edtVendor->text();
        break;
    case TVendorEditor::ChooseOrType:
        // The current text of an editable box is what stands in its field, whether or not the list
        // has it.
        input.vendor = ceVendor->currentText();
        break;
    case TVendorEditor::ChooseOnly:
        // A vendor the list no longer holds shows no choice; it is kept until the user picks one.
        if (cbVendor->currentIndex() >= 0)
            input.vendor = cbVendor->currentText();
        break;
    }
    input.accountNumber = EdtAccount->text();
    const QDate shown = edtDate->date();
    // An empty field gives the unset date. Otherwise only the day is compared: a row dated the 5th
    // at 14:30 keeps 14:30 while the field shows the 5th, and choosing the 6th gives midnight.
    if (edtDate->IsEmpty())
        input.date = TDateTime{};
    else if (shown == row.jsonData.date.Date())
        input.date = row.jsonData.date;  // an untouched date keeps its time of day
    else
        input.date = TDateTime::FromQDateTime(QDateTime(shown, QTime(0, 0)));
    for (const QLineEdit* edit : amountEdits)
        input.amounts << edit->text();
    return input;
}

bool TSubControllerEditUtility::Accept()
{
    if (readOnly)
        return false;
    // Has to precede Input, which takes the date from the field without asking whether its text
    // could be read.
    if (!edtDate->IsEmpty() && !edtDate->IsReadable()) {
        MessageService().ShowMessage(edtDate->UnreadableMessage());
        return false;
    }
    // Success is the empty optional, with the row already updated; a message means that the row
    // still has its old values.
    if (const auto failure = ApplyUtilityInput(Input(), row)) {
        MessageService().ShowMessage(*failure);
        return false;
    }
    return true;
}
