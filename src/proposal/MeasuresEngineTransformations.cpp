// Transformations, area targets, occurrences and identity-hash changes of the measures engine.
#include "proposal/MeasuresEngine.h"
#include "proposal/MeasuresEngineInternals.h"

#include "app/FOApplication.h"
#include "model/Entities.h"
#include "model/ClassMappingHelpers.h"
#include "orm/AreaItemStrings.h"
#include "platform/core/Guid.h"
#include "proposal/StandingTargets.h"

#include <QSet>
#include <optional>

namespace {

using namespace measuresengine::names;

using measuresengine::EraseFirst;
using measuresengine::FindFirst;

// A null measure finds nothing, so callers can hand on what GetMeasure returned without testing it
// first. The pointer is borrowed: the measure keeps owning the transformation.
TransformationV1* FindTransformation(const Measure* m, const QString& id)
{
    return m ? FindFirst(m->transformations, &TransformationV1::id, id) : nullptr;
}

bool EraseTransformation(Measure& m, const QString& id) { return EraseFirst(m.transformations, &TransformationV1::id, id); }

AreaTarget* FindTarget(const TransformationActionV1& action, const QString& areaID)
{
    return FindFirst(action.targets, &AreaTarget::areaCompareID, areaID);
}

// Removes the first target of the area; whether one was there.
bool EraseTarget(TransformationActionV1& action, const QString& areaID)
{
    return EraseFirst(action.targets, &AreaTarget::areaCompareID, areaID);
}

// The mode must match as well as the hash. TryGetTransformationForAreaItem and
// TryGetMeasureForAreaItem compare the hash alone, so the two kinds of search can differ on the
// same measure.
bool HasHashFilter(const TransformationV1& t, const QString& hash)
{
    return t.filter && t.filter->filterMode == kModeHash && t.filter->filterHash == hash;
}

// The link is the host's id held in the filter, not a pointer. Whoever gives a host or a part of
// it another id must rewrite this field too, as MoveItemHashes does, or the associated
// transformation stays with the old host.
bool IsAssociatedWith(const TransformationV1& t, const QString& transformationID)
{
    return t.operation == kAssociated && t.filter && t.filter->filterMode == kModeTransformation
        && t.filter->transformationID == transformationID;
}

// Costs, prices and lifetime of an action, derived from the item it carries.
void DeriveFromItem(TransformationActionV1& action, const TIBF_AreaItem& item)
{
    // Costs the item leaves open become the type's default. Prices restart at zero and the
    // lifetime at the application's setting, so calling this on an existing action overwrites
    // values entered through UpdateItemCosts and UpdateItemLifetime.
    action.unitInstallationCost = item.LaborCost().GetValueOrDefault();
    action.unitItemCost = item.MaterialCost().GetValueOrDefault();
    action.unitMaintenanceItemCost = item.MaintenanceCostPerYear().GetValueOrDefault();
    action.unitInstallationPrice = 0;
    action.unitItemPrice = 0;
    action.estimatedUnitLifetimeYears = FOApplication().DefaultLifetimeYears;
}

// Throws instead of returning null, and callers decode before they change anything, so an
// unreadable item leaves the measure as it was.
std::shared_ptr<TIBF_AreaItem> DecodeItem(const QString& itemJSON)
{
    auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(itemJSON);
    if (!item)
        throw EMeasuresEngineError("The item of a recommendation could not be read.");
    return item;
}

}

// Takes ownership. With a null measure the transformation is dropped silently; a second one with
// the same id in the same measure throws. Ids need to be unique within one measure only, since a
// collector and its proposal copies share them.
void TMeasuresEngine::AddTransformation(Measure* measure, std::unique_ptr<TransformationV1> transformation)
{
    if (!measure || !transformation)
        return;
    if (FindTransformation(measure, transformation->id))
        throw EMeasuresEngineError("Transformation with same id detected");
    measure->transformations.push_back(std::move(transformation));
}

