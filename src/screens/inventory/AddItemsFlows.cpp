// The adds of the Add-Items tab's count popup: items to the area, replacements and measures.
#include "screens/inventory/AddItemsFlows.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/MessageService.h"
#include "app/UniqueItems.h"
#include "components/CorvaneButton.h"
#include "components/FOListView.h"
#include "components/ValidationEngine.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "orm/AreaItemStrings.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/SearchItem.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/inventory/AddItemsSearchList.h"
#include "screens/inventory/AddItemsTab.h"
#include "screens/inventory/ControllerListViewDisplay.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/RecommendationWriter.h"
#include "screens/inventory/SearchRows.h"
#include "screens/inventory/SubControllerItemInfo.h"

#include <QLineEdit>
#include <QPointer>

namespace {

using M = TAddItemMode;

// Shown when the add reports that it renamed the new item.
const QString kDuplicateText = QStringLiteral("The same item already exists in this Area.\r\nThe new item was renamed.");

}

TAddItemsFlows::TAddItemsFlows(TAddItemsTab& tab) : tab(tab) {}

// Defined here, where the types held by the unique pointers are complete, as deleting them
// requires.
TAddItemsFlows::~TAddItemsFlows() = default;

// Drops what one step leaves for the next: the chosen item, the recommendation just written and
// the info waiting for the popup to close. Callbacks that run later find null and open or add
// nothing.
void TAddItemsFlows::Clear()
{
    addItemData.reset();
    automationDataRecommended.reset();
    pendingItemInfo.reset();
}

// Turns a tap on a search row into a choice and opens the count popup for it. The choice is kept
// in addItemData or itemReplacement until the popup's callback, DoAddItemToArea or
// DoAddRecommendation, uses it.
void TAddItemsFlows::DoOnSearchButtonClick(TFOListViewItem& row, const QString& buttonName)
{
    if (buttonName != QLatin1String("ButtonMiddleRight") || row.Tag < 0)
        return;
    const TItemLookupList& listed = tab.searchList->Lookup().FilteredList();
    // Tags below the size of the filtered list are places in it, higher ones belong to catalogue
    // rows: with 12 listed entries, tag 3 is listed[3] and tag 12 goes to CatalogueEntryOfRow. The
    // cast relies on negative tags having been turned away above.
    const TItemLookupEntry* listedEntry = size_t(row.Tag) < listed.size() ? &listed[size_t(row.Tag)] : nullptr;
    const auto entry = listedEntry ? nullptr : CatalogueEntryOfRow(row.Tag, tab.searchList->Lookup());
    if (!listedEntry && !entry)
        return;
    // A row of the file's items acts only in the add mode, a candidate's only in the others.
    const TUniqueAreaItem* group = listedEntry ? SearchRowGroup(*listedEntry) : nullptr;
    const auto candidate = listedEntry ? SearchRowCandidate(*listedEntry) : nullptr;
    const bool adding = tab.addItemModeData.mode == M::aiModeAddExisting;
    // A catalogue row passes in every mode. The question about a done file comes last, so a tap
    // that would do nothing anyway does not raise it.
    if ((listedEntry && !(adding ? group != nullptr : candidate != nullptr)) || RefuseChangeOfDoneFile())
        return;
    if (adding) {
        auto chosen = std::make_unique<TViewModelNewItemOriginal>();
        if (group) {
            chosen->itemType = TViewModelNewItemOriginalType::newItemOriginalFromFile;
            // The first item stands for its whole group. An empty group leaves the reference null,
            // and DoAddItemToArea then has no source and adds nothing.
            chosen->reference = group->areaItems.empty() ? nullptr : group->areaItems.front();
        } else {
            // Only the id, class and name are kept. DoAddItemToArea looks the item up again, and
            // needs the name to tell the user if it can no longer be found.
            chosen->itemType = TViewModelNewItemOriginalType::newItemOriginalFromCatalog;
            chosen->id = entry->itemID.toString(QUuid::WithBraces).toUpper();
            chosen->_className = entry->_className.toString();
            chosen->name = entry->objectCaption.toString();
        }
        addItemData = std::move(chosen);
        tab.owner.ShowItemCountDialog(*tab.view.lvAddItemsSearch, row, tab.DoneInThisMode([this] { DoAddItemToArea(); }), 1);
    } else {
        tab.addItemModeData.itemReplacement = candidate ? candidate : CatalogueCandidate(*entry);
        int start = 1;
        if (tab.addItemModeData.mode == M::aiModeRecommend && tab.addItemModeData.areaItemExisting)
            start = std::max(tab.addItemModeData.areaItemExisting->ItemCount().GetValueOrDefault(), 1);
        tab.owner.ShowItemCountDialog(*tab.view.lvAddItemsSearch, row, tab.DoneInThisMode([this] { DoAddRecommendation(); }), start);
    }
    tab.view.btnAddItemsBack->hide();
}

