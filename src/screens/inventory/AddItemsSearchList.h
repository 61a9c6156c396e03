// The Add-Items tab's search list: the file's items or the candidates, then the catalogue, filtered as typed.
#pragma once

#include "app/ItemLookup.h"
#include "screens/inventory/AddItemsViewModels.h"
#include "screens/inventory/ReplacementCandidates.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

class TAddItemsTab;
class TFundingSourceHelper;
class TIBF_File;
struct TUniqueFileItems;

class TAddItemsSearchList {
public:
    explicit TAddItemsSearchList(TAddItemsTab& tab);
    ~TAddItemsSearchList();

    // Binds the search box: the list is redrawn once the user pauses.
    void Prepare();
    // Forgets the lists and the funding sources.
    void Clear();
    // The funding sources of the file the tab opens on filter the catalogue.
    void UseFundingSourcesOf(const TIBF_File* file);

    // The lookup's rows: the file's items grouped (the add mode) or the item's candidates.
    void FillReplacementSearchList(TAddItemMode mode);
    // The candidates of the current area (the measure modes).
    void FillAdditionalMeasureSearchList();
    void FillSearchListExisting();
    void FillSearchListRecommendation();
    // The lookup and the catalogue filtered by the text.
    void Filter(const QString& text);
    // The typed search text: filters the lookup and the catalogue and redraws the list.
    void DoCatalogSearchChange();
    static constexpr int kTypingPauseMs = 200;
    bool IsSearchPending() const { return typingPause.isActive(); }
    void SetSearchTextQuietly(const QString& text);
    // The lookup's rows gone and the catalogue unfiltered.
    void Forget();

    const TItemLookup& Lookup() const { return addItemSearchLookup; }

private:
    void FilterCatalogue(const QString& text);
    QStringList CollectListedNames() const;

    TAddItemsTab& tab;
    TItemLookup addItemSearchLookup;
    TReplacementRows candidates;  // the lookup's rows in the recommendation modes
    std::shared_ptr<const TUniqueFileItems> uniqueFileItems;
    std::unique_ptr<TFundingSourceHelper> fundingSourceHelper;
    QTimer typingPause;
};
