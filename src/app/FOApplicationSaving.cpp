// The application object's writes of the anchor graph: saving, hashing and stamping, rehashing
// every file, removing areas, items and files, and the item history of the user's changes.
#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/UniqueItems.h"
#include "model/ClassMappingHelpers.h"
#include "model/MD5HashHelpers.h"
#include "model/Entities.h"
#include "model/ReflectionHelper.h"
#include "model/json/StageModels.h"
#include "platform/core/Trace.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace {

db::ObjectManager& Store()
{
    if (!LocalDB)
        throw std::logic_error("The local store is not open");
    return LocalDB->ObjectManager();
}

// Deletes the object (and what it owns) from the store in one transaction, when it is stored or
// managed; an object the store has never seen is left alone.
void RemoveFromStore(const rtti::ObjectPtr& object)
{
    db::ObjectManager& store = Store();
    if (store.IsManaged(*object)) {
        store.Remove(object);
        return;
    }
    const QUuid id = rtti::ObjectId(*object);
    if (!id.isNull())
        if (auto stored = store.Find(object->GetClassInfo(), id))
            store.Remove(stored);
}

// The drawings' links to the area removed, the rest of the document kept as it was.
QString WithoutAreaLinks(const QString& drawingsJson, const QString& areaCompareID)
{
    auto document = nlohmann::ordered_json::parse(drawingsJson.toStdString());
    const std::string target = areaCompareID.toStdString();
    if (auto drawings = document.find("drawings"); drawings != document.end() && drawings->is_array())
        for (auto& drawing : *drawings)
            if (drawing.is_object())
                if (auto links = drawing.find("areaLinks"); links != drawing.end() && links->is_array()) {
                    auto& list = *links;
                    list.erase(std::remove_if(list.begin(), list.end(),
                                              [&](const auto& link) {
                                                  if (!link.is_object())
                                                      return false;
                                                  const auto id = link.find("areaCompareID");
                                                  return id != link.end() && id->is_string() && id->template get<std::string>() == target;
                                              }),
                               list.end());
                }
    return QString::fromStdString(document.dump());
}

const QSet<QString>& HistoryExcludedMembers()
{
    static const QSet<QString> excluded{QStringLiteral("history"), QStringLiteral("configuration"),
                                        QStringLiteral("areaitemhashid"), QStringLiteral("lastmodifieddate")};
    return excluded;
}

}

void TFOApplication::SaveAnchor()
{
    WithSearchIndexPaused([this] {
        db::ObjectManager& store = Store();
        if (const auto& settings = startupObject->Settings())
            store.SaveOrUpdate(settings);
        if (const auto& anchor = startupObject->AnchorObject())
            store.SaveOrUpdate(anchor);
        store.Flush();
    });
}

void TFOApplication::StampFileHistory(TIBF_File* file, TDateTime now)
{
    if (!file)
        return;
    auto config = JSONModel_FileConfigItems::FromString(file->Configuration().GetValueOrDefault());
    JSONModel_FileConfigItem* stage = config->GetLast();
    if (!stage) {
        stage = config->GetEnsuredStage(1);
        stage->fileType = file->FileType();
    }
    auto history = JSONModel_FileHistoryItems::FromString(file->History().GetValueOrDefault());
    auto* entry = history->GetEnsuredStage(stage->stageID);
    entry->lastChanged = now;
    entry->userID = GetUserID();
    entry->fullName = GetUserFullname();
    file->SetHistory(history->ToString());
    file->SetConfiguration(config->ToString());
}

void TFOApplication::StampAreaHistory(TIBF_Area* area, TDateTime now)
{
    if (!area)
        return;
    const auto file = area->_File();
    if (!file)
        return;
    auto config = JSONModel_AreaConfigItems::FromString(area->Configuration().GetValueOrDefault());
    const int stageID = config->GetEnsuredStage(CurrentStageOf(*file))->stageID;
    auto history = JSONModel_AreaHistoryItems::FromString(area->History().GetValueOrDefault());
    auto* entry = history->GetEnsuredStage(stageID);
    entry->lastChanged = now;
    entry->userID = GetUserID();
    entry->fullName = GetUserFullname();
    area->SetHistory(history->ToString());
    area->SetConfiguration(config->ToString());
}

