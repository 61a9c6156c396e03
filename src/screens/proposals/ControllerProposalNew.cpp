/*
 * Runs a visit to the proposals screen. Entering builds an engine on the current file, picks the
 * proposal to show, builds the item rows and starts the report service; leaving stops the service,
 * stores what is pending and lets the engine go. Edits land first in the rows of proposalDTOs,
 * StoreItemCosts carries them into the engine, and StoreInFile saves the file. RefreshAll rebuilds
 * the rows from the engine, so edited rows must be stored before it runs. The report service reads
 * the same engine through serviceModel, so the changes made here while it runs take TEngineLock.
 */
#include "screens/proposals/ControllerProposalNew.h"

#include "screens/proposals/ProposalControllerParts.h"

#include "app/CaseHelpers.h"
#include "app/CaseEdits.h"
#include "app/FOApplication.h"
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
#include "screens/proposals/ReportPage.h"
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

QString FormatMoney(double value)
{
    // The locale is fixed so that amounts do not follow the machine's regional settings: 1234.5
    // gives "$1,234.50" everywhere.
    static const QLocale money(QLocale::English, QLocale::UnitedStates);
    return money.toCurrencyString(value, QStringLiteral("$"), 2);
}

TControllerProposalNew::TControllerProposalNew(TProposalViewNew& view) : view(view) {}

TControllerProposalNew::~TControllerProposalNew()
{
    // The dialog goes first because its OnClose callback holds this controller. The QPointer is
    // null when the dialog is already gone, and deleting null does nothing.
    delete tempSubController.data();
    StopReportService();
}

void TControllerProposalNew::PrepareView()
{
    view.tcProposalView->setCurrentIndex(0);
    deferTimer = new QTimer(&view);
    deferTimer->setSingleShot(true);
    deferTimer->setInterval(1);
    // The refresh runs from the event loop, after the handler that started the timer has returned.
    // Starting the timer again before it fires restarts it, so a burst of starts gives one
    // refresh.
    QObject::connect(deferTimer, &QTimer::timeout, &view, [this] { RunGuarded([this] { RefreshExtraLines(); }); });
    filterItems.clear();
}

void TControllerProposalNew::BeforeEnterView()
{
    TFOApplication& application = FOApplication();
    TIBF_File& file = ProposalFile();
    readOnly = application.IsCurrentFileReadOnly();
    ShowClientTitle(*view.NavigationHeader1);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Proposals"));

    measureEngine = std::make_unique<TMeasuresEngine>();
    measureEngine->SetFile(application.CurrentFile());
    auto& proposals = measureEngine->GetProposals().items;
    isModified = false;
    changePending = false;
    // Walking from the end keeps the indexes still to be checked valid. With four proposals,
    // deleting index 2 moves the last one to 2, and the loop goes on to 1.
    for (int i = int(proposals.size()) - 1; i >= 0; --i)
        if (!measureEngine->CheckProposalOnlyContainsProposalMeasures(proposals[size_t(i)]->id)) {
            measureEngine->DeleteProposal(proposals[size_t(i)]->id);
            changePending = true;
        }
    // The remembered id may belong to another file or to a proposal just dropped above. The list
    // is a reference to the engine's own, so the test for empty sees it after those deletions.
    if (!measureEngine->GetProposal(application.currentProposalID)) {
        if (proposals.empty()) {
            application.currentProposalID = measureEngine->AddProposal(QStringLiteral("Proposal 1"), QString());
            measureEngine->UseAllFirstOptionsInProposal(application.currentProposalID);
        } else {
            application.currentProposalID = proposals.front()->id;
        }
    }
    currentProposal = measureEngine->GetProposal(application.currentProposalID);
    ShowProposalFilter();

    proposalDTOs = std::make_unique<TProposalDTOs>();
    fundingSourceHelper = std::make_unique<TFundingSourceHelper>();
    fundingSourceHelper->SetFile(file);
    reportHelper = std::make_unique<TReportHelper>();
    reportHelper->SetFile(application.CurrentFile());
    FillTools();

    // The same order as in RefreshAll: rows first, then the allocation's prices on them, then the
    // extra lines, and the calculation last. The report service's model is released on leaving, so
    // at this point of a visit the engine lock normally has nothing to hold.
    BuildProposedItemRows();
    ApplyFundingSourceCosts();
    BuildExtraLineDTOs();
    Recalculate();
    ShowAllocationIncentive();
    application.OnSignableDocumentReceived = [this](TFOApplication&) { HandleSignableDocumentReceived(); };
    // A document is taken only during a visit, with a current file and no dialog open, because
    // receiving one opens a signing dialog of its own.
    application.CanReceiveSignableDocument = [this] { return entered && FOApplication().CurrentFile() && !OpenDialog(); };

    isSimplifiedProposal = file.FileType() != TEnumFileType::SiteAssessmentData;
    view.NavigationHeader1->lblTitle->setText(isSimplifiedProposal ? QStringLiteral("Report") : QStringLiteral("Proposals"));
    view.ShowMode(isSimplifiedProposal);
    entered = true;
    // What the entry itself changed (a proposal dropped, rows priced to the proposal's allocation)
    // is stored now, not when the screen is left.
    if (changePending && !readOnly)
        StoreChange();
    StartReportService();
}

