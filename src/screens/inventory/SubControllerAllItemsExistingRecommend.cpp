/*
 * Lets the user remove chosen replacements of an existing item and add new ones, then writes the
 * result to the measures. The working state is recommendedItems: FillView seeds it from the dto,
 * the click handlers only mark, erase or append entries, and Accept turns the marks into engine
 * changes. The search list below it shows addItemSearchLookup, which BuildCandidates fills and
 * RefreshSearchList filters, followed by the catalogue. Two single-shot timers separate user input
 * from the rebuilding of the lists. dto.existingItem must be set before FillView runs, whereas a
 * null measureEngine only leaves the candidates empty and makes Accept store nothing.
 */
#include "screens/inventory/SubControllerAllItemsExistingRecommend.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CaseHelpersLooks.h"
#include "components/FOListView.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "proposal/FundingSourceHelper.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/SearchAreaItem.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/SubViewFrame.h"
#include "screens/inventory/AllItemsData.h"
#include "screens/inventory/RecommendationWriter.h"
#include "screens/inventory/SearchRows.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using B = TGenericListViewSetupButton;
using R = TSCRecommendedItemType;

}

TSubControllerAllItemsExistingRecommend::TSubControllerAllItemsExistingRecommend(QObject* owner) : TSubControllerBase(owner)
{
    layerClick = TLayerClick::Done;
    hasCancel = false;
    // Single shot with a short delay: several clicks within kDeferMs restart the timer and lead to
    // one rebuild.
    deferTimer.setSingleShot(true);
    deferTimer.setInterval(kDeferMs);
    connect(&deferTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { RefreshAll(); }); });
    // Each change of the search text restarts this pause, so the list is filtered once the typing
    // has rested for kTypingPauseMs, not at each letter.
    typingPause.setSingleShot(true);
    typingPause.setInterval(kTypingPauseMs);
    connect(&typingPause, &QTimer::timeout, this, [this] { RunGuarded([this] { RefreshSearchList(); }); });
}

// Defined here and not in the header, because the unique_ptr member needs the complete
// TFundingSourceHelper to delete it and the header only declares that class.
TSubControllerAllItemsExistingRecommend::~TSubControllerAllItemsExistingRecommend() = default;

void TSubControllerAllItemsExistingRecommend::FillView()
{
    const TExistingAndRecommendedDTO& existing = *dto.existingItem;
    lvOptions = new TFOListView(view->content);
    lvOptions->setObjectName(QStringLiteral("lvOptions"));
    lvOptions->setFixedHeight(183);
    edtSearch = new QLineEdit(view->content);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Search for Recommendations"));
    edtSearch->setClearButtonEnabled(true);
    edtSearch->setMinimumHeight(40);
    lvItems = new TFOListView(view->content);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    auto* layout = new QVBoxLayout(view->content);
    layout->addWidget(lvOptions);
    layout->addWidget(edtSearch);
    layout->addWidget(lvItems, 1);
    for (TFOListView* list : {lvOptions, lvItems}) {
        TGenericListViewSetup(*list, 0xFFFFFFFF, 0xFFDCECFF, B::ActionButtonMiddleLeft | B::ActionButtonMiddleRight | B::ActionButtonRight);
        list->SetItemHeight(80);
        list->SetItemEditHeight(80);
    }
    lvItems->OnButtonClick = [this](TFOListView*, TFOListViewItem* row, TFOListItemActionButton* button) {
        RunGuarded([&] { DoAddClick(*row, button->Name()); });
    };
    lvOptions->OnButtonClick = [this](TFOListView*, TFOListViewItem* row, TFOListItemActionButton* button) {
        RunGuarded([&] { DoDeleteClick(*row, button->Name()); });
    };
    // Each entry keeps its index in the similarity group, since RemoveReplacement later uses it to
    // find the same replacement in each instance. Without an optionItem nothing has been chosen
    // yet and the upper list starts empty.
    if (const TFileItemWithOptions* options = existing.optionItem)
        for (size_t i = 0; i < options->similarityGroup->items.size(); ++i) {
            TSCRecommendedItem chosen;
            chosen.itemType = R::ritExisting;
            chosen.title = options->similarityGroup->items[i]->title;
            chosen.count = options->GetInstanceCount(int(i));
            chosen.similiarityItemIndex = int(i);
            recommendedItems.push_back(chosen);
        }
    RefreshChosenList();
    const auto file = FOApplication().CurrentFile();
    fundingSourceHelper = std::make_unique<TFundingSourceHelper>();
    if (file)
        fundingSourceHelper->SetFile(*file);
    // The class comes from the first item with this hash in the first area listed. If the file,
    // the area or the item is not found, aiClassName stays empty; the catalogue filter receives it
    // either way.
    if (file && !existing.occurenceAreas.empty())
        if (const auto area = FindAreaByCompareID(file.get(), existing.occurenceAreas.front()))
            if (const auto items = GetAreaItemsByHash(area.get(), existing.itemHash); !items.empty())
                aiClassName = items.front()->ClassIdentifier();
    // The candidates, the class name and the funding helper must be ready before the first
    // RefreshSearchList, because its catalogue filter reads all three.
    BuildCandidates();
    RefreshSearchList();
    view->lblTitle->setText(QStringLiteral("Recommendations for\r\n%1")
                                .arg(existing.optionItem ? existing.optionItem->areaItemTitle : existing.name));
    connectGuarded(edtSearch, &QLineEdit::textChanged, this, [this] { typingPause.start(); });
}

