/*
 * Keeps three things in step: the file's schedules in the lookup, the rows built from its filtered
 * list, and what the view shows. ReloadLookup reads the file again and Rebuild makes the rows from
 * the lookup, so after a change to the list of schedules they run in that order. A tick lives only
 * in its row, and RemoveClicked collects the schedules to remove from there. Edits go through
 * CaseEdits, whose refusals are shown as messages.
 */
#include "screens/schedules/ControllerOperatingSchedules.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "model/Entities.h"
#include "screens/schedules/OperatingSchedulesScreen.h"
#include "screens/common/BackOrHome.h"
#include "screens/common/DoneFileAnswer.h"
#include "shell/ToolHeaders.h"

#include <algorithm>

namespace {
// Hands out a reference to the application's own pointer, not a copy. Having no current file is
// treated as a programming error and throws, so callers need no null check.
const std::shared_ptr<TIBF_File>& SchedulesFile()
{
    const auto& file = FOApplication().CurrentFile();
    if (!file)
        throw std::logic_error("The operating schedules need a current file");
    return file;
}
}

TControllerOperatingSchedules::TControllerOperatingSchedules(TOperatingSchedulesScreen& view) : view(view)
{
    // The lookup holds its objects without their type. The cast holds because ReloadLookup puts
    // nothing but operating schedules into it.
    itemLookup.OnItemLookupObjectToString = [](const std::shared_ptr<void>& object) {
        return ScheduleSearchText(*std::static_pointer_cast<TIBF_OperatingSchedule>(object));
    };
    deferTimer.setSingleShot(true);
    deferTimer.setInterval(kDeferMs);
    // The timer is also the connection's context, so the connection ends with the timer, a member
    // of this controller, and the captured pointer is not used after that.
    QObject::connect(&deferTimer, &QTimer::timeout, &deferTimer, [this] { RunGuarded([this] { Rebuild(); }); });
}

TControllerOperatingSchedules::~TControllerOperatingSchedules() = default;

void TControllerOperatingSchedules::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(*view.ToolHeader1);
}

void TControllerOperatingSchedules::BeforeEnterView()
{
    cpToolHeader->Initialize();
    view.ShowClientTitle();
    view.SetUpList();
    view.SetEditingAllowed(!FOApplication().IsCurrentFileReadOnly());
    ReloadLookup();
}

void TControllerOperatingSchedules::AfterEnterView()
{
    Rebuild();
}

void TControllerOperatingSchedules::AfterLeaveView()
{
    // A Make Default tapped just before leaving may still have its rebuild pending; it must not
    // run once the screen is left.
    deferTimer.stop();
    // Clears the lookup's filter only, not the text in the view; ReloadLookup applies that text
    // again on the next visit.
    itemLookup.Filter(QString());
}

void TControllerOperatingSchedules::ReloadLookup()
{
    itemLookup.SetItems(SchedulesFile()->Operating_Schedules().ToVector());
    // The filter the strip still shows applies to the schedules read now.
    itemLookup.Filter(view.FilterText());
}

void TControllerOperatingSchedules::Rebuild()
{
    UpdateCounts();
    const auto& file = SchedulesFile();
    // The ticks go with the old rows, so a new filter text or a removal starts without them, and
    // the Remove button is set again below.
    rows.clear();
    for (const TItemLookupEntry& entry : itemLookup.FilteredList())
        rows.push_back(ScheduleRow(std::static_pointer_cast<TIBF_OperatingSchedule>(entry.object), *file));
    view.ShowRows(rows);
    view.SetRemoveEnabled(AnyTicked());
}

void TControllerOperatingSchedules::UpdateCounts()
{
    view.ShowCounts(ScheduleCountTexts(itemLookup.TotalCount(), itemLookup.FilterCount()));
}

bool TControllerOperatingSchedules::AnyTicked() const
{
    return std::any_of(rows.begin(), rows.end(), [](const TScheduleRow& row) { return row.ticked; });
}

void TControllerOperatingSchedules::FilterChanged(const QString& text)
{
    itemLookup.Filter(text);
    Rebuild();
}

void TControllerOperatingSchedules::RowButtonClicked(int row, const QString& objectName)
{
    if (row < 0 || row >= int(rows.size()))
        return;
    // A reference into rows, which Rebuild clears: no rebuild may happen while it is in use.
    TScheduleRow& clicked = rows[size_t(row)];
    TFOApplication& application = FOApplication();
    if (objectName == kMakeDefaultButton) {
        if (const TEditAnswer answer = CaseEdits().MakeDefaultOperatingSchedule(SchedulesFile(), *clicked.schedule); !answer) {
            MessageService().ShowMessage(answer.refusal);
            return;
        }
        application.currentOperatingSchedule = clicked.schedule;
        // The counts are refreshed at once; the rows follow after kDeferMs, 10 ms. A second tap
        // within that time restarts the single-shot timer, so one rebuild serves both.
        UpdateCounts();
        deferTimer.start();  // the mark moves once the tap has finished
    } else if (objectName == kEditScheduleButton) {
        application.currentOperatingSchedule = clicked.schedule;
        application.presentationController.PresentView(TViewEnum::ViewEditOperatingSchedule);
    } else if (objectName == kScheduleCheckbox) {
        // A tick only leads to Remove: a done file's schedules take none.
        if (RefuseChangeOfDoneFile())
            return;
        clicked.ticked = !clicked.ticked;
        view.ShowTick(row, clicked.ticked);
        view.SetRemoveEnabled(AnyTicked());
    }
}

void TControllerOperatingSchedules::AddClicked()
{
    FOApplication().presentationController.PresentView(TViewEnum::NewOperatingSchedule);
}

void TControllerOperatingSchedules::RemoveClicked()
{
    // Cleared before the removal, so that the application does not go on pointing at a schedule
    // that is about to go.
    FOApplication().currentOperatingSchedule = nullptr;
    // The ticked rows are rows of the list as filtered: only the schedules they show go.
    TScheduleList doomed;
    for (const TScheduleRow& row : rows)
        if (row.ticked)
            doomed.push_back(row.schedule);
    if (const TEditAnswer answer = CaseEdits().RemoveOperatingSchedules(SchedulesFile(), doomed); !answer)
        MessageService().ShowMessage(answer.refusal);
    // Runs after a refusal too, so the list shows what the file holds in either case.
    ReloadLookup();
    Rebuild();
}

void TControllerOperatingSchedules::BackClicked()
{
    BackOrHome();
}