void TControllerProposalNew::AfterEnterView()
{
    // The report list and the report data have to be in place before LoadSelectedReport, which
    // works from the chosen report.
    FillReportList();
    PrepareReportData();
    ShowGrids();
    UpdateProposalTitles();
    view.PlaceGroupLabels();
    LoadSelectedReport();
}

void TControllerProposalNew::BeforeLeaveView()
{
    // Cleared before anything is taken down, so that CanReceiveSignableDocument already answers no
    // while the visit ends. AfterLeaveView also reads it to tell whether a new visit has begun.
    entered = false;
    delete tempSubController.data();
    // A refresh still waiting would otherwise run after AfterLeaveView has released the engine and
    // the rows.
    deferTimer->stop();
    // The page goes with the visit: one left live could reach the service the next visit starts,
    // for another file, before that visit's page replaces it; and the browser engine's memory goes
    // with its process.
    view.DropBrowser();
    StopReportService();
    if (!readOnly) {
        if (TFOSettings* settings = ProposalSettings())
            settings->SetApplyPriceMethod(NInt(view.cbMarginSelector->currentIndex()));
        if (changePending)
            StoreChange();
    }
    FOApplication().SetCurrentRESTData(nullptr);
    // Released after the last StoreChange, which still takes its lock through this model.
    serviceModel.reset();
}

void TControllerProposalNew::AfterLeaveView()
{
    // Presenting this screen again over itself enters it before this leave ends: the new visit keeps
    // what it has made.
    if (entered)
        return;
    {
        // Emptying the box changes its current index; the blocker keeps that from reaching the
        // screen as a choice of allocation made by the user.
        const QSignalBlocker blocker(view.cbFundingSource);
        view.cbFundingSource->clear();
    }
    // The rows go before the grids are refreshed, so that the grids stop showing them.
    proposalDTOs.reset();
    ShowGrids();
    proposalOptionItems.reset();
    fundingSourceHelper.reset();
    reportHelper.reset();
    // This is a plain pointer to a proposal owned by the engine, so it must not outlive the engine
    // released next.
    currentProposal = nullptr;
    measureEngine.reset();
}

bool TControllerProposalNew::IsServiceRunning() const
{
    return embeddedReportRESTServer && embeddedReportRESTServer->IsRunning();
}

std::string TControllerProposalNew::ServiceKey() const
{
    return embeddedReportRESTServer ? embeddedReportRESTServer->Router().Options().serviceKey : std::string();
}

TSubControllerBase* TControllerProposalNew::OpenDialog() const
{
    // A closed dialog can still exist as an object for a while, so the pointer alone does not tell
    // whether one is open.
    return tempSubController && !tempSubController->IsClosed() ? tempSubController.data() : nullptr;
}

QString TControllerProposalNew::ReportPageFile()
{
    return QDir(GetHTMLTempFolder()).filePath(QStringLiteral("tempReport.html"));
}
// ---- computing and showing

