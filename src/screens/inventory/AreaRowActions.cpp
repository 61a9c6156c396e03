/*
 * Carries out what a user can do with one row of an area's list: the More menu, the count, the
 * Installed box, the Replace marking, removals, installation time and operating hours. The row's
 * kind and link first resolve to an existing item, an option or an associated item; the measure
 * and transformation IDs found there lead through the engine to the target of the row's area.
 * Changes to measures alter the engine first and then call its UpdateFile inside a CaseEdits
 * store, whose refusal is shown to the user. The Installed box is different: it writes directly
 * and marks the current file as changed.
 */
#include "screens/inventory/AreaRowActions.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/FOListItemObjects.h"
#include "model/AreaItem.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/InstallationDateText.h"
#include "screens/inventory/SubControllerControlledItemsRecommended.h"

#include <algorithm>

namespace {

using K = TFlattenedAreaItemsAndOptionsType;
using State = JSONModel_AreaItemHistoryItemState;

// The kinds whose count belongs to an item already in the area; for the other two it belongs to a
// recommendation or an associated item.
bool IsExistingKind(const TAreaRow& row)
{
    return row.kind == K::isExisting || row.kind == K::isExistingWithRecommendation;
}

// The static empty pointer lets a row without link still return a reference. The reference points
// into the row's link, so code that outlives the row must copy the shared pointer, as
// RemoveAreaRow does.
const std::shared_ptr<TIBF_AreaItem>& RowItem(const TAreaRow& row)
{
    static const std::shared_ptr<TIBF_AreaItem> none;
    return row.itemLink ? row.itemLink->areaItem : none;
}

QString RowAreaID(const TAreaRow& row)
{
    return row.itemLink ? row.itemLink->areaID : QString();
}

// Ignores the row's optionIndex, unlike RowRecommendation. Schedules, installation times and
// removals work on this first option.
const TOptionalReplacement* FirstOption(const TAreaRow& row)
{
    return row.itemLink && !row.itemLink->optionalReplacements.empty() ? row.itemLink->optionalReplacements.front().get() : nullptr;
}

// The measure and transformation of what the row stands for in the measures.
const TReplacementValues* RowReplacement(const TAreaRow& row)
{
    // A plain existing row also takes the default branch and gives null when its link has no
    // options, so callers must test the result.
    switch (row.kind) {
    case K::isAssociated: return RowAssociatedItem(row);
    case K::isAdded: return RowRecommendation(row);
    default: return FirstOption(row);
    }
}

// The last match wins, as in the list's own reading of the mark, so a tap on the box changes the
// same target whose mark is drawn.
AreaTarget* LastTargetIn(TransformationV1* transformation, const QString& areaID)
{
    if (!transformation || !transformation->actionV1)
        return nullptr;
    AreaTarget* found = nullptr;
    for (const auto& target : transformation->actionV1->targets)
        if (target && target->areaCompareID == areaID)
            found = target.get();
    return found;
}

// The position in the array is the mark: 0 open, 1 done, 2 failed. SetItemInstallState indexes it
// that way, so the order must stay. Other file types have no such states, which also keeps the box
// off their rows in the layout without measures.
std::optional<std::array<State, 3>> InstallStates(TEnumFileType fileType)
{
    using T = TEnumFileType;
    switch (fileType) {
    case T::SiteAssessmentDataNoTransformations: return std::array{State::hisAssessed, State::hisInstalled, State::hisInstallFailed};
    case T::InstallationDataNoTransformations: return std::array{State::hisNotInstalled, State::hisInstalled, State::hisInstallFailed};
    case T::VerificationDataNoTransformations: return std::array{State::hisNotInspected, State::hisInspected, State::hisInspectFailed};
    case T::CallbackNoTransformations:
        return std::array{State::hisNotInstalledCallback, State::hisInstalledCallback, State::hisInstallCallbackFailed};
    default: return std::nullopt;
    }
}

void WriteHistory(TIBF_AreaItem& item, const JSONModel_AreaItemHistoryItems& history)
{
    item.SetHistory(NString(history.ToString()));
    FOApplication().MarkCurrentFileAsChanged();
}

// The commands whose dialog, question or mode leads to a change of the file; the others look.
bool ChangesFile(TAreaRowCommand command)
{
    using C = TAreaRowCommand;
    // The answer travels with each menu entry. A new command that edits must be listed here, or it
    // falls into the default and is presented as one that only looks.
    switch (command) {
    case C::ChangeItemOperatingSchedule:
    case C::ChangeRecommendedOperatingSchedule:
    case C::ChangeAssociatedOperatingSchedule:
    case C::ChangeInstallationTime:
    case C::AddAssociatedRecommendation:
    case C::RemoveItem:
    case C::RemoveRecommended:
    case C::RemoveAssociatedRecommended:
    case C::RemoveAdditionalRecommended: return true;
    default: return false;
    }
}

}

