/*
 * Carries a utility's values through editing: FromUtility reads them into a row and keeps a second
 * copy as loaded, and WriteUtilityRow later compares the two to decide which setters to call. Rows
 * from ForFuelType have no such copy and count as changed throughout. Reading the JSON brings the
 * month arrays to twelve entries, so they can be indexed by month.
 */
#include "screens/clientbuilding/UtilityData.h"

#include "model/Entities.h"
#include "platform/core/Trace.h"

void TJSONUtilityData::EnsureTwelveMonths()
{
    // resize works both ways: five stored figures get seven zeros after them, and of fourteen the
    // last two go. With twelve already there it changes nothing, so pointers into the arrays stay
    // valid.
    monthlyCosts.resize(kMonths, 0.0);
    monthlyUsages.resize(kMonths, 0.0);
}

TJSONUtilityData UtilityDataFromJson(const QString& text)
{
    TJSONUtilityData data = *jsonmodel::FromJson<TJSONUtilityData>(text);
    data.EnsureTwelveMonths();
    return data;
}

QString UtilityDataToJson(const TJSONUtilityData& data)
{
    return jsonmodel::ToJson(data);
}

JSONBuildingInfoFlags JSONBuildingInfoFlags::FromProgramText(const QString& text)
{
    // The flags default to false, so without this case an empty text could not stand for a program
    // that allows everything.
    if (text.isEmpty())
        return {true, true, true, true, true, true};
    return *jsonmodel::FromJson<JSONBuildingInfoFlags>(text);
}

std::unique_ptr<TControllerUtilityDTO> TControllerUtilityDTO::FromUtility(const std::shared_ptr<TIBF_Utility>& utility)
{
    auto row = std::make_unique<TControllerUtilityDTO>();
    row->providerName = utility->Name();
    row->fuelType = utility->FuelType();
    row->accountNumber = utility->AccountNumber().GetValueOrDefault();
    row->annualUsage = utility->Usage().GetValueOrDefault();
    row->annualCost = utility->Cost().GetValueOrDefault();
    row->annualCostPeak = utility->CostPeak().GetValueOrDefault();
    row->unitCost = utility->UnitCost().GetValueOrDefault();
    row->unitCostPeak = utility->UnitCostPeak().GetValueOrDefault();
    try {
        row->jsonData = UtilityDataFromJson(utility->JSONData().GetValueOrDefault());
    } catch (const jsonmodel::JsonModelError& error) {
        // The row starts from an empty record; the stored text stays unless the user edits the months.
        trace::Write(QStringLiteral("Utility data of %1 could not be read: %2").arg(utility->FuelType(), QString::fromUtf8(error.what())));
    }
    row->utility = utility;
    // Taken last, once all values including the JSON are in place; the cast copies the values
    // without utility and loaded.
    row->loaded = static_cast<const TUtilityValues&>(*row);
    return row;
}

std::unique_ptr<TControllerUtilityDTO> TControllerUtilityDTO::ForFuelType(const QString& fuelType)
{
    auto row = std::make_unique<TControllerUtilityDTO>();
    row->fuelType = fuelType;
    return row;
}

const QStringList& FuelTypes()
{
    static const QStringList types{QStringLiteral("Electricity"), QStringLiteral("Water"), QStringLiteral("Oil"),
                                   QStringLiteral("Gas"),         QStringLiteral("Propane"), QStringLiteral("Other")};
    return types;
}

QStringList OfferedFuelTypes(const JSONBuildingInfoFlags& flags, const std::vector<QString>& usedFuelTypes)
{
    // Paired with FuelTypes() by index, so both must keep one order: index 1 is Water in each, and
    // a row with "WATER" removes it from the offer even when its flag is set.
    const bool allowed[] = {flags.useFuelTypeElectricity, flags.useFuelTypeWater, flags.useFuelTypeOil,
                            flags.useFuelTypeGas,         flags.useFuelTypePropane, flags.useFuelTypeOther};
    QStringList offered;
    for (qsizetype i = 0; i < FuelTypes().size(); ++i) {
        const QString& type = FuelTypes()[i];
        const bool used = std::any_of(usedFuelTypes.begin(), usedFuelTypes.end(),
                                      [&](const QString& fuel) { return fuel.compare(type, Qt::CaseInsensitive) == 0; });
        if (allowed[i] && !used)
            offered << type;
    }
    return offered;
}

TUtilityRowTexts UtilityRowTexts(const TUtilityValues& row)
{
    QStringList missing;
    // A missing unit cost loads as 0, so a stored zero is reported in the same way.
    if (row.unitCost == 0)
        missing << QStringLiteral("UNIT COST NOT SET!");
    if (row.providerName.isEmpty())
        missing << QStringLiteral("VENDOR NOT SET!");
    return {QStringLiteral("%1 Vendor: %2").arg(row.fuelType, row.providerName),
            QStringLiteral("Account Number: %1").arg(row.accountNumber), missing.join(u' ').trimmed()};
}

void WriteUtilityRow(const TControllerUtilityDTO& row, TIBF_Utility& utility)
{
    // Without a loaded copy, before is null and each test below is true. With one, a unit cost
    // loaded as 0.12 and now 0.15 calls SetUnitCost alone, and a value the utility lacks is not
    // written while the row still has 0.
    const TUtilityValues* before = row.loaded ? &*row.loaded : nullptr;
    const auto changed = [before](auto TUtilityValues::*member, const TUtilityValues& now) {
        return !before || !(before->*member == now.*member);
    };
    if (changed(&TUtilityValues::providerName, row))
        utility.SetName(row.providerName);
    if (changed(&TUtilityValues::annualCost, row))
        utility.SetCost(row.annualCost);
    if (changed(&TUtilityValues::annualUsage, row))
        utility.SetUsage(row.annualUsage);
    if (changed(&TUtilityValues::annualCostPeak, row))
        utility.SetCostPeak(row.annualCostPeak);
    if (changed(&TUtilityValues::unitCost, row))
        utility.SetUnitCost(row.unitCost);
    if (changed(&TUtilityValues::unitCostPeak, row))
        utility.SetUnitCostPeak(row.unitCostPeak);
    if (changed(&TUtilityValues::accountNumber, row))
        utility.SetAccountNumber(row.accountNumber);
    // The record is compared and written whole: one altered month rewrites the text with the date
    // and all months.
    if (changed(&TUtilityValues::jsonData, row))
        utility.SetJSONData(UtilityDataToJson(row.jsonData));
}