// Shows the entries in the order of recommendedItems but leaves out those marked as removed. A
// row's index can therefore be smaller than the entry's index in the vector, which DoDeleteClick
// has to allow for.
void TSubControllerAllItemsExistingRecommend::RefreshChosenList()
{
    lvOptions->BeginUpdate();
    lvOptions->SetItemIndex(-1);
    lvOptions->Items().Clear();
    for (const TSCRecommendedItem& chosen : recommendedItems) {
        if (chosen.itemType == R::ritRemoved)
            continue;
        TFOListViewItem& row = *lvOptions->Items().Add();
        row.Text = chosen.title;
        SetRowBackground(row, 0x00000000);
        row.SetData(QStringLiteral("TagObject"), std::make_unique<TFOTagList>());
        row.SetData(QStringLiteral("ButtonMiddleLeft"), RowButton(QStringLiteral("Used"), QString::number(chosen.count), false));
        row.SetData(QStringLiteral("ButtonMiddleRight"), RowButton(QStringLiteral("Delete"), QStringLiteral("t"), true, 0xFFBF4343, 0xFFFFFFFF));
        row.SetData(QStringLiteral("ButtonRight"), RowButton(QStringLiteral("Delete"), QStringLiteral("t"), false, 0xFFBF4343, 0xFF000000));
    }
    lvOptions->EndUpdate();
}

// Refills the lookup without filtering or drawing it, so RefreshSearchList has to follow. Without
// a file or an engine the candidates are empty and the search list has catalogue rows at most.
void TSubControllerAllItemsExistingRecommend::BuildCandidates()
{
    addItemSearchLookup.Clear();
    const auto file = FOApplication().CurrentFile();
    candidates = file && dto.measureEngine ? CandidatesForItem(*dto.measureEngine, *file, dto.existingItem->itemHash, nullptr, nullptr)
                                           : TReplacementRows();
    SetSearchRows(addItemSearchLookup, candidates);
}

void TSubControllerAllItemsExistingRecommend::RefreshSearchList()
{
    // A pending typing pause is dropped, as this call already reads the current text; otherwise
    // the same list would be built a second time.
    typingPause.stop();
    const QString text = edtSearch->text();
    addItemSearchLookup.Filter(text);
    const auto file = FOApplication().CurrentFile();
    TSearchListSpec spec;
    spec.actionText = QStringLiteral("Replace");
    // The text and the file are captured by value, so the filter does not depend on this
    // function's locals. The captions of the candidates go along to the catalogue filter, as do
    // the class name and the funding sources selected in the file.
    spec.filterCatalogue = [this, text, file] {
        if (auto* catalogue = dynamic_cast<TAreaItemLookup*>(FOApplication().areaItemlookup.get()))
            catalogue->Filter(text, FOApplication().CurrentProgram(), false, true, aiClassName, CandidateCaptions(candidates),
                              fundingSourceHelper.get(), file ? file->SelectedFundingSources().GetValueOrDefault() : QString());
    };
    FillSearchList(*lvItems, addItemSearchLookup, spec);
}

void TSubControllerAllItemsExistingRecommend::RefreshAll()
{
    // The explicit stop covers a direct call while the timer is still running, which would
    // otherwise repeat the whole refresh.
    deferTimer.stop();
    RefreshChosenList();
    BuildCandidates();
    RefreshSearchList();
}

