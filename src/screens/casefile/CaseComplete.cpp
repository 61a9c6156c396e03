/*
 * Builds the page that asks whether a file is to be marked as done. The constructor lays out a
 * white panel with the question, title, details and two buttons, and below it the possible issues
 * and the build number. Both clicks go straight to TControllerCaseComplete, which the frame owns.
 * The frame looks up nothing itself: Show receives finished texts and puts them into the labels,
 * replacing those of the call before.
 */
#include "screens/casefile/CaseComplete.h"

#include "app/BuildInfo.h"
#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "screens/common/GuardedConnect.h"
#include "shell/PartColors.h"
#include "shell/ToolHeaders.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr quint32 kOpenIssueText = 0xFF9B1C1C;

// The object name serves as a style sheet selector as well, as Show does with lblIssues. Word wrap
// lets long company names and issue texts grow downwards instead of widening the page.
QLabel* NewLabel(const QString& name, const QString& text, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// The caption is white whatever the fill, so the colour passed in has to be dark enough to read it
// on.
TCorvaneButton* NewFilledButton(const QString& name, const QString& caption, TAlphaColor color, QWidget* parent)
{
    auto* button = new TCorvaneButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->SetBackgroundColor(color);
    button->SetShowFill(true);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
    button->setMinimumHeight(48);
    // Leaves 48 pixels around the caption but never goes below 140. A caption 60 pixels wide would
    // need 108 and gets 140; one of 150 pixels gets 198.
    button->setMinimumWidth(std::max(140, button->fontMetrics().horizontalAdvance(caption) + 48));
    return button;
}
}

// The controller is made in the initialiser list, before any child widget exists, so its
// constructor must not use the widgets of the frame it is given.
TCaseComplete::TCaseComplete(QWidget* parent) : QWidget(parent), controller(std::make_unique<TControllerCaseComplete>(*this))
{
    setObjectName(QStringLiteral("CaseComplete"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    SetFill(this, 0xFFA9A9A9);
    ToolHeaderSimple1 = new TToolHeaderSimple(this);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    SetFill(panel, 0xFFFFFFFF);
    Label1 = NewLabel(QStringLiteral("Label1"), QStringLiteral("Do you want to mark the file"), 18, panel);
    Label1->setAlignment(Qt::AlignCenter);
    // Left empty here, like memDetails and lblIssues, until Show supplies the text.
    lblTitle = NewLabel(QStringLiteral("lblTitle"), QString(), 18, panel);
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    memDetails = new QPlainTextEdit(panel);
    memDetails->setObjectName(QStringLiteral("memDetails"));
    memDetails->setReadOnly(true);
    memDetails->setFrameShape(QFrame::NoFrame);
    QFont details = memDetails->font();
    details.setPixelSize(16);
    memDetails->setFont(details);
    // The height is fixed, so longer details scroll inside the box and the buttons keep their
    // place.
    memDetails->setFixedHeight(150);
    Label2 = NewLabel(QStringLiteral("Label2"), QStringLiteral("as done and ready for synchronization?"), 18, panel);
    Label2->setAlignment(Qt::AlignCenter);
    btnCancel = NewFilledButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), 0xFFBF4343, panel);
    btnContinue = NewFilledButton(QStringLiteral("btnContinue"), QStringLiteral("Mark File as Done"), 0xFF2CAB13, panel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    buttons->addWidget(btnContinue);
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(24, 20, 24, 20);
    panelColumn->setSpacing(10);
    // The casts are needed because a braced list must have one element type, and QLabel* and
    // QPlainTextEdit* differ. The order of the list makes the sentence read on from Label1 through
    // the title and details to Label2.
    for (QWidget* part : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(lblTitle), static_cast<QWidget*>(memDetails),
                          static_cast<QWidget*>(Label2)})
        panelColumn->addWidget(part);
    panelColumn->addLayout(buttons);

    layoutIssues = new QWidget(this);
    layoutIssues->setObjectName(QStringLiteral("layoutIssues"));
    Text1 = NewLabel(QStringLiteral("Text1"), QStringLiteral("Possible Issues:"), 18, layoutIssues);
    SetTextColor(Text1, 0xFFFFFFFF);
    lblIssues = NewLabel(QStringLiteral("lblIssues"), QString(), 18, layoutIssues);
    lblIssues->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* issuesColumn = new QVBoxLayout(layoutIssues);
    issuesColumn->setContentsMargins(0, 0, 0, 0);
    issuesColumn->addWidget(Text1);
    // With an alignment given, the label keeps its own height at the top instead of filling the
    // space, so the white card set by Show is no taller than its text.
    issuesColumn->addWidget(lblIssues, 1, Qt::AlignTop);

    lblBuildNumber = NewLabel(QStringLiteral("lblBuildNumber"), GetBuildString(), 12, this);
    lblBuildNumber->setAlignment(Qt::AlignRight);
    SetTextColor(lblBuildNumber, 0xFFFFFFFF);

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(40, 30, 40, 10);
    middle->setSpacing(24);
    middle->addWidget(panel);
    middle->addWidget(layoutIssues, 1);
    middle->addWidget(lblBuildNumber);
    auto* centred = new QHBoxLayout;
    // The stretch factors 1, 8 and 1 give the middle column about eight tenths of the width, as
    // far as the minimum sizes allow.
    centred->addStretch(1);
    centred->addLayout(middle, 8);
    centred->addStretch(1);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(ToolHeaderSimple1);
    frame->addLayout(centred, 1);

    // The handlers capture the plain pointer, which stays valid as long as the frame does, because
    // the frame owns the controller.
    TControllerCaseComplete* complete = controller.get();
    connectGuarded(btnCancel, &QAbstractButton::clicked, this, [complete] { complete->CancelClick(); });
    connectGuarded(btnContinue, &QAbstractButton::clicked, this, [complete] { complete->ConfirmDone(); });
    // Registered once the page is complete, since the controller may reach the widgets from then
    // on.
    FOApplication().presentationController.RegisterViewController(TViewEnum::CaseComplete, controller.get());
}

TCaseComplete::~TCaseComplete() = default;

// The text of the issue label comes from shown.issues in either case; shown.openIssues only
// decides how it is coloured. The two must therefore describe the same state, or the colour
// contradicts the text.
void TCaseComplete::Show(const TCaseCompleteShown& shown)
{
    lblTitle->setText(shown.company);
    memDetails->setPlainText(shown.details);
    lblIssues->setText(shown.issues);
    // Nothing open reads white on the grey; what is open stands out in dark red on a white card,
    // which reads where a pale colour on the grey would not.
    if (shown.openIssues.isEmpty())
        SetTextColor(lblIssues, 0xFFFFFFFF);
    else
        lblIssues->setStyleSheet(QStringLiteral("#lblIssues { color: %1; background-color: white; padding: 8px; }")
                                     .arg(CssColor(kOpenIssueText)));
}
