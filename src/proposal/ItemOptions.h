// The replacement options the measures offer for a file's items: per area (each existing item with
// its replacements, the items added, the items accompanying them, and the display rows of that
// list), and per unique item of the whole file, with identical items of several areas grouped when
// they are offered the same options.
#pragma once

#include "proposal/ViewItemData.h"

#include <QString>
#include <memory>
#include <vector>

class TIBF_AreaItem;

// The money of one unit of a replacement or an accompanying item.
struct TReplacementMoney {
    double costMaterial = 0;
    double costLabor = 0;
    double priceMaterial = 0;
    double priceLabor = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    QString fundingSourceName;
};

// What an option and an accompanying item share: the replacement, its count and its money.
struct TReplacementValues : TReplacementMoney {
    QString title;
    int count = 0;  // units in one instance of the area
    TProposalViewItemType itemType = TProposalViewItemType::exchanged;
    QString itemHash;
    QString responsibleMeasureID;
    QString transformationID;
    bool usedInProposal = false;
    QString classIdentifier;
};

struct TAssociatedItem : TReplacementValues {
    TAssociatedItem() { itemType = TProposalViewItemType::associated; }
    QString associatedMeasureID;
    QString associatedTransformationID;
};

struct TOptionalReplacement : TReplacementValues {
    std::vector<std::unique_ptr<TAssociatedItem>> associatedItems;
};

struct TAreaItemWithOptions {
    std::shared_ptr<TIBF_AreaItem> areaItem;  // absent for an added item
    int areaMultiplicity = 1;
    QString areaID;
    QString itemHash;  // empty for an added item
    std::vector<std::unique_ptr<TOptionalReplacement>> optionalReplacements;
};

struct TAreaItemsAndOptions {
    QString areaID;
    std::vector<std::unique_ptr<TAreaItemWithOptions>> itemsAndOptions;
};

enum class TFlattenedAreaItemsAndOptionsType { isExisting, isExistingWithRecommendation, isAssociated, isAdded };

// One display row of an area's list; it points into the list it was made from.
struct TFlattenedAreaItemsAndOptions {
    TFlattenedAreaItemsAndOptionsType kind = TFlattenedAreaItemsAndOptionsType::isExisting;
    QString name;
    QString detail;
    int itemCount = 0;
    double operatingSchedule = 0;
    double operatingScheduleInPeak = 0;
    QString recommendationName;
    int recommendationCount = 0;
    const TAreaItemWithOptions* itemLink = nullptr;
    int optionIndex = 0;
    int associationIndex = 0;
    QString originalName;
    bool hasOriginalName = false;
    QString classIdentifier;
};

// ---- the whole file: unique items, their options and their instances in each area

struct TAssociationSimilarityItem : TReplacementMoney {
    QString title;
    QString measureID;
    QString transformationID;
    QString classIdentifier;
};

struct TOptionalFileReplacementSimilarityItem : TReplacementMoney {
    QString title;
    TProposalViewItemType itemType = TProposalViewItemType::exchanged;
    QString replacementHash;
    QString measureID;
    QString transformationID;
    std::vector<std::unique_ptr<TAssociationSimilarityItem>> associatedItems;
    QString classIdentifier;
};

struct TOptionalFileReplacementSimilarityGroup {
    std::vector<std::unique_ptr<TOptionalFileReplacementSimilarityItem>> items;
};

struct TAssociationSimilarityInstance {
    QString areaID;
    int areaMultiplicity = 1;
    int count = 0;
    bool usedInProposal = false;
    QString responsibleMeasureID;
    QString transformationID;
};

struct TOptionalFileReplacementSimilarityInstanceItem {
    QString areaID;
    int areaMultiplicity = 1;
    int count = 0;
    int existingItemCount = 0;
    QString responsibleMeasureID;
    QString transformationID;
    bool usedInProposal = false;
    std::vector<std::unique_ptr<TAssociationSimilarityInstance>> associatedItems;
};

// The unique item in one area; item i belongs to option i of the group.
struct TOptionalFileReplacementSimilarityInstance {
    QString areaID;
    std::vector<std::unique_ptr<TOptionalFileReplacementSimilarityInstanceItem>> items;
};

struct TFileItemWithOptions {
    QString areaItemTitle;
    QString areaItemDetail;
    QString areaItemHash;
    std::unique_ptr<TOptionalFileReplacementSimilarityGroup> similarityGroup =
        std::make_unique<TOptionalFileReplacementSimilarityGroup>();
    std::vector<std::unique_ptr<TOptionalFileReplacementSimilarityInstance>> similarityInstances;

    // Counts of option index over the areas: per area instance, and with the area counts applied.
    int GetInstanceCount(int index) const;
    int GetTotalInstanceCount(int index) const;
    // The existing items over the areas, without and with the area counts.
    int GetExistingInstanceCount() const;
    int GetTotalExistingInstanceCount() const;
    // The accompanying items of option replacementIndex made by that transformation, with the area counts.
    int GetAssociateTotalInstanceCount(int replacementIndex, const QString& measureID,
                                       const QString& transformationID) const;
    int GetAssociateInstanceCountForArea(const QString& areaID, int replacementIndex, const QString& measureID,
                                         const QString& transformationID) const;
};

struct TFileItemsAndOptionsForProposal {
    QString proposalID;
    std::vector<std::unique_ptr<TFileItemWithOptions>> itemsAndOptions;
};

// An item that a transformation recommends, with its count over the whole file.
struct TFileTransformationItem {
    QString title;
    int totalCount = 0;
    QString measureID;
    QString transformationID;
};

struct TFileTransformationItems {
    std::vector<std::unique_ptr<TFileTransformationItem>> items;
};
