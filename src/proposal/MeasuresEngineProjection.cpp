// Unique view items of a file and the savings and cost projection of a proposal: item lines, file
// totals, payback, savings-to-investment ratio and net present value.
#include "proposal/MeasuresEngine.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/UniqueItems.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"
#include "platform/core/Base64.h"
#include "proposal/StandingTargets.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace {

using Type = TProposalViewItemType;

// The spelling and order of these names matter. NewFuelValues makes one entry per name in this
// order, and SetFromSums matches sums to entries by exact name, so a sum kept under any other name
// reaches no file total.
const QStringList& FuelNames()
{
    static const QStringList names = {"Electricity", "Gas", "Oil", "Water", "Propane", "Other"};
    return names;
}

// The caller passes replaceCount because its meaning depends on the record: the rounded multiplier
// for a modified record, the unchanged per-area count for an original one. The count itself is per
// area; the area multiplicity is applied later, in AddToTotals.
std::unique_ptr<TUniqueItemOccurence> NewOccurence(const QString& areaID, const TProposalViewItemData& r,
                                                   int replaceCount)
{
    auto o = std::make_unique<TUniqueItemOccurence>();
    o->areaID = areaID;
    o->count = r.PerAreaItemCount();
    o->replaceCount = replaceCount;
    o->availableIndicator = r.availableIndicator;
    o->installationDateTime = r.installationDateTime;
    // Only the first schedule pair is kept. When the record has none, hasOperatingSchedule is left
    // unset, and ItemResult uses that flag to decide whether to fall back on the file's default
    // schedule.
    if (!r.osAndCountPairs.empty()) {
        o->hasOperatingSchedule = true;
        o->originalOperatingSchedule = r.osAndCountPairs.front().operatingSchedule;
        o->originalOperatingScheduleInPeak = r.osAndCountPairs.front().operatingScheduleInPeak;
    }
    if (r.isControl)
        o->controlTargets = r.controlTargets;
    return o;
}

// Adds by position and not by fuel name, so both arrays must list their fuels in the same order.
// Positions beyond the shorter array are left alone.
void AddScaled(TFuelArray& total, const TFuelArray& values, double factor)
{
    for (size_t i = 0; i < total.size() && i < values.size(); ++i)
        total[i].value += values[i].value * factor;
}

// Sums the record's entries position by position into the unique item's totals.
void AddToTotals(TUniqueVIDItem& u, const TProposalViewItemData& r, const TUniqueItemOccurence& o)
{
    // Creates the entries that the unique item does not have yet. The first record creates all of
    // its own, and a later record adds some only if its list is longer. Per-item costs and rates
    // therefore come from the first record that reaches a position and are not summed, while
    // counts and energy totals are left to the loop below.
    for (size_t k = u.totalMeasureCostAndSavings.size(); k < r.measureCostAndSavings.size(); ++k) {
        const TCostAndSavingsValueAfterMeasure& e = *r.measureCostAndSavings[k];
        auto t = std::make_unique<TCostAndSavingsValueAfterMeasure>();
        t->responsibleMeasureID = e.responsibleMeasureID;
        t->itemCost = e.itemCost;
        t->itemPrice = e.itemPrice;
        t->installationCost = e.installationCost;
        t->installationPrice = e.installationPrice;
        t->maintenanceItemCost = e.maintenanceItemCost;
        t->maintenanceLaborCost = e.maintenanceLaborCost;
        t->maintenanceOtherCost = e.maintenanceOtherCost;
        t->energyConsumptionRatePerItem = e.energyConsumptionRatePerItem;
        t->deemedSavings = e.deemedSavings;
        t->useDeemedSavings = e.useDeemedSavings;
        u.totalMeasureCostAndSavings.push_back(std::move(t));
    }
    // The record's energy totals are for a single area, so they are scaled by the number of
    // identical areas before they are summed.
    const double m = r.areaMultiplicty;
    for (size_t k = 0; k < r.measureCostAndSavings.size(); ++k) {
        const TCostAndSavingsValueAfterMeasure& e = *r.measureCostAndSavings[k];
        TCostAndSavingsValueAfterMeasure& t = *u.totalMeasureCostAndSavings[k];
        // An entry without a responsible measure describes the existing items and takes the
        // present count; the others take the count after the change. With count 4, replaceCount 3
        // and an area multiplicity of 2, the first kind grows by 8 and the second by 6.
        t.itemCount += (e.responsibleMeasureID.isEmpty() ? o.count : o.replaceCount) * r.areaMultiplicty;
        AddScaled(*t.energyConsumptionTotalPerSingleAreaNonPeak, *e.energyConsumptionTotalPerSingleAreaNonPeak, m);
        AddScaled(*t.energyConsumptionTotalPerSingleAreaInPeak, *e.energyConsumptionTotalPerSingleAreaInPeak, m);
        AddScaled(*t.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak,
                  *e.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak, m);
        AddScaled(*t.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak,
                  *e.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak, m);
        AddScaled(*t.energySavingsTotalForControlNonPeak, *e.energySavingsTotalForControlNonPeak, m);
        AddScaled(*t.energySavingsTotalForControlInPeak, *e.energySavingsTotalForControlInPeak, m);
    }
}

// Reads past the end as 0, so that callers can walk the non-peak array and use the same index on
// peak or deemed arrays that may be shorter.
double Value(const TFuelArray& values, size_t i) { return i < values.size() ? values[i].value : 0.0; }

