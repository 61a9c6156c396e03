/*
 * Turns schedules and counts into the texts and flags that a list screen shows, without touching
 * widgets or changing the model. The default is not stored on a schedule: it is recognised by
 * comparing hours with the file, and both the row's label and its Make Default offer follow from
 * that one comparison.
 */
#include "screens/schedules/OperatingScheduleChanges.h"

#include "model/Entities.h"
#include "platform/core/NumberFormat.h"

double DefaultHoursOf(const TIBF_File& file)
{
    return file.Default_Operating_Schedule().GetValueOrDefault();
}

bool CarriesDefault(const TIBF_OperatingSchedule& schedule, const TIBF_File& file)
{
    // The comparison is exact and by hours alone, so two schedules of 2400 hours both carry a
    // default of 2400. In a file without a default, a schedule of 0 hours matches.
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
    // The row that carries the default has nothing to offer; ticked stays false until the caller
    // sets it.
    row.offersMakeDefault = !isDefault;
    return row;
}

TScheduleCountTexts ScheduleCountTexts(int total, int filtered)
{
    // Tested before filtered, which is 0 here too; otherwise an empty file would be told that its
    // criteria match nothing.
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
    // Reached when the filter hides some rows but not all, for example 3 of 5.
    return {QStringLiteral("Showing %1 of %2 operating schedules").arg(filtered).arg(total), QString(), false};
}

QString HoursChangedQuestion(double oldHours, double newHours)
{
    // Both numbers go into one arg call, so %1 is the old value and %2 the new one.
    return QStringLiteral("The default operating schedule has changed from \r\n%1 hours per year\r\nto\r\n%2 hours per "
                          "year\r\n\r\nDo you want to apply this change to all items that used the old operating "
                          "schedules hours per year?")
        .arg(numfmt::FormatGeneral(oldHours), numfmt::FormatGeneral(newHours));
}
