/*
 * Sums energyCostSavingsPerYear over an item's fuels, skipping null entries; the InPeak figures
 * stay out.
 */
#include "model/json/UMeasureResultDTOs.h"

double ProposalResultProjectionToUniqueItem::GetTotalCostSavingsPerYear() const
{
    double total = 0;
    for (const auto& fuel : energySavingsAndCostPerYear)
        if (fuel)
            total += fuel->energyCostSavingsPerYear;
    return total;
}
