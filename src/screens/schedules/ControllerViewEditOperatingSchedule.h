// View/Edit of one operating schedule (the application's current one): every way of leaving saves
// the name and the hours once the hours are valid, and changed hours ask whether the items of the
// old hours take the new ones.
#pragma once

#include "app/ViewControllerBaseImpl.h"

#include <QString>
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

    void BackClicked();
    // Saves what the edits hold; false (the user stays) when the hours are refused.
    bool SaveAndAsk(const QString& name, const QString& hoursText);

private:
    TViewEditOperatingSchedule& view;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
};
