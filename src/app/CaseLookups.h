// Questions about one case file: areas by CompareID, items by id or identity hash, whether an
// area or item is deleted or takes part in a stage, stage progress and counts, note and document
// counts, the first stage entries of new areas and items, and activating them before upload.
// Nothing here keeps state; lookups answer null or an empty list instead of raising.
#pragma once

#include "model/Enumerations.h"
#include "platform/core/Nullable.h"

#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TIBF_Area;
class TIBF_AreaItem;
class TIBF_File;
namespace rtti {
struct ClassInfo;
}

// A count as the totals take it: a missing, zero or negative count counts as one.
int CountOrOne(const NInt& count);

// The area's CompareID as braced upper-case text; the all-zero GUID text when it has none.
QString CompareIDText(const TIBF_Area& area);
// The last stage id of the file's configuration (0 without stages): the file's current stage.
int CurrentStageOf(const TIBF_File& file);

std::shared_ptr<TIBF_Area> FindAreaByCompareID(const TIBF_File* file, const QString& compareID);
// From the local store (loaded when not in memory); null without a store or a match.
std::shared_ptr<TIBF_AreaItem> FindAreaItemByID(const QUuid& id);
// The first item with that identity hash, areas and items in order, deleted ones included.
std::shared_ptr<TIBF_AreaItem> FindAreaItemByHash(const TIBF_File* file, const QString& hash);
std::vector<std::shared_ptr<TIBF_AreaItem>> GetAreaItemsByHash(const TIBF_Area* area, const QString& hash);
std::vector<std::shared_ptr<TIBF_AreaItem>> GetFileAreaItemsByHash(const TIBF_File* file, const QString& hash);

bool IsAreaNotDeleted(const TIBF_Area& area);
bool IsAreaItemDeleted(const TIBF_AreaItem& item);
// Whether the item takes part in the stage: not deleted (nor its area); in an installation,
// verification or callback file only when its history has an entry for the stage.
bool IsAreaItemCountedForStage(const TIBF_AreaItem* item, TEnumFileType fileType, int stageID);
// The same without the area test, for callers that know the item's area is not deleted.
bool IsAreaItemItselfCountedForStage(const TIBF_AreaItem& item, TEnumFileType fileType, int stageID);
// 0 open, 1 completed, 2 failed: the item in the current file's current stage.
int GetAreaItemStageOutcome(const TIBF_AreaItem* item);

// Stage progress: area count x item count (each at least 1) over the counted items of areas
// that are not deleted; done counts the completed and failed ones.
void GetFileStageProgress(const TIBF_File* file, int& done, int& total);
// The same over the items with that identity hash in the areas of those compare ids (as
// CompareIDText gives them).
void GetFileStageProgressForHash(const TIBF_File* file, const QString& hash, const std::vector<QString>& areaIDs,
                                 int& done, int& total);
// The area count, 1 when it is 0 or missing (a negative count is kept); 0 without an area.
int GetAreaMultiplicity(const TIBF_File* file, const TIBF_Area* area);
// The sum of the counted items' counts, 1 for a count of 0 or missing (a negative one is kept).
int GetCountableItemCountInArea(const TIBF_Area* area, TEnumFileType fileType, int stageID);

// The recommended notes of the file's measures, which the measures engine counts once installed.
void SetRecommendedNoteCounter(std::function<int(const TIBF_File&)> counter);
// Photo and text notes of the file's three note texts plus its recommended notes.
int GetFileNoteCount(const TIBF_File* file);
// Photo and text notes of the file's three note texts alone, for a caller that has the file's
// measures read already and counts their recommended notes itself.
int GetFileOwnNoteCount(const TIBF_File* file);
int GetSignableDocumentCount(const TIBF_File* file);

// Replace the entity's Configuration and History with fresh ones for the stage: newly created.
void InitializeNewAreaHistory(TIBF_Area& area, int stageID);
void InitializeNewAreaItemHistory(TIBF_AreaItem& item, int stageID);
// Every newly created area and item of the file becomes active; nothing else is rewritten. Returns
// what puts them back as newly created: an upload sends them active, while the device keeps them
// newly created until the service has taken the file.
std::function<void()> ActivateNewlyCreatedObjects(TIBF_File* file);

// Names of the readable properties marked as details, by their index (taken into 0..3).
QStringList GetDetailPropertyNames(const rtti::ClassInfo& cls);
// Always empty: no detail values are shown.
QStringList GetAreaItemDetailValues(const TIBF_AreaItem* item);
std::pair<QString, QString> GetAreaItemDetailPair(const TIBF_AreaItem* item);
