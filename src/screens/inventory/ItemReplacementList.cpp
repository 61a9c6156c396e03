/*
 * Keeps the replacement candidates of one item in a searchable lookup, shows them ahead of the
 * catalogue, and turns a click on a row into a written exchange. The table is built first, then
 * filtered and drawn, and a click is resolved against that same filtered list. The row's Tag is
 * the link between drawing and clicking.
 */
#include "screens/inventory/ItemReplacementList.h"

#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "components/FOListView.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/SearchAreaItem.h"
#include "screens/inventory/RecommendationWriter.h"
#include "screens/inventory/SearchRows.h"

// The engine is held by reference and has to outlive this list.
TItemReplacementList::TItemReplacementList(TMeasuresEngine& engine) : engine(engine) {}

void TItemReplacementList::BuildReplacementTable(const TIBF_AreaItem& item)
{
    addItemSearchLookup.Clear();
    const auto file = FOApplication().CurrentFile();
    // Without a current file the table becomes empty, so no rows of an earlier item remain.
    rows = file ? CandidatesForItem(engine, *file, item.AreaItemHashID(), nullptr, nullptr) : TReplacementRows();
    SetSearchRows(addItemSearchLookup, rows);
}

void TItemReplacementList::FillRecommendationList(TFOListView& list, const QString& searchText, const QString& classIdentifier)
{
    addItemSearchLookup.Filter(searchText);
    TSearchListSpec spec;
    spec.actionText = QStringLiteral("Replace");
    // The text and class are captured by value, so the callback does not depend on the caller's
    // strings; the catalogue and program are looked up when it runs.
    spec.filterCatalogue = [searchText, classIdentifier] {
        if (auto* catalogue = dynamic_cast<TAreaItemLookup*>(FOApplication().areaItemlookup.get()))
            catalogue->Filter(searchText, FOApplication().CurrentProgram(), false, true, classIdentifier);
    };
    FillSearchList(list, addItemSearchLookup, spec);
}

bool TItemReplacementList::DoRecommendationButtonClick(const TFOListViewItem& row, const QString& buttonName,
                                                       const TIBF_AreaItem& item,
                                                       const std::vector<std::pair<QString, int>>& targets)
{
    if (buttonName != QLatin1String("ButtonMiddleRight") || row.Tag < 0)
        return false;
    TViewModelReplacementTableData origin;
    const TItemLookupList& listed = addItemSearchLookup.FilteredList();
    // A Tag below the filtered count is a candidate, a higher one belongs to the catalogue: with 3
    // candidates kept, Tag 1 is the second candidate and Tag 4 goes to CatalogueEntryOfRow.
    // Filtering again without redrawing would make the Tags point at other rows.
    if (size_t(row.Tag) < listed.size()) {
        const auto candidate = SearchRowCandidate(listed[size_t(row.Tag)]);
        if (!candidate)
            return false;
        origin = *candidate;
    } else if (const auto entry = CatalogueEntryOfRow(row.Tag, addItemSearchLookup))
        origin = *CatalogueCandidate(*entry);
    else
        return false;
    const auto file = FOApplication().CurrentFile();
    if (targets.empty() || !file)
        return false;
    TRecommendationWriter(engine, file).ApplyToAreaCounts(origin, item.AreaItemHashID(), targets);
    return true;
}