QString TMeasuresEngine::AppendItemTransformation(const QString& operation, const QString& itemJSON,
                                                  const QString& measureID, const QString& filterMode,
                                                  const QString& filterHash, const QString& filterTransformationID)
{
    const auto item = DecodeItem(itemJSON);
    auto t = std::make_unique<TransformationV1>();
    t->id = guid::NewText();
    t->operation = operation;
    t->actionV1 = std::make_unique<TransformationActionV1>();
    t->actionV1->jsonObject = itemJSON;
    DeriveFromItem(*t->actionV1, *item);
    t->actionV1->isControl = t->actionV1->isNetworkControl = TAreaItemClassMappingHelper::IsControl(*item);
    t->filter = std::make_unique<Filter>();
    // The class is that of the new item, also for an exchange, where the hash names the item being
    // replaced. IsMeasureConcurrentWithProposal pairs transformations by hash and class together.
    t->filter->classIdentifier = item->ClassIdentifier();
    t->filter->filterMode = filterMode;
    t->filter->filterHash = filterHash;
    t->filter->transformationID = filterTransformationID;
    // Copied before the move below, after which t is empty and its id can no longer be read.
    const QString id = t->id;
    AddTransformation(GetMeasure(measureID), std::move(t));
    return id;
}

QString TMeasuresEngine::AppendAddItem(const QString& itemJSON, const QString& measureID)
{
    return AppendItemTransformation(kAdd, itemJSON, measureID, QString(), QString(), QString());
}

// The hash names the item that gives way, the JSON the one that takes its place. Being in hash
// mode, the transformation follows when MoveItemHashes moves that hash.
QString TMeasuresEngine::AppendExchangeItem(const QString& itemHash, const QString& itemJSON, const QString& measureID)
{
    return AppendItemTransformation(kExchange, itemJSON, measureID, kModeHash, itemHash, QString());
}

// The host is named by its transformation id and looked up within one measure, so the associated
// item has to be put into the same measure as its host.
QString TMeasuresEngine::AppendAssociateItem(const QString& associatedItemTransformationID, const QString& itemJSON,
                                             const QString& measureID)
{
    return AppendItemTransformation(kAssociated, itemJSON, measureID, kModeTransformation, QString(),
                                    associatedItemTransformationID);
}

// No item is involved, so costs and class keep their defaults. The empty action is still needed:
// AppendAreaTargetCount ignores a transformation that has none, and the counts could not be
// stored.
QString TMeasuresEngine::AppendChangeCountItem(const QString& itemHash, const QString& measureID)
{
    auto t = std::make_unique<TransformationV1>();
    t->id = guid::NewText();
    t->operation = kChangeCount;
    t->filter = std::make_unique<Filter>();
    t->filter->filterMode = kModeHash;
    t->filter->filterHash = itemHash;
    t->actionV1 = std::make_unique<TransformationActionV1>();
    const QString id = t->id;
    AddTransformation(GetMeasure(measureID), std::move(t));
    return id;
}

QString TMeasuresEngine::ExchangeJSONItemInTransformation(const QString& itemJSON, const QString& measureID,
                                                          const QString& transformationID)
{
    TransformationV1* t = GetTransformation(measureID, transformationID);
    if (!t)
        return QString();
    const auto item = DecodeItem(itemJSON);
    if (!t->actionV1)
        t->actionV1 = std::make_unique<TransformationActionV1>();
    // The transformation's id, its targets and its note stay, so associated items and area counts
    // still belong to it. Only the item and the values derived from it are replaced.
    t->actionV1->jsonObject = itemJSON;
    DeriveFromItem(*t->actionV1, *item);
    return QString();
}

TransformationV1* TMeasuresEngine::GetTransformation(const QString& measureID, const QString& transformationID) const
{
    return FindTransformation(GetMeasure(measureID), transformationID);
}

void TMeasuresEngine::DeleteTransformation(const QString& itemID, const QString& measureID)
{
    Measure* m = GetMeasure(measureID);
    // The order of the tests matters: the measure goes only if this call took something out of it
    // and the rest proposes nothing. A measure that never held the id is left alone.
    if (m && EraseTransformation(*m, itemID) && measuresengine::ProposesNothing(*m))
        DeleteMeasure(measureID);
}

// The first match wins, and no match gives an empty string. An exchange of the same hash is passed
// over because the operation is compared too.
QString TMeasuresEngine::FindChangeCountTransformation(const QString& itemHash, const QString& measureID) const
{
    if (const Measure* m = GetMeasure(measureID))
        for (const auto& t : m->transformations)
            if (t && t->operation == kChangeCount && HasHashFilter(*t, itemHash))
                return t->id;
    return QString();
}

std::vector<TransformationV1*> TMeasuresEngine::FindAssociatedItems(const QString& searchMeasureID,
                                                                    const QString& associatedTransformationID,
                                                                    const QString& areaID) const
{
    std::vector<TransformationV1*> result;
    const Measure* m = GetMeasure(searchMeasureID);
    if (!m)
        return result;
    for (const auto& t : m->transformations) {
        if (!t || !IsAssociatedWith(*t, associatedTransformationID))
            continue;
        // An empty areaID accepts associated items whatever their targets. Otherwise the action
        // must hold a target in that area, and a transformation without an action is left out.
        if (!areaID.isEmpty() && !(t->actionV1 && FindTarget(*t->actionV1, areaID)))
            continue;
        result.push_back(t.get());
    }
    return result;
}

