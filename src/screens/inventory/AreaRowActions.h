// The actions of one row of an area's item list, over the row's own objects (its item, its
// recommendation or accompanying item and their area targets): the More menu of each row kind,
// count changes that move the targets along, the installed box, the Replace marking, the row's
// removals, each change stored with the engine's measures as it is made, and what the row dialogs
// read before they open and write after they close.
#pragma once

#include "model/Enumerations.h"
#include "platform/core/DateTime.h"
#include "proposal/ItemOptions.h"
#include "screens/inventory/InventoryModes.h"
#include "screens/inventory/PartMoreMenuEntry.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TIBF_AreaItem;
class TIBF_File;
class TMeasuresEngine;
struct AreaTarget;
struct TEditAnswer;
struct TFOActionButtonInstanceData;
struct TransformationV1;
struct TSubControllerControlledItemsRecommendedDTO;

using TAreaRow = TFlattenedAreaItemsAndOptions;

// ---- More menu

enum class TAreaRowCommand {
    ChangeItemOperatingSchedule,
    ShowItemInfo,
    RemoveItem,
    ShowItemPhotos,
    ChangeInstallationTime,
    ShowOriginalItemInfo,
    ShowControlledItemsExisting,
    ShowRecommendedInfo,
    ChangeRecommendedOperatingSchedule,
    RemoveRecommended,
    AddAssociatedRecommendation,
    ShowControlledItemsRecommended,
    ShowAssociatedRecommendationInfo,
    ChangeAssociatedOperatingSchedule,
    RemoveAssociatedRecommended,
    ShowAddedRecommendationInfo,
    RemoveAdditionalRecommended,
};

struct TAreaRowMenuContext {
    TInventoryLayout layout = TInventoryLayout::Assessment;
    bool hideOperatingSchedule = false;  // the program hides schedules
    bool isFlatFile = false;
};

// The entries of the row's More menu in order, headings included; each command calls `run`.
std::vector<TMoreMenuEntry> AreaRowMenuEntries(const TAreaRow& row, const TAreaRowMenuContext& context,
                                               const std::function<void(TAreaRowCommand)>& run);

// ---- The row's recommendation, accompanying item and transformation

const TOptionalReplacement* RowRecommendation(const TAreaRow& row);  // the option at optionIndex
const TAssociatedItem* RowAssociatedItem(const TAreaRow& row);
// The transformation the row's install mark and schedule belong to, and its last target in the row's area.
TransformationV1* RowTransformation(const TMeasuresEngine& engine, const TAreaRow& row);
AreaTarget* RowAreaTarget(const TMeasuresEngine& engine, const TAreaRow& row);

// ---- Count popup

// The count the popup starts with (at least 1).
int AreaRowStartCount(const TAreaRow& row);
// Sets the row's new count from the popup's text (not a number: 1; at least 1). An existing item
// takes it and records the change; every target of its options and accompanying items that had
// the old count moves to the new one. Answers whether anything changed.
bool CountChanged(TMeasuresEngine& engine, const TAreaRow& row, const QString& countText);

// ---- Installed box

// Whether the box applies to the row: a target to mark in the Installer layout, an item whose file
// type has install states in the Installer-without-measures layout.
bool InstalledBoxApplies(const TAreaRow& row, TInventoryLayout layout, TEnumFileType fileType);
// Advances the mark (0 not done, 1 done, 2 failed) and stores it on the target or the item's history;
// answers the mark now stored, or none when nothing could be stored (the box keeps its state).
std::optional<int> InstalledToggled(TMeasuresEngine& engine, const TAreaRow& row, TInventoryLayout layout,
                                    TEnumFileType fileType, int currentMark);
// The glyph of a mark in the box.
QString InstalledGlyph(int mark);
// Writes the item's install state for the file's last stage; false for a file type without states.
bool SetItemInstallState(TIBF_AreaItem& item, TDateTime time, int state, TEnumFileType fileType);

// ---- Replace marking

struct TReplaceMarking {
    int lvIndexSelected = -1;
    std::shared_ptr<TIBF_AreaItem> areaItemExisting;
};
// The look of the "ButtonMiddleRight" of a row, marked or not.
std::unique_ptr<TFOActionButtonInstanceData> ReplaceButtonLook(bool marked);
bool IsReplaceMarked(const TFOActionButtonInstanceData& button);
// A tap on Replace of a row. `recommendMode` is whether the list is choosing a replacement;
// `setLook(row, marked)` restyles a row's button. Answers the mode after the tap.
bool ReplaceTapped(TReplaceMarking& marking, bool recommendMode, int rowIndex, const TAreaRow& row, bool tappedIsMarked,
                   const std::function<void(int row, bool marked)>& setLook);

// ---- Storing a row's change

// Whether an edit of the door was made; its refusal is shown.
bool ShownEditAnswer(const TEditAnswer& answer);
// A change of the rows' objects or the engine's targets (`change` answers whether it changed
// anything) stored through the edit door as soon as it is made, the engine's measures written into
// the file with it, so that a tap survives whatever happens before the screen is left; a change
// that changed nothing stores and marks nothing.
TEditAnswer StoreRowChangeIfAny(TMeasuresEngine& engine, const std::shared_ptr<TIBF_File>& file, const std::function<bool()>& change);

// ---- Removals

enum class TAreaRowRemoval { Item, Recommendation, AddedRecommendation, AssociatedRecommendation };
QString RemovalQuestion(TAreaRowRemoval removal);
// Asks; on yes removes and stores through the edit door (a done file refuses, and is told so),
// then `done(removed)` runs whatever the answer (rebuild, hide the menu).
void RemoveAreaRow(TMeasuresEngine& engine, const std::shared_ptr<TIBF_File>& file, const TAreaRow& row,
                   TAreaRowRemoval removal, std::function<void(bool removed)> done);

// ---- What the row dialogs read and write

// The installation date-time the row shows: its target's in the Installer layout (rows with a
// recommendation), its item's stage change time in the Installer-without-measures layout (plain
// items); none when the row has neither.
std::optional<TDateTime> RowInstallationDateTime(const TMeasuresEngine& engine, const TAreaRow& row, TInstallMarking marking);
// Writes it back where it was read and stores the file; false when there is nowhere to write.
bool StoreRowInstallationDateTime(TMeasuresEngine& engine, const TAreaRow& row, TInstallMarking marking, TDateTime value);

enum class TScheduleOf { Item, Recommendation, Associated };
struct TRowHours {
    double hours = 0;
    double peak = 0;
};
TRowHours RowScheduleStart(const TMeasuresEngine& engine, const TIBF_File& file, const TAreaRow& row, TScheduleOf of);
// Writes the hours where they belong, and stores the file at once: the item or the area target,
// whose changed flag is cleared when the hours equal the item's (or the file's) own. Whether they
// were written (a done file refuses and is told so).
bool StoreRowSchedule(TMeasuresEngine& engine, const TIBF_File& file, const TAreaRow& row, TScheduleOf of, TRowHours value);

// The controlled-items dialog's input for a recommended control on this row.
void FillControlledItemsRecommended(TSubControllerControlledItemsRecommendedDTO& dto, TMeasuresEngine& engine,
                                    const std::shared_ptr<TIBF_File>& file, const TAreaRow& row);
