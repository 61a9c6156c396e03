// The proposals screen's pricing tools: margin and tax applied to the proposal's rows, the funding
// source allocation and its incentive, and the class type filter.
#include "screens/proposals/ControllerProposalNew.h"

#include "screens/proposals/ProposalControllerParts.h"

#include "app/CaseHelpers.h"
#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/MessageService.h"
#include "components/CaseHelpersLooks.h"
#include "components/PartNavigationHeader.h"
#include "model/Entities.h"
#include "model/QIRASettings.h"
#include "model/json/USignableDocuments.h"
#include "platform/core/NumberFormat.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/ExpressionJson.h"
#include "proposal/FundingSourceHelper.h"
#include "proposal/MeasuresEngine.h"
#include "report/RESTServiceModel.h"
#include "report/ReportHelper.h"
#include "report/ReportRESTServer.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/documents/SubControllerDocument.h"
#include "screens/proposals/ProposalDialogRows.h"
#include "screens/proposals/SubControllerProposalFilter.h"
#include "screens/proposals/SubControllerProposalIncentive.h"
#include "screens/proposals/SubControllerProposalItemCost.h"
#include "screens/proposals/ProposalViewNew.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using proposaldialogs::AppliesToLabor;
using proposaldialogs::AppliesToMaterial;

namespace {

const QString kMarginQuestion = QStringLiteral(
    "Applying a margin to the proposal will override any margins applied to the individual measures. Do you want to continue?");
const QString kTaxQuestion = QStringLiteral(
    "Applying a tax to the proposal will override any taxes applied to the individual measures. Do you want to continue?");

// Blanks around the number are allowed. False means the text is no number, and the Apply methods
// then leave without changing anything.
bool ParseNumber(const QString& text, double& value) { return numfmt::ParseDouble(text.trimmed(), value); }

}

// ---- tools

void TControllerProposalNew::FillTools()
{
    {
        // Without the blocker, showing the stored method would signal a change as if the user had
        // chosen one. Without settings the selector shows index 0, material and labour together.
        const QSignalBlocker shownNotChosen(view.cbMarginSelector);
        view.cbMarginSelector->setCurrentIndex(ProposalSettings() ? ProposalSettings()->ApplyPriceMethod().GetValueOrDefault() : 0);
    }
    ShowRateBoxes();
    // What is typed or chosen here changes the rows at Apply: on a done file the boxes and the
    // lists of what they apply to show their values only, and a tap on one says why.
    for (QWidget* box : std::initializer_list<QWidget*>{view.edtMargin, view.cbMarginSelector, view.edtTax, view.cbTaxSelector,
                                                        view.edtFundingSourceIncentivePercentage})
        EnableWhileFileMayChange(box);
    // Has to come before ShowAllocation, which finds the entry to select by this name.
    proposalDTOs->fundingSourceName = currentProposal->selectedFundingSourceName;
    ShowAllocation();
}

void TControllerProposalNew::ShowRateBoxes()
{
    // A proposal keeps only the prices and taxes a rate made, not the rate: a margin typed for one
    // proposal is not shown beside another, and the tax box starts from the program's rate.
    view.edtMargin->clear();
    // The tax rate the program gives, by its expression when that yields a number, else its plain
    // rate; an expression that cannot be read counts as none.
    double tax = 0;
    bool fromExpression = false;
    const auto program = ProposalFile()._Program();
    if (program) {
        const QString expressionText = program->TaxMaterialExpression().GetValueOrDefault();
        // A blank expression counts as none and leaves the choice to the plain rate.
        if (!expressionText.trimmed().isEmpty()) {
            try {
                const auto expression = expressionjson::ReadExpression(expressionText);
                TExpressionEngine engine;
                engine.SetupFileData(&ProposalFile());
                const TResult result = engine.CalculateExpression(expression.get(), nullptr, nullptr);
                // The result is turned into text and read back, so it counts whenever its text is
                // a number, whatever its data type. An error result or other text leaves the flag
                // false, and the plain rate is used.
                fromExpression = result.dataType != rdtError
                                 && ParseNumber(TExpressionEngine::ResultToString(result), tax);
            } catch (const std::exception&) {
                fromExpression = false;
            }
        }
        // Without a program neither source of a rate exists, and the box shows 0.
        if (!fromExpression)
            tax = program->TaxMaterial().GetValueOrDefault();
    }
    view.edtTax->setText(numfmt::FormatGeneral(tax));
}

