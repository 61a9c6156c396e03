/*
 * Builds the Synchronize frame once and from then on redraws it from its controller. Clicks and
 * typing go to the controller, which answers with its Changed signal, and Render then reads the
 * whole state again. The frame decides nothing about a run itself. The widgets must all exist
 * before the first Render, which touches nearly every one of them.
 */
#include "screens/start/Synchronize.h"

#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/SubViewFrame.h"
#include "screens/start/SyncScreenParts.h"
#include "shell/PartColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

namespace {

constexpr int kSynchronizeColumnWidth = 720;

}

TSynchronize::TSynchronize(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Synchronize"));
    ToolHeaderSimple1 = new TToolHeaderSimple;
    ToolHeaderSimple1->setObjectName(QStringLiteral("ToolHeaderSimple1"));
    header = std::make_unique<TControllerPartToolHeaderSimple>(*ToolHeaderSimple1);

    QVBoxLayout* content = LayOutCentredColumn(*this, ToolHeaderSimple1, kSynchronizeColumnWidth);
    // The names follow the order of TNames: step mark, step text, stage mark, stage text, then the
    // pixel size of the step line.
    stageLines = new TSyncStageLines({"lblCircle1", "lblStep", "lblCircle2", "lblProgress", 18});
    content->addWidget(stageLines);
    content->addWidget(BuildPages());
    AddSyncLog(*content, memStatus, btnCopyToClipboard);
    // "Sync Now" sits at the foot, below the growing log: a run's longer texts above it (a failure
    // that wraps, the completion) and the password field never move it under the finger.
    content->addWidget(BuildButtons());

    connectGuarded(btnOk, &QPushButton::clicked, this, [this] { controller.StartSync(); });
    connectGuarded(btnCancel, &QPushButton::clicked, this, [this] { controller.CancelClick(); });
    connectGuarded(btnCloseThisWindow, &QPushButton::clicked, this, [this] { controller.CloseWindowClick(); });
    connectGuarded(btnClearDevice, &QPushButton::clicked, this, [this] { controller.ClearDevice(); });
    connectGuarded(btnCopyToClipboard, &QPushButton::clicked, this, [this] { controller.CopyLogToClipboard(); });
    // textEdited is raised by the user's typing only, so the setText in Render does not come back
    // here as a new entry.
    connect(edtPassword, &QLineEdit::textEdited, this, [this](const QString& text) { controller.SetPassword(text); });
    connect(&controller, &TControllerSynchronize::Changed, this, [this] { Render(); });
    connect(&controller, &TControllerSynchronize::Entered, this, [this] { header->Initialize(); });
    FOApplication().presentationController.RegisterViewController(TViewEnum::Synchronize, &controller);
    // The labels are created empty; this first call fills them without waiting for a Changed
    // signal.
    Render();
}

// The members are destroyed after this body, the header before the controller, and the child
// widgets later still. With the signals cut here, nothing the controller emits in that time can
// reach Render or the header.
TSynchronize::~TSynchronize()
{
    // A run the closing overtakes reports to the controller until it ends; the frame no longer shows it.
    disconnect(&controller, nullptr, this, nullptr);
}

QWidget* TSynchronize::BuildPages()
{
    tcStep = new QStackedWidget;
    tcStep->setObjectName(QStringLiteral("tcStep"));
    auto* taStep1 = new QWidget;
    taStep1->setObjectName(QStringLiteral("taStep1"));
    Memo1 = NewTextLabel(QString(), 16);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    (new QVBoxLayout(taStep1))->addWidget(Memo1);
    auto* taStep2 = new QWidget;
    taStep2->setObjectName(QStringLiteral("taStep2"));
    Label1 = NewTextLabel(QString(), 24, Qt::AlignCenter);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblSuccess = NewTextLabel(QString(), 16, Qt::AlignCenter);
    lblSuccess->setObjectName(QStringLiteral("lblSuccess"));
    btnCloseThisWindow = NewTouchButton(QStringLiteral("Close This Window"), QStringLiteral("btnCloseThisWindow"));
    btnClearDevice = NewTouchButton(QStringLiteral("Clear This Device"), QStringLiteral("btnClearDevice"));
    auto* completion = new QVBoxLayout(taStep2);
    completion->addWidget(Label1);
    completion->addWidget(lblSuccess);
    completion->addWidget(btnClearDevice, 0, Qt::AlignCenter);
    completion->addWidget(btnCloseThisWindow, 0, Qt::AlignCenter);
    // The order matters: Render selects the pages by index, 0 for the introduction and 1 for the
    // completion.
    tcStep->addWidget(taStep1);
    tcStep->addWidget(taStep2);
    return tcStep;
}

