#include "screens/schedules/OperatingScheduleChanges.h"

#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "platform/core/NumberFormat.h"

namespace {

// The file's last-modified stamps renewed when its columns changed, then everything stored.
void StoreFile(const std::shared_ptr<TIBF_File>& file)
{
    TFOApplication& application = FOApplication();
    application.UpdateHash(file.get(), false, true);
    application.SaveAnchor();
}

}

double DefaultHoursOf(const TIBF_File& file)
{
    return file.Default_Operating_Schedule().GetValueOrDefault();
}

bool CarriesDefault(const TIBF_OperatingSchedule& schedule, const TIBF_File& file)
{
    return schedule.HoursPerYear().HasValue() && schedule.HoursPerYear().Value() == DefaultHoursOf(file);
}

QString HoursText(const NDouble& hours)
{
    return numfmt::FormatGeneral(hours.GetValueOrDefault());
}

QString ScheduleSearchText(const TIBF_OperatingSchedule& schedule)
{
    return schedule.Name() + u' ' + HoursText(schedule.HoursPerYear());
}

TScheduleRow ScheduleRow(const std::shared_ptr<TIBF_OperatingSchedule>& schedule, const TIBF_File& file)
{
    TScheduleRow row;
    row.schedule = schedule;
    const bool isDefault = CarriesDefault(*schedule, file);
    row.text = isDefault ? schedule->Name() + QStringLiteral(" [Default]") : schedule->Name();
    // A downloaded schedule may come without hours: it says so instead of showing a number.
    row.detail = QStringLiteral("Hours Per Year: ")
                 + (schedule->HoursPerYear().HasValue() ? HoursText(schedule->HoursPerYear()) : QStringLiteral("not set"));
    row.offersMakeDefault = !isDefault;
    return row;
}

TScheduleCountTexts ScheduleCountTexts(int total, int filtered)
{
    if (total == 0)
        return {QStringLiteral("0 Items"),
                QStringLiteral("There are no operating schedules in this file yet. By default it will use Manual Entry "
                               "(2400 hours per year)."),
                true};
    if (filtered == 0)
        return {QStringLiteral("Showing %1 of %2 operating schedules").arg(0).arg(total),
                QStringLiteral("No items match your criteria."), true};
    if (filtered == total)
        return {(total == 1 ? QStringLiteral("%1 operating schedule") : QStringLiteral("%1 operating schedules")).arg(total),
                QString(), false};
    return {QStringLiteral("Showing %1 of %2 operating schedules").arg(filtered).arg(total), QString(), false};
}

std::optional<QString> NewScheduleNameError(const TIBF_File& file, const QString& name)
{
    for (const auto& schedule : file.Operating_Schedules().ToVector())
        if (schedule && schedule->Name() == name)
            return QStringLiteral("An operating schedule with the same name already exists. Please choose another name.");
    if (name.isEmpty())
        return QStringLiteral("The operating schedule name must not be empty. Please enter a name.");
    return std::nullopt;
}

std::shared_ptr<TIBF_OperatingSchedule> AddOperatingSchedule(const std::shared_ptr<TIBF_File>& file, const QString& name,
                                                             double hoursPerYear)
{
    auto schedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
    schedule->SetName(name);
    schedule->SetHoursPerYear(hoursPerYear);
    schedule->Set_File(file);
    file->Operating_Schedules().Add(schedule);
    StoreFile(file);
    return schedule;
}

void MakeDefaultOperatingSchedule(const std::shared_ptr<TIBF_File>& file, const TIBF_OperatingSchedule& schedule)
{
    file->SetDefault_Operating_Schedule(schedule.HoursPerYear());
    file->SetDefault_Operating_ScheduleInPeak(schedule.HoursPerYearInPeak());
    StoreFile(file);
}

void RemoveOperatingSchedules(const std::shared_ptr<TIBF_File>& file, const TScheduleList& doomed)
{
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        const auto& schedule = *it;
        // The store lets go first, in its own transaction: a failure leaves the schedule in both.
        // Its removal marks the file modified, so the next synchronisation sends the file without it.
        FOApplication().WithSearchIndexPaused([&] {
            if (LocalDB && LocalDB->ObjectManager().IsManaged(*schedule))
                LocalDB->ObjectManager().Remove(schedule);
        });
        file->Operating_Schedules().Remove(schedule);
        StoreFile(file);
    }
}

double SaveOperatingSchedule(const std::shared_ptr<TIBF_File>& file, TIBF_OperatingSchedule& schedule,
                             const QString& name, double hoursPerYear)
{
    const double oldHours = schedule.HoursPerYear().GetValueOrDefault();
    schedule.SetName(name);
    schedule.SetHoursPerYear(hoursPerYear);
    StoreFile(file);
    return oldHours;
}

int ApplyHoursToItems(const std::shared_ptr<TIBF_File>& file, double oldHours, double newHours)
{
    int changed = 0;
    for (const auto& area : file->Areas().ToVector())
        for (const auto& item : area ? area->AreaItems().ToVector() : std::vector<std::shared_ptr<TIBF_AreaItem>>{})
            if (item && item->Operating_Schedule().GetValueOrDefault() == oldHours) {
                item->SetOperating_Schedule(newHours);
                ++changed;
            }
    StoreFile(file);
    return changed;
}

QString HoursChangedQuestion(double oldHours, double newHours)
{
    return QStringLiteral("The default operating schedule has changed from \r\n%1 hours per year\r\nto\r\n%2 hours per "
                          "year\r\n\r\nDo you want to apply this change to all items that used the old operating "
                          "schedules hours per year?")
        .arg(numfmt::FormatGeneral(oldHours), numfmt::FormatGeneral(newHours));
}
