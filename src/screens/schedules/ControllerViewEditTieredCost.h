// The decisions of the View/Edit Tiered Cost screen: the current band shown, written back and
// stored whenever the screen is left, and kept on the screen while a number does not convert.
#pragma once

#include "app/ViewControllerBaseImpl.h"
#include "screens/schedules/TieredCostEntry.h"

#include <memory>

class TControllerPartToolHeader;
class TViewEditTieredCost;

class TControllerViewEditTieredCost final : public TViewControllerBaseImpl {
public:
    explicit TControllerViewEditTieredCost(TViewEditTieredCost& view);
    ~TControllerViewEditTieredCost() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    // A number that does not convert keeps the user here with a message.
    bool CanLeaveView() override;
    // Writes the edits into the band and stores it.
    void BeforeLeaveView() override;

    void BackClicked();

private:
    TTieredCostEntry EntryOfEdits() const;

    TViewEditTieredCost& view;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
};
