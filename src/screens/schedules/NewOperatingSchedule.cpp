/*
 * Builds an entry page with two edits and connects its buttons to the controller it owns. Continue
 * passes both texts on exactly as typed, so nothing is parsed here, and Cancel goes to the same
 * controller.
 */
#include "screens/schedules/NewOperatingSchedule.h"

#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/GuardedConnect.h"

TNewOperatingSchedule::TNewOperatingSchedule(QWidget* parent)
    : TNewEntryPage(QStringLiteral("NewOperatingSchedule1"), QStringLiteral("New Operating Schedule"), QStringLiteral("This Creates a New Operating Schedule in the File"),
                    parent)
{
    edtScheduleName = AddField(QStringLiteral("Schedule Name"), QStringLiteral("edtScheduleName"));
    edtHoursPerYear = AddField(QStringLiteral("Hours Per Year"), QStringLiteral("edtHoursPerYear"));
    // The hint steers input methods such as an on-screen keyboard; it validates nothing, so other
    // text can still reach Create.
    edtHoursPerYear->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    // The controller gets a reference to this page, which keeps ownership; the registration
    // receives a plain pointer.
    controller = std::make_unique<TControllerNewOperatingSchedule>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::NewOperatingSchedule, controller.get());
    connectGuarded(btnContinue, &QPushButton::clicked, this,
                   [this] { controller->Create(edtScheduleName->text(), edtHoursPerYear->text()); });
    connectGuarded(btnCancel, &QPushButton::clicked, this, [this] { controller->Cancel(); });
}

TNewOperatingSchedule::~TNewOperatingSchedule() = default;

void TNewOperatingSchedule::Clear()
{
    // A message left from an earlier attempt must not stand above the emptied edits.
    layoutError->hide();
    edtScheduleName->clear();
    edtHoursPerYear->clear();
}

QString TNewOperatingSchedule::HoursText() const
{
    return edtHoursPerYear->text();
}