QWidget* TSynchronize::BuildPasswordRow()
{
    rowPassword = new QWidget;
    rowPassword->setObjectName(QStringLiteral("rowPassword"));
    auto* edit = new TCorvaneEdit;
    edit->setObjectName(QStringLiteral("edtPassword"));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumHeight(40);
    edtPassword = edit;
    auto* caption = NewTextLabel(QStringLiteral("Password"), 16);
    // NewTextLabel wraps by default; this caption has to stay on one line beside the edit, which
    // takes the spare width.
    caption->setWordWrap(false);
    auto* row = new QHBoxLayout(rowPassword);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(caption);
    row->addWidget(edtPassword, 1);
    return rowPassword;
}

QWidget* TSynchronize::BuildButtons()
{
    auto* Layout1 = new QWidget;
    Layout1->setObjectName(QStringLiteral("Layout1"));
    btnOk = NewTouchButton(QStringLiteral("Sync Now"), QStringLiteral("btnOk"));
    btnCancel = NewTouchButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"));
    SetTextColor(btnCancel, TSubViewFrame::kCancelTextColor);  // as every dialog's Cancel reads
    auto* row = new QHBoxLayout(Layout1);
    row->setContentsMargins(0, 0, 0, 0);
    // The password, when asked for, takes the free room beside the buttons.
    row->addWidget(BuildPasswordRow(), 1);
    // With the password row hidden, this stretch takes the free room and keeps the buttons at the
    // right edge. With the row shown, the row's stretch factor of 1 wins the room instead.
    row->addStretch();
    row->addWidget(btnCancel);
    row->addWidget(btnOk);
    return Layout1;
}

// Takes the full state from the controller each time and keeps none of its own, so an extra call
// does no harm and a change needs no details with its signal.
void TSynchronize::Render()
{
    // The warning is asked first, so it wins should the controller report running marks as well.
    const TMarkLook marks = controller.CompletionWarns() ? TMarkLook::Warning
                            : controller.MarkersRunning() ? TMarkLook::Running
                                                          : TMarkLook::Waiting;
    stageLines->Show(controller.Lines(), controller.MarkersVisible(), marks);
    Memo1->setText(controller.Introduction());
    tcStep->setCurrentIndex(controller.CompletionShown() ? 1 : 0);
    Label1->setText(controller.CompletionTitle());
    ShowAsWarning(*Label1, controller.CompletionWarns());
    // The layout is only asked to measure again when the text differs, not on each of a run's many
    // changes.
    if (lblSuccess->text() != controller.CompletionDetail()) {
        lblSuccess->setText(controller.CompletionDetail());
        // The page's height follows its wrapped text: the pages hold no height of an earlier text.
        tcStep->updateGeometry();
    }
    rowPassword->setVisible(controller.NeedsPassword());
    // Setting even the same text would send the cursor to the end, so a user correcting the middle
    // of the password would lose the place after each key. The field is written only when the
    // controller's value differs, for example after it was emptied.
    if (edtPassword->text() != controller.TypedPassword())
        edtPassword->setText(controller.TypedPassword());
    btnOk->setEnabled(controller.ButtonsEnabled());
    btnCancel->setEnabled(controller.ButtonsEnabled());
    btnOk->setVisible(controller.SyncNowShown());
    btnCancel->setVisible(controller.CancelShown());
    btnClearDevice->setVisible(controller.ClearOffered());
    btnClearDevice->setEnabled(controller.ButtonsEnabled());
    // Passing the same lines repeatedly is cheap, as the view appends only those it has not shown.
    memStatus->ShowLines(controller.Lines());
}
