// Transfer models of the assigned-files answer: one descriptor per case file assigned to the user.
// The synchronisation uses the descriptor's `id` and `fileInfo.fileType`; the rest is read as sent.
#pragma once

#include "model/json/JsonModel.h"

// The user is an object with one key in the JSON, not a bare text, which is why this one-field
// model exists. The owner and both user lists of the file information share it.
struct TRVXModel_UserAssignment {
    QString userID;

    // Pairs each JSON key with the member it fills. A member left out of this tuple is unknown to
    // the JSON code, so a new field needs an entry here as well as its declaration.
    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("userID", &TRVXModel_UserAssignment::userID)); }
};

struct TRVXModel_FileInfo {
    QString fileId;
    QString fileType;
    QString fileState;
    // Kept as the text received; no date is parsed, so an odd format does not fail the reading
    // here.
    QString lastUpdated;
    // Can be null, unlike the lists below, which are merely empty when there is nothing in them;
    // test it before use.
    Owned<TRVXModel_UserAssignment> owner;
    OwnedList<TRVXModel_UserAssignment> AssignedTo;
    OwnedList<TRVXModel_UserAssignment> VisibleTo;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_FileInfo;
        using jsonmodel::Field;
        // The keys mix letter case ("fileId" but "AssignedTo"), and the member names follow them.
        // Renaming a member is harmless as long as its key text stays as it is.
        return std::tuple(Field("fileId", &M::fileId), Field("fileType", &M::fileType), Field("fileState", &M::fileState),
                          Field("lastUpdated", &M::lastUpdated), Field("owner", &M::owner),
                          Field("AssignedTo", &M::AssignedTo), Field("VisibleTo", &M::VisibleTo));
    }
};

struct TRVXModel_FileClientInfo {
    QString company;
    QString street;
    QString state;
    QString city;
    // Text rather than a number, so that leading zeros survive: "01234" would become 1234.
    QString zip;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_FileClientInfo;
        using jsonmodel::Field;
        return std::tuple(Field("company", &M::company), Field("street", &M::street), Field("state", &M::state),
                          Field("city", &M::city), Field("zip", &M::zip));
    }
};

// The numbers start at zero, so a zero sent by the service cannot be told from a value that was
// never filled in.
struct TRVXModel_FileStatistics {
    qint32 areaCount = 0;
    qint32 areaItemCount = 0;
    double AuditEnergyUsageElectricity = 0;
    double AuditEnergyUsageOil = 0;
    double AuditEnergyUsageGas = 0;
    double AuditEnergyUsageWater = 0;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_FileStatistics;
        using jsonmodel::Field;
        return std::tuple(Field("areaCount", &M::areaCount), Field("areaItemCount", &M::areaItemCount),
                          Field("AuditEnergyUsageElectricity", &M::AuditEnergyUsageElectricity),
                          Field("AuditEnergyUsageOil", &M::AuditEnergyUsageOil),
                          Field("AuditEnergyUsageGas", &M::AuditEnergyUsageGas),
                          Field("AuditEnergyUsageWater", &M::AuditEnergyUsageWater));
    }
};

// One labelled number; the building information uses it for both its proposed and its real
// densities.
struct TRVXModel_PowerDensity {
    QString Tag;
    double Value = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("Tag", &TRVXModel_PowerDensity::Tag),
                          jsonmodel::Field("Value", &TRVXModel_PowerDensity::Value));
    }
};

struct TRVXModel_BuildingInfo {
    QString BuildingType;
    QString FacilityLabel;
    double TotalArea = 0;
    // Zero also stands for a year that was not filled in, so test it before working out an age:
    // 2020 - 0 would give 2020 years.
    qint32 YearBuilt = 0;
    QString BuildingStatus;
    // Nothing here ties this list to the next one by position or length; compare entries by `Tag`,
    // not by index.
    OwnedList<TRVXModel_PowerDensity> ProposedPowerDensities;
    OwnedList<TRVXModel_PowerDensity> RealPowerDensities;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_BuildingInfo;
        using jsonmodel::Field;
        return std::tuple(Field("BuildingType", &M::BuildingType), Field("FacilityLabel", &M::FacilityLabel),
                          Field("TotalArea", &M::TotalArea), Field("YearBuilt", &M::YearBuilt),
                          Field("BuildingStatus", &M::BuildingStatus),
                          Field("ProposedPowerDensities", &M::ProposedPowerDensities),
                          Field("RealPowerDensities", &M::RealPowerDensities));
    }
};

