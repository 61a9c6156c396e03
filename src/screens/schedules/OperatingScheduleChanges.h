// What the operating-schedule screens decide without widgets: which schedule carries the file's
// default, the texts of the list and its counts, and the question after new hours. The changes
// themselves go through the edit door (app/CaseEdits.h).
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

// The question asked after the hours of a schedule changed.
QString HoursChangedQuestion(double oldHours, double newHours);
