/*
 * Builds the page that edits an operating schedule's name and hours, and reports completed fields
 * and the back button to its controller. When a field is left by pressing a button of this page,
 * the report carries a function that can repeat the tap. Texts to display come in through
 * ShowSchedule.
 */
#include "screens/schedules/ViewEditOperatingSchedule.h"

#include "app/FOApplication.h"
#include "components/CaseHelpersLooks.h"
#include "components/ContentHeader.h"
#include "components/PartNavigationHeader.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/FieldCompletion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>

TViewEditOperatingSchedule::TViewEditOperatingSchedule(QWidget* parent)
    : TEditEntryPage(QStringLiteral("ViewEditOperatingSchedule1"), parent)
{
    edtScheduleName = AddField(QStringLiteral("Schedule Name"), QStringLiteral("edtScheduleName"));
    edtHoursPerYear = AddField(QStringLiteral("Hours Per Year"), QStringLiteral("edtHoursPerYear"));
    edtHoursPerYear->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);
    ContentHeader1->lblTitle->setText(QStringLiteral("View/Edit an Operating Schedule"));
    ContentHeader1->lblSubTitle->hide();  // no subtitle: the title sits beside the icon
    ContentHeader1->SetIconGlyph(QStringLiteral("D"));
    ContentHeader1->SetBackgroundFill(0xFFFFFABD);

    controller = std::make_unique<TControllerViewEditOperatingSchedule>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::ViewEditOperatingSchedule, controller.get());
    connectGuarded(NavigationHeader1->btnLeft, &QPushButton::clicked, this, [this] { controller->BackClicked(); });
    for (TCorvaneEdit* field : {edtScheduleName, edtHoursPerYear})
        connectGuarded(field, &QLineEdit::editingFinished, this, [this] { controller->FieldCompleted(TapToMakeAgain()); });
}

// Call this while editingFinished is being handled, as it reads the focus and mouse state of that
// moment. Return pressed in a field leaves the focus there, so the cast gives null and the result
// is an empty function; moving to a button with Tab fails the mouse test instead.
std::function<void()> TViewEditOperatingSchedule::TapToMakeAgain() const
{
    // A field loses the focus to a button as the button is pressed, before it is released.
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (!button || !isAncestorOf(button) || QGuiApplication::mouseButtons() == Qt::NoButton)
        return {};
    // The QPointer turns null if the button is deleted before the function runs, so a late call
    // then does nothing.
    return [button = QPointer<QAbstractButton>(button)] {
        if (button && button->isEnabled())
            button->click();
    };
}

TViewEditOperatingSchedule::~TViewEditOperatingSchedule()
{
    // Done in the destructor's body, while the controller still exists; members are destroyed
    // after it.
    ForgetFieldCompletions(this, this);
}

void TViewEditOperatingSchedule::ShowClientTitle()
{
    ::ShowClientTitle(*NavigationHeader1);
}

void TViewEditOperatingSchedule::ShowSchedule(const QString& name, const QString& hours)
{
    // QLineEdit does not emit editingFinished from setText, so filling the fields is not taken for
    // completing them.
    edtScheduleName->setText(name);
    edtHoursPerYear->setText(hours);
}
