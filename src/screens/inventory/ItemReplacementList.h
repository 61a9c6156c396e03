// The "Replace" list of the item info panel: replacements for the edited item collected from the
// file's measures and the program's templates, then the catalogue items of its class; a row's
// Replace writes an exchange of the item for it in the areas the panel stands for and stores the
// file. The panel hosts it: it rebuilds the table after each edit and closes with Done once a row
// is chosen.
#pragma once

#include "app/ItemLookup.h"
#include "screens/inventory/ReplacementCandidates.h"

#include <QString>
#include <utility>
#include <vector>

class TFOListView;
class TFOListViewItem;
class TIBF_AreaItem;
class TMeasuresEngine;

class TItemReplacementList {
public:
    explicit TItemReplacementList(TMeasuresEngine& engine);

    // The candidates for the item's current hash.
    void BuildReplacementTable(const TIBF_AreaItem& item);
    // Redraws the list: the candidates the text keeps, then the catalogue items of the class.
    void FillRecommendationList(TFOListView& list, const QString& searchText, const QString& classIdentifier);
    // A row's button: only Replace acts, writing the exchange of the item's current hash with a
    // target for each (area compare id, count). True when the exchange was chosen (and written,
    // where the candidate could still be found).
    bool DoRecommendationButtonClick(const TFOListViewItem& row, const QString& buttonName, const TIBF_AreaItem& item,
                                     const std::vector<std::pair<QString, int>>& targets);

    const TItemLookup& Lookup() const { return addItemSearchLookup; }

private:
    TMeasuresEngine& engine;
    TItemLookup addItemSearchLookup;
    TReplacementRows rows;
};
