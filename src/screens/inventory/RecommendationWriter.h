// Writes a chosen recommendation into the file's measures: an item added to an area, an item
// accompanying a recommendation, an existing item exchanged in one area, or one replacement for
// every area where an item occurs. New items go into the file's collection measure unless they
// come from a measure that holds them; a transformation that already exists only gains targets, so
// its prices, taxes, maintenance and funding source stay as they are.
#pragma once

#include "proposal/ItemOptions.h"
#include "screens/inventory/AddItemsViewModels.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TIBF_File;
class TMeasuresEngine;

// The id of the file's collection measure; a copy of the first custom template when it has none.
QString GetOrAddCollectionMeasure(TMeasuresEngine& engine);

// The item's count (at least 1) in the area of that id; 1 when the area does not hold it.
int CountInArea(const TIBF_File& file, const QString& hash, const QString& areaID);

using TFlattenedRows = std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>>;

class TRecommendationWriter {
public:
    TRecommendationWriter(TMeasuresEngine& engine, std::shared_ptr<TIBF_File> file) : engine(engine), file(std::move(file)) {}

    // Each returns what it wrote into the engine and the file, or null when it added nothing (a
    // catalogue entry that is gone is told to the user); the caller stores it through the edit door. `area` rows are the area as last listed; the added item is renamed when
    // one of them already recommends an item of the same hash.
    std::unique_ptr<TAutomationDataRecommended> AddRecommendedItem(TViewModelReplacementTableData& row, const QString& areaID,
                                                                   int count, const TFlattenedRows& area);
    std::unique_ptr<TAutomationDataRecommended> AddAssociatedItem(TViewModelReplacementTableData& row, const QString& areaID,
                                                                  int count, const QString& measureID,
                                                                  const QString& associatedTransformationID);
    std::unique_ptr<TAutomationDataRecommended> AddExchangeItem(TViewModelReplacementTableData& row, const QString& areaID,
                                                                int count, const QString& existingHash);

    // One exchange of the items with that hash for the candidate, with a target in each area (the
    // item's count there), stored through the edit door (a done file refuses, and is told so).
    // False when nothing was written.
    bool ApplyToAreas(const TViewModelReplacementTableData& origin, const QString& hash, const std::vector<QString>& areas);
    // The same with the count of each area given: (area compare id, count) pairs.
    bool ApplyToAreaCounts(const TViewModelReplacementTableData& origin, const QString& hash,
                           const std::vector<std::pair<QString, int>>& targets);

private:
    enum class Operation { Add, Associate, Exchange };
    // ApplyToAreaCounts' write into the engine and the file, not stored.
    bool WriteExchange(const TViewModelReplacementTableData& origin, const QString& hash,
                       const std::vector<std::pair<QString, int>>& targets);
    QString CatalogueItemJSON(const TViewModelReplacementTableData& row);
    QString TransformationJSON(const TViewModelReplacementTableData& row) const;
    QString AutoItemJSON(const QString& measureID, int index) const;
    // The template's copy in the file; empty when the file's program no longer offers it.
    QString CopyTemplate(const QString& templateID);
    std::pair<QString, QString> MeasureAndItemOf(const TViewModelReplacementTableData& row);
    const Measure* FindTemplate(const QString& templateID, std::unique_ptr<class TMeasureTemplates>& holder) const;
    bool Prepare(QString& json, const QString& areaID, const QString& existingHash);
    QString FindSameItemInArea(const QString& hash, const TFlattenedRows& area) const;
    void RenameUntilUnique(QString& json, const TFlattenedRows& area);
    QString Append(Operation operation, const QString& json, const QString& measureID, const QString& key);
    std::unique_ptr<TAutomationDataRecommended> Tail(const QString& measureID, const QString& transformationID,
                                                     const QString& areaID, int count,
                                                     const TViewModelReplacementTableData* money);

    TMeasuresEngine& engine;
    std::shared_ptr<TIBF_File> file;
};