// ---- More menu

std::vector<TMoreMenuEntry> AreaRowMenuEntries(const TAreaRow& row, const TAreaRowMenuContext& context,
                                               const std::function<void(TAreaRowCommand)>& run)
{
    using C = TAreaRowCommand;
    std::vector<TMoreMenuEntry> entries;
    const auto heading = [&](const QString& title) { entries.push_back({true, QStringLiteral("c"), title, nullptr}); };
    // The entry keeps its own copy of run and of the command, because it is called after this
    // method has returned. A command that does not apply is left out of the menu, not greyed.
    const auto command = [&](const char* icon, const char* title, C which, bool shown = true) {
        if (shown)
            entries.push_back({false, QLatin1String(icon), QLatin1String(title), [run, which] { run(which); }, ChangesFile(which)});
    };
    const bool schedules = !context.hideOperatingSchedule;
    const auto& item = RowItem(row);
    heading(row.name);
    switch (row.kind) {
    case K::isExisting:
    case K::isExistingWithRecommendation: {
        const bool recommended = row.kind == K::isExistingWithRecommendation;
        // Stays false when the row has no item, which hides the Controlled Items commands.
        const bool itemIsControl = item && TAreaItemClassMappingHelper::IsControl(*item);
        command("D", "Change Operating Schedule", C::ChangeItemOperatingSchedule, schedules);
        command("q", "Item Info", C::ShowItemInfo);
        command("t", "Remove", C::RemoveItem);
        command("z", "Photos...", C::ShowItemPhotos);
        // The time is offered where it has a place to be kept: in the target for a recommendation
        // in the installer layout, in the item's history for a plain existing item in the layout
        // without measures. RowInstallationDateTime makes the same split.
        command("D", "Change Installation Time", C::ChangeInstallationTime,
                (context.layout == TInventoryLayout::Installer && recommended)
                    || (context.layout == TInventoryLayout::InstallerWithoutMeasures && !recommended));
        command("q", "Original Item Info", C::ShowOriginalItemInfo,
                context.isFlatFile && item && !item->AdditionalNote().GetValueOrDefault().isEmpty());
        command("M", "Controlled Items...", C::ShowControlledItemsExisting, itemIsControl);
        if (recommended) {
            heading(QStringLiteral("--> ") + row.recommendationName);
            command("q", "Recommended Info", C::ShowRecommendedInfo);
            command("D", "Change Recommended Operating Schedule", C::ChangeRecommendedOperatingSchedule, schedules);
            command("t", "Remove Recommendation", C::RemoveRecommended);
            command("c", "Add Associated Recommendation", C::AddAssociatedRecommendation);
            command("M", "Controlled Items...", C::ShowControlledItemsRecommended, itemIsControl);
        }
        break;
    }
    case K::isAssociated:
        command("q", "Recommended Info", C::ShowAssociatedRecommendationInfo);
        command("D", "Change Operating Schedule", C::ChangeAssociatedOperatingSchedule, schedules);
        command("t", "Remove", C::RemoveAssociatedRecommended);
        // Asks the row's own class, the same identifier FillControlledItemsRecommended passes to
        // the dialog.
        command("M", "Controlled Items...", C::ShowControlledItemsRecommended, TAreaItemClassMappingHelper::IsControl(row.classIdentifier));
        break;
    case K::isAdded:
        command("q", "Recommended Info", C::ShowAddedRecommendationInfo);
        command("D", "Change Operating Schedule", C::ChangeRecommendedOperatingSchedule, schedules);
        command("t", "Remove", C::RemoveAdditionalRecommended);
        command("M", "Controlled Items...", C::ShowControlledItemsRecommended, TAreaItemClassMappingHelper::IsControl(row.classIdentifier));
        break;
    }
    return entries;
}