// Gives the pairs of transformation and measure that replace the item with this hash, for the copy
// to get the same ones.
std::vector<std::pair<QString, QString>> TAddItemsFlows::ReplacingTransformations(const QString& hash) const
{
    // Read before the copy joins the file: the copy, without targets yet, would count as an item
    // of its own.
    const auto options = tab.owner.Engine()->CollectItemsAndReplacementOptionsForFile(false, QString(), true);
    const TFileItemWithOptions* match = nullptr;
    int matches = 0;
    for (const auto& entry : options->itemsAndOptions)
        if (entry->areaItemHash == hash) {
            match = entry.get();
            ++matches;
        }
    std::vector<std::pair<QString, QString>> replacing;
    // The hash must name exactly one entry. With two, match would merely be the later of them, so
    // the result stays empty and the copy gets no targets.
    if (matches == 1)
        for (const auto& replacement : match->similarityGroup->items)
            replacing.emplace_back(replacement->transformationID, replacement->measureID);
    return replacing;
}

// Adds the chosen item to the area named in the field, creating the area if needed, then refreshes
// the tab, closes the popup and opens the item's info where there is reason to. The two callbacks
// of the addition hold locals by reference, so the addition must not outlive this method.
void TAddItemsFlows::DoAddItemToArea()
{
    TfrmItemCount* popup = tab.owner.ItemCountDialog();
    const int count = popup ? popup->Count(0) : 0;
    const QString name = tab.view.edtAddAdrea->text();
    const auto file = tab.File();
    // Without a count of at least 1, an area name, a choice and a file, the popup just closes and
    // nothing is stored.
    if (count < 1 || name.isEmpty() || !addItemData || !file) {
        tab.owner.DeferCloseItemCountDialog();
        return;
    }
    const bool fromCatalogue = addItemData->itemType == TViewModelNewItemOriginalType::newItemOriginalFromCatalog;
    const bool fromFile = addItemData->itemType == TViewModelNewItemOriginalType::newItemOriginalFromFile && addItemData->reference;
    TAreaItemAddition addition;
    // Null when no live area has the name; the name then goes along for the area to be created.
    addition.area = tab.FindAreaByName(name);
    addition.areaName = name;
    addition.fromCatalogue = fromCatalogue;
    addition.count = count;
    if (fromCatalogue) {
        addition.source = FindCatalogItemInCsv(QUuid(addItemData->id), addItemData->_className);
        if (!addition.source)
            MessageService().ShowMessage(
                QStringLiteral("\"%1\" is no longer in the catalogue.\r\nNothing was added.").arg(addItemData->name));
    } else if (fromFile) {
        addition.source = addItemData->reference;
    }
    std::vector<std::pair<QString, QString>> replacing;
    if (!fromCatalogue)
        addition.beforeJoin = [&](const TIBF_AreaItem& copy) { replacing = ReplacingTransformations(copy.AreaItemHashID()); };
    // Runs once the item is in its area. The expression engine sees every added item, while only
    // copies from the file go on to the targets.
    addition.joined = [&](TIBF_Area& area, TIBF_AreaItem& added) {
        TModifiedProperties modified;
        TExpressionEngine::HandleOnItemAdd(file.get(), &area, &added, nullptr, modified);
        if (fromCatalogue)
            return;
        // The measures that replace the item replace its copy too.
        for (const auto& [transformationID, measureID] : replacing)
            tab.owner.Engine()->AppendAreaTargetCount(transformationID, measureID, CompareIDText(area), count);
        tab.owner.Engine()->UpdateFile();
    };
    // Nothing to add stores nothing: a new area is not stored empty.
    if (addition.source) {
        // A refusal is shown but does not end the method: no item was added, so the steps below
        // refresh the tab and close the popup without opening an info.
        if (const TEditAnswer answer = CaseEdits().AddItemToArea(file, addition); !answer)
            MessageService().ShowMessage(answer.refusal);
    }
    const auto& newItem = addition.added;
    if (newItem) {
        // A renamed item, or a catalogue item whose properties are not valid, has its info shown.
        // Automatic replacements are looked for only when neither applies, so the two reasons
        // never hold together.
        bool showInfo = addition.renamed;
        bool forceRecommendation = false;
        if (fromCatalogue) {
            TValidation validation;
            showInfo = showInfo || !validation.IsValidProperties(newItem.get(), false);
            forceRecommendation = !showInfo && tab.owner.Engine()->CheckProgramHasAutomaticReplacementItemsForAreaItem(newItem.get());
        }
        if (showInfo || forceRecommendation) {
            // Kept in a member because the dialog opens only after the popup has closed, when this
            // method has long returned.
            pendingItemInfo = std::make_unique<TSubControllerItemInfoDTO>();
            pendingItemInfo->areaItemHash = newItem->AreaItemHashID();
            pendingItemInfo->areaIDs = {CompareIDText(*addition.area)};
            pendingItemInfo->isForceShowRecommendation = forceRecommendation;
        }
    }
    tab.addItemModeData.currentArea = addition.area;
    tab.addItemModeData.areaItemExisting = newItem;
    tab.RefreshAfterAdd();
    // Holds only this object and none of the locals, since it may run from the message's OK after
    // the method has ended.
    const auto closeAndShowInfo = [this] {
        tab.owner.DeferCloseItemCountDialog([this] {
            // Moving it out empties the member, so the same info cannot open a second time.
            const auto pending = std::move(pendingItemInfo);
            if (!pending || !tab.owner.Engine())
                return;
            auto* info = new TSubControllerItemInfo(&tab.view);
            info->dto = *pending;
            info->dto.measureEngine = tab.owner.Engine();
            info->dto.isAllowRecommendation = tab.owner.Modes().EnableRecommendations;
            info->dto.isForceShowRecommendation = pending->isForceShowRecommendation && tab.owner.Modes().EnableRecommendations;
            tab.PresentDialog(info, [this] { tab.RefreshKeepingAreaRow(); });
        });
    };
    if (!newItem || !addition.renamed) {
        closeAndShowInfo();
        return;
    }
    // The renamed item is stored already; the note about it is read first, and only its OK closes
    // the count and opens the item's info, so that the note never lies over that dialog.
    QPointer<QWidget> screen(&tab.view);
    MessageService().ShowMessageThen(kDuplicateText, [screen, closeAndShowInfo] {
        if (screen)
            RunGuarded(closeAndShowInfo);
    });
}

