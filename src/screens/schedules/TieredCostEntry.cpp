/*
 * Turns three typed texts into a band entry and reports the first number that does not convert
 * through entry.error. Callers must check that error before using the numbers.
 */
#include "screens/schedules/TieredCostEntry.h"

#include "app/OperatingScheduleSelection.h"

namespace {

// An empty text is no number; any other must convert with "." as decimal separator.
bool ReadTieredCostNumber(const QString& text, const QString& caption, NDouble& value, std::optional<QString>& error)
{
    if (text.trimmed().isEmpty())
        return true;
    // No value after a conversion means refusal here, since an empty text has already returned.
    value = StrToNullableFloat(text.trimmed());
    if (value.HasValue())
        return true;
    error = QStringLiteral("%1 \"%2\" is not a valid number. Write it with \".\" as decimal separator, or leave it empty.")
                .arg(caption, text);
    return false;
}

}

TTieredCostEntry ReadTieredCost(const QString& name, const QString& maxUnitsText, const QString& costPerUnitText)
{
    TTieredCostEntry entry;
    entry.name = name.isEmpty() ? QStringLiteral("Unnamed Tiered Cost") : name;
    // The second number is read if the first was accepted: "abc" and "x" give one error, for Max
    // Units.
    ReadTieredCostNumber(maxUnitsText, QStringLiteral("Max Units"), entry.maxUnit, entry.error)
        && ReadTieredCostNumber(costPerUnitText, QStringLiteral("Cost Per Unit"), entry.costPerUnit, entry.error);
    return entry;
}
