/*
 * Builds the account page from Qt widgets and connects their signals to the TControllerAccount it
 * owns. The constructor stacks headers, company name, credentials, sync log and version line, then
 * creates the controller. The page takes no decisions itself: the controller fills the public
 * widgets when the view is entered and reads the edits back when one is completed, when typing
 * pauses and when the view is left. The widgets must therefore exist before the signals are
 * connected and the controller is registered.
 */
#include "screens/account/Account.h"

#include "app/FOApplication.h"
#include "app/WaitMessage.h"
#include "components/CorvaneButton.h"
#include "components/PartNavigationHeader.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/FieldCompletion.h"
#include "screens/common/FormEdit.h"
#include "screens/common/GuardedConnect.h"
#include "screens/start/SyncScreenParts.h"
#include "shell/PartColors.h"
#include "shell/ToolHeaders.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr quint32 kAccountBackground = 0xFFE5F2E4;
constexpr int kAccountColumnWidth = 640;

}

TAccount::TAccount(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Account1"));
    SetFill(this, kAccountBackground);
    auto* headers = new QWidget;
    ToolHeaderSimple1 = new TToolHeaderSimple(headers);
    ToolHeaderSimple1->setObjectName(QStringLiteral("ToolHeaderSimple1"));
    NavigationHeader1 = new TNavigationHeader(headers);
    NavigationHeader1->setFixedHeight(64);
    NavigationHeader1->lblTitle->setText(QStringLiteral("Account"));
    NavigationHeader1->lblSubTitle->setText(QStringLiteral("Change Your Account Settings"));
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);
    auto* headerColumn = new QVBoxLayout(headers);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(0);
    headerColumn->addWidget(ToolHeaderSimple1);
    headerColumn->addWidget(NavigationHeader1);

    // A flat button rather than a label, because the line has to emit clicked. Without a focus
    // policy it takes no focus from an edit when it is clicked.
    lblVersion = new QPushButton;
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFlat(true);
    lblVersion->setFocusPolicy(Qt::NoFocus);
    lblVersion->setMinimumHeight(40);
    // The selector matches the object name set above, so renaming the button means changing the
    // style sheet too.
    lblVersion->setStyleSheet(QStringLiteral("#lblVersion { border: none; background: transparent; color: grey; "
                                             "text-align: right; padding-right: 8px; font-size: 12px; }"));

    // The version line goes in here together with the headers; everything added to the returned
    // layout afterwards lands in the centred column, in the order of the calls.
    QVBoxLayout* content = LayOutCentredColumn(*this, headers, kAccountColumnWidth, lblVersion);
    content->addWidget(NewTextLabel(QStringLiteral("Your account is provided by"), 16, Qt::AlignCenter));
    lblCompany = NewTextLabel(QString(), 18, Qt::AlignCenter);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    // The font is changed in a copy and set back, since changing the copy alone has no effect on
    // the label.
    QFont bold = lblCompany->font();
    bold.setBold(true);
    lblCompany->setFont(bold);
    content->addWidget(lblCompany);
    // Creates the four edits that the connections below use, so it has to come before them.
    content->addWidget(BuildCredentials());
    content->addWidget(NewTextLabel(QStringLiteral("Last Sync Log:"), 16));
    memStatus = new QPlainTextEdit;
    memStatus->setObjectName(QStringLiteral("memStatus"));
    memStatus->setReadOnly(true);
    memStatus->setMinimumHeight(160);
    // The stretch factor gives the log the column's spare height; the rows around it have none.
    content->addWidget(memStatus, 1);
    btnCopyToClipboard = NewTouchButton(QStringLiteral("Copy sync log to clipboard"), QStringLiteral("btnCopyToClipboard"));
    content->addWidget(btnCopyToClipboard);

    // The controller keeps a reference to this frame and the frame owns the controller, so neither
    // is used without the other. Its constructor only sets up timers and touches none of the
    // widgets.
    controller = std::make_unique<TControllerAccount>(*this);
    TControllerAccount* account = controller.get();
    connectGuarded(NavigationHeader1->btnLeft, &QPushButton::clicked, this,
                   [] { FOApplication().presentationController.BackWithWaitMessage(ApplicationWaitMessage()); });
    // With the controller as context: the fields lose their focus while the page is destroyed, after
    // the controller has gone.
    connectGuarded(edtPassword, &QLineEdit::editingFinished, account, [account] { account->PasswordLeft(); });
    // Both edits share one handler, which stores the two values and the password together, so it
    // does not matter which of them was completed.
    for (QLineEdit* external : {edtExternalUserID, edtExternalUserPassword})
        connectGuarded(external, &QLineEdit::editingFinished, account, [account] { account->ExternalCredentialsLeft(); });
    // Typed and left standing, they are kept all the same once typing pauses.
    OnTypingPause({edtExternalUserID, edtExternalUserPassword}, account, [this, account] {
        // BeforeLeaveView stores the fields on the way out, so a pause that ends on a hidden page
        // has nothing left to do.
        if (isVisible())
            account->ExternalCredentialsLeft();
    });
    connectGuarded(btnCopyToClipboard, &QPushButton::clicked, this, [account] { account->CopyLog(); });
    connectGuarded(lblVersion, &QPushButton::clicked, this, [account] { account->ShowServiceMode(); });
    // Registered last, when all widgets the controller reaches through its reference are in place.
    // Only a plain pointer is passed; the ownership stays with the frame.
    FOApplication().presentationController.RegisterViewController(TViewEnum::Account, account);
}

TAccount::~TAccount() = default;

QWidget* TAccount::BuildCredentials()
{
    rectCredentials = new QWidget;
    rectCredentials->setObjectName(QStringLiteral("rectCredentials"));
    rectCredentials->setAttribute(Qt::WA_StyledBackground);
    rectCredentials->setStyleSheet(QStringLiteral("#rectCredentials { background-color: white; border: 1px solid #B3B3B3; }"));
    edtUsername = NewFormEdit(QStringLiteral("edtUsername"));
    // The user name is for display: it is filled on entry, and the controller never reads it back
    // from this edit.
    edtUsername->setEnabled(false);
    edtPassword = NewFormEdit(QStringLiteral("edtPassword"), QString(), true);
    edtExternalUserID = NewFormEdit(QStringLiteral("edtExternalUserID"));
    edtExternalUserPassword = NewFormEdit(QStringLiteral("edtExternalUserPassword"), QString(), true);
    auto* grid = new QGridLayout(rectCredentials);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setVerticalSpacing(10);
    const std::pair<QString, QLineEdit*> rows[] = {{QStringLiteral("Username"), edtUsername},
                                                   {QStringLiteral("Password"), edtPassword},
                                                   {QStringLiteral("External User ID"), edtExternalUserID},
                                                   {QStringLiteral("External User Password"), edtExternalUserPassword}};
    int row = 0;
    // One grid row per pair, in the order of the array: Username gets row 0 and External User
    // Password row 3. The caption and its edit share a row because the counter goes up only in the
    // second call.
    for (const auto& [caption, edit] : rows) {
        grid->addWidget(NewTextLabel(caption, 16), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    return rectCredentials;
}
