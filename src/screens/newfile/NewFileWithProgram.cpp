/*
 * Builds the setup screen in code and links its widgets to the controller. The constructor lays
 * out the card first, then creates and registers the controller, and only then connects the
 * signals, because their handlers call it. The controller fills the screen through the Show and
 * Set methods and ResetChoices, while Choices gathers the widgets' state into a plain struct at
 * the moment the create button is clicked.
 */
#include "screens/newfile/NewFileWithProgram.h"
#include "components/FingerTickDelegate.h"

#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/GuardedConnect.h"
#include "screens/start/SyncScreenParts.h"
#include "shell/PartColors.h"
#include "shell/ToolHeaders.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr TAlphaColor kCreateGreen = 0xFF2CAB13;
constexpr TAlphaColor kCancelRed = 0xFFBF4343;
constexpr int kNewFileColumnWidth = 760;

QLabel* SectionLabel(const QString& text)
{
    QLabel* label = NewTextLabel(text, 18);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The controls' text at a size a finger can aim at.
void SetPixelSize(QWidget* control, int pixelSize)
{
    // The widget hands out its font read-only, so a copy is changed and set back; family and
    // weight stay as they were.
    QFont font = control->font();
    font.setPixelSize(pixelSize);
    control->setFont(font);
}

// Text and object name must both be set before the button goes to WrappingRadioRow, which makes
// the caption from them.
QRadioButton* NewRadio(const QString& text, const char* objectName)
{
    auto* radio = new QRadioButton(text);
    SetPixelSize(radio, 14);
    radio->setObjectName(QLatin1String(objectName));
    radio->setMinimumHeight(36);
    return radio;
}

// Chooses a radio button when its caption is tapped.
class TCaptionTap final : public QObject {
public:
    // The caption is the filter's parent, so the filter is deleted with it. The radio button is
    // only pointed to, not owned.
    TCaptionTap(QLabel* caption, QRadioButton* radio) : QObject(caption), radio(radio) { caption->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A click is used so that the button acts as if it had been pressed itself, with the same
        // signals. A disabled button ignores taps on its caption too.
        if (event->type() == QEvent::MouseButtonRelease && radio->isEnabled())
            radio->click();
        // False lets the label go on handling the event as usual.
        return false;
    }

private:
    QRadioButton* radio;
};

// The radio button with its caption as a label beside it: a radio button's own text never wraps,
// and these captions are longer than a narrow screen is wide.
QHBoxLayout* WrappingRadioRow(QRadioButton* radio)
{
    // The caption has to take the text before it is emptied below, or it would be blank.
    QLabel* caption = NewTextLabel(radio->text(), 14);
    caption->setWordWrap(true);
    // The caption of rb12 is thus named rb12Caption.
    caption->setObjectName(radio->objectName() + QStringLiteral("Caption"));
    new TCaptionTap(caption, radio);
    radio->setText(QString());
    auto* row = new QHBoxLayout;
    row->addWidget(radio);
    // The stretch gives the caption the width left over in the row, and its text wraps within
    // that.
    row->addWidget(caption, 1);
    return row;
}

}

