#include "model/BuildingFoundation.h"

std::vector<TFuelConsumptionKeyValuePair> NewFuelConsumptionPairs()
{
    static const QStringList fuels{QStringLiteral("Electricity"), QStringLiteral("Gas"), QStringLiteral("Oil"),
                                   QStringLiteral("Water"), QStringLiteral("Propane"), QStringLiteral("Other")};
    std::vector<TFuelConsumptionKeyValuePair> pairs;
    for (const QString& fuel : fuels)
        pairs.push_back({fuel, 0});
    return pairs;
}

QStringList NonEmptyExpressionBlocks(std::span<const NString> blocks)
{
    QStringList texts;
    for (const NString& block : blocks)
        if (block.HasValue() && !block.Value().isEmpty())
            texts.append(block.Value());
    return texts;
}
