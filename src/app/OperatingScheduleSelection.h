// Choosing an item's or area's hours per year: a list of the file's named operating schedules
// (after "Manual Entry" where typing is allowed) kept in step with a number edit, and the check
// of a typed value. The dialogs adapt their combo box and edit to the two small interfaces below.
#pragma once

#include "platform/core/Nullable.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TIBF_OperatingSchedule;

using TOperatingSchedules = std::vector<std::shared_ptr<TIBF_OperatingSchedule>>;

// The list of choices of a dialog.
class IScheduleChoiceList {
public:
    virtual ~IScheduleChoiceList() = default;
    // Replaces every entry at once (one update of the list).
    virtual void SetEntries(const QStringList& entries) = 0;
    virtual QStringList Entries() const = 0;
    // -1: nothing selected.
    virtual int SelectedIndex() const = 0;
    virtual void SetSelectedIndex(int index) = 0;
};

// The number edit of a dialog.
class IScheduleValueEdit {
public:
    virtual ~IScheduleValueEdit() = default;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
};

class TOperatingScheduleUXHelper {
public:
    static const QString kManualEntry;  // "Manual Entry"

    // Lists "Manual Entry" (when allowed) and the schedule names, selects the entry of the first
    // schedule of currentValue's hours (none: 0), else entry 0; the edit (when given) shows the value.
    static void FillComboboxWithOperatingSchedules(IScheduleChoiceList& cb, IScheduleValueEdit* edt,
                                                   const TOperatingSchedules& os, const NDouble& currentValue,
                                                   bool hasManualEntry);
    // The name of the first schedule of those hours, else "Manual Entry".
    static QString GetNameFromHoursPerYear(const NDouble& hrsPerYear, const TOperatingSchedules& os);
    // A schedule chosen by name puts its hours into the edit; "Manual Entry" changes nothing.
    // Throws when nothing is selected or the named schedule has no hours.
    static void OperatingScheduleComboboxChange(const TOperatingSchedules& os, const IScheduleChoiceList& cb,
                                                IScheduleValueEdit& edit);
    // A typed number selects its schedule (or entry 0); text that is not a number changes nothing.
    static void OperatingScheduleValueEditorChange(const TOperatingSchedules& os, IScheduleChoiceList& cb,
                                                   const IScheduleValueEdit& edit);
    static bool TryGetValueFromEdit(const IScheduleValueEdit& edit, NDouble& value);
    // The message that applies to a typed value (empty, not a number, below 1), or none.
    static std::optional<QString> NotAValidValueMessage(const QString& value);
    // Shows that message through the message service; answers whether one was shown.
    static bool ShowNotAValidValueMessage(const QString& value);
};

// A number written with "."; no value when the text is not one.
NDouble StrToNullableFloat(const QString& text);
// The empty text without a value, else the number in the general format.
QString NullableFloatToStr(const NDouble& value);
