// The data behind the All-Items list of the inventory: one entry per unique existing item, per
// recommendation and per associated item of the file, with the areas where each occurs and how
// often, built from the engine's collection of the file and the grouping of its identical items.
#pragma once

#include "proposal/ItemOptions.h"

#include <QString>
#include <memory>
#include <vector>

class TIBF_AreaItem;
struct TUniqueFileItems;

struct TExistingAndRecommendedDTO {
    QString name;
    QString mainDetail;
    // What sets an existing item apart from the other items whose rows show its name; empty when
    // none does.
    QString distinction;
    QString itemHash;
    int itemCount = 0;
    int optionCount = 0;
    int optionIndex = 0;
    int associationIndex = 0;
    bool isExistingItem = false;
    bool isAddedItem = false;
    bool isAssociatedItem = false;
    bool hasRecommendation = false;
    // The collection entry the row came from (kept alive by the list's owner); null for an item
    // without options.
    const TFileItemWithOptions* optionItem = nullptr;
    // Compare ids of the areas where it occurs, and its count in each.
    std::vector<QString> occurenceAreas;
    std::vector<int> occurenceCount;
};
using TExistingAndRecommendedDTOs = std::vector<std::shared_ptr<TExistingAndRecommendedDTO>>;

// The entries in the engine's order: per file item its existing entry and, with showRecommended,
// its recommendations each followed by their associated items; each group of identical items gets
// one more entry for its copies that no entry holds (those without a replacement), after the last
// entry of its hash or, without one, after all of them: every copy of the file counts in exactly
// one existing entry. Existing entries of different items under one name carry what sets them apart.
TExistingAndRecommendedDTOs BuildExistingAndRecommendedDTOs(const TFileItemsAndOptionsForProposal& fileOptionItems,
                                                            const TUniqueFileItems& uniqueFileItems,
                                                            bool showRecommended);

// The transformation of a recommendation or associated entry: the measure and transformation ids
// of its option (or of the option's associated item); empty ids for an existing entry.
struct TTransformationRef {
    QString measureID;
    QString transformationID;
};
TTransformationRef TransformationOf(const TExistingAndRecommendedDTO& entry);
