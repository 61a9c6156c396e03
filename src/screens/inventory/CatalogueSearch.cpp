/*
 * Reaches the application's catalogue lookup, clearing its filter only when it is a
 * TAreaItemLookup, and counting a missing lookup as not loading.
 */
#include "screens/inventory/CatalogueSearch.h"

#include "app/FOApplication.h"
#include "proposal/SearchAreaItem.h"

void ClearCatalogueFilter()
{
    if (auto* catalogue = dynamic_cast<TAreaItemLookup*>(FOApplication().areaItemlookup.get()))
        catalogue->ClearFilter();
}

bool IsCatalogueLoading()
{
    const IAreaItemLookup* catalogue = FOApplication().areaItemlookup.get();
    return catalogue && !catalogue->IsListAvailable() && catalogue->IsThreadRunning();
}
