// The operating-schedule choice on its widgets: a combo box and an hours edit seen through the
// interfaces of the schedule selection, and the connection that keeps the two in step (a chosen
// schedule writes its hours, typed hours select their schedule).
#pragma once

#include "app/OperatingScheduleSelection.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QObject;

class TComboBoxScheduleChoices : public IScheduleChoiceList {
public:
    explicit TComboBoxScheduleChoices(QComboBox& box) : box(box) {}
    void SetEntries(const QStringList& entries) override;
    QStringList Entries() const override;
    int SelectedIndex() const override;
    void SetSelectedIndex(int index) override;

private:
    QComboBox& box;
};

class TLineEditScheduleValue : public IScheduleValueEdit {
public:
    explicit TLineEditScheduleValue(QLineEdit& edit) : edit(edit) {}
    QString Text() const override;
    void SetText(const QString& text) override;

private:
    QLineEdit& edit;
};

// While the widgets live: a schedule the user chooses puts its hours into the edit, and hours the
// user types select the first schedule of those hours (or entry 0). `schedules` gives the file's
// schedules at the time of the change.
void KeepScheduleChoiceInStep(QComboBox& box, QLineEdit& edit, std::function<TOperatingSchedules()> schedules);