bool TFOApplication::IsChangedSinceStored(const rtti::Object& object) const
{
    return !LocalDB || LocalDB->ObjectManager().IsObjectChanged(object);
}

void TFOApplication::UpdateHash(rtti::Object* item, bool forceChanged, bool updateFileState)
{
    if (!item)
        return;
    if (!forceChanged && !IsChangedSinceStored(*item))
        return;
    if (updateFileState && currentFile && currentFile->FileState() == TEnumFileState::New)
        currentFile->SetFileState(TEnumFileState::InProgress);
    if (auto* areaItem = dynamic_cast<TIBF_AreaItem*>(item)) {
        const TDateTime now = TDateTime::Now();
        areaItem->SetLastModifiedDate(now);
        StampPlaceOfItem(areaItem->Area(), now);
    } else if (auto* area = dynamic_cast<TIBF_Area*>(item)) {
        const TDateTime now = TDateTime::Now();
        StampArea(*area, now);
        const auto file = area->_File();
        if (file)
            file->SetLastModifiedDate(now);
        StampFileHistory(file.get(), now);
    } else if (auto* file = dynamic_cast<TIBF_File*>(item)) {
        const TDateTime now = TDateTime::Now();
        file->SetLastModifiedDate(now);
        StampFileHistory(file, now);
    }
    if (auto* entity = dynamic_cast<TBOBaseObject*>(item))
        entity->OnSaving();
    else
        TReflectionHelper::TryCallParameterlessMethod(item, QStringLiteral("OnSaving"));
}

void TFOApplication::StampArea(TIBF_Area& area, TDateTime now)
{
    area.SetLastModifiedDate(now);
    if (area.CompareID().GetValueOrDefault().isNull())
        area.SetCompareID(QUuid::createUuid());
    StampAreaHistory(&area, now);
}

void TFOApplication::StampPlaceOfItem(const std::shared_ptr<TIBF_Area>& area, TDateTime now)
{
    const auto file = area ? area->_File() : nullptr;
    if (area) {
        area->SetLastModifiedDate(now);
        if (file)
            file->SetLastModifiedDate(now);
    }
    StampAreaHistory(area.get(), now);
    StampFileHistory(file.get(), now);
}