// Takes the first transformation whose filter carries the hash, whatever its operation or filter
// mode. The id is cleared first, so it is empty whenever the answer is false.
bool TMeasuresEngine::TryGetTransformationForAreaItem(const QString& measureID, const QString& areaItemHash,
                                                      QString& transformationID) const
{
    transformationID.clear();
    if (const Measure* m = GetMeasure(measureID))
        for (const auto& t : m->transformations)
            if (t && t->filter && t->filter->filterHash == areaItemHash) {
                transformationID = t->id;
                return true;
            }
    return false;
}

bool TMeasuresEngine::TryGetMeasureForAreaItem(const QString& areaItemHash, QString& measureID, int& measureCount) const
{
    measureID.clear();
    measureCount = 0;
    for (const auto& m : BoundMeasures().items) {
        if (!m)
            continue;
        // Asked once per measure, so a measure with several transformations on the hash still adds
        // one to the count.
        const bool names = std::any_of(m->transformations.begin(), m->transformations.end(), [&](const auto& t) {
            return t && t->filter && t->filter->filterHash == areaItemHash;
        });
        // The comparison sees the count before it is raised, so only the first matching measure
        // gives its id. With matches in measures A and C, A finds 0, sets the id and leaves 1; C
        // finds 1, leaves the id at A and raises the count to 2.
        if (names && measureCount++ == 0)
            measureID = m->id;
    }
    return measureCount > 0;
}

void TMeasuresEngine::AppendAreaTargetCount(const QString& transformationID, const QString& measureID,
                                            const QString& areaID, int newCOunt)
{
    TransformationV1* t = GetTransformation(measureID, transformationID);
    if (!t || !t->actionV1)
        return;
    // An area has one target per action: an existing one gets the new count, and a new one is made
    // only where none is found. UpdateSpecificItemAreaTargetCount, in contrast, does nothing for
    // an area without a target.
    if (AreaTarget* target = FindTarget(*t->actionV1, areaID)) {
        target->count.Update(newCOunt);
        return;
    }
    auto target = std::make_unique<AreaTarget>();
    target->areaCompareID = areaID;
    target->count = newCOunt;
    t->actionV1->targets.push_back(std::move(target));
}

void TMeasuresEngine::UpdateSpecificItemAreaTargetCount(const QString& itemID, const QString& measureID,
                                                        const QString& areaID, int newCOunt)
{
    if (TransformationV1* t = GetTransformation(measureID, itemID); t && t->actionV1)
        if (AreaTarget* target = FindTarget(*t->actionV1, areaID))
            target->count = newCOunt;
}

// The list is taken over whole, not merged. Former targets are destroyed, so pointers obtained
// from GetOccurence for this transformation must not be used afterwards. Without the
// transformation or its action the passed targets are lost.
void TMeasuresEngine::UpdateItemAreaTargets(const QString& itemID, const QString& measureID,
                                            OwnedList<AreaTarget> targets)
{
    if (TransformationV1* t = GetTransformation(measureID, itemID); t && t->actionV1)
        t->actionV1->targets = std::move(targets);
}

bool IsRemoval(const TransformationV1& t)
{
    return t.operation == kRemove;
}

void TMeasuresEngine::UpdateItemCosts(const QString& itemID, double unitCost, double installationCost,
                                      double maintananceItemCost, double maintananceItemInstallationCost,
                                      double maintananceItemOtherCost, double unitPrice, double installationPrice,
                                      double taxMaterial, double taxInstallation, const QString& measureID,
                                      const QString& fundingSourceName)
{
    TransformationV1* t = GetTransformation(measureID, itemID);
    if (!t)
        return;
    // Tested before the action because a removal may have none. The installation cost is then read
    // as the cost of taking the item out, and the other values passed in are ignored.
    if (IsRemoval(*t)) {
        t->optionalDeinstallationCost.Update(installationCost);
        return;
    }
    if (!t->actionV1)
        return;
    TransformationActionV1& a = *t->actionV1;
    a.unitInstallationCost.Update(installationCost);
    a.unitItemCost.Update(unitCost);
    a.unitMaintenanceItemCost.Update(maintananceItemCost);
    a.unitMaintenanceLaborCost.Update(maintananceItemInstallationCost);
    a.unitMaintenanceOtherCost.Update(maintananceItemOtherCost);
    a.unitInstallationPrice.Update(installationPrice);
    a.unitItemPrice.Update(unitPrice);
    a.selectedFundingSourceName = fundingSourceName;
    a.unitMaterialTax.Update(taxMaterial);
    a.unitInstallationTax.Update(taxInstallation);
}

