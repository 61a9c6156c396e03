// Module-level helpers of the case-file entities: the per-fuel value pairs every per-fuel list
// uses, and the expression blocks an entity hands to the expression engine.
#pragma once

#include "platform/core/Nullable.h"
#include "platform/rtti/SlotFamily.h"

#include <QStringList>
#include <vector>

// One fuel and its value; fuel names are compared exactly.
struct TFuelConsumptionKeyValuePair {
    QString energyType;
    double value = 0;
};

// Six pairs, each with value 0, for "Electricity", "Gas", "Oil", "Water", "Propane", "Other" in this order.
std::vector<TFuelConsumptionKeyValuePair> NewFuelConsumptionPairs();

// The texts of expression blocks in slot order, skipping those without a value or with the empty text.
template <size_t N>
QStringList NonEmptyExpressionBlocks(const rtti::SlotFamily<NString, N>& blocks)
{
    QStringList texts;
    for (size_t i = 0; i < N; ++i)
        if (const NString& block = blocks[i]; block.HasValue() && !block.Value().isEmpty())
            texts.append(block.Value());
    return texts;
}
