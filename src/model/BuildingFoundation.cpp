#include "model/BuildingFoundation.h"

std::vector<TFuelConsumptionKeyValuePair> NewFuelConsumptionPairs()
{
    static const QStringList fuels{QStringLiteral("Electricity"), QStringLiteral("Gas"), QStringLiteral("Oil"),
                                   QStringLiteral("Water"), QStringLiteral("Propane"), QStringLiteral("Other")};
    std::vector<TFuelConsumptionKeyValuePair> pairs;
    pairs.reserve(size_t(fuels.size()));  // exactly six: a proposal's results hold these by the hundred thousand
    for (const QString& fuel : fuels)
        pairs.push_back({fuel, 0});
    return pairs;
}
