// The proposals screen's extra lines: the additional costs and savings of the proposal, changed
// in their dialog or removed from their row.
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

// ---- extra lines

void TControllerProposalNew::BuildExtraLineDTOs()
{
    // The lock is held until both lists are rebuilt, because they are read from the proposal,
    // which the report page can change through its service.
    TEngineLock lock(serviceModel);
    // Row k of a grid is element k here, so the order of the proposal's lists is the order on
    // screen. Clearing destroys the old DTOs; a pointer or reference to one must not be kept
    // across a rebuild.
    proposalDTOs->additionalCostDTO.clear();
    proposalDTOs->additionalIncentiveDTO.clear();
    for (const auto& cost : currentProposal->additionalCosts)
        proposalDTOs->additionalCostDTO.push_back(
            std::make_unique<TExtraLineDTO>(TExtraLineDTO{cost->title, cost->cost, currentProposal->id, cost->id}));
    for (const auto& saving : currentProposal->additionalProposalIncentives)
        proposalDTOs->additionalIncentiveDTO.push_back(
            std::make_unique<TExtraLineDTO>(TExtraLineDTO{saving->title, saving->amount, currentProposal->id, saving->id}));
}

void TControllerProposalNew::RefreshExtraLines()
{
    if (!measureEngine)
        return;
    // The rows are rebuilt before the grids are refreshed, since the grid models read these lists
    // directly.
    BuildExtraLineDTOs();
    Recalculate();
    view.RefreshExtraLineGrids();
}

void TControllerProposalNew::AdditionalCostCellClick(int column, int row) { ExtraLineClick(false, column, row); }
void TControllerProposalNew::AdditionalSavingCellClick(int column, int row) { ExtraLineClick(true, column, row); }

// Column 0 holds the mark, the other columns the line's title and amount. With 3 lines, rows 0 to
// 2 are lines and row 3 is the add row: a tap on column 0 of row 3 adds a line, on column 0 of row
// 1 deletes the second line, and on column 1 or 2 of row 1 opens its dialog. Rows -1 and 4 are
// ignored.
void TControllerProposalNew::ExtraLineClick(bool isSaving, int column, int row)
{
    if (!measureEngine || OpenDialog())
        return;
    const auto& lines = isSaving ? proposalDTOs->additionalIncentiveDTO : proposalDTOs->additionalCostDTO;
    const bool isAddRow = row == int(lines.size());
    // Only the add row's mark adds a line: a tap beside it does nothing.
    if (row < 0 || row > int(lines.size()) || (isAddRow && column != 0) || RefuseChangeOfDoneFile())
        return;
    if (isAddRow) {
        isModified = true;
        StampProposal([&] {
            if (isSaving) {
                ManualIncentive* line = measureEngine->AddAdditionalProposalIncentive(currentProposal->id);
                line->title = QStringLiteral("New Savings Item");
                line->amount = 0;
            } else {
                AdditionalCostItem* line = measureEngine->AddAddtionalProposalItem(currentProposal->id);
                line->title = QStringLiteral("New Cost Item");
                line->cost = 0;
                line->marginPercent = 0;
            }
        });
        SaveFile();
        deferTimer->start();
        return;
    }
    // A copy, not a reference: a rebuild of the lists destroys the DTO, while its ids are still
    // needed for the deletion or the dialog.
    const TExtraLineDTO line = *lines[size_t(row)];
    isModified = true;
    // The delete mark removes the line without asking first.
    if (column == 0) {
        StampProposal([&] {
            if (isSaving)
                measureEngine->DeleteAdditionalProposalIncentive(line.proposalID, line.itemID);
            else
                measureEngine->DeleteAddtionalProposalItem(line.proposalID, line.itemID);
        });
        SaveFile();
        deferTimer->start();
        return;
    }
    auto* dialog = new TSubControllerProposalIncentive(&view);
    dialog->dto.title = line.costTypeName;
    dialog->dto.cost = line.cost;
    dialog->dto.row = row;
    dialog->dto.isSaving = isSaving;
    // The handler keeps the line's id instead of its row, which may no longer fit when the dialog
    // closes. Title and amount are taken over whatever the result; the result only decides between
    // saving now and leaving the change pending.
    dialog->OnClose = [this, dialog, lineID = line.itemID](TSubControllerBase&, TDialogResult result) {
        ExtraLineDialogClosed(dialog->dto.isSaving, lineID, dialog->dto.title, dialog->dto.cost);
        if (result == TDialogResult::Done)
            SaveFile();
        else
            changePending = true;
    };
    tempSubController = dialog;
    dialog->Present(&view);
}

void TControllerProposalNew::ExtraLineDialogClosed(bool isSaving, const QString& lineID, const QString& title, double amount)
{
    if (!measureEngine)
        return;
    {
        // By the line's id: the report page may have added or removed lines while the dialog was open.
        TEngineLock lock(serviceModel);
        const QString& proposalID = currentProposal->id;
        if (isSaving) {
            // Null when the line was removed in the meantime: the typed values are then dropped,
            // while the change stamp and the file update below still run.
            if (ManualIncentive* line = measureEngine->GetAdditionalProposalIncentive(proposalID, lineID)) {
                line->title = title;
                line->amount.Update(amount);
            }
        } else if (AdditionalCostItem* line = measureEngine->GetAddtionalProposalItem(proposalID, lineID)) {
            line->title = title;
            line->cost.Update(amount);
        }
        measureEngine->UpdateLastChanged(proposalID);
        measureEngine->UpdateFile();
    }
    // Called after the block has released the lock, because BuildExtraLineDTOs takes it again.
    RefreshExtraLines();
}
