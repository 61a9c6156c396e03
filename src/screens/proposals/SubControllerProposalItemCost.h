// The cost and price dialog of one proposed item: its material and labour costs, prices and tax
// amounts, with a margin that derives prices from costs and a tax rate that derives tax amounts from
// prices. The margin selector's choice is remembered in the settings for the next opening.
#pragma once

#include "screens/common/SubControllerBase.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

struct TSubControllerProposalItemCostDTO {
    QString title;
    double priceMaterial = 0;
    double priceLabor = 0;
    double costMaterial = 0;
    double costLabor = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    int row = 0;  // the caller's grid row; the dialog leaves it alone
};

class TSubControllerProposalItemCost final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerProposalItemCostDTO;
    explicit TSubControllerProposalItemCost(QObject* owner);

    DTO dto;
    QLineEdit* edtCostMaterial = nullptr;
    QLineEdit* edtCostLabor = nullptr;
    QLineEdit* edtPriceMargin = nullptr;
    QComboBox* cbMarginSelector = nullptr;
    QPushButton* btnApplyMargin = nullptr;
    QLineEdit* edtPriceMaterial = nullptr;
    QLineEdit* edtPriceLabor = nullptr;
    QLineEdit* edtTax = nullptr;
    QComboBox* cbTaxSelector = nullptr;
    QPushButton* btnApplyTax = nullptr;
    QLineEdit* edtTaxMaterial = nullptr;
    QLineEdit* edtTaxInstallation = nullptr;

    void ApplyMargin();
    void ApplyTax();

protected:
    void FillView() override;
    bool Accept() override;
};
