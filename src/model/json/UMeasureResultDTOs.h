// Transfer models of a proposal's computed result: per unique item, per area and per file, as served
// to report pages and stored with the file for the cloud service.
#pragma once

#include "model/json/JsonModel.h"
#include "model/json/RVXModel_User.h"

struct ProposalResultProjectionUniqueItemEnergySavings : jsonmodel::KeepsUnreadValues {
    QString energyType;
    double energySavingsPerYear = 0;
    double energySavingsPerYearInPeak = 0;
    double energyCostSavingsPerYear = 0;
    double energyCostSavingsPerYearInPeak = 0;
    double originalEnergyConsumptionPerYear = 0;
    double originalEnergyConsumptionPerYearInPeak = 0;
    double deemedSavingsPerYear = 0;

    static constexpr auto JsonFields()
    {
        using M = ProposalResultProjectionUniqueItemEnergySavings;
        using jsonmodel::Field;
        return std::tuple(Field("energyType", &M::energyType), Field("energySavingsPerYear", &M::energySavingsPerYear),
                          Field("energySavingsPerYearInPeak", &M::energySavingsPerYearInPeak),
                          Field("energyCostSavingsPerYear", &M::energyCostSavingsPerYear),
                          Field("energyCostSavingsPerYearInPeak", &M::energyCostSavingsPerYearInPeak),
                          Field("originalEnergyConsumptionPerYear", &M::originalEnergyConsumptionPerYear),
                          Field("originalEnergyConsumptionPerYearInPeak", &M::originalEnergyConsumptionPerYearInPeak),
                          Field("deemedSavingsPerYear", &M::deemedSavingsPerYear));
    }
};

struct ProposalResultProjectionToUniqueItemOccurence : jsonmodel::KeepsUnreadValues {
    QString area;
    QString areaCompareId;
    qint32 existingCount = 0;
    qint32 recommendedCount = 0;
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    qint32 availableIndicator = 0;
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

struct ProposalResultProjectionToUniqueItemPhotoURI : jsonmodel::KeepsUnreadValues {
    QString text;
    QString uri;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("text", &ProposalResultProjectionToUniqueItemPhotoURI::text),
                          jsonmodel::Field("uri", &ProposalResultProjectionToUniqueItemPhotoURI::uri));
    }
};

struct ProposalResultProjectionToUniqueItem : jsonmodel::KeepsUnreadValues {
    QString name;
    QString measureID;
    QString classIdentifier;
    qint32 count = 0;
    QString originalName;
    QString originalMeasureID;
    qint32 originalCount = 0;
    double materialCost = 0;
    double installationCost = 0;
    double totalCost = 0;
    double materialPrice = 0;
    double installationPrice = 0;
    double totalPrice = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    OwnedList<ProposalResultProjectionUniqueItemEnergySavings> energySavingsAndCostPerYear;
    double simplePaybackYears = 0;
    bool useDeemedSavings = false;
    bool hasExistingItem = false;
    bool hasRecommendedItem = false;
    bool isAssociatedItem = false;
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

struct ProposalCostItem : jsonmodel::KeepsUnreadValues {
    double netCost = 0;
    double margin = 0;
    double totalCost = 0;

    static constexpr auto JsonFields()
    {
        using M = ProposalCostItem;
        using jsonmodel::Field;
        return std::tuple(Field("netCost", &M::netCost), Field("margin", &M::margin), Field("totalCost", &M::totalCost));
    }
};

struct ProposalResultProjectionToFileEnergyKeyValuePair : jsonmodel::KeepsUnreadValues {
    QString energyType;
    double value = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("energyType", &ProposalResultProjectionToFileEnergyKeyValuePair::energyType),
                          jsonmodel::Field("value", &ProposalResultProjectionToFileEnergyKeyValuePair::value));
    }
};

struct ProposalResultProjectionToFile : jsonmodel::KeepsUnreadValues {
    using FuelValues = OwnedList<ProposalResultProjectionToFileEnergyKeyValuePair>;

    Owned<ProposalCostItem> totalItemCost;
    Owned<ProposalCostItem> totalInstallationCost;
    Owned<ProposalCostItem> incentiveAmount;
    Owned<ProposalCostItem> proposalIncentiveAmount;
    Owned<ProposalCostItem> proposalFundingSourceIncentiveAmount;
    Owned<ProposalCostItem> proposalTotalAdditonalCosts;
    double savingsPerYear = 0;
    double simplePaybackYears = 0;
    double SIR = 0;
    double NPV = 0;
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

struct ProposalResultCostItem : jsonmodel::KeepsUnreadValues {
    QString name;
    double value = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("name", &ProposalResultCostItem::name),
                          jsonmodel::Field("value", &ProposalResultCostItem::value));
    }
};

struct ProposalClientInfo : jsonmodel::KeepsUnreadValues {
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
        return std::tuple(Field("Company", &M::Company), Field("FirstName", &M::FirstName),
                          Field("LastName", &M::LastName), Field("StreetAddress1", &M::StreetAddress1),
                          Field("StreetAddress2", &M::StreetAddress2), Field("SuiteOrUnit", &M::SuiteOrUnit),
                          Field("City", &M::City), Field("State", &M::State), Field("Zip", &M::Zip));
    }
};

struct ProposalBuildingInfo : jsonmodel::KeepsUnreadValues {
    QString BuildingType;
    QString BuildingStatus;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("BuildingType", &ProposalBuildingInfo::BuildingType),
                          jsonmodel::Field("BuildingStatus", &ProposalBuildingInfo::BuildingStatus));
    }
};

struct ProposalResultProjections : jsonmodel::KeepsUnreadValues {
    QString proposalID;
    QString proposalName;
    QString proposalDescription;
    OwnedList<ProposalResultProjectionToUniqueItem> uniqueItemProjections;
    OwnedList<ProposalResultProjectionToUniqueItem> areaProjections;
    Owned<ProposalResultProjectionToFile> fileProjection;
    std::vector<QString> usedButMissingUtilities;
    Owned<ProposalClientInfo> clientInfo;
    Owned<ProposalBuildingInfo> buildingInfo;
    QString fileID;
    OwnedList<ProposalResultCostItem> additionalCostItems;
    OwnedList<ProposalResultCostItem> additionalSavingsItems;
    QString lastChanged;
    QString lastChangedUserOID;
    Owned<TRVXModel_User> userData;

    // "fileHash" is always written empty: the result is uploaded and served to report pages, so it
    // must never carry the user's password, in whatever encoding.
    static constexpr auto JsonFields()
    {
        using M = ProposalResultProjections;
        using jsonmodel::Field;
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

struct AllProposalResults : jsonmodel::KeepsUnreadValues {
    OwnedList<ProposalResultProjections> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &AllProposalResults::items)); }
};
