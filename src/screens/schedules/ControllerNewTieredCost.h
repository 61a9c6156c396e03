// The decisions of the New Tiered Cost screen: the band typed is appended to the application's
// current utility and stored, or refused with a message when a number does not convert.
#pragma once

#include "app/ViewControllerBaseImpl.h"

#include <QString>
#include <memory>

class TControllerPartToolHeader;
class TNewTieredCost;

class TControllerNewTieredCost final : public TViewControllerBaseImpl {
public:
    explicit TControllerNewTieredCost(TNewTieredCost& view);
    ~TControllerNewTieredCost() override;

    void PrepareView() override;
    void BeforeEnterView() override;

    // Appends the band to the current utility and stores it; false (with a message) when a number
    // is refused or no utility was handed over.
    bool Create(const QString& name, const QString& maxUnitsText, const QString& costPerUnitText);
    void Cancel();

private:
    TNewTieredCost& view;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
};
