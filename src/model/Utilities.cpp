/*
 * Describes the three model classes to the run-time type system: which table column holds the id,
 * which field and setter stand behind each property name, and how the objects refer to each other.
 * Each description is built on the first call of its function and kept for the rest of the run.
 * The names given here are texts, so renaming a field, a property or a reference means changing
 * them by hand.
 */
#include "model/Entities.h"

using namespace Qt::StringLiterals;

const rtti::ClassInfo& TIBF_Utility::StaticClassInfo()
{
    using C = TIBF_Utility;
    // FieldName() stands where the field is not simply "F" plus the property name: "_File" lives
    // in FFile and "JSONData" in FJSONDatd. MappedBy(u"Utility") names the reference in
    // TIBF_TieredCost that leads back here.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_Utility"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_Utility_ID"_s)
        .Property(u"Cost"_s, &C::FCost, &C::SetCost)
        .Reference(u"_File"_s, &C::FFile, &C::Set_File).FieldName(u"FFile"_s).Join(u"IBF_Utility_File_ID"_s)
        .Property(u"Usage"_s, &C::FUsage, &C::SetUsage)
        .List(u"TieredCosts"_s, &C::FTieredCosts).MappedBy(u"Utility"_s)
        .Property(u"Name"_s, &C::FName, &C::SetName)
        .Property(u"FuelType"_s, &C::FFuelType, &C::SetFuelType)
            .Attributes({attr::Make<ValueListAttribute>(u"IBF_FuelType"_s, false)})
        .Property(u"UsagePeak"_s, &C::FUsagePeak, &C::SetUsagePeak)
        .Property(u"CostPeak"_s, &C::FCostPeak, &C::SetCostPeak)
        .Property(u"AccountNumber"_s, &C::FAccountNumber, &C::SetAccountNumber)
        .Property(u"JSONData"_s, &C::FJSONDatd, &C::SetJSONData).FieldName(u"FJSONDatd"_s)
        .Property(u"UnitCost"_s, &C::FUnitCost, &C::SetUnitCost)
        .Property(u"UnitCostPeak"_s, &C::FUnitCostPeak, &C::SetUnitCostPeak)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_TieredCost::StaticClassInfo()
{
    using C = TIBF_TieredCost;
    // The reference name "Utility" must stay equal to the MappedBy() text of the TieredCosts list
    // in TIBF_Utility.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_TieredCost"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_TieredCost_ID"_s)
        .Property(u"CostPerUnit"_s, &C::FCostPerUnit, &C::SetCostPerUnit)
        .Property(u"MaxUnit"_s, &C::FMaxUnit, &C::SetMaxUnit)
        .Property(u"Name"_s, &C::FName, &C::SetName)
        .Reference(u"Utility"_s, &C::FUtility, &C::SetUtility).Join(u"IBF_TieredCost_Utility_ID"_s)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_OperatingSchedule::StaticClassInfo()
{
    using C = TIBF_OperatingSchedule;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_OperatingSchedule"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_OperatingSchedule_ID"_s)
        .Property(u"Name"_s, &C::FName, &C::SetName)
        .Reference(u"_File"_s, &C::FFile, &C::Set_File).FieldName(u"FFile"_s).Join(u"IBF_OperatingSchedule_File_ID"_s)
        .Property(u"HoursPerYear"_s, &C::FHoursPerYear, &C::SetHoursPerYear)
        .Property(u"HoursPerYearInPeak"_s, &C::FHoursPerYearInPeak, &C::SetHoursPerYearInPeak)
        .Build());
    return info;
}