void TControllerProposalNew::Recalculate()
{
    {
        // The inner block ends the lock before the view is touched. Both calculations and the
        // publishing share one lock, so a report request sees either the old figures or the
        // complete new ones.
        TEngineLock lock(serviceModel);
        const QString id = FOApplication().currentProposalID;
        measureEngine->CalculateViewItemDataForProposal(id);
        measureEngine->CalculateSavingsAndCost(id);
        if (serviceModel)
            PublishProjection();
    }
    view.layUtilityMissing->setVisible(!measureEngine->ResultProjection().usedButMissingUtilities.empty());
}

void TControllerProposalNew::PublishProjection()
{
    // The model gets the address of the engine's projection, not a copy, so the engine must
    // outlive its use by the service. The caller holds the lock and has made sure that
    // serviceModel and currentProposal are set.
    serviceModel->resultProjections = &measureEngine->ResultProjection();
    // The engine hands its projection out as const; the cast lets the proposal's texts be written
    // into that same object, where the service finds them beside the figures.
    auto& projection = const_cast<ProposalResultProjections&>(measureEngine->ResultProjection());
    projection.proposalID = currentProposal->id;
    projection.proposalName = currentProposal->title;
    projection.proposalDescription = currentProposal->assumptions;
}

// Discards the rows and builds new ones from the engine, so callers first run StoreItemCosts or
// StoreChange, or the user's edits would be lost. The report data is prepared after the
// calculation because it depends on the new results, and the flag is cleared last, when rows and
// engine agree.
void TControllerProposalNew::RefreshAll()
{
    BuildProposedItemRows();
    ApplyFundingSourceCosts();
    BuildExtraLineDTOs();
    Recalculate();
    PrepareReportData();
    LoadSelectedReport();
    ShowGrids();
    UpdateProposalTitles();
    ShowAllocationIncentive();
    isModified = false;
}

void TControllerProposalNew::ShowGrids()
{
    view.RefreshItemGrid();
    view.RefreshExtraLineGrids();
}

void TControllerProposalNew::StoreAndRefreshOnTabChange()
{
    // The tab can change outside a visit, when there is no engine.
    if (!measureEngine)
        return;
    if (isModified) {
        // This puts the edits into the engine and the file's texts without saving the file, so
        // changePending keeps its value and leaving still stores what was pending.
        StoreItemCosts();
        RefreshAll();
        QApplication::beep();
    } else if (view.tcProposalView->currentIndex() == 1) {
        // Lines the report page added or changed through the service show when the user turns to them.
        RefreshExtraLines();
    }
    // Comes last so that a report loaded now is made from the recomputed results.
    ShowDueReport();
}

void TControllerProposalNew::UpdateProposalTitles()
{
    const auto& proposals = measureEngine->GetProposals().items;
    const int n = int(proposals.size());
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (proposals[size_t(i)].get() == currentProposal)
            k = i + 1;
    // k counts from 1. The second of three proposals shows "2 of 3 proposals" with both arrows
    // enabled; on the third, k equals n and the next arrow is disabled. A read-only file keeps the
    // arrows and loses adding and deleting.
    view.lblProposalTitle->setText(currentProposal ? currentProposal->title : QString());
    view.lblProposalSubTitle->setText(QStringLiteral("%1 of %2 proposals").arg(k).arg(n));
    view.btnPreviousProposal->setEnabled(k != 1);
    view.btnNextProposal->setEnabled(k != n);
    view.btnAddProposal->setEnabled(!readOnly);
    view.btnDeleteProposal->setEnabled(!readOnly);
}

void TControllerProposalNew::ShowProposalFilter()
{
    const QString filter = currentProposal ? currentProposal->classIdentifierFilter : QString();
    view.edtFilterClassType->setText(filter);
    // The split list also turns a grid row into its DTO in ProposedItemCellClick, so it has to
    // change together with the filter shown.
    filterItems = commatext::Split(filter);
}

// ---- proposals

void TControllerProposalNew::SwitchToProposal(const QString& id)
{
    // Must come first: the rows and currentProposal still describe the proposal being left, and
    // its allocation is written to it here. For a read-only file nothing is stored and the switch
    // goes on.
    StoreChange();
    FOApplication().currentProposalID = id;
    currentProposal = measureEngine->GetProposal(id);
    ShowProposalFilter();
    // Each proposal keeps its own allocation.
    proposalDTOs->fundingSourceName = currentProposal ? currentProposal->selectedFundingSourceName : QString();
    ShowAllocation();
    ShowRateBoxes();
    RefreshAll();
}

