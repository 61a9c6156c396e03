// The View/Edit Tiered Cost screen: the current band, written back as each field is completed and
// on leaving.
#pragma once

#include "screens/schedules/ControllerViewEditTieredCost.h"
#include "screens/schedules/EntryPages.h"

#include <memory>

class TViewEditTieredCost : public TEditEntryPage {
    Q_OBJECT
public:
    // Registers the controller under ViewEditTieredCost.
    explicit TViewEditTieredCost(QWidget* parent = nullptr);
    ~TViewEditTieredCost() override;

    TControllerViewEditTieredCost& Controller() { return *controller; }
    void ShowClientTitle();

    TCorvaneEdit* edtName;
    TCorvaneEdit* edtCostPerUnit;
    TCorvaneEdit* edtMaxUnits;

private:
    std::unique_ptr<TControllerViewEditTieredCost> controller;
};
