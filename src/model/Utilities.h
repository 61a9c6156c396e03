// Energy supply and use of a case file: utility accounts, their price tiers and operating schedules.
#pragma once

#include "model/BOBaseObject.h"

class TIBF_File;
class TIBF_TieredCost;

class TIBF_Utility : public TBOBaseObject {
    QIRA_CLASS(TIBF_Utility)
    QIRA_ID
    QIRA_PROPERTY(NDouble, Cost)
    QIRA_REFERENCE_AS(TIBF_File, _File, File, false, Assign)
    QIRA_PROPERTY(NDouble, Usage)
    QIRA_LIST(TIBF_TieredCost, TieredCosts)
    QIRA_PROPERTY(QString, Name)
    QIRA_PROPERTY(QString, FuelType)
    QIRA_PROPERTY(NDouble, UsagePeak)
    QIRA_PROPERTY(NDouble, CostPeak)
    QIRA_PROPERTY(NString, AccountNumber)
    QIRA_PROPERTY_AS(NString, JSONData, JSONDatd, Assign)
    QIRA_PROPERTY(NDouble, UnitCost)
    QIRA_PROPERTY(NDouble, UnitCostPeak)
};

// One price tier of a utility.
class TIBF_TieredCost : public TBOBaseObject {
    QIRA_CLASS(TIBF_TieredCost)
    QIRA_ID
    QIRA_PROPERTY(NDouble, CostPerUnit)
    QIRA_PROPERTY(NDouble, MaxUnit)
    QIRA_PROPERTY(QString, Name)
    QIRA_REFERENCE(TIBF_Utility, Utility)
};

// A named number of operating hours per year that areas and items of the file take over.
class TIBF_OperatingSchedule : public TBOBaseObject {
    QIRA_CLASS(TIBF_OperatingSchedule)
    QIRA_ID
    QIRA_PROPERTY(QString, Name)
    QIRA_REFERENCE_AS(TIBF_File, _File, File, false, Assign)
    QIRA_PROPERTY(NDouble, HoursPerYear)
    QIRA_PROPERTY(NDouble, HoursPerYearInPeak)
};
