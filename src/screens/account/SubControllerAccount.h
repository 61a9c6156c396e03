// The "Enter Service Mode" dialog: the service access code, a warning that every local data goes,
// then the service address, user name and password of the account that takes the device over.
// It moves forward only; Cancel on any page (or a click beside it, or Escape) changes nothing.
#pragma once

#include "screens/common/SubControllerBase.h"

class QLabel;
class QLineEdit;
class QStackedWidget;

struct TSubControllerAccountDTO {
    QString url;
    QString user;
    QString password;
    bool wantChange = false;  // the user confirmed service mode
};

class TSubControllerAccount final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerAccountDTO;
    // `accessCode`: what the first page must be given, exactly.
    TSubControllerAccount(QObject* owner, QString accessCode);

    enum Stage { PasswordStage, WarningStage, DataStage };
    int StageIndex() const { return stageIndex; }

    DTO dto;
    QStackedWidget* tcFlow = nullptr;
    QLabel* lblServicePasswordMessage = nullptr;
    QLineEdit* edtServicePassword = nullptr;
    QLineEdit* edtServiceURL = nullptr;
    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtUserName = nullptr;
    QLabel* lblPasswordInvalid = nullptr;

protected:
    void FillView() override;
    // Next: each page but the last moves on and keeps the dialog open.
    bool Accept() override;
    void Discard() override { dto.wantChange = false; }

private:
    QWidget* BuildPasswordPage();
    QWidget* BuildWarningPage();
    QWidget* BuildDataPage();
    void ShowStage(int stage);

    QString accessCode;
    int stageIndex = PasswordStage;
};
