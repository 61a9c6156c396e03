/*
 * Edits a copy of one item's figures in boxes: FillView shows the dto, the two Apply buttons work
 * out some boxes from others, and Accept reads the boxes back into the dto. The steps build on
 * each other, costs giving prices and prices giving taxes, but each runs only when its button is
 * clicked. A changed cost or margin therefore needs Apply for the margin first and then Apply for
 * the tax.
 */
#include "screens/proposals/SubControllerProposalItemCost.h"

#include "app/FOApplication.h"
#include "model/QIRASettings.h"
#include "screens/common/GuardedConnect.h"
#include "screens/proposals/ProposalDialogRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace proposaldialogs;

namespace {
QPushButton* NewApplyButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("Apply"), parent);
    button->setObjectName(name);
    button->setFixedWidth(80);
    return button;
}
}

TSubControllerProposalItemCost::TSubControllerProposalItemCost(QObject* owner) : TSubControllerBase(owner)
{
    frameShare = {0.8, 0.8};
}

// Makes all the boxes before filling them, and connects the buttons last, when everything their
// handlers read exists.
void TSubControllerProposalItemCost::FillView()
{
    view->lblTitle->setText(QStringLiteral("Cost and price for %1").arg(dto.title));
    QWidget* content = view->content;
    edtCostMaterial = NewNumberBox(QStringLiteral("edtCostMaterial"), content);
    edtCostLabor = NewNumberBox(QStringLiteral("edtCostLabor"), content);
    edtPriceMargin = NewNumberBox(QStringLiteral("edtPriceMargin"), content);
    cbMarginSelector = NewApplySelector(QStringLiteral("cbMarginSelector"), content);
    btnApplyMargin = NewApplyButton(QStringLiteral("btnApplyMargin"), content);
    edtPriceMaterial = NewNumberBox(QStringLiteral("edtPriceMaterial"), content);
    edtPriceLabor = NewNumberBox(QStringLiteral("edtPriceLabor"), content);
    edtTax = NewNumberBox(QStringLiteral("edtTax"), content);
    cbTaxSelector = NewApplySelector(QStringLiteral("cbTaxSelector"), content);
    btnApplyTax = NewApplyButton(QStringLiteral("btnApplyTax"), content);
    edtTaxMaterial = NewNumberBox(QStringLiteral("edtTaxMaterial"), content);
    edtTaxInstallation = NewNumberBox(QStringLiteral("edtTaxInstallation"), content);

    QGridLayout* grid = NewRowGrid(content);
    AddRow(*grid, QStringLiteral("Material Cost"), edtCostMaterial);
    AddRow(*grid, QStringLiteral("Labor Cost"), edtCostLabor);
    AddRow(*grid, QStringLiteral("Margin [%]"), edtPriceMargin, cbMarginSelector, btnApplyMargin);
    AddRow(*grid, QStringLiteral("Material Price"), edtPriceMaterial);
    AddRow(*grid, QStringLiteral("Labor Price"), edtPriceLabor);
    AddRow(*grid, QStringLiteral("Tax [%]"), edtTax, cbTaxSelector, btnApplyTax);
    AddRow(*grid, QStringLiteral("Material Tax"), edtTaxMaterial);
    AddRow(*grid, QStringLiteral("Installation Tax"), edtTaxInstallation);
    grid->setRowStretch(grid->rowCount(), 1);

    ShowNumber(*edtPriceMaterial, dto.priceMaterial);
    ShowNumber(*edtPriceLabor, dto.priceLabor);
    ShowNumber(*edtCostMaterial, dto.costMaterial);
    ShowNumber(*edtCostLabor, dto.costLabor);
    ShowNumber(*edtTaxMaterial, dto.taxMaterial);
    ShowNumber(*edtTaxInstallation, dto.taxInstallation);
    // The margin is not part of the dto, so each opening starts at 10 percent, whatever margin led
    // to the prices shown. It changes no price until applied.
    ShowNumber(*edtPriceMargin, 10);
    TFOApplication& application = FOApplication();
    // Both selectors start from the one stored choice, which is used directly as a row index. The
    // order of the selector's entries is therefore part of the meaning of the saved setting.
    const int method = application.StartupObject().Settings()->ApplyPriceMethod().GetValueOrDefault();
    cbMarginSelector->setCurrentIndex(method);
    cbTaxSelector->setCurrentIndex(method);

    connectGuarded(btnApplyMargin, &QPushButton::clicked, this, [this] { ApplyMargin(); });
    connectGuarded(btnApplyTax, &QPushButton::clicked, this, [this] { ApplyTax(); });
}

// Works from what the boxes show, not from the dto, so costs typed since opening count. A material
// cost of 200 with a margin of 10 gives a factor of 1.1 and a price of 220. The margin is added on
// top of the cost; it is not a share of the price.
void TSubControllerProposalItemCost::ApplyMargin()
{
    const double factor = 1 + NumberIn(*edtPriceMargin) / 100;
    const int index = cbMarginSelector->currentIndex();
    // Two separate tests rather than an either-or, so one choice can cover both material and
    // labor. A price the choice leaves out keeps its figure.
    if (AppliesToMaterial(index))
        ShowNumber(*edtPriceMaterial, NumberIn(*edtCostMaterial) * factor);
    if (AppliesToLabor(index))
        ShowNumber(*edtPriceLabor, NumberIn(*edtCostLabor) * factor);
}

// Takes the tax from the price boxes, including prices typed by hand. A material price of 220 at 5
// percent gives a tax of 11. The result is the tax amount alone, so the rate has no 1 added as the
// margin factor has.
void TSubControllerProposalItemCost::ApplyTax()
{
    const double rate = NumberIn(*edtTax) / 100;
    const int index = cbTaxSelector->currentIndex();
    if (AppliesToMaterial(index))
        ShowNumber(*edtTaxMaterial, NumberIn(*edtPriceMaterial) * rate);
    if (AppliesToLabor(index))
        ShowNumber(*edtTaxInstallation, NumberIn(*edtPriceLabor) * rate);
}

bool TSubControllerProposalItemCost::Accept()
{
    // The amounts are stored as shown, whether applied or typed; the two percentages are not kept.
    dto.priceMaterial = NumberIn(*edtPriceMaterial);
    dto.priceLabor = NumberIn(*edtPriceLabor);
    dto.costMaterial = NumberIn(*edtCostMaterial);
    dto.costLabor = NumberIn(*edtCostLabor);
    dto.taxMaterial = NumberIn(*edtTaxMaterial);
    dto.taxInstallation = NumberIn(*edtTaxInstallation);
    // Saved here and not in ApplyMargin, so trying out a margin leaves the setting alone. The tax
    // selector's choice is not saved.
    FOApplication().StartupObject().Settings()->SetApplyPriceMethod(NInt(cbMarginSelector->currentIndex()));
    return true;
}