std::unique_ptr<ProposalCostItem> NewCostItem() { return std::make_unique<ProposalCostItem>(); }

// Recomputes the total from both running sums after each addition, so netCost, margin and
// totalCost agree between calls. Incentives pass a margin of 0, which makes their total equal
// their net amount.
void AddCost(ProposalCostItem& item, double netCost, double margin)
{
    item.netCost += netCost;
    item.margin += margin;
    item.totalCost = item.netCost + item.margin;
}

// Every list made here has the same fuels at the same positions. FillFileProjection depends on
// that when it reads several lists with one index.
ProposalResultProjectionToFile::FuelValues NewFuelValues()
{
    ProposalResultProjectionToFile::FuelValues values;
    for (const QString& fuel : FuelNames()) {
        auto pair = std::make_unique<ProposalResultProjectionToFileEnergyKeyValuePair>();
        pair->energyType = fuel;
        values.push_back(std::move(pair));
    }
    return values;
}

// Per-fuel sums keyed by the exact fuel name.
using FuelSums = QHash<QString, double>;

// Overwrites only the fuels that have a sum; an entry without one keeps the value it was created
// with.
void SetFromSums(ProposalResultProjectionToFile::FuelValues& values, const FuelSums& sums)
{
    for (const auto& pair : values)
        if (sums.contains(pair->energyType))
            pair->value = sums.value(pair->energyType);
}

// The file URL of a photo note's picture in the photos folder; empty when the reference names no file.
QString PhotoUri(const QString& photoPath)
{
    QString path = TAreaItemNoteHelper::GetPhotoPath(photoPath, GetPhotosFolder());
    if (path.isEmpty())
        return {};
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return QStringLiteral("file://localhost/") + path;
}

}

// ---- unique view items

std::unique_ptr<TFileVIDProjection> TMeasuresEngine::GetUniqueViewItemData(bool onlyModifiedItems) const
{
    // Works in two passes: modified records are grouped by transformation, then original records
    // by item hash, so modified items come first in the result. The items hold plain pointers to
    // records in areaViewItemDataCollections, and the projection must not be used once those
    // records are gone.
    auto projection = std::make_unique<TFileVIDProjection>();
    QHash<QString, TUniqueVIDItem*> byTransformation;
    for (const auto& c : areaViewItemDataCollections)
        for (const auto& r : c->items) {
            if (r->itemType == Type::original)
                continue;
            TUniqueVIDItem* u = byTransformation.value(r->transformationID);
            if (!u) {
                projection->items.push_back(std::make_unique<TUniqueVIDItem>());
                u = projection->items.back().get();
                // The first record met stands for the whole group. ItemResult later takes the
                // title, the unit costs and the type from it, whatever the other records of the
                // group hold.
                u->item = r.get();
                byTransformation.insert(r->transformationID, u);
            }
            // The occurrence has to be appended before the totals are updated, since AddToTotals
            // reads its count and replaceCount.
            u->occurences.push_back(NewOccurence(c->areaID, *r, viewitems::RoundCount(r->multiplier)));
            AddToTotals(*u, *r, *u->occurences.back());
        }
    if (onlyModifiedItems)
        return projection;
    QHash<QString, TUniqueVIDItem*> byHash;
    for (const auto& c : areaViewItemDataCollections)
        for (const auto& r : c->items) {
            if (r->itemType != Type::original)
                continue;
            TUniqueVIDItem* u = byHash.value(r->originalItemHash);
            if (!u) {
                projection->items.push_back(std::make_unique<TUniqueVIDItem>());
                u = projection->items.back().get();
                u->item = r.get();
                byHash.insert(r->originalItemHash, u);
            }
            // Nothing is replaced in an original record, so both counts are the same. These groups
            // never pass through AddToTotals and their cost and savings list stays empty, a case
            // that ItemResult has to handle.
            u->occurences.push_back(NewOccurence(c->areaID, *r, r->PerAreaItemCount()));
        }
    return projection;
}

// Finds the modified item of a transformation and extends it with the areas where the same
// original item stands untouched. Those areas are found only if the projection was built with the
// original items included. The returned pointer belongs to the projection and is null when no
// modified item matches. A second call adds nothing, because the areas are by then already listed.
TUniqueVIDItem* TMeasuresEngine::GetUniqueVIDItemsForTransformationAndHash(TFileVIDProjection& items,
                                                                          const QString& transformationID) const
{
    TUniqueVIDItem* u = nullptr;
    for (const auto& candidate : items.items)
        if (candidate->item && candidate->item->transformationID == transformationID
            && candidate->item->itemType != Type::original) {
            u = candidate.get();
            break;
        }
    if (!u)
        return nullptr;
    // Areas the transformation already covers are collected first, so that none of them is listed
    // a second time as untouched.
    QSet<QString> areas;
    for (const auto& o : u->occurences)
        areas.insert(o->areaID);
    for (const auto& other : items.items) {
        if (!other->item || other->item->itemType != Type::original
            || other->item->originalItemHash != u->item->originalItemHash)
            continue;
        // Appending to u while looping here does not disturb the iteration: u is a modified item
        // and other is an original one, so they are different objects with separate occurrence
        // lists.
        for (const auto& o : other->occurences) {
            if (areas.contains(o->areaID))
                continue;
            // No replaceCount is set here, in contrast to NewOccurence: the transformation does
            // not touch this area, and the occurrence only reports what stands there.
            auto added = std::make_unique<TUniqueItemOccurence>();
            added->areaID = o->areaID;
            added->count = o->count;
            added->availableIndicator = o->availableIndicator;
            added->installationDateTime = o->installationDateTime;
            if (other->item->isControl)
                added->controlTargets = other->item->controlTargets;
            areas.insert(o->areaID);
            u->occurences.push_back(std::move(added));
        }
    }
    return u;
}

