// View-item data of the measures engine: the file's item groups per area group before measures, and
// what each measure's transformations do to them.
#include "proposal/MeasuresEngine.h"
#include "proposal/MeasuresEngineInternals.h"

#include "app/CaseLookups.h"
#include "app/UniqueItems.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "orm/AreaItemStrings.h"
#include "platform/core/Guid.h"
#include "proposal/StandingTargets.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

using namespace measuresengine::names;

// Builds and updates the records that show how a proposal changes the items of each area.
// InitializeViewItemData makes one record per item group, each with a baseline entry of its
// consumption, and has to run before measures are applied. ApplyTransformationsOfMeasure then lets
// a builder rewrite matching records or add new ones, and most changes append a further entry for
// that measure. TakeControlSavings runs last, over the controls collected in appliedControls,
// because a control may act on a record that a later measure changes. Savings are read by setting
// a record's last entry against its first.
void AddInto(TFuelArray& target, size_t i, double value)
{
    // A fuel index beyond the end of the target is dropped, so a rate array longer than the totals
    // never writes out of bounds.
    if (i < target.size())
        target[i].value += value;
}

// Consumption of a count of items on one pair of schedules: outside and in peak hours.
void AddConsumption(TCostAndSavingsValueAfterMeasure& e, const TFuelArray& rate, double os, double p, int n)
{
    // Worked example: a rate of 0.1, 3000 hours of which 500 in peak, and 4 items give 0.1 * 2500
    // * 4 = 1000 outside peak and 0.1 * 500 * 4 = 200 in peak. Values are added, so a caller can
    // sum several schedule pairs into one entry.
    for (size_t i = 0; i < rate.size(); ++i) {
        // The schedule's total hours include its peak hours; without the subtraction the peak
        // hours would be counted twice.
        AddInto(*e.energyConsumptionTotalPerSingleAreaNonPeak, i, rate[i].value * (os - p) * n);
        AddInto(*e.energyConsumptionTotalPerSingleAreaInPeak, i, rate[i].value * p * n);
    }
}

// Consumption of an entry on one pair of schedules: its deemed savings, or its rate over the hours.
void AddEntryConsumption(TCostAndSavingsValueAfterMeasure& e, const TOperatingScheduleAndCountPair& p)
{
    const TFuelArray& rate = *e.energyConsumptionRatePerItem;
    // Deemed savings do not depend on hours: value times count goes to the non-peak total and the
    // peak total stays as it was. The schedule of the pair is then ignored.
    if (e.useDeemedSavings) {
        const TFuelArray& deemed = *e.deemedSavings;
        // The rate array sets how many fuels are written. A fuel without a deemed value counts as
        // 0, and deemed values past the end of the rates are not recorded.
        for (size_t i = 0; i < rate.size(); ++i)
            AddInto(*e.energyConsumptionTotalPerSingleAreaNonPeak, i,
                    (i < deemed.size() ? deemed[i].value : 0.0) * p.count);
    } else {
        AddConsumption(e, rate, p.operatingSchedule, p.operatingScheduleInPeak, p.count);
    }
}

// Any text that is not one of the four names tested here becomes associated, including
// "associated" itself. Callers therefore check the operation first; this method does not reject an
// unknown one.
TProposalViewItemType TypeOfOperation(const QString& operation)
{
    if (operation == QLatin1String("remove"))
        return TProposalViewItemType::removed;
    if (operation == QLatin1String("add"))
        return TProposalViewItemType::added;
    if (operation == QLatin1String("exchange"))
        return TProposalViewItemType::exchanged;
    if (operation == QLatin1String("changeCount"))
        return TProposalViewItemType::changeCount;
    return TProposalViewItemType::associated;
}

// Copies the action's unit figures into the record's modified fields. RecordEntry later copies
// them from there into the measure's entry, so this has to run before RecordEntry or the entry
// keeps the record's earlier costs.
void ApplyActionCosts(TProposalViewItemData& r, const TransformationActionV1& a)
{
    r.modifiedLaborCost = a.unitInstallationCost;
    r.modifiedLaborPrice = a.unitInstallationPrice;
    r.modifiedMaterialCost = a.unitItemCost;
    r.modifiedMaterialPrice = a.unitItemPrice;
    r.modifiedMaintenanceItemCost = a.unitMaintenanceItemCost;
    r.modifiedMaintenanceLaborCost = a.unitMaintenanceLaborCost;
    r.modifiedMaintenanceOtherCost = a.unitMaintenanceOtherCost;
    r.modifiedMaterialTax = a.unitMaterialTax;
    r.modifiedInstallationTax = a.unitInstallationTax;
    r.estimatedLifetimeYears = a.estimatedUnitLifetimeYears;
}

// The control savings of an entry that no control of its record writes: zeros, one array shared by
// all such entries and never written through (a proposal holds these entries by the ten thousand).
void ShareNoControlSavings(TCostAndSavingsValueAfterMeasure& e)
{
    // Created once, on first use. Only entries that are not registered in appliedControls may
    // point here: TakeControlSavings zeroes and adds to the arrays of registered entries, and
    // through a shared array that would show in all the others.
    static const TSharedFuels zeros = viewitems::NewFuels();
    e.energySavingsTotalForControlNonPeak = zeros;
    e.energySavingsTotalForControlInPeak = zeros;
}

// The control targets of an area target always refer to its own area.
void AttachControlTargets(TProposalViewItemData& r, AreaTarget& target)
{
    // The record receives plain pointers while the target keeps ownership, so the measure has to
    // outlive the records. The area id is written into the measure's own data, and
    // ControlledRecord later looks the area up by it.
    for (const auto& control : target.controlTargets)
        if (control) {
            control->areaCompareID = target.areaCompareID;
            r.controlTargets.push_back(control.get());
        }
}

}