// ---- The row's recommendation, accompanying item and transformation

const TOptionalReplacement* RowRecommendation(const TAreaRow& row)
{
    // A link may hold several options; optionIndex says which one this row shows. Null covers a
    // missing link and an index out of range.
    if (!row.itemLink || row.optionIndex < 0 || size_t(row.optionIndex) >= row.itemLink->optionalReplacements.size())
        return nullptr;
    return row.itemLink->optionalReplacements[size_t(row.optionIndex)].get();
}

const TAssociatedItem* RowAssociatedItem(const TAreaRow& row)
{
    // Two indexes are resolved in turn: the option first, then the associated item within it. If
    // the first fails, the second is not tried.
    const TOptionalReplacement* option = RowRecommendation(row);
    if (!option || row.associationIndex < 0 || size_t(row.associationIndex) >= option->associatedItems.size())
        return nullptr;
    return option->associatedItems[size_t(row.associationIndex)].get();
}

// GetTransformation takes the measure ID first, while GetOccurence, RemoveOccurence,
// DeleteTransformation and the update calls take the transformation ID first. Both are strings, so
// the compiler does not notice a swap.
TransformationV1* RowTransformation(const TMeasuresEngine& engine, const TAreaRow& row)
{
    const TReplacementValues* source = RowReplacement(row);
    return source ? engine.GetTransformation(source->responsibleMeasureID, source->transformationID) : nullptr;
}

AreaTarget* RowAreaTarget(const TMeasuresEngine& engine, const TAreaRow& row)
{
    return LastTargetIn(RowTransformation(engine, row), RowAreaID(row));
}

// ---- Count popup

int AreaRowStartCount(const TAreaRow& row)
{
    // The popup opens at 1 or more: a stored 0, an empty count or a missing source all start at 1.
    int count = 1;
    if (IsExistingKind(row))
        count = RowItem(row) ? RowItem(row)->ItemCount().GetValueOrDefault() : 1;
    else if (const TReplacementValues* source = RowReplacement(row))
        count = source->count;
    return std::max(count, 1);
}

// Sets a new count for the row and passes it on to matching recommendations. True means something
// changed that must be stored; the engine's UpdateFile is left to the caller.
bool CountChanged(TMeasuresEngine& engine, const TAreaRow& row, const QString& countText)
{
    bool ok = false;
    int newCount = countText.trimmed().toInt(&ok);
    // Text that is no whole number, and numbers below 1, become 1: "abc" and "-3" both give 1, " 5
    // " gives 5.
    newCount = ok ? std::max(newCount, 1) : 1;
    if (!row.itemLink)
        return false;
    const TAreaItemWithOptions& link = *row.itemLink;
    QString areaID = link.areaID;
    int oldCount = 1;
    // An associated row changes its own target alone; the item and the other options keep their
    // counts.
    if (row.kind == K::isAssociated) {
        const TAssociatedItem* associated = RowAssociatedItem(row);
        if (!associated)
            return false;
        oldCount = std::max(associated->count, 1);
        if (oldCount == newCount)
            return false;
        engine.UpdateSpecificItemAreaTargetCount(associated->transformationID, associated->responsibleMeasureID, areaID, newCount);
        return true;
    }
    if (IsExistingKind(row)) {
        const auto& item = RowItem(row);
        if (!item)
            return false;
        oldCount = std::max(item->ItemCount().GetValueOrDefault(), 1);
        item->SetItemCount(NInt(newCount));
        if (oldCount == newCount)
            return false;
        // Runs after the new count is set and only for a real difference, so that an unchanged
        // count leaves no trace in the history.
        FOApplication().UpdateAreaItemHistoryPropertyChanges(*item);
        // The item's own area takes precedence over the link's area ID when the item knows its
        // area.
        if (const auto area = item->Area())
            areaID = CompareIDText(*area);
    } else {
        const TOptionalReplacement* recommendation = RowRecommendation(row);
        if (!recommendation)
            return false;
        oldCount = std::max(recommendation->count, 1);
        if (oldCount == newCount)
            return false;
    }
    // Targets with another count were set apart on purpose and keep it.
    for (const auto& option : link.optionalReplacements)
        if (option && option->count == oldCount)
            engine.UpdateSpecificItemAreaTargetCount(option->transformationID, option->responsibleMeasureID, areaID, newCount);
    // Associated items follow the same rule as the options. With a change from 4 to 6, options
    // counting 4 and 2 and an associated item counting 4, the option and the associated item at 4
    // go to 6 while the option at 2 stays.
    for (const auto& option : link.optionalReplacements)
        for (const auto& associated : option->associatedItems)
            if (associated && associated->count == oldCount)
                engine.UpdateSpecificItemAreaTargetCount(associated->transformationID, associated->responsibleMeasureID, areaID,
                                                         newCount);
    return true;
}

