// The Add-Items tab's area list rows and what their buttons and More menu entries do.
#include "screens/inventory/AddItemsAreaRows.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "components/FOListView.h"
#include "model/Entities.h"
#include "model/json/UInstallationJSONClasses.h"
#include "proposal/MeasuresEngine.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/common/GuardedConnect.h"
#include "screens/inventory/AddItemsSearchList.h"
#include "screens/inventory/AddItemsTab.h"
#include "screens/inventory/ControllerListViewDisplay.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/PartMoreMenuEntry.h"
#include "screens/inventory/SubControllerControlledItemsExisting.h"
#include "screens/inventory/SubControllerControlledItemsRecommended.h"
#include "screens/inventory/SubControllerInstallationDateTime.h"
#include "screens/inventory/SubControllerInstallerTimes.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/inventory/SubControllerOperatingSchedule.h"
#include "screens/inventory/SubControllerRecommendedInfo.h"
#include "screens/notes/SubControllerPhotos.h"

#include <QLineEdit>
#include <QScrollBar>

namespace {

using M = TAddItemMode;

}

// The list has one click handler for the buttons of all its rows, so the button's name is passed
// on to tell them apart. The handler holds this object, which must therefore be there as long as
// the list can report clicks.
void TAddItemsAreaRows::Prepare()
{
    tab.view.lvAddItemsInArea->OnButtonClick = [this](TFOListView*, TFOListViewItem* row, TFOListItemActionButton* button) {
        RunGuarded([&] { DoOnAreaItemsButtonClick(*row, button->Name()); });
    };
}

// The row is reduced to its index at once, and each handler finds the row's data again through
// FlattenedRow. A name that matches none of the four does nothing.
void TAddItemsAreaRows::DoOnAreaItemsButtonClick(TFOListViewItem& row, const QString& buttonName)
{
    const int index = row.Index();
    if (!tab.FlattenedRow(index))
        return;
    if (buttonName == QLatin1String("ButtonMiddleLeft"))
        AreaRowCountButton(index);
    else if (buttonName == QLatin1String("ButtonMiddleRight"))
        AreaRowReplace(index);
    else if (buttonName == QLatin1String("ButtonRight"))
        AreaRowMoreMenu(index);
    else if (buttonName == QLatin1String("Checkbox"))
        AreaRowInstalledToggle(index);
}

// Opens the count popup on the row, starting from the count its data gives; AreaRowCountDone reads
// the answer. RefuseChangeOfDoneFile stands last in the condition, so it is asked only when the
// tap would otherwise open the popup.
void TAddItemsAreaRows::AreaRowCountButton(int row)
{
    const TAreaRow* data = tab.FlattenedRow(row);
    if (!data || tab.addItemModeData.mode != M::aiModeAddExisting || !tab.owner.Engine() || RefuseChangeOfDoneFile())
        return;
    tab.view.lvAddItemsInArea->SetItemIndex(row);
    // The callback carries the row's number and not data, since data points into the flattened
    // rows and these may be built anew while the popup is open.
    tab.owner.ShowItemCountDialog(*tab.view.lvAddItemsInArea, *tab.view.lvAddItemsInArea->Items()[row],
                                  tab.DoneInThisMode([this, row] { AreaRowCountDone(row); }), AreaRowStartCount(*data));
}

// The row, the popup and the engine are looked up again, because each may have gone since the
// popup opened. In that case nothing is stored, but the lists are still refreshed and the popup is
// still closed.
void TAddItemsAreaRows::AreaRowCountDone(int row)
{
    const TAreaRow* data = tab.FlattenedRow(row);
    TfrmItemCount* popup = tab.owner.ItemCountDialog();
    if (data && popup && tab.owner.Engine())
        ShownEditAnswer(StoreRowChangeIfAny(*tab.owner.Engine(), tab.File(),
                                            [&] { return CountChanged(*tab.owner.Engine(), *data, popup->edtCount->text()); }));
    // The search list's "Used" counts show what the file holds now, as the area's rows do.
    tab.RefreshKeepingAreaRow();
    // FillAreaPicker reads the file's areas again, so the picker offers what the file holds after
    // the change.
    tab.FillAreaPicker(tab.view.edtAddAdrea->text());
    tab.owner.DeferCloseItemCountDialog();
}