struct TRVXModel_UtilityInfo {
    QString name;
    QString fuelType;
    // No unit comes with `cost` or `usage`, so adding up utilities of different fuel types can mix
    // quantities.
    double cost = 0;
    double usage = 0;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_UtilityInfo;
        using jsonmodel::Field;
        return std::tuple(Field("name", &M::name), Field("fuelType", &M::fuelType), Field("cost", &M::cost),
                          Field("usage", &M::usage));
    }
};

// Holds the peak and non-peak parts separately and no total: 120 in peak and 80 outside it have to
// be added by the reader to get 200.
struct TRVXModel_EnergyInfo {
    QString fuelType;
    double costSavingsInPeak = 0;
    double usageReductionInPeak = 0;
    double costSavingsNonPeak = 0;
    double usageReductionNonPeak = 0;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_EnergyInfo;
        using jsonmodel::Field;
        return std::tuple(Field("fuelType", &M::fuelType), Field("costSavingsInPeak", &M::costSavingsInPeak),
                          Field("usageReductionInPeak", &M::usageReductionInPeak),
                          Field("costSavingsNonPeak", &M::costSavingsNonPeak),
                          Field("usageReductionNonPeak", &M::usageReductionNonPeak));
    }
};

struct TRVXModel_FileProposals {
    QString proposalID;
    QString title;
    QString description;
    OwnedList<TRVXModel_EnergyInfo> energySavings;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_FileProposals;
        using jsonmodel::Field;
        return std::tuple(Field("proposalID", &M::proposalID), Field("title", &M::title),
                          Field("description", &M::description), Field("energySavings", &M::energySavings));
    }
};

struct TRVXModel_FileDocument {
    QString name;
    // Plain texts held by value, whereas lists of models use `OwnedList`.
    std::vector<QString> pages;
    bool isSigned = false;
    // Read separately from `pages` and not checked against it: an answer with three pages and a
    // count of 5 is taken as it is, so loop over `pages.size()`.
    qint32 numberOfPages = 0;

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_FileDocument;
        using jsonmodel::Field;
        return std::tuple(Field("name", &M::name), Field("pages", &M::pages), Field("isSigned", &M::isSigned),
                          Field("numberOfPages", &M::numberOfPages));
    }
};

// A value of the wrong kind in one descriptor, even in a part the synchronisation does not use,
// fails the whole list: `ReadList` stops there and `GetAssignedFiles` drops the descriptors
// already read. Be strict about a field's type here only where the service is sure to keep to it.
struct TRVXModel_FileDescriptor {
    QString id;
    // Null without file information; `FileType()` covers that case, while direct access needs its
    // own test.
    Owned<TRVXModel_FileInfo> fileInfo;
    QString programID;
    Owned<TRVXModel_FileClientInfo> clientInfo;
    Owned<TRVXModel_FileStatistics> fileStatistics;
    Owned<TRVXModel_BuildingInfo> buildingInfo;
    OwnedList<TRVXModel_UtilityInfo> utilities;
    OwnedList<TRVXModel_FileProposals> proposals;
    OwnedList<TRVXModel_FileDocument> documents;

    // The file type text of the descriptor; empty without file information.
    QString FileType() const { return fileInfo ? fileInfo->fileType : QString(); }

    static constexpr auto JsonFields()
    {
        using M = TRVXModel_FileDescriptor;
        using jsonmodel::Field;
        // Nested models are described by their own `JsonFields`, so a change inside one of them
        // needs no change here.
        return std::tuple(Field("id", &M::id), Field("fileInfo", &M::fileInfo), Field("programID", &M::programID),
                          Field("clientInfo", &M::clientInfo), Field("fileStatistics", &M::fileStatistics),
                          Field("buildingInfo", &M::buildingInfo), Field("utilities", &M::utilities),
                          Field("proposals", &M::proposals), Field("documents", &M::documents));
    }
};
