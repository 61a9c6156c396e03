/*
 * Connects the page for a new schedule to the edits of the current file. PrepareView makes the
 * tool header part that BeforeEnterView then initializes, so it has to run first. Create and
 * Cancel both end in BackOrHome, and the cancel flag they share decides whether CanLeaveView looks
 * at the hours or lets the user go at once.
 */
#include "screens/schedules/ControllerNewOperatingSchedule.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/OperatingScheduleSelection.h"
#include "platform/core/NumberFormat.h"
#include "screens/schedules/NewOperatingSchedule.h"
#include "screens/schedules/OperatingScheduleChanges.h"
#include "screens/common/BackOrHome.h"
#include "shell/ToolHeaders.h"

TControllerNewOperatingSchedule::TControllerNewOperatingSchedule(TNewOperatingSchedule& view) : view(view) {}

TControllerNewOperatingSchedule::~TControllerNewOperatingSchedule() = default;

void TControllerNewOperatingSchedule::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(*view.ToolHeader1);
}

void TControllerNewOperatingSchedule::BeforeEnterView()
{
    cpToolHeader->Initialize();
    view.Clear();
}

// Asks less of the hours than Create does: 0 parses and lets the user leave, while Create refuses
// it for being below 1.
bool TControllerNewOperatingSchedule::CanLeaveView()
{
    if (cancel)
        return true;
    const QString hoursText = view.HoursText();
    double hours = 0;
    if (numfmt::ParseDouble(hoursText, hours))
        return true;
    TOperatingScheduleUXHelper::ShowNotAValidValueMessage(hoursText);
    return false;
}

bool TControllerNewOperatingSchedule::Create(const QString& name, const QString& hoursText)
{
    TFOApplication& application = FOApplication();
    const auto& file = application.CurrentFile();
    if (!file)
        throw std::logic_error("A new operating schedule needs a current file");
    // The name is checked before the hours, so that a taken name is told first.
    if (const QString taken = TCaseEdits::ScheduleNameRefusal(*file, name); !taken.isEmpty()) {
        view.ShowError(taken);
        return false;
    }
    cancel = false;
    // Hours below 1 (0 and negative ones too) would make every item of the schedule count as off.
    if (TOperatingScheduleUXHelper::ShowNotAValidValueMessage(hoursText))
        return false;
    // Value() relies on the hours check above having passed. A refusal by the edit itself goes to
    // the same error strip as a taken name and keeps the page open.
    if (const TEditAnswer answer = CaseEdits().AddOperatingSchedule(file, name, StrToNullableFloat(hoursText).Value()); !answer) {
        view.ShowError(answer.refusal);
        return false;
    }
    BackOrHome();
    return true;
}

void TControllerNewOperatingSchedule::Cancel()
{
    cancel = true;
    BackOrHome();
}
