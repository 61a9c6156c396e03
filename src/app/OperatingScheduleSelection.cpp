/*
 * Translates between hours per year and named schedules in both directions: a number finds the
 * first schedule with equal hours, and a chosen name puts that schedule's hours into the edit. The
 * functions keep no state, so each call is handed the schedules and the dialog's two controls.
 * Hours that match nothing fall back to entry 0, which is the manual entry when the list was
 * filled with it. Typed text is checked separately, by the functions that build and show the
 * message.
 */
#include "app/OperatingScheduleSelection.h"

#include "app/MessageService.h"
#include "model/Entities.h"
#include "platform/core/NumberFormat.h"

#include <stdexcept>

namespace {

// The first schedule whose hours per year equal the value exactly.
std::shared_ptr<TIBF_OperatingSchedule> MatchingSchedule(double hours, const TOperatingSchedules& os)
{
    // Null schedules and those without hours are passed over before Value() is read. There is no
    // tolerance: 2000 does not match 2000.5.
    for (const auto& schedule : os)
        if (schedule && schedule->HoursPerYear().HasValue() && schedule->HoursPerYear().Value() == hours)
            return schedule;
    return nullptr;
}

// The entry of the schedule matching the value (text compared ignoring case), else 0.
int EntryOfValue(double hours, const TOperatingSchedules& os, const QStringList& entries)
{
    // The position is searched by name, because the schedule's own index may differ from it: with
    // the manual entry in front, schedule 0 sits at entry 1, and null schedules have no entry at
    // all.
    if (const auto schedule = MatchingSchedule(hours, os))
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].compare(schedule->Name(), Qt::CaseInsensitive) == 0)
                return i;
    return 0;
}

}

const QString TOperatingScheduleUXHelper::kManualEntry = QStringLiteral("Manual Entry");

void TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(IScheduleChoiceList& cb, IScheduleValueEdit* edt,
                                                                    const TOperatingSchedules& os,
                                                                    const NDouble& currentValue, bool hasManualEntry)
{
    QStringList entries;
    if (hasManualEntry)
        entries.append(kManualEntry);
    for (const auto& schedule : os)
        if (schedule)
            entries.append(schedule->Name());
    // The entries go in before the index, which counts positions in the new list.
    cb.SetEntries(entries);
    cb.SetSelectedIndex(EntryOfValue(currentValue.GetValueOrDefault(), os, entries));
    if (edt)
        edt->SetText(NullableFloatToStr(currentValue));
}

QString TOperatingScheduleUXHelper::GetNameFromHoursPerYear(const NDouble& hrsPerYear, const TOperatingSchedules& os)
{
    if (hrsPerYear.HasValue())
        if (const auto schedule = MatchingSchedule(hrsPerYear.Value(), os))
            return schedule->Name();
    return kManualEntry;
}

void TOperatingScheduleUXHelper::OperatingScheduleComboboxChange(const TOperatingSchedules& os,
                                                                 const IScheduleChoiceList& cb, IScheduleValueEdit& edit)
{
    const QStringList entries = cb.Entries();
    const int selected = cb.SelectedIndex();
    // Checked before entries[selected] is read below; -1 stands for no selection.
    if (selected < 0 || selected >= entries.size())
        throw std::logic_error("No operating schedule is selected");
    // The first schedule with the chosen name decides. Names must be equal to the letter here,
    // whereas EntryOfValue ignores case.
    for (const auto& schedule : os) {
        if (!schedule || schedule->Name() != entries[selected])
            continue;
        if (!schedule->HoursPerYear().HasValue())
            throw std::runtime_error("The operating schedule " + schedule->Name().toStdString() + " has no hours per year");
        edit.SetText(numfmt::FormatGeneral(schedule->HoursPerYear().Value()));
        return;
    }
}

void TOperatingScheduleUXHelper::OperatingScheduleValueEditorChange(const TOperatingSchedules& os,
                                                                    IScheduleChoiceList& cb,
                                                                    const IScheduleValueEdit& edit)
{
    NDouble value;
    // With a schedule of 8760 hours at entry 2, typing 8760 selects 2, and going on to 87600
    // selects 0 unless a schedule has those hours.
    if (TryGetValueFromEdit(edit, value))
        cb.SetSelectedIndex(EntryOfValue(value.Value(), os, cb.Entries()));
}

bool TOperatingScheduleUXHelper::TryGetValueFromEdit(const IScheduleValueEdit& edit, NDouble& value)
{
    double number = 0;
    if (!numfmt::ParseDouble(edit.Text(), number))
        return false;
    // Written after a successful parse, so the caller's value stays as it was when false is
    // returned.
    value = number;
    return true;
}

std::optional<QString> TOperatingScheduleUXHelper::NotAValidValueMessage(const QString& value)
{
    // Tested ahead of the parse so that empty text gets its own message. Of the numbers, 0.5 is
    // turned down below and 1 is accepted.
    if (value.isEmpty())
        return QStringLiteral("Hours per Year must not be empty");
    double number = 0;
    if (!numfmt::ParseDouble(value, number))
        return QStringLiteral("Hours per Year is not a valid floating point number");
    if (number < 1)
        return QStringLiteral("Hours per Year must be greater than or equal 1.");
    return std::nullopt;
}

bool TOperatingScheduleUXHelper::ShowNotAValidValueMessage(const QString& value)
{
    const auto message = NotAValidValueMessage(value);
    if (message)
        MessageService().ShowMessage(*message);
    return message.has_value();
}

NDouble StrToNullableFloat(const QString& text)
{
    double number = 0;
    if (numfmt::ParseDouble(text, number))
        return number;
    return {};
}

QString NullableFloatToStr(const NDouble& value)
{
    return value.HasValue() ? numfmt::FormatGeneral(value.Value()) : QString();
}