// Moves the installed mark of a row one step on, starting from the state its box shows.
// InstalledToggled decides the next mark from the layout, the file type and that state.
void TAddItemsAreaRows::AreaRowInstalledToggle(int row)
{
    const TAreaRow* data = tab.FlattenedRow(row);
    const auto file = tab.File();
    if (!data || !file || tab.addItemModeData.mode != M::aiModeAddExisting || !tab.owner.Engine())
        return;
    TFOListViewItem& item = *tab.view.lvAddItemsInArea->Items()[row];
    const TFOActionButtonInstanceData* box = item.ButtonData(QStringLiteral("Checkbox"));
    // The state is read back from the drawn glyph: a box showing InstalledGlyph(2) gives 2, while
    // a row without a box, or with some other glyph, counts as 0. A change of the glyphs has to go
    // through InstalledGlyph, or marked rows would be read as 0.
    const int current = !box ? 0 : box->ForegroundGlyph == InstalledGlyph(1) ? 1 : box->ForegroundGlyph == InstalledGlyph(2) ? 2 : 0;
    // Optional, so that a stored mark of 0 stays distinct from no change at all. When it is left
    // empty, the edit reports no change and the method ends before the rebuild.
    std::optional<int> stored;
    ShownEditAnswer(StoreRowChangeIfAny(*tab.owner.Engine(), file, [&] {
        stored = InstalledToggled(*tab.owner.Engine(), *data, tab.owner.Layout(), file->FileType(), current);
        return stored.has_value();
    }));
    if (!stored)
        return;
    // Taken before the list is rebuilt: data points into the flattened rows and must not be used
    // after that, whereas the shared pointer keeps the item alive for the dialog below.
    const auto areaItem = data->itemLink ? data->itemLink->areaItem : std::shared_ptr<TIBF_AreaItem>();
    // The list is drawn again from what is stored, so the box and the row colour show the kept mark.
    const int top = tab.view.lvAddItemsInArea->verticalScrollBar()->value();
    tab.BuildAreaItemsList();
    // Puts the view back where the user tapped. The scroll bar limits the value to its range, so a
    // former 800 becomes 600 if the rebuilt list can scroll only that far.
    tab.view.lvAddItemsInArea->verticalScrollBar()->setValue(top);
    // The times belong to an area item, so a row without one gets no dialog. The new mark is not
    // looked at: clearing a box opens the dialog as setting it does.
    if (tab.owner.Layout() == TInventoryLayout::InstallerWithoutMeasures && tab.owner.Modes().UseInstallationTimeRecords && areaItem) {
        auto* times = new TSubControllerInstallerTimes(&tab.view);
        times->dto = {file, areaItem};
        tab.PresentDialog(times, nullptr);
    }
}

// Marks a row as the one to be replaced, or takes the mark away, and moves the tab between the add
// and recommend modes to match. In other modes the tap does nothing.
void TAddItemsAreaRows::AreaRowReplace(int row)
{
    const TAreaRow* data = tab.FlattenedRow(row);
    const bool recommend = tab.addItemModeData.mode == M::aiModeRecommend;
    if (!data || (!recommend && tab.addItemModeData.mode != M::aiModeAddExisting))
        return;
    const TFOActionButtonInstanceData* button = tab.view.lvAddItemsInArea->Items()[row]->ButtonData(QStringLiteral("ButtonMiddleRight"));
    // Marking a row for replacement begins a change.
    if (!button || !button->Visible || (!recommend && RefuseChangeOfDoneFile()))
        return;
    // The index is checked here because the marking remembers a row by number, which may be -1 or
    // beyond the end of a list that has since become shorter.
    const auto setLook = [this](int index, bool marked) {
        if (index >= 0 && index < tab.view.lvAddItemsInArea->Items().Count())
            tab.view.lvAddItemsInArea->Items()[index]->SetData(QStringLiteral("ButtonMiddleRight"), ReplaceButtonLook(marked));
    };
    const bool nowRecommend = ReplaceTapped(tab.replaceMarking, recommend, row, *data, IsReplaceMarked(*button), setLook);
    // This reads the marking after ReplaceTapped has updated it, so the two lines must not change
    // places. An index of -1 leaves no row selected.
    tab.view.lvAddItemsInArea->SetItemIndex(nowRecommend ? tab.replaceMarking.lvIndexSelected : -1);
    // The count popup of the search list starts from this item's count, and DoAddRecommendation
    // hands its hash to the writer. It is cleared with the mark, so that no later add refers to an
    // item that is no longer marked.
    tab.addItemModeData.areaItemExisting = nowRecommend ? tab.replaceMarking.areaItemExisting : nullptr;
    // Only a tap that stays in the add mode skips this. Moving the mark from row 2 to row 5 stays
    // in the recommend mode, yet the mode is set again for the other item.
    if (nowRecommend != recommend || nowRecommend)
        tab.SetAddItemMode(nowRecommend ? M::aiModeRecommend : M::aiModeAddExisting);
    tab.view.lvAddItemsInArea->viewport()->update();
    tab.owner.DeferCloseItemCountDialog();
}

