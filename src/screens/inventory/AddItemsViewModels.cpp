/*
 * Builds a candidate's search text: title "Lamp" with isUsed and isMatch set gives "Lamp used
 * match".
 */
#include "screens/inventory/AddItemsViewModels.h"

QString RecommendationSearchText(const TViewModelReplacementTableData& row)
{
    QString text = row.title;
    if (row.isUsed)
        text += QStringLiteral(" used");
    if (row.isSame)
        text += QStringLiteral(" same");
    if (row.isMatch)
        text += QStringLiteral(" match");
    return text;
}
