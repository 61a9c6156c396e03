// One piece of equipment in an area: a few named properties and generic value slots whose meaning
// the class mapping of its class identifier gives.
#pragma once

#include "model/BOBaseObject.h"
#include "model/BuildingFoundation.h"

class TIBF_Area;
class TIBF_ControlAreaItem;
class TIQF_Organization;

class TIBF_AreaItem : public TBOBaseObject {
    QIRA_CLASS(TIBF_AreaItem)
    QIRA_ID
    QIRA_PROPERTY(QString, ClassIdentifier)
    QIRA_PROPERTY(NString, MeasureUnit)
    QIRA_PROPERTY(QString, Name)
    QIRA_PROPERTY(NBool, IsRecommendationItem)
    QIRA_PROPERTY(NDouble, MaterialCost)
    QIRA_PROPERTY(NDouble, LaborCost)
    QIRA_PROPERTY(NDouble, MaintenanceCostPerYear)
    QIRA_PROPERTY(NDouble, UtilityUnitIncentive)
    QIRA_REFERENCE(TIBF_Area, Area)
    QIRA_REFERENCE(TIQF_Organization, Organization)
    QIRA_PLAIN_PROPERTY(TDateTime, LastModifiedDate)
    QIRA_PROPERTY(QString, AreaItemHashID)
    QIRA_PROPERTY(bool, NeedsIdentification)
    QIRA_PROPERTY(NDouble, Operating_Schedule)
    QIRA_PROPERTY(NDouble, Operating_ScheduleInPeak)
    QIRA_PROPERTY(NInt, ItemCount)
    QIRA_PROPERTY(NBool, PowerDensityExempt)
    QIRA_PROPERTY(NBool, UseDeemedSavings)
    QIRA_PROPERTY(NDouble, DeemedSavingElectricity)
    QIRA_PROPERTY(NDouble, DeemedSavingGas)
    QIRA_PROPERTY(NDouble, DeemedSavingOil)
    QIRA_PROPERTY(NDouble, DeemedSavingWater)
    QIRA_PROPERTY(NDouble, DeemedSavingPropane)
    QIRA_PROPERTY(NDouble, DeemedSavingOther)
    QIRA_PROPERTY(NDouble, EnergyConsumptionRateElectricity)
    QIRA_PROPERTY(NDouble, EnergyConsumptionRateGas)
    QIRA_PROPERTY(NDouble, EnergyConsumptionRateOil)
    QIRA_PROPERTY(NDouble, EnergyConsumptionRateWater)
    QIRA_PROPERTY(NDouble, EnergyConsumptionRatePropane)
    QIRA_PROPERTY(NDouble, EnergyConsumptionRateOther)
    QIRA_PROPERTY(NString, MeasureID)
    QIRA_PROPERTY(NString, AdditionalNote)
    QIRA_PROPERTY(NString, InstallerID)
    QIRA_PLAIN_PROPERTY(NString, Configuration)
    QIRA_PLAIN_PROPERTY(NString, History)
    QIRA_PROPERTY(NString, FilterProperty)
    QIRA_LIST(TIBF_ControlAreaItem, ControlledItems)
    QIRA_PROPERTY(NDouble, ControlEnergyConsumptionRateSavingsPercentage)
    QIRA_PROPERTY(NString, SUnlimited_1)
    QIRA_PROPERTY(NString, S8000_1)
    QIRA_FAMILY(NString, S100_, 50, Assign)
    QIRA_FAMILY(NDouble, F, 70, Assign)
    QIRA_FAMILY(NInt, I, 20, Assign)
    QIRA_FAMILY(NBool, B, 50, Assign)
    QIRA_FAMILY(NString, SExpressions, 10, Assign)
    NDouble FOtherCosts;  // stored and exchanged, without a property
public:
    // Renews the identity hash and the modification time before the item is stored.
    void OnSaving() override;
    // OnSaving with the identity hash of the item as it is now, already calculated, and the time
    // to stamp (one reading of the clock for a whole pass over a file's items).
    void RenewHash(const QString& currentHash, TDateTime now);
    QString GetClassIdentifier() const override { return FClassIdentifier; }
    QStringList GetSExpressions() const override;
    // Six pairs in the fixed fuel order; a value without content counts as 0.
    std::vector<TFuelConsumptionKeyValuePair> GetDeemedSavings() const;
    // As GetDeemedSavings over the consumption rates, with the electricity rate divided by 1000.
    std::vector<TFuelConsumptionKeyValuePair> GetFuelConsumptions() const;
};