void TFOApplication::RehashFile(const std::shared_ptr<TIBF_File>& file, IRehashMeasures* measures)
{
    // Utilities of one fuel type (ignoring case): the first stays.
    QSet<QString> fuelTypes;
    std::vector<std::shared_ptr<TIBF_Utility>> duplicates;
    for (const auto& utility : file->Utilities().ToVector())
        if (utility) {
            const QString fuelType = utility->FuelType().toLower();
            if (fuelTypes.contains(fuelType))
                duplicates.push_back(utility);
            else
                fuelTypes.insert(fuelType);
        }
    if (!duplicates.empty()) {
        const QSet<rtti::Object*> doomed = [&] {
            QSet<rtti::Object*> set;
            for (const auto& utility : duplicates)
                set.insert(utility.get());
            return set;
        }();
        for (const auto& utility : duplicates)
            RemoveFromStore(utility);
        auto& items = file->Utilities().MutableItems();
        items.erase(std::remove_if(items.begin(), items.end(), [&](const auto& o) { return doomed.contains(o.get()); }),
                    items.end());
    }

    const TUniqueFileItems groups(file.get(), true);
    // Only what the rehash changes is stamped, and so written: an item whose identity hash still
    // holds keeps its time, and an area or file without such an item keeps its stamps. The first
    // changed item is hashed in full (which settles the file's stage for the areas' stamps); the
    // others renew their own time and hash, and their areas are stamped once after them (an area
    // outside the file's list that such an item names as well).
    QSet<const TIBF_Area*> listedAreas;
    for (const auto& area : file->Areas().ToVector())
        listedAreas.insert(area.get());
    QSet<const TIBF_Area*> changedAreas;
    std::vector<std::shared_ptr<TIBF_Area>> unlistedAreas;
    bool itemChanged = false;
    // Read once for all the items the pass renews: each reading of the local time looks the time
    // zone up again, which cost more than renewing the items themselves.
    std::optional<TDateTime> renewedAt;
    std::vector<TItemHashChange> changes;  // every item with the hash it was stored with
    for (const TUniqueAreaItem& group : groups.Items) {
        for (const auto& item : group.areaItems) {
            changes.push_back({item.get(), group.hash});
            const QString hash = MD5HashHelpers::CalculateItemHash(*item);
            if (hash == item->AreaItemHashID())
                continue;
            auto area = item->Area();
            if (area)
                changedAreas.insert(area.get());
            if (!std::exchange(itemChanged, true)) {
                UpdateHash(item.get(), true, false);
                continue;
            }
            if (area && !listedAreas.contains(area.get())) {
                listedAreas.insert(area.get());
                unlistedAreas.push_back(std::move(area));
            }
            if (!renewedAt)
                renewedAt = TDateTime::Now();
            item->RenewHash(hash, *renewedAt);  // renews the item's time with its hash, as saving it would
        }
        QHash<QString, bool> traced;  // once per hash the group's items went to
        for (const auto& item : group.areaItems)
            if (const QString now = item->AreaItemHashID(); now != group.hash && !std::exchange(traced[now], true))
                trace::Write(QStringLiteral("Rehash - Hash Changed from %1 to %2 for %3").arg(group.hash, now, item->Name()));
    }
    if (itemChanged)
        // What refers to an item by its hash moves in one step from the hashes as they were
        // stored: moved group by group, a note or measure whose new hash was another group's old
        // one would move on with that group, and end on the wrong item.
        CarryItemHashes(*file, changes, [&](const TItemHashMoves& moves) {
            if (measures)
                measures->MoveHashes(file, moves);
        });
    for (const auto& area : unlistedAreas)
        StampPlaceOfItem(area, TDateTime::Now());
    // A changed area stamps only itself: the file's one stamp after the areas settles the file's
    // time and history, which stamping them with every area would write and read again each time.
    // A file without stages gets its first one from its first stamp, which the areas stamped after
    // it belong to: when no item was stamped before, the first area stamps the file.
    bool changed = !duplicates.empty() || itemChanged;
    bool fileStamped = itemChanged;
    for (const auto& area : file->Areas().ToVector())
        if (changedAreas.contains(area.get()) || area->CompareID().GetValueOrDefault().isNull()) {
            const TDateTime now = TDateTime::Now();
            StampArea(*area, now);
            area->OnSaving();
            if (!std::exchange(fileStamped, true))
                StampFileHistory(file.get(), now);
            changed = true;
        }
    if (changed)
        UpdateHash(file.get(), true, false);
}

void TFOApplication::RehashFiles()
{
    rehashing = true;
    const auto done = qScopeGuard([this] { rehashing = false; });
    WithSearchIndexPaused([this] {
        db::ObjectManager& store = Store();
        const auto files = store.FindAll<TIBF_File>();
        std::unique_ptr<IRehashMeasures> measures;
        if (extensions.CreateRehashMeasures)
            measures = extensions.CreateRehashMeasures();
        trace::Write(QStringLiteral("Rehash Files - Start"));
        // A file the rehash changes is stamped with the time of its rehash (the others keep theirs).
        // Walking them from the least to the most recently changed, each stamped one a moment after
        // the one before, keeps the order of their last changes, which the start screen lists them
        // by: the same whichever order the store or a download put them in.
        std::vector<std::shared_ptr<TIBF_File>> walk;
        std::copy_if(files.begin(), files.end(), std::back_inserter(walk), [](const auto& file) { return bool(file); });
        std::stable_sort(walk.begin(), walk.end(), [](const auto& left, const auto& right) {
            return left->LastModifiedDate().days < right->LastModifiedDate().days;
        });
        constexpr double kOneMillisecond = 1.0 / (24.0 * 60 * 60 * 1000);
        double previousStamp = 0;
        for (const auto& file : walk) {
            const TDateTime unchanged = file->LastModifiedDate();
            RehashFile(file, measures.get());
            if (file->LastModifiedDate() == unchanged)
                continue;
            if (file->LastModifiedDate().days <= previousStamp)
                file->SetLastModifiedDate(TDateTime{previousStamp + kOneMillisecond});
            previousStamp = file->LastModifiedDate().days;
        }
        SaveAnchor();
        trace::Write(QStringLiteral("Rehash Files - Done"));
    });
}

