// Transfer models of a proposal's computed result: per unique item, per area and per file, as served
// to report pages and stored with the file for the cloud service.
#pragma once

#include "model/json/JsonModel.h"
#include "model/json/RVXModel_User.h"

// One energyType's yearly figures for an item. For cost, the plain member is the share outside
// peak hours and the InPeak member stands beside it, so a whole year's saving needs both: 120
// plain and 30 in peak make 150, while GetTotalCostSavingsPerYear counts only the 120.
struct ProposalResultProjectionUniqueItemEnergySavings {
    QString energyType;
    jsonmodel::Lenient<double> energySavingsPerYear;
    jsonmodel::Lenient<double> energySavingsPerYearInPeak;
    jsonmodel::Lenient<double> energyCostSavingsPerYear;
    jsonmodel::Lenient<double> energyCostSavingsPerYearInPeak;
    jsonmodel::Lenient<double> originalEnergyConsumptionPerYear;
    jsonmodel::Lenient<double> originalEnergyConsumptionPerYearInPeak;
    // This figure has no InPeak partner. The useDeemedSavings flag is kept one level up, on the
    // item that owns this entry, so it applies to the item's fuels together.
    jsonmodel::Lenient<double> deemedSavingsPerYear;

    static constexpr auto JsonFields()
    {
        using M = ProposalResultProjectionUniqueItemEnergySavings;
        using jsonmodel::Field;
        // Each Field ties a JSON key to a member. A member without a Field stays out of the
        // document, and a changed key no longer matches text stored under the old one, so renaming
        // a member is harmless only while its key stays as it is.
        return std::tuple(Field("energyType", &M::energyType), Field("energySavingsPerYear", &M::energySavingsPerYear),
                          Field("energySavingsPerYearInPeak", &M::energySavingsPerYearInPeak),
                          Field("energyCostSavingsPerYear", &M::energyCostSavingsPerYear),
                          Field("energyCostSavingsPerYearInPeak", &M::energyCostSavingsPerYearInPeak),
                          Field("originalEnergyConsumptionPerYear", &M::originalEnergyConsumptionPerYear),
                          Field("originalEnergyConsumptionPerYearInPeak", &M::originalEnergyConsumptionPerYearInPeak),
                          Field("deemedSavingsPerYear", &M::deemedSavingsPerYear));
    }
};

// One area's share of an item, held in the item's occurences list. The counts and schedules belong
// to that area alone, so the same item in two areas takes two entries.
struct ProposalResultProjectionToUniqueItemOccurence {
    QString area;
    QString areaCompareId;
    jsonmodel::Lenient<qint32> existingCount;
    jsonmodel::Lenient<qint32> recommendedCount;
    jsonmodel::Lenient<double> operatingSchedule;
    jsonmodel::Lenient<double> operatingScheduleInPeak;
    jsonmodel::Lenient<qint32> availableIndicator;
    // Kept as text, not as the TDateTime the stage models use, so the model passes on whatever
    // format the filling code chose and cannot compare or check it.
    QString installationDateTime;

    static constexpr auto JsonFields()
    {
        using M = ProposalResultProjectionToUniqueItemOccurence;
        using jsonmodel::Field;
        return std::tuple(Field("area", &M::area), Field("areaCompareId", &M::areaCompareId),
                          Field("existingCount", &M::existingCount), Field("recommendedCount", &M::recommendedCount),
                          Field("operatingSchedule", &M::operatingSchedule),
                          Field("operatingScheduleInPeak", &M::operatingScheduleInPeak),
                          Field("availableIndicator", &M::availableIndicator),
                          Field("installationDateTime", &M::installationDateTime));
    }
};

// A caption and a link for one photo of an item. The uri is plain text here; the model neither
// loads nor checks it.
struct ProposalResultProjectionToUniqueItemPhotoURI {
    QString text;
    QString uri;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("text", &ProposalResultProjectionToUniqueItemPhotoURI::text),
                          jsonmodel::Field("uri", &ProposalResultProjectionToUniqueItemPhotoURI::uri));
    }
};