// Adds the clicked row's replacement to the working list only; the measures are untouched until
// Accept. The done-file check stands last in the condition, so it is reached only for a real
// Replace click on a row with an entry. The loading row has Tag -1 and is turned away before that.
void TSubControllerAllItemsExistingRecommend::DoAddClick(TFOListViewItem& row, const QString& buttonName)
{
    if (buttonName != QLatin1String("ButtonMiddleRight") || row.Tag < 0 || RefuseChangeOfDoneFile())
        return;
    TSCRecommendedItem added;
    added.itemType = R::ritAdded;
    const TItemLookupList& listed = addItemSearchLookup.FilteredList();
    // The Tag counts through the combined list, lookup entries first. With 3 filtered entries,
    // Tags 0 to 2 are candidates and Tag 3 is the first catalogue entry. This holds only while the
    // lookup keeps the filter the rows were drawn with.
    if (size_t(row.Tag) < listed.size()) {
        const auto candidate = SearchRowCandidate(listed[size_t(row.Tag)]);
        if (!candidate)
            return;
        added.origin = *candidate;
    } else if (const auto entry = CatalogueEntryOfRow(row.Tag, addItemSearchLookup)) {
        added.origin = *CatalogueCandidate(*entry);
    } else {
        return;
    }
    added.title = added.origin.title;
    recommendedItems.push_back(added);
    // RefreshAll clears the list that the clicked row belongs to, so it runs from the timer after
    // this handler has returned, not while the row is still in use.
    deferTimer.start();
}

void TSubControllerAllItemsExistingRecommend::DoDeleteClick(TFOListViewItem& row, const QString& buttonName)
{
    if (buttonName != QLatin1String("ButtonMiddleRight") || RefuseChangeOfDoneFile())
        return;
    int shown = -1;
    for (auto it = recommendedItems.begin(); it != recommendedItems.end(); ++it) {
        // The counter advances only for entries that are shown, because the test for removed ones
        // comes first. With entries A, B (removed), C, the click on row 1 skips B without counting
        // it and stops at C.
        if (it->itemType == R::ritRemoved || ++shown != row.Index())
            continue;
        // An added entry was never stored and can simply vanish. An existing one must stay as a
        // mark, since Accept needs its similarity index to take it out of the measures.
        if (it->itemType == R::ritAdded)
            recommendedItems.erase(it);
        else
            it->itemType = R::ritRemoved;
        // Needed after the erase as well, which leaves the iterator invalid.
        break;
    }
    deferTimer.start();
}

// Takes one replacement out of each similarity instance that has an item at this index. It changes
// the engine only; Accept calls it inside the store step and runs UpdateFile once after all
// removals. The engine pointer is used unchecked here, as Accept has already tested it.
void TSubControllerAllItemsExistingRecommend::RemoveReplacement(int similarityIndex)
{
    TMeasuresEngine& engine = *dto.measureEngine;
    const TFileItemWithOptions* options = dto.existingItem->optionItem;
    if (!options)
        return;
    for (const auto& instance : options->similarityInstances) {
        if (similarityIndex < 0 || size_t(similarityIndex) >= instance->items.size())
            continue;
        const TOptionalFileReplacementSimilarityInstanceItem& occurrence = *instance->items[size_t(similarityIndex)];
        std::vector<QString> removable;
        // The return value decides whether the transformation itself goes too. The ids that the
        // call puts into removable are deleted in either case, under the same measure.
        if (engine.RemoveOccurence(occurrence.transformationID, occurrence.responsibleMeasureID, occurrence.areaID, removable))
            engine.DeleteTransformation(occurrence.transformationID, occurrence.responsibleMeasureID);
        for (const QString& id : removable)
            engine.DeleteTransformation(id, occurrence.responsibleMeasureID);
    }
}

bool TSubControllerAllItemsExistingRecommend::Accept()
{
    const auto file = FOApplication().CurrentFile();
    if (!file || !dto.measureEngine)
        return true;
    // The existing replacements come first in the list, the added ones after them: the removals go
    // before the additions. A removal is stored at once, as an addition is: nothing waits for
    // leaving the screen.
    const auto removed = [](const TSCRecommendedItem& chosen) { return chosen.itemType == R::ritRemoved; };
    // Without a removal the store step is skipped altogether, so a dialog closed unchanged writes
    // nothing here.
    if (std::any_of(recommendedItems.begin(), recommendedItems.end(), removed)) {
        const TEditAnswer answer = CaseEdits().StoreEngineMeasures(file, [&] {
            for (const TSCRecommendedItem& chosen : recommendedItems)
                if (removed(chosen))
                    RemoveReplacement(chosen.similiarityItemIndex);
            dto.measureEngine->UpdateFile();
        });
        if (!answer) {
            MessageService().ShowMessage(answer.refusal);
            return true;  // the dialog has no Cancel: the refusal closes it with nothing changed
        }
    }
    TRecommendationWriter writer(*dto.measureEngine, file);
    // Reached only when the removals were stored or there were none: a refusal above returns
    // first, so no addition is applied on top of refused removals.
    for (const TSCRecommendedItem& chosen : recommendedItems)
        if (chosen.itemType == R::ritAdded)
            writer.ApplyToAreas(chosen.origin, dto.existingItem->itemHash, dto.existingItem->occurenceAreas);
    return true;
}
