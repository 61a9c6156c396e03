// The Add-Items tab's search list: the lookup's rows and the catalogue under them, filtered.
#include "screens/inventory/AddItemsSearchList.h"

#include "app/FOApplication.h"
#include "app/UniqueItems.h"
#include "components/FOListView.h"
#include "model/Entities.h"
#include "proposal/FundingSourceHelper.h"
#include "proposal/SearchAreaItem.h"
#include "screens/common/GuardedConnect.h"
#include "screens/inventory/AddItemsTab.h"
#include "screens/inventory/CatalogueSearch.h"
#include "screens/inventory/ControllerListViewDisplay.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/SearchRows.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace {

using M = TAddItemMode;

}

TAddItemsSearchList::TAddItemsSearchList(TAddItemsTab& tab) : tab(tab)
{
    // A restart of a single-shot timer begins the wait again, so with the 200 ms pause, keystrokes
    // at 0, 150 and 300 ms give one redraw at about 500 ms.
    typingPause.setSingleShot(true);
    typingPause.setInterval(kTypingPauseMs);
    QObject::connect(&typingPause, &QTimer::timeout, [this] { RunGuarded([this] { DoCatalogSearchChange(); }); });
}

TAddItemsSearchList::~TAddItemsSearchList() = default;

void TAddItemsSearchList::Prepare()
{
    TListViewDisplay& view = tab.view;
    // textChanged fires for setText as well as for typing, so code that sets the text without
    // wanting a redraw goes through SetSearchTextQuietly.
    connectGuarded(view.edtAddSearchCatalog, &QLineEdit::textChanged, &view, [this] { typingPause.start(); });
    view.lvAddItemsSearch->OnButtonClick = [this](TFOListView*, TFOListViewItem* row, TFOListItemActionButton* button) {
        RunGuarded([&] { tab.DoOnSearchButtonClick(*row, button->Name()); });
    };
}

void TAddItemsSearchList::Clear()
{
    // A pause still running would otherwise redraw the list after everything below has been
    // dropped.
    typingPause.stop();
    addItemSearchLookup.Clear();
    candidates.clear();
    uniqueFileItems.reset();
    fundingSourceHelper.reset();
}

void TAddItemsSearchList::UseFundingSourcesOf(const TIBF_File* file)
{
    // The helper is made even without a file, so the catalogue filter then gets an empty helper;
    // before this call and after Clear it gets null.
    fundingSourceHelper = std::make_unique<TFundingSourceHelper>();
    if (file)
        fundingSourceHelper->SetFile(*file);
}

// Lighter than Clear: the funding sources and the grouped file items stay, because the tab remains
// open on the same file.
void TAddItemsSearchList::Forget()
{
    addItemSearchLookup.Clear();
    candidates.clear();
    if (TAreaItemLookup* catalogue = CatalogueLookup())
        catalogue->ClearFilter();
}

// Reads the unfiltered rows, so the names handed to the catalogue stay the same whatever the
// search text hides in the lookup.
QStringList TAddItemsSearchList::CollectListedNames() const
{
    QStringList names;
    for (const TItemLookupEntry& entry : addItemSearchLookup.UnFilteredList())
        names << SearchRowTitle(entry);
    return names;
}

void TAddItemsSearchList::FilterCatalogue(const QString& text)
{
    TAreaItemLookup* catalogue = CatalogueLookup();
    const auto file = tab.File();
    if (!catalogue || !file)
        return;
    const TInventoryModes& modes = tab.owner.Modes();
    const TAddItemModeData& modeData = tab.addItemModeData;
    const QString funding = file->SelectedFundingSources().GetValueOrDefault();
    try {
        if (modeData.mode == M::aiModeAddExisting) {
            // In the add mode the funding sources count only for these kinds of file; otherwise
            // the catalogue gets a null helper and an empty selection. The measure modes below
            // pass them in every case.
            const bool useFunding = modes.IsInstallationFile || modes.IsInstallationFileNoTransformations
                                    || modes.UseFundingSourceFilter || modes.IsInspectionFile
                                    || modes.IsInspectionFileNoTransformations;
            catalogue->Filter(text, FOApplication().CurrentProgram(), true, false, QString(), CollectListedNames(),
                              useFunding ? fundingSourceHelper.get() : nullptr, useFunding ? funding : QString());
        } else {
            // Only the replacement of a known item narrows the catalogue by class. An additional
            // measure for the area has no item to match, so its class stays empty.
            const QString classIdentifier = modeData.mode == M::aiModeRecommend && modeData.areaItemExisting
                                                ? modeData.areaItemExisting->ClassIdentifier()
                                                : QString();
            catalogue->Filter(text, FOApplication().CurrentProgram(), false, true, classIdentifier, CollectListedNames(),
                              fundingSourceHelper.get(), funding);
        }
    } catch (const EAreaItemLookupUnavailable&) {
        // Drawn as the loading row by the list.
    }
}