// Where an exchange or count change leaves some areas as they were, this adds an extra original
// item listing those areas. The occurrences are copied, so the modified item keeps its own list
// complete. Each call appends again, so it should run once per projection.
void TMeasuresEngine::PostProcessUniqueViewItemDataForDisplay(TFileVIDProjection& items) const
{
    std::unique_ptr<TUniqueFileItems> fileGroups;
    // The size is taken before the loop because display items are appended to the same vector;
    // only the items present at the start are examined.
    const size_t present = items.items.size();
    for (size_t index = 0; index < present; ++index) {
        // This reference survives the push_back below even if the vector reallocates, since the
        // vector holds pointers and the item itself does not move.
        TUniqueVIDItem& u = *items.items[index];
        if (!u.item || (u.item->itemType != Type::exchanged && u.item->itemType != Type::changeCount))
            continue;
        TUniqueVIDItem* display = nullptr;
        for (const auto& o : u.occurences) {
            // What counts as unchanged depends on the operation. For an exchange of 4 items a
            // replaceCount of 0 means nothing was swapped; for a count change a replaceCount of 4
            // against a count of 4 means the number stayed the same.
            const bool unchanged = u.item->itemType == Type::exchanged ? o->replaceCount == 0 : o->replaceCount == o->count;
            if (!unchanged)
                continue;
            // The display item is created on the first unchanged occurrence and reused for the
            // rest, so a transformation that changes every area adds no item. The grouping of the
            // file's items is built at most once per call, and only when it is needed.
            if (!display) {
                items.items.push_back(std::make_unique<TUniqueVIDItem>());
                display = items.items.back().get();
                if (!fileGroups)
                    fileGroups = std::make_unique<TUniqueFileItems>(fileRef.get(), true);
                // Looks for the group with the item's original hash and describes it from its
                // first area item. If no group matches, the display item gets no record, which is
                // why item is tested before it is used below.
                for (const TUniqueAreaItem& g : fileGroups->Items)
                    if (g.hash == u.item->originalItemHash && !g.areaItems.empty() && g.areaItems.front()) {
                        const TIBF_AreaItem& first = *g.areaItems.front();
                        const bool control = TAreaItemClassMappingHelper::IsControl(first);
                        auto record = std::make_unique<TProposalViewItemData>(
                            g.GetCount(), Type::original, first.Name(), g.hash, QString(),
                            viewitems::ShareFuels(first.GetFuelConsumptions()), std::vector<TOperatingScheduleAndCountPair>{},
                            1.0, control, control ? TProposalViewItemData::kInfinity : 0);
                        record->ClassIdentifier = first.ClassIdentifier();
                        // No area collection holds this record, so the projection takes it over
                        // through ownedRecords. Moving the owning pointer leaves the record at the
                        // same address, and display->item stays valid as long as the projection
                        // lives.
                        display->item = record.get();
                        items.ownedRecords.push_back(std::move(record));
                        break;
                    }
            }
            auto added = std::make_unique<TUniqueItemOccurence>();
            added->areaID = o->areaID;
            added->count = o->count;
            added->replaceCount = o->replaceCount;
            added->availableIndicator = o->availableIndicator;
            added->installationDateTime = o->installationDateTime;
            if (display->item && display->item->isControl)
                added->controlTargets = display->item->controlTargets;
            display->occurences.push_back(std::move(added));
        }
    }
}

// Narrows a projection to one area. The order matters: occurrences of other areas go first, and
// only then can an original item be recognised as empty and removed. Modified items stay even with
// no occurrence left. Pointers to removed items, taken before the call, become invalid.
void TMeasuresEngine::PostProcessUniqueViewItemDataForAreaMeasure(TFileVIDProjection& items,
                                                                  const QString& selectedAreaID)
{
    for (const auto& u : items.items)
        std::erase_if(u->occurences, [&](const auto& o) { return o->areaID != selectedAreaID; });
    std::erase_if(items.items, [](const auto& u) {
        return u->item && u->item->itemType == Type::original && u->occurences.empty();
    });
}

// Counts items to install and items already installed over the chosen measures. Both outputs are
// reset first, so the caller's earlier values do not carry over.
void TMeasuresEngine::CollectInstallationProgressForFile(bool useProposalMeasures, const QString& proposalID,
                                                         int& installedCount, int& totalCount) const
{
    installedCount = 0;
    totalCount = 0;
    const std::vector<Measure*> measures =
        useProposalMeasures ? GetMeasuresForProposal(proposalID) : GetCollectorMeasures();
    const measuresengine::TStandingTargets standing(fileRef.get(), lastFileStageID);
    for (const Measure* m : measures)
        for (const auto& t : m->transformations) {
            // Only operations that put an item in place count towards progress; removals and count
            // changes are passed over, as are transformations without an action or with an empty
            // item description.
            if (!t || !(t->operation == QLatin1String("add") || t->operation == QLatin1String("associated")
                        || t->operation == QLatin1String("exchange"))
                || !t->actionV1 || t->actionV1->jsonObject.isEmpty())
                continue;
            for (const auto& target : t->actionV1->targets) {
                // A target for which no area is found counts neither as planned nor as installed.
                const TIBF_Area* area = target ? standing.AreaOf(*m, *t, *target) : nullptr;
                if (!area)
                    continue;
                const int count = area->AreaCount().GetValueOrDefault();
                // An area count that is missing or below 1 is treated as one area. With an area
                // count of 3 and a target count of 4, the total grows by 12.
                const int a = count < 1 ? 1 : count;
                totalCount += a * target->count;
                // A target is installed as a whole or not at all: a positive indicator adds the
                // same product that was added to the total.
                if (target->availableIndicator > 0)
                    installedCount += a * target->count;
            }
        }
}

