// Items and replacement options of the measures engine: what the measures in scope offer for each
// existing item of an area and what they add, the display rows of an area's list, the file-wide
// unique items grouped by the options they are offered, and automatic replacements.
#include "proposal/MeasuresEngine.h"
#include "proposal/MeasuresEngineInternals.h"

#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "model/MD5HashHelpers.h"
#include "model/json/UInstallationJSONClasses.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/MeasureTemplates.h"
#include "proposal/StandingTargets.h"

#include <QHash>
#include <QSet>
#include <limits>

namespace {

using namespace measuresengine::names;

// A count that was never entered reads as 0 through GetValueOrDefault, yet what it describes is
// there at least once. So 0 and negative values become 1, while 4 stays 4.
int AtLeastOne(int value) { return value < 1 ? 1 : value; }

// Sums of counts stay whole numbers however large the data: they stop at the ends of the range.
int Saturated(qint64 value)
{
    // The limiting has to come before the cast, which would otherwise turn a sum outside the int
    // range into an unrelated number. A sum of 3,000,000,000 comes out as 2,147,483,647.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Both pointers are borrowed from the engine's measure lists, so a Source holds only while those
// lists are not changed. An OptionCatalog is therefore built for one collection and dropped with
// it.
struct Source {
    const Measure* measure;
    const TransformationV1* transformation;
    int order;  // where the transformation comes as the measures in scope are applied
};

// What the item of a recommendation tells about it.
struct ItemFacts {
    // Stays false, with empty texts and zero costs beside it, when the recommendation's text is
    // empty or does not decode. Such a recommendation is still offered as an option, just without
    // a title.
    bool decoded = false;
    QString title;
    QString classIdentifier;
    QString hash;
    double materialCost = 0;
    double laborCost = 0;
};

// The transformations of the measures in scope, indexed once per collection: exchanges by the hash
// they filter on, adds in order, associated transformations by the transformation they accompany,
// and every target by its area; each recommended item is decoded once. For a proposal it also knows
// where the removals the proposal uses take items away, and which transformation comes first.
class OptionCatalog {
public:
    // One pass over the scope fills every index, so the order of the scope is the order in which
    // options are later listed. The forProposal flag decides whether removals count at all: for
    // the collector measures they are ignored, and an exchange stays on offer beside a removal of
    // the same items.
    OptionCatalog(const TMeasuresEngine& engine, const std::vector<Measure*>& scope, bool forProposal) : engine(engine)
    {
        int order = 0;
        for (const Measure* m : scope) {
            if (!m)
                continue;
            for (const auto& t : m->transformations) {
                // Raised before the skips below and never reset between measures, so it is one
                // running position over the whole scope. With two transformations in the first
                // measure, the second measure's first one gets 3. RemovedBefore depends on
                // removals and exchanges sharing this numbering.
                ++order;
                if (!t || !t->actionV1)
                    continue;
                // A removal counts in an area only where its target there is used in the proposal.
                // The key is built before the target is tested, hence the empty area id for a null
                // one. Only the first removal of a hash in an area is kept: with removals at 2 and
                // 5 the entry stays 2, and an exchange at 4 finds its items gone.
                if (forProposal && t->operation == kRemove && t->filter && t->filter->filterMode == kModeHash)
                    for (const auto& target : t->actionV1->targets)
                        if (const QPair key(t->filter->filterHash, target ? target->areaCompareID : QString());
                            target && target->usedInProposal && !removals.contains(key))
                            removals.insert(key, order);
                // Exchanges need a hash filter and associated transformations a transformation
                // filter, while an add is taken whatever its filter. The key of an associated
                // transformation includes its measure, so one measure's accompanying items are
                // never attached to another measure's exchange, even if the transformation ids are
                // equal.
                if (t->operation == kExchange && t->filter && t->filter->filterMode == kModeHash)
                    exchanges[t->filter->filterHash].push_back({m, t.get(), order});
                else if (t->operation == kAdd)
                    adds.push_back({m, t.get(), order});
                else if (t->operation == kAssociated && t->filter && t->filter->filterMode == kModeTransformation)
                    associated[{m, t->filter->transformationID}].push_back(t.get());
                else
                    continue;
                // Reached just for the three kinds indexed above. Several targets in the same area
                // are all kept, in stored order, and each becomes an option of its own.
                for (const auto& target : t->actionV1->targets)
                    if (target)
                        targets[{t.get(), target->areaCompareID}].push_back(target.get());
            }
        }
    }

    // Returns a reference into the index, or the empty member when nothing filters on the hash. It
    // stays valid as long as the catalog, because the indexes are not changed after construction.
    const std::vector<Source>& ExchangesFor(const QString& hash) const
    {
        const auto found = exchanges.constFind(hash);
        return found == exchanges.cend() ? none : found.value();
    }
    const std::vector<Source>& Adds() const { return adds; }
    // Whether a removal the proposal uses took the items of that hash out of the area before the
    // transformation comes: it finds nothing left to change there.
    bool RemovedBefore(const QString& hash, const QString& areaID, const Source& s) const
    {
        // The comparison is strict: the removal must come earlier in the scope. An exchange at
        // position 3 with the first removal at 7 is still offered, since the items are there when
        // it is applied.
        const auto found = removals.constFind({hash, areaID});
        return found != removals.cend() && found.value() < s.order;
    }
    const std::vector<const TransformationV1*>& AssociatedWith(const Measure* m, const QString& transformationID) const
    {
        static const std::vector<const TransformationV1*> noTransformations;
        const auto found = associated.constFind({m, transformationID});
        return found == associated.cend() ? noTransformations : found.value();
    }
    const std::vector<const AreaTarget*>& TargetsIn(const TransformationV1* t, const QString& areaID) const
    {
        static const std::vector<const AreaTarget*> noTargets;
        const auto found = targets.constFind({t, areaID});
        return found == targets.cend() ? noTargets : found.value();
    }

    // Decoding and hashing happen once per transformation, keyed by its address. The reference
    // points into a QHash that the next call may grow, so use it before calling again, as
    // FillValues does. The transformation must have an actionV1; the constructor indexes no
    // others.
    const ItemFacts& Facts(const TransformationV1& t) const
    {
        auto found = facts.find(&t);
        if (found != facts.end())
            return found.value();
        ItemFacts f;
        if (const auto item = engine.RecommendedItem(t.actionV1->jsonObject)) {
            // The identity the item gets when it is stored; the shared item itself stays as read.
            f = {true, item->Name(), item->ClassIdentifier(), MD5HashHelpers::CalculateItemHash(*item),
                 item->MaterialCost().GetValueOrDefault(), item->LaborCost().GetValueOrDefault()};
        }
        // Facts left at their defaults are stored as well, so a text that gives no item is not
        // asked for again in every area.
        return facts.insert(&t, f).value();
    }

private:
    const TMeasuresEngine& engine;
    QHash<QString, std::vector<Source>> exchanges;
    std::vector<Source> adds;
    QHash<QPair<const Measure*, QString>, std::vector<const TransformationV1*>> associated;
    QHash<QPair<const TransformationV1*, QString>, std::vector<const AreaTarget*>> targets;
    QHash<QPair<QString, QString>, int> removals;  // (hash, area id) -> order of the first removal
    mutable QHash<const TransformationV1*, ItemFacts> facts;
    // What ExchangesFor returns for an unknown hash; it has to outlive the call because the result
    // is a reference.
    const std::vector<Source> none;
};

// An option or an accompanying item from its transformation and one of its targets.
void FillValues(TReplacementValues& v, const Measure& m, const TransformationV1& t, const AreaTarget& target,
                const ItemFacts& facts)
{
    const TransformationActionV1& a = *t.actionV1;
    // The target's count is taken as stored, zero included. Code that shows it or sums it decides
    // whether to raise or multiply it.
    v.count = target.count;
    v.responsibleMeasureID = m.id;
    v.transformationID = t.id;
    v.usedInProposal = target.usedInProposal;
    v.priceMaterial = a.unitItemPrice;
    v.priceLabor = a.unitInstallationPrice;
    v.taxMaterial = a.unitMaterialTax;
    v.taxInstallation = a.unitInstallationTax;
    // A cost of zero on the transformation means that none was set there, and the recommended
    // item's own cost stands in. With a unit cost of 0 and an item material cost of 12.5 the
    // option costs 12.5; with 10 it costs 10. The prices and taxes above have no such fallback.
    v.costMaterial = a.unitItemCost == 0 ? facts.materialCost : a.unitItemCost.Value();
    v.costLabor = a.unitInstallationCost == 0 ? facts.laborCost : a.unitInstallationCost.Value();
    v.fundingSourceName = a.selectedFundingSourceName;
    v.title = facts.title;
    v.classIdentifier = facts.classIdentifier;
    v.itemHash = facts.hash;
}

// Lists the area's existing items first, with or without options, then one entry per target of an
// add. A null or deleted area gives a result that holds nothing but its id, so callers need not
// test for that. Entries point to the area items but copy everything taken from the measures.
std::unique_ptr<TAreaItemsAndOptions> CollectForArea(const TIBF_File& file, int stageID, const TIBF_Area* area,
                                                     const QString& areaID, const OptionCatalog& catalog)
{
    auto result = std::make_unique<TAreaItemsAndOptions>();
    result->areaID = areaID;
    if (!area || !IsAreaNotDeleted(*area))
        return result;
    // How many identical areas this one stands for. It is copied to the entries so that totals can
    // be multiplied later without looking the area up again.
    const int multiplicity = AtLeastOne(area->AreaCount().GetValueOrDefault());
    const TEnumFileType fileType = file.FileType();

    for (const auto& item : area->AreaItems().ToVector()) {
        if (!item || !IsAreaItemItselfCountedForStage(*item, fileType, stageID))
            continue;
        auto entry = std::make_unique<TAreaItemWithOptions>();
        entry->areaItem = item;
        // The stored hash, not one calculated here: the exchanges filter on it, and the grouping
        // over the whole file uses it as key.
        entry->itemHash = item->AreaItemHashID();
        entry->areaID = areaID;
        entry->areaMultiplicity = multiplicity;
        for (const Source& s : catalog.ExchangesFor(entry->itemHash)) {
            // Only the option is dropped. The item itself stays in the list, possibly with no
            // options left.
            if (catalog.RemovedBefore(entry->itemHash, areaID, s))
                continue;
            // One option per target the transformation has in this area, none if it has no target
            // here. An exchange is thus offered only in the areas it names, even where other areas
            // hold items of the same hash.
            for (const AreaTarget* target : catalog.TargetsIn(s.transformation, areaID)) {
                auto option = std::make_unique<TOptionalReplacement>();
                FillValues(*option, *s.measure, *s.transformation, *target, catalog.Facts(*s.transformation));
                option->itemType = TProposalViewItemType::exchanged;
                // Accompanying items must have a target in this same area, and they follow the
                // option in the order of their transformations and then of their targets.
                for (const TransformationV1* at : catalog.AssociatedWith(s.measure, s.transformation->id))
                    for (const AreaTarget* associatedTarget : catalog.TargetsIn(at, areaID)) {
                        auto accompanying = std::make_unique<TAssociatedItem>();
                        FillValues(*accompanying, *s.measure, *at, *associatedTarget, catalog.Facts(*at));
                        option->associatedItems.push_back(std::move(accompanying));
                    }
                entry->optionalReplacements.push_back(std::move(option));
            }
        }
        result->itemsAndOptions.push_back(std::move(entry));
    }

    // An added entry has no areaItem, which is how later code tells it from an existing one, and
    // it holds exactly one option, which the collection for the whole file insists on. No
    // accompanying items are gathered for it.
    for (const Source& s : catalog.Adds())
        for (const AreaTarget* target : catalog.TargetsIn(s.transformation, areaID)) {
            auto entry = std::make_unique<TAreaItemWithOptions>();
            entry->areaID = areaID;
            entry->areaMultiplicity = multiplicity;
            auto option = std::make_unique<TOptionalReplacement>();
            FillValues(*option, *s.measure, *s.transformation, *target, catalog.Facts(*s.transformation));
            option->itemType = TProposalViewItemType::added;
            entry->optionalReplacements.push_back(std::move(option));
            result->itemsAndOptions.push_back(std::move(entry));
        }
    return result;
}

// ---- file-wide grouping

bool SameReplacement(const TOptionalReplacement& option, const TOptionalFileReplacementSimilarityItem& groupItem)
{
    // Costs, prices and the measure play no part: two options that put in the same item in the
    // same way are the same row, even when they come from different measures.
    return option.itemHash == groupItem.replacementHash && option.itemType == groupItem.itemType;
}

// Whether the entry is offered the group's options: as many, and each of the group's among them.
// matched receives the entry's option for each option of the group, in the group's order, so that
// position i of every instance belongs to option i of the group. An option stands where the group
// holds that same transformation, so that a transformation is one row of the grid in every area
// that holds it; the others fill the places left by their replacement, each used once where it can
// be.
bool MatchOptions(const TAreaItemWithOptions& entry, const TOptionalFileReplacementSimilarityGroup& group,
                  std::vector<const TOptionalReplacement*>& matched)
{
    const auto& options = entry.optionalReplacements;
    matched.assign(group.items.size(), nullptr);
    // Two empty lists match as well, so items of one hash that are offered nothing fall together
    // into one unique item.
    if (options.size() != group.items.size())
        return false;
    // Exact transformations must be placed before any place is filled by hash alone, or another
    // option could take their place. Say the group holds t1 and t2, the entry t2 and t3, all with
    // the same replacement. This pass puts t2 at place 1, the next puts t3 at place 0, and matched
    // becomes t3, t2.
    std::vector<bool> used(options.size(), false);
    for (size_t g = 0; g < group.items.size(); ++g)
        for (size_t i = 0; i < options.size(); ++i)
            if (!used[i] && SameReplacement(*options[i], *group.items[g])
                && options[i]->responsibleMeasureID == group.items[g]->measureID
                && options[i]->transformationID == group.items[g]->transformationID) {
                matched[g] = options[i].get();
                used[i] = true;
                break;
            }
    for (size_t g = 0; g < group.items.size(); ++g) {
        if (matched[g])
            continue;
        // Remembers the first fitting option even if it is taken, for groups that hold a
        // replacement more often than the entry does. A group of h, h, k against an entry of h, k,
        // k gives the entry's options 0, 0, 1. If nothing fits, the entry does not belong to the
        // group.
        const TOptionalReplacement* first = nullptr;
        for (size_t i = 0; i < options.size() && !matched[g]; ++i)
            if (SameReplacement(*options[i], *group.items[g])) {
                if (!first)
                    first = options[i].get();
                if (!used[i]) {
                    matched[g] = options[i].get();
                    used[i] = true;
                }
            }
        if (!first)
            return false;
        if (!matched[g])
            matched[g] = first;
    }
    return true;
}

// The order of options decides the positions in the instance, and position i must belong to option
// i of the group. The caller therefore passes either the result of MatchOptions or, for a new
// group, the options in the order the group was built from.
std::unique_ptr<TOptionalFileReplacementSimilarityInstance> MakeInstance(
    const TAreaItemWithOptions& entry, const std::vector<const TOptionalReplacement*>& options)
{
    auto instance = std::make_unique<TOptionalFileReplacementSimilarityInstance>();
    instance->areaID = entry.areaID;
    for (const TOptionalReplacement* option : options) {
        auto item = std::make_unique<TOptionalFileReplacementSimilarityInstanceItem>();
        item->areaID = entry.areaID;
        item->count = option->count;
        item->areaMultiplicity = entry.areaMultiplicity;
        // The item's existing count is repeated on every option of the instance, so it must be
        // read from one of them only. It is 0 for an added entry, and an existing item with no
        // count gives 1.
        item->existingItemCount = entry.areaItem ? AtLeastOne(entry.areaItem->ItemCount().GetValueOrDefault()) : 0;
        item->responsibleMeasureID = option->responsibleMeasureID;
        item->transformationID = option->transformationID;
        item->usedInProposal = option->usedInProposal;
        if (entry.areaItem)
            for (const auto& accompanying : option->associatedItems) {
                auto association = std::make_unique<TAssociationSimilarityInstance>();
                association->areaID = entry.areaID;
                association->areaMultiplicity = entry.areaMultiplicity;
                association->count = accompanying->count;
                association->usedInProposal = accompanying->usedInProposal;
                association->responsibleMeasureID = accompanying->responsibleMeasureID;
                association->transformationID = accompanying->transformationID;
                item->associatedItems.push_back(std::move(association));
            }
        instance->items.push_back(std::move(item));
    }
    return instance;
}

// The group's title, money and ids come from the entry that opened the group. Entries that join
// later add an instance but change none of these values, and their own money is not compared.
std::unique_ptr<TOptionalFileReplacementSimilarityItem> MakeGroupItem(const TOptionalReplacement& option,
                                                                      bool withAssociations)
{
    auto g = std::make_unique<TOptionalFileReplacementSimilarityItem>();
    // The cast limits the assignment to the shared money part; the remaining members are set one
    // by one below.
    static_cast<TReplacementMoney&>(*g) = option;
    g->title = option.title;
    g->classIdentifier = option.classIdentifier;
    g->replacementHash = option.itemHash;
    g->itemType = option.itemType;
    g->measureID = option.responsibleMeasureID;
    g->transformationID = option.transformationID;
    if (withAssociations)
        for (const auto& accompanying : option.associatedItems) {
            auto a = std::make_unique<TAssociationSimilarityItem>();
            static_cast<TReplacementMoney&>(*a) = *accompanying;
            a->title = accompanying->title;
            a->classIdentifier = accompanying->classIdentifier;
            a->measureID = accompanying->responsibleMeasureID;
            a->transformationID = accompanying->transformationID;
            g->associatedItems.push_back(std::move(a));
        }
    return g;
}

// The unique items of the file by hash, in first-seen order.
class UniqueItemGrouper {
public:
    // Keeps a reference to the result and pointers to the items in it, so the result must outlive
    // the grouper and its items must not be removed while entries are being added.
    explicit UniqueItemGrouper(TFileItemsAndOptionsForProposal& result) : result(result) {}

    void Add(const TAreaItemWithOptions& entry, const QString& hash, const QString& newTitle, const QString& newDetail)
    {
        std::vector<TFileItemWithOptions*>& sameHash = byHash[hash];
        std::vector<const TOptionalReplacement*> matched;
        // A hash can have several unique items, one for each different set of options. The entry
        // joins the first one that matches and opens a new one only when none does, so the order
        // in which areas are visited decides the groups and their titles.
        for (TFileItemWithOptions* unique : sameHash)
            if (MatchOptions(entry, *unique->similarityGroup, matched)) {
                unique->similarityInstances.push_back(MakeInstance(entry, matched));
                return;
            }
        auto unique = std::make_unique<TFileItemWithOptions>();
        unique->areaItemTitle = newTitle;
        unique->areaItemDetail = newDetail;
        unique->areaItemHash = hash;
        std::vector<const TOptionalReplacement*> options;
        for (const auto& option : entry.optionalReplacements) {
            unique->similarityGroup->items.push_back(MakeGroupItem(*option, entry.areaItem != nullptr));
            options.push_back(option.get());
        }
        unique->similarityInstances.push_back(MakeInstance(entry, options));
        // The pointer is noted before ownership moves on, since unique is null afterwards. It
        // stays valid as the result grows, because the vector moves the owning pointers and not
        // the items.
        sameHash.push_back(unique.get());
        result.itemsAndOptions.push_back(std::move(unique));
    }

private:
    TFileItemsAndOptionsForProposal& result;
    QHash<QString, std::vector<TFileItemWithOptions*>> byHash;
};

// The first instance item of each option, over the instances that have one.
template <class Visit>
void ForEachFirstInstanceItem(const TFileItemWithOptions& unique, Visit visit)
{
    for (const auto& instance : unique.similarityInstances)
        if (instance && !instance->items.empty() && instance->items.front())
            visit(*instance->items.front());
}

// The index picks the option, but the ids decide what is counted: at one position, instances may
// hold different transformations with the same replacement. An association of 2 in an area that
// stands for 3 adds 6. An index outside an instance adds nothing.
template <class Accept>
int SumAssociations(const TFileItemWithOptions& unique, int replacementIndex, const QString& measureID,
                    const QString& transformationID, Accept accept)
{
    qint64 sum = 0;
    for (const auto& instance : unique.similarityInstances) {
        if (!instance || replacementIndex < 0 || size_t(replacementIndex) >= instance->items.size())
            continue;
        const auto& item = *instance->items[size_t(replacementIndex)];
        for (const auto& association : item.associatedItems)
            if (association && association->responsibleMeasureID == measureID
                && association->transformationID == transformationID && accept(*association))
                sum += qint64(association->count) * item.areaMultiplicity;
    }
    return Saturated(sum);
}

// Adds one value from position index of each instance, which works because all instances keep
// their options in the group's order. A negative or too large index gives 0; the sign is tested
// before the conversion to size_t, which would turn -1 into a huge number.
template <class Value>
int SumAtIndex(const TFileItemWithOptions& unique, int index, Value value)
{
    qint64 sum = 0;
    for (const auto& instance : unique.similarityInstances)
        if (instance && index >= 0 && size_t(index) < instance->items.size() && instance->items[size_t(index)])
            sum += value(*instance->items[size_t(index)]);
    return Saturated(sum);
}

// The replacements whose choice condition holds, evaluated with a prepared engine; those without a
// condition are always taken.
std::vector<AutomaticAreaItemReplacement*> ChosenReplacements(const Measure& m, TExpressionEngine& engine,
                                                              const TIBF_Area* area, const TIBF_AreaItem* item)
{
    // The expression engine must already hold the file's data, since nothing is loaded here. The
    // result keeps the stored order, and its pointers belong to the measure.
    std::vector<AutomaticAreaItemReplacement*> chosen;
    for (const auto& replacement : m.automaticAreaItems)
        if (replacement
            && (!replacement->choiceConditionParseTree
                || measuresengine::Holds(
                    engine.CalculateExpression(replacement->choiceConditionParseTree.get(), area, item))))
            chosen.push_back(replacement.get());
    return chosen;
}

}

// ---- counts of a unique item

int TFileItemWithOptions::GetInstanceCount(int index) const
{
    // Counts each area once, however many identical areas it stands for: a count of 3 in an area
    // with multiplicity 4 gives 3 here and 12 in GetTotalInstanceCount.
    return SumAtIndex(*this, index, [](const auto& item) { return qint64(item.count); });
}

int TFileItemWithOptions::GetTotalInstanceCount(int index) const
{
    return SumAtIndex(*this, index, [](const auto& item) { return qint64(item.count) * item.areaMultiplicity; });
}

int TFileItemWithOptions::GetExistingInstanceCount() const
{
    qint64 sum = 0;
    // Reads one option per instance, because each option repeats the same existing count. An item
    // with count 4 and three options adds 4 and not 12. Instances without options add nothing, so
    // a unique item that is offered nothing reports 0.
    ForEachFirstInstanceItem(*this, [&](const auto& item) { sum += item.existingItemCount; });
    return Saturated(sum);
}

int TFileItemWithOptions::GetTotalExistingInstanceCount() const
{
    qint64 sum = 0;
    // The product is formed in 64 bits and limited only once, at the end, so a large intermediate
    // sum is not cut short.
    ForEachFirstInstanceItem(*this, [&](const auto& item) { sum += qint64(item.existingItemCount) * item.areaMultiplicity; });
    return Saturated(sum);
}

int TFileItemWithOptions::GetAssociateTotalInstanceCount(int replacementIndex, const QString& measureID,
                                                         const QString& transformationID) const
{
    return SumAssociations(*this, replacementIndex, measureID, transformationID, [](const auto&) { return true; });
}

int TFileItemWithOptions::GetAssociateInstanceCountForArea(const QString& areaID, int replacementIndex,
                                                           const QString& measureID,
                                                           const QString& transformationID) const
{
    // Although limited to one area, the sum still includes that area's multiplicity, unlike
    // GetInstanceCount.
    return SumAssociations(*this, replacementIndex, measureID, transformationID,
                           [&](const auto& association) { return association.areaID == areaID; });
}

// ---- the engine's operations

namespace {

// The order of this list matters: OptionCatalog numbers the transformations by it, and so decides
// which removal comes before which exchange and which option is listed first.
std::vector<Measure*> MeasuresInScope(const TMeasuresEngine& engine, bool useProposalMeasures, const QString& proposalID)
{
    return useProposalMeasures ? engine.GetMeasuresForProposal(proposalID) : engine.GetCollectorMeasures();
}

}

// Needs a bound file, as fileRef is dereferenced. The scope flag is also passed on as the
// catalog's proposal flag, so removals hide options only when the proposal's measures are asked
// for.
std::unique_ptr<TAreaItemsAndOptions> TMeasuresEngine::CollectItemsAndReplacementOptionsForArea(
    const QString& areaID, bool useProposalMeasures, const QString& proposalID) const
{
    const OptionCatalog catalog(*this, MeasuresInScope(*this, useProposalMeasures, proposalID), useProposalMeasures);
    const auto area = GetAreaForID(areaID);
    return CollectForArea(*fileRef, lastFileStageID, area.get(), areaID, catalog);
}

std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>> TMeasuresEngine::FlattenItemsAndReplacementOptionsForArea(
    const TAreaItemsAndOptions& aio) const
{
    using Kind = TFlattenedAreaItemsAndOptionsType;
    // Each row links back to its entry through itemLink, so the collected area must outlive the
    // rows.
    std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>> rows;
    // Returns the new row for filling in. The pointer stays good while more rows are appended,
    // since every row is held by its own unique_ptr.
    const auto row = [&](Kind kind, const TAreaItemWithOptions& entry) {
        rows.push_back(std::make_unique<TFlattenedAreaItemsAndOptions>());
        rows.back()->kind = kind;
        rows.back()->itemLink = &entry;
        return rows.back().get();
    };
    const auto associatedRows = [&](const TAreaItemWithOptions& entry, const TOptionalReplacement& option) {
        for (size_t i = 0; i < option.associatedItems.size(); ++i) {
            const TAssociatedItem& accompanying = *option.associatedItems[i];
            auto* r = row(Kind::isAssociated, entry);
            r->name = accompanying.title;
            r->itemCount = AtLeastOne(accompanying.count);
            // The position within the option's associatedItems. Together with itemLink it leads
            // back from the row to the accompanying item.
            r->associationIndex = int(i);
            r->classIdentifier = accompanying.classIdentifier;
        }
    };
    const bool flattenedFile = configItem && configItem->isFlattenedFile;

    for (const auto& entryPtr : aio.itemsAndOptions) {
        if (!entryPtr)
            continue;
        const TAreaItemWithOptions& entry = *entryPtr;
        // No area item means the entry comes from an add: its single option is the row itself, and
        // the count shown is the recommended one, at least 1.
        if (!entry.areaItem) {
            if (entry.optionalReplacements.empty() || !entry.optionalReplacements.front())
                continue;
            const TOptionalReplacement& option = *entry.optionalReplacements.front();
            auto* r = row(Kind::isAdded, entry);
            r->name = option.title;
            r->itemCount = AtLeastOne(option.count);
            r->classIdentifier = option.classIdentifier;
            associatedRows(entry, option);
            continue;
        }
        const TIBF_AreaItem& item = *entry.areaItem;
        const bool recommended = !entry.optionalReplacements.empty() && entry.optionalReplacements.front();
        auto* r = row(recommended ? Kind::isExistingWithRecommendation : Kind::isExisting, entry);
        r->name = item.Name();
        r->itemCount = AtLeastOne(item.ItemCount().GetValueOrDefault());
        r->operatingSchedule = item.Operating_Schedule().GetValueOrDefault();
        r->operatingScheduleInPeak = item.Operating_ScheduleInPeak().GetValueOrDefault();
        r->classIdentifier = item.ClassIdentifier();
        if (recommended) {
            r->detail = GetAreaItemDetailPair(&item).second;
            // Only the first option is named; the others show in the count alone. An item with
            // three options gives one row with the first title and a count of 3, followed by the
            // accompanying items of that first option.
            r->recommendationName = entry.optionalReplacements.front()->title;
            r->recommendationCount = int(entry.optionalReplacements.size());
            associatedRows(entry, *entry.optionalReplacements.front());
        } else if (flattenedFile && !item.AdditionalNote().GetValueOrDefault().isEmpty()) {
            try {
                const auto note = jsonmodel::FromJson<JSONModel_AdditionalNote>(item.AdditionalNote().GetValueOrDefault());
                r->originalName = note->name;
                r->hasOriginalName = true;
            } catch (const std::exception&) {
                // A note that cannot be read names no original item.
            }
        }
    }
    return rows;
}

std::unique_ptr<TFileItemsAndOptionsForProposal> TMeasuresEngine::CollectItemsAndReplacementOptionsForFile(
    bool useProposalMeasures, const QString& proposalID, bool deleteExistingOnly) const
{
    // Without a bound file the result is empty but never null, and it still names the proposal.
    auto result = std::make_unique<TFileItemsAndOptionsForProposal>();
    result->proposalID = proposalID;
    if (!fileRef)
        return result;
    const OptionCatalog catalog(*this, MeasuresInScope(*this, useProposalMeasures, proposalID), useProposalMeasures);
    std::vector<std::unique_ptr<TAreaItemsAndOptions>> areas;
    for (const auto& area : fileRef->Areas().ToVector()) {
        if (!area || !IsAreaNotDeleted(*area))
            continue;
        auto collected = CollectForArea(*fileRef, lastFileStageID, area.get(), AreaIdOf(*area), catalog);
        // Despite its name, the flag deletes nothing from the file: it drops entries without
        // options from this collection, then areas with nothing left. Without it, untouched items
        // are returned too, as unique items with an empty group.
        if (deleteExistingOnly) {
            std::erase_if(collected->itemsAndOptions, [](const auto& entry) { return entry->optionalReplacements.empty(); });
            if (collected->itemsAndOptions.empty())
                continue;
        }
        areas.push_back(std::move(collected));
    }

    // Existing items of all areas go in before any added one, so the additions stand at the end of
    // the result. The grouper copies what it needs from the entries, and the collected areas can
    // be released on return.
    UniqueItemGrouper grouper(*result);
    for (const auto& area : areas)
        for (const auto& entry : area->itemsAndOptions)
            if (entry->areaItem)
                grouper.Add(*entry, entry->itemHash, entry->areaItem->Name(),
                            GetAreaItemDetailPair(entry->areaItem.get()).second);
    for (const auto& area : areas)
        for (const auto& entry : area->itemsAndOptions) {
            if (entry->areaItem)
                continue;
            if (entry->optionalReplacements.size() != 1)
                throw EMeasuresEngineError("An added item must have exactly one option.");
            // The added item's own hash is the key. It may equal an existing item's hash, but the
            // two never merge, since an option of type added does not match one of type exchanged.
            grouper.Add(*entry, entry->optionalReplacements.front()->itemHash,
                        QStringLiteral("--Additional Recommendation--"), QString());
        }
    return result;
}

std::unique_ptr<TFileTransformationItems> TMeasuresEngine::CollectTransformationItemsForFile(
    bool useProposalMeasures, const QString& proposalID) const
{
    auto result = std::make_unique<TFileTransformationItems>();
    const measuresengine::TStandingTargets standing(fileRef.get(), lastFileStageID);
    for (const Measure* m : MeasuresInScope(*this, useProposalMeasures, proposalID))
        for (const auto& t : m->transformations) {
            // Removals and changed counts are passed over because they bring no new item. The text
            // is tested here as well, so that an empty one costs no further work.
            if (!t || !(t->operation == kAdd || t->operation == kAssociated || t->operation == kExchange) || !t->actionV1
                || t->actionV1->jsonObject.isEmpty())
                continue;
            // One none of whose targets stands is left out, as the lists of items leave it out.
            qint64 total = 0;
            // Kept apart from the total, because a target that stands may have a count of 0, and
            // such a transformation is still listed.
            bool stands = false;
            for (const auto& target : t->actionV1->targets)
                if (target)
                    if (const TIBF_Area* area = standing.AreaOf(*m, *t, *target)) {
                        stands = true;
                        // A target of 5 in an area with multiplicity 2 and one of 1 in a single
                        // area give a total of 11.
                        total += qint64(target->count) * GetAreaMultiplicity(fileRef.get(), area);
                    }
            if (!stands)
                continue;
            const auto item = RecommendedItem(t->actionV1->jsonObject);
            if (!item)
                continue;
            auto entry = std::make_unique<TFileTransformationItem>();
            entry->title = item->Name();
            entry->totalCount = Saturated(total);
            entry->measureID = m->id;
            entry->transformationID = t->id;
            result->items.push_back(std::move(entry));
        }
    return result;
}

void TMeasuresEngine::UseAllFirstOptionsInProposal(const QString& proposalID)
{
    // The third argument leaves out items without options, which have nothing to mark.
    const auto collected = CollectItemsAndReplacementOptionsForFile(true, proposalID, true);
    measuresengine::TransformationLookup transformations(BoundMeasures());
    // A transformation that comes first in several instances is handled once, as its first visit
    // already marks its targets in all areas. Marks set earlier on other options are not taken
    // back.
    QSet<QPair<QString, QString>> marked;
    for (const auto& unique : collected->itemsAndOptions)
        ForEachFirstInstanceItem(*unique, [&](const TOptionalFileReplacementSimilarityInstanceItem& first) {
            if (marked.contains({first.responsibleMeasureID, first.transformationID}))
                return;
            marked.insert({first.responsibleMeasureID, first.transformationID});
            const TransformationV1* t = transformations.Find(first.responsibleMeasureID, first.transformationID);
            if (t && t->actionV1)
                for (const auto& target : t->actionV1->targets)
                    if (target)
                        target->usedInProposal = true;
        });
}

namespace measuresengine {

std::vector<TargetSite> ProposalTargetSites(const TMeasuresEngine& engine, const QString& proposalID)
{
    const std::vector<Measure*> measures = engine.GetMeasuresForProposal(proposalID);
    // Counted beforehand to reserve room in one go. Null targets are included, so this is an upper
    // bound and not the number of sites returned.
    size_t count = 0;
    for (const Measure* m : measures)
        for (const auto& t : m->transformations)
            if (t && t->actionV1)
                count += t->actionV1->targets.size();
    std::vector<TargetSite> sites;
    sites.reserve(count);
    for (const Measure* m : measures)
        for (const auto& t : m->transformations)
            if (t && t->actionV1)
                for (const auto& target : t->actionV1->targets)
                    if (target)
                        sites.push_back({m->id, t->id, target->areaCompareID});
    return sites;
}

// Callers take ProposalTargetSites before they change the proposal, pass it as held, and call this
// afterwards. Whatever the proposal has now and held lacks counts as new.
void UseNewInstancesOfUsedRows(TMeasuresEngine& engine, const QString& proposalID, const QSet<TargetSite>& held)
{
    const std::vector<TargetSite> now = ProposalTargetSites(engine, proposalID);
    // If no target is new, nothing can take a mark, and the costly collection over the whole file
    // is spared. A proposal without targets ends here too.
    if (std::all_of(now.begin(), now.end(), [&](const TargetSite& site) { return held.contains(site); }))
        return;
    using Option = TOptionalFileReplacementSimilarityInstanceItem;
    const auto transformationOf = [](const Option& option) {
        return QPair(option.responsibleMeasureID, option.transformationID);
    };
    // The rows carry copies of the used marks as they were at this moment. Marks set below do not
    // show in them, so one instance's new mark cannot spread to the next and the order of the
    // instances does not matter.
    const auto rows = engine.CollectItemsAndReplacementOptionsForFile(true, proposalID, true);
    for (const auto& unique : rows->itemsAndOptions) {
        const auto& instances = unique->similarityInstances;
        for (const auto& instance : instances) {
            // An instance that uses one of its options keeps its own choice.
            if (!instance || std::any_of(instance->items.begin(), instance->items.end(),
                                         [](const auto& option) { return option && option->usedInProposal; }))
                continue;
            // The transformations this instance holds at any position. A mark elsewhere on one of
            // them does not count for it, because that choice belongs to the transformation and
            // not to its place in the row.
            QSet<QPair<QString, QString>> own;
            for (const auto& option : instance->items)
                if (option)
                    own.insert(transformationOf(*option));
            // A used mark belongs to the transformation that carries it: where this instance holds
            // that transformation too, the mark follows it there, never to what stands at its place.
            const auto markedElsewhere = [&](size_t q) {
                // Position q means the same row in every instance, as MatchOptions arranged them.
                // If area A uses t1 at position 0 and area B newly holds t9 there, B takes the
                // mark for t9. If B held t1 itself at any position, it would take none.
                return std::any_of(instances.begin(), instances.end(), [&](const auto& other) {
                    const Option* option = other && other != instance && q < other->items.size() ? other->items[q].get() : nullptr;
                    return option && option->usedInProposal && !own.contains(transformationOf(*option));
                });
            };
            for (size_t q = 0; q < instance->items.size(); ++q) {
                const Option* option = instance->items[q].get();
                if (!option || held.contains({option->responsibleMeasureID, option->transformationID, option->areaID})
                    || !markedElsewhere(q))
                    continue;
                // The mark has to go to the engine's own target, as the option is merely a copy.
                // The break below limits an instance to one mark, so it does not end up with two
                // options in use.
                if (AreaTarget* target = engine.GetOccurence(option->transformationID, option->responsibleMeasureID, option->areaID))
                    target->usedInProposal = true;
                break;
            }
        }
    }
}

}

std::vector<AutomaticAreaItemReplacement*> TMeasuresEngine::GetAutomaticReplacementItems(
    Measure* theMeasure, const TIBF_AreaItem* testItem, const TIBF_Area* testArea) const
{
    // A condition needs something to be tested against: with neither an item nor an area the list
    // is empty, even for replacements that have no condition.
    if (!theMeasure || (!testItem && !testArea))
        return {};
    TExpressionEngine engine;
    engine.SetupCompleteData(fileRef.get());
    // Null entries keep their number, so arrayIndex is the position in the stored list. It is set
    // on all replacements, chosen or not, which is why the measure cannot be const here.
    for (size_t i = 0; i < theMeasure->automaticAreaItems.size(); ++i)
        if (theMeasure->automaticAreaItems[i])
            theMeasure->automaticAreaItems[i]->arrayIndex = qint32(i);
    // Declared outside the test so that the item's area stays alive while the conditions are
    // evaluated through a plain pointer. An area given by the caller takes precedence.
    std::shared_ptr<TIBF_Area> ownArea;
    if (!testArea && testItem)
        ownArea = testItem->Area();
    return ChosenReplacements(*theMeasure, engine, testArea ? testArea : ownArea.get(), testItem);
}

bool TMeasuresEngine::TryGetAutomaticReplacementItem(const Measure* theMeasure, const TIBF_AreaItem* testItem,
                                                     AutomaticAreaItemReplacement*& replacementItem) const
{
    // Cleared first, so a caller never sees a stale pointer after false. On success it points to a
    // replacement that the measure still owns.
    replacementItem = nullptr;
    if (!theMeasure || !testItem)
        return false;
    const auto area = testItem->Area();
    TExpressionEngine engine;
    // Prepares the engine for this one item and its area, where GetAutomaticReplacementItems loads
    // the complete data.
    engine.SetupSpecificBOItemData(fileRef.get(), testItem, area.get());
    // Here a replacement without a condition is not chosen: only a condition that holds chooses.
    for (const auto& replacement : theMeasure->automaticAreaItems)
        if (replacement && replacement->choiceConditionParseTree
            && measuresengine::Holds(
                engine.CalculateExpression(replacement->choiceConditionParseTree.get(), area.get(), testItem))) {
            replacementItem = replacement.get();
            return true;
        }
    return false;
}

bool TMeasuresEngine::CheckProgramHasAutomaticReplacementItemsForAreaItem(const TIBF_AreaItem* testItem) const
{
    if (!testItem || !fileRef)
        return false;
    TMeasureTemplates templates;
    templates.SetFile(*fileRef, false);
    // Gathers plain pointers to the measures of all libraries, because the qualification takes one
    // flat list. The measures still belong to their libraries.
    std::vector<Measure*> offered;
    for (const auto& library : templates.Libraries())
        if (library)
            for (const auto& m : library->items)
                if (m)
                    offered.push_back(m.get());
    const auto area = testItem->Area();
    std::vector<Measure*> qualified;
    std::vector<std::unique_ptr<TMeasureQualificationResult>> results;
    // The measures are narrowed to those whose pre-conditions fit the item before any choice
    // condition is evaluated.
    GetListOfPrequalifiedMeasuresForSpecificAreaItem(offered, testItem, area.get(), qualified, results);
    // The libraries are shared program data: their replacements are only read here.
    TExpressionEngine engine;
    engine.SetupCompleteData(fileRef.get());
    // One chosen replacement settles the answer. Here, unlike in TryGetAutomaticReplacementItem, a
    // replacement without a condition counts, so a qualified measure with a single unconditional
    // replacement gives true.
    for (const Measure* m : qualified)
        if (!ChosenReplacements(*m, engine, area.get(), testItem).empty())
            return true;
    return false;
}
