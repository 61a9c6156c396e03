// The operating-schedule editor with its choice and hours kept in step.
#include "components/OperatingScheduleChoice.h"
#include "components/UCorvaneOperatingScheduleEditor.h"
#include "model/Entities.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
std::shared_ptr<TIBF_OperatingSchedule> Schedule(const QString& name, double hours)
{
    auto schedule = std::make_shared<TIBF_OperatingSchedule>();
    schedule->SetName(name);
    schedule->SetHoursPerYear(NDouble(hours));
    return schedule;
}

class ScheduleEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two schedules share 3000 hours, so hours alone do not tell them apart and the first one
        // has to win.
        schedules = {Schedule(QStringLiteral("Office"), 2000), Schedule(QStringLiteral("Retail"), 3000),
                     Schedule(QStringLiteral("Retail late"), 3000)};
        // These adapters serve only the filling; the lasting link below is given the widgets
        // themselves.
        TComboBoxScheduleChoices choices(*editor.comboBox);
        TLineEditScheduleValue hours(*editor.numberEdit);
        TOperatingScheduleUXHelper::FillComboboxWithOperatingSchedules(choices, &hours, schedules, NDouble(3000), true);
        KeepScheduleChoiceInStep(*editor.comboBox, *editor.numberEdit, [this] { return schedules; });
    }

    void Type(const QString& text)
    {
        editor.numberEdit->clear();
        // Key clicks count as the user's editing, which setting the text from code does not.
        QTest::keyClicks(editor.numberEdit, text);
    }

    void Choose(int index)
    {
        editor.comboBox->setCurrentIndex(index);
        // Qt emits this signal only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand.
        emit editor.comboBox->activated(index);
    }

    TOperatingScheduleEditor editor;
    TOperatingSchedules schedules;
};

TEST_F(ScheduleEditor, IsFilledWithTheNamesAndTheCurrentHours)
{
    const TComboBoxScheduleChoices choices(*editor.comboBox);
    EXPECT_EQ(choices.Entries(), (QStringList{QStringLiteral("Manual Entry"), QStringLiteral("Office"),
                                              QStringLiteral("Retail"), QStringLiteral("Retail late")}));
    EXPECT_EQ(editor.comboBox->currentIndex(), 2);  // the first of the two 3000-hour schedules
    EXPECT_EQ(editor.numberEdit->text(), QStringLiteral("3000"));
}

TEST_F(ScheduleEditor, TypedHoursSelectTheirScheduleAndStayAsTyped)
{
    Type(QStringLiteral("2000.0"));
    EXPECT_EQ(editor.comboBox->currentIndex(), 1);
    // Selecting the schedule must not write its hours back, or the text would turn into "2000"
    // while the user is typing.
    EXPECT_EQ(editor.numberEdit->text(), QStringLiteral("2000.0"));
    Type(QStringLiteral("2500"));
    // No schedule has 2500 hours, so the choice falls back to the manual entry at index 0.
    EXPECT_EQ(editor.comboBox->currentIndex(), 0);
    // Not a number: the choice stays.
    Type(QStringLiteral("3000"));
    // The field is emptied before the dash is typed, and that leaves the choice alone too.
    Type(QStringLiteral("-"));
    EXPECT_EQ(editor.comboBox->currentIndex(), 2);
}

TEST_F(ScheduleEditor, AChosenScheduleWritesItsHoursAndManualEntryWritesNothing)
{
    Choose(1);
    EXPECT_EQ(editor.numberEdit->text(), QStringLiteral("2000"));
    // The manual entry has no hours of its own, so the 2000 from the previous choice remains.
    Choose(0);
    EXPECT_EQ(editor.numberEdit->text(), QStringLiteral("2000"));
    Choose(3);
    EXPECT_EQ(editor.numberEdit->text(), QStringLiteral("3000"));
}
}