// ---- unit costs

double TMeasuresEngine::GetUnitCostForFuel(const QString& fuel) const
{
    if (fileRef)
        for (const auto& utility : fileRef->Utilities().ToVector())
            if (utility && utility->FuelType() == fuel)
                return utility->UnitCost().GetValueOrDefault();
    return 0;
}

// A peak cost of 0 is read as not entered and falls back to the same utility's normal cost: with a
// normal cost of 0.12 and a peak cost of 0, peak energy is priced at 0.12.
double TMeasuresEngine::GetPeakUnitCostForFuel(const QString& fuel) const
{
    if (fileRef)
        for (const auto& utility : fileRef->Utilities().ToVector())
            if (utility && utility->FuelType() == fuel) {
                const double peak = utility->UnitCostPeak().GetValueOrDefault();
                return peak != 0 ? peak : utility->UnitCost().GetValueOrDefault();
            }
    return 0;
}

// ---- the projection

void TMeasuresEngine::CollectMissingUtilities(std::vector<QString>& missing) const
{
    QStringList collected;
    auto collect = [&](const TFuelArray& values) {
        // A fuel with zero consumption needs no price and is not collected. Names differing only
        // in case are collected once, in the spelling met first.
        for (const auto& pair : values)
            if (pair.value != 0 && !collected.contains(pair.energyType, Qt::CaseInsensitive))
                collected.append(pair.energyType);
    };
    for (const auto& c : areaViewItemDataCollections)
        for (const auto& r : c->items)
            if (r->itemType != Type::original) {
                collect(*r->originalEnergyConsumption);
                collect(*r->modifiedEnergyConsumption);
            }
    const auto utilities = fileRef->Utilities().ToVector();
    for (const QString& fuel : collected) {
        // A utility covers a fuel only when the name matches exactly and its unit cost is not 0,
        // so a utility without a price is reported as missing too.
        const bool covered = std::any_of(utilities.begin(), utilities.end(), [&](const auto& u) {
            return u && u->FuelType() == fuel && u->UnitCost().GetValueOrDefault() != 0;
        });
        if (!covered)
            missing.push_back(fuel);
    }
}