namespace viewitems {

TSharedFuels NewFuels() { return std::make_shared<TFuelArray>(NewFuelConsumptionPairs()); }
// Takes the values by value and moves them in, so the result is a separate array that can replace
// a shared one without touching its other holders.
TSharedFuels ShareFuels(TFuelArray values) { return std::make_shared<TFuelArray>(std::move(values)); }

int RoundCount(double value)
{
    // NaN, infinity and anything beyond 2e9 in size give 0. The limit lies below the largest
    // 32-bit int, 2147483647, so the conversion below cannot overflow.
    if (!std::isfinite(value) || std::fabs(value) > 2e9)
        return 0;
    // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
    // 4.
    return int(std::nearbyint(value));
}

}

// Each array starts as its own allocation, so filling one total does not show in another. Where
// sharing is wanted, the code that builds the entry replaces the pointer afterwards.
TCostAndSavingsValueAfterMeasure::TCostAndSavingsValueAfterMeasure()
    : energyConsumptionRatePerItem(viewitems::NewFuels()),
      energyConsumptionTotalPerSingleAreaNonPeak(viewitems::NewFuels()),
      energyConsumptionTotalPerSingleAreaInPeak(viewitems::NewFuels()),
      energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak(viewitems::NewFuels()),
      energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak(viewitems::NewFuels()),
      energySavingsTotalForControlNonPeak(viewitems::NewFuels()),
      energySavingsTotalForControlInPeak(viewitems::NewFuels()),
      deemedSavings(viewitems::NewFuels())
{
}

// A null consumption becomes an empty array, so later code can dereference it without a check. The
// modified consumption starts as the very same array as the original, which is why changes assign
// a new array and never write through the pointer. The title also serves as the original title.
TProposalViewItemData::TProposalViewItemData(int itemCount, TProposalViewItemType itemType, const QString& title,
                                             const QString& originalItemHash, const QString& transformationID,
                                             TSharedFuels originalEnergyConsumption,
                                             std::vector<TOperatingScheduleAndCountPair> osAndCountPairs,
                                             double multiplier, bool isControl, double controlSavingsPercentage)
    : itemCount(itemCount), itemType(itemType), title(title), originalItemHash(originalItemHash),
      originalTitle(title), transformationID(transformationID),
      originalEnergyConsumption(originalEnergyConsumption ? originalEnergyConsumption : viewitems::ShareFuels({})),
      modifiedEnergyConsumption(this->originalEnergyConsumption), modifiedDeemedSavings(viewitems::ShareFuels({})),
      multiplier(multiplier), osAndCountPairs(std::move(osAndCountPairs)), isControl(isControl),
      controlSavingsPercentageOriginal(controlSavingsPercentage), controlSavingsPercentageProposal(controlSavingsPercentage)
{
}

// Makes a record for another transformation from an existing one. Entries, control targets and
// modified costs are not carried over, so the clone yields no savings figures until an entry is
// recorded for it.
std::unique_ptr<TProposalViewItemData> TProposalViewItemData::CreateClone(const TProposalViewItemData& original,
                                                                          const QString& newTransformationID,
                                                                          const QString& operation)
{
    auto r = std::make_unique<TProposalViewItemData>(
        original.itemCount, TypeOfOperation(operation), original.title, original.originalItemHash, newTransformationID,
        original.originalEnergyConsumption, original.osAndCountPairs, original.multiplier, original.isControl,
        original.controlSavingsPercentageOriginal);
    // The constructor has no parameters for these fields, so they are copied by hand; a new
    // descriptive field has to be added here too if clones should show it.
    r->detail1 = original.detail1;
    r->detail2 = original.detail2;
    r->Tag = original.Tag;
    r->hasPhotos = original.hasPhotos;
    r->associatedMeasureID = original.associatedMeasureID;
    r->associatedTransformationID = original.associatedTransformationID;
    return r;
}

// The item count covers all areas of the group: 12 items with a multiplicity of 4 give 3 per area.
// The lower bound of 1 prevents a division by zero, and the integer division drops any remainder.
int TProposalViewItemData::PerAreaItemCount() const { return itemCount / std::max(1, areaMultiplicty); }

namespace {

// Savings per item of the last entry against the first. The first entry stands for the group's items
// in one area, so its consumption is divided by the count per area.
std::vector<double> SavingsPerItem(const TProposalViewItemData& r, bool inPeak)
{
    // A record that is still original, or has no entries, returns an empty list rather than zeros,
    // so callers cannot rely on one value per fuel.
    std::vector<double> values;
    if (r.itemType == TProposalViewItemType::original || r.measureCostAndSavings.empty())
        return values;
    // Entries between the first and the last are not looked at. A record added by a measure starts
    // with a single entry that is both, so without deemed savings its difference is 0.
    const TCostAndSavingsValueAfterMeasure& last = *r.measureCostAndSavings.back();
    const TCostAndSavingsValueAfterMeasure& first = *r.measureCostAndSavings.front();
    const TFuelArray& l = inPeak ? *last.energyConsumptionTotalPerSingleAreaInPeak : *last.energyConsumptionTotalPerSingleAreaNonPeak;
    const TFuelArray& f = inPeak ? *first.energyConsumptionTotalPerSingleAreaInPeak : *first.energyConsumptionTotalPerSingleAreaNonPeak;
    // An empty measure id marks the baseline entry, whose own count covers all areas of the group.
    // Entries of a measure already count the items of one area.
    const double firstCount = first.responsibleMeasureID.isEmpty() ? double(r.PerAreaItemCount()) : double(first.itemCount);
    // A count of 0 (a target that leaves no item) has no per-item value: it counts as 0.
    auto perItem = [](double value, double count) { return count == 0 ? 0.0 : value / count; };
    // The result is last minus first, so a drop in consumption is negative: 600 over 4 items
    // against 1000 over 4 items gives 150 - 250 = -100. With deemed savings the last entry already
    // holds the saving, so nothing is subtracted and the peak value is 0.
    for (size_t i = 0; i < l.size(); ++i) {
        if (last.useDeemedSavings)
            values.push_back(inPeak ? 0.0 : perItem(l[i].value, last.itemCount));
        else
            values.push_back(perItem(l[i].value, last.itemCount) - (i < f.size() ? perItem(f[i].value, firstCount) : 0.0));
    }
    return values;
}

}