TNewFileWithProgram::TNewFileWithProgram(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NewFileWithProgram1"));  // the main window's name for it; the fill selects it
    SetFill(this, 0xFF4D4D4D);
    ToolHeaderSimple1 = new TToolHeaderSimple;
    ToolHeaderSimple1->setObjectName(QStringLiteral("ToolHeaderSimple1"));
    QVBoxLayout* column = LayOutCentredColumn(*this, ToolHeaderSimple1, kNewFileColumnWidth);
    // The label is looked up by name among this view's descendants, so this has to come after the
    // column is laid out.
    findChild<QLabel*>(QStringLiteral("lblBuildNumber"))->setStyleSheet(QStringLiteral("color: white;"));

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("rectCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The #rectCard selector keeps the white background and round corners on the card itself;
    // without it the widgets inside would take them on as well.
    card->setStyleSheet(QStringLiteral("#rectCard { background-color: white; border-radius: 6px; }"));
    auto* content = new QVBoxLayout(card);
    content->setContentsMargins(24, 20, 24, 20);
    content->setSpacing(8);
    content->addWidget(NewTextLabel(QStringLiteral("New File Setup"), 24, Qt::AlignCenter));

    content->addWidget(SectionLabel(QStringLiteral("Program")));
    content->addWidget(NewTextLabel(QStringLiteral("Select a program for this file:"), 15));
    cbProgram = new QComboBox;
    cbProgram->setObjectName(QStringLiteral("cbProgram"));
    cbProgram->setMinimumHeight(40);
    SetPixelSize(cbProgram, 16);
    content->addWidget(cbProgram);
    lblDescription = NewTextLabel(QString(), 14);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    content->addWidget(lblDescription);

    content->addSpacing(8);
    content->addWidget(SectionLabel(QStringLiteral("Default Operating Schedule")));
    content->addWidget(NewTextLabel(
        QStringLiteral("When calculating energy savings, assume that all its items in this building are:"), 15));
    rb12 = NewRadio(QStringLiteral("On for 12 hours per day (4,368 hours per year) - more common for Residential"), "rb12");
    rb24 = NewRadio(QStringLiteral("On for 24 hours per day (8,736 hours per year) - more common for Commercial"), "rb24");
    rbCustom = NewRadio(QStringLiteral("On for a custom number of hours per year:"), "rbCustom");
    // A button group is exclusive by default, so checking one of the three unchecks the other two.
    auto* group = new QButtonGroup(this);
    for (QRadioButton* radio : {rb12, rb24, rbCustom})
        group->addButton(radio);
    edtHoursPerYear = new TCorvaneEdit;
    edtHoursPerYear->setObjectName(QStringLiteral("edtHoursPerYear"));
    // The filter lists the ten digits, with no sign or decimal point. The input hint separately
    // asks an on-screen keyboard for digits. Whether the number is acceptable is decided in
    // DefaultScheduleOf.
    edtHoursPerYear->SetFilterChar(QStringLiteral("0123456789"));
    edtHoursPerYear->setInputMethodHints(Qt::ImhDigitsOnly);
    edtHoursPerYear->setMinimumHeight(36);
    edtHoursPerYear->setMaximumWidth(140);
    content->addLayout(WrappingRadioRow(rb12));
    content->addLayout(WrappingRadioRow(rb24));
    // This row is kept in a variable because the edit and its unit are added behind the caption.
    QHBoxLayout* customRow = WrappingRadioRow(rbCustom);
    customRow->addWidget(edtHoursPerYear);
    customRow->addWidget(NewTextLabel(QStringLiteral("hrs/year"), 15));
    content->addLayout(customRow);
    QLabel* changeNote = NewTextLabel(QStringLiteral("You can add  change operating schedules at any time under Operating Schedules."), 13);
    SetTextColor(changeNote, 0xFF808080);
    content->addWidget(changeNote);

    content->addSpacing(8);
    content->addWidget(SectionLabel(QStringLiteral("Allocations")));
    content->addWidget(NewTextLabel(
        QStringLiteral("You can limit the searchable items to the ones defined within one or more allocations. Select the "
                       "allocation(s) in the list below. If no allocation is selected, then no filtering restrictions will "
                       "apply."),
        15));
    lbFundingSources = new QListWidget;
    lbFundingSources->setItemDelegate(new TFingerTickDelegate(lbFundingSources));
    lbFundingSources->setObjectName(QStringLiteral("lbFundingSources"));
    lbFundingSources->setMinimumHeight(100);
    SetPixelSize(lbFundingSources, 16);
    // With rows at least 40 pixels high, the minimum list height of 100 shows about two of them.
    lbFundingSources->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 40px; }"));
    content->addWidget(lbFundingSources);

    btnCancel = NewTouchButton(QStringLiteral("Cancel"), QStringLiteral("btnCancel"));
    btnCancel->SetBackgroundColor(kCancelRed);
    btnContinue = NewTouchButton(QStringLiteral("Create File"), QStringLiteral("btnContinue"));
    btnContinue->SetBackgroundColor(kCreateGreen);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCancel);
    // The stretch pushes the two buttons to opposite ends of the row.
    buttons->addStretch();
    buttons->addWidget(btnContinue);
    content->addSpacing(8);
    content->addLayout(buttons);
    column->addWidget(card);
    // The space left below goes to this stretch, so the card stays at the top.
    column->addStretch();

    controller = std::make_unique<TControllerNewFileWithProgram>(*this);
    // Only a plain pointer is registered; the view keeps ownership of the controller.
    FOApplication().presentationController.RegisterViewController(TViewEnum::NewFileWithProgram, controller.get());
    connectGuarded(cbProgram, &QComboBox::currentIndexChanged, this, [this](int index) { controller->ProgramChosen(index); });
    // Going from rb12 to rbCustom toggles both buttons and runs this twice. Each run reads
    // rbCustom rather than the button that changed, so the last one leaves the edit in the right
    // state.
    for (QRadioButton* radio : {rb12, rb24, rbCustom})
        connect(radio, &QRadioButton::toggled, this, [this] { edtHoursPerYear->setEnabled(rbCustom->isChecked()); });
    connectGuarded(btnContinue, &QPushButton::clicked, this, [this] { controller->CreateFile(Choices()); });
    connectGuarded(btnCancel, &QPushButton::clicked, this, [this] { controller->Cancel(); });
    lblDescription->setText(QStringLiteral("A program limits your available items to only those that fit the program's "
                                           "requirements.\r\n\r\nNote: Program cannot be changed after the file is created."));
}

