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
    shown = true;
}

void TControllerViewEditOperatingSchedule::BeforeLeaveView()
{
    shown = false;
}

void TControllerViewEditOperatingSchedule::FieldCompleted()
{
    const QString hoursText = view.edtHoursPerYear->text();
    if (!shown || TOperatingScheduleUXHelper::NotAValidValueMessage(hoursText))
        return;
    Store(view.edtScheduleName->text(), StrToNullableFloat(hoursText).Value());
}

bool TControllerViewEditOperatingSchedule::CanLeaveView()
{
    return SaveAndAsk(view.edtScheduleName->text(), view.edtHoursPerYear->text());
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

void TControllerViewEditOperatingSchedule::Store(const QString& name, double newHours)
{
    TFOApplication& application = FOApplication();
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
    if (newHours != oldHours)
        MessageService().Confirm(HoursChangedQuestion(oldHours, newHours), [file, oldHours, newHours](bool yes) {
            if (yes)
                RunGuarded([&] {
                    if (const TEditAnswer answer = CaseEdits().ApplyHoursToItems(file, oldHours, newHours); !answer)
                        MessageService().ShowMessage(answer.refusal);
                });
        });
}

void TControllerViewEditOperatingSchedule::BackClicked()
{
    BackOrHome();
}