std::vector<double> TProposalViewItemData::GetEnergySavingsKWh() const { return SavingsPerItem(*this, false); }
std::vector<double> TProposalViewItemData::GetEnergySavingsKWhInPeak() const { return SavingsPerItem(*this, true); }

// Applies one measure's transformations to the view-item data.
class TMeasuresEngine::ViewItemBuilder {
public:
    // Indexes the collections by area id for this one measure. If two collections had the same id
    // the first would win, the same rule as in TakeControlSavings. The index holds plain pointers
    // and is valid only until the collections are rebuilt.
    ViewItemBuilder(TMeasuresEngine& engine, Measure& measure) : engine(engine), m(measure)
    {
        for (const auto& c : engine.areaViewItemDataCollections)
            if (!collectionById.contains(c->areaID))
                collectionById.insert(c->areaID, c.get());
    }

    // Dispatches on the operation text; an unknown operation changes nothing. Transformations have
    // to arrive in the measure's order, because a removal hides records from a later exchange, and
    // an exchange decides whether its associated items are added.
    void Apply(TransformationV1& t)
    {
        const QString& op = t.operation;
        if (op == QLatin1String("remove"))
            Remove(t);
        else if (op == QLatin1String("exchange"))
            Exchange(t);
        else if (op == QLatin1String("changeCount"))
            ChangeCount(t);
        else if (op == QLatin1String("add") || op == QLatin1String("associated"))
            AddItem(t, TypeOfOperation(op));
    }

private:
    // A template of the library names no items: it must not stop the figures of everything else.
    // It is told once per engine, not at every figure taken afresh.
    bool NamesItems(const TransformationV1& t)
    {
        // A true result also guarantees that the filter exists and is in hash mode. Remove,
        // Exchange and ChangeCount rely on this when the filter is dereferenced further on without
        // a check.
        if (!measuresengine::NamesNoItems(t))
            return true;
        if (!engine.loggedTemplates.contains(t.id)) {
            engine.loggedTemplates.insert(t.id);
            qWarning("The transformation %s (%s) does not name the items it changes by hash; it changes nothing.",
                     qPrintable(t.id), qPrintable(t.operation));
        }
        return false;
    }

    // The untouched records of the hash in each area group that has a usable target of T, with it.
    template <class Visit>
    void ForEachExistingRecord(TransformationV1& t, Visit visit)
    {
        // Maps each area to its first target that is used in the proposal; further targets for the
        // same area are ignored.
        QHash<QString, AreaTarget*> usable;
        for (const auto& target : t.actionV1->targets)
            if (target && target->usedInProposal && !usable.contains(target->areaCompareID))
                usable.insert(target->areaCompareID, target.get());
        const QString& hash = t.filter->filterHash;
        for (const auto& collection : engine.areaViewItemDataCollections) {
            if (usable.isEmpty())
                break;
            AreaTarget* target = usable.value(collection->areaID);
            if (!target)
                continue;
            std::vector<TProposalViewItemData*> records;
            // Only records still in their original state match, so the first removal, exchange or
            // real count change of a record wins and later ones pass it by. The matches are
            // gathered before any visit, because a visit changes the item type tested here.
            for (const auto& r : collection->items)
                if (r->itemType == TProposalViewItemType::original && r->originalItemHash == hash)
                    records.push_back(r.get());
            for (TProposalViewItemData* r : records)
                visit(*r, *target);
        }
    }

    // Marks the matching records as removed without appending an entry, so their baseline stays
    // the last one. TakeControlSavings skips records of this type.
    void Remove(TransformationV1& t)
    {
        if (!NamesItems(t) || !t.actionV1)
            return;
        ForEachExistingRecord(t, [&](TProposalViewItemData& r, AreaTarget&) {
            r.itemType = TProposalViewItemType::removed;
            r.transformationID = t.id;
            // A fresh empty array is assigned because the modified consumption may still be the
            // same array as the original, which has to keep its values.
            r.modifiedEnergyConsumption = viewitems::ShareFuels({});
            r.controlSavingsPercentageProposal = 0;
            r.optionalDeinstallationCost = t.optionalDeinstallationCost;
            r.responsibleMeasureID = m.id;
        });
    }

