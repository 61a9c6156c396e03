// The account screen's decisions: what it shows of the signed-in account, the password taken when
// the user leaves its field, the external credentials stored when their field is completed and when
// the screen is left, the copy of
// the last synchronisation's log, and service mode (the dialog, the question about unsent work, the
// wipe and Welcome afterwards).
#pragma once

#include "app/ViewControllerBaseImpl.h"
#include "screens/account/SubControllerAccount.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class TAccount;
class TControllerPartToolHeaderSimple;

class TControllerAccount final : public QObject, public TViewControllerBaseImpl {
    Q_OBJECT
public:
    explicit TControllerAccount(TAccount& view);
    ~TControllerAccount() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    // Stores what ExternalCredentialsLeft stores, the password included.
    void BeforeLeaveView() override;

    // The password edit was left: its text becomes the settings' password when it differs.
    void PasswordLeft();
    // An external credentials edit was completed (Return, or the field left): the password (when it
    // changed) and the external credentials are stored with the settings row; the external user id
    // is marked for upload when it changed. Nothing after service mode.
    void ExternalCredentialsLeft();
    void CopyLog();
    // A click on the version line: the service-mode dialog.
    void ShowServiceMode();
    TSubControllerAccount* ServiceDialog() const { return tempSubController; }
    // From the click on the version line until its dialog is finished with (and Welcome shown).
    bool IsServiceModeRunning() const { return tempSubController || deferredCloseTimer.isActive() || timer.isActive(); }

    static constexpr int kWelcomeDelayMs = 100;
    static constexpr int kDeferredCloseMs = 10;

private:
    // After the dialog has closed: a confirmed change asks about unsent work, then wipes.
    void ServiceDialogClosed();
    void Wipe(const TSubControllerAccountDTO& data);

    TAccount& view;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    QTimer timer;
    QTimer deferredCloseTimer;
    QPointer<TSubControllerAccount> tempSubController;
    TSubControllerAccountDTO closedDialog;
    // Service mode ran: the screen's fields belong to the previous user and are never stored.
    bool wiped = false;
};