void TFOApplication::RemoveControlLinks(const TIBF_File& theFile, const std::function<bool(const QUuid&)>& doomed)
{
    std::vector<std::pair<std::shared_ptr<TIBF_AreaItem>, std::shared_ptr<TIBF_ControlAreaItem>>> links;
    for (const auto& area : theFile.Areas().ToVector()) {
        if (!area)
            continue;
        for (const auto& item : area->AreaItems().ToVector())
            if (item && TAreaItemClassMappingHelper::IsControl(*item))
                for (const auto& link : item->ControlledItems().ToVector())
                    if (link && doomed(link->AreaItemLinkID()))
                        links.emplace_back(item, link);
    }
    // The store removes the link in one transaction (its foreign keys are checked at commit),
    // before memory lets go of it: a failure leaves the link in both.
    for (const auto& [control, link] : links) {
        RemoveFromStore(link);
        control->ControlledItems().Remove(link);
        SaveAnchor();
    }
}

void TFOApplication::RemoveArea(const std::shared_ptr<TIBF_File>& theFile, const std::shared_ptr<TIBF_Area>& theArea)
{
    if (!theFile || !theArea)
        return;
    WithSearchIndexPaused([&] {
        QSet<QUuid> itemsOfArea;
        for (const auto& item : theArea->AreaItems().ToVector())
            if (item)
                itemsOfArea.insert(item->ID());
        RemoveControlLinks(*theFile, [&](const QUuid& linked) { return itemsOfArea.contains(linked); });

        if (!theFile->FileDrawings().GetValueOrDefault().isEmpty())
            theFile->SetFileDrawings(WithoutAreaLinks(theFile->FileDrawings().Value(), CompareIDText(*theArea)));

        auto history = JSONModel_AreaHistoryItems::FromString(theArea->History().GetValueOrDefault());
        auto* stage = history->GetEnsuredStage(CurrentStageOf(*theFile));
        if (history->itemState == JSONModel_AreaItemObjectState::iosNewlyCreated) {
            // Never sent: gone for good, with its items.
            RemoveFromStore(theArea);
            theFile->Areas().Remove(theArea);
        } else {
            history->itemState = JSONModel_AreaItemObjectState::iosDeleted;
            stage->state = JSONModel_AreaHistoryItemState::hisDeletedArea;
            stage->lastChanged = TDateTime::Now();
            stage->isDeleted = true;
            stage->userID = GetUserID();
            stage->fullName = GetUserFullname();
            theArea->SetHistory(history->ToString());
        }
        UpdateHash(theFile.get(), true, true);
    });
    SaveAnchor();
}

void TFOApplication::RemoveAreaItem(const std::shared_ptr<TIBF_File>& theFile, const std::shared_ptr<TIBF_AreaItem>& theAreaItem)
{
    if (!theFile || !theAreaItem)
        return;
    WithSearchIndexPaused([&] {
        const QUuid itemID = theAreaItem->ID();
        RemoveControlLinks(*theFile, [&](const QUuid& linked) { return linked == itemID; });

        // The area before the item may be taken out of it.
        const auto area = theAreaItem->Area();
        auto history = JSONModel_AreaItemHistoryItems::FromString(theAreaItem->History().GetValueOrDefault());
        auto* stage = history->GetEnsuredStage(CurrentStageOf(*theFile));
        if (history->itemState == JSONModel_AreaItemObjectState::iosNewlyCreated) {
            RemoveFromStore(theAreaItem);
            if (area)
                area->AreaItems().Remove(theAreaItem);
        } else {
            history->itemState = JSONModel_AreaItemObjectState::iosDeleted;
            stage->state = JSONModel_AreaItemHistoryItemState::hisDeleted;
            stage->lastChanged = TDateTime::Now();
            stage->isDeleted = true;
            stage->userID = GetUserID();
            stage->fullName = GetUserFullname();
            theAreaItem->SetHistory(history->ToString());
        }
        if (area) {
            UpdateHash(area.get(), true, true);
            UpdateHash(area->_File().get(), true, true);
        }
    });
    SaveAnchor();
}

