// The decisions of the two tiered cost screens: reading a band's name and numbers from the edits
// (a number that does not convert is refused with a message, never stored as none), New appending
// a band to the application's current utility, View/Edit writing the current band back and storing
// it whenever the screen is left.
#pragma once

#include "app/CaseEdits.h"
#include "app/ViewControllerBaseImpl.h"

#include <QString>
#include <memory>
#include <optional>

class TControllerPartToolHeader;
class TIBF_TieredCost;
class TNewTieredCost;
class TViewEditTieredCost;

// A band as typed: the name ("Unnamed Tiered Cost" when empty) and the numbers (none when empty).
struct TTieredCostEntry : TTieredCostValues {
    std::optional<QString> error;  // why the texts cannot be taken
};
TTieredCostEntry ReadTieredCost(const QString& name, const QString& maxUnitsText, const QString& costPerUnitText);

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