// ---- Installed box

bool InstalledBoxApplies(const TAreaRow& row, TInventoryLayout layout, TEnumFileType fileType)
{
    // With measures the mark lives in a target, so the link must offer an option. Without them it
    // lives in the item's history, so there must be an item and a file type that has states. Other
    // layouts have no box.
    if (layout == TInventoryLayout::Installer)
        return row.itemLink && !row.itemLink->optionalReplacements.empty();
    if (layout == TInventoryLayout::InstallerWithoutMeasures)
        return RowItem(row) && InstallStates(fileType).has_value();
    return false;
}

// Moves the box to its next mark and stores it. The result is the mark to draw; an empty result
// means nothing was stored and the box should stay as it is.
std::optional<int> InstalledToggled(TMeasuresEngine& engine, const TAreaRow& row, TInventoryLayout layout,
                                    TEnumFileType fileType, int currentMark)
{
    if (!InstalledBoxApplies(row, layout, fileType))
        return std::nullopt;
    // Taps cycle through 0, 1, 2 and back to 0. The clamp comes first, so a stray 7 counts as 2
    // and goes to 0, and -1 counts as 0 and goes to 1.
    const int next = (std::clamp(currentMark, 0, 2) + 1) % 3;
    TFOApplication& application = FOApplication();
    if (layout == TInventoryLayout::Installer) {
        AreaTarget* target = RowAreaTarget(engine, row);
        // Without a target there is nothing to keep the mark in: shown, it would be lost on leaving.
        if (!target)
            return std::nullopt;
        target->availableIndicator = next;
        // Done and failed both stamp the current time. Going back to 0 leaves the earlier time in
        // the target.
        if (next != 0)
            target->installationDateTime = InstallationDateTimeToText(TDateTime::Now());
        application.MarkCurrentFileAsChanged();
        return next;
    }
    // InstalledBoxApplies has already required the item in this layout, so the dereference needs
    // no further test.
    if (!SetItemInstallState(*RowItem(row), TDateTime::Now(), next, fileType))
        return std::nullopt;
    return next;
}

// The mark 0 gives an empty glyph: the box is drawn, but with nothing in it.
QString InstalledGlyph(int mark)
{
    switch (mark) {
    case 1: return QStringLiteral("U");
    case 2: return QStringLiteral("%");
    default: return QString();
    }
}

bool SetItemInstallState(TIBF_AreaItem& item, TDateTime time, int state, TEnumFileType fileType)
{
    const auto states = InstallStates(fileType);
    if (!states)
        return false;
    // The history is parsed from the item's text into an object of its own. Changes to the stage
    // reach the item only when WriteHistory puts the whole text back.
    auto history = JSONModel_AreaItemHistoryItems::FromString(item.History().GetValueOrDefault());
    auto* stage = history->GetEnsuredStage(FOApplication().GetLastFileStageID());
    // The time is set for each state, 0 included, unlike the time of a target in InstalledToggled.
    stage->lastChanged = time;
    stage->state = (*states)[size_t(std::clamp(state, 0, 2))];
    WriteHistory(item, *history);
    return true;
}

// ---- Replace marking