void TMeasuresEngine::UpdateItemLifetime(const QString& itemID, double newLifetime, const QString& measureID)
{
    TransformationV1* t = GetTransformation(measureID, itemID);
    if (!t || t->operation == kRemove || !t->actionV1)
        return;
    t->actionV1->estimatedUnitLifetimeYears.Update(newLifetime);
}

void TMeasuresEngine::UpdateItemMultiplier(const QString&, double, const QString&) {}

namespace {

// A true answer also guarantees that the action exists, which ShareNote relies on.
bool CarriesNote(const TransformationV1& t)
{
    return (t.operation == kAdd || t.operation == kExchange) && t.actionV1 && !t.actionV1->note.isEmpty();
}

// Whether two transformations of a measure carry one note: parts of one recommendation (ids of one
// kin) whose notes still read alike.
bool ShareNote(const TransformationV1& a, const TransformationV1& b)
{
    // Both actions are read without a test, so callers check them beforehand. Equal text alone is
    // not enough: two unrelated recommendations that happen to carry the same words remain two.
    return a.actionV1->note == b.actionV1->note && guid::AreKin(a.id, b.id);
}

// Collector transformations that carry a recommendation note and stand somewhere, items as counted
// for the stage, in file order; a note its parted recommendation carries in several parts once,
// with the first part of them that stands.
template <class Visit>
void ForEachNotedRecommendation(const std::vector<Measure*>& collectors, const TIBF_File* file, int stageID, Visit visit)
{
    std::optional<measuresengine::TStandingTargets> standing;  // made at the first note: most files carry none
    for (const Measure* m : collectors) {
        // Kept per measure, so the same note in two collectors is visited once for each of them.
        std::vector<const TransformationV1*> visited;
        for (const auto& t : m->transformations) {
            if (!t || !CarriesNote(*t))
                continue;
            if (!standing)
                standing.emplace(file, stageID);
            // Tested before the search for duplicates. If parts P1, P2 and P3 share a note and P1
            // stands nowhere, P1 is skipped without being remembered, P2 is visited and P3 is
            // recognised as its repeat. In the other order P1 would hide the note altogether.
            if (!standing->Stands(*m, *t))
                continue;
            if (std::any_of(visited.begin(), visited.end(), [&](const TransformationV1* seen) { return ShareNote(*seen, *t); }))
                continue;
            visited.push_back(t.get());
            visit(*m, *t);
        }
    }
}

}

int TMeasuresEngine::GetRecommendedNoteCount(int stageID) const
{
    int count = 0;
    // Counts through the same walk that GetRecommendedNotes lists from, so the two agree as long
    // as the stage passed here is the lastFileStageID used there.
    ForEachNotedRecommendation(GetCollectorMeasures(), fileRef.get(), stageID, [&](const Measure&, const TransformationV1&) { ++count; });
    return count;
}

std::vector<TRecommendedNoteInfo> TMeasuresEngine::GetRecommendedNotes() const
{
    std::vector<TRecommendedNoteInfo> notes;
    ForEachNotedRecommendation(GetCollectorMeasures(), fileRef.get(), lastFileStageID, [&](const Measure& m, const TransformationV1& t) {
        const auto item = RecommendedItem(t.actionV1->jsonObject);
        // An item that cannot be read costs the entry its name only; the note is still listed.
        notes.push_back({m.id, t.id, t.actionV1->note, item ? item->Name() : QString()});
    });
    return notes;
}

bool TMeasuresEngine::SetRecommendationNote(const QString& measureID, const QString& transformationID, const QString& note)
{
    Measure* m = GetMeasure(measureID);
    // A transformation found here implies a measure, which is why m is used below without another
    // test.
    TransformationV1* written = FindTransformation(m, transformationID);
    if (!written || !written->actionV1)
        return false;
    // Every part of the recommendation that carries the note gets the new one with it.
    for (const auto& t : m->transformations)
        if (t && t.get() != written && CarriesNote(*t) && ShareNote(*t, *written))
            t->actionV1->note = note;
    // Written last because ShareNote compares with the old text. If P1 and P2 both carry the old
    // note and P1 were changed first, P2 would no longer match and would keep the old one. A
    // transformation that had no note so far gets the new one alone.
    written->actionV1->note = note;
    return true;
}