void TControllerProposalNew::ShowAllocation()
{
    // Filling the box moves its index: Qt selects the first entry added to an empty box.
    // Unblocked, that would look like a choice of that source, and a choice reprices the rows.
    const QSignalBlocker blocker(view.cbFundingSource);
    view.cbFundingSource->clear();
    // An empty selection in the file offers every source the helper has; otherwise only the named
    // ones are offered, with upper and lower case treated alike.
    const QStringList selected = commatext::Split(ProposalFile().SelectedFundingSources().GetValueOrDefault());
    if (const TFundingSources* sources = fundingSourceHelper->FundingSources())
        for (const auto& source : sources->fundingSources)
            if (selected.isEmpty() || selected.contains(source->name, Qt::CaseInsensitive))
                view.cbFundingSource->addItem(source->name);
    // Replaces the first entry that Qt selected while filling. A name that is empty or not offered
    // gives -1, which leaves the box blank and shows the prompt.
    view.cbFundingSource->setCurrentIndex(view.cbFundingSource->findText(proposalDTOs->fundingSourceName, Qt::MatchExactly));
    view.lblFundingSourcePrompt->setVisible(view.cbFundingSource->currentIndex() == -1);
    // A done file keeps its allocation: the selector shows it, and a tap on it says why.
    EnableWhileFileMayChange(view.cbFundingSource);
}

namespace {
// The position in the helper's full list, which can differ from the index in the selector, where
// sources may be left out: if only the third source is offered, it has index 0 there and 2 here.
// The result is -1 for an empty or unknown name or when there are no sources.
int FundingSourceIndex(const TFundingSourceHelper& helper, const QString& name)
{
    const TFundingSources* sources = helper.FundingSources();
    if (!sources || name.isEmpty())
        return -1;
    for (size_t k = 0; k < sources->fundingSources.size(); ++k)
        if (sources->fundingSources[k]->name == name)
            return int(k);
    return -1;
}
}

// Brings rows that do not yet carry the proposal's source onto it, and leaves the prices of the
// others alone. ChangeFundingSource, in contrast, reprices the rows whatever source they had. The
// selector must already be filled, because the source's position is looked up by its current text.
void TControllerProposalNew::ApplyFundingSourceCosts()
{
    const QString& chosen = proposalDTOs->fundingSourceName;
    if (chosen.isEmpty())
        return;
    const int k = FundingSourceIndex(*fundingSourceHelper, view.cbFundingSource->currentText());
    for (TProposalItemCostDTO* row : proposalDTOs->AllRows()) {
        // The cost item is looked up even for rows that are skipped below, so their link is
        // renewed while their prices stay.
        row->fundingSourceItem = fundingSourceHelper->GetCostItemsForCatalogIDAndFundingSource(row->proposedItemName, k);
        // Such a row was priced from this source before; setting its prices again would undo a
        // margin applied since.
        if (row->fundingSourceName == chosen)
            continue;
        changePending = true;
        row->fundingSourceName = chosen;
        // A row for which the source has no cost item keeps its prices but has taken the name, so
        // the next pass skips it.
        if (row->fundingSourceItem) {
            row->priceMaterial = row->fundingSourceItem->materialPrice;
            row->priceLabor = row->fundingSourceItem->installationPrice;
        }
    }
}