// Turns one unique item into a result line. The caller must pass an item with a record, notes
// already parsed, and area names keyed by compare id.
std::unique_ptr<ProposalResultProjectionToUniqueItem> TMeasuresEngine::ItemResult(
    const TUniqueVIDItem& u, const TAreaItemNoteHelper& notes, const QHash<QString, QString>& areaNames) const
{
    const TProposalViewItemData& v = *u.item;
    auto r = std::make_unique<ProposalResultProjectionToUniqueItem>();
    r->name = v.title;
    r->measureID = v.measureID;
    r->originalName = v.originalTitle;
    r->originalMeasureID = v.originalMeasureID;
    r->classIdentifier = v.ClassIdentifier;
    // The first entry holds the state before the measures and the last one the state after them;
    // with a single entry both pointers are the same. They are either both null or both set, so a
    // test of one is enough for the other.
    const TCostAndSavingsValueAfterMeasure* first =
        u.totalMeasureCostAndSavings.empty() ? nullptr : u.totalMeasureCostAndSavings.front().get();
    const TCostAndSavingsValueAfterMeasure* last =
        u.totalMeasureCostAndSavings.empty() ? nullptr : u.totalMeasureCostAndSavings.back().get();
    if (last)
        switch (v.itemType) {
        case Type::removed:
        case Type::added:
        case Type::exchanged:
        case Type::associated: r->count = last->itemCount; break;
        // This count is signed. Going from 5 to 3 items in each of 2 identical areas gives 6 - 10
        // = -4, and the costs, prices and taxes multiplied by it below become negative as well.
        case Type::changeCount: r->count = last->itemCount - first->itemCount; break;
        case Type::original: break;
        }
    r->totalCost = (v.modifiedMaterialCost + v.modifiedLaborCost) * r->count;
    r->hasExistingItem = v.itemType == Type::original || v.itemType == Type::removed || v.itemType == Type::exchanged
        || v.itemType == Type::changeCount;
    r->hasRecommendedItem = v.itemType == Type::added || v.itemType == Type::exchanged || v.itemType == Type::associated;
    r->isAssociatedItem = v.itemType == Type::associated;
    r->associatedMeasureID = v.associatedMeasureID;
    r->associatedTransformationID = v.associatedTransformationID;
    // Original items have no cost and savings entries to read a count from, so the counts of their
    // occurrences are added up instead.
    if (v.itemType == Type::original) {
        for (const auto& o : u.occurences)
            r->originalCount += o->count;
    } else if (first && (v.itemType == Type::removed || v.itemType == Type::exchanged || v.itemType == Type::changeCount)) {
        r->originalCount = first->itemCount;
    }
    const TIBF_File& file = *fileRef;
    // The transformation's target per area, the first of each, looked up once per item.
    QHash<QString, const AreaTarget*> targets;
    // Without a matching transformation the map stays empty, and each lookup below then yields
    // null and leads to the schedules of the occurrence or the file.
    if (const TransformationV1* t = GetTransformation(v.responsibleMeasureID, v.transformationID); t && t->actionV1)
        for (const auto& target : t->actionV1->targets)
            if (target && !targets.contains(target->areaCompareID))
                targets.insert(target->areaCompareID, target.get());
    for (const auto& o : u.occurences) {
        auto occurence = std::make_unique<ProposalResultProjectionToUniqueItemOccurence>();
        occurence->area = areaNames.value(o->areaID);
        occurence->areaCompareId = o->areaID;
        occurence->existingCount = o->count;
        occurence->recommendedCount = o->replaceCount;
        occurence->availableIndicator = o->availableIndicator;
        occurence->installationDateTime = o->installationDateTime;
        const AreaTarget* target = targets.value(o->areaID);
        // The schedule is chosen in order of precedence: the new one if the measure changes it,
        // then the one recorded with the item, then the file's default. The normal and the peak
        // schedule are always taken from the same source.
        if (target && target->isOperatingScheduleChanged) {
            occurence->operatingSchedule = target->newOperatingSchedule;
            occurence->operatingScheduleInPeak = target->newOperatingScheduleInPeak;
        } else if (o->hasOperatingSchedule) {
            occurence->operatingSchedule = o->originalOperatingSchedule;
            occurence->operatingScheduleInPeak = o->originalOperatingScheduleInPeak;
        } else {
            occurence->operatingSchedule = file.Default_Operating_Schedule().GetValueOrDefault();
            occurence->operatingScheduleInPeak = file.Default_Operating_ScheduleInPeak().GetValueOrDefault();
        }
        r->occurences.push_back(std::move(occurence));
    }
    if (r->hasExistingItem) {
        // Only the first text note of the item is reported, whereas every photo note that leads to
        // a file is.
        const auto texts = notes.GetTextNotesForHash(v.originalItemHash);
        if (!texts.empty())
            r->existingNote = texts.front()->text;
        for (const TAreaItemPhotoNote* photo : notes.GetPhotoNotesForHash(v.originalItemHash)) {
            const QString fileUri = PhotoUri(photo->photoPath);
            if (fileUri.isEmpty())
                continue;
            auto uri = std::make_unique<ProposalResultProjectionToUniqueItemPhotoURI>();
            uri->text = photo->text;
            uri->uri = fileUri;
            r->existingPhotos.push_back(std::move(uri));
        }
    }
    if (r->hasRecommendedItem) {
        // The recommended ids are filled only when the transformation and its action are found, so
        // an item can have hasRecommendedItem set and still carry no recommended ids.
        const TransformationV1* t = GetTransformation(v.responsibleMeasureID, v.transformationID);
        if (t && t->actionV1) {
            r->recommendedNote = t->actionV1->note;
            r->recommendedMeasureID = v.responsibleMeasureID;
            r->recommendedTransformationID = v.transformationID;
        }
    }
    r->materialCost = v.modifiedMaterialCost * r->count;
    r->installationCost = v.modifiedLaborCost * r->count;
    r->materialPrice = v.modifiedMaterialPrice * r->count;
    r->installationPrice = v.modifiedLaborPrice * r->count;
    // Built from prices, which include the margin, while totalCost above is built from costs. The
    // taxes are reported beside it and are not added here.
    r->totalPrice = (v.modifiedMaterialPrice + v.modifiedLaborPrice) * r->count;
    r->taxMaterial = v.modifiedMaterialTax * r->count;
    r->taxInstallation = v.modifiedInstallationTax * r->count;
    if (last) {
        r->useDeemedSavings = last->useDeemedSavings;
        const TFuelArray& tNon = *last->energyConsumptionTotalPerSingleAreaNonPeak;
        const TFuelArray& tIn = *last->energyConsumptionTotalPerSingleAreaInPeak;
        const TFuelArray& fNon = *first->energyConsumptionTotalPerSingleAreaNonPeak;
        const TFuelArray& fIn = *first->energyConsumptionTotalPerSingleAreaInPeak;
        const TFuelArray& deemed = *last->deemedSavings;
        const bool hadExisting = v.itemType == Type::removed || v.itemType == Type::exchanged || v.itemType == Type::changeCount;
        for (size_t i = 0; i < tNon.size(); ++i) {
            auto e = std::make_unique<ProposalResultProjectionUniqueItemEnergySavings>();
            // With deemed savings the accumulated total is taken as the saving itself, and nothing
            // is subtracted from an earlier consumption. The peak fields are not set in this case.
            if (last->useDeemedSavings) {
                e->energyType = i < deemed.size() ? deemed[i].energyType : tNon[i].energyType;
                e->energySavingsPerYear = tNon[i].value;
                e->deemedSavingsPerYear = Value(deemed, i);
                e->originalEnergyConsumptionPerYear = hadExisting ? Value(fNon, i) : 0;
                e->energyCostSavingsPerYear = e->energySavingsPerYear * GetUnitCostForFuel(tNon[i].energyType);
            } else {
                const QString& fuel = tNon[i].energyType;
                e->energyType = fuel;
                e->deemedSavingsPerYear = Value(deemed, i);
                if (hadExisting) {
                    // Here a saving is consumption before minus consumption after, so a drop from
                    // 1000 to 600 is reported as 400.
                    e->energySavingsPerYear = Value(fNon, i) - tNon[i].value;
                    e->originalEnergyConsumptionPerYear = Value(fNon, i);
                    e->energySavingsPerYearInPeak = Value(fIn, i) - Value(tIn, i);
                    e->originalEnergyConsumptionPerYearInPeak = Value(fIn, i);
                } else {
                    // Nothing stood here before, so the whole consumption of the new item counts
                    // as a negative saving: 100 per year gives -100.
                    e->energySavingsPerYear = -tNon[i].value;
                    e->energySavingsPerYearInPeak = -Value(tIn, i);
                }
                // The peak saving is taken out before the normal cost is applied and is then
                // priced at the peak cost. With a saving of 400, of which 50 in peak, and costs of
                // 0.10 and 0.20, the normal part is 350 * 0.10 = 35 and the peak part 50 * 0.20 =
                // 10.
                e->energyCostSavingsPerYear = (e->energySavingsPerYear - e->energySavingsPerYearInPeak) * GetUnitCostForFuel(fuel);
                e->energyCostSavingsPerYearInPeak = e->energySavingsPerYearInPeak * GetPeakUnitCostForFuel(fuel);
            }
            r->energySavingsAndCostPerYear.push_back(std::move(e));
        }
    }
    r->simplePaybackYears = r->totalPrice / r->GetTotalCostSavingsPerYear();
    return r;
}