// The row type of both uniqueItemProjections and areaProjections in ProposalResultProjections, so
// a member or key changed here alters both lists. It carries computed results: apart from the sum
// over fuels, nothing in it is derived from its other members.
struct ProposalResultProjectionToUniqueItem {
    QString name;
    QString measureID;
    QString classIdentifier;
    jsonmodel::Lenient<qint32> count;
    QString originalName;
    QString originalMeasureID;
    jsonmodel::Lenient<qint32> originalCount;
    // Costs and prices are two separate sets, each with a material, an installation and a total
    // part. The totals are stored, not added up: setting materialCost to 40 and installationCost
    // to 25 leaves totalCost as it was, so the filling code must set all three together.
    jsonmodel::Lenient<double> materialCost;
    jsonmodel::Lenient<double> installationCost;
    jsonmodel::Lenient<double> totalCost;
    jsonmodel::Lenient<double> materialPrice;
    jsonmodel::Lenient<double> installationPrice;
    jsonmodel::Lenient<double> totalPrice;
    jsonmodel::Lenient<double> taxMaterial;
    jsonmodel::Lenient<double> taxInstallation;
    // One entry for each fuel. Entries are not merged by energyType, so a fuel listed twice, with
    // 70 and 50, counts as 120 in GetTotalCostSavingsPerYear.
    OwnedList<ProposalResultProjectionUniqueItemEnergySavings> energySavingsAndCostPerYear;
    // Stored as computed elsewhere; it does not follow when the costs or the fuel entries above
    // change.
    jsonmodel::Lenient<double> simplePaybackYears;
    jsonmodel::Lenient<bool> useDeemedSavings;
    jsonmodel::Lenient<bool> hasExistingItem;
    jsonmodel::Lenient<bool> hasRecommendedItem;
    jsonmodel::Lenient<bool> isAssociatedItem;
    // The item's count is not tied to this list: adding an occurrence leaves count and
    // originalCount untouched.
    OwnedList<ProposalResultProjectionToUniqueItemOccurence> occurences;
    QString existingNote;
    OwnedList<ProposalResultProjectionToUniqueItemPhotoURI> existingPhotos;
    QString recommendedNote;
    QString recommendedMeasureID;
    QString recommendedTransformationID;
    QString associatedMeasureID;
    QString associatedTransformationID;

    // The money saved a year outside peak hours, summed over the fuels; 0 without fuels.
    double GetTotalCostSavingsPerYear() const;

    static constexpr auto JsonFields()
    {
        using M = ProposalResultProjectionToUniqueItem;
        using jsonmodel::Field;
        return std::tuple(Field("name", &M::name), Field("measureID", &M::measureID),
                          Field("classIdentifier", &M::classIdentifier), Field("count", &M::count),
                          Field("originalName", &M::originalName), Field("originalMeasureID", &M::originalMeasureID),
                          Field("originalCount", &M::originalCount), Field("materialCost", &M::materialCost),
                          Field("installationCost", &M::installationCost), Field("totalCost", &M::totalCost),
                          Field("materialPrice", &M::materialPrice), Field("installationPrice", &M::installationPrice),
                          Field("totalPrice", &M::totalPrice), Field("taxMaterial", &M::taxMaterial),
                          Field("taxInstallation", &M::taxInstallation),
                          Field("energySavingsAndCostPerYear", &M::energySavingsAndCostPerYear),
                          Field("simplePaybackYears", &M::simplePaybackYears),
                          Field("useDeemedSavings", &M::useDeemedSavings), Field("hasExistingItem", &M::hasExistingItem),
                          Field("hasRecommendedItem", &M::hasRecommendedItem),
                          Field("isAssociatedItem", &M::isAssociatedItem), Field("occurences", &M::occurences),
                          Field("existingNote", &M::existingNote), Field("existingPhotos", &M::existingPhotos),
                          Field("recommenedNote", &M::recommendedNote),
                          Field("recommendedMeasureID", &M::recommendedMeasureID),
                          Field("recommendedTransformationID", &M::recommendedTransformationID),
                          Field("associatedMeasureID", &M::associatedMeasureID),
                          Field("associatedTransformationID", &M::associatedTransformationID));
    }
};

// An amount in three parts that are stored side by side. Neither netCost nor totalCost is
// recomputed when margin changes, so the three must be filled consistently.
struct ProposalCostItem {
    jsonmodel::Lenient<double> netCost;
    jsonmodel::Lenient<double> margin;
    jsonmodel::Lenient<double> totalCost;

    static constexpr auto JsonFields()
    {
        using M = ProposalCostItem;
        using jsonmodel::Field;
        return std::tuple(Field("netCost", &M::netCost), Field("margin", &M::margin), Field("totalCost", &M::totalCost));
    }
};