    void Exchange(TransformationV1& t)
    {
        if (!NamesItems(t) || !t.actionV1)
            return;
        // Done before the new item is read, so the areas are noted even when the item turns out to
        // be unreadable and the exchange stops. AddItem consults the notes for the associated
        // items of this exchange.
        NoteAreasLeftWithoutItems(t);
        const auto n = engine.RecommendedItem(t.actionV1->jsonObject);
        if (!n)
            return;
        const bool control = TAreaItemClassMappingHelper::IsControl(*n);
        ForEachExistingRecord(t, [&](TProposalViewItemData& r, AreaTarget& target) {
            // Set ahead of RecordEntry, which decides by this flag whether the entry gets its own
            // control savings. A lamp record exchanged for a control, for example, has to count as
            // a control from here on.
            r.isControl = control;
            r.itemType = TProposalViewItemType::exchanged;
            r.transformationID = t.id;
            r.title = n->Name();
            // From here on the rate is that of the new item, while the original consumption stays
            // in place for comparison.
            r.modifiedEnergyConsumption = viewitems::ShareFuels(n->GetFuelConsumptions());
            r.modifiedDeemedSavings = viewitems::ShareFuels(n->GetDeemedSavings());
            r.useDeemedSavings = n->UseDeemedSavings().GetValueOrDefault();
            ApplyActionCosts(r, *t.actionV1);
            r.multiplier = target.count;
            r.measureID = n->MeasureID().GetValueOrDefault();
            r.ClassIdentifier = n->ClassIdentifier();
            r.responsibleMeasureID = m.id;
            r.availableIndicator = target.availableIndicator;
            r.installationDateTime = target.installationDateTime;
            TOperatingScheduleAndCountPair p;
            // New hours come from the target if it changes them. Otherwise the hours of the
            // record's last schedule pair apply to all exchanged items, even if the group had
            // several pairs. With neither, the pair keeps its default hours.
            if (target.isOperatingScheduleChanged) {
                p.operatingSchedule = target.newOperatingSchedule;
                p.operatingScheduleInPeak = target.newOperatingScheduleInPeak;
            } else if (!r.osAndCountPairs.empty()) {
                p.operatingSchedule = r.osAndCountPairs.back().operatingSchedule;
                p.operatingScheduleInPeak = r.osAndCountPairs.back().operatingScheduleInPeak;
            }
            p.count = target.count;
            // The targets have to be attached before the entry is recorded: RecordEntry registers
            // a control only if the record already holds targets.
            if (r.isControl)
                AttachControlTargets(r, target);
            RecordEntry(r, target.count, p);
        });
    }

    // Gives matching records a new count per area while their items stay the same.
    void ChangeCount(TransformationV1& t)
    {
        if (!NamesItems(t) || !t.actionV1)
            return;
        ForEachExistingRecord(t, [&](TProposalViewItemData& r, AreaTarget& target) {
            const int c = target.count;
            // The target counts the items of one area; so does the record's count per area.
            if (c == r.PerAreaItemCount()) {
                // An unchanged count, such as a target of 3 for 12 items in 4 areas, records no
                // entry and leaves the record original, so a later transformation can still change
                // it.
                r.multiplier = c;
                return;
            }
            r.itemType = TProposalViewItemType::changeCount;
            r.transformationID = t.id;
            // The items themselves do not change, so the rate stays the original array and only
            // the count in the entry differs.
            r.modifiedEnergyConsumption = r.originalEnergyConsumption;
            ApplyActionCosts(r, *t.actionV1);
            r.multiplier = c;
            r.responsibleMeasureID = m.id;
            TOperatingScheduleAndCountPair p;
            if (!r.osAndCountPairs.empty()) {
                // The new count is stored in the last schedule pair, and the entry is computed
                // from that pair's hours alone.
                r.osAndCountPairs.back().count = c;
                p = r.osAndCountPairs.back();
            }
            // Needed for a record without schedule pairs, where the pair is still at its defaults.
            p.count = c;
            RecordEntry(r, c, p);
            if (r.isControl)
                AttachControlTargets(r, target);
        });
    }

    // Adds one new record per usable target, each with its first entry. It serves both added items
    // and those associated with an exchange, which differ in the check against the exchange and in
    // the link back to it.
    void AddItem(TransformationV1& t, TProposalViewItemType type)
    {
        if (!t.actionV1 || t.actionV1->jsonObject.isEmpty() || t.actionV1->targets.empty())
            return;
        const auto n = engine.RecommendedItem(t.actionV1->jsonObject);
        if (!n)
            return;
        const bool control = TAreaItemClassMappingHelper::IsControl(*n);
        const TIBF_File& file = *engine.fileRef;
        for (const auto& target : t.actionV1->targets) {
            if (!target || !target->usedInProposal)
                continue;
            // What accompanies an exchange goes with it: where the exchange finds nothing left to
            // change, it comes neither.
            if (type == TProposalViewItemType::associated && t.filter
                && exchangesFindingNothing.contains({t.filter->transformationID, target->areaCompareID}))
                continue;
            // A collection stands for a standing area; the item that what is added accompanies must
            // stand there too.
            TAreaViewItemDataCollection* collection = collectionById.value(target->areaCompareID);
            if (!collection || !engine.standingTargets->AreaOf(m, t, *target))
                continue;
            // A new item has no earlier schedule to take over, so it runs the file's default
            // hours.
            TOperatingScheduleAndCountPair p;
            p.operatingSchedule = file.Default_Operating_Schedule().GetValueOrDefault();
            p.operatingScheduleInPeak = file.Default_Operating_ScheduleInPeak().GetValueOrDefault();
            p.count = target->count;
            // The item count is 0 because nothing stood there before; the planned number is kept
            // in the multiplier, the schedule pair and the entry. The null consumption becomes an
            // empty array in the constructor.
            auto r = std::make_unique<TProposalViewItemData>(0, type, n->Name(), QString(), t.id, nullptr,
                                                              std::vector<TOperatingScheduleAndCountPair>{p},
                                                              double(target->count), control, 0);
            r->isNetworkControl = t.actionV1->isNetworkControl;
            r->networkControlLocation = t.actionV1->networkControlLocation;
            r->modifiedEnergyConsumption = viewitems::ShareFuels(n->GetFuelConsumptions());
            r->modifiedDeemedSavings = viewitems::ShareFuels(n->GetDeemedSavings());
            r->useDeemedSavings = n->UseDeemedSavings().GetValueOrDefault();
            ApplyActionCosts(*r, *t.actionV1);
            r->controlSavingsPercentageProposal = control ? TProposalViewItemData::kInfinity : 0;
            r->ClassIdentifier = n->ClassIdentifier();
            r->measureID = n->MeasureID().GetValueOrDefault();
            r->responsibleMeasureID = m.id;
            r->areaMultiplicty = collection->areaMultiplicity;
            r->availableIndicator = target->availableIndicator;
            r->installationDateTime = target->installationDateTime;
            // Links the record to the exchange it accompanies. Both belong to the same measure,
            // hence the current measure's id.
            if (type == TProposalViewItemType::associated && t.filter) {
                r->associatedTransformationID = t.filter->transformationID;
                r->associatedMeasureID = m.id;
            }
            if (r->isControl)
                AttachControlTargets(*r, *target);
            // The constructor copied the new item's title into the original title; an added item
            // has no original, so it is cleared again.
            r->originalTitle.clear();
            r->originalItemHash.clear();
            r->itemCount = 0;
            // The reference is taken before ownership moves to the collection. The move hands over
            // the pointer and leaves the record where it is, so the reference can still be used
            // for the entry.
            TProposalViewItemData& added = *r;
            collection->AddItem(std::move(r));
            RecordEntry(added, target->count, p);
        }
    }