std::unique_ptr<TFOActionButtonInstanceData> ReplaceButtonLook(bool marked)
{
    auto button = std::make_unique<TFOActionButtonInstanceData>();
    button->Visible = true;
    button->Text = QStringLiteral("Replace");
    button->BackgroundGlyph = QStringLiteral("C");
    // This glyph is also the state: IsReplaceMarked recognises a marked button by it, so both
    // places must change together.
    button->ForegroundGlyph = marked ? QStringLiteral("$") : QStringLiteral("Z");
    button->BackgroundGlyphColor = marked ? 0xFFBF4343 : 0xFFEEEEEE;
    button->ForegroundGlyphColor = marked ? 0xFFFFFFFF : 0xFF000000;
    return button;
}

bool IsReplaceMarked(const TFOActionButtonInstanceData& button)
{
    return button.ForegroundGlyph == QLatin1String("$");
}

// Returns whether the recommend mode is on after the tap. Tapping the marked row ends the mode,
// tapping another existing item moves the mark there, and a row that cannot be replaced leaves
// mode and marking as they were.
bool ReplaceTapped(TReplaceMarking& marking, bool recommendMode, int rowIndex, const TAreaRow& row, bool tappedIsMarked,
                   const std::function<void(int row, bool marked)>& setLook)
{
    if (recommendMode && tappedIsMarked) {
        setLook(rowIndex, false);
        marking = {};
        return false;
    }
    // Only an existing item can be replaced.
    if (!IsExistingKind(row) || !RowItem(row))
        return recommendMode;
    // The old row is unmarked before its index is overwritten; otherwise two rows would show the
    // mark.
    if (recommendMode && marking.lvIndexSelected >= 0)
        setLook(marking.lvIndexSelected, false);
    marking.areaItemExisting = RowItem(row);
    marking.lvIndexSelected = rowIndex;
    setLook(rowIndex, true);
    return true;
}

// ---- Storing a row's change

bool ShownEditAnswer(const TEditAnswer& answer)
{
    // The refusal text is shown only for an answer that tests false. Whether the edit was done is
    // asked separately through Done, and that is what callers get.
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    return answer.Done();
}

TEditAnswer StoreRowChangeIfAny(TMeasuresEngine& engine, const std::shared_ptr<TIBF_File>& file, const std::function<bool()>& change)
{
    return CaseEdits().StoreMeasuresChangeIfAny(file, [&] {
        // A change that returns false skips UpdateFile, so the engine's measures are not written
        // into the file for nothing.
        if (!change())
            return false;
        engine.UpdateFile();
        return true;
    });
}

// ---- Removals

QString RemovalQuestion(TAreaRowRemoval removal)
{
    // Only the recommendation on an existing item is named as such; an additional or associated
    // one is asked about as an item.
    return removal == TAreaRowRemoval::Recommendation ? QStringLiteral("Do you want to delete this Recommendation?")
                                                      : QStringLiteral("Do you want to delete this Item?");
}

