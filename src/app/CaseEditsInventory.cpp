// The edits of the inventory's rows and areas: an item's info, identity, hours, history and controlled
// items, an area's info, the measures' texts and what the measures engine holds.
#include "app/CaseEdits.h"

#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/ItemHashMoves.h"
#include "app/LocalDatabase.h"
#include "model/Entities.h"
#include "model/MD5HashHelpers.h"
#include "platform/db/ColumnValues.h"
#include "platform/db/Mapping.h"
#include "model/json/StageModels.h"

#include <QScopeGuard>
#include <algorithm>

namespace {

// Gives the copy the identity of the item and nothing else: its count, schedule, history,
// configuration and controlled items stay those of its own area.
void CopyItemIdentity(const TIBF_AreaItem& source, TIBF_AreaItem& copy)
{
    for (const rtti::MemberInfo* property : MD5HashHelpers::HashedProperties(source.GetClassInfo()))
        property->write(copy, property->read(source));
}

// Runs `save` with the item's columns as they are stored: edits not yet complete (an item info
// panel still open) stay out of the store and are put back afterwards, still to be stored.
void WithUnfinishedEditsAside(TIBF_AreaItem& item, const std::function<void()>& save)
{
    const auto stored = LocalDB ? LocalDB->ObjectManager().StoredValues(item) : std::nullopt;
    if (!stored) {
        save();
        return;
    }
    std::vector<std::pair<const rtti::MemberInfo*, rtti::Value>> unfinished;
    for (const db::ColumnMapping* column : LocalDB->ObjectManager().GetMapping()->Get(item.GetClassInfo()).columns) {
        if (column->listMember || column->isId || column->member->kind == rtti::Kind::Reference || !column->member->store)
            continue;
        const auto old = stored->constFind(column->name);
        rtti::Value current = column->member->read(item);
        if (old == stored->constEnd() || db::SameValue(*old, current))
            continue;
        column->member->store(item, *old);
        unfinished.emplace_back(column->member, std::move(current));
    }
    const auto putBack = qScopeGuard([&] {
        for (const auto& [member, value] : unfinished)
            member->store(item, value);
    });
    save();
}

std::shared_ptr<TIBF_ControlAreaItem> ControlLinkOfItem(const TIBF_AreaItem& control, const QUuid& itemID)
{
    for (const auto& link : control.ControlledItems().ToVector())
        if (link && link->AreaItemLinkID() == itemID)
            return link;
    return nullptr;
}

}

TEditAnswer TCaseEdits::SetItemHours(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item, double hours,
                                     double hoursInPeak)
{
    return Edit(file, [&](TIBF_File&) {
        item.SetOperating_Schedule(NDouble(hours));
        item.SetOperating_ScheduleInPeak(NDouble(hoursInPeak));
    });
}

TEditAnswer TCaseEdits::SetItemLastChanged(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item, TDateTime value)
{
    return Edit(file, [&](TIBF_File&) {
        auto history = JSONModel_AreaItemHistoryItems::FromString(item.History().GetValueOrDefault());
        history->GetEnsuredStage(application.GetLastFileStageID())->lastChanged = value;
        item.SetHistory(NString(history->ToString()));
    });
}

TEditAnswer TCaseEdits::StoreItemHistory(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item,
                                         const QString& historyJson)
{
    return Edit(file, [&](TIBF_File&) { item.SetHistory(NString(historyJson)); });
}

TEditAnswer TCaseEdits::StoreFileMeasures(const std::shared_ptr<TIBF_File>& file, const QString& measuresJson)
{
    return Edit(file, [&](TIBF_File& edited) { edited.SetFileMeasures(measuresJson); });
}

TEditAnswer TCaseEdits::StoreEngineMeasures(const std::shared_ptr<TIBF_File>& file, const std::function<void()>& engineWrite)
{
    // No mark of its own: the store marks the file once a write of the engine changed it.
    return Edit(file, [&](TIBF_File&) { engineWrite(); });
}

QString TCaseEdits::ItemIdentityRefusal(const TIBF_AreaItem& item)
{
    const auto area = item.Area();
    if (!area)
        return {};
    // The hash the item will be stored with, reckoned without stamping it.
    const QString hash = MD5HashHelpers::CalculateItemHash(item);
    for (const auto& other : area->AreaItems().ToVector())
        if (other && other.get() != &item && other->AreaItemHashID() == hash && other->ClassIdentifier() == item.ClassIdentifier())
            return kSameItemInArea;
    return {};
}

TEditAnswer TCaseEdits::StoreItemInfo(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item, const QString& itemNotesJson,
                                      bool mayRename, const TItemIdentityCarry& carry)
{
    if (QString refusal = Refusal(file.get()); !refusal.isEmpty())
        return TEditAnswer::Refused(std::move(refusal));
    if (mayRename)
        if (QString taken = ItemIdentityRefusal(item); !taken.isEmpty())
            return TEditAnswer::Refused(std::move(taken));
    // A panel closed without a change stores, stamps and marks nothing: only a changed item or
    // changed notes renew the item, its place and the file.
    Complete(*file, [&] {
        const bool itemChanged = application.IsChangedSinceStored(item);
        if (!SetNotesText(*file, TNotesTargetType::nttAreaItem, itemNotesJson) && !itemChanged)
            return false;
        application.UpdateHash(&item, true, true);
        application.UpdateAreaItemHistoryPropertyChanges(item);
        if (!carry.oldHash.isEmpty() && item.AreaItemHashID() != carry.oldHash)
            CarryItemIdentity(file, item, carry);
        return true;
    });
    return {};
}

