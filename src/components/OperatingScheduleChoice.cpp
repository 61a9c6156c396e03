#include "components/OperatingScheduleChoice.h"

#include "app/MessageService.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

void TComboBoxScheduleChoices::SetEntries(const QStringList& entries)
{
    // One change of the list: its handlers hear of the selection made afterwards, not of each entry.
    const QSignalBlocker quiet(box);
    box.clear();
    box.addItems(entries);
}

QStringList TComboBoxScheduleChoices::Entries() const
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries.append(box.itemText(i));
    return entries;
}

int TComboBoxScheduleChoices::SelectedIndex() const
{
    return box.currentIndex();
}

void TComboBoxScheduleChoices::SetSelectedIndex(int index)
{
    box.setCurrentIndex(index);
}

QString TLineEditScheduleValue::Text() const
{
    return edit.text();
}

void TLineEditScheduleValue::SetText(const QString& text)
{
    edit.setText(text);
}

void KeepScheduleChoiceInStep(QComboBox& box, QLineEdit& edit, std::function<TOperatingSchedules()> schedules)
{
    // Only the user's own choices and keystrokes: what one side writes into the other does not
    // come back, so typed hours such as "3000.0" stay as typed.
    QObject::connect(&box, &QComboBox::activated, &edit, [&box, &edit, schedules] {
        if (box.currentIndex() < 0)
            return;
        RunGuarded([&] {
            TComboBoxScheduleChoices choices(box);
            TLineEditScheduleValue value(edit);
            TOperatingScheduleUXHelper::OperatingScheduleComboboxChange(schedules(), choices, value);
        });
    });
    QObject::connect(&edit, &QLineEdit::textEdited, &box, [&box, &edit, schedules] {
        TComboBoxScheduleChoices choices(box);
        TLineEditScheduleValue value(edit);
        TOperatingScheduleUXHelper::OperatingScheduleValueEditorChange(schedules(), choices, value);
    });
}