// Calls no redraw itself: DoCatalogSearchChange and RefreshAfterAdd follow it with one of the
// FillSearchList methods.
void TAddItemsSearchList::Filter(const QString& text)
{
    addItemSearchLookup.Filter(text);
    FilterCatalogue(text);
}

void TAddItemsSearchList::SetSearchTextQuietly(const QString& text)
{
    // Blocked signals keep the new text from starting the pause; the stop below also drops a pause
    // that earlier typing started, which would otherwise redraw the list once more.
    const QSignalBlocker quiet(tab.view.edtAddSearchCatalog);
    tab.view.edtAddSearchCatalog->setText(text);
    typingPause.stop();
}

void TAddItemsSearchList::FillReplacementSearchList(TAddItemMode mode)
{
    const auto file = tab.File();
    TMeasuresEngine* engine = tab.owner.Engine();
    if (!file || !engine)
        return;
    TListViewDisplay& view = tab.view;
    addItemSearchLookup.Clear();
    candidates.clear();
    if (mode == M::aiModeAddExisting) {
        view.edtAddSearchCatalog->setPlaceholderText(QStringLiteral("Search Existing Item"));
        uniqueFileItems = tab.owner.ItemGroups().Of(file);
        std::vector<std::shared_ptr<const TUniqueAreaItem>> groups;
        for (const TUniqueAreaItem& group : uniqueFileItems->Items)
            groups.emplace_back(uniqueFileItems, &group);  // shares the groups' life
        SetSearchRows(addItemSearchLookup, groups);
    } else {
        view.edtAddSearchCatalog->setPlaceholderText(QStringLiteral("Search Measure"));
        const auto& existing = tab.addItemModeData.areaItemExisting;
        // Without an item to replace the candidates are empty, and only the catalogue can offer
        // anything.
        candidates = existing ? CandidatesForItem(*engine, *file, existing->AreaItemHashID(), existing.get(),
                                                  tab.addItemModeData.currentArea.get())
                              : TReplacementRows();
        SetSearchRows(addItemSearchLookup, candidates);
    }
    if (TAreaItemLookup* catalogue = CatalogueLookup())
        catalogue->ClearFilter();
    // Must come after SetSearchRows: the catalogue filter reads the listed names from the lookup,
    // and run earlier it would find them missing.
    FilterCatalogue(QString());
}

void TAddItemsSearchList::FillAdditionalMeasureSearchList()
{
    const auto file = tab.File();
    if (!file || !tab.owner.Engine())
        return;
    tab.view.edtAddSearchCatalog->setPlaceholderText(QStringLiteral("Search Measure"));
    addItemSearchLookup.Clear();
    // The area is the application's current one, which BuildAreaItemsList sets together with the
    // tab's own.
    candidates = CandidatesForArea(*tab.owner.Engine(), *file, FOApplication().currentArea.get());
    SetSearchRows(addItemSearchLookup, candidates);
    if (TAreaItemLookup* catalogue = CatalogueLookup())
        catalogue->ClearFilter();
    FilterCatalogue(QString());
}

void TAddItemsSearchList::FillSearchListExisting()
{
    FillSearchList(*tab.view.lvAddItemsSearch, addItemSearchLookup, {200, QStringLiteral("This Area"), 0xFFEEEEEE, nullptr});
}

void TAddItemsSearchList::FillSearchListRecommendation()
{
    FillSearchList(*tab.view.lvAddItemsSearch, addItemSearchLookup, {201, QStringLiteral("Replace"), 0xFF287D25, nullptr});
}

void TAddItemsSearchList::DoCatalogSearchChange()
{
    // A direct call may arrive while the pause still runs; stopping it saves a second, identical
    // redraw.
    typingPause.stop();
    Filter(tab.view.edtAddSearchCatalog->text());
    // The add mode has its own heading; the other modes share the replacement heading.
    if (tab.addItemModeData.mode == M::aiModeAddExisting)
        FillSearchListExisting();
    else
        FillSearchListRecommendation();
}
