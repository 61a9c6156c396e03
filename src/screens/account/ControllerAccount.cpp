/*
 * Moves account data between the settings and the page's edits, and runs the change to another
 * account. BeforeEnterView fills the edits; PasswordLeft and ExternalCredentialsLeft write them
 * back, the latter also saving to the local database. Service mode runs from the dialog through a
 * short timer to ServiceDialogClosed, then to Wipe and through a second timer to Welcome. The
 * wiped flag links the two halves: once set, it stops the edits from being written back until the
 * view is entered again.
 */
#include "screens/account/ControllerAccount.h"

#include "app/BuildInfo.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/MessageService.h"
#include "app/WaitMessage.h"
#include "model/Entities.h"
#include "screens/account/Account.h"
#include "screens/account/ServiceMode.h"
#include "screens/common/GuardedConnect.h"
#include "screens/start/SyncScreenSteps.h"
#include "shell/ToolHeaders.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TControllerAccount::TControllerAccount(TAccount& frame) : view(frame)
{
    timer.setSingleShot(true);
    timer.setInterval(kWelcomeDelayMs);
    deferredCloseTimer.setSingleShot(true);
    deferredCloseTimer.setInterval(kDeferredCloseMs);
    // Neither this screen nor the one below it stays on the way back from Welcome.
    connectGuarded(&timer, &QTimer::timeout, this,
                   [] { FOApplication().presentationController.PresentViewWithRemoveCurrent(TViewEnum::Welcome, true); });
    connectGuarded(&deferredCloseTimer, &QTimer::timeout, this, [this] { ServiceDialogClosed(); });
}

// Defined here because the unique_ptr deletes a header part that the class declaration only knows
// by a forward declaration.
TControllerAccount::~TControllerAccount() = default;

void TControllerAccount::PrepareView()
{
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(*view.ToolHeaderSimple1);
}

void TControllerAccount::BeforeEnterView()
{
    // Entering refills the edits from the current settings, so they may be stored again.
    wiped = false;
    if (cpToolHeaderSimple)
        cpToolHeaderSimple->Initialize();
    const auto settings = CurrentSettings();
    view.edtUsername->setText(settings->Username());
    view.lblCompany->setText(settings->Company());
    view.edtPassword->setText(settings->Password());
    view.ToolHeaderSimple1->lblUserName->setText(settings->Username());
    view.lblVersion->setText(QStringLiteral("URL: %1, %2").arg(settings->PortalURL(), GetBuildString()));
    const TFOUserData& data = *settings->UserData();
    view.edtExternalUserID->setText(data.externalSystemUserID().GetValueOrDefault());
    view.edtExternalUserPassword->setText(data.externalSystemUserPWD().GetValueOrDefault());
}

void TControllerAccount::AfterEnterView()
{
    view.memStatus->setPlainText(CurrentSettings()->LastSyncLog().GetValueOrDefault());
}

// Changes the settings object but calls no save itself; ExternalCredentialsLeft, which calls this
// first, saves the row.
void TControllerAccount::PasswordLeft()
{
    // Wipe has emptied the edit by now, and storing it would put an empty password into the new
    // account's settings.
    if (wiped)
        return;
    const auto settings = CurrentSettings();
    if (view.edtPassword->text() != settings->Password())
        settings->SetPassword(view.edtPassword->text());
}

void TControllerAccount::BeforeLeaveView()
{
    ExternalCredentialsLeft();
}

void TControllerAccount::ExternalCredentialsLeft()
{
    if (wiped)
        return;
    // The password field counts as left too, whether or not it had the focus.
    PasswordLeft();
    const auto settings = CurrentSettings();
    const auto data = settings->UserData();
    const QString externalID = view.edtExternalUserID->text();
    // Compared before the new id is set below, as afterwards the two would always be equal.
    const bool idChanged = data->externalSystemUserID().GetValueOrDefault() != externalID;
    // The mark is only ever raised here. If "A1" is stored and "A2" typed, it becomes true; a
    // second call with "A2" finds no change but keeps it true.
    data->SetisExternalSystemUserIDUpdated(NBool(data->isExternalSystemUserIDUpdated().GetValueOrDefault() || idChanged));
    data->SetexternalSystemUserID(NString(externalID));
    data->SetexternalSystemUserPWD(NString(view.edtExternalUserPassword->text()));
    LocalDB->ObjectManager().SaveOrUpdate(settings);
    LocalDB->ObjectManager().SaveOrUpdate(data);
    LocalDB->ObjectManager().Flush();
}

void TControllerAccount::CopyLog()
{
    CopyToClipboard(view.memStatus->toPlainText());
}

void TControllerAccount::ShowServiceMode()
{
    // Also covers the two timer delays, so a second click just after the dialog closed opens no
    // new one.
    if (IsServiceModeRunning())
        return;
    const auto settings = CurrentSettings();
    auto* dialog = new TSubControllerAccount(this, ServiceAccessCode());
    dialog->dto.url = settings->PortalURL();
    dialog->dto.user = settings->Username();
    dialog->OnClose = [this, dialog](TSubControllerBase&, TDialogResult) {
        // Finished outside the dialog's own close, once it has let go of its controls.
        closedDialog = dialog->dto;
        deferredCloseTimer.start();
    };
    tempSubController = dialog;
    dialog->Present(&view);
}

void TControllerAccount::ServiceDialogClosed()
{
    // Lets the version line open a dialog again, also after a cancelled one.
    tempSubController = nullptr;
    // Works on a local copy and empties the member, so the typed password does not stay in it.
    const TSubControllerAccountDTO data = closedDialog;
    closedDialog = {};
    if (!data.wantChange)
        return;
    const TUnsentWork work = FindUnsentWork();
    if (work.IsEmpty()) {
        Wipe(data);
        return;
    }
    // Work the service has not got yet goes only on the user's second word; Return keeps it.
    QPointer<TControllerAccount> self(this);
    MessageService().Confirm(
        work.Question(),
        [self, data](bool yes) {
            // The answer may come after this method has returned, hence the data held by value and
            // the QPointer, which is null if the controller has gone.
            if (yes && self)
                RunGuarded([&] { self->Wipe(data); });
        },
        TDefaultAnswer::No);
}

void TControllerAccount::Wipe(const TSubControllerAccountDTO& data)
{
    // Set before the edits are cleared, so that nothing triggered from here on stores their empty
    // text.
    wiped = true;
    for (QLineEdit* edit : {view.edtPassword, view.edtExternalUserID, view.edtExternalUserPassword})
        edit->clear();
    EnterServiceMode({data.url, data.user, data.password, false});
    // Its handler in the constructor shows Welcome after 100 ms.
    timer.start();
}
