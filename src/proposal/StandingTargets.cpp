/*
 * Takes a snapshot of a file's standing areas and items once, in the constructor, and answers
 * later questions about recommendation targets from it. A target is looked up by area id and,
 * where its transformation depends on an existing item, by that item's hash within the area. Later
 * deletions in the file do not reach the snapshot, so it has to be built again after them.
 */
#include "proposal/StandingTargets.h"

#include "app/CaseLookups.h"
#include "model/Entities.h"
#include "model/json/ProposalDTOs.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/MeasuresEngineInternals.h"

#include <algorithm>

namespace measuresengine {

namespace {

QString ItemKey(const QString& areaID, const QString& hash) { return areaID + QLatin1Char('/') + hash; }

}

TStandingTargets::TStandingTargets(const TIBF_File* file, int stageID) : stageID(stageID)
{
    if (!file)
        return;
    // Set before the loop, because Stands for an item reads it.
    fileType = file->FileType();
    for (const auto& area : file->Areas().ToVector()) {
        if (!area || !Stands(*area))
            continue;
        const QString id = TMeasuresEngine::AreaIdOf(*area);
        // When standing areas share an id, lookups give the first, while itemsInAreas gathers the
        // items of them all under that id.
        if (!areasById.contains(id))
            areasById.insert(id, area);
        standingAreas.push_back(area);
        for (const auto& item : area->AreaItems().ToVector())
            if (item && Stands(*item)) {
                itemsInAreas.insert(ItemKey(id, item->AreaItemHashID()));
                standingItems.push_back({area, item});
            }
    }
}

bool TStandingTargets::Stands(const TIBF_Area& area) { return IsAreaNotDeleted(area); }

bool TStandingTargets::Stands(const TIBF_AreaItem& item) const
{
    return IsAreaItemItselfCountedForStage(item, fileType, stageID);
}

// The returned pointer stays valid while this object lives, as the map shares ownership of the
// area.
const TIBF_Area* TStandingTargets::Area(const QString& areaID) const { return areasById.value(areaID).get(); }

const TIBF_Area* TStandingTargets::AreaOf(const Measure& measure, const TransformationV1& transformation,
                                          const AreaTarget& target) const
{
    const auto area = areasById.value(target.areaCompareID);
    if (!area)
        return nullptr;
    const QString hash = ReplacedHash(measure, transformation);
    // With no hash the standing area is enough; otherwise the item must be counted under the same
    // area id, so a match elsewhere does not help.
    return hash.isEmpty() || itemsInAreas.contains(ItemKey(target.areaCompareID, hash)) ? area.get() : nullptr;
}

bool TStandingTargets::Stands(const Measure& measure, const TransformationV1& transformation) const
{
    if (!transformation.actionV1)
        return false;
    const auto& targets = transformation.actionV1->targets;
    return std::any_of(targets.begin(), targets.end(),
                       [&](const auto& target) { return target && AreaOf(measure, transformation, *target); });
}

QString TStandingTargets::ReplacedHash(const Measure& measure, const TransformationV1& transformation)
{
    using namespace names;
    const Filter* filter = transformation.filter.get();
    if (!filter)
        return QString();
    if (transformation.operation == kExchange && filter->filterMode == kModeHash)
        return filter->filterHash;
    // Follows one step to the exchange it accompanies: if that exchange replaces hash "h7", this
    // transformation depends on "h7" too. A link to anything but an exchange by hash gives an
    // empty result.
    if (transformation.operation == kAssociated && filter->filterMode == kModeTransformation)
        if (const auto* accompanied = FindFirst(measure.transformations, &TransformationV1::id, filter->transformationID))
            if (accompanied->operation == kExchange && accompanied->filter && accompanied->filter->filterMode == kModeHash)
                return accompanied->filter->filterHash;
    return QString();
}

}
