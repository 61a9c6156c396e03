/*
 * Declares the metadata of an equipment item, renews its identity hash and modification time on
 * saving, and hands out its fuel figures as pairs. The metadata ties each name to its field,
 * setter and display attributes, so a property added in the header stays unknown to it until it
 * gets an entry here. Saving goes from OnSaving into RenewHash, which can also be called directly
 * by code that already has the hash and the time. The two fuel getters share FuelPairs, which
 * matches values to fuels by position alone.
 */
#include "model/Entities.h"
#include "model/MD5HashHelpers.h"

using namespace Qt::StringLiterals;

const rtti::ClassInfo& TIBF_AreaItem::StaticClassInfo()
{
    using C = TIBF_AreaItem;
    using attr::Caption, attr::Group, attr::Detail, attr::List, attr::NoHash;
    // Group names used by several properties. The financial and deemed names are spelled out again
    // in the group order string below, which does not follow a change made here; the consumption
    // group is not named in that order.
    static const QString financial = u"Financial"_s;
    static const QString deemed = u"Deemed Savings"_s;
    static const QString consumption = u"Energy Consumption Rate"_s;
    // A function-local static is built on the first call, once even if several threads arrive
    // together. In the chain, Attributes, Column, Length, Join and MappedBy refer to the entry
    // just before them, so an entry must be moved together with the calls that follow it.
    // FOtherCosts is declared with Field because it has no getter or setter to register.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_AreaItem"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .ClassAttributes({Caption(u"Item"_s),
                          attr::Make<DisplayGroupOrderAttribute>(u"General~~##~~Deemed Savings~~##~~Financial"_s)})
        .Id(&C::FID, u"IBF_AreaItem_ID"_s)
        .Property(u"ClassIdentifier"_s, &C::FClassIdentifier, &C::SetClassIdentifier)
            .Attributes({Caption(u"Class Identifier"_s), Detail(false), List(false)})
        .Property(u"MeasureUnit"_s, &C::FMeasureUnit, &C::SetMeasureUnit).Attributes({NoHash()})
        .Property(u"Name"_s, &C::FName, &C::SetName).Attributes({Caption(u"Name"_s), Detail(true), List(true)})
        .Property(u"IsRecommendationItem"_s, &C::FIsRecommendationItem, &C::SetIsRecommendationItem)
            .Attributes({Caption(u"IsRecommendationItem"_s), Group(u"Recommendation Item"_s), Detail(true), NoHash()})
        .Property(u"MaterialCost"_s, &C::FMaterialCost, &C::SetMaterialCost)
            .Attributes({Caption(u"Material Cost"_s), Group(financial), Detail(true), List(true), NoHash()})
        .Property(u"LaborCost"_s, &C::FLaborCost, &C::SetLaborCost)
            .Attributes({Caption(u"Labor Cost"_s), Group(financial), Detail(true), List(true), NoHash()})
        .Property(u"MaintenanceCostPerYear"_s, &C::FMaintenanceCostPerYear, &C::SetMaintenanceCostPerYear)
            .Attributes({Caption(u"Other Costs"_s), Group(financial), Detail(true), List(true), NoHash()})
        .Property(u"UtilityUnitIncentive"_s, &C::FUtilityUnitIncentive, &C::SetUtilityUnitIncentive)
            .Attributes({Caption(u"Utility Unit Incentive"_s), Group(financial), Detail(true), List(true), NoHash()})
        .Reference(u"Area"_s, &C::FArea, &C::SetArea).Join(u"IBF_AreaItem_Area_ID"_s)
            .Attributes({Caption(u"Area"_s), NoHash()})
        .Reference(u"Organization"_s, &C::FOrganization, &C::SetOrganization).Join(u"IBF_AreaItem_Organization_ID"_s)
            .Attributes({Caption(u"Organization"_s), NoHash()}).FieldAttributes({attr::NoSync()})
        .Property(u"LastModifiedDate"_s, &C::FLastModifiedDate, &C::SetLastModifiedDate)
            .Attributes({Caption(u"Last Modified Date"_s), NoHash()})
        .Property(u"AreaItemHashID"_s, &C::FAreaItemHashID, &C::SetAreaItemHashID)
            .Attributes({Caption(u"Area Item Hash ID"_s), NoHash()})
        .Property(u"NeedsIdentification"_s, &C::FNeedsIdentification, &C::SetNeedsIdentification)
            .Attributes({Caption(u"NeedsIdentification"_s)})
        .Property(u"Operating_Schedule"_s, &C::FOperating_Schedule, &C::SetOperating_Schedule)
            .Attributes({Caption(u"Operating Schedule"_s), Detail(true), NoHash()})
        .Property(u"Operating_ScheduleInPeak"_s, &C::FOperating_ScheduleInPeak, &C::SetOperating_ScheduleInPeak)
            .Attributes({Caption(u"Operating Schedule in peak demand"_s), Detail(true), NoHash()})
        .Property(u"ItemCount"_s, &C::FItemCount, &C::SetItemCount).Attributes({Caption(u"Item Count"_s), NoHash()})
        .Property(u"PowerDensityExempt"_s, &C::FPowerDensityExempt, &C::SetPowerDensityExempt)
            .Attributes({Caption(u"Power Density Exempt"_s), Group(u"General"_s), Detail(true), List(true), NoHash()})
        .Property(u"UseDeemedSavings"_s, &C::FUseDeemedSavings, &C::SetUseDeemedSavings)
            .Attributes({Caption(u"UseDeemedSavings"_s), Group(deemed), Detail(true)})
        .Property(u"DeemedSavingElectricity"_s, &C::FDeemedSavingElectricity, &C::SetDeemedSavingElectricity)
            .Attributes({Caption(u"Deemed Saving Electricity"_s), Group(deemed), Detail(true)})
        .Property(u"DeemedSavingGas"_s, &C::FDeemedSavingGas, &C::SetDeemedSavingGas)
            .Attributes({Caption(u"Deemed Saving Gas"_s), Group(deemed), Detail(true)})
        .Property(u"DeemedSavingOil"_s, &C::FDeemedSavingOil, &C::SetDeemedSavingOil)
            .Attributes({Caption(u"Deemed Saving Oil"_s), Group(deemed), Detail(true)})
        .Property(u"DeemedSavingWater"_s, &C::FDeemedSavingWater, &C::SetDeemedSavingWater)
            .Attributes({Caption(u"Deemed Saving Water"_s), Group(deemed), Detail(true)})
        .Property(u"DeemedSavingPropane"_s, &C::FDeemedSavingPropane, &C::SetDeemedSavingPropane)
        .Property(u"DeemedSavingOther"_s, &C::FDeemedSavingOther, &C::SetDeemedSavingOther)
        .Property(u"EnergyConsumptionRateElectricity"_s, &C::FEnergyConsumptionRateElectricity,
                  &C::SetEnergyConsumptionRateElectricity)
            .Attributes({Caption(u"Energy Consumption Rate Electricity"_s), Group(consumption), Detail(true)})
        .Property(u"EnergyConsumptionRateGas"_s, &C::FEnergyConsumptionRateGas, &C::SetEnergyConsumptionRateGas)
            .Attributes({Caption(u"Energy Consumption Rate Gas"_s), Group(consumption), Detail(true)})
        .Property(u"EnergyConsumptionRateOil"_s, &C::FEnergyConsumptionRateOil, &C::SetEnergyConsumptionRateOil)
            .Attributes({Caption(u"Energy Consumption Rate Oil"_s), Group(consumption), Detail(true)})
        .Property(u"EnergyConsumptionRateWater"_s, &C::FEnergyConsumptionRateWater, &C::SetEnergyConsumptionRateWater)
            .Attributes({Caption(u"Energy Consumption Rate Water"_s), Group(consumption), Detail(true)})
        .Property(u"EnergyConsumptionRatePropane"_s, &C::FEnergyConsumptionRatePropane, &C::SetEnergyConsumptionRatePropane)
        .Property(u"EnergyConsumptionRateOther"_s, &C::FEnergyConsumptionRateOther, &C::SetEnergyConsumptionRateOther)
        .Property(u"MeasureID"_s, &C::FMeasureID, &C::SetMeasureID).Attributes({NoHash()})
        .Property(u"AdditionalNote"_s, &C::FAdditionalNote, &C::SetAdditionalNote).Attributes({NoHash()})
        .Property(u"InstallerID"_s, &C::FInstallerID, &C::SetInstallerID).Attributes({NoHash()})
        .Property(u"Configuration"_s, &C::FConfiguration, &C::SetConfiguration).Attributes({NoHash()})
        .Property(u"History"_s, &C::FHistory, &C::SetHistory).Attributes({NoHash()})
        .Property(u"FilterProperty"_s, &C::FFilterProperty, &C::SetFilterProperty).Attributes({NoHash()})
        .List(u"ControlledItems"_s, &C::FControlledItems).MappedBy(u"Control"_s)
            .Attributes({Caption(u"Controlled Items"_s), Detail(false), List(false), NoHash()})
        .Property(u"ControlEnergyConsumptionRateSavingsPercentage"_s, &C::FControlEnergyConsumptionRateSavingsPercentage,
                  &C::SetControlEnergyConsumptionRateSavingsPercentage)
            .Attributes({Caption(u"Savings Electricity [%]"_s), Group(u"Control Savings"_s), Detail(true)})
        .Property(u"SUnlimited_1"_s, &C::FSUnlimited_1, &C::SetSUnlimited_1).Column(u"SUNLIMITED_1"_s).Length(-1)
        .Property(u"S8000_1"_s, &C::FS8000_1, &C::SetS8000_1).Column(u"S8000_1"_s).Length(8000)
        .Family(u"S100_"_s, &C::FS100_, &C::SetS100_).ColumnsAsNamed().Length(100)
        .Family(u"F"_s, &C::FF, &C::SetF)
        .Family(u"I"_s, &C::FI, &C::SetI)
        .Family(u"B"_s, &C::FB, &C::SetB)
        .Family(u"SExpressions"_s, &C::FSExpressions, &C::SetSExpressions).Attributes({NoHash()})
        .Field(u"FOtherCosts"_s, &C::FOtherCosts)
        .Build());
    // The reference may be kept by callers, since the static outlives the call.
    return info;
}

