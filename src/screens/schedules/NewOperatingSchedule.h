// New Operating Schedule: the name and the hours per year of a schedule to add to the current
// file, with Create and Cancel.
#pragma once

#include "screens/schedules/ControllerNewOperatingSchedule.h"
#include "screens/schedules/EntryPages.h"

#include <memory>

class TNewOperatingSchedule : public TNewEntryPage {
    Q_OBJECT
public:
    // Registers the controller under NewOperatingSchedule.
    explicit TNewOperatingSchedule(QWidget* parent = nullptr);
    ~TNewOperatingSchedule() override;

    TControllerNewOperatingSchedule& Controller() { return *controller; }

    // Both edits empty, the error strip hidden.
    void Clear();
    QString HoursText() const;

    TCorvaneEdit* edtScheduleName;
    TCorvaneEdit* edtHoursPerYear;

private:
    std::unique_ptr<TControllerNewOperatingSchedule> controller;
};
