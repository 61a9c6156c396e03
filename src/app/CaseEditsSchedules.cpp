// The edits of operating schedules and of the tiered costs of utilities.
#include "app/CaseEdits.h"

#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"

// Keeps a file's operating schedules and the tiered costs of its utilities, and carries changed
// hours over to the items. Items are matched to a schedule by the number of hours alone, so a
// change takes two steps: EditOperatingSchedule hands back the old hours, and ApplyHoursToItems
// uses them to find the items that still have them. A new schedule's name is tested before the
// edit starts; the comparison is exact, so names differing in letter case count as different.
QString TCaseEdits::ScheduleNameRefusal(const TIBF_File& file, const QString& name)
{
    for (const auto& schedule : file.Operating_Schedules().ToVector())
        if (schedule && schedule->Name() == name)
            return QStringLiteral("An operating schedule with the same name already exists. Please choose another name.");
    if (name.isEmpty())
        return QStringLiteral("The operating schedule name must not be empty. Please enter a name.");
    return {};
}

TEditAnswer TCaseEdits::AddOperatingSchedule(const std::shared_ptr<TIBF_File>& file, const QString& name, double hoursPerYear,
                                             std::shared_ptr<TIBF_OperatingSchedule>* added)
{
    if (QString refusal = Refusal(file.get()); !refusal.isEmpty())
        return TEditAnswer::Refused(std::move(refusal));
    if (QString taken = ScheduleNameRefusal(*file, name); !taken.isEmpty())
        return TEditAnswer::Refused(std::move(taken));
    return Edit(file, [&](TIBF_File& edited) {
        auto schedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
        schedule->SetName(name);
        schedule->SetHoursPerYear(hoursPerYear);
        // The link is made from both sides: the schedule knows its file, and the file lists the
        // schedule.
        schedule->Set_File(file);
        edited.Operating_Schedules().Add(schedule);
        // Set only when the edit runs; after a refusal the caller's pointer is as it was.
        if (added)
            *added = schedule;
    });
}

TEditAnswer TCaseEdits::MakeDefaultOperatingSchedule(const std::shared_ptr<TIBF_File>& file, const TIBF_OperatingSchedule& schedule)
{
    return Edit(file, [&](TIBF_File& edited) {
        // The hours are copied, with no link to the schedule, so editing the schedule later leaves
        // the file's defaults alone until this is called again.
        edited.SetDefault_Operating_Schedule(schedule.HoursPerYear());
        edited.SetDefault_Operating_ScheduleInPeak(schedule.HoursPerYearInPeak());
    });
}

TEditAnswer TCaseEdits::RemoveOperatingSchedules(const std::shared_ptr<TIBF_File>& file,
                                                 const std::vector<std::shared_ptr<TIBF_OperatingSchedule>>& doomed)
{
    return Edit(file, [&](TIBF_File& edited) {
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
            const auto& schedule = *it;
            // The store lets go first, in its own transaction: a failure leaves the schedule in both.
            // Its removal marks the file modified, so the next synchronisation sends the file without it.
            application.WithSearchIndexPaused([&] {
                // A schedule that is not in the store is only taken off the file's list. The entry
                // is dereferenced here, so the vector must hold no null pointers.
                if (LocalDB && LocalDB->ObjectManager().IsManaged(*schedule))
                    LocalDB->ObjectManager().Remove(schedule);
            });
            edited.Operating_Schedules().Remove(schedule);
        }
    });
}

TEditAnswer TCaseEdits::EditOperatingSchedule(const std::shared_ptr<TIBF_File>& file, TIBF_OperatingSchedule& schedule,
                                              const QString& name, double hoursPerYear, double* oldHours)
{
    return Edit(file, [&](TIBF_File&) {
        // Read before the new hours are set, or the caller would get the new value and
        // ApplyHoursToItems would look for the wrong items.
        if (oldHours)
            *oldHours = schedule.HoursPerYear().GetValueOrDefault();
        schedule.SetName(name);
        schedule.SetHoursPerYear(hoursPerYear);
    });
}

TEditAnswer TCaseEdits::ApplyHoursToItems(const std::shared_ptr<TIBF_File>& file, double oldHours, double newHours, int* changed)
{
    return Edit(file, [&](TIBF_File& edited) {
        int count = 0;
        // A null area counts as one without items. The comparison is exact: with old hours 2000
        // and new hours 2500, an item at 2000 moves and one at 2000.5 stays. An item without hours
        // is compared as 0, so old hours of 0 fill those in too.
        for (const auto& area : edited.Areas().ToVector())
            for (const auto& item : area ? area->AreaItems().ToVector() : std::vector<std::shared_ptr<TIBF_AreaItem>>{})
                if (item && item->Operating_Schedule().GetValueOrDefault() == oldHours) {
                    item->SetOperating_Schedule(newHours);
                    ++count;
                }
        // Also written when nothing matched, so the caller reads 0 and not a leftover value.
        if (changed)
            *changed = count;
    });
}

TEditAnswer TCaseEdits::AddTieredCost(const std::shared_ptr<TIBF_File>& file, const std::shared_ptr<TIBF_Utility>& utility,
                                      const TTieredCostValues& values)
{
    // Tested before the edit, since the band is linked to the utility and added to its list, and
    // neither can be done without one.
    if (!utility)
        return TEditAnswer::Refused(QStringLiteral("No utility is chosen for the new tiered cost."));
    return Edit(file, [&](TIBF_File&) {
        auto band = TBOBaseObject::Create<TIBF_TieredCost>();
        band->SetName(values.name);
        band->SetMaxUnit(values.maxUnit);
        band->SetCostPerUnit(values.costPerUnit);
        band->SetUtility(utility);
        utility->TieredCosts().Add(band);
    });
}

TEditAnswer TCaseEdits::EditTieredCost(const std::shared_ptr<TIBF_File>& file, TIBF_TieredCost& band, const TTieredCostValues& values)
{
    // All three values are overwritten, so the caller must also pass those that did not change;
    // the band stays with its utility.
    return Edit(file, [&](TIBF_File&) {
        band.SetName(values.name);
        band.SetMaxUnit(values.maxUnit);
        band.SetCostPerUnit(values.costPerUnit);
    });
}
