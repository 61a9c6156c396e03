/*
 * Runs the service mode dialog as three stacked pages: access code, warning, account data.
 * FillView builds the pages and fills them from dto, which the owner sets before presenting the
 * dialog. The dialog's confirm button leads to Accept, which checks the current page and moves on
 * through ShowStage. Only the last page writes the edits back to dto and sets wantChange, the flag
 * the owner reads after the dialog has closed.
 */
#include "screens/account/SubControllerAccount.h"

#include "components/CorvaneButton.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/FormEdit.h"
#include "shell/PartColors.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Colours are written with the alpha byte first: 0xFFFF0000 is opaque red.
constexpr quint32 kRed = 0xFFFF0000;
constexpr quint32 kDarkOrange = 0xFFFF8C00;
const QString kCodePrompt = QStringLiteral("A password is required to enter service mode. ");

QLabel* NewLabel(const QString& text, int pixelSize, bool bold = false)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

}

// Keeps the code for Accept; the widgets are not built until FillView.
TSubControllerAccount::TSubControllerAccount(QObject* owner, QString code) : TSubControllerBase(owner), accessCode(std::move(code)) {}

void TSubControllerAccount::FillView()
{
    view->lblTitle->setText(QStringLiteral("Enter Service Mode"));
    SetTextColor(view->lblTitle, kRed);
    tcFlow = new QStackedWidget(view->content);
    tcFlow->setObjectName(QStringLiteral("tcFlow"));
    // The pages are added in the order of the Stage enum, because ShowStage uses the stage as the
    // page index: PasswordStage is 0, WarningStage 1, DataStage 2.
    tcFlow->addWidget(BuildPasswordPage());
    tcFlow->addWidget(BuildWarningPage());
    tcFlow->addWidget(BuildDataPage());
    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tcFlow);

    // Cleared first, so a dialog closed before its last page is confirmed reports no change.
    dto.wantChange = false;
    // The address and user name start with the current account's values, while the password has to
    // be typed anew.
    edtServiceURL->setText(dto.url);
    edtUserName->setText(dto.user);
    edtPassword->clear();
    // Comes last because it needs the stack and the edits that the page builders create.
    ShowStage(PasswordStage);
}

QWidget* TSubControllerAccount::BuildPasswordPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tiPassword"));
    // Accept reuses this label for the message about a wrong code, replacing the prompt.
    lblServicePasswordMessage = NewLabel(kCodePrompt, 16);
    lblServicePasswordMessage->setObjectName(QStringLiteral("lblServicePasswordMessage"));
    edtServicePassword = NewFormEdit(QStringLiteral("edtServicePassword"), QStringLiteral("Enter service password"), true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lblServicePasswordMessage);
    layout->addWidget(NewLabel(QStringLiteral("Service Password:"), 16));
    layout->addWidget(edtServicePassword);
    layout->addStretch(1);
    return page;
}

QWidget* TSubControllerAccount::BuildWarningPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tiWarning"));
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("memWarning"));
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setPlainText(QStringLiteral("Service Mode:\nMake sure that all files were synchronized before doing this!\n\n"
                                      "All current data will be lost!\n\nDo you want to proceed?"));
    QFont font = memo->font();
    font.setPixelSize(20);
    font.setBold(true);
    memo->setFont(font);
    memo->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: transparent; }").arg(CssColor(kRed)));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(memo);
    return page;
}

QWidget* TSubControllerAccount::BuildDataPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tiData"));
    edtServiceURL = NewFormEdit(QStringLiteral("edtServiceURL"));
    edtPassword = NewFormEdit(QStringLiteral("edtPassword"), QStringLiteral("Enter password"), true);
    edtUserName = NewFormEdit(QStringLiteral("edtUserName"));
    // Stays empty until Accept finds no password.
    lblPasswordInvalid = NewLabel(QString(), 16, true);
    lblPasswordInvalid->setObjectName(QStringLiteral("lblPasswordInvalid"));
    SetTextColor(lblPasswordInvalid, kDarkOrange);
    auto* form = new QFormLayout(page);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(NewLabel(QStringLiteral("Service URL"), 16), edtServiceURL);
    form->addRow(NewLabel(QStringLiteral("User Name"), 16), edtUserName);
    form->addRow(NewLabel(QStringLiteral("Password"), 16), edtPassword);
    form->addRow(lblPasswordInvalid);
    return page;
}

// Keeps the stage number, the visible page and the button caption in step, so a change of page
// should go through here. The warning page has no edit, so the focus is not set for it.
void TSubControllerAccount::ShowStage(int stage)
{
    stageIndex = stage;
    tcFlow->setCurrentIndex(stage);
    view->btnDone->setText(stage == DataStage ? QStringLiteral("Done") : QStringLiteral("->Next"));
    if (stage == PasswordStage)
        edtServicePassword->setFocus();
    else if (stage == DataStage)
        edtPassword->setFocus();
}

// Returning false keeps the dialog open, true lets it close. With correct input it takes three
// presses: the first goes from stage 0 to 1, the second from 1 to 2, where the button reads
// "Done", and the third fills dto and returns true.
bool TSubControllerAccount::Accept()
{
    switch (stageIndex) {
    case PasswordStage:
        // The comparison is case-sensitive and trims nothing, so an added space counts as a wrong
        // code. The page stays and the user can try again.
        if (edtServicePassword->text() != accessCode) {
            SetTextColor(lblServicePasswordMessage, kRed);
            lblServicePasswordMessage->setText(
                QStringLiteral("The entered password is not correct! You need to enter the SERVICE password..."));
            return false;
        }
        ShowStage(WarningStage);
        return false;
    case WarningStage:
        ShowStage(DataStage);
        return false;
    // Reached in DataStage, the one stage without a case of its own.
    default:
        if (edtPassword->text().isEmpty()) {
            lblPasswordInvalid->setText(QStringLiteral("Please enter your user password!"));
            return false;
        }
        // dto is written only after the check above, so a refused attempt leaves it as it was.
        dto.wantChange = true;
        dto.url = edtServiceURL->text();
        dto.user = edtUserName->text();
        dto.password = edtPassword->text();
        return true;
    }
}
