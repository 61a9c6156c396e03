// The dialog of one extra cost or saving line of a proposal: its title and amount.
#pragma once

#include "screens/common/SubControllerBase.h"

#include <QString>

class QLineEdit;

struct TSubControllerProposalIncentiveDTO {
    QString title;
    double cost = 0;
    int row = 0;  // the caller's row; the dialog leaves it alone
    bool isSaving = false;
};

class TSubControllerProposalIncentive final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerProposalIncentiveDTO;
    explicit TSubControllerProposalIncentive(QObject* owner);

    DTO dto;
    QLineEdit* edtTitle = nullptr;
    QLineEdit* edtIncentive = nullptr;

protected:
    void FillView() override;
    bool Accept() override;
};