    // Takes a snapshot of the record's modified values as the entry of this measure. Rates, costs,
    // the deemed flag, isControl and control targets therefore have to be set beforehand; a later
    // change to the record does not reach the entry's costs.
    void RecordEntry(TProposalViewItemData& r, int c, const TOperatingScheduleAndCountPair& p)
    {
        auto e = std::make_unique<TCostAndSavingsValueAfterMeasure>();
        e->responsibleMeasureID = m.id;
        e->itemCost = r.modifiedMaterialCost;
        e->itemCount = c;
        e->itemPrice = r.modifiedMaterialPrice;
        e->installationCost = r.modifiedLaborCost;
        e->installationPrice = r.modifiedLaborPrice;
        e->maintenanceItemCost = r.modifiedMaintenanceItemCost;
        e->maintenanceLaborCost = r.modifiedMaintenanceLaborCost;
        e->maintenanceOtherCost = r.modifiedMaintenanceOtherCost;
        e->itemTaxMaterial = r.modifiedMaterialTax;
        e->itemTaxInstallation = r.modifiedInstallationTax;
        // Rate and deemed arrays are shared with the record, not copied. They stay correct because
        // the record later swaps its pointers instead of writing into the arrays.
        e->energyConsumptionRatePerItem = r.modifiedEnergyConsumption;
        e->useDeemedSavings = r.useDeemedSavings;
        e->deemedSavings = r.modifiedDeemedSavings;
        // Has to follow the rate, the deemed values and the flag, which it reads. The totals are
        // then copied by value into the after-control arrays: TakeControlSavings lowers those
        // copies and later restores them from the untouched totals.
        AddEntryConsumption(*e, p);
        *e->energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak = *e->energyConsumptionTotalPerSingleAreaNonPeak;
        *e->energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak = *e->energyConsumptionTotalPerSingleAreaInPeak;
        // A control keeps the separate arrays from the constructor, since its savings are added
        // into them. Without targets it is not registered and they remain zero.
        if (!r.isControl)
            ShareNoControlSavings(*e);
        else if (!r.controlTargets.empty())
            // The controls the record holds now: a re-counted control gets its targets only after
            // its entry, which so saves nothing.
            engine.appliedControls.controls.push_back({e.get(), r.controlTargets, c, m.id});
        // The entry moves last, after its plain pointer may have gone into appliedControls. The
        // object stays at the same address, so that pointer holds for as long as the record keeps
        // the entry.
        r.measureCostAndSavings.push_back(std::move(e));
    }

    // The areas of the exchange's targets where an earlier removal took out every item it would
    // change, used there or not.
    void NoteAreasLeftWithoutItems(const TransformationV1& t)
    {
        const QString& hash = t.filter->filterHash;
        for (const auto& target : t.actionV1->targets) {
            const TAreaViewItemDataCollection* collection = target ? collectionById.value(target->areaCompareID) : nullptr;
            if (!collection)
                continue;
            // Both flags are needed: an area that never held the item is not noted, so associated
            // items can still be added there. One matching record that is not removed is enough to
            // leave the area out.
            bool found = false;
            bool allRemoved = true;
            for (const auto& r : collection->items)
                if (r->originalItemHash == hash) {
                    found = true;
                    allRemoved = allRemoved && r->itemType == TProposalViewItemType::removed;
                }
            if (found && allRemoved)
                exchangesFindingNothing.insert({t.id, target->areaCompareID});
        }
    }

    TMeasuresEngine& engine;
    Measure& m;
    // Points into the engine's collections, which own the objects.
    QHash<QString, TAreaViewItemDataCollection*> collectionById;
    QSet<QPair<QString, QString>> exchangesFindingNothing;  // (exchange transformation id, area id)
};

