// View/Edit of one operating schedule (the application's current one): the name and the hours are
// stored as soon as a field is completed (Return, or the field left) with valid hours, and again on
// every way of leaving; changed hours ask once whether the items of the old hours take the new ones.
// A done file's schedule is only shown: its fields are drawn disabled and a tap on them says why.
#pragma once

#include "app/ViewControllerBaseImpl.h"

#include <QString>
#include <functional>
#include <memory>

class TControllerPartToolHeader;
class TViewEditOperatingSchedule;

class TControllerViewEditOperatingSchedule final : public TViewControllerBaseImpl {
public:
    explicit TControllerViewEditOperatingSchedule(TViewEditOperatingSchedule& view);
    ~TControllerViewEditOperatingSchedule() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    bool CanLeaveView() override;

    void BeforeLeaveView() override;

    void BackClicked();
    // A field was completed: what the edits hold is stored when the hours are valid; invalid hours
    // wait for the user, who is told when leaving. `tapAgain` makes again the tap on a button that
    // completed the field (a press takes the focus first): the question about the items comes
    // between the press and its release and takes the release, so the tap is made again once the
    // question is answered, unless the screen is being left by then.
    void FieldCompleted(std::function<void()> tapAgain = {});
    // Saves what the edits hold; false (the user stays) when the hours are refused.
    bool SaveAndAsk(const QString& name, const QString& hoursText);

private:
    // Stores the name and the hours unless they are what the schedule holds; changed hours ask
    // about the items, and `answered` runs once the question is answered.
    void Store(const QString& name, double hoursPerYear, std::function<void()> answered = {});

    TViewEditOperatingSchedule& view;
    // The edits show the current schedule: completed fields are stored.
    bool shown = false;
    // The screen has let the user leave: it is being left.
    bool leaving = false;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
};
