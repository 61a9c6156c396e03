/*
 * Shows the title and amount held in dto in two boxes, and copies them back only in Accept, so
 * edits stay in the boxes until then.
 */
#include "screens/proposals/SubControllerProposalIncentive.h"

#include "screens/proposals/ProposalDialogRows.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace proposaldialogs;

TSubControllerProposalIncentive::TSubControllerProposalIncentive(QObject* owner) : TSubControllerBase(owner)
{
    frameShare = {0.8, 0.8};
}

void TSubControllerProposalIncentive::FillView()
{
    view->lblTitle->setText(dto.isSaving ? QStringLiteral("Additional Saving") : QStringLiteral("Additional Cost"));
    edtTitle = new QLineEdit(dto.title, view->content);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtIncentive = NewNumberBox(QStringLiteral("edtIncentive"), view->content);
    ShowNumber(*edtIncentive, dto.cost);
    QGridLayout* grid = NewRowGrid(view->content);
    AddRow(*grid, QStringLiteral("Title"), edtTitle);
    AddRow(*grid, QStringLiteral("Amount"), edtIncentive);
    // The empty row after the last one takes the spare height, keeping both rows at the top.
    grid->setRowStretch(grid->rowCount(), 1);
}

bool TSubControllerProposalIncentive::Accept()
{
    // isSaving only picks the heading in FillView; it goes back to the caller unchanged.
    dto.cost = NumberIn(*edtIncentive);
    dto.title = edtTitle->text();
    return true;
}
