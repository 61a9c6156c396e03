// The tiered cost screens: New Tiered Cost (a band added to the current utility) and View/Edit
// Tiered Cost (the current band, written back on leaving).
#pragma once

#include "screens/schedules/EntryPages.h"
#include "screens/schedules/TieredCostControllers.h"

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
