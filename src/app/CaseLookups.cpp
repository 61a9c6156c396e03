/*
 * Answers questions about a case file by walking its areas and their items and by parsing the JSON
 * texts they carry as Configuration and History. The file's configuration gives the current stage,
 * an item's history tells whether it counts there and how it ended, and the progress totals weigh
 * those answers with the counts of area and item. Outcomes are judged against the application's
 * current file, which must be set. Two things outlive a call: the deletion answers remembered per
 * thread, and the installed note counter behind its mutex. Histories are written only when new
 * objects are set up and when they are activated or put back.
 */
#include "app/CaseLookups.h"

#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "model/BOAttributes.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"
#include "model/json/NoteCopies.h"
#include "model/json/StageModels.h"
#include "model/json/USignableDocuments.h"
#include "platform/core/Guid.h"

#include <QHash>
#include <algorithm>
#include <mutex>

int CountOrOne(const NInt& count)
{
    // A count of -3 becomes 1 here, while ZeroAsOne keeps it as -3; the two must not be swapped,
    // or the progress totals and the item counts change.
    return count.HasValue() && count.Value() > 0 ? count.Value() : 1;
}

namespace {

using ItemState = JSONModel_AreaItemHistoryItemState;

// Only a count of 0 or none becomes 1; a negative count is kept.
int ZeroAsOne(const NInt& count)
{
    const int value = count.GetValueOrDefault();
    return value == 0 ? 1 : value;
}

// For these file types an item counts only in stages its history has; for the others, site
// assessment among them, the stage is ignored.
bool IsStageBound(TEnumFileType fileType)
{
    return fileType == TEnumFileType::InstallationDataNoTransformations ||
           fileType == TEnumFileType::VerificationDataNoTransformations ||
           fileType == TEnumFileType::CallbackNoTransformations;
}

// Guards the counter below, which is copied out under the lock before it is called.
std::mutex recommendedNotesMutex;
std::function<int(const TIBF_File&)> recommendedNotes;

// Visits deleted areas and items as well; only null entries are left out. A visitor that cares has
// to test for deletion itself.
template <class Visit>
void ForEachItem(const TIBF_File* file, Visit visit)
{
    if (!file)
        return;
    for (const auto& area : file->Areas().ToVector())
        if (area)
            for (const auto& item : area->AreaItems().ToVector())
                if (item)
                    visit(area, item);
}

}

QString CompareIDText(const TIBF_Area& area)
{
    return guid::ToText(area.CompareID().GetValueOrDefault());
}

int CurrentStageOf(const TIBF_File& file)
{
    // The configuration is parsed anew on each call, so a loop does better to ask once and keep
    // the number.
    return JSONModel_FileConfigItems::FromString(file.Configuration().GetValueOrDefault())->GetLastStageID();
}

std::shared_ptr<TIBF_Area> FindAreaByCompareID(const TIBF_File* file, const QString& compareID)
{
    if (!file)
        return nullptr;
    // The texts are compared exactly, case included, so compareID must have the form that
    // CompareIDText gives. The first match in area order is returned.
    for (const auto& area : file->Areas().ToVector())
        if (area && CompareIDText(*area) == compareID)
            return area;
    return nullptr;
}

std::shared_ptr<TIBF_AreaItem> FindAreaItemByID(const QUuid& id)
{
    // This searches the whole store, not one file, so the item found may belong to a file other
    // than the current one.
    if (!LocalDB || id.isNull())
        return nullptr;
    return LocalDB->ObjectManager().Find<TIBF_AreaItem>(id);
}

std::shared_ptr<TIBF_AreaItem> FindAreaItemByHash(const TIBF_File* file, const QString& hash)
{
    if (!file)
        return nullptr;
    // Stops at the first match; GetFileAreaItemsByHash collects all of them, since several items
    // may share a hash.
    for (const auto& area : file->Areas().ToVector())
        if (area)
            for (const auto& item : area->AreaItems().ToVector())
                if (item && item->AreaItemHashID() == hash)
                    return item;
    return nullptr;
}

std::vector<std::shared_ptr<TIBF_AreaItem>> GetAreaItemsByHash(const TIBF_Area* area, const QString& hash)
{
    std::vector<std::shared_ptr<TIBF_AreaItem>> found;
    // Keeps the order of the area's items and includes deleted ones; a null area gives an empty
    // list.
    if (area)
        for (const auto& item : area->AreaItems().ToVector())
            if (item && item->AreaItemHashID() == hash)
                found.push_back(item);
    return found;
}