// One fuel's value in a FuelValues list. The lists hold such pairs instead of a JSON object with
// the fuels as keys, so nothing here prevents the same energyType from appearing twice.
struct ProposalResultProjectionToFileEnergyKeyValuePair {
    QString energyType;
    jsonmodel::Lenient<double> value;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("energyType", &ProposalResultProjectionToFileEnergyKeyValuePair::energyType),
                          jsonmodel::Field("value", &ProposalResultProjectionToFileEnergyKeyValuePair::value));
    }
};

// The result for the whole file: cost blocks, overall figures and values split by fuel. The
// figures are stored as given and not derived from the item projections, so both have to come from
// the same calculation to agree.
struct ProposalResultProjectionToFile {
    using FuelValues = OwnedList<ProposalResultProjectionToFileEnergyKeyValuePair>;

    // Each cost block is held through Owned and not by value, so a missing block differs from one
    // with three zeros; test it before reading its members.
    Owned<ProposalCostItem> totalItemCost;
    Owned<ProposalCostItem> totalInstallationCost;
    Owned<ProposalCostItem> incentiveAmount;
    Owned<ProposalCostItem> proposalIncentiveAmount;
    Owned<ProposalCostItem> proposalFundingSourceIncentiveAmount;
    Owned<ProposalCostItem> proposalTotalAdditonalCosts;
    jsonmodel::Lenient<double> savingsPerYear;
    jsonmodel::Lenient<double> simplePaybackYears;
    jsonmodel::Lenient<double> SIR;
    jsonmodel::Lenient<double> NPV;
    // Four measures, each once outside and once in peak hours, give the eight lists. They are
    // independent, so match entries by energyType and not by position: one list may lack a fuel
    // that another has.
    FuelValues energyCostSavingsPerYearNonPeak;
    FuelValues totalEnergyReductionPerYearNonPeak;
    FuelValues totalEnergySavingsOfControlsPerYearNonPeak;
    FuelValues energyCostSavingsOfControlsPerYearNonPeak;
    FuelValues energyCostSavingsPerYearInPeak;
    FuelValues totalEnergyReductionPerYearInPeak;
    FuelValues totalEnergySavingsOfControlsPerYearInPeak;
    FuelValues energyCostSavingsOfControlsPerYearInPeak;

    static constexpr auto JsonFields()
    {
        using M = ProposalResultProjectionToFile;
        using jsonmodel::Field;
        // Six of the fuel lists have keys that differ from their members: the cost savings drop
        // "energyCost", and the reductions and the energy savings of controls drop "total". For
        // example, energyCostSavingsPerYearInPeak is stored as "savingsPerYearInPeak". Only the
        // two lists of cost savings of controls keep the member's name, so look up the key here
        // when tracing a value in the document.
        return std::tuple(
            Field("totalItemCost", &M::totalItemCost), Field("totalInstallationCost", &M::totalInstallationCost),
            Field("incentiveAmount", &M::incentiveAmount), Field("proposalIncentiveAmount", &M::proposalIncentiveAmount),
            Field("proposalFundingSourceIncentiveAmount", &M::proposalFundingSourceIncentiveAmount),
            Field("proposalTotalAdditonalCosts", &M::proposalTotalAdditonalCosts),
            Field("savingsPerYear", &M::savingsPerYear), Field("simplePaybackYears", &M::simplePaybackYears),
            Field("SIR", &M::SIR), Field("NPV", &M::NPV),
            Field("savingsPerYearNonPeak", &M::energyCostSavingsPerYearNonPeak),
            Field("energyReductionPerYearNonPeak", &M::totalEnergyReductionPerYearNonPeak),
            Field("energySavingsOfControlsPerYearNonPeak", &M::totalEnergySavingsOfControlsPerYearNonPeak),
            Field("energyCostSavingsOfControlsPerYearNonPeak", &M::energyCostSavingsOfControlsPerYearNonPeak),
            Field("savingsPerYearInPeak", &M::energyCostSavingsPerYearInPeak),
            Field("energyReductionPerYearInPeak", &M::totalEnergyReductionPerYearInPeak),
            Field("energySavingsOfControlsPerYearInPeak", &M::totalEnergySavingsOfControlsPerYearInPeak),
            Field("energyCostSavingsOfControlsPerYearInPeak", &M::energyCostSavingsOfControlsPerYearInPeak));
    }
};

