// The replacement candidates the file's measures and the program's templates offer: for one
// existing item (items already replacing its hash, automatic items of the measures that qualify
// for it, items of its class used elsewhere) or for an area (automatic items of the measures that
// qualify for the area, every item the measures use). Rows that share a title are merged into the
// first, whose source and flags they keep, and their use counts are summed.
#pragma once

#include "screens/inventory/AddItemsViewModels.h"

#include <QStringList>
#include <memory>
#include <vector>

class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
class TMeasuresEngine;
struct TransformationActionV1;

using TReplacementRows = std::vector<std::shared_ptr<TViewModelReplacementTableData>>;

// Candidates that replace the item with this hash; `existing` is the item the automatic items are
// qualified for (the file's first item with the hash when null), `area` the area they qualify in.
TReplacementRows CandidatesForItem(TMeasuresEngine& engine, const TIBF_File& file, const QString& hash,
                                   const TIBF_AreaItem* existing, const TIBF_Area* area);
// Candidates to add to the area as additional measures.
TReplacementRows CandidatesForArea(TMeasuresEngine& engine, const TIBF_File& file, const TIBF_Area* area);

// The titles of the rows, in order.
QStringList CandidateCaptions(const TReplacementRows& rows);
// The sum of the counts of the action's area targets.
int SumTargetCounts(const TransformationActionV1& action);