std::vector<std::shared_ptr<TIBF_AreaItem>> GetFileAreaItemsByHash(const TIBF_File* file, const QString& hash)
{
    std::vector<std::shared_ptr<TIBF_AreaItem>> found;
    ForEachItem(file, [&](const auto&, const auto& item) {
        if (item->AreaItemHashID() == hash)
            found.push_back(item);
    });
    return found;
}

bool IsAreaNotDeleted(const TIBF_Area& area)
{
    // Asked for every area, and through their items many times per area, by each list and count:
    // the answer is kept per history text, so a history is parsed once until it changes. Per
    // thread, since the synchronisation asks too; forgotten wholesale when it grows large.
    constexpr qsizetype kRememberedHistories = 4096;
    // One map per thread needs no lock. The key is the history text itself, so a changed history
    // is simply a new key and no entry has to be withdrawn; areas with equal texts share one
    // answer.
    thread_local QHash<QString, bool> notDeletedByHistory;
    const QString history = area.History().GetValueOrDefault();
    if (const auto known = notDeletedByHistory.constFind(history); known != notDeletedByHistory.constEnd())
        return *known;
    const bool notDeleted = JSONModel_AreaHistoryItems::FromString(history)->itemState != JSONModel_AreaItemObjectState::iosDeleted;
    // Emptied before the insert, so the map holds at most 4096 answers: the next new text finds it
    // full, clears it and is then the only entry.
    if (notDeletedByHistory.size() >= kRememberedHistories)
        notDeletedByHistory.clear();
    notDeletedByHistory.insert(history, notDeleted);
    return notDeleted;
}

bool IsAreaItemDeleted(const TIBF_AreaItem& item)
{
    // Looks at the item's own history alone: an item in a deleted area is not reported as deleted
    // unless it is marked so itself.
    return JSONModel_AreaItemHistoryItems::FromString(item.History().GetValueOrDefault())->itemState ==
           JSONModel_AreaItemObjectState::iosDeleted;
}

bool IsAreaItemCountedForStage(const TIBF_AreaItem* item, TEnumFileType fileType, int stageID)
{
    if (!item)
        return false;
    // An item without an area skips this test and is judged by its own history.
    if (const auto area = item->Area(); area && !IsAreaNotDeleted(*area))
        return false;
    return IsAreaItemItselfCountedForStage(*item, fileType, stageID);
}

bool IsAreaItemItselfCountedForStage(const TIBF_AreaItem& item, TEnumFileType fileType, int stageID)
{
    // One parse serves both tests. Deletion comes first and rules the item out for all file types,
    // whether or not the history has the stage.
    const auto history = JSONModel_AreaItemHistoryItems::FromString(item.History().GetValueOrDefault());
    if (history->itemState == JSONModel_AreaItemObjectState::iosDeleted)
        return false;
    return !IsStageBound(fileType) || history->IsStageAvailable(stageID);
}

int GetAreaItemStageOutcome(const TIBF_AreaItem* item)
{
    if (!item)
        return 0;
    const auto& file = FOApplication().CurrentFile();
    // The file type and stage come from the application's current file, not from the item, so
    // without one there is no answer and this throws. A null item has already been answered with
    // 0.
    if (!file)
        throw std::logic_error("The stage outcome of an item needs a current file");
    const auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().GetValueOrDefault());
    // The ensured entry belongs to the parsed copy, which is dropped on return; the item's stored
    // history does not change.
    const ItemState state = history->GetEnsuredStage(CurrentStageOf(*file))->state;
    // Holds the completed state first and the failed state second for the type of file. The same
    // state can mean different things: hisInstalled gives 1 in an installation file but 0 in a
    // verification file, where only the two inspection states count as finished. File types not
    // listed give 0 for each item.
    std::pair<ItemState, ItemState> outcomes;
    switch (file->FileType()) {
    case TEnumFileType::SiteAssessmentDataNoTransformations:
    case TEnumFileType::InstallationDataNoTransformations:
        outcomes = {ItemState::hisInstalled, ItemState::hisInstallFailed};
        break;
    case TEnumFileType::VerificationDataNoTransformations:
        outcomes = {ItemState::hisInspected, ItemState::hisInspectFailed};
        break;
    case TEnumFileType::CallbackNoTransformations:
        outcomes = {ItemState::hisInstalledCallback, ItemState::hisInstallCallbackFailed};
        break;
    default:
        return 0;
    }
    if (state == outcomes.first)
        return 1;
    return state == outcomes.second ? 2 : 0;
}