// Asks for confirmation and then removes the row's item or recommendation. The engine is held by
// reference and must still exist when the answer comes; file, item and IDs are held by value.
void RemoveAreaRow(TMeasuresEngine& engine, const std::shared_ptr<TIBF_File>& file, const TAreaRow& row,
                   TAreaRowRemoval removal, std::function<void(bool removed)> done)
{
    // What the removal needs is taken now: the row points into a list the screen may rebuild
    // before the answer comes.
    const QString areaID = RowAreaID(row);
    // A copy of the shared pointer, not a reference into the row, keeps the item alive until the
    // answer.
    const auto item = RowItem(row);
    QString transformationID, measureID;
    // An associated row is removed by its associated item's IDs, the other kinds by those of the
    // first option. If neither is found the IDs stay empty.
    if (removal == TAreaRowRemoval::AssociatedRecommendation) {
        if (const TAssociatedItem* associated = RowAssociatedItem(row))
            std::tie(transformationID, measureID) = std::pair(associated->transformationID, associated->responsibleMeasureID);
    } else if (const TOptionalReplacement* first = FirstOption(row)) {
        std::tie(transformationID, measureID) = std::pair(first->transformationID, first->responsibleMeasureID);
    }
    auto remove = [&engine, file, areaID, item, transformationID, measureID, removal]() -> bool {
        switch (removal) {
        case TAreaRowRemoval::Item: {
            if (!item)
                return false;
            // The hash is taken while the item is still in the file, because the engine needs it
            // afterwards to find the item's occurrences. Only those in the row's area are removed.
            const QString hash = item->AreaItemHashID();
            FOApplication().RemoveAreaItem(file, item);
            engine.RemoveOccurencesForHashInAllTransformations(hash, {areaID});
            return true;
        }
        case TAreaRowRemoval::Recommendation:
        case TAreaRowRemoval::AddedRecommendation: {
            std::vector<QString> removable;
            // Taking the area out may leave the transformation itself to be deleted, which the
            // return value tells. The IDs collected in removable are deleted as well, under the
            // same measure.
            if (engine.RemoveOccurence(transformationID, measureID, areaID, removable))
                engine.DeleteTransformation(transformationID, measureID);
            for (const QString& id : removable)
                engine.DeleteTransformation(id, measureID);
            return true;
        }
        case TAreaRowRemoval::AssociatedRecommendation: {
            // The call demands this list, but it is dropped here: removing an associated item
            // deletes no transformation besides its own.
            std::vector<QString> unused;
            if (engine.RemoveOccurence(transformationID, measureID, areaID, unused))
                engine.DeleteTransformation(transformationID, measureID);
            return true;
        }
        }
        return false;
    };
    // The callback runs for both answers, with false after a No, so the screen can finish in
    // either case. An empty callback is allowed.
    MessageService().ConfirmDeletion(RemovalQuestion(removal), [&engine, file, remove, done = std::move(done)](bool yes) {
        bool removed = false;
        if (yes)
            ShownEditAnswer(StoreRowChangeIfAny(engine, file, [&] { return removed = remove(); }));
        if (done)
            done(removed);
    });
}

// ---- What the row dialogs read and write

std::optional<TDateTime> RowInstallationDateTime(const TMeasuresEngine& engine, const TAreaRow& row, TInstallMarking marking)
{
    // An empty result means the row has no installation time under this marking. A target whose
    // text cannot be read as a time gives a default time instead, so the dialog can still open.
    if (marking == TInstallMarking::TargetBased && row.kind != K::isExisting) {
        const TOptionalReplacement* first = FirstOption(row);
        AreaTarget* target =
            first ? LastTargetIn(engine.GetTransformation(first->responsibleMeasureID, first->transformationID), RowAreaID(row)) : nullptr;
        if (!target)
            return std::nullopt;
        return InstallationDateTimeFromText(target->installationDateTime).value_or(TDateTime{});
    }
    if (marking == TInstallMarking::HistoryBased && row.kind == K::isExisting) {
        const auto& item = RowItem(row);
        if (!item)
            return TDateTime{};
        auto history = JSONModel_AreaItemHistoryItems::FromString(item->History().GetValueOrDefault());
        // Reads from a parsed copy that is not written back, so asking for the stage here does not
        // alter the item.
        return history->GetEnsuredStage(FOApplication().GetLastFileStageID())->lastChanged;
    }
    return std::nullopt;
}

bool StoreRowInstallationDateTime(TMeasuresEngine& engine, const TAreaRow& row, TInstallMarking marking, TDateTime value)
{
    TFOApplication& application = FOApplication();
    if (marking == TInstallMarking::TargetBased && row.kind != K::isExisting) {
        const TOptionalReplacement* first = FirstOption(row);
        AreaTarget* target =
            first ? LastTargetIn(engine.GetTransformation(first->responsibleMeasureID, first->transformationID), RowAreaID(row)) : nullptr;
        if (!target)
            return false;
        // The target changes inside the store, and before UpdateFile, so that the file receives
        // the new time. A missing target was ruled out above, before any edit began.
        return ShownEditAnswer(CaseEdits().StoreEngineMeasures(application.CurrentFile(), [&] {
            target->installationDateTime = InstallationDateTimeToText(value);
            engine.UpdateFile();
        }));
    }
    if (marking == TInstallMarking::HistoryBased && row.kind == K::isExisting && RowItem(row))
        return ShownEditAnswer(CaseEdits().SetItemLastChanged(application.CurrentFile(), *RowItem(row), value));
    return false;
}

