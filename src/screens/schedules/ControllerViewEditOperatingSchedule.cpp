/*
 * Moves the current schedule between the application and two edits. Both FieldCompleted and
 * CanLeaveView end in Store, which returns early when the schedule already holds the values; that
 * is why leaving after a completed field does not ask about the items a second time. The flags
 * shown and leaving tell late events whether the screen may still act on them. AfterEnterView
 * opens that period and BeforeLeaveView closes it.
 */
#include "screens/schedules/ControllerViewEditOperatingSchedule.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "app/OperatingScheduleSelection.h"
#include "components/UCorvaneEdit.h"
#include "model/Entities.h"
#include "screens/common/BackOrHome.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/schedules/OperatingScheduleChanges.h"
#include "screens/schedules/ViewEditOperatingSchedule.h"
#include "shell/ToolHeaders.h"

#include <QTimer>

TControllerViewEditOperatingSchedule::TControllerViewEditOperatingSchedule(TViewEditOperatingSchedule& view) : view(view) {}

TControllerViewEditOperatingSchedule::~TControllerViewEditOperatingSchedule() = default;

void TControllerViewEditOperatingSchedule::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(*view.ToolHeader1);
}

void TControllerViewEditOperatingSchedule::BeforeEnterView()
{
    cpToolHeader->Initialize();
    view.ShowClientTitle();
}

void TControllerViewEditOperatingSchedule::AfterEnterView()
{
    const auto& schedule = FOApplication().currentOperatingSchedule;
    view.ShowSchedule(schedule ? schedule->Name() : QString(), schedule ? HoursText(schedule->HoursPerYear()) : QString());
    for (QWidget* field : {view.edtScheduleName, view.edtHoursPerYear})
        EnableWhileFileMayChange(field);
    // Set after the edits are filled, so that a completion reported while they are being filled
    // stores nothing.
    shown = true;
    leaving = false;
}

void TControllerViewEditOperatingSchedule::BeforeLeaveView()
{
    shown = false;
}

void TControllerViewEditOperatingSchedule::FieldCompleted(std::function<void()> tapAgain)
{
    const QString hoursText = view.edtHoursPerYear->text();
    // This check shows no message, unlike the one in SaveAndAsk, so the user can go on typing.
    if (!shown || TOperatingScheduleUXHelper::NotAValidValueMessage(hoursText))
        return;
    std::function<void()> answered;
    if (tapAgain)
        // After the turn that answered: a release the question did not take has made the tap already.
        answered = [this, tapAgain] {
            // The view is the timer's context, so the call is dropped if the view is destroyed
            // first. The flags are read when the timer fires, not now, because answering may have
            // led away from the screen.
            QTimer::singleShot(0, &view, [this, tapAgain] {
                if (shown && !leaving)
                    RunGuarded(tapAgain);
            });
        };
    Store(view.edtScheduleName->text(), StrToNullableFloat(hoursText).Value(), std::move(answered));
}

bool TControllerViewEditOperatingSchedule::CanLeaveView()
{
    // A refusal sets leaving back to false, so taps made again after a question work as before.
    leaving = SaveAndAsk(view.edtScheduleName->text(), view.edtHoursPerYear->text());
    return leaving;
}

bool TControllerViewEditOperatingSchedule::SaveAndAsk(const QString& name, const QString& hoursText)
{
    // Nothing shown, or a done file's schedule only looked at: nothing is saved or asked.
    if (!FOApplication().currentOperatingSchedule || !FOApplication().CurrentFile() || !OpenFileMayChange())
        return true;
    if (TOperatingScheduleUXHelper::ShowNotAValidValueMessage(hoursText))
        return false;
    Store(name, StrToNullableFloat(hoursText).Value());
    return true;
}

void TControllerViewEditOperatingSchedule::Store(const QString& name, double newHours, std::function<void()> answered)
{
    TFOApplication& application = FOApplication();
    // The schedule and the file are held as copies of the shared pointers, and the question below
    // captures the file: a later answer still applies to the file that was edited, even if another
    // one is current by then.
    const auto schedule = application.currentOperatingSchedule;
    const auto file = application.CurrentFile();
    if (!schedule || !file)
        return;
    // What is stored already asks nothing again, also of a file that can no longer be changed.
    if (name == schedule->Name() && schedule->HoursPerYear().HasValue() && schedule->HoursPerYear().Value() == newHours)
        return;
    double oldHours = 0;
    if (const TEditAnswer answer = CaseEdits().EditOperatingSchedule(file, *schedule, name, newHours, &oldHours); !answer) {
        MessageService().ShowMessage(answer.refusal);
        return;
    }
    // The new hours are stored before the question is asked. Going from 4000 to 5000 asks, and a
    // no leaves the schedule at 5000 and only the items as they were. A changed name alone asks
    // nothing, and then `answered` does not run either.
    if (newHours != oldHours)
        MessageService().Confirm(HoursChangedQuestion(oldHours, newHours), [file, oldHours, newHours, answered](bool yes) {
            if (yes)
                RunGuarded([&] {
                    if (const TEditAnswer answer = CaseEdits().ApplyHoursToItems(file, oldHours, newHours); !answer)
                        MessageService().ShowMessage(answer.refusal);
                });
            // Runs after yes and no alike, and after the items have been changed, so the repeated
            // tap finds that work done.
            if (answered)
                answered();
        });
}

void TControllerViewEditOperatingSchedule::BackClicked()
{
    BackOrHome();
}