namespace {

// Stage progress over the counted items, that the item test accepts, of the areas that are not
// deleted and that the area test accepts.
template <class AcceptArea, class Accept>
void StageProgress(const TIBF_File* file, AcceptArea acceptArea, Accept accept, int& done, int& total)
{
    // Set before the null test, so that a null file reports 0 of 0 and not what the caller's
    // variables held.
    done = 0;
    total = 0;
    if (!file)
        return;
    const int stage = CurrentStageOf(*file);
    for (const auto& area : file->Areas().ToVector()) {
        // Deletion of the area is settled here once, which is why the items below are tested with
        // the variant that leaves the area out.
        if (!area || !IsAreaNotDeleted(*area) || !acceptArea(*area))
            continue;
        const int multiplier = CountOrOne(area->AreaCount());
        for (const auto& item : area->AreaItems().ToVector()) {
            // The caller's test runs before the stage test, so the history is parsed only for
            // items that are wanted.
            if (!item || !accept(*item) || !IsAreaItemItselfCountedForStage(*item, file->FileType(), stage))
                continue;
            // With an area count of 3 and items counting 2 and none, the weights are 3 x 2 = 6 and
            // 3 x 1 = 3, so the total is 9; if only the first item is finished, done is 6.
            const int weight = multiplier * CountOrOne(item->ItemCount());
            total += weight;
            // The outcome is taken against the current file, while the total uses the file passed
            // in; the two fit together when both are the same file. A failed item counts as done
            // too, since its outcome is 2.
            if (GetAreaItemStageOutcome(item.get()) != 0)
                done += weight;
        }
    }
}

}

void GetFileStageProgress(const TIBF_File* file, int& done, int& total)
{
    StageProgress(file, [](const TIBF_Area&) { return true; }, [](const TIBF_AreaItem&) { return true; }, done, total);
}

void GetFileStageProgressForHash(const TIBF_File* file, const QString& hash, const std::vector<QString>& areaIDs,
                                 int& done, int& total)
{
    // An area must be listed and an item must have the hash. An empty list of ids therefore gives
    // 0 of 0; it does not mean all areas.
    StageProgress(
        file, [&](const TIBF_Area& area) { return std::ranges::find(areaIDs, CompareIDText(area)) != areaIDs.end(); },
        [&](const TIBF_AreaItem& item) { return item.AreaItemHashID() == hash; }, done, total);
}

int GetAreaMultiplicity(const TIBF_File*, const TIBF_Area* area)
{
    // An area count of -2 stays -2 here, whereas StageProgress would weigh the same area as 1.
    return area ? ZeroAsOne(area->AreaCount()) : 0;
}

int GetCountableItemCountInArea(const TIBF_Area* area, TEnumFileType fileType, int stageID)
{
    if (!area)
        return 0;
    int count = 0;
    // Item counts of 2, 0 and none add up to 2 + 1 + 1 = 4. The area's own count is not multiplied
    // in; GetAreaMultiplicity gives it separately.
    for (const auto& item : area->AreaItems().ToVector())
        if (IsAreaItemCountedForStage(item.get(), fileType, stageID))
            count += ZeroAsOne(item->ItemCount());
    return count;
}

// Replaces the counter installed before; an empty function leaves GetFileNoteCount with the file's
// own notes.
void SetRecommendedNoteCounter(std::function<int(const TIBF_File&)> counter)
{
    std::lock_guard lock(recommendedNotesMutex);
    recommendedNotes = std::move(counter);
}

int GetFileOwnNoteCount(const TIBF_File* file)
{
    if (!file)
        return 0;
    int count = 0;
    // Each text is read into a fresh helper and the three counts are added, so notes are not
    // compared across the texts.
    for (const NString& text : {file->AreaItemNotes(), file->FileNotes(), file->AreaNotes()}) {
        TAreaItemNoteHelper notes;
        notes.FromJson(text.GetValueOrDefault());
        count += CountNotesOnce(notes);
    }
    return count;
}

int GetFileNoteCount(const TIBF_File* file)
{
    if (!file)
        return 0;
    const int count = GetFileOwnNoteCount(file);
    // Copied under the lock and called outside it, so the counter may take its time, or install
    // another one, without blocking on this mutex.
    std::function<int(const TIBF_File&)> counter;
    {
        std::lock_guard lock(recommendedNotesMutex);
        counter = recommendedNotes;
    }
    return counter ? count + counter(*file) : count;
}

int GetSignableDocumentCount(const TIBF_File* file)
{
    // A missing text reads as empty here, so Value() below is reached only when there is one, and
    // no empty text goes to the JSON reader.
    if (!file || file->SignableDocuments().GetValueOrDefault().isEmpty())
        return 0;
    return int(jsonmodel::FromJson<TSignableDocuments>(file->SignableDocuments().Value())->documents.size());
}