// Every save comes through here with its own reading of the clock; a pass over many items calls
// RenewHash instead, so that they share one time.
void TIBF_AreaItem::OnSaving()
{
    // The hash is calculated as an argument, before RenewHash writes anything, so it describes the
    // item as it was when saving began.
    RenewHash(MD5HashHelpers::CalculateItemHash(*this), TDateTime::Now());
}

// The time is stamped on every call, the hash only when it differs. With a stored hash of "a1",
// passing "a1" changes just the date, while passing "b2" changes both. The date is a plain store
// without notification, but the hash setter notifies and so can mark the current file as changed;
// the comparison keeps an unchanged hash from notifying at all.
void TIBF_AreaItem::RenewHash(const QString& currentHash, TDateTime now)
{
    // The call must name the base class: a plain OnSaving() would dispatch to this class's
    // override, which calls RenewHash again without end.
    TBOBaseObject::OnSaving();
    SetLastModifiedDate(now);
    if (currentHash != FAreaItemHashID)
        SetAreaItemHashID(currentHash);
}

// Overrides the empty list of the base, so code that holds only a TBOBaseObject gets this item's
// blocks without knowing its class.
QStringList TIBF_AreaItem::GetSExpressions() const
{
    return NonEmptyExpressionBlocks(FSExpressions);
}