void TControllerProposalNew::AddProposal()
{
    if (readOnly || !measureEngine)
        return;
    // The edits go into the engine before the new proposal copies costs and prices from its
    // neighbour, and before RefreshAll replaces the rows.
    StoreItemCosts();
    QString title;
    // Takes the lowest free number, not the count plus one: with "Proposal 1" and "Proposal 3"
    // present, the new title is "Proposal 2".
    for (int n = 1;; ++n) {
        title = QStringLiteral("Proposal %1").arg(n);
        const auto& proposals = measureEngine->GetProposals().items;
        if (std::none_of(proposals.begin(), proposals.end(), [&](const auto& p) { return p->title == title; }))
            break;
    }
    QString id;
    {
        TEngineLock lock(serviceModel);
        id = measureEngine->AddProposal(title, QString());
        measureEngine->UseAllFirstOptionsInProposal(id);
        const auto& proposals = measureEngine->GetProposals().items;
        if (proposals.size() > 1)
            measureEngine->CopyProposalCostAndPricing(proposals[proposals.size() - 2]->id, id);
        // The new proposal starts on the allocation shown.
        measureEngine->GetProposal(id)->selectedFundingSourceName = proposalDTOs->fundingSourceName;
    }
    FOApplication().currentProposalID = id;
    currentProposal = measureEngine->GetProposal(id);
    ShowProposalFilter();
    ShowRateBoxes();
    SaveFile();
    RefreshAll();
}

void TControllerProposalNew::DoDeleteProposal()
{
    if (readOnly || !measureEngine)
        return;
    // Keeps the rule that a file has at least one proposal; the code after the deletion relies on
    // it when it takes the front of the list.
    if (measureEngine->GetProposals().items.size() <= 1) {
        MessageService().ShowMessage(QStringLiteral("Could not delete proposal. There must be at least one proposal"));
        return;
    }
    MessageService().ConfirmDeletion(QStringLiteral("Do you want to delete the current Proposal?"), [this](bool yes) {
        // The answer comes through a callback, possibly after the visit has ended, so the engine
        // is checked again.
        if (!yes || !measureEngine)
            return;
        {
            TEngineLock lock(serviceModel);
            measureEngine->DeleteProposal(FOApplication().currentProposalID);
        }
        // The proposal behind this pointer is gone. SwitchToProposal begins by storing, and with
        // no current proposal and no rows it has nothing of the deleted one to write back.
        currentProposal = nullptr;
        proposalDTOs->proposedItemCostOptionsDTO.clear();
        SwitchToProposal(measureEngine->GetProposals().items.front()->id);
        SaveFile();
    });
}

void TControllerProposalNew::ShowNextProposal()
{
    if (!measureEngine)
        return;
    const auto& proposals = measureEngine->GetProposals().items;
    // Written as k + 1 < size because size is unsigned: size - 1 would wrap round for an empty
    // list. The last proposal has no next, so nothing happens there.
    for (size_t k = 0; k + 1 < proposals.size(); ++k)
        if (proposals[k]->id == FOApplication().currentProposalID) {
            SwitchToProposal(proposals[k + 1]->id);
            return;
        }
}

void TControllerProposalNew::ShowPreviousProposal()
{
    if (!measureEngine)
        return;
    const auto& proposals = measureEngine->GetProposals().items;
    // Starts at 1 because the first proposal has no previous one.
    for (size_t k = 1; k < proposals.size(); ++k)
        if (proposals[k]->id == FOApplication().currentProposalID) {
            SwitchToProposal(proposals[k - 1]->id);
            return;
        }
}

void TControllerProposalNew::StampProposal(const std::function<void()>& change)
{
    // The change and its stamp share one lock, so the report service cannot read one without the
    // other. The proposal must be set.
    TEngineLock lock(serviceModel);
    if (change)
        change();
    measureEngine->UpdateLastChanged(currentProposal->id);
}

// ---- proposed items