// Resets all results and builds the baseline. It throws if the engine is not bound to a file, and
// by then the earlier results are already cleared.
void TMeasuresEngine::InitializeViewItemData()
{
    analyzedMeasures.clear();
    // Holds plain pointers to entries and records inside the collections, so it has to be emptied
    // together with them.
    appliedControls = {};
    areaViewItemDataCollections.clear();
    if (!uniqueAreas)
        throw EMeasuresEngineError("The measures engine is not bound to a file.");
    // Deleted areas and items stay in the file (and in its groups) but count in no result: a group
    // is read from its first standing area, and of that area only the items that stand.
    standingTargets = std::make_unique<measuresengine::TStandingTargets>(fileRef.get(), lastFileStageID);
    const measuresengine::TStandingTargets& standing = *standingTargets;
    for (const TUniqueArea& group : uniqueAreas->Items) {
        if (group.areas.empty() || !group.areas.front())
            continue;
        const TIBF_Area* standingArea = standing.Area(AreaIdOf(*group.areas.front()));
        if (!standingArea)
            continue;
        const TIBF_Area& a = *standingArea;
        // A missing area count, or one below 1, is taken as 1, so a group always stands for at
        // least one area.
        const int areaCount = a.AreaCount().GetValueOrDefault();
        auto collection = std::make_unique<TAreaViewItemDataCollection>(AreaIdOf(a), areaCount < 1 ? 1 : areaCount);
        const TUniqueAreaItems itemGroups(&a, [&](const TIBF_AreaItem& item) { return standing.Stands(item); });
        for (const TUniqueAreaItem& g : itemGroups.Items) {
            if (g.areaItems.empty() || !g.areaItems.front())
                continue;
            // The first item speaks for the whole group: name, class, consumption and control flag
            // are read from it alone.
            const TIBF_AreaItem& i = *g.areaItems.front();
            const bool control = TAreaItemClassMappingHelper::IsControl(i);
            auto r = std::make_unique<TProposalViewItemData>(
                g.GetCount(), TProposalViewItemType::original, i.Name(), g.hash, QString(),
                viewitems::ShareFuels(i.GetFuelConsumptions()), GetOperatingScheduleCountPairs(&g), 1.0, control,
                control ? TProposalViewItemData::kInfinity : 0);
            r->ClassIdentifier = i.ClassIdentifier();
            r->originalMeasureID = i.MeasureID().GetValueOrDefault();
            r->areaMultiplicty = std::max(1, g.areaMultiplicity);
            // The baseline entry. Its measure id is left empty, which is how SavingsPerItem and
            // TakeControlSavings tell it from the entry of a measure.
            auto e = std::make_unique<TCostAndSavingsValueAfterMeasure>();
            e->itemCount = r->itemCount;
            e->energyConsumptionRatePerItem = r->originalEnergyConsumption;
            e->deemedSavings = viewitems::ShareFuels({});
            // Sums all schedule pairs of the group: 2 items at 3000 hours and 3 items at 1000
            // hours each contribute with their own hours and count. Here consumption always comes
            // from hours, never from deemed savings.
            for (const TOperatingScheduleAndCountPair& p : r->osAndCountPairs)
                AddConsumption(*e, *e->energyConsumptionRatePerItem, p.operatingSchedule, p.operatingScheduleInPeak,
                               p.count);
            // The after-control totals share the arrays of the plain totals. That works because a
            // control never lowers a baseline entry: TakeControlSavings appends a separate entry
            // to the record instead.
            e->energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak = e->energyConsumptionTotalPerSingleAreaNonPeak;
            e->energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak = e->energyConsumptionTotalPerSingleAreaInPeak;
            ShareNoControlSavings(*e);
            r->measureCostAndSavings.push_back(std::move(e));
            collection->AddItem(std::move(r));
        }
        areaViewItemDataCollections.push_back(std::move(collection));
    }
}

// Applies one measure on top of the current state; an unknown id does nothing. Control savings are
// not updated here, so each caller ends with TakeControlSavings, once for however many measures it
// applied.
void TMeasuresEngine::ApplyTransformationsOfMeasure(const QString& measureID)
{
    Measure* m = GetMeasure(measureID);
    if (!m)
        return;
    // A builder lives for one measure, so its notes about exchanges that found nothing do not
    // carry over to the next.
    ViewItemBuilder builder(*this, *m);
    for (const auto& t : m->transformations)
        if (t)
            builder.Apply(*t);
    analyzedMeasures.push_back(m);
}

namespace {

// The controlled record of a control target: in its area, by hash or by transformation.
TProposalViewItemData* ControlledRecord(const QHash<QString, TAreaViewItemDataCollection*>& collections,
                                        const ControlTarget& ct)
{
    const TAreaViewItemDataCollection* collection = collections.value(ct.areaCompareID);
    if (!collection || !ct.filter)
        return nullptr;
    // The first match in record order wins. Hash mode finds an item of the file, and
    // transformation mode finds the record that a given transformation added or changed. A removed
    // record can match too; the caller sorts it out.
    for (const auto& x : collection->items) {
        if (ct.filter->filterMode == kModeHash && x->originalItemHash == ct.filter->filterHash)
            return x.get();
        if (ct.filter->filterMode == kModeTransformation && x->transformationID == ct.filter->transformationID)
            return x.get();
    }
    return nullptr;
}

// Moves the share q of each fuel from consumption to savings. With 1000 and q = 0.3 the saving is
// 300 and 700 remain; a second control with q = 0.5 takes half of that, 350. Together they save
// 650, not 800.
void ReduceByControl(TFuelArray& savings, TFuelArray& controlled, double q)
{
    for (size_t i = 0; i < savings.size() && i < controlled.size(); ++i) {
        // Has to come before the next line, since the saving is a share of the consumption before
        // it is lowered.
        savings[i].value += controlled[i].value * q;
        controlled[i].value *= (1 - q);
    }
}

// Writes into the array itself, so everyone sharing it sees the zeros; it is called only on arrays
// that belong to a registered control's entry.
void Zero(TFuelArray& values)
{
    for (auto& pair : values)
        pair.value = 0;
}

}