namespace {

// Gives a new object its configuration and a history that records its creation in the stage.
template <class ConfigItems, class HistoryItems, class Object, class State>
void InitializeNewHistory(Object& object, int stageID, State createdState)
{
    ConfigItems config;
    HistoryItems history;
    // Called for its effect: it gives the configuration an entry for the stage, so that
    // configuration and history start with the same stage.
    config.GetEnsuredStage(stageID);
    auto* entry = history.GetEnsuredStage(stageID);
    // This is the mark that ActivateNewlyCreatedObjects looks for later.
    history.itemState = JSONModel_AreaItemObjectState::iosNewlyCreated;
    entry->isCreated = true;
    entry->state = createdState;
    // Both texts are written last, once the entries are complete. What the object held before is
    // replaced and not merged, so this is for new objects only.
    object.SetConfiguration(config.ToString());
    object.SetHistory(history.ToString());
}

}

void InitializeNewAreaHistory(TIBF_Area& area, int stageID)
{
    // Areas and items have separate model classes for these texts, and separate created states, so
    // each passes its own to the shared template.
    InitializeNewHistory<JSONModel_AreaConfigItems, JSONModel_AreaHistoryItems>(
        area, stageID, JSONModel_AreaHistoryItemState::hisCreatedArea);
}

void InitializeNewAreaItemHistory(TIBF_AreaItem& item, int stageID)
{
    InitializeNewHistory<JSONModel_AreaItemConfigItems, JSONModel_AreaItemHistoryItems>(item, stageID,
                                                                                        ItemState::hisCreated);
}

std::function<void()> ActivateNewlyCreatedObjects(TIBF_File* file)
{
    // A null file still gives a function that can be called, so the caller need not test the
    // result.
    if (!file)
        return [] {};
    // Every history is read before any is written: one that cannot be read changes nothing.
    std::vector<std::function<void()>> activate;
    std::vector<std::function<void()>> putBack;
    // Changes only the parsed copy and queues two writes. Both closures hold the object by shared
    // pointer and their text by value, so they stay valid after the loops end.
    auto plan = [&](const auto& object, auto history) {
        if (history->itemState != JSONModel_AreaItemObjectState::iosNewlyCreated)
            return;
        history->itemState = JSONModel_AreaItemObjectState::iosActive;
        activate.push_back([object, active = NString(history->ToString())] { object->SetHistory(active); });
        // Keeps the history exactly as it was, not a rewritten form of it. A history changed
        // between activation and putting back is therefore overwritten with the earlier text.
        putBack.push_back([object, before = object->History()] { object->SetHistory(before); });
    };
    for (const auto& area : file->Areas().ToVector()) {
        if (!area)
            continue;
        plan(area, JSONModel_AreaHistoryItems::FromString(area->History().GetValueOrDefault()));
        // Items are looked at whatever the state of their area, since a new item may have been
        // added to an area that is already active.
        for (const auto& item : area->AreaItems().ToVector())
            if (item)
                plan(item, JSONModel_AreaItemHistoryItems::FromString(item->History().GetValueOrDefault()));
    }
    for (const auto& write : activate)
        write();
    // Only objects activated by this call are restored; calling it twice writes the same texts
    // again.
    return [putBack = std::move(putBack)] {
        for (const auto& write : putBack)
            write();
    };
}

QStringList GetDetailPropertyNames(const rtti::ClassInfo& cls)
{
    std::vector<std::pair<int, QString>> named;
    for (const rtti::MemberInfo* member : cls.AllMembers())
        if (member->HasProperty() && member->read)
            if (const auto* detail = member->FindAttribute<ObjectDetailAttribute>())
                named.emplace_back(std::clamp(detail->index, 0, 3), member->propertyName);
    // The sort must be stable so that members with the same index keep the order of AllMembers.
    // With indexes 5, 0 and 3 the keys are 3, 0 and 3: the second member comes first, then the
    // first, then the third.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList names;
    for (const auto& [index, name] : named)
        names.append(name);
    return names;
}

QStringList GetAreaItemDetailValues(const TIBF_AreaItem*)
{
    // Because of this, GetAreaItemDetailPair returns an empty pair for each item and does not get
    // as far as the names.
    return {};
}

std::pair<QString, QString> GetAreaItemDetailPair(const TIBF_AreaItem* item)
{
    if (!item)
        return {};
    // The values first: walking the class's members is the dear part, and needless without them.
    const QStringList values = GetAreaItemDetailValues(item);
    if (values.isEmpty())
        return {};
    const QStringList names = GetDetailPropertyNames(item->GetClassInfo());
    if (names.isEmpty())
        return {};
    return {names.first(), values.first()};
}
