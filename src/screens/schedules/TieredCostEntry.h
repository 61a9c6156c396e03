// A tiered cost band as the user typed it: the name ("Unnamed Tiered Cost" when empty) and the
// numbers (none when empty); a number that does not convert is refused with a reason, never read
// as none.
#pragma once

#include "app/CaseEdits.h"

#include <QString>
#include <optional>

struct TTieredCostEntry : TTieredCostValues {
    std::optional<QString> error;  // why the texts cannot be taken
};
TTieredCostEntry ReadTieredCost(const QString& name, const QString& maxUnitsText, const QString& costPerUnitText);