// Builds the menu from the row's data and the context. Each entry comes back through
// AreaRowCommand with the row's number, so the row is looked up afresh when an entry is chosen.
void TAddItemsAreaRows::AreaRowMoreMenu(int row)
{
    const TAreaRow* data = tab.FlattenedRow(row);
    const auto file = tab.File();
    if (!data || !file || tab.addItemModeData.mode != M::aiModeAddExisting)
        return;
    tab.view.lvAddItemsInArea->SetItemIndex(row);
    const auto program = FOApplication().CurrentProgram();
    TAreaRowMenuContext context;
    context.layout = tab.owner.Layout();
    // Without a current program this is false, so the schedule entries are not hidden on that
    // account.
    context.hideOperatingSchedule = program && program->IsHideOperatingScheduleFunctionality().GetValueOrDefault();
    context.isFlatFile = tab.owner.Modes().IsFlatFile;
    auto entries = AreaRowMenuEntries(*data, context, [this, row](TAreaRowCommand command) { AreaRowCommand(row, command); });
    // The heading shows what the row shows.
    if (!entries.empty())
        entries.front().title = tab.view.lvAddItemsInArea->Items()[row]->Text;
    tab.owner.ShowMoreMenu(entries);
}

// Carries out one menu entry. Of the helpers below, rebuild holds only this object and is copied
// into callbacks that run after the method has returned; the others hold local variables by
// reference and may be called only while it runs.
void TAddItemsAreaRows::AreaRowCommand(int row, TAreaRowCommand command)
{
    using C = TAreaRowCommand;
    const TAreaRow* data = tab.FlattenedRow(row);
    const auto file = tab.File();
    TMeasuresEngine* engine = tab.owner.Engine();
    if (!data || !file || !engine || !tab.addItemModeData.currentArea)
        return;
    // Null for a row that has no item of the file behind it, such as an added recommendation. The
    // cases that need an item check for it themselves.
    const auto item = data->itemLink ? data->itemLink->areaItem : std::shared_ptr<TIBF_AreaItem>();
    const auto rebuild = [this] {
        tab.SetAddItemMode(M::aiModeAddExisting);
        tab.BuildAreaItemsList();
        tab.FillAreaPicker(tab.view.edtAddAdrea->text());
    };
    // The menu goes first, and the rows are rebuilt whatever result the removal reports.
    const auto remove = [&](TAreaRowRemoval removal) {
        tab.owner.HideMoreMenu();
        RemoveAreaRow(*engine, file, *data, removal, [rebuild](bool) { rebuild(); });
    };
    const auto schedule = [&](TScheduleOf of) {
        const TRowHours start = RowScheduleStart(*engine, *file, *data, of);
        auto* dialog = new TSubControllerOperatingSchedule(&tab.view);
        dialog->dto.caption = data->name;
        dialog->dto.operatingHoursPerYear = start.hours;
        dialog->dto.operatingHoursPerYearInPeak = start.peak;
        // The row is found again on close: the list may be rebuilt while the dialog is open.
        tab.PresentDialog(dialog, [this, dialog, row, of, rebuild] {
            const TAreaRow* now = tab.FlattenedRow(row);
            const auto current = tab.File();
            // The file, the engine or the row may have gone while the dialog was open, and an
            // unset doChange means there is nothing to store.
            if (!dialog->dto.doChange || !now || !current || !tab.owner.Engine())
                return;
            if (StoreRowSchedule(*tab.owner.Engine(), *current, *now, of,
                                 {dialog->dto.operatingHoursPerYear, dialog->dto.operatingHoursPerYearInPeak}))
                rebuild();
        });
    };
    const auto recommendedInfo = [&](const TReplacementValues* source, const std::shared_ptr<TIBF_AreaItem>& existing) {
        if (!source)
            return;
        auto* info = new TSubControllerRecommendedInfo(&tab.view);
        info->dto = RecommendedInfoOf(*engine, source->responsibleMeasureID, source->transformationID);
        // Set after the line above, which replaces the whole dto and would wipe it out.
        info->dto.existingItem = existing;
        tab.PresentDialog(info, [this, info, rebuild] {
            // Only a stored change reaches the search list and the rows; closing the dialog
            // without one leaves both as they are.
            if (tab.owner.Engine() && StoreRecommendedInfo(*tab.owner.Engine(), info->dto)) {
                tab.searchList->Forget();
                rebuild();
            }
        });
    };
    switch (command) {
    case C::ChangeItemOperatingSchedule: schedule(TScheduleOf::Item); break;
    case C::ChangeRecommendedOperatingSchedule: schedule(TScheduleOf::Recommendation); break;
    case C::ChangeAssociatedOperatingSchedule: schedule(TScheduleOf::Associated); break;
    case C::ShowItemInfo: {
        if (!item)
            return;
        auto* info = new TSubControllerItemInfo(&tab.view);
        info->dto.aiWithOptions = data->itemLink;
        info->dto.areaItemHash = data->itemLink->itemHash;
        info->dto.areaIDs = {CompareIDText(*tab.addItemModeData.currentArea)};
        info->dto.measureEngine = engine;
        info->dto.isAllowRecommendation = false;
        // An item that already has replacement options can be looked at but not edited here: one
        // entry in the list is enough.
        info->dto.isReadOnly = !data->itemLink->optionalReplacements.empty();
        // A changed identity may split the item's group: the search list's groups and "Used"
        // counts show what the file holds now, as the area's rows do.
        tab.PresentDialog(info, [this, row] {
            tab.view.lvAddItemsInArea->SetItemIndex(row);
            tab.RefreshKeepingAreaRow();
        });
        break;
    }
    case C::ShowItemPhotos: {
        if (!item)
            return;
        auto* photos = new TSubControllerAreaItemPhotos(&tab.view);
        photos->dto = {data->itemLink->itemHash, item->Name()};
        tab.PresentDialog(photos, nullptr);
        break;
    }
    case C::ChangeInstallationTime: {
        // Held by value in the close callback, so that the time is stored under the same marking
        // it was read with, even if the modes change in between.
        const TInstallMarking marking = tab.owner.Modes().InstallMarking();
        const std::optional<TDateTime> start = RowInstallationDateTime(*engine, *data, marking);
        if (!start)
            return;
        auto* dialog = new TSubControllerInstallationDateTime(&tab.view);
        dialog->dto.installationDateTime = *start;
        dialog->dto.caption = data->name;
        tab.PresentDialog(dialog, [this, dialog, row, marking] {
            const TAreaRow* now = tab.FlattenedRow(row);
            if (dialog->dto.doChange && now && tab.owner.Engine())
                StoreRowInstallationDateTime(*tab.owner.Engine(), *now, marking, dialog->dto.installationDateTime);
        });
        break;
    }
    case C::ShowOriginalItemInfo: {
        // A row without an item and an item without a note both give an empty text, and no dialog
        // opens.
        const QString text = item ? item->AdditionalNote().GetValueOrDefault() : QString();
        if (text.isEmpty())
            return;
        const auto note = jsonmodel::FromJson<JSONModel_AdditionalNote>(text);
        auto* info = new TSubControllerRecommendedInfo(&tab.view);
        info->dto.jsonString = note->originalItem;
        info->dto.isFlattened = true;
        info->dto.originalNote = note->originalNote;
        tab.PresentDialog(info, nullptr);
        break;
    }
    case C::ShowControlledItemsExisting: {
        if (!item)
            return;
        auto* dialog = new TSubControllerControlledItemsExisting(&tab.view);
        dialog->dto = {file, item};
        tab.PresentDialog(dialog, nullptr);
        break;
    }
    // Unlike the entry for existing items, this one needs no area item, as the dto is filled from
    // the row's data.
    case C::ShowControlledItemsRecommended: {
        auto* dialog = new TSubControllerControlledItemsRecommended(&tab.view);
        FillControlledItemsRecommended(dialog->dto, *engine, file, *data);
        tab.PresentDialog(dialog, nullptr);
        break;
    }
    // This entry and the next read the same recommendation of the row. A row with an item passes
    // it along as the existing one, a row without an item passes null, and the entry that does not
    // fit the row does nothing.
    case C::ShowRecommendedInfo:
        if (item)
            recommendedInfo(RowRecommendation(*data), item);
        break;
    case C::ShowAddedRecommendationInfo:
        if (!item)
            recommendedInfo(RowRecommendation(*data), nullptr);
        break;
    case C::ShowAssociatedRecommendationInfo: recommendedInfo(RowAssociatedItem(*data), nullptr); break;
    case C::AddAssociatedRecommendation: AreaRowAddAssociatedRecommendation(row); break;
    case C::RemoveItem: remove(TAreaRowRemoval::Item); break;
    case C::RemoveRecommended: remove(TAreaRowRemoval::Recommendation); break;
    case C::RemoveAdditionalRecommended: remove(TAreaRowRemoval::AddedRecommendation); break;
    case C::RemoveAssociatedRecommended: remove(TAreaRowRemoval::AssociatedRecommendation); break;
    }
}

void TAddItemsAreaRows::AreaRowAddAssociatedRecommendation(int row)
{
    tab.owner.HideMoreMenu();
    if (!tab.FlattenedRow(row))
        return;
    // The selection is what carries the row over to the add: DoAddRecommendation later reads the
    // list's ItemIndex to find the option the new item is associated with. It has to be set before
    // the user goes on to pick that item.
    tab.view.lvAddItemsInArea->SetItemIndex(row);
    tab.EnterMeasureMode(M::aiModeAssociatedRecommendation);
}