namespace {
// The six fuel pairs with the given values in the fixed fuel order; a value without content counts as 0.
std::vector<TFuelConsumptionKeyValuePair> FuelPairs(std::initializer_list<NDouble> values)
{
    // Starts from a fresh set on each call, so callers may change the result without touching the
    // item.
    auto pairs = NewFuelConsumptionPairs();
    auto pair = pairs.begin();
    // The iterator is not checked against the end, so the list must not hold more values than
    // there are pairs; with fewer, the remaining pairs stay as they were created.
    for (const NDouble& value : values)
        (pair++)->value = value.GetValueOrDefault();
    return pairs;
}
}

// UseDeemedSavings is not looked at here: the stored values come back even when that flag is false
// or empty, and the caller has to decide whether they apply.
std::vector<TFuelConsumptionKeyValuePair> TIBF_AreaItem::GetDeemedSavings() const
{
    // The order is the contract: electricity, gas, oil, water, propane, other. Swapping two values
    // would compile and silently credit the wrong fuel.
    return FuelPairs({FDeemedSavingElectricity, FDeemedSavingGas, FDeemedSavingOil, FDeemedSavingWater,
                      FDeemedSavingPropane, FDeemedSavingOther});
}

// Neither the item count nor the control savings percentage is applied; the result holds the bare
// rates.
std::vector<TFuelConsumptionKeyValuePair> TIBF_AreaItem::GetFuelConsumptions() const
{
    // Electricity is unwrapped before the division, so an empty rate gives 0 / 1000 = 0, and a
    // stored 2500 gives 2.5. The field itself keeps 2500. The other five rates pass through
    // unscaled.
    return FuelPairs({FEnergyConsumptionRateElectricity.GetValueOrDefault() / 1000, FEnergyConsumptionRateGas,
                      FEnergyConsumptionRateOil, FEnergyConsumptionRateWater, FEnergyConsumptionRatePropane,
                      FEnergyConsumptionRateOther});
}
