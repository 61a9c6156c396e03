// The rows of the inventory's add and recommend lists: the row objects every such row carries,
// and the search list (candidates first, then catalogue entries) that the Add-Items tab, the
// recommendations-for dialog and the item replacement list draw the same way.
#pragma once

#include "components/ControlTypes.h"
#include "screens/inventory/AddItemsViewModels.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TFOListView;
class TFOListViewItem;
class TFOActionButtonInstanceData;
class TAreaItemLookup;
class TItemLookup;
class TIBF_Program;
class TFundingSourceHelper;

std::unique_ptr<TFOActionButtonInstanceData> RowButton(const QString& text, const QString& glyph, bool visible,
                                                       TAlphaColor background = 0xFFEEEEEE,
                                                       TAlphaColor foreground = 0xFF000000,
                                                       const QString& backgroundGlyph = QStringLiteral("C"));
// "Background" of a row: the colour, pale yellow when selected, a grey line at the bottom.
void SetRowBackground(TFOListViewItem& row, TAlphaColor color);

struct TItemLookupEntry;
struct TUniqueAreaItem;

// The lookup of a search list holds, for each of its rows, either a group of identical items of
// the file or a replacement candidate. Each entry carries its own kind, so a reader that asks for
// one kind gets none from an entry of the other, whatever mode the screen is in.
void SetSearchRows(TItemLookup& lookup, const std::vector<std::shared_ptr<const TUniqueAreaItem>>& groups);
void SetSearchRows(TItemLookup& lookup, const std::vector<std::shared_ptr<TViewModelReplacementTableData>>& candidates);
// The entry's group, or null when it holds a candidate.
const TUniqueAreaItem* SearchRowGroup(const TItemLookupEntry& entry);
// The entry's candidate, or null when it holds a group.
std::shared_ptr<TViewModelReplacementTableData> SearchRowCandidate(const TItemLookupEntry& entry);
// What the row shows: the group's first item's name, or the candidate's title.
QString SearchRowTitle(const TItemLookupEntry& entry);
// What sets the entry's group apart from the other groups under its name; empty when nothing must.
QString SearchRowDistinction(const TItemLookupEntry& entry);

// What a search list shows and how its catalogue part is filtered.
struct TSearchListSpec {
    int catalogueRows = 201;          // how many catalogue entries are listed at most
    QString actionText;               // the add button's text: "This Area" or "Replace"
    TAlphaColor actionColor = 0xFF287D25;
    // The catalogue filter: run before the catalogue rows are drawn.
    std::function<void()> filterCatalogue;
};

// The text of the row shown instead of the catalogue part while the catalogue is still loading.
QString CatalogueLoadingText();

// The catalogue the search lists read; null when the program has none.
TAreaItemLookup* CatalogueLookup();

// Rebuilds the list: the lookup's filtered entries (candidates, or groups of identical items of
// the file), then the filtered catalogue; a catalogue still loading adds one row saying so. The
// rows' Tag is the entry's place in the combined list (-1 for the loading row).
void FillSearchList(TFOListView& list, const TItemLookup& lookup, const TSearchListSpec& spec);

// The catalogue entry a search list's row stands for, given the lookup's filtered count; null for
// a lookup row or none.
std::shared_ptr<const class TBOSearchItem> CatalogueEntryOfRow(int rowTag, const TItemLookup& lookup);
// A new candidate for a catalogue entry: its caption, id and class, and the catalogue item's
// material and labour cost (0 when the item cannot be read).
std::shared_ptr<TViewModelReplacementTableData> CatalogueCandidate(const class TBOSearchItem& entry);