// ---- occurrences and identity changes

AreaTarget* TMeasuresEngine::GetOccurence(const QString& transformationID, const QString& measureID,
                                          const QString& areaID) const
{
    const TransformationV1* t = GetTransformation(measureID, transformationID);
    return t && t->actionV1 ? FindTarget(*t->actionV1, areaID) : nullptr;
}

void TMeasuresEngine::UpdateOperatingScheduleInOccurence(const QString& transformationID, const QString& measureID,
                                                         const QString& areaID, bool useOperatingSchedule,
                                                         double newOperatingSchedule, double newOperatingScheduleInPeak)
{
    // Changes an existing occurrence only; an area without a target is not given one.
    if (AreaTarget* target = GetOccurence(transformationID, measureID, areaID)) {
        target->isOperatingScheduleChanged.Update(useOperatingSchedule);
        target->newOperatingSchedule.Update(newOperatingSchedule);
        target->newOperatingScheduleInPeak.Update(newOperatingScheduleInPeak);
    }
}

namespace {

// Removes the area from the transformation and from the transformations associated with it;
// whether the transformation has no target left, and the associated ones now empty.
bool RemoveOccurenceIn(Measure& m, TransformationV1& t, const QString& areaID, std::vector<QString>& emptied)
{
    // An action that had no targets to begin with also counts as empty, although nothing was
    // removed; a transformation without an action does not. Nothing is erased from the measure
    // here, because callers walk its list by index and erase by themselves.
    bool empty = false;
    if (t.actionV1) {
        if (t.actionV1->targets.empty())
            empty = true;
        else
            empty = EraseTarget(*t.actionV1, areaID) && t.actionV1->targets.empty();
    }
    // Reports an associated transformation only when this call took its last target. One that was
    // empty before, or that still has targets elsewhere, is not reported.
    for (const auto& other : m.transformations)
        if (other && IsAssociatedWith(*other, t.id) && other->actionV1 && !other->actionV1->targets.empty()
            && EraseTarget(*other->actionV1, areaID) && other->actionV1->targets.empty())
            emptied.push_back(other->id);
    return empty;
}

void EraseTransformations(Measure& m, const std::vector<QString>& ids)
{
    for (const QString& id : ids)
        EraseTransformation(m, id);
}

}

bool TMeasuresEngine::RemoveOccurence(const QString& transformationID, const QString& measureID,
                                      const QString& areaID, std::vector<QString>& removableAssociatedTransformationIDs)
{
    removableAssociatedTransformationIDs.clear();
    Measure* m = GetMeasure(measureID);
    TransformationV1* t = FindTransformation(m, transformationID);
    if (!t)
        return false;
    // Only targets are removed. Erasing the transformation on a true answer, and those whose ids
    // are handed back, is left to the caller.
    return RemoveOccurenceIn(*m, *t, areaID, removableAssociatedTransformationIDs);
}

void TMeasuresEngine::RemoveOccurenceInAllTransformations(const QString& areaID)
{
    // Gathered first and deleted after the loop, as deleting a measure would change the list being
    // walked.
    std::vector<QString> emptyMeasures;
    for (auto mit = BoundMeasures().items.rbegin(); mit != fileMeasures->items.rend(); ++mit) {
        if (!*mit)
            continue;
        Measure& m = **mit;
        // The size before the walk tells later whether the measure lost anything. One that
        // proposes nothing but lost nothing here is kept, unless it has no transformations at all.
        const size_t held = m.transformations.size();
        std::vector<QString> collected;
        // Runs from the back so that erasing at i leaves the indexes still to be visited
        // unchanged.
        for (size_t i = m.transformations.size(); i-- > 0;) {
            if (i >= m.transformations.size() || !m.transformations[i])
                continue;
            std::vector<QString> emptied;
            if (RemoveOccurenceIn(m, *m.transformations[i], areaID, emptied))
                m.transformations.erase(m.transformations.begin() + std::ptrdiff_t(i));
            // Some of these ids may be gone by the time they are erased. With a host at index 2
            // and its associated item at 0, step 2 empties both and notes the associated id; step
            // 0 then finds no targets and erases that item itself.
            collected.insert(collected.end(), emptied.begin(), emptied.end());
        }
        if (!m.transformations.empty())
            EraseTransformations(m, collected);
        if (m.transformations.empty() || (m.transformations.size() < held && measuresengine::ProposesNothing(m)))
            emptyMeasures.push_back(m.id);
    }
    for (const QString& id : emptyMeasures)
        DeleteMeasure(id);
}