void TControllerProposalNew::ChangeFundingSource()
{
    if (view.cbFundingSource->currentIndex() < 0)
        return;
    proposalDTOs->fundingSourceName = view.cbFundingSource->currentText();
    const int k = FundingSourceIndex(*fundingSourceHelper, proposalDTOs->fundingSourceName);
    // All rows change, including those the class type filter hides. Prices with a margin are
    // replaced too wherever the source has a cost item.
    for (TProposalItemCostDTO* row : proposalDTOs->AllRows()) {
        row->fundingSourceItem = fundingSourceHelper->GetCostItemsForCatalogIDAndFundingSource(row->proposedItemName, k);
        row->fundingSourceName = proposalDTOs->fundingSourceName;
        if (row->fundingSourceItem) {
            row->priceMaterial = row->fundingSourceItem->materialPrice;
            row->priceLabor = row->fundingSourceItem->installationPrice;
        }
    }
}

void TControllerProposalNew::FundingSourceChanged()
{
    if (readOnly || !measureEngine)
        return;
    isModified = true;
    // The rows change first, so that the stamp, the storing and the grid refresh after it work
    // with the new prices.
    ChangeFundingSource();
    StampProposal();
    StoreChange();
    view.RefreshItemGrid();
    // This method only puts the source's default percentage into the box; ApplyAllocationIncentive
    // is what writes the box's number to the proposal.
    view.edtFundingSourceIncentivePercentage->setText(
        numfmt::FormatGeneral(fundingSourceHelper->GetFundingSourceDefaultIncentive(proposalDTOs->fundingSourceName)));
    view.lblFundingSourcePrompt->hide();
}

// Runs the change on the rows the class type filter lets through; hidden rows keep their values.
// Selector index 0 passes true for both material and labour, 1 for material only and 2 for labour
// only. The grid, the stamp and the storing follow once, after the last row.
void TControllerProposalNew::ApplyToRows(int selectorIndex,
                                         const std::function<void(TProposalItemCostDTO&, bool, bool)>& change)
{
    const bool material = AppliesToMaterial(selectorIndex);
    const bool labor = AppliesToLabor(selectorIndex);
    const int count = proposalDTOs->GetTotalItemCostOptionsCount(filterItems);
    for (int r = 0; r < count; ++r)
        if (TProposalItemCostDTO* row = proposalDTOs->GetProposalItemCostDTOByRow(r, filterItems))
            change(*row, material, labor);
    view.RefreshItemGrid();
    StampProposal();
    isModified = true;
    StoreChange();
}

void TControllerProposalNew::DoApplyMargin()
{
    // The margin is read before the question and captured by value, so later typing in the box
    // does not alter it. The selector is read only after the answer.
    double m = 0;
    if (!measureEngine || RefuseChangeOfDoneFile() || !ParseNumber(view.edtMargin->text(), m))
        return;
    MessageService().Confirm(kMarginQuestion, [this, m](bool yes) {
        // The answer arrives in a callback, so the engine is checked again: it may be gone by
        // then.
        if (!yes || !measureEngine)
            return;
        ApplyToRows(view.cbMarginSelector->currentIndex(), [m](TProposalItemCostDTO& row, bool material, bool labor) {
            // Calculated from the cost, not from the present price, so applying it twice does not
            // add up: a cost of 200 with a margin of 15 gives 200 * 1.15 = 230 each time. The part
            // that is not selected keeps its price.
            if (material)
                row.priceMaterial = row.costMaterial * (m / 100 + 1);
            if (labor)
                row.priceLabor = row.costLabor * (m / 100 + 1);
        });
    });
}

void TControllerProposalNew::MarginMethodChosen()
{
    const auto& settings = FOApplication().StartupObject().Settings();
    const int chosen = view.cbMarginSelector->currentIndex();
    // A choice equal to the stored one ends here without a database write. An index of -1 means
    // nothing is selected and is never stored.
    if (readOnly || !settings || chosen < 0 || settings->ApplyPriceMethod() == NInt(chosen))
        return;
    settings->SetApplyPriceMethod(NInt(chosen));
    LocalDB->ObjectManager().SaveOrUpdate(settings);
    LocalDB->ObjectManager().Flush();
}

