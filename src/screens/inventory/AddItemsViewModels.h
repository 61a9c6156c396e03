// What the inventory's add and recommend lists hold: the modes of the Add-Items tab, one
// replacement candidate with the source it came from and the money it carries, the item chosen to
// add, and a recommendation chosen or removed in a dialog.
#pragma once

#include <QString>
#include <QUuid>
#include <memory>

class TIBF_AreaItem;

enum class TAddItemMode { aiModeAddExisting, aiModeRecommend, aiModeRecommendAdditional, aiModeAssociatedRecommendation };

enum class TViewModelReplacementTableDataType {
    fromCatalog,
    fromExistingMeasureWithSameHash,
    fromExistingMeasureAutoItem,
    fromProgramMeasureAutoItem,
    fromUsedInOtherMeasure,
    fromFile
};

struct TViewModelReplacementTableData {
    QString title;
    bool isUsed = false;
    bool isSame = false;
    bool isMatch = false;
    double UnitCost = 0;
    double InstallationCost = 0;
    double UnitPrice = 0;
    double InstallationPrice = 0;
    double MaintananceItemCost = 0;
    double MaintananceInstalationCost = 0;
    double MaintananceOtherCost = 0;
    double LifetimeYears = 0;
    double taxMaterial = 0;
    double taxInstallation = 0;
    TViewModelReplacementTableDataType itemType = TViewModelReplacementTableDataType::fromCatalog;
    QString measureID;
    QString transformationID;
    QUuid catalogID;
    QString catalogClassName;
    int autoItemIndex = 0;
    bool needsManualDelete = false;
    std::shared_ptr<TIBF_AreaItem> reference;
    QString hash;
    int useCount = 0;
};

// The text the search box filters a candidate by: its title and the words of its marks, so typing
// "used", "same" or "match" keeps the candidates so marked.
QString RecommendationSearchText(const TViewModelReplacementTableData& row);

enum class TViewModelNewItemOriginalType { newItemOriginalFromCatalog, newItemOriginalFromFile, newItemOriginalFromRecentlyUsed };

struct TViewModelNewItemOriginal {
    bool needsManualDelete = false;
    TViewModelNewItemOriginalType itemType = TViewModelNewItemOriginalType::newItemOriginalFromCatalog;
    std::shared_ptr<TIBF_AreaItem> reference;
    QString id;
    QString name;
    QString _className;
};

enum class TSCRecommendedItemType { ritExisting, ritAdded, ritRemoved };

// A replacement in a recommendation dialog: one the file has, one the user added (with the
// candidate's source and money) or one the user removed.
struct TSCRecommendedItem {
    TSCRecommendedItemType itemType = TSCRecommendedItemType::ritExisting;
    QString title;
    int count = 0;
    int similiarityItemIndex = 0;
    TViewModelReplacementTableData origin;  // the candidate (or catalogue entry) it was added from
};

// What a recommendation wrote, so the caller can check the new item's required properties.
struct TAutomationDataRecommended {
    QString jsonString;
    QString measureID;
    QString tranformationID;
    QString note;
};