// Each control reduces what its controlled record consumes once every measure is applied, so a
// control saves the same whether it stands in the measure that changes what it controls or in
// another, before or after it. Several controls on one record reduce it one after another, in the
// order the measures and their controls were applied.
void TMeasuresEngine::TakeControlSavings()
{
    TAppliedControls& applied = appliedControls;
    // What the controls took before is given back first: they are taken on the measures applied now.
    for (TCostAndSavingsValueAfterMeasure* e : applied.reducedEntries) {
        *e->energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak = *e->energyConsumptionTotalPerSingleAreaNonPeak;
        *e->energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak = *e->energyConsumptionTotalPerSingleAreaInPeak;
    }
    applied.reducedEntries.clear();
    // Appended entries are deleted rather than restored. They are searched for in the whole list
    // because a measure applied since may have put its own entry behind them.
    for (const auto& [record, entry] : applied.appendedEntries)
        std::erase_if(record->measureCostAndSavings, [entry](const auto& e) { return e.get() == entry; });
    // The entries are gone by now, so the pointers to them may not be kept.
    applied.appendedEntries.clear();
    for (const TAppliedControls::Control& control : applied.controls) {
        // The reduction adds to these arrays, so without the reset each further run would add the
        // same savings again.
        Zero(*control.entry->energySavingsTotalForControlNonPeak);
        Zero(*control.entry->energySavingsTotalForControlInPeak);
    }

    // The entry holding what the record consumes now: that of the measure that changed it, or else
    // one appended for the control's measure from its own consumption, which the reduction lowers.
    const auto controlledEntry = [&](TProposalViewItemData& x,
                                     const TAppliedControls::Control& control) -> TCostAndSavingsValueAfterMeasure& {
        TCostAndSavingsValueAfterMeasure* last = x.measureCostAndSavings.empty() ? nullptr : x.measureCostAndSavings.back().get();
        // The last entry already belongs to a measure, so it can be lowered directly.
        if (last && !last->responsibleMeasureID.isEmpty()) {
            // An entry appended in this run is not listed for restoring: its after-control arrays
            // are its totals, so there is no untouched copy, and the next run deletes it. A
            // measure's entry may be listed twice if two controls act on it, which is harmless
            // because restoring repeats the same copy.
            const bool appended = std::any_of(applied.appendedEntries.begin(), applied.appendedEntries.end(),
                                              [last](const auto& a) { return a.second == last; });
            if (!appended)
                applied.reducedEntries.push_back(last);
            return *last;
        }
        // The record has only its baseline so far. That has to stay unreduced as the value to
        // compare with, so the control works on a new entry.
        auto e = std::make_unique<TCostAndSavingsValueAfterMeasure>();
        e->responsibleMeasureID = control.measureID;
        e->itemCount = control.count;
        e->energyConsumptionRatePerItem = x.originalEnergyConsumption;
        e->deemedSavings = x.modifiedDeemedSavings;
        e->useDeemedSavings = x.useDeemedSavings;
        for (const TOperatingScheduleAndCountPair& pair : x.osAndCountPairs)
            AddEntryConsumption(*e, pair);
        // Sharing is intended here: lowering the after-control arrays lowers the totals as well,
        // and those are what SavingsPerItem reads.
        e->energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak = e->energyConsumptionTotalPerSingleAreaNonPeak;
        e->energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak = e->energyConsumptionTotalPerSingleAreaInPeak;
        ShareNoControlSavings(*e);
        applied.appendedEntries.emplace_back(&x, e.get());
        x.measureCostAndSavings.push_back(std::move(e));
        return *x.measureCostAndSavings.back();
    };

    QHash<QString, TAreaViewItemDataCollection*> collections;
    for (const auto& c : areaViewItemDataCollections)
        if (!collections.contains(c->areaID))
            collections.insert(c->areaID, c.get());
    // The order matters for how savings are split: each control takes its share of what the
    // earlier ones left, although the remaining consumption would be the same in any order, apart
    // from rounding.
    for (const TAppliedControls::Control& control : applied.controls)
        for (const ControlTarget* ct : control.controlTargets) {
            TProposalViewItemData* x = ct ? ControlledRecord(collections, *ct) : nullptr;
            // Removed items consume nothing: a control on them has nothing to save.
            if (!x || x->itemType == TProposalViewItemType::removed)
                continue;
            // Fetched anew for each target, so a second control on the same record gets the entry
            // already lowered by the first. The reference survives a growing list because the list
            // holds pointers to the entries.
            TCostAndSavingsValueAfterMeasure& y = controlledEntry(*x, control);
            // A control saves at most all of what it controls and never adds to it.
            const double q = measuresengine::HeldControlPercentage(ct->controlSavingsPercentage) / 100;
            ReduceByControl(*control.entry->energySavingsTotalForControlNonPeak,
                            *y.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak, q);
            ReduceByControl(*control.entry->energySavingsTotalForControlInPeak,
                            *y.energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak, q);
        }
}

// Adds this measure to those already applied, without returning to the baseline;
// InitializeViewItemData has to have run.
void TMeasuresEngine::CalculateViewItemDataForMeasure(const QString& measureID)
{
    ApplyTransformationsOfMeasure(measureID);
    TakeControlSavings();
}

// Applies the measures in the order of the dependency list, also without a reset. Control savings
// are taken once at the end, when all the records they may refer to exist.
void TMeasuresEngine::CalculateViewItemDataForMeasureRecursively(const QString& measureID)
{
    for (const Measure* m : GetMeasureDependencyList(measureID))
        ApplyTransformationsOfMeasure(m->id);
    TakeControlSavings();
}

// Unlike the two methods above it starts from a fresh baseline, so repeated calls do not build on
// one another. Pointers obtained from earlier results become invalid.
void TMeasuresEngine::CalculateViewItemDataForProposal(const QString& proposalID)
{
    InitializeViewItemData();
    for (const Measure* m : GetMeasuresForProposal(proposalID))
        ApplyTransformationsOfMeasure(m->id);
    TakeControlSavings();
}

// Null means that the area has no collection, while an area without items gives an empty list. The
// pointer is valid until the view-item data is initialized again.
const std::vector<std::unique_ptr<TProposalViewItemData>>* TMeasuresEngine::GetAreaViewItemData(
    const QString& areaID) const
{
    for (const auto& c : areaViewItemDataCollections)
        if (c->areaID == areaID)
            return &c->items;
    return nullptr;
}

// Reads an item once per distinct JSON text and shares the result among all callers, which get it
// as const for that reason. A text that cannot be read is remembered as null and is not parsed
// again; an empty text is not stored.
std::shared_ptr<const TIBF_AreaItem> TMeasuresEngine::RecommendedItem(const QString& jsonObject) const
{
    if (jsonObject.isEmpty())
        return nullptr;
    auto known = recommendedItems.constFind(jsonObject);
    if (known == recommendedItems.cend())
        known = recommendedItems.insert(jsonObject, measuresengine::ReadItem(jsonObject));
    return known.value();
}