TNewFileWithProgram::~TNewFileWithProgram() = default;

void TNewFileWithProgram::ShowPrograms(const QStringList& titles)
{
    // Refilling a list that had a selection reports index -1 from clear() and then 0 from
    // addItems(), because a combo box selects the first entry added while it is empty.
    // ProgramChosen therefore runs for both, and ends on the first program.
    cbProgram->clear();
    cbProgram->addItems(titles);
}

void TNewFileWithProgram::ShowFundingSources(const QStringList& names)
{
    // Updates are off during the refill so that the list is not repainted for each row.
    lbFundingSources->setUpdatesEnabled(false);
    lbFundingSources->clear();
    for (const QString& name : names) {
        // Passing the list to the constructor appends the item and makes the list its owner, so
        // clear() above deletes the old ones.
        auto* item = new QListWidgetItem(name, lbFundingSources);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a tick box only once it has a check state. Since the rows are made anew,
        // ticks set for one program do not carry over to the next.
        item->setCheckState(Qt::Unchecked);
    }
    lbFundingSources->setUpdatesEnabled(true);
}

void TNewFileWithProgram::SetCreateEnabled(bool enabled)
{
    btnContinue->setEnabled(enabled);
}

void TNewFileWithProgram::ResetChoices()
{
    rb12->setChecked(true);
    edtHoursPerYear->clear();
    // Set directly because toggled is not emitted when rb12 was already checked.
    edtHoursPerYear->setEnabled(false);
}

TNewFileChoices TNewFileWithProgram::Choices() const
{
    TNewFileChoices choices;
    // Twelve hours is the fallback, so it also applies if no button is checked.
    choices.hours = rb24->isChecked()       ? TDefaultHoursChoice::TwentyFourHoursPerDay
                    : rbCustom->isChecked() ? TDefaultHoursChoice::Custom
                                            : TDefaultHoursChoice::TwelveHoursPerDay;
    // The text is copied whichever button is checked; DefaultScheduleOf reads it only for the
    // custom choice.
    choices.customHoursText = edtHoursPerYear->text();
    // Rows are read from top to bottom, which keeps list order: ticks on rows 2 and 0 give the
    // names of 0 and then 2.
    for (int row = 0; row < lbFundingSources->count(); ++row)
        if (lbFundingSources->item(row)->checkState() == Qt::Checked)
            choices.tickedFundingSources << lbFundingSources->item(row)->text();
    return choices;
}