// A named amount, used for both the additional costs and the additional savings of a proposal. The
// entry does not say which it is; only the list that holds it does.
struct ProposalResultCostItem {
    QString name;
    jsonmodel::Lenient<double> value;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("name", &ProposalResultCostItem::name),
                          jsonmodel::Field("value", &ProposalResultCostItem::value));
    }
};

struct ProposalClientInfo {
    QString Company;
    QString FirstName;
    QString LastName;
    QString StreetAddress1;
    QString StreetAddress2;
    QString SuiteOrUnit;
    QString City;
    QString State;
    QString Zip;

    static constexpr auto JsonFields()
    {
        using M = ProposalClientInfo;
        using jsonmodel::Field;
        // These keys start with a capital, unlike "proposalID" or "clientInfo" in the enclosing
        // result. Keep the exact spelling, as it is part of the document.
        return std::tuple(Field("Company", &M::Company), Field("FirstName", &M::FirstName),
                          Field("LastName", &M::LastName), Field("StreetAddress1", &M::StreetAddress1),
                          Field("StreetAddress2", &M::StreetAddress2), Field("SuiteOrUnit", &M::SuiteOrUnit),
                          Field("City", &M::City), Field("State", &M::State), Field("Zip", &M::Zip));
    }
};

// Both values are free text to this model, so an unknown type or status is carried along and not
// rejected.
struct ProposalBuildingInfo {
    QString BuildingType;
    QString BuildingStatus;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("BuildingType", &ProposalBuildingInfo::BuildingType),
                          jsonmodel::Field("BuildingStatus", &ProposalBuildingInfo::BuildingStatus));
    }
};

// The complete result of one proposal and the root of the models above: items, areas and the
// file's figures, with the client, the building and the user they belong to.
struct ProposalResultProjections {
    QString proposalID;
    QString proposalName;
    QString proposalDescription;
    OwnedList<ProposalResultProjectionToUniqueItem> uniqueItemProjections;
    // Areas reuse the item's row type, so code that handles a row must know from which list it
    // came.
    OwnedList<ProposalResultProjectionToUniqueItem> areaProjections;
    Owned<ProposalResultProjectionToFile> fileProjection;
    // Plain texts held by value, so unlike the OwnedList members there is no null entry to test
    // for.
    std::vector<QString> usedButMissingUtilities;
    Owned<ProposalClientInfo> clientInfo;
    Owned<ProposalBuildingInfo> buildingInfo;
    QString fileID;
    OwnedList<ProposalResultCostItem> additionalCostItems;
    OwnedList<ProposalResultCostItem> additionalSavingsItems;
    // Text, like installationDateTime, so the format is up to the code that fills it.
    QString lastChanged;
    QString lastChangedUserOID;
    Owned<TRVXModel_User> userData;

    // "fileHash" is always written empty: the result is uploaded and served to report pages, so it
    // must never carry the user's password, in whatever encoding.
    static constexpr auto JsonFields()
    {
        using M = ProposalResultProjections;
        using jsonmodel::Field;
        // The last element has no member behind it; it only puts its key into the document. A new
        // member needs its Field in this tuple to be stored at all.
        return std::tuple(Field("proposalID", &M::proposalID), Field("proposalName", &M::proposalName),
                          Field("proposalDescription", &M::proposalDescription),
                          Field("uniqueItemProjections", &M::uniqueItemProjections),
                          Field("areaProjections", &M::areaProjections), Field("fileProjection", &M::fileProjection),
                          Field("usedButMissingUtilities", &M::usedButMissingUtilities),
                          Field("clientInfo", &M::clientInfo), Field("buildingInfo", &M::buildingInfo),
                          Field("fileID", &M::fileID), Field("additionalCostItems", &M::additionalCostItems),
                          Field("additionalSavingsItems", &M::additionalSavingsItems),
                          Field("lastChanged", &M::lastChanged), Field("lastChangedUserOID", &M::lastChangedUserOID),
                          Field("userData", &M::userData), jsonmodel::EmptyTextField{"fileHash"});
    }
};

// Several proposals' results in one document. The list sits under "items" so that the document's
// root is an object, as with the other models, and not a bare array.
struct AllProposalResults {
    OwnedList<ProposalResultProjections> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &AllProposalResults::items)); }
};
