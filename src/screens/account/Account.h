// The account screen's frame: the signed-in account (company, user name, password, the external
// system's credentials), the last synchronisation's log with its copy button, and the line with the
// service address and build that opens service mode.
#pragma once

#include "screens/account/ControllerAccount.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TCorvaneButton;
class TNavigationHeader;
class TToolHeaderSimple;

class TAccount : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under Account.
    explicit TAccount(QWidget* parent = nullptr);
    ~TAccount() override;

    TControllerAccount& Controller() { return *controller; }

    TToolHeaderSimple* ToolHeaderSimple1;
    TNavigationHeader* NavigationHeader1;
    QLabel* lblCompany;
    QWidget* rectCredentials;
    QLineEdit* edtUsername;
    QLineEdit* edtPassword;
    QLineEdit* edtExternalUserID;
    QLineEdit* edtExternalUserPassword;
    QPlainTextEdit* memStatus;
    TCorvaneButton* btnCopyToClipboard;
    QPushButton* lblVersion;  // a grey line that reacts to clicks

private:
    QWidget* BuildCredentials();

    std::unique_ptr<TControllerAccount> controller;
};
