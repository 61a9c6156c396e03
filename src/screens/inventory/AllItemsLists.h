// The All-Items list of the inventory in its four shapes (areas, existing items, recommendations,
// both mixed): which shape the switches choose, the colour of each row by its install state, and
// the rows themselves, each tagged with where its entry sits in the filtered lookup.
#pragma once

#include "components/ControlTypes.h"
#include "screens/inventory/InventoryModes.h"

#include <QString>
#include <optional>

class TFOListView;
class TIBF_File;
class TItemLookup;
class TMeasuresEngine;

enum class TAllItemsShape { Areas, Mixed, Existing, Recommended };
// First match wins: the Area switch, both item switches, Existing, Recommended; none is Existing.
TAllItemsShape ShapeOf(bool showArea, bool showExisting, bool showRecommended);

// Row colours; each flips `alternate` after choosing.
TAlphaColor GetAlternateRowColor(bool& alternate);
TAlphaColor GetOptionRowColor(bool& alternate, bool isRecommendation, int optionIndex, bool hasRecommendation);
TAlphaColor GetInstallRowColor(bool& alternate, bool isRecommendation, int optionIndex, bool hasRecommendation,
                               bool anyInstalled, bool allInstalled, bool force);

// How much of a row, or of the whole file, is finished: the weighted count installed (done or failed)
// of the total. Nothing left to install is finished and reads 100 %, in a row as in the progress, so
// that what a row says and whether the hide check box hides it never disagree.
struct TInstallShare {
    int installed = 0;
    int total = 0;
    bool Finished() const { return installed == total; }
    // The finished share in percent with two decimals.
    QString Percent() const;
};
// The progress label's text for the whole file.
QString ProgressText(const TInstallShare& share);

struct TAllItemsContext {
    const TInventoryModes& modes;
    const TMeasuresEngine& engine;
    const TIBF_File& file;
    bool hideFinished = false;  // the hide check box of the filter header
};

struct TAllItemsListOutcome {
    QString countText;                 // "%d Items" of the filtered entries, hidden ones included
    QString emptyText;                 // shown over the list when the lookup holds nothing at all
    std::optional<QString> progress;   // the installation progress, when the shape sets it
};

// Rebuilds the list from the lookup's filtered entries (the lookup holds the shape's objects).
TAllItemsListOutcome FillAllItemsList(TFOListView& list, TAllItemsShape shape, const TItemLookup& lookup,
                                      const TAllItemsContext& context);