// Writes the chosen replacement as the mode demands, returns the tab to the add mode and shows the
// recommendation's info if its properties still need attention.
void TAddItemsFlows::DoAddRecommendation()
{
    TfrmItemCount* popup = tab.owner.ItemCountDialog();
    const int count = popup ? popup->Count(0) : 0;
    const auto file = tab.File();
    const auto replacement = tab.addItemModeData.itemReplacement;
    // A count below one would write a target of none while the row shows one: nothing is added.
    if (count < 1 || !file || !replacement || !tab.owner.Engine()) {
        tab.owner.DeferCloseItemCountDialog();
        return;
    }
    TFOApplication& application = FOApplication();
    TRecommendationWriter writer(*tab.owner.Engine(), file);
    // Emptied first, so that after the switch a value here can only come from this add.
    automationDataRecommended.reset();
    const QString name = tab.view.edtAddAdrea->text();
    // What the writer wrote, which the engine has put into the file.
    const auto written = [this](std::unique_ptr<TAutomationDataRecommended> data) {
        automationDataRecommended = std::move(data);
        return automationDataRecommended != nullptr;
    };
    TEditAnswer answer;
    switch (tab.addItemModeData.mode) {
    case M::aiModeRecommend:
        if (!tab.addItemModeData.currentArea || !tab.addItemModeData.areaItemExisting)
            break;
        answer = CaseEdits().StoreMeasuresChangeIfAny(file, [&] {
            // The exchange is tied to the marked item by its hash, and to the area by its compare
            // id. Without either one nothing is written.
            return written(writer.AddExchangeItem(*replacement, CompareIDText(*tab.addItemModeData.currentArea), count,
                                                  tab.addItemModeData.areaItemExisting->AreaItemHashID()));
        });
        break;
    case M::aiModeRecommendAdditional:
        if (name.isEmpty())
            break;
        answer = CaseEdits().AddMeasureToArea(file, tab.FindAreaByName(name), name, [&](const std::shared_ptr<TIBF_Area>& area, bool isNew) {
            // A newly made area is collected before the writer refers to it by its compare id.
            if (isNew)
                tab.CollectArea(area);
            application.currentArea = area;
            written(writer.AddRecommendedItem(*replacement, CompareIDText(*area), count, tab.addItemModeData.flattenedAreaItemCollection));
        });
        tab.LeaveMeasureMode();
        break;
    case M::aiModeAssociatedRecommendation: {
        if (name.isEmpty())
            break;
        // The area has to exist here, since the association needs a row already in it; an unknown
        // name writes nothing.
        if (const auto area = tab.FindAreaByName(name)) {
            application.currentArea = area;
            // This is the row AreaRowAddAssociatedRecommendation selected. Its option index must
            // lie within the replacements: with two of them, 1 is accepted, while -1 and 2 are
            // not.
            const TFlattenedAreaItemsAndOptions* selected = tab.FlattenedRow(tab.view.lvAddItemsInArea->ItemIndex());
            if (selected && selected->itemLink && selected->optionIndex >= 0
                && size_t(selected->optionIndex) < selected->itemLink->optionalReplacements.size()) {
                const TOptionalReplacement& option = *selected->itemLink->optionalReplacements[size_t(selected->optionIndex)];
                answer = CaseEdits().StoreMeasuresChangeIfAny(file, [&] {
                    return written(writer.AddAssociatedItem(*replacement, CompareIDText(*area), count, option.responsibleMeasureID,
                                                            option.transformationID));
                });
            }
        }
        // Comes after the writing, which still needs the selected row.
        tab.LeaveMeasureMode();
        break;
    }
    case M::aiModeAddExisting:
        break;
    }
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    if (automationDataRecommended) {
        TValidation validation;
        std::shared_ptr<TIBF_AreaItem> item;
        try {
            // A text that cannot be read throws and leaves the item null. The info is then
            // dropped, just as it is for an item whose properties are valid; only a readable item
            // with properties still to be filled in keeps it.
            item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(automationDataRecommended->jsonString);
        } catch (const std::exception&) {
        }
        if (!item || validation.IsValidProperties(item.get(), true))
            automationDataRecommended.reset();
    }
    tab.SetAddItemMode(M::aiModeAddExisting);
    tab.RefreshAfterAdd();
    tab.owner.DeferCloseItemCountDialog([this] {
        // The exchange takes the data out of the member before the dialog opens, so it is shown at
        // most once, and nothing opens if Clear ran in the meantime.
        if (const auto pending = std::exchange(automationDataRecommended, nullptr))
            tab.ShowRecommendedInfo(pending->measureID, pending->tranformationID, [this] { tab.RefreshKeepingAreaRow(); });
    });
}
