// The New Tiered Cost screen: a band's name and numbers, added to the current utility.
#pragma once

#include "screens/schedules/ControllerNewTieredCost.h"
#include "screens/schedules/EntryPages.h"

#include <memory>

class TNewTieredCost : public TNewEntryPage {
    Q_OBJECT
public:
    // Registers the controller under NewTieredCost.
    explicit TNewTieredCost(QWidget* parent = nullptr);
    ~TNewTieredCost() override;

    TControllerNewTieredCost& Controller() { return *controller; }
    void Clear();

    TCorvaneEdit* edtName;
    TCorvaneEdit* edtMaxUnits;
    TCorvaneEdit* edtCostPerUnit;

private:
    std::unique_ptr<TControllerNewTieredCost> controller;
};