void TMeasuresEngine::RemoveOccurencesForHashInAllTransformations(const QString& areaItemHash,
                                                                  const std::vector<QString>& areas)
{
    std::vector<QString> emptyMeasures;
    for (auto mit = BoundMeasures().items.rbegin(); mit != fileMeasures->items.rend(); ++mit) {
        if (!*mit)
            continue;
        Measure& m = **mit;
        const size_t held = m.transformations.size();
        std::vector<QString> collected;
        for (size_t i = m.transformations.size(); i-- > 0;) {
            // Associated transformations filter by transformation, not by hash, so this loop
            // passes them over. They are removed only through the ids their host's removal
            // collects.
            if (i >= m.transformations.size() || !m.transformations[i] || !HasHashFilter(*m.transformations[i], areaItemHash))
                continue;
            for (const QString& area : areas) {
                std::vector<QString> emptied;
                const bool empty = RemoveOccurenceIn(m, *m.transformations[i], area, emptied);
                // Collected before the host is erased, so that what it leaves behind is still
                // cleaned up below.
                collected.insert(collected.end(), emptied.begin(), emptied.end());
                if (empty) {
                    m.transformations.erase(m.transformations.begin() + std::ptrdiff_t(i));
                    // After the erasure index i names another transformation or none, so the
                    // remaining areas must not be applied to it.
                    break;
                }
            }
        }
        if (!m.transformations.empty())
            EraseTransformations(m, collected);
        if (m.transformations.empty() || (m.transformations.size() < held && measuresengine::ProposesNothing(m)))
            emptyMeasures.push_back(m.id);
    }
    for (const QString& id : emptyMeasures)
        DeleteMeasure(id);
}

namespace {

// The targets of the areas in `areaIDs`, taken out of the action in their order.
OwnedList<AreaTarget> TakeTargets(TransformationActionV1& action, const QSet<QString>& areaIDs)
{
    OwnedList<AreaTarget> taken;
    auto& targets = action.targets;
    for (auto it = targets.begin(); it != targets.end();)
        if (*it && areaIDs.contains((*it)->areaCompareID)) {
            // Ownership is moved out first; erasing the entry while it still held the target would
            // destroy it.
            taken.push_back(std::move(*it));
            it = targets.erase(it);
        } else {
            ++it;
        }
    return taken;
}

// Which measure decides how a measure's transformations part: a proposal's copy follows its
// collector, a collector (or a copy whose collector is gone) itself.
QString FamilyOf(const Measure& m)
{
    // A copy may name a collector that is not in the list. It then finds no stored parting under
    // this key, and MoveItemHashes falls back on the copy's own targets.
    return measuresengine::IsCollector(m) || m.collectorMeasureID.isEmpty() ? m.id : m.collectorMeasureID;
}

// The areas of a transformation's targets by the hash the move gives each.
QHash<QString, QSet<QString>> AreasByHash(const TransformationV1& t, const TItemHashMove& move)
{
    // If the move sends area A to H1 and areas B and C to H2, targets in all three give H1 with
    // {A} and H2 with {B, C}. Without an action or targets the result is empty.
    QHash<QString, QSet<QString>> areas;
    if (t.actionV1)
        for (const auto& target : t.actionV1->targets)
            if (target)
                areas[move.ForArea(target->areaCompareID)].insert(target->areaCompareID);
    return areas;
}

// How a transformation of a moved hash parts: the hash it stays on, keeping its id (the first of
// the move's hashes that its targets go to, the first of all without targets), and the hashes each
// of its parts goes to, in the move's order.
struct TParting {
    QString stays;
    QStringList parts;
};

// With move.to = [H1, H2, H3] and targets going to H2 and H3, the transformation stays on H2 and
// gets one part, H3. Without targets it stays on H1. move.to must not be empty, as its first entry
// is the fallback.
TParting PartingOf(const TransformationV1& t, const TItemHashMove& move)
{
    const QHash<QString, QSet<QString>> areas = AreasByHash(t, move);
    TParting parting;
    for (const QString& hash : move.to) {
        if (!areas.contains(hash))
            continue;
        if (parting.stays.isEmpty())
            parting.stays = hash;
        else
            parting.parts.append(hash);
    }
    if (parting.stays.isEmpty())
        parting.stays = move.to.front();
    return parting;
}

// A transformation the move reached (or one associated with it): the move and the hash its host
// stays on, so that what refers to it by id in an area finds the piece standing there.
struct TPlaced {
    QString family;
    // Borrowed from the moves passed to MoveItemHashes, so it is valid only during that call.
    const TItemHashMove* move = nullptr;
    QString stays;
};

using TPartIDs = QHash<std::pair<QString, QString>, QString>;  // (transformation id, hash) -> part id

// Control targets follow what they control in their area: a hash to the hash the move gives the
// area's item, a parted transformation to its piece standing in the area.
void FollowWithControls(TMeasures& measures, const TItemHashMoves& moves,
                        const QHash<QString, std::vector<TPlaced>>& placed, const TPartIDs& partIDs)
{
    for (const auto& m : measures.items) {
        if (!m)
            continue;
        const QString family = FamilyOf(*m);
        for (const auto& t : m->transformations) {
            if (!t || !t->actionV1)
                continue;
            for (const auto& target : t->actionV1->targets) {
                if (!target)
                    continue;
                for (const auto& control : target->controlTargets) {
                    if (!control || !control->filter)
                        continue;
                    Filter& filter = *control->filter;
                    // A control may stand in an area other than the target it hangs on. Its own
                    // area decides if given, otherwise the target's.
                    const QString area = control->areaCompareID.isEmpty() ? target->areaCompareID : control->areaCompareID;
                    if (filter.filterMode == kModeHash) {
                        if (const auto move = moves.constFind(filter.filterHash); move != moves.constEnd())
                            filter.filterHash = move->ForArea(area);
                        continue;
                    }
                    const auto pieces = placed.constFind(filter.transformationID);
                    if (filter.filterMode != kModeTransformation || pieces == placed.constEnd())
                        continue;
                    // Where the control's own measures hold the transformation their parting
                    // decides; elsewhere any measure's does, as all part into the same ids.
                    const auto own = std::find_if(pieces->begin(), pieces->end(), [&](const TPlaced& p) { return p.family == family; });
                    // An entry in placed is created by adding to it, so the list found here has at
                    // least one piece and front() is valid.
                    const TPlaced& piece = own == pieces->end() ? pieces->front() : *own;
                    const QString hash = piece.move->ForArea(area);
                    // The piece that stays keeps the old id, so the reference is already right. If
                    // T stays on H1 and has part P on H2, a control naming T is left alone in an
                    // area that goes to H1 and is pointed to P in one that goes to H2.
                    if (hash == piece.stays)
                        continue;
                    // Not every hash has a part: an associated transformation gets none where it
                    // has no targets. The control then keeps the id it has.
                    if (const auto part = partIDs.constFind({filter.transformationID, hash}); part != partIDs.constEnd())
                        filter.transformationID = *part;
                }
            }
        }
    }
}

}