// Computes the file totals straight from the area records and not from the unique items. A null
// proposal is allowed and leaves the proposal's own incentives and costs at their starting values.
void TMeasuresEngine::FillFileProjection(ProposalResultProjectionToFile& f, const Proposal* proposal) const
{
    // All cost items are created up front because the code below, and CalculateSavingsAndCost
    // afterwards, dereference them without a check.
    f.totalItemCost = NewCostItem();
    f.totalInstallationCost = NewCostItem();
    f.incentiveAmount = NewCostItem();
    f.proposalIncentiveAmount = NewCostItem();
    f.proposalTotalAdditonalCosts = NewCostItem();
    f.proposalFundingSourceIncentiveAmount = NewCostItem();

    // The margin is the price minus the cost, scaled by the quantity k. With a unit cost of 10, a
    // unit price of 12 and k = 4, the net cost grows by 40 and the margin by 8.
    auto addItemAndInstallation = [&](const TProposalViewItemData& v, double k, bool withItem) {
        if (withItem)
            AddCost(*f.totalItemCost, v.modifiedMaterialCost * k, (v.modifiedMaterialPrice - v.modifiedMaterialCost) * k);
        AddCost(*f.totalInstallationCost, v.modifiedLaborCost * k, (v.modifiedLaborPrice - v.modifiedLaborCost) * k);
    };
    for (const auto& c : areaViewItemDataCollections)
        for (const auto& v : c->items)
            switch (v->itemType) {
            case Type::original: break;
            case Type::changeCount: {
                // New count per area against the count per area before, times the area count.
                const long long change =
                    (static_cast<long long>(viewitems::RoundCount(v->multiplier)) - v->PerAreaItemCount()) * v->areaMultiplicty;
                // Taking items away costs labour but no material. If the multiplier rounds to 3
                // against 5 per area in 2 areas, change is -4: installation is charged for 4 items
                // and the item cost is left alone.
                if (change < 0)
                    addItemAndInstallation(*v, double(-change), false);
                else
                    addItemAndInstallation(*v, double(change), true);
                break;
            }
            default: {
                // A record without cost entries gives a count of 0 and so adds no cost. The
                // entry's count is for one area, hence the multiplication by areaMultiplicty
                // below.
                const int lastCount = v->measureCostAndSavings.empty() ? 0 : v->measureCostAndSavings.back()->itemCount;
                addItemAndInstallation(*v, double(lastCount) * v->areaMultiplicty, true);
            }
            }

    // Templates alone propose nothing and earn nothing; a measure without transformations keeps
    // the incentives it carries.
    for (const Measure* m : analyzedMeasures)
        if (m->transformations.empty() || !measuresengine::ProposesNothing(*m))
            for (const auto& incentive : m->manualIncentives)
                if (incentive)
                    AddCost(*f.incentiveAmount, incentive->amount, 0);
    if (proposal) {
        for (const auto& incentive : proposal->additionalProposalIncentives)
            if (incentive)
                AddCost(*f.proposalIncentiveAmount, incentive->amount, 0);
        // The margin is a percentage added on top of the cost: 200 at 15 percent becomes a net
        // cost of 200, a margin of 30 and a total of 230.
        for (const auto& cost : proposal->additionalCosts)
            if (cost)
                AddCost(*f.proposalTotalAdditonalCosts, cost->cost, cost->cost * cost->marginPercent / 100);
    }

    FuelSums reductionNon, reductionIn, controlNon, controlIn;
    // Indexing the hash creates a missing fuel with 0, so the first addition needs no special
    // case.
    auto add = [](FuelSums& sums, const QString& fuel, double value) { sums[fuel] += value; };
    for (const auto& c : areaViewItemDataCollections)
        for (const auto& v : c->items) {
            // Records without entries must be left out here, because front() and back() below are
            // undefined on an empty vector.
            if (v->itemType == Type::original || v->measureCostAndSavings.empty())
                continue;
            const TCostAndSavingsValueAfterMeasure& first = *v->measureCostAndSavings.front();
            const TCostAndSavingsValueAfterMeasure& last = *v->measureCostAndSavings.back();
            const double m = v->areaMultiplicty;
            const TFuelArray& lNon = *last.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak;
            const TFuelArray& lIn = *last.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak;
            const TFuelArray& fNon = *first.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak;
            const TFuelArray& fIn = *first.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak;
            const TFuelArray& lcNon = *last.energySavingsTotalForControlNonPeak;
            const TFuelArray& lcIn = *last.energySavingsTotalForControlInPeak;
            const TFuelArray& fcNon = *first.energySavingsTotalForControlNonPeak;
            const TFuelArray& fcIn = *first.energySavingsTotalForControlInPeak;
            for (size_t i = 0; i < lNon.size(); ++i) {
                const QString& fuel = lNon[i].energyType;
                // If the peak array is shorter, the non-peak fuel name is used. Value returns 0
                // for the missing peak figures, so no energy is credited to a wrong fuel.
                const QString& fuelIn = i < lIn.size() ? lIn[i].energyType : fuel;
                switch (v->itemType) {
                case Type::removed:
                case Type::exchanged:
                    // For removed and exchanged items this is after minus before, the reverse of
                    // the sign in ItemResult: a drop from 1000 to 600 in 2 identical areas adds
                    // -800.
                    add(reductionNon, fuel, (lNon[i].value - Value(fNon, i)) * m);
                    add(reductionIn, fuelIn, (Value(lIn, i) - Value(fIn, i)) * m);
                    if (v->isControl) {
                        add(controlNon, fuel, Value(lcNon, i) - Value(fcNon, i));
                        add(controlIn, fuelIn, Value(lcIn, i) - Value(fcIn, i));
                    }
                    break;
                case Type::added:
                case Type::associated:
                    add(reductionNon, fuel, -lNon[i].value * m);
                    add(reductionIn, fuelIn, -Value(lIn, i) * m);
                    if (v->isControl) {
                        if (v->itemType == Type::added) {
                            add(controlNon, fuel, -Value(fcNon, i));
                            add(controlIn, fuelIn, -Value(fcIn, i));
                        } else {
                            add(controlNon, fuel, Value(lcNon, i) - Value(fcNon, i));
                            add(controlIn, fuelIn, Value(lcIn, i) - Value(fcIn, i));
                        }
                    }
                    break;
                case Type::changeCount:
                    add(reductionNon, fuel, lNon[i].value * m - Value(fNon, i) * m);
                    add(reductionIn, fuelIn, Value(lIn, i) * m - Value(fIn, i) * m);
                    break;
                case Type::original: break;
                }
            }
        }

    f.totalEnergyReductionPerYearNonPeak = NewFuelValues();
    f.totalEnergyReductionPerYearInPeak = NewFuelValues();
    f.totalEnergySavingsOfControlsPerYearNonPeak = NewFuelValues();
    f.totalEnergySavingsOfControlsPerYearInPeak = NewFuelValues();
    f.energyCostSavingsPerYearNonPeak = NewFuelValues();
    f.energyCostSavingsPerYearInPeak = NewFuelValues();
    f.energyCostSavingsOfControlsPerYearNonPeak = NewFuelValues();
    f.energyCostSavingsOfControlsPerYearInPeak = NewFuelValues();
    SetFromSums(f.totalEnergyReductionPerYearNonPeak, reductionNon);
    SetFromSums(f.totalEnergyReductionPerYearInPeak, reductionIn);
    SetFromSums(f.totalEnergySavingsOfControlsPerYearNonPeak, controlNon);
    SetFromSums(f.totalEnergySavingsOfControlsPerYearInPeak, controlIn);
    // One index serves all the lists because each came from NewFuelValues. A fuel for which the
    // file has no priced utility gets a cost saving of 0 here, however much energy it saves.
    for (size_t i = 0; i < f.totalEnergyReductionPerYearNonPeak.size(); ++i) {
        const QString& fuel = f.totalEnergyReductionPerYearNonPeak[i]->energyType;
        f.energyCostSavingsPerYearNonPeak[i]->value = f.totalEnergyReductionPerYearNonPeak[i]->value * GetUnitCostForFuel(fuel);
        f.energyCostSavingsPerYearInPeak[i]->value = f.totalEnergyReductionPerYearInPeak[i]->value * GetPeakUnitCostForFuel(fuel);
        f.energyCostSavingsOfControlsPerYearNonPeak[i]->value =
            f.totalEnergySavingsOfControlsPerYearNonPeak[i]->value * GetUnitCostForFuel(fuel);
        f.energyCostSavingsOfControlsPerYearInPeak[i]->value =
            f.totalEnergySavingsOfControlsPerYearInPeak[i]->value * GetPeakUnitCostForFuel(fuel);
    }

    // Incentives are not part of this total, so SIR and NPV below are computed on the full cost.
    const double totalCost = f.totalItemCost->totalCost + f.totalInstallationCost->totalCost
        + f.proposalTotalAdditonalCosts->totalCost;
    const double lifetime = FOApplication().DefaultLifetimeYears;
    f.savingsPerYear = 0;
    for (size_t i = 0; i < f.energyCostSavingsPerYearNonPeak.size(); ++i)
        f.savingsPerYear += f.energyCostSavingsPerYearNonPeak[i]->value + f.energyCostSavingsPerYearInPeak[i]->value;
    f.simplePaybackYears = (totalCost - (f.incentiveAmount->totalCost + f.proposalIncentiveAmount->totalCost))
        / f.savingsPerYear;
    // The minus sign turns a negative yearly figure, meaning falling energy cost, into a positive
    // return. With -500 per year, a lifetime of 10 and a cost of 2000, SIR is 2.5 and NPV 3000. A
    // total cost of 0 makes the ratio infinite or undefined, and 0 is stored instead.
    const double sir = -f.savingsPerYear * lifetime / totalCost;
    f.SIR = std::isfinite(sir) ? sir : 0;
    const double npv = -f.savingsPerYear * lifetime - totalCost;
    f.NPV = std::isfinite(npv) ? npv : 0;
}

