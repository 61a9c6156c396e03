// The list of one area on the Add-Items tab: its existing items, the recommendation chosen for
// each, the items accompanying a recommendation and the additional recommendations, each row with
// its count, Replace and More buttons, its install mark and its colour. Row i shows flattened row i.
#pragma once

#include "components/ControlTypes.h"
#include "model/Enumerations.h"
#include "proposal/ItemOptions.h"
#include "screens/inventory/InventoryModes.h"

#include <QString>
#include <memory>
#include <vector>

class TFOListView;
class TIBF_File;
class TMeasuresEngine;

struct TAreaItemListContext {
    const TInventoryModes& modes;
    const TMeasuresEngine& engine;
    QString areaID;
    TEnumFileType fileType = TEnumFileType::SiteAssessmentData;
};

// Background of one area row; flips `alternate`.
TAlphaColor GetAreaRowColor(bool& alternate, bool isRecommendation, bool isInstallerView, bool isMarked);

void FillAreaItemsList(TFOListView& list, const std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>>& rows,
                       const TAreaItemListContext& context);
