// Before-and-after data of a file's items under the measures of a proposal: one record per group of
// identical items in each group of identical areas, with one cost-and-savings entry per measure that
// changed it; and the whole-file view of those records as unique items with their occurrences.
#pragma once

#include "app/UniqueItems.h"
#include "model/BuildingFoundation.h"
#include "model/json/ProposalDTOs.h"

#include <QString>
#include <limits>
#include <memory>
#include <vector>

using TFuelArray = std::vector<TFuelConsumptionKeyValuePair>;
// Six-fuel arrays are shared where one field is "the same array" as another: a write through one
// is seen through the other.
using TSharedFuels = std::shared_ptr<TFuelArray>;

enum class TProposalViewItemType { original, removed, added, exchanged, changeCount, associated };

// The state of a record after one measure.
struct TCostAndSavingsValueAfterMeasure {
    TCostAndSavingsValueAfterMeasure();

    QString responsibleMeasureID;
    double itemCost = 0;
    double itemPrice = 0;
    double installationCost = 0;
    double installationPrice = 0;
    int itemCount = 0;
    double maintenanceItemCost = 0;
    double maintenanceLaborCost = 0;
    double maintenanceOtherCost = 0;
    double itemTaxMaterial = 0;
    double itemTaxInstallation = 0;
    TSharedFuels energyConsumptionRatePerItem;
    TSharedFuels energyConsumptionTotalPerSingleAreaNonPeak;
    TSharedFuels energyConsumptionTotalPerSingleAreaInPeak;
    TSharedFuels energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak;
    TSharedFuels energyConsumptionTotalPerSingleAreaAfterControlSavingsInPeak;
    TSharedFuels energySavingsTotalForControlNonPeak;
    TSharedFuels energySavingsTotalForControlInPeak;
    bool useDeemedSavings = false;
    TSharedFuels deemedSavings;  // may be empty
};

struct TProposalViewItemData {
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    TProposalViewItemData(int itemCount, TProposalViewItemType itemType, const QString& title,
                          const QString& originalItemHash, const QString& transformationID,
                          TSharedFuels originalEnergyConsumption, std::vector<TOperatingScheduleAndCountPair> osAndCountPairs,
                          double multiplier, bool isControl, double controlSavingsPercentage);

    // A record for another transformation of the same items: the original's items, titles, details,
    // consumption, a copy of its schedule pairs, control data and association, with the type that
    // the operation names.
    static std::unique_ptr<TProposalViewItemData> CreateClone(const TProposalViewItemData& original,
                                                              const QString& newTransformationID,
                                                              const QString& operation);

    double GetTotalCost() const { return modifiedMaterialCost + modifiedLaborCost; }
    double GetTotalPrice() const { return modifiedMaterialPrice + modifiedLaborPrice; }
    // Savings of one item: the last entry against the first, per fuel; empty for an untouched record.
    std::vector<double> GetEnergySavingsKWh() const;
    std::vector<double> GetEnergySavingsKWhInPeak() const;

    int itemCount = 0;
    TProposalViewItemType itemType = TProposalViewItemType::original;
    QString title;
    QString detail1;
    QString detail2;
    QString originalItemHash;
    QString originalTitle;
    QString transformationID;
    QString Tag;
    TSharedFuels originalEnergyConsumption;
    TSharedFuels modifiedEnergyConsumption;
    TSharedFuels modifiedDeemedSavings;
    bool useDeemedSavings = false;
    double modifiedLaborCost = 0;
    double modifiedMaterialCost = 0;
    double modifiedLaborPrice = 0;
    double modifiedMaterialPrice = 0;
    double modifiedMaintenanceItemCost = 0;
    double modifiedMaintenanceLaborCost = 0;
    double modifiedMaintenanceOtherCost = 0;
    double optionalDeinstallationCost = 0;
    double estimatedLifetimeYears = 5.0;
    double multiplier = 1.0;
    bool hasPhotos = false;
    std::vector<TOperatingScheduleAndCountPair> osAndCountPairs;
    double modifiedMaterialTax = 0;
    double modifiedInstallationTax = 0;
    bool isControl = false;
    bool isNetworkControl = false;
    QString networkControlLocation;
    double controlSavingsPercentageOriginal = 0;
    double controlSavingsPercentageProposal = 0;
    QString ClassIdentifier;
    QString measureID;
    QString originalMeasureID;
    int areaMultiplicty = 1;
    QString responsibleMeasureID;
    std::vector<ControlTarget*> controlTargets;  // the measure's objects
    std::vector<std::unique_ptr<TCostAndSavingsValueAfterMeasure>> measureCostAndSavings;
    QString associatedMeasureID;
    QString associatedTransformationID;
    int availableIndicator = 0;
    QString installationDateTime;

    // Items in one area of the group before the change (the group's count over its area count).
    int PerAreaItemCount() const;
};

struct TAreaViewItemDataCollection {
    TAreaViewItemDataCollection(QString areaID, int areaMultiplicity)
        : areaID(std::move(areaID)), areaMultiplicity(areaMultiplicity)
    {
    }
    void AddItem(std::unique_ptr<TProposalViewItemData> item) { items.push_back(std::move(item)); }

    std::vector<std::unique_ptr<TProposalViewItemData>> items;
    QString areaID;
    int areaMultiplicity = 1;
};

// The controls of the measures applied to the view-item data, whose savings are taken once all those
// measures are applied, and what taking them changed, undone before they are taken again.
struct TAppliedControls {
    struct Control {
        TCostAndSavingsValueAfterMeasure* entry = nullptr;  // the control's entry, which the savings go to
        std::vector<ControlTarget*> controlTargets;          // the measure's objects
        int count = 0;
        QString measureID;
    };
    std::vector<Control> controls;
    // Entries of changed records whose after-control consumption the controls reduced.
    std::vector<TCostAndSavingsValueAfterMeasure*> reducedEntries;
    // Entries the controls appended to records no measure changed, with their records.
    std::vector<std::pair<TProposalViewItemData*, const TCostAndSavingsValueAfterMeasure*>> appendedEntries;
};

struct TUniqueItemOccurence {
    QString areaID;
    int count = 0;
    int replaceCount = 0;
    std::vector<ControlTarget*> controlTargets;
    int availableIndicator = 0;
    QString installationDateTime;
    bool hasOperatingSchedule = false;
    double originalOperatingSchedule = 0;
    double originalOperatingScheduleInPeak = 0;
};

struct TUniqueVIDItem {
    TProposalViewItemData* item = nullptr;  // the representative record
    std::vector<std::unique_ptr<TUniqueItemOccurence>> occurences;
    std::vector<std::unique_ptr<TCostAndSavingsValueAfterMeasure>> totalMeasureCostAndSavings;
};

struct TFileVIDProjection {
    std::vector<std::unique_ptr<TUniqueVIDItem>> items;
    // Records made for display by the post-processing; they live as long as the projection.
    std::vector<std::unique_ptr<TProposalViewItemData>> ownedRecords;
};

namespace viewitems {
// A six-fuel array of zeros.
TSharedFuels NewFuels();
TSharedFuels ShareFuels(TFuelArray values);
// A whole number of items from a count held as a double; not-a-number and infinities give 0.
int RoundCount(double value);
}