void TFOApplication::RemoveFile(const std::shared_ptr<TIBF_File>& theFile)
{
    if (!theFile)
        return;
    const auto anchor = std::dynamic_pointer_cast<TIBF_UserExtension>(startupObject->AnchorObject());
    WithSearchIndexPaused([&] {
        std::vector<rtti::ObjectPtr> removals{theFile};
        // A state left behind would outlive its file in the settings row.
        if (const auto state = RemoveFileState(*theFile))
            removals.push_back(state);
        // What another file shares with it is written as that file's in the transaction that removes
        // this one, together with the anchor's list without it.
        if (anchor) {
            HandOverSharedRecords(*theFile, anchor->TransferFiles().ToVector());
            anchor->TransferFiles().Remove(theFile);
        }
        try {
            Store().Flush(removals);
        } catch (...) {
            // The store kept both files as they were: memory goes back to what it holds, so that no
            // later save writes the file without its state or its shared records.
            try {
                Store().DropUnsavedChanges();
            } catch (const std::exception& e) {
                trace::Write(QStringLiteral("The removal the store refused cannot be undone in memory: ") + QString::fromUtf8(e.what()));
            }
            throw;
        }
    });
}

std::vector<db::TChangedProperties> TFOApplication::GetAreaItemChanges(const TIBF_AreaItem& item) const
{
    db::ObjectManager& store = Store();
    const auto stored = store.StoredValues(item);
    if (!stored)
        throw std::logic_error("The item has no stored state to compare with");
    auto changes = db::MappingExplorer(store.GetMapping()).GetItemChanges(item, *stored);
    const TAreaItemClassMappingAccessor mapping(&item);
    for (db::TChangedProperties& change : changes) {
        if (change.propertyName.startsWith(QLatin1Char('F')))
            change.propertyName.remove(0, 1);
        if (const QString mapped = mapping.GetPropertyNameByColumnName(change.propertyName); !mapped.isEmpty())
            change.name = mapped;
    }
    return changes;
}

void TFOApplication::UpdateAreaItemHistoryPropertyChanges(TIBF_AreaItem& areaItemObject)
{
    const auto changes = GetAreaItemChanges(areaItemObject);
    auto history = JSONModel_AreaItemHistoryItems::FromString(areaItemObject.History().GetValueOrDefault());
    auto* stage = history->GetEnsuredStage(GetLastFileStageID());
    const QString user = GetUserID();
    for (const db::TChangedProperties& change : changes) {
        // The member name decides: the column name ("AREA_ITEM_HASH_ID") never equals these.
        if (HistoryExcludedMembers().contains(change.propertyName.toLower()) ||
            HistoryExcludedMembers().contains(change.name.toLower()))
            continue;
        JSONModel_PropertyChangeItem* recorded = nullptr;
        for (const auto& entry : stage->propertyChangeItems)
            if (entry && entry->propertyName == change.name) {
                recorded = entry.get();
                break;
            }
        if (!recorded) {
            recorded = stage->propertyChangeItems.emplace_back(std::make_unique<JSONModel_PropertyChangeItem>()).get();
            recorded->id = guid::NewText();
            recorded->propertyName = change.name;
            recorded->oldPropertyValue = change.oldValue;
        }
        recorded->newPropertyValue = change.newValue;
        recorded->lastChange = TDateTime::Now();
        recorded->userID = user;
    }
    areaItemObject.SetHistory(history->ToString());
}
