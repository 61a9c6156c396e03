// View/Edit an Operating Schedule: the current schedule's name and hours per year, stored as each
// field is completed and on leaving.
#pragma once

#include "screens/schedules/ControllerViewEditOperatingSchedule.h"
#include "screens/schedules/EntryPages.h"

#include <memory>

class TViewEditOperatingSchedule : public TEditEntryPage {
    Q_OBJECT
public:
    // Registers the controller under ViewEditOperatingSchedule.
    explicit TViewEditOperatingSchedule(QWidget* parent = nullptr);
    ~TViewEditOperatingSchedule() override;

    TControllerViewEditOperatingSchedule& Controller() { return *controller; }

    void ShowClientTitle();
    void ShowSchedule(const QString& name, const QString& hours);

    TCorvaneEdit* edtScheduleName;
    TCorvaneEdit* edtHoursPerYear;

private:
    // The tap on a button of this screen that is taking the focus from a field, to make again; none
    // when the field lost the focus otherwise.
    std::function<void()> TapToMakeAgain() const;

    std::unique_ptr<TControllerViewEditOperatingSchedule> controller;
};