// Builds the complete result for a proposal from area records that must already have been
// collected. An id that matches no proposal still gives item lines and file totals, only without
// the proposal's own data.
void TMeasuresEngine::CalculateSavingsAndCost(const QString& proposalID)
{
    // The former result is dropped before the file is checked. After the exception below,
    // resultProjections is therefore a new, empty object and not the earlier result.
    resultProjections = std::make_unique<ProposalResultProjections>();
    ProposalResultProjections& result = *resultProjections;
    if (!fileRef)
        throw EMeasuresEngineError("The measures engine is not bound to a file.");
    const Proposal* proposal = GetProposal(proposalID);
    CollectMissingUtilities(result.usedButMissingUtilities);
    TAreaItemNoteHelper notes;
    // The notes have to be parsed before the item lines are built, since ItemResult looks up texts
    // and photos in them.
    notes.FromJson(fileRef->AreaItemNotes().GetValueOrDefault());
    // Area names by compare id, the first standing area of each id winning: the one its records
    // were read from.
    QHash<QString, QString> areaNames;
    for (const auto& area : fileRef->Areas().ToVector())
        if (area && measuresengine::TStandingTargets::Stands(*area)) {
            const QString id = AreaIdOf(*area);
            if (!areaNames.contains(id))
                areaNames.insert(id, area->Name());
        }
    // Original items are included so that the result also lists what stays unchanged. Items
    // without a record are skipped below, because ItemResult dereferences the record at once.
    const auto unique = GetUniqueViewItemData(false);
    for (const auto& u : unique->items)
        if (u->item)
            result.uniqueItemProjections.push_back(ItemResult(*u, notes, areaNames));
    result.fileProjection = std::make_unique<ProposalResultProjectionToFile>();
    FillFileProjection(*result.fileProjection, proposal);

    // Created even if the file has no client data, so the result then holds an empty object and
    // not a null pointer; buildingInfo and userData are handled the same way.
    result.clientInfo = std::make_unique<ProposalClientInfo>();
    if (const auto client = fileRef->ClientInfo()) {
        ProposalClientInfo& c = *result.clientInfo;
        c.Company = client->Company();
        c.FirstName = client->FirstName();
        c.LastName = client->LastName();
        c.StreetAddress1 = client->StreetAddress1();
        c.StreetAddress2 = client->StreetAddress2();
        c.SuiteOrUnit = client->SuiteOrUnit();
        c.City = client->City();
        c.State = client->State();
        c.Zip = client->Zip();
        result.fileID = fileRef->FileID();
    }
    result.buildingInfo = std::make_unique<ProposalBuildingInfo>();
    if (const auto building = fileRef->BuildingInfo()) {
        result.buildingInfo->BuildingType = building->BuildingType();
        result.buildingInfo->BuildingStatus = building->BuildingStatus();
    }
    if (proposal) {
        // These lines show the entered cost without margin, while the file total for additional
        // costs includes it: a cost of 200 at 15 percent is listed as 200 here and counts as 230
        // there.
        for (const auto& cost : proposal->additionalCosts)
            if (cost) {
                auto line = std::make_unique<ProposalResultCostItem>();
                line->name = cost->title;
                line->value = cost->cost;
                result.additionalCostItems.push_back(std::move(line));
            }
        for (const auto& incentive : proposal->additionalProposalIncentives)
            if (incentive) {
                auto line = std::make_unique<ProposalResultCostItem>();
                line->name = incentive->title;
                line->value = incentive->amount;
                result.additionalSavingsItems.push_back(std::move(line));
            }
        result.proposalID = proposal->id;
        result.proposalName = proposal->title;
        result.proposalDescription = proposal->assumptions;
    }
    result.userData = std::make_unique<TRVXModel_User>();
    const auto& settings = FOApplication().StartupObject().Settings();
    if (settings && settings->UserData()) {
        const TFOUserData& d = *settings->UserData();
        TRVXModel_User& u = *result.userData;
        u.userName = settings->Username();
        u.fullName = d.FullName();
        u.address = d.address();
        u.zip = d.zip();
        u.email = d.email();
        u.phone1 = d.phone1();
        u.phone2 = d.phone2();
        u.fax = d.fax();
        u.organization = d.organization();
        u.city = d.city();
        u.state = d.state();
        u.organizationID = d.organizationID();
        u.role = d.role();
        u.appContainer = d.appContainer();
        u.ExternalSystemUserID = d.externalSystemUserID().GetValueOrDefault();
        // The external system's password is a secret: results are uploaded and served to report
        // pages, so it stays empty here, as the user's own password does.
    }
    if (proposal) {
        // Must follow FillFileProjection, which creates this cost item and computes the item total
        // it is based on. Installation is not included: an item total of 1000 at 25 percent gives
        // 250. As it is set this late, the amount has no part in the payback, SIR or NPV, and only
        // totalCost is filled.
        result.fileProjection->proposalFundingSourceIncentiveAmount->totalCost =
            result.fileProjection->totalItemCost->totalCost * proposal->fundingSourceIncentivePercentage / 100;
        result.lastChanged = proposal->lastChanged;
        result.lastChangedUserOID = proposal->lastChangedUserOID;
    }
}
