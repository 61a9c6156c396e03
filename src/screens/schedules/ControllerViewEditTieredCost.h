// The decisions of the View/Edit Tiered Cost screen: the current band shown, written back and
// stored as soon as a field is completed (Return, or the field left) and whenever the screen is
// left, and kept on the screen while a number does not convert. A done file's band is only shown:
// its fields are drawn disabled and a tap on them says why.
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
    // A field was completed: the band is stored when the numbers convert; a number that does not
    // waits for the user, who is told when leaving.
    void FieldCompleted();

private:
    TTieredCostEntry EntryOfEdits() const;
    // Stores what the edits hold unless a number does not convert or the band holds it already.
    void StoreEdits();

    // The edits show the current band: completed fields are stored.
    bool shown = false;

    TViewEditTieredCost& view;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
};
