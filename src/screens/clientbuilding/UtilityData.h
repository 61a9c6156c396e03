// The utility rows of the building information screen: the data carrier of one row with the
// utility it stands for, the bill date and monthly figures kept as JSON in the utility, the fuel
// types a program allows, what a row shows, and writing a row back into its utility.
#pragma once

#include "model/json/JsonModel.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TIBF_Utility;

// The bill date and the monthly cost and usage (index 0 = January), stored in TIBF_Utility.JSONData.
struct TJSONUtilityData {
    static constexpr int kMonths = 12;
    TDateTime date;  // 0: not set
    std::vector<double> monthlyCosts = std::vector<double>(kMonths, 0.0);
    std::vector<double> monthlyUsages = std::vector<double>(kMonths, 0.0);

    static constexpr auto JsonFields()
    {
        using M = TJSONUtilityData;
        using jsonmodel::Field;
        return std::tuple(Field("date", &M::date), Field("monthlyCosts", &M::monthlyCosts),
                          Field("monthlyUsages", &M::monthlyUsages));
    }
    // Both arrays exactly twelve entries: missing ones 0, those beyond December dropped.
    void EnsureTwelveMonths();
    bool operator==(const TJSONUtilityData&) const = default;
};

// The empty text gives a fresh record; text that is no such JSON throws jsonmodel::JsonModelError.
TJSONUtilityData UtilityDataFromJson(const QString& text);
QString UtilityDataToJson(const TJSONUtilityData& data);

// Which fuel types a program offers, read from its BuildingInfoFlags text: an empty text allows
// all six, a key the text lacks counts as not allowed.
struct JSONBuildingInfoFlags {
    bool useFuelTypeElectricity = false;
    bool useFuelTypeWater = false;
    bool useFuelTypeOil = false;
    bool useFuelTypeGas = false;
    bool useFuelTypePropane = false;
    bool useFuelTypeOther = false;

    static constexpr auto JsonFields()
    {
        using M = JSONBuildingInfoFlags;
        using jsonmodel::Field;
        return std::tuple(Field("useFuelTypeElectricity", &M::useFuelTypeElectricity),
                          Field("useFuelTypeWater", &M::useFuelTypeWater), Field("useFuelTypeOil", &M::useFuelTypeOil),
                          Field("useFuelTypeGas", &M::useFuelTypeGas), Field("useFuelTypePropane", &M::useFuelTypePropane),
                          Field("useFuelTypeOther", &M::useFuelTypeOther));
    }
    static JSONBuildingInfoFlags FromProgramText(const QString& text);
};

// The values a row edits, as the dialog and the list see them (a missing value of the utility reads as 0).
struct TUtilityValues {
    QString providerName;  // the vendor, stored as the utility's Name
    QString accountNumber;
    QString fuelType;
    double annualUsage = 0;
    double annualCost = 0;
    double annualCostPeak = 0;
    double unitCost = 0;
    double unitCostPeak = 0;
    TJSONUtilityData jsonData;
    bool operator==(const TUtilityValues&) const = default;
};

// One row of the screen: its values, and the utility it was loaded from with the values as loaded
// (none for a row added on this visit), so that each row writes into its own utility and only
// what the user changed.
struct TControllerUtilityDTO : TUtilityValues {
    std::shared_ptr<TIBF_Utility> utility;
    std::optional<TUtilityValues> loaded;

    static std::unique_ptr<TControllerUtilityDTO> FromUtility(const std::shared_ptr<TIBF_Utility>& utility);
    static std::unique_ptr<TControllerUtilityDTO> ForFuelType(const QString& fuelType);
};

// The fuel types in the order the picker offers them, each once.
const QStringList& FuelTypes();
// The program's allowed fuel types that no row has yet (compared without regard to case).
QStringList OfferedFuelTypes(const JSONBuildingInfoFlags& flags, const std::vector<QString>& usedFuelTypes);

// What a row of the list shows.
struct TUtilityRowTexts {
    QString text;
    QString accountLine;
    QString missing;  // empty when nothing required is missing
};
TUtilityRowTexts UtilityRowTexts(const TUtilityValues& row);

// Writes the row into `utility`: every value for a row added on this visit, else only the values
// the user changed, so that a visit without edits leaves the utility (and the file) untouched.
void WriteUtilityRow(const TControllerUtilityDTO& row, TIBF_Utility& utility);
