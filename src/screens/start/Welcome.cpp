/*
 * Builds the Welcome frame, where the account is entered and the first synchronisation is
 * followed. The controller drives it by two separate paths: Changed redraws labels, panels, marks
 * and log through Render, while EntriesReplaced alone writes the three entry fields through
 * ShowEntries. Typing goes straight to the controller, so an ordinary redraw never writes over it.
 * The Build methods create the widgets that both paths use and therefore run before any signal is
 * connected.
 */
#include "screens/start/Welcome.h"

#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/FormEdit.h"
#include "screens/common/GuardedConnect.h"
#include "screens/start/SyncScreenParts.h"
#include "shell/PartColors.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr quint32 kWelcomeBackground = 0xFFE5F2E4;
constexpr quint32 kHintGrey = 0xFF808080;
constexpr int kWelcomeColumnWidth = 640;

// A bordered panel of one fill colour.
QWidget* NewPanel(const char* objectName, const QString& fill)
{
    auto* panel = new QWidget;
    panel->setObjectName(QLatin1String(objectName));
    // A plain QWidget paints a style sheet's background and border only with this attribute.
    panel->setAttribute(Qt::WA_StyledBackground);
    // The rule selects the panel by its object name, so the labels and edits inside do not inherit
    // the border. Two panels of one name would both match a sheet set on a common parent, so each
    // name is used once.
    panel->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border: 1px solid #B3B3B3; }")
                             .arg(QLatin1String(objectName), fill));
    return panel;
}

}

TWelcome::TWelcome(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Welcome1"));  // the main window's name for it; the fill selects it
    SetFill(this, kWelcomeBackground);
    ToolHeaderSimple1 = new TToolHeaderSimple;
    ToolHeaderSimple1->setObjectName(QStringLiteral("ToolHeaderSimple1"));
    header = std::make_unique<TControllerPartToolHeaderSimple>(*ToolHeaderSimple1);

    QVBoxLayout* content = LayOutCentredColumn(*this, ToolHeaderSimple1, kWelcomeColumnWidth);
    content->addWidget(NewTextLabel(QStringLiteral("Welcome to QIRA"), 30, Qt::AlignCenter));
    Label2 = NewTextLabel(QStringLiteral("Your account is provided by"), 16, Qt::AlignCenter);
    Label2->setObjectName(QStringLiteral("Label2"));
    content->addWidget(Label2);
    lblCompany = NewTextLabel(QString(), 18, Qt::AlignCenter);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    content->addWidget(lblCompany);
    content->addWidget(BuildCredentials());
    content->addWidget(BuildDeviceHeld());
    content->addWidget(BuildProgressPanel());
    AddSyncLog(*content, memStatus, btnCopyToClipboard);

    // These three connections listen to textEdited, which setText does not raise; values written
    // by ShowEntries are therefore not reported back as typing.
    connect(edtUsername, &QLineEdit::textEdited, this, [this](const QString& text) { controller.SetUsername(text); });
    connect(edtPassword, &QLineEdit::textEdited, this, [this](const QString& text) { controller.SetPassword(text); });
    connect(edtURL, &QLineEdit::textEdited, this, [this](const QString& text) { controller.SetServiceURL(text); });
    connectGuarded(btnFinalizeAccountSetup, &QPushButton::clicked, this, [this] { controller.FinalizeAccountSetup(); });
    connectGuarded(btnClearDevice, &QPushButton::clicked, this, [this] { controller.ClearDevice(); });
    connectGuarded(btnCopyToClipboard, &QPushButton::clicked, this, [this] { controller.CopyLogToClipboard(); });
    connect(&controller, &TControllerWelcome::Changed, this, [this] { Render(); });
    // Kept apart from Changed because writing a field moves its cursor. Progress messages can
    // redraw the screen often without disturbing the fields.
    connect(&controller, &TControllerWelcome::EntriesReplaced, this, [this] { ShowEntries(); });
    connect(&controller, &TControllerWelcome::Entered, this, [this] { header->Initialize(); });
    FOApplication().presentationController.RegisterViewController(TViewEnum::Welcome, &controller);
    // Shows the controller's state at once, but not its entries: the fields stay empty until
    // EntriesReplaced arrives.
    Render();
}

// The controller is a member and outlives this body, and the header is destroyed before it.
// Cutting the connections first keeps late signals from drawing on a frame that is being taken
// down.
TWelcome::~TWelcome()
{
    // A run the closing overtakes reports to the controller until it ends; the frame no longer shows it.
    disconnect(&controller, nullptr, this, nullptr);
}

