/*
 * Builds both tool headers through one template and lets a small controller drive each. The view's
 * constructor makes the controls; the controller's constructor connects the buttons once, and
 * Initialize, run each time the screen is entered, fills in the user and the colours again. A
 * controller holds a reference to its view, so the view must outlive the calls made on the
 * controller.
 */
#include "shell/ToolHeaders.h"

#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "shell/PartColors.h"
#include "model/QIRASettings.h"

#include <QHBoxLayout>

namespace {
constexpr quint32 kLabelText = 0xFFC5DFC4;
constexpr quint32 kWhite = 0xFFFFFFFF;
constexpr quint32 kHelpBackground = 0xFF87CEEB;
constexpr quint32 kHeaderGreen = 0xFF3E943B;

QLabel* NewLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    SetTextColor(label, kLabelText);
    return label;
}

// The frame with the user on the left and the buttons on the right.
template <class Header>
void BuildHeader(Header& header, std::initializer_list<QPushButton*> buttons)
{
    header.Rectangle1 = new QFrame(&header);
    header.btnHelp = new QPushButton(QStringLiteral("Help"), header.Rectangle1);
    // Help stays out of sight until a screen shows it.
    header.btnHelp->hide();
    header.lblPrefix = NewLabel(QStringLiteral("Signed in as"), header.Rectangle1);
    header.lblUserName = NewLabel(QString(), header.Rectangle1);
    // The bar is as high as a finger: its buttons take all of it.
    auto* row = new QHBoxLayout(header.Rectangle1);
    row->setContentsMargins(9, 0, 9, 0);
    row->addWidget(header.lblPrefix);
    row->addWidget(header.lblUserName, 1);
    row->addWidget(header.btnHelp);
    header.btnHelp->setMinimumHeight(kToolHeaderHeight);
    for (QPushButton* button : buttons) {
        // The buttons arrive without a parent; from here the frame owns them. They stand after
        // Help, in the order of the list.
        button->setParent(header.Rectangle1);
        button->setMinimumHeight(kToolHeaderHeight);
        row->addWidget(button);
    }
    auto* frame = new QVBoxLayout(&header);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(header.Rectangle1);
    SetTextColor(header.btnHelp, kWhite);
}

QString SignedInUserName()
{
    const auto& settings = FOApplication().StartupObject().Settings();
    // Without settings the name is empty, which the simple header shows as "Not signed in".
    return settings ? settings->Username() : QString();
}

// The Help button raises the controller's OnHelp; connected once, whatever Initialize does, and
// only as long as the controller lives.
void ConnectHelp(QPushButton* help, const TNotifyHandler& onHelp, QObject& controllerLife)
{
    // The handler is held by reference and read at each click, so a screen can set or change
    // OnHelp after the controller is made. The reference is to a member of the controller; `life`
    // is declared after OnHelp and so is destroyed first, ending the connection before the handler
    // goes.
    QObject::connect(help, &QPushButton::clicked, &controllerLife, [&onHelp] {
        RunGuarded([&] {
            if (onHelp)
                onHelp();
        });
    });
}
}

TToolHeader::TToolHeader(QWidget* parent) : QWidget(parent)
{
    btnSwitchCase = new QPushButton(QStringLiteral("All Files"));
    BuildHeader(*this, {btnSwitchCase});
    SetButtonColors(btnSwitchCase, kWhite, kWhite);
}

TToolHeaderSimple::TToolHeaderSimple(QWidget* parent) : QWidget(parent)
{
    BuildHeader(*this, {});
}

TControllerPartToolHeader::TControllerPartToolHeader(TToolHeader& view) : view(view)
{
    ConnectHelp(view.btnHelp, OnHelp, life);
    // Belongs in the constructor: connected in Initialize, it would add a further call of Home per
    // click with every entry to the screen.
    QObject::connect(view.btnSwitchCase, &QPushButton::clicked, &life,
                     [] { RunGuarded([] { FOApplication().presentationController.Home(); }); });
}

void TControllerPartToolHeader::Initialize()
{
    // Only the name changes here; the prefix stays "Signed in as" even when the name is empty.
    view.lblUserName->setText(SignedInUserName());
    SetButtonColors(view.btnHelp, kHelpBackground, kWhite);
    SetButtonColors(view.btnSwitchCase, kHeaderGreen, kWhite);
    SetFill(view.Rectangle1, kHeaderGreen);
}

TControllerPartToolHeaderSimple::TControllerPartToolHeaderSimple(TToolHeaderSimple& view) : view(view)
{
    ConnectHelp(view.btnHelp, OnHelp, life);
}

void TControllerPartToolHeaderSimple::ShowUser(const QString& userName)
{
    view.lblPrefix->setText(userName.isEmpty() ? QStringLiteral("Not signed in") : QStringLiteral("Signed in as"));
    view.lblUserName->setText(userName);
}

void TControllerPartToolHeaderSimple::Initialize()
{
    ShowUser(SignedInUserName());
    SetButtonColors(view.btnHelp, kHelpBackground, kWhite);
    SetFill(view.Rectangle1, kHeaderGreen);
}