void TControllerProposalNew::ShowMarginMethodChosenInDialog()
{
    // The item-cost dialog's Done took its selector into the settings; the screen's selector shows
    // the same choice, so that leaving keeps it, and the settings row holds it from now on.
    const auto& settings = FOApplication().StartupObject().Settings();
    if (readOnly || !settings)
        return;
    {
        // Blocked so that showing the value is not taken for a new choice.
        const QSignalBlocker shownNotChosen(view.cbMarginSelector);
        view.cbMarginSelector->setCurrentIndex(settings->ApplyPriceMethod().GetValueOrDefault());
    }
    // Saved without the comparison MarginMethodChosen makes: the settings object already holds the
    // dialog's value, so a comparison would find no difference and the row would stay unwritten.
    LocalDB->ObjectManager().SaveOrUpdate(settings);
    LocalDB->ObjectManager().Flush();
}

void TControllerProposalNew::DoApplyTax()
{
    double t = 0;
    if (!measureEngine || RefuseChangeOfDoneFile() || !ParseNumber(view.edtTax->text(), t))
        return;
    MessageService().Confirm(kTaxQuestion, [this, t](bool yes) {
        if (!yes || !measureEngine)
            return;
        ApplyToRows(view.cbTaxSelector->currentIndex(), [t](TProposalItemCostDTO& row, bool material, bool labor) {
            // The tax is an amount taken from the current price, not from the cost: a price of 230
            // at 6 gives 13.8. DoApplyMargin does not touch the tax fields, so a margin is to be
            // applied before the tax if the tax should include it.
            if (material)
                row.materialTax = row.priceMaterial * t / 100;
            if (labor)
                row.installationTax = row.priceLabor * t / 100;
        });
    });
}

void TControllerProposalNew::ApplyAllocationIncentive()
{
    double percentage = 0;
    if (!measureEngine || RefuseChangeOfDoneFile() || !ParseNumber(view.edtFundingSourceIncentivePercentage->text(), percentage))
        return;
    {
        // Percentage and change stamp are written under one lock, since the report service shares
        // the engine. The lock ends with the block, before the storing and the refresh.
        TEngineLock lock(serviceModel);
        currentProposal->fundingSourceIncentivePercentage = percentage;
        measureEngine->UpdateLastChanged(currentProposal->id);
    }
    StoreChange();
    RefreshAll();
}

// Needs a current proposal and an engine, as neither is checked here. The percentage comes from
// the proposal, while the amount comes from the engine's last projection and is shown as 0 if that
// has none.
void TControllerProposalNew::ShowAllocationIncentive()
{
    view.edtFundingSourceIncentivePercentage->setText(numfmt::FormatGeneral(currentProposal->fundingSourceIncentivePercentage));
    const auto& file = measureEngine->ResultProjection().fileProjection;
    const double amount = file && file->proposalFundingSourceIncentiveAmount ? file->proposalFundingSourceIncentiveAmount->totalCost.Value() : 0;
    view.lblFundingSourceIncentiveAmount->setText(FormatMoney(amount));
}

void TControllerProposalNew::OpenClassTypeFilter()
{
    // The filter is kept with the proposal: a done file's stays as it is.
    if (OpenDialog() || !measureEngine || RefuseChangeOfDoneFile())
        return;
    auto* dialog = new TSubControllerProposalFilter(&view);
    dialog->dto.filterString = view.edtFilterClassType->text();
    // The filter takes effect whatever the result; Done saves the file at once, any other result
    // leaves the change pending.
    dialog->OnClose = [this, dialog](TSubControllerBase&, TDialogResult result) {
        if (!measureEngine)
            return;
        view.edtFilterClassType->setText(dialog->dto.filterString);
        // The rows shown and the rows ApplyToRows changes both go by this list, so a new filter
        // also changes what a margin or tax reaches.
        filterItems = commatext::Split(dialog->dto.filterString);
        {
            TEngineLock lock(serviceModel);
            // Joined from the split list instead of copied from the text, so the proposal stores
            // the same entries the grid filters by.
            currentProposal->classIdentifierFilter = commatext::Join(filterItems);
        }
        // Follows the change of filterItems, because the item grid's row count and row lookup
        // depend on it.
        view.RefreshItemGrid();
        if (result == TDialogResult::Done)
            SaveFile();
        else
            changePending = true;
    };
    tempSubController = dialog;
    dialog->Present(&view);
}