QWidget* TWelcome::BuildCredentials()
{
    QWidget* rectCredentials = NewPanel("rectCredentials", QStringLiteral("white"));
    edtUsername = NewFormEdit(QStringLiteral("edtUsername"));
    edtPassword = NewFormEdit(QStringLiteral("edtPassword"), QString(), true);
    edtURL = NewFormEdit(QStringLiteral("edtURL"));
    btnFinalizeAccountSetup = NewTouchButton(QStringLiteral("Finalize Account Setup"), QStringLiteral("btnFinalizeAccountSetup"));
    QLabel* hint = NewTextLabel(QStringLiteral("Internet Connection Required"), 14, Qt::AlignCenter);
    SetTextColor(hint, kHintGrey);
    auto* grid = new QGridLayout(rectCredentials);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setVerticalSpacing(10);
    grid->addWidget(NewTextLabel(QStringLiteral("Username"), 16), 0, 0);
    grid->addWidget(edtUsername, 0, 1);
    grid->addWidget(NewTextLabel(QStringLiteral("Password"), 16), 1, 0);
    grid->addWidget(edtPassword, 1, 1);
    // Row 2, column 0, one row high and two columns wide: the button spans captions and fields
    // alike, as does the hint below it.
    grid->addWidget(btnFinalizeAccountSetup, 2, 0, 1, 2);
    grid->addWidget(hint, 3, 0, 1, 2);
    grid->addWidget(NewTextLabel(QStringLiteral("Service URL"), 16), 4, 0);
    grid->addWidget(edtURL, 4, 1);
    // The field column takes all the spare width, so the captions keep to what they need.
    grid->setColumnStretch(1, 1);
    return rectCredentials;
}

QWidget* TWelcome::BuildDeviceHeld()
{
    QWidget* panel = NewPanel("rectDeviceHeld", QStringLiteral("white"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 8, 16, 8);
    lblDeviceHeld = NewTextLabel(QString(), 16);
    lblDeviceHeld->setObjectName(QStringLiteral("lblDeviceHeld"));
    lblDeviceHeld->setWordWrap(true);
    // The colour is set once here, since this label never shows anything but the warning; Render
    // changes only its text and the panel's visibility.
    ShowAsWarning(*lblDeviceHeld, true);
    btnClearDevice = NewTouchButton(QStringLiteral("Clear This Device"), QStringLiteral("btnClearDevice"));
    // Adding the label to the panel's layout makes the panel its parent. Render finds the panel
    // through that parent, so putting another widget between them would make it hide the wrong
    // one.
    layout->addWidget(lblDeviceHeld);
    layout->addWidget(btnClearDevice);
    return panel;
}

QWidget* TWelcome::BuildProgressPanel()
{
    rectProgressPanel = NewPanel("rectProgressPanel", QStringLiteral("#EEEEEE"));
    auto* layout = new QVBoxLayout(rectProgressPanel);
    layout->setContentsMargins(16, 8, 16, 8);
    textFinalizeAccountTitle = NewTextLabel(QString(), 18);
    textFinalizeAccountTitle->setObjectName(QStringLiteral("textFinalizeAccountTitle"));
    layout->addWidget(textFinalizeAccountTitle);
    // The step line is 16 px here, the same as the stage line, so neither stands out under the 18
    // px title.
    stageLines = new TSyncStageLines({"markStep1", "lblStep1", "markStep2", "lblStep2", 16});
    layout->addWidget(stageLines);
    return rectProgressPanel;
}

// Writes all three fields, replacing whatever stands in them, so it belongs only to the signal
// that announces new entries.
void TWelcome::ShowEntries()
{
    const auto& entries = controller.Entries();
    edtUsername->setText(entries.username);
    edtPassword->setText(entries.password);
    edtURL->setText(entries.serviceURL);
}

// Redraws everything except the text of the entry fields. It reads the controller afresh each
// time, so the order and number of Changed signals do not matter.
void TWelcome::Render()
{
    header->ShowUser(controller.HeaderUserName());
    lblCompany->setText(controller.Company());
    // Before the first synchronisation no provider is known: a caption that names nobody is left out.
    Label2->setVisible(!controller.Company().isEmpty());
    lblCompany->setVisible(!controller.Company().isEmpty());
    const bool enabled = controller.EntriesEnabled();
    edtUsername->setEnabled(enabled);
    edtPassword->setEnabled(enabled);
    btnFinalizeAccountSetup->setEnabled(enabled);
    const QString held = controller.DeviceHeldText();
    // An empty text hides the whole panel, including its button, and not just the label. The panel
    // has no pointer of its own and is reached through the label.
    lblDeviceHeld->parentWidget()->setVisible(!held.isEmpty());
    lblDeviceHeld->setText(held);
    // The button follows the same flag as the user name and password, so the device cannot be
    // cleared from here while those are locked.
    btnClearDevice->setEnabled(enabled);
    rectProgressPanel->setVisible(controller.ProgressVisible());
    textFinalizeAccountTitle->setText(controller.ProgressTitle());
    ShowAsWarning(*textFinalizeAccountTitle, controller.SetupFailed());
    // A failed setup is tested first and outranks running marks, so the marks agree with the
    // title, which takes its warning colour from the same answer.
    const TMarkLook marks = controller.SetupFailed() ? TMarkLook::Warning
                            : controller.MarksRunning() ? TMarkLook::Running
                                                        : TMarkLook::Waiting;
    // The marks are always asked to show, because hiding is done by the progress panel that holds
    // them.
    stageLines->Show(controller.Lines(), true, marks);
    // The log stands outside the progress panel, so its lines are brought up to date even while
    // that panel is hidden.
    memStatus->ShowLines(controller.Lines());
}
