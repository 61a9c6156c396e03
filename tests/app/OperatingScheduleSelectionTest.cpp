// Choosing hours per year from the file's operating schedules, and checking a typed value.
#include "app/OperatingScheduleSelection.h"
#include "app/ScriptedMessageService.h"
#include "model/Entities.h"

#include <gtest/gtest.h>

namespace {

// A choice list in memory. New entries drop the selection to -1, so the helper has to select after
// filling. Setting the index calls nothing back; the tests call the change handler themselves.
struct ChoiceList final : IScheduleChoiceList {
    void SetEntries(const QStringList& values) override { entries = values; selected = -1; }
    QStringList Entries() const override { return entries; }
    int SelectedIndex() const override { return selected; }
    void SetSelectedIndex(int index) override { selected = index; }
    QStringList entries;
    int selected = -1;
};

// Setting the text does not report a change either, so a test can put in a value and then decide
// when the handler sees it.
struct ValueEdit final : IScheduleValueEdit {
    QString Text() const override { return text; }
    void SetText(const QString& value) override { text = value; }
    QString text;
};

// Keeps the order of the list, which the expected indexes rely on. An empty NDouble makes a
// schedule without hours, such as "Open" below.
TOperatingSchedules Schedules(std::initializer_list<std::pair<const char*, NDouble>> list)
{
    TOperatingSchedules schedules;
    for (const auto& [name, hours] : list) {
        auto schedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
        schedule->SetName(name);
        schedule->SetHoursPerYear(hours);
        schedules.push_back(schedule);
    }
    return schedules;
}

using Helper = TOperatingScheduleUXHelper;

TEST(OperatingScheduleSelection, ListAndEditStayInStep)
{
    const auto schedules = Schedules({{"Office", 2000.0}, {"Shop", 3000.0}, {"Store", 3000.0}, {"Open", {}}});
    ChoiceList list;
    ValueEdit edit;
    // With "Manual Entry" in front, the list index is the schedule's position plus one: "Shop" is
    // schedule 1 and therefore index 2.
    Helper::FillComboboxWithOperatingSchedules(list, &edit, schedules, 3000.0, true);
    EXPECT_EQ(list.entries, (QStringList{"Manual Entry", "Office", "Shop", "Store", "Open"}));
    EXPECT_EQ(list.selected, 2);  // the first of two with those hours
    EXPECT_EQ(edit.text, "3000");
    // No schedule has 2500 hours, so the selection falls back to "Manual Entry" while the edit
    // still shows the value.
    Helper::FillComboboxWithOperatingSchedules(list, &edit, schedules, 2500.0, true);
    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(edit.text, "2500");
    // Without the manual entry the indexes are not shifted, and an empty value selects the first
    // schedule. The edit may be null.
    Helper::FillComboboxWithOperatingSchedules(list, nullptr, schedules, {}, false);
    EXPECT_EQ(list.entries.first(), "Office");
    EXPECT_EQ(list.selected, 0);

    Helper::FillComboboxWithOperatingSchedules(list, &edit, schedules, {}, true);
    // Compared as a number and not as text: "3000.0" finds the schedule with 3000 hours.
    edit.SetText("3000.0");
    Helper::OperatingScheduleValueEditorChange(schedules, list, edit);
    EXPECT_EQ(list.selected, 2);
    // Text that is no number leaves the selection where it was.
    edit.SetText("lots");
    Helper::OperatingScheduleValueEditorChange(schedules, list, edit);
    EXPECT_EQ(list.selected, 2);

    list.SetSelectedIndex(1);
    Helper::OperatingScheduleComboboxChange(schedules, list, edit);
    EXPECT_EQ(edit.text, "2000");
    // "Manual Entry" has no hours of its own, so the edit keeps the 2000 from the choice before.
    list.SetSelectedIndex(0);  // "Manual Entry"
    Helper::OperatingScheduleComboboxChange(schedules, list, edit);
    EXPECT_EQ(edit.text, "2000");
    // "Open" has no hours to copy into the edit, which is a runtime_error; having no selection at
    // all is a logic_error.
    list.SetSelectedIndex(4);
    EXPECT_THROW(Helper::OperatingScheduleComboboxChange(schedules, list, edit), std::runtime_error);
    list.SetSelectedIndex(-1);
    EXPECT_THROW(Helper::OperatingScheduleComboboxChange(schedules, list, edit), std::logic_error);

    EXPECT_EQ(Helper::GetNameFromHoursPerYear(2000.0, schedules), "Office");
    EXPECT_EQ(Helper::GetNameFromHoursPerYear(1.0, schedules), "Manual Entry");
    EXPECT_EQ(Helper::GetNameFromHoursPerYear({}, schedules), "Manual Entry");
}

TEST(OperatingScheduleSelection, TypedValuesAreChecked)
{
    ScriptedMessageService messages;
    // Five values give three messages: empty, not a number and below 1. The values 1, which is the
    // lower bound itself, and 8760 are accepted silently.
    for (const char* value : {"", "abc", "0.5", "1", "8760"})
        Helper::ShowNotAValidValueMessage(value);
    EXPECT_EQ(messages.messages, (QStringList{"Hours per Year must not be empty",
                                              "Hours per Year is not a valid floating point number",
                                              "Hours per Year must be greater than or equal 1."}));
    // The decimal separator is the point; a comma gives an empty value instead of 2 or 25.
    EXPECT_FALSE(StrToNullableFloat("2,5").HasValue());
    EXPECT_EQ(StrToNullableFloat("2.5"), NDouble(2.5));
    EXPECT_EQ(NullableFloatToStr({}), "");
    EXPECT_EQ(NullableFloatToStr(0.1), "0.1");
}

}
