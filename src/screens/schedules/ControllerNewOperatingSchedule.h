// New Operating Schedule's decisions: Create checks the name and the hours and appends the schedule
// to the current file; Cancel leaves; leaving otherwise waits for hours that are a number.
#pragma once

#include "app/ViewControllerBaseImpl.h"

#include <QString>
#include <memory>

class TControllerPartToolHeader;
class TNewOperatingSchedule;

class TControllerNewOperatingSchedule final : public TViewControllerBaseImpl {
public:
    explicit TControllerNewOperatingSchedule(TNewOperatingSchedule& view);
    ~TControllerNewOperatingSchedule() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    bool CanLeaveView() override;

    // Stops at the first failing check: a name error shows in the error strip, hours that are not a
    // number of at least 1 are told in a message. Answers whether the schedule was made.
    bool Create(const QString& name, const QString& hoursText);
    void Cancel();

private:
    TNewOperatingSchedule& view;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
    // Set by Cancel, cleared once a Create passes the name checks; kept across visits.
    bool cancel = false;
};