TEditAnswer TCaseEdits::StoreItemNotes(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item, const QString& itemNotesJson)
{
    if (QString refusal = Refusal(file.get()); !refusal.isEmpty())
        return TEditAnswer::Refused(std::move(refusal));
    WithUnfinishedEditsAside(item, [&] {
        Complete(*file, [&] {
            if (!SetNotesText(*file, TNotesTargetType::nttAreaItem, itemNotesJson))
                return false;
            // A note renews the item's time and its area's, as any change of the item; its
            // identity waits for the panel's Done.
            item.SetLastModifiedDate(TDateTime::Now());
            if (const auto area = item.Area())
                application.UpdateHash(area.get(), true, true);
            return true;
        });
    });
    return {};
}

void TCaseEdits::CarryItemIdentity(const std::shared_ptr<TIBF_File>& file, const TIBF_AreaItem& item, const TItemIdentityCarry& carry)
{
    std::vector<TItemHashChange> changes{{&item, carry.oldHash}};
    for (const auto& copy : carry.copies) {
        if (!copy || copy.get() == &item)
            continue;
        CopyItemIdentity(item, *copy);
        application.UpdateHash(copy.get(), true, true);
        changes.push_back({copy.get(), carry.oldHash});
    }
    CarryItemHashes(*file, changes, [&](const TItemHashMoves& moves) {
        if (carry.carryInMeasures)
            carry.carryInMeasures(moves);
        else if (application.extensions.CreateRehashMeasures)  // no engine holds the measures: they are read here
            application.extensions.CreateRehashMeasures()->MoveHashes(file, moves);
    });
    // The item's own area is stamped, whichever area the inventory shows.
    if (const auto area = item.Area())
        application.UpdateHash(area.get(), false, true);
}

TEditAnswer TCaseEdits::StoreControlledItems(const std::shared_ptr<TIBF_File>& file, const std::shared_ptr<TIBF_AreaItem>& control,
                                             const std::vector<TControlledItemCount>& controlled)
{
    return Edit(file, [&](TIBF_File&) {
        const auto listed = [&](const QUuid& itemID) {
            return std::any_of(controlled.begin(), controlled.end(), [&](const auto& entry) { return entry.itemID == itemID; });
        };
        for (const auto& link : control->ControlledItems().ToVector()) {
            if (!link || listed(link->AreaItemLinkID()))
                continue;
            // Out of the store first: a failure leaves the link in both.
            application.WithSearchIndexPaused([&] {
                if (LocalDB && LocalDB->ObjectManager().IsManaged(*link))
                    LocalDB->ObjectManager().Remove(link);
            });
            control->ControlledItems().Remove(link);
        }
        for (const TControlledItemCount& entry : controlled) {
            auto link = ControlLinkOfItem(*control, entry.itemID);
            if (!link) {
                link = TBOBaseObject::Create<TIBF_ControlAreaItem>();
                link->SetControl(control);
                link->SetAreaItemLinkID(entry.itemID);
                control->ControlledItems().Add(link);
            }
            if (entry.count.HasValue())
                link->SetControlledCount(entry.count);
        }
        // The control's history holds the file's last stage, as every edited item's does.
        auto history = JSONModel_AreaItemHistoryItems::FromString(control->History().GetValueOrDefault());
        history->GetEnsuredStage(application.GetLastFileStageID());
        control->SetHistory(NString(history->ToString()));
    });
}

TEditAnswer TCaseEdits::StoreTransformationGroups(const std::shared_ptr<TIBF_File>& file, const QString& groupsJson)
{
    return Edit(file, [&](TIBF_File& edited) { edited.SetTransformationGroups(groupsJson); });
}

QString TCaseEdits::AreaNameRefusal(const TIBF_File& file, const TIBF_Area* area, const QString& name)
{
    // Names differing in letter case only would read as one area in the lists and reports.
    for (const auto& other : file.Areas().ToVector())
        if (other && other.get() != area && other->Name().compare(name, Qt::CaseInsensitive) == 0)
            return kAreaNameTaken;
    return {};
}

TEditAnswer TCaseEdits::StoreAreaInfo(const std::shared_ptr<TIBF_File>& file, std::shared_ptr<TIBF_Area>& area,
                                      const TAreaInfoValues& values)
{
    if (QString refusal = Refusal(file.get()); !refusal.isEmpty())
        return TEditAnswer::Refused(std::move(refusal));
    if (QString taken = AreaNameRefusal(*file, area.get(), values.name); !taken.isEmpty())
        return TEditAnswer::Refused(std::move(taken));
    return Edit(file, [&](TIBF_File& edited) {
        if (!area) {
            auto made = TBOBaseObject::Create<TIBF_Area>();
            made->SetCompareID(NGuid(QUuid::createUuid()));
            edited.Areas().Add(made);
            made->Set_File(file);
            InitializeNewAreaHistory(*made, application.GetLastFileStageID());
            area = made;
        }
        area->SetName(values.name);
        area->SetWidth(values.width);
        area->SetDepth(values.depth);
        area->SetHeight(values.height);
        if (values.areaType)
            area->SetAreaType(*values.areaType);
        // The area's stamp goes by what was typed; its default hours follow, stored with the file.
        application.UpdateHash(area.get(), false, true);
        area->SetDefault_Operating_Schedule(values.defaultHours);
    });
}

TEditAnswer TCaseEdits::ApplyAreaHoursToItems(const std::shared_ptr<TIBF_File>& file, TIBF_Area& area, double oldHours)
{
    return Edit(file, [&](TIBF_File&) {
        const NDouble newHours = area.Default_Operating_Schedule();
        // An item without hours counts as 0.
        for (const auto& item : area.AreaItems().ToVector())
            if (item && item->Operating_Schedule().GetValueOrDefault() == oldHours)
                item->SetOperating_Schedule(newHours);
    });
}
