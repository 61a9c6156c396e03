// The application's catalogue search as the inventory uses it: its program filter made afresh on
// every visit, and whether its list is still loading.
#pragma once

void ClearCatalogueFilter();
bool IsCatalogueLoading();