void TControllerProposalNew::BuildProposedItemRows()
{
    TEngineLock lock(serviceModel);
    // The old options and the rows built on them go before the engine collects the new ones, all
    // under one lock.
    proposalOptionItems.reset();
    proposalDTOs->proposedItemCostOptionsDTO.clear();
    proposalOptionItems = measureEngine->CollectItemsAndReplacementOptionsForFile(true, currentProposal->id, true);
    proposalDTOs->BuildRows(*proposalOptionItems);
}

// Works in two passes over the rows: the use marks first, then the costs and prices. Each pass
// skips rows that still equal what was last stored, so running it twice writes nothing new to the
// transformations. The engine's texts then go into the file object; saving is left to StoreInFile.
void TControllerProposalNew::StoreItemCosts()
{
    if (readOnly || !measureEngine || !proposalDTOs)
        return;
    TEngineLock lock(serviceModel);
    const auto rows = proposalDTOs->AllRows();
    for (const TProposalItemCostDTO* row : rows) {
        if (row->use == row->wasUsed)
            continue;
        auto mark = [&](const QString& measureID, const QString& transformationID, const QString& areaID) {
            TransformationV1* t = measureEngine->GetTransformation(measureID, transformationID);
            if (!t || !t->actionV1)
                return;
            // A transformation can have targets in several areas; only those in the row's area
            // take the mark.
            for (const auto& target : t->actionV1->targets)
                if (target->areaCompareID == areaID)
                    target->usedInProposal = row->use;
        };
        for (const auto* entry : row->instances)
            mark(entry->responsibleMeasureID, entry->transformationID, entry->areaID);
        for (const auto* entry : row->associatedInstances)
            mark(entry->responsibleMeasureID, entry->transformationID, entry->areaID);
    }
    for (TProposalItemCostDTO* row : rows) {
        // The mark just written becomes the baseline for the next comparison.
        row->wasUsed = row->use;
        if (row->CurrentValues() == row->storedValues)
            continue;
        // Only the values the user moved in the row: its options may stand in other areas at other
        // prices, and each keeps what the user did not touch.
        const auto& [priceMaterial, priceLabor, materialTax, installationTax, costMaterial, costLabor, funding] =
            row->storedValues;
        // Suppose the row was stored at 100 and an option elsewhere has its own price of 120. If
        // the row still says 100, the option keeps 120; if the user made it 110, the option
        // becomes 110.
        const auto moved = [](const auto& now, const auto& before, const auto& own) { return now != before ? now : own; };
        auto store = [&](const QString& measureID, const QString& transformationID) {
            TransformationV1* t = measureEngine->GetTransformation(measureID, transformationID);
            if (!t)
                return;
            // A removal, or a transformation without an action, has no item to buy: the row's
            // labor cost becomes its deinstallation cost and the other values are written as zero.
            if (IsRemoval(*t) || !t->actionV1) {
                measureEngine->UpdateItemCosts(transformationID, 0, moved(row->costLabor, costLabor, t->optionalDeinstallationCost.Value()),
                                               0, 0, 0, 0, 0, 0, 0, measureID, QString());
                return;
            }
            // The grid carries no maintenance costs: what other screens stored stays.
            const TransformationActionV1& a = *t->actionV1;
            measureEngine->UpdateItemCosts(
                transformationID, moved(row->costMaterial, costMaterial, a.unitItemCost.Value()),
                moved(row->costLabor, costLabor, a.unitInstallationCost.Value()), a.unitMaintenanceItemCost,
                a.unitMaintenanceLaborCost, a.unitMaintenanceOtherCost, moved(row->priceMaterial, priceMaterial, a.unitItemPrice.Value()),
                moved(row->priceLabor, priceLabor, a.unitInstallationPrice.Value()),
                moved(row->materialTax, materialTax, a.unitMaterialTax.Value()),
                moved(row->installationTax, installationTax, a.unitInstallationTax.Value()), measureID,
                moved(row->fundingSourceName, funding, a.selectedFundingSourceName));
        };
        for (const auto* entry : row->instances)
            store(entry->responsibleMeasureID, entry->transformationID);
        for (const auto* entry : row->associatedInstances)
            store(entry->responsibleMeasureID, entry->transformationID);
        // Set once all instances have been written, so that the next call compares with what the
        // engine now holds.
        row->storedValues = row->CurrentValues();
    }
    // Null while a deletion is under way, when there is no proposal to take the allocation.
    if (currentProposal)
        currentProposal->selectedFundingSourceName = proposalDTOs->fundingSourceName;
    measureEngine->UpdateFile();
}