namespace {
// The cast gives both branches the common base type; the two pointer types could not otherwise
// meet in one conditional.
const TReplacementValues* ScheduleSource(const TAreaRow& row, TScheduleOf of)
{
    return of == TScheduleOf::Associated ? static_cast<const TReplacementValues*>(RowAssociatedItem(row)) : FirstOption(row);
}

// The hours a recommendation is measured against: those of the existing item or, for a row without
// one, the file's defaults.
TRowHours ReferenceHours(const TIBF_File& file, const TAreaRow& row)
{
    if (const auto& item = RowItem(row))
        return {item->Operating_Schedule().GetValueOrDefault(), item->Operating_ScheduleInPeak().GetValueOrDefault()};
    return {file.Default_Operating_Schedule().GetValueOrDefault(), file.Default_Operating_ScheduleInPeak().GetValueOrDefault()};
}
}

TRowHours RowScheduleStart(const TMeasuresEngine& engine, const TIBF_File& file, const TAreaRow& row, TScheduleOf of)
{
    if (of == TScheduleOf::Item)
        return {row.operatingSchedule, row.operatingScheduleInPeak};
    // The target's own hours count only when it is flagged as changed; otherwise the dialog starts
    // from the reference hours.
    if (const TReplacementValues* source = ScheduleSource(row, of))
        if (const AreaTarget* target = engine.GetOccurence(source->transformationID, source->responsibleMeasureID, RowAreaID(row));
            target && target->isOperatingScheduleChanged)
            return {target->newOperatingSchedule, target->newOperatingScheduleInPeak};
    return ReferenceHours(file, row);
}

bool StoreRowSchedule(TMeasuresEngine& engine, const TIBF_File& file, const TAreaRow& row, TScheduleOf of, TRowHours value)
{
    if (of == TScheduleOf::Item) {
        const auto& item = RowItem(row);
        return item && ShownEditAnswer(CaseEdits().SetItemHours(FOApplication().CurrentFile(), *item, value.hours, value.peak));
    }
    const TReplacementValues* source = ScheduleSource(row, of);
    if (!source)
        return false;
    const TRowHours reference = ReferenceHours(file, row);
    // Either value differing is enough, and the comparison is exact. With a reference of 2912 and
    // 0, entering 2912 and 0 passes false to the engine, while 2912 and 100 passes true.
    const bool changed = value.hours != reference.hours || value.peak != reference.peak;
    return ShownEditAnswer(CaseEdits().StoreEngineMeasures(FOApplication().CurrentFile(), [&] {
        engine.UpdateOperatingScheduleInOccurence(source->transformationID, source->responsibleMeasureID, RowAreaID(row), changed,
                                                  value.hours, value.peak);
        engine.UpdateFile();
    }));
}

// Prepares the controlled-items dialog for a recommended control: its area, class, name and the
// IDs of its measure and transformation.
void FillControlledItemsRecommended(TSubControllerControlledItemsRecommendedDTO& dto, TMeasuresEngine& engine,
                                    const std::shared_ptr<TIBF_File>& file, const TAreaRow& row)
{
    dto.measureEngine = &engine;
    dto.currentFile = file;
    dto.controlAreaID = RowAreaID(row);
    const auto area = FindAreaByCompareID(file.get(), dto.controlAreaID);
    dto.controlAreaName = area ? area->Name() : QString();
    dto.controlClassIdentifier = row.classIdentifier;
    // On an existing row with a recommendation, name is the present item's, so the recommended one
    // has its own field. On the other kinds name already is the recommended item.
    dto.controlname = row.kind == K::isExistingWithRecommendation ? row.recommendationName : row.name;
    const TReplacementValues* source = row.kind == K::isAssociated ? static_cast<const TReplacementValues*>(RowAssociatedItem(row))
                                                                   : RowRecommendation(row);
    // Without an option or associated item the two IDs keep what the DTO held before.
    if (source) {
        dto.controlMeasureID = source->responsibleMeasureID;
        dto.controlTransformationID = source->transformationID;
    }
}