// Works in three passes: decide how the collectors part, carry that out in all measures, then let
// the control targets follow. The first pass must finish before the second starts, because the
// second moves targets and rewrites the hashes the decision is read from, and a copy may come
// before its collector in the list.
void TMeasuresEngine::MoveItemHashes(const TItemHashMoves& moves)
{
    if (moves.isEmpty())
        return;
    // A part's id follows from the transformation and the hash it goes to, of the transformation's
    // kin: a collector measure and its proposal copies, which share their transformations' ids,
    // part into the same ids.
    TPartIDs partIDs;
    const auto partID = [&](const QString& id, const QString& hash) {
        // The first request for a pair inserts an empty text and fills it; later ones read the
        // same id back. FollowWithControls finds the parts through this map, so ids of parts must
        // be made here.
        QString& made = partIDs[{id, hash}];
        if (made.isEmpty())
            made = guid::NewKinText(id);
        return made;
    };
    const auto moveOf = [&](const TransformationV1& t) {
        // Transformations that do not filter by hash get no move of their own. Associated ones are
        // carried along by their host instead.
        return t.filter && t.filter->filterMode == kModeHash ? moves.constFind(t.filter->filterHash) : moves.constEnd();
    };
    // Visits those with an action only, so visitors may read it untested. A const measure does not
    // make the transformations its pointers own const, which lets the second pass change what it
    // visits.
    const auto forEachAssociated = [](const Measure& m, const TransformationV1& t, const auto& visit) {
        for (const auto& other : m.transformations)
            if (other && IsAssociatedWith(*other, t.id) && other->actionV1)
                visit(*other);
    };

    // How each collector's transformations part, decided from the collector's targets: its copies
    // part the same way whatever targets each holds at this moment, so that a copy brought in step
    // later finds each target's piece under the same id and filter, with its own money on it.
    using Key = std::pair<QString, QString>;  // family, transformation id
    QHash<Key, TParting> partings;
    QHash<Key, QSet<QString>> associatedParts;  // the hashes an associated transformation has parts on
    for (const auto& m : BoundMeasures().items) {
        if (!m || !measuresengine::IsCollector(*m))
            continue;
        for (const auto& t : m->transformations) {
            const auto move = t ? moveOf(*t) : moves.constEnd();
            if (move == moves.constEnd())
                continue;
            const TParting parting = PartingOf(*t, *move);
            const QHash<QString, QSet<QString>> areas = AreasByHash(*t, *move);
            forEachAssociated(*m, *t, [&](const TransformationV1& other) {
                // Records where the collector's associated item has targets on a part of its host.
                // A copy then gets the matching part even if it holds no target there. The hash
                // the host stays on is not recorded, as nothing is split off for it.
                for (const auto& target : other.actionV1->targets)
                    for (const QString& hash : parting.parts)
                        if (target && areas.value(hash).contains(target->areaCompareID))
                            associatedParts[{m->id, other.id}].insert(hash);
            });
            partings.insert({m->id, t->id}, parting);
        }
    }

    QHash<QString, std::vector<TPlaced>> placed;  // by transformation id
    for (const auto& m : BoundMeasures().items) {
        if (!m)
            continue;
        const QString family = FamilyOf(*m);
        // Parts wait here until the measure's loop is over. Adding them at once would invalidate
        // the iteration, and a part whose new hash is itself a key in moves would be moved a
        // second time.
        std::vector<std::unique_ptr<TransformationV1>> parts;
        for (const auto& t : m->transformations) {
            const auto move = t ? moveOf(*t) : moves.constEnd();
            if (move == moves.constEnd())
                continue;
            QHash<QString, QSet<QString>> areas = AreasByHash(*t, *move);
            // The collector's decision wins over the copy's own targets; the second argument
            // serves only measures for which none was stored.
            const TParting parting = partings.value({family, t->id}, PartingOf(*t, *move));
            // The collector's parts, and one for each other hash this measure's own targets go to.
            QStringList partHashes;
            // Suppose the collector stays on H1 with a part on H2, and a copy has targets going to
            // H1 and H3. The copy gets an empty part on H2, to match the collector, and one on H3
            // for its own targets.
            for (const QString& hash : move->to)
                if (hash != parting.stays && (parting.parts.contains(hash) || areas.contains(hash)))
                    partHashes.append(hash);
            // Each transformation is looked up once, by its old hash, so moves that swap two
            // hashes do not undo one another.
            t->filter->filterHash = parting.stays;
            placed[t->id].push_back({family, &*move, parting.stays});
            if (!t->actionV1)
                continue;
            for (const QString& hash : partHashes) {
                const QSet<QString>& partAreas = areas[hash];
                // The copy brings costs, note and the other settings along. Its id, hash and
                // targets are replaced below; the targets are taken out of the original, so an
                // area ends up in one piece only.
                auto part = measuresengine::DeepCopy(*t);
                part->id = partID(t->id, hash);
                part->filter->filterHash = hash;
                part->actionV1->targets = TakeTargets(*t->actionV1, partAreas);
                // What is added with the transformation in those areas goes with their part.
                forEachAssociated(*m, *t, [&](TransformationV1& other) {
                    OwnedList<AreaTarget> associated = TakeTargets(*other.actionV1, partAreas);
                    // Without targets here a part is still made if the collector has one, under
                    // the same id. If neither has any, the associated item stays with the host
                    // alone.
                    if (associated.empty() && !associatedParts.value({family, other.id}).contains(hash))
                        return;
                    auto with = measuresengine::DeepCopy(other);
                    with->id = partID(other.id, hash);
                    // Ties the new piece to the host's part. With the copied id it would still
                    // count as associated with the original transformation.
                    with->filter->transformationID = part->id;
                    with->actionV1->targets = std::move(associated);
                    parts.push_back(std::move(with));
                });
                // Comes after the associated items, which read the part's id; once moved, part is
                // null.
                parts.push_back(std::move(part));
            }
            // Associated items are registered with their host's move and hash, since the host's
            // areas decide where their pieces stand. Controls that name them can then be resolved
            // like those naming the host.
            forEachAssociated(*m, *t, [&](const TransformationV1& other) { placed[other.id].push_back({family, &*move, parting.stays}); });
        }
        for (auto& part : parts)
            AddTransformation(m.get(), std::move(part));
    }
    // Has to run last: a control may name a transformation of any measure, so all pieces and their
    // ids must be known.
    FollowWithControls(BoundMeasures(), moves, placed, partIDs);
}