void TControllerProposalNew::SaveFile()
{
    // Leaves the rows out, unlike StoreChange: for callers that have changed the engine directly.
    StoreInFile([this] {
        TEngineLock lock(serviceModel);
        measureEngine->UpdateFile();
    });
}

void TControllerProposalNew::StoreChange()
{
    // A refused store leaves changePending as it was, so a change already pending is tried again
    // on leaving.
    if (StoreInFile([this] { StoreItemCosts(); }))
        changePending = false;
}

bool TControllerProposalNew::StoreInFile(const std::function<void()>& write)
{
    if (readOnly || !measureEngine)
        return false;
    const TEditAnswer answer = CaseEdits().StoreEngineMeasures(FOApplication().CurrentFile(), write);
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    return bool(answer);
}

void TControllerProposalNew::ProposedItemCellClick(int column, int row)
{
    // The use mark and the price columns change the file; a tap on the others does nothing.
    const bool opensPrices = column == 3 || column == 4 || column == 7 || column == 8;
    // RefuseChangeOfDoneFile is asked last, so a tap on a column that changes nothing never
    // reaches it.
    if (!proposalDTOs || (column != 0 && !opensPrices) || RefuseChangeOfDoneFile())
        return;
    // The row number counts the rows shown, so the filter is needed to find the DTO behind it.
    TProposalItemCostDTO* r = proposalDTOs->GetProposalItemCostDTOByRow(row, filterItems);
    if (!r)
        return;
    if (column == 0) {
        isModified = true;
        if (r->use) {
            // Tapping the ticked option clears it and leaves its group with none in use.
            r->use = false;
        } else {
            // Options of one group exclude each other. With A ticked, a tap on B clears A and
            // ticks B; both then differ from wasUsed, so StoreItemCosts writes both.
            if (TProposedItemCostOptionsDTO* group = proposalDTOs->GetOptionsGroupByOption(r))
                for (auto& option : group->options)
                    option->use = false;
            r->use = true;
        }
        view.RefreshItemGrid();
        // Stamped before storing, so that the time of the change is saved along with it.
        StampProposal();
        StoreChange();
    } else {
        OpenItemCostDialog(*r, row);
    }
}

void TControllerProposalNew::OpenItemCostDialog(TProposalItemCostDTO& r, int gridRow)
{
    if (OpenDialog())
        return;
    auto* dialog = new TSubControllerProposalItemCost(&view);
    dialog->dto.title = r.proposedItemName;
    dialog->dto.priceMaterial = r.priceMaterial;
    dialog->dto.priceLabor = r.priceLabor;
    dialog->dto.costMaterial = r.costMaterial;
    dialog->dto.costLabor = r.costLabor;
    dialog->dto.taxMaterial = r.materialTax;
    dialog->dto.taxInstallation = r.installationTax;
    dialog->dto.row = gridRow;
    dialog->OnClose = [this, dialog](TSubControllerBase&, TDialogResult result) {
        // The row is looked up again by its grid number instead of keeping r, since the rows may
        // have been rebuilt or released while the dialog was open.
        TProposalItemCostDTO* row = proposalDTOs ? proposalDTOs->GetProposalItemCostDTOByRow(dialog->dto.row, filterItems) : nullptr;
        if (!row)
            return;
        row->priceMaterial = dialog->dto.priceMaterial;
        row->priceLabor = dialog->dto.priceLabor;
        row->costMaterial = dialog->dto.costMaterial;
        row->costLabor = dialog->dto.costLabor;
        row->materialTax = dialog->dto.taxMaterial;
        row->installationTax = dialog->dto.taxInstallation;
        StampProposal();
        // Makes the next change of tab recompute, whichever way the dialog closed. The values are
        // taken in both cases; Done decides whether they are stored now or on leaving.
        isModified = true;
        view.RefreshItemGrid();
        if (result == TDialogResult::Done) {
            StoreChange();
            ShowMarginMethodChosenInDialog();
        } else {
            changePending = true;
        }
    };
    tempSubController = dialog;
    dialog->Present(&view);
}