// Concerns only the operations that change existing items. These need a filter in hash mode, while
// added and associated items bring their own item and always give false.
bool measuresengine::NamesNoItems(const TransformationV1& t)
{
    const bool changesExisting = t.operation == kRemove || t.operation == kExchange || t.operation == kChangeCount;
    return changesExisting && (!t.filter || t.filter->filterMode != kModeHash);
}

// True as well for a measure with no transformations, or with null ones only. A single add or
// associated transformation makes it false, whether or not its item can be read.
bool measuresengine::ProposesNothing(const Measure& measure)
{
    return std::ranges::all_of(measure.transformations, [](const auto& t) { return !t || NamesNoItems(*t); });
}

// NaN is handled first because std::clamp would pass it through. Otherwise 130 becomes 100, -5
// becomes 0 and infinity becomes 100, so the fraction made from it stays between 0 and 1.
double measuresengine::HeldControlPercentage(double stored)
{
    return std::isnan(stored) ? 0.0 : std::clamp(stored, 0.0, 100.0);
}

std::shared_ptr<TIBF_AreaItem> measuresengine::ReadItem(const QString& jsonObject)
{
    if (jsonObject.isEmpty())
        return nullptr;
    // Unreadable text is an expected case: the exception becomes null, and callers skip the
    // transformation instead of stopping the whole calculation.
    try {
        return TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(jsonObject);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Completes a projection with a record for each transformation of the measure that has none there
// yet. These records carry titles, details and unit costs but no entries, and the engine's own
// records stay unchanged.
void TMeasuresEngine::CalculateUnresolvedMeasureItems(TFileVIDProjection& items, const QString& measureID) const
{
    const Measure* m = GetMeasure(measureID);
    if (!m)
        return;
    // Ids of the transformations that already have a record; new ones join as they are added, so
    // an id is shown only once.
    QSet<QString> resolved;
    for (const auto& unique : items.items)
        if (unique && unique->item)
            resolved.insert(unique->item->transformationID);
    // The first record of each item hash, areas and records in order.
    QHash<QString, const TProposalViewItemData*> firstByHash;
    for (const auto& collection : areaViewItemDataCollections)
        for (const auto& record : collection->items)
            if (record && !firstByHash.contains(record->originalItemHash))
                firstByHash.insert(record->originalItemHash, record.get());

    // What an exchanged or added item shows of its new item and of the action.
    const auto takeNewItem = [&](TProposalViewItemData& r, const TIBF_AreaItem& n, const TransformationActionV1& a) {
        const QStringList details = GetAreaItemDetailValues(&n);
        r.title = n.Name();
        // value() returns an empty string when the list is shorter, so an item with fewer than two
        // details needs no check.
        r.detail1 = details.value(0);
        r.detail2 = details.value(1);
        r.isControl = TAreaItemClassMappingHelper::IsControl(n);
        r.isNetworkControl = a.isNetworkControl;
        r.networkControlLocation = a.networkControlLocation;
        r.modifiedEnergyConsumption = viewitems::ShareFuels(n.GetFuelConsumptions());
        r.modifiedDeemedSavings = viewitems::ShareFuels(n.GetDeemedSavings());
        r.useDeemedSavings = n.UseDeemedSavings().GetValueOrDefault();
        ApplyActionCosts(r, a);
        // The record stands for no particular area target, so there is no count to multiply by.
        r.multiplier = 0;
        r.responsibleMeasureID = measureID;
    };

    for (const auto& t : m->transformations) {
        if (!t || resolved.contains(t->id))
            continue;
        std::unique_ptr<TProposalViewItemData> r;
        const QString& op = t->operation;
        if (op == QLatin1String("exchange") || op == QLatin1String("remove") || op == QLatin1String("changeCount")) {
            // Follows the same rule as NamesNoItems: without a filter in hash mode there is no
            // original to show, and the transformation is skipped.
            const TProposalViewItemData* original =
                t->filter && t->filter->filterMode == kModeHash ? firstByHash.value(t->filter->filterHash) : nullptr;
            if (!original)
                continue;
            std::shared_ptr<const TIBF_AreaItem> n;
            // The condition also assigns the new item. For a removal or a count change it stays
            // null, and the branch after the clone relies on that to keep the original's details.
            if (op == QLatin1String("exchange") && !(t->actionV1 && (n = RecommendedItem(t->actionV1->jsonObject))))
                continue;
            r = TProposalViewItemData::CreateClone(*original, t->id, op);
            if (n)
                takeNewItem(*r, *n, *t->actionV1);
            else
                r->responsibleMeasureID = measureID;
        } else if (op == QLatin1String("add") && t->actionV1) {
            const auto n = RecommendedItem(t->actionV1->jsonObject);
            if (!n)
                continue;
            // Only the default hours are filled in; the pair's count is left at its default, as no
            // target is consulted here.
            TOperatingScheduleAndCountPair p;
            p.operatingSchedule = fileRef->Default_Operating_Schedule().GetValueOrDefault();
            p.operatingScheduleInPeak = fileRef->Default_Operating_ScheduleInPeak().GetValueOrDefault();
            // The control flag given here is provisional: takeNewItem sets the real one from the
            // item, along with costs and consumption.
            r = std::make_unique<TProposalViewItemData>(0, TProposalViewItemType::added, n->Name(), QString(), t->id,
                                                        nullptr, std::vector<TOperatingScheduleAndCountPair>{p}, 0,
                                                        false, 0);
            takeNewItem(*r, *n, *t->actionV1);
        }
        // Other operations, and items that cannot be read, add nothing.
        if (!r)
            continue;
        resolved.insert(t->id);
        items.items.push_back(std::make_unique<TUniqueVIDItem>());
        // The projection entry holds a plain pointer, taken before ownership moves to ownedRecords
        // on the next line. That list has to live as long as the entries are used.
        items.items.back()->item = r.get();
        items.ownedRecords.push_back(std::move(r));
    }
}
