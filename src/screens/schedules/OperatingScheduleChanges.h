// What the operating-schedule screens decide and change in a case file, without widgets: which
// schedule carries the file's default, the texts of the list and its counts, the checks of a new
// schedule, and the changes (add, make default, remove, save an edit, carry new hours into the
// items), each stored at once.
#pragma once

#include "platform/core/Nullable.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TIBF_File;
class TIBF_OperatingSchedule;

using TScheduleList = std::vector<std::shared_ptr<TIBF_OperatingSchedule>>;

// The file's default hours, 0 when it has none.
double DefaultHoursOf(const TIBF_File& file);
// The schedule's hours equal the file's default; a schedule without hours never does.
bool CarriesDefault(const TIBF_OperatingSchedule& schedule, const TIBF_File& file);
// Hours as the screens show them: "." as decimal separator, 0 for none.
QString HoursText(const NDouble& hours);
// What the filter searches: the name, a blank and the hours.
QString ScheduleSearchText(const TIBF_OperatingSchedule& schedule);

// One row of the list.
struct TScheduleRow {
    std::shared_ptr<TIBF_OperatingSchedule> schedule;
    QString text;         // the name, with " [Default]" when it carries the default
    QString detail;       // "Hours Per Year: ..."
    bool offersMakeDefault = false;
    bool ticked = false;
};
TScheduleRow ScheduleRow(const std::shared_ptr<TIBF_OperatingSchedule>& schedule, const TIBF_File& file);

// The count label and the notice under the search strip (shown when noticeVisible).
struct TScheduleCountTexts {
    QString count;
    QString notice;
    bool noticeVisible = false;
};
TScheduleCountTexts ScheduleCountTexts(int total, int filtered);

// Why a new schedule of that name cannot be made (the name is taken exactly, or empty), or none.
std::optional<QString> NewScheduleNameError(const TIBF_File& file, const QString& name);
// Appends a schedule of those hours (none in peak) to the file and stores it.
std::shared_ptr<TIBF_OperatingSchedule> AddOperatingSchedule(const std::shared_ptr<TIBF_File>& file, const QString& name,
                                                             double hoursPerYear);
// The schedule's hours (and hours in peak, none copied as none) become the file's default; stored.
void MakeDefaultOperatingSchedule(const std::shared_ptr<TIBF_File>& file, const TIBF_OperatingSchedule& schedule);
// Removes the schedules from the file and from the store, the last first; each removal is stored,
// which marks the file modified. The file's default and the items' hours stay as they are.
void RemoveOperatingSchedules(const std::shared_ptr<TIBF_File>& file, const TScheduleList& doomed);
// Stores the name as typed and the hours; answers the hours before (0 for none).
double SaveOperatingSchedule(const std::shared_ptr<TIBF_File>& file, TIBF_OperatingSchedule& schedule,
                             const QString& name, double hoursPerYear);
// Every item of the file whose hours (none counting as 0) equal oldHours gets newHours; stored.
// Answers how many items changed.
int ApplyHoursToItems(const std::shared_ptr<TIBF_File>& file, double oldHours, double newHours);
// The question asked after the hours of a schedule changed.
QString HoursChangedQuestion(double oldHours, double newHours);
