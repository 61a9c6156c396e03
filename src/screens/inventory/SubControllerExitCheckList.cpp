/*
 * Builds the three tabs of a checklist for the open file and keeps their lists in step with the
 * measures engine. FillView makes the widgets, loads the measure templates and the file's grouped
 * items, takes the borrowed engine or makes one, and works out the data before it fills the lists.
 * Rows of the two button lists keep in their Tag the position of their entry in the data behind
 * the list, so data and rows have to be rebuilt together. A row button opens a sub-dialog, one at
 * a time, tracked by tempSubController. When it closes, Refresh stores the changes of an engine
 * the checklist owns and recomputes the detail and qualification lists.
 */
#include "screens/inventory/SubControllerExitCheckList.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/UniqueItems.h"
#include "components/CaseHelpersLooks.h"
#include "components/FingerCheckBox.h"
#include "components/FOListItemObjects.h"
#include "components/FOListView.h"
#include "components/ValidationEngine.h"
#include "components/WrappingTabWidget.h"
#include "model/Entities.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"
#include "screens/common/GuardedConnect.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/inventory/SubControllerMeasureInfo.h"
#include "screens/inventory/SubControllerRecommendedInfo.h"
#include "screens/inventory/RowLooks.h"
#include "shell/PartColors.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using B = TGenericListViewSetupButton;
using RowType = TControllerControllerExitChecklistDTOItemType;

// The two glyphs come before the two colours, background first in both pairs; swapped arguments of
// the same type would still compile.
std::unique_ptr<TFOActionButtonInstanceData> Button(const QString& text, const QString& background, const QString& glyph,
                                                    TAlphaColor backgroundColor, TAlphaColor glyphColor)
{
    auto button = std::make_unique<TFOActionButtonInstanceData>();
    button->Visible = true;
    button->Text = text;
    button->BackgroundGlyph = background;
    button->ForegroundGlyph = glyph;
    button->BackgroundGlyphColor = backgroundColor;
    button->ForegroundGlyphColor = glyphColor;
    return button;
}

// A grey band with the tab's explanation above its list.
QLabel* Description(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setMinimumHeight(40);
    label->setContentsMargins(8, 4, 8, 4);
    label->setAutoFillBackground(true);
    SetFill(label, 0xFFEEEEEE);
    return label;
}

// A missing result counts as not qualified, so callers can pass what ResultOf returns without a
// null check.
bool BothLevels(const TMeasureQualificationResult* r)
{
    return r && r->level1Qualified && r->level2Qualified;
}

// "code / text", or the text alone for a measure without the code or type.
QString PrefixedDetail(const QString& prefix, const QString& text)
{
    // The separator is added only with a prefix: "M1" and "text" give "M1 / text", while an empty
    // prefix gives "text" and no stray slash in front.
    return prefix.isEmpty() ? text : prefix + QStringLiteral(" / ") + text;
}

}

TSubControllerExitCheckList::TSubControllerExitCheckList(QObject* owner) : TSubControllerBase(owner)
{
    hasCancel = false;
    layerClick = TLayerClick::Done;
    // The lookup holds untyped pointers. This cast is valid because InitializeMeasureLookup puts
    // nothing but Measure objects into it. Title, code and type are joined, so the text standing
    // for a measure carries all three, with a space keeping the end of one from running into the
    // next.
    itemLookup.OnItemLookupObjectToString = [](const std::shared_ptr<void>& object) {
        const auto* measure = static_cast<const Measure*>(object.get());
        return measure->title + u' ' + measure->uniqueMeasureCode + u' ' + measure->measureType;
    };
}

// The body runs before the members are destroyed, so ownEngine still exists while the dialog is
// deleted. With no dialog open the pointer is null and the delete does nothing.
TSubControllerExitCheckList::~TSubControllerExitCheckList()
{
    // A sub-dialog still open goes first: it may work on the engine.
    delete tempSubController.data();
}

// The order matters: the widgets must exist before they are filled, the templates and the engine
// must be set before the measures are qualified, and the lookup needs the measure lists that
// qualifying produces. Throws when no file is open, before any widget is touched.
void TSubControllerExitCheckList::FillView()
{
    const auto& file = FOApplication().CurrentFile();
    if (!file)
        throw std::logic_error("The checklist needs an open file");
    view->lblTitle->setText(QStringLiteral("Check List"));
    BuildTabs();

    measureTemplates.SetFile(*file, true);
    fileItems = std::make_unique<TUniqueFileItems>(file.get(), true);
    // measureEngine is the pointer the rest of the class works with, whoever owns the engine.
    // ownEngine stays empty for a borrowed one, and Refresh tells the two cases apart by that.
    if (dto.measureEngine) {
        measureEngine = dto.measureEngine;
    } else {
        ownEngine = std::make_unique<TMeasuresEngine>();
        ownEngine->SetFile(file);
        measureEngine = ownEngine.get();
    }
    QualifyMeasures();
    // Collected once per FillView. CheckDetailData goes through these entries again after a dialog
    // closes, but asks the engine for the transformation behind each one.
    fileTransformationItems = measureEngine->CollectTransformationItemsForFile(false, QString());
    InitializeMeasureLookup();
    FindMissingBuildingObjects();
    CheckDetailData();

    {
        // Clearing a non-empty box would emit textChanged and run DoSearchChange, filling the list
        // once here and again below.
        const QSignalBlocker quiet(edtSearch);
        edtSearch->clear();
    }
    FillQualificationList();
    FillMissingBuildingObjects();
    FillMissingDetailData();
}

// Meant to run once for a view: a widget takes only one layout, so a second call on the same
// content would not get its new tab widget laid out. The pages start without a parent and get one
// from addTab.
void TSubControllerExitCheckList::BuildTabs()
{
    tcExitChecklist = new TWrappingTabWidget(view->content);
    tcExitChecklist->setObjectName(QStringLiteral("tcExitChecklist"));
    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tcExitChecklist);

    TIMissingBuildingObjects = new QWidget;
    TIMissingBuildingObjects->setObjectName(QStringLiteral("TIMissingBuildingObjects"));
    sgMissingBuildingObjects = new QTableWidget(0, 1, TIMissingBuildingObjects);
    sgMissingBuildingObjects->setObjectName(QStringLiteral("sgMissingBuildingObjects"));
    sgMissingBuildingObjects->horizontalHeader()->hide();
    sgMissingBuildingObjects->verticalHeader()->hide();
    sgMissingBuildingObjects->verticalHeader()->setDefaultSectionSize(40);
    // With a single column the last section is also the first, so the class names take the full
    // width of the table.
    sgMissingBuildingObjects->horizontalHeader()->setStretchLastSection(true);
    sgMissingBuildingObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* first = new QVBoxLayout(TIMissingBuildingObjects);
    first->setContentsMargins(0, 0, 0, 0);
    first->addWidget(Description(QStringLiteral("The following Items were defined in the Program but are missing in the file."),
                                 TIMissingBuildingObjects));
    first->addWidget(sgMissingBuildingObjects, 1);
    tcExitChecklist->addTab(TIMissingBuildingObjects, QStringLiteral("Missing Building Objects"));

    TIMissingDetailData = new QWidget;
    TIMissingDetailData->setObjectName(QStringLiteral("TIMissingDetailData"));
    lvMissingDetailData = new TFOListView(TIMissingDetailData);
    lvMissingDetailData->setObjectName(QStringLiteral("lvMissingDetailData"));
    auto* second = new QVBoxLayout(TIMissingDetailData);
    second->setContentsMargins(0, 0, 0, 0);
    second->addWidget(Description(QStringLiteral("The following Items failed Program data validation."), TIMissingDetailData));
    second->addWidget(lvMissingDetailData, 1);
    tcExitChecklist->addTab(TIMissingDetailData, QStringLiteral("Missing Detail Data"));

    TIQualificationDetails = new QWidget;
    TIQualificationDetails->setObjectName(QStringLiteral("TIQualificationDetails"));
    auto* searchBar = new QWidget(TIQualificationDetails);
    searchBar->setObjectName(QStringLiteral("rectSearchHeader"));
    searchBar->setAutoFillBackground(true);
    SetFill(searchBar, 0xFFFFFFFF);
    edtSearch = new QLineEdit(searchBar);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Search Measures"));
    edtSearch->setMinimumHeight(40);
    btnClear = new QPushButton(QStringLiteral("X"), searchBar);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setFixedSize(40, 40);
    auto* search = new QHBoxLayout(searchBar);
    search->setContentsMargins(4, 4, 4, 4);
    search->addWidget(edtSearch, 1);
    search->addWidget(btnClear);
    // Starts empty; FillQualificationList writes the count into it on every fill.
    lblCountLine = Description(QString(), TIQualificationDetails);
    lblCountLine->setObjectName(QStringLiteral("lblText"));
    lvQualificationDetails = new TFOListView(TIQualificationDetails);
    lvQualificationDetails->setObjectName(QStringLiteral("lvQualificationDetails"));
    chbApplicableMeasuresOnly = new TFingerCheckBox(QStringLiteral("Show only qualified Measures"), TIQualificationDetails);
    chbApplicableMeasuresOnly->setObjectName(QStringLiteral("chbApplicableMeasuresOnly"));
    auto* third = new QVBoxLayout(TIQualificationDetails);
    third->setContentsMargins(0, 0, 0, 0);
    third->addWidget(searchBar);
    third->addWidget(lblCountLine);
    third->addWidget(lvQualificationDetails, 1);
    third->addWidget(chbApplicableMeasuresOnly);
    tcExitChecklist->addTab(TIQualificationDetails, QStringLiteral("Qualification Details"));
    tcExitChecklist->setCurrentIndex(0);

    // The buttons chosen here go with the names the fill methods pass to SetData, such as
    // "ButtonLeft", and with the names the click handlers compare. A change to one needs the same
    // change in the others.
    TGenericListViewSetup(*lvQualificationDetails, 0xFFFFFFFF, 0xFFDCECFF, B::ActionButtonLeft | B::ActionButtonRight);
    TGenericListViewSetup(*lvMissingDetailData, 0xFFFFFFFF, 0xFFDCECFF,
                          B::ActionButtonMiddleLeft | B::ActionButtonMiddleRight | B::ActionButtonRight);
    // These are plain callbacks and not signals, so connectGuarded cannot wrap them; RunGuarded
    // does it around the handler call.
    lvQualificationDetails->OnButtonClick = [this](TFOListView*, TFOListViewItem* row, TFOListItemActionButton* button) {
        RunGuarded([&] { DoQualificationButtonClick(*row, button->Name()); });
    };
    lvMissingDetailData->OnButtonClick = [this](TFOListView*, TFOListViewItem* row, TFOListItemActionButton* button) {
        RunGuarded([&] { DoMissingDetailButtonClick(*row, button->Name()); });
    };
    connectGuarded(edtSearch, &QLineEdit::textChanged, this, [this] { DoSearchChange(); });
    // Needs no refill of its own: clearing the box emits textChanged, which runs DoSearchChange.
    // On an empty box nothing is emitted and the list stays as it is.
    connectGuarded(btnClear, &QPushButton::clicked, this, [this] { edtSearch->clear(); });
    connectGuarded(chbApplicableMeasuresOnly, &QCheckBox::toggled, this, [this] { DoApplicableMeasuresOnlyChange(); });
}

// ---- What the lists hold

void TSubControllerExitCheckList::QualifyMeasures()
{
    // All four lists are emptied first because Refresh runs this again after a dialog; otherwise
    // measures and results would pile up.
    testMeasures.clear();
    qualifiedMeasures.clear();
    preQualificationResults.clear();
    postQualificationResults.clear();
    // testMeasures holds bare pointers into the templates, so it is good only as long as
    // measureTemplates keeps these libraries.
    for (const auto& library : measureTemplates.Libraries())
        for (const auto& measure : library->items)
            testMeasures.push_back(const_cast<Measure*>(measure.get()));  // qualification only reads them
    // The pre-qualification pass covers all measures in one call and also gives the qualified
    // subset that the check box switches to. The loop below gets the post-qualification measure by
    // measure.
    measureEngine->GetListOfPrequalifiedMeasures(testMeasures, qualifiedMeasures, preQualificationResults);
    TPostQualification postQualification(measureEngine->File());
    for (Measure* measure : testMeasures) {
        // A result is stored for a failed measure too, so postQualificationResults has one entry
        // per tested measure, in the same order.
        auto result = std::make_unique<TMeasureQualificationResult>();
        result->measureID = measure->id;
        // A measure the engine cannot apply counts as not qualified; the others are still listed.
        try {
            postQualification.Qualify(*measure, result->level1Qualified, result->level2Qualified);
        } catch (const EMeasuresEngineError&) {
            // Both flags are reset because Qualify writes them through references and may have set
            // one before it threw.
            result->level1Qualified = result->level2Qualified = false;
        }
        postQualificationResults.push_back(std::move(result));
    }
}

void TSubControllerExitCheckList::InitializeMeasureLookup()
{
    // A copy, so that sorting for display leaves the order of testMeasures and qualifiedMeasures
    // alone. qualifiedMeasures must be current here, which is why QualifyMeasures runs first.
    std::vector<Measure*> shown = chbApplicableMeasuresOnly->isChecked() ? qualifiedMeasures : testMeasures;
    // Measures with equal titles keep their library order. The comparison is case-sensitive, so
    // capitals come before small letters: "Zone" sorts ahead of "attic".
    std::stable_sort(shown.begin(), shown.end(), [](const Measure* a, const Measure* b) {
        return QString::compare(a->title, b->title, Qt::CaseSensitive) < 0;
    });
    std::vector<std::shared_ptr<void>> objects;
    for (Measure* measure : shown)
        objects.emplace_back(measure, [](void*) {});  // the templates own the measures
    itemLookup.SetObjects(objects);
}

void TSubControllerExitCheckList::FindMissingBuildingObjects()
{
    // The first item speaks for its group, since a group holds identical items. Groups that are
    // empty or start with a null item add no class.
    QStringList present;
    for (const TUniqueAreaItem& group : fileItems->Items)
        if (!group.areaItems.empty() && group.areaItems.front())
            present << group.areaItems.front()->ClassIdentifier();
    missingBuildingObjects.clear();
    // Case is ignored both against the file and against what is already listed, so a class is
    // named once in the spelling met first. If the program gives "Boiler", "boiler" and "Fan" and
    // the file holds a "fan", the result is just "Boiler".
    for (const QString& identifier : measureTemplates.GetProgramClassIdentifiers())
        if (!present.contains(identifier, Qt::CaseInsensitive) && !missingBuildingObjects.contains(identifier, Qt::CaseInsensitive))
            missingBuildingObjects << identifier;
    std::sort(missingBuildingObjects.begin(), missingBuildingObjects.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
}

// Rebuilds the rows from three sources in a fixed order: existing item groups, recommendations,
// then building and client info. Clearing the vector invalidates the Tags of the rows on screen,
// so FillMissingDetailData has to follow before a button is handled.
void TSubControllerExitCheckList::CheckDetailData()
{
    missingDetailDataObjects.clear();
    TValidation validation;
    for (const TUniqueAreaItem& group : fileItems->Items) {
        // Only the first item is validated because the others in the group are identical; a
        // failing group gives one row, whatever its count.
        if (group.areaItems.empty() || validation.IsValidProperties(group.areaItems.front().get(), false))
            continue;
        auto row = std::make_unique<TControllerControllerExitChecklistDTO>();
        row->itemType = RowType::itExisting;
        row->name = group.areaItems.front()->Name();
        row->totalCount = group.totalItemCount;
        // Copies the shared pointers, so the row keeps its items alive by itself.
        row->areaItems = group.areaItems;
        missingDetailDataObjects.push_back(std::move(row));
    }
    for (const auto& entry : fileTransformationItems->items) {
        // Looked up afresh on each run, so an edit made in a dialog is validated in its new state.
        // An entry whose transformation is not found, or has no action, is passed over.
        const TransformationV1* transformation = measureEngine->GetTransformation(entry->measureID, entry->transformationID);
        if (!transformation || !transformation->actionV1)
            continue;
        // The item exists only for this check. The row keeps the JSON text instead, which is what
        // the recommended-info dialog is given.
        std::shared_ptr<TIBF_AreaItem> item;
        try {
            item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(transformation->actionV1->jsonObject);
        } catch (const std::exception&) {
            continue;  // a recommendation whose item cannot be read is left out, as one without item
        }
        if (!item || validation.IsValidProperties(item.get(), true))
            continue;
        auto row = std::make_unique<TControllerControllerExitChecklistDTO>();
        row->itemType = RowType::itRecommended;
        row->name = entry->title;
        row->measureID = entry->measureID;
        row->transformationID = entry->transformationID;
        row->totalCount = entry->totalCount;
        row->jsonString = transformation->actionV1->jsonObject;
        row->note = transformation->actionV1->note;
        missingDetailDataObjects.push_back(std::move(row));
    }
    const auto& file = FOApplication().CurrentFile();
    // Building and client info exist once per file, hence the fixed count of 1. They carry no
    // items, IDs or JSON, just a type and a name.
    const auto infoRow = [&](const TBOBaseObject* info, RowType type, const QString& name) {
        if (validation.IsValidProperties(info, false))
            return;
        auto row = std::make_unique<TControllerControllerExitChecklistDTO>();
        row->itemType = type;
        row->name = name;
        row->totalCount = 1;
        missingDetailDataObjects.push_back(std::move(row));
    };
    infoRow(file->BuildingInfo().get(), RowType::itBuildingInfo, QStringLiteral("Building Info"));
    infoRow(file->ClientInfo().get(), RowType::itClientInfo, QStringLiteral("Client Info"));
}

// Searches by ID from the front and gives the first match, or null when the measure has no result.
// The pointer belongs to the list and is gone once QualifyMeasures clears it.
const TMeasureQualificationResult* TSubControllerExitCheckList::ResultOf(
    const std::vector<std::unique_ptr<TMeasureQualificationResult>>& results, const QString& measureID) const
{
    for (const auto& result : results)
        if (result->measureID == measureID)
            return result.get();
    return nullptr;
}

// ---- The lists

void TSubControllerExitCheckList::FillQualificationList()
{
    const int total = itemLookup.TotalCount();
    const int filtered = itemLookup.FilterCount();
    // The shorter wording is for an unfiltered list. With 150 measures of which 12 match, the line
    // reads "Displaying 12 of 150 items for the selected program."
    lblCountLine->setText(filtered == total
                              ? QStringLiteral("Displaying %1 items available for the selected program.").arg(total)
                              : QStringLiteral("Displaying %1 of %2 items for the selected program.").arg(filtered).arg(total));
    TFOListView& list = *lvQualificationDetails;
    list.BeginUpdate();
    list.SetItemIndex(-1);
    list.Items().Clear();
    // Replaces the line above when rows have to be left out. 350 matches give "Showing 200 of 350
    // items", where the second number is the matches and not the total; exactly 200 matches are
    // shown in full and keep the ordinary line.
    if (filtered > kMaxQualificationRows)
        lblCountLine->setText(QStringLiteral("Showing %1 of %2 items for the selected program. Enter a more specific search term "
                                             "to narrow down filtered results.")
                                  .arg(kMaxQualificationRows)
                                  .arg(filtered));
    const auto& entries = itemLookup.FilteredList();
    for (int i = 0; i < std::min(filtered, kMaxQualificationRows); ++i) {
        const auto* measure = static_cast<const Measure*>(entries[size_t(i)].object.get());
        const TMeasureQualificationResult* r1 = ResultOf(preQualificationResults, measure->id);
        const TMeasureQualificationResult* r2 = ResultOf(postQualificationResults, measure->id);
        TFOListViewItem& row = *list.Items().Add();
        // The position in the filtered list, by which DoQualificationButtonClick finds the measure
        // again. The list must therefore be refilled whenever the filter or the lookup's objects
        // change.
        row.Tag = i;
        row.Text = measure->title;
        auto background = std::make_unique<TFOBackgroundInstanceData>();
        background->Color = background->SelectedColor = 0xFFFFFFFF;
        background->borderColor = background->borderSelectedColor = kRowBorder;
        background->borderSides = Qt::BottomEdge;
        row.SetData(QStringLiteral("Background"), std::move(background));
        // The stronger case is tested first, because a measure passing both levels also passes the
        // first. A missing result falls through to the last colour, as does a failed first level.
        // The mark reflects pre-qualification only.
        const TAlphaColor mark = BothLevels(r1) ? 0x80287D25 : (r1 && r1->level1Qualified ? 0xFFFFFABD : 0xFF000000);
        row.SetData(QStringLiteral("ButtonLeft"), Button(QString(), QString(), QStringLiteral("N"), 0xFFEEEEEE, mark));
        row.SetData(QStringLiteral("ButtonRight"), Button(QStringLiteral("Details"), QStringLiteral("C"), QStringLiteral("q"), 0xFFEEEEEE, 0xFF000000));
        QString det1;
        if (BothLevels(r1))
            det1 = QStringLiteral("Qualified items are present in the file.");
        else if (r1 && r1->level1Qualified)
            det1 = QStringLiteral("applicable items are present in File but precondition does not match.");
        else
            det1 = QStringLiteral("there are no matching (%1) items in the File.").arg(measure->preConditionScope);
        det1 = PrefixedDetail(measure->uniqueMeasureCode, det1);
        QString det2;
        // Passing both post levels is not enough for "post qualified": the pre-qualification is
        // consulted as well. If r2 passes both levels but r1 only the first, the text is "Measure
        // is not pre qualified."
        if (BothLevels(r2))
            det2 = BothLevels(r1) ? QStringLiteral("Measure is post qualified.") : QStringLiteral("Measure is not pre qualified.");
        else if (r2 && r2->level1Qualified)
            det2 = QStringLiteral("applicable recommended items are present in File but postcondition does not match.");
        else
            det2 = QStringLiteral("there are no matching (%1) recommended items in the File.").arg(measure->postConditionScope);
        det2 = PrefixedDetail(measure->measureType, det2);
        row.SetData(QStringLiteral("det1"), det1);
        row.SetData(QStringLiteral("det2"), det2);
    }
    list.EndUpdate();
}

void TSubControllerExitCheckList::FillMissingBuildingObjects()
{
    sgMissingBuildingObjects->setRowCount(int(missingBuildingObjects.size()));
    for (int row = 0; row < missingBuildingObjects.size(); ++row) {
        auto* cell = new QTableWidgetItem(missingBuildingObjects[row]);
        // Enabled alone, without the selectable or editable flags, so a tap neither selects nor
        // edits the cell.
        cell->setFlags(Qt::ItemIsEnabled);
        sgMissingBuildingObjects->setItem(row, 0, cell);
    }
    // The tab is found by its page and not by a number, so the tabs can be reordered. The text
    // with the count takes the place of the title set in BuildTabs.
    tcExitChecklist->setTabText(tcExitChecklist->indexOf(TIMissingBuildingObjects),
                                QStringLiteral("Missing Objects (%1)").arg(missingBuildingObjects.size()));
}

void TSubControllerExitCheckList::FillMissingDetailData()
{
    TFOListView& list = *lvMissingDetailData;
    list.BeginUpdate();
    list.SetItemIndex(-1);
    list.Items().Clear();
    for (size_t i = 0; i < missingDetailDataObjects.size(); ++i) {
        const auto& entry = *missingDetailDataObjects[i];
        TFOListViewItem& row = *list.Items().Add();
        // An index into missingDetailDataObjects, read back by DoMissingDetailButtonClick; it
        // holds until CheckDetailData next rebuilds that vector.
        row.Tag = int(i);
        row.Text = entry.name;
        row.SetData(QStringLiteral("det2"), QString());
        auto background = NewRowBackground(int(i));
        background->borderColor = background->borderSelectedColor = kRowBorder;
        background->borderSides = Qt::BottomEdge;
        row.SetData(QStringLiteral("Background"), std::move(background));
        // The item count stands where other buttons have a glyph, so a group of 3 shows "3" above
        // or beside no other symbol.
        row.SetData(QStringLiteral("ButtonMiddleLeft"),
                    Button(QStringLiteral("Items"), QStringLiteral("C"), QString::number(entry.totalCount), 0xFFEEEEEE, 0xFF000000));
        row.SetData(QStringLiteral("ButtonMiddleRight"),
                    Button(QStringLiteral("Item Info..."), QStringLiteral("C"), QStringLiteral("#"), 0xFFEEEEEE, 0xFF000000));
    }
    list.EndUpdate();
    tcExitChecklist->setTabText(tcExitChecklist->indexOf(TIMissingDetailData),
                                QStringLiteral("Missing Detail Data (%1)").arg(missingDetailDataObjects.size()));
}

void TSubControllerExitCheckList::DoSearchChange()
{
    itemLookup.Filter(edtSearch->text());
    FillQualificationList();
}

void TSubControllerExitCheckList::DoApplicableMeasuresOnlyChange()
{
    // The rows go before the lookup is emptied, because their Tags point into its filtered list.
    lvQualificationDetails->Items().Clear();
    itemLookup.Clear();
    InitializeMeasureLookup();
    {
        // The search starts over with the new set of measures. Blocking the signal leaves the
        // single fill below as the only one.
        const QSignalBlocker quiet(edtSearch);
        edtSearch->clear();
    }
    FillQualificationList();
}

// ---- Row buttons and the dialogs over the checklist

void TSubControllerExitCheckList::DoQualificationButtonClick(TFOListViewItem& row, const QString& buttonName)
{
    // The left button just carries the coloured mark, so a press on it is ignored.
    if (buttonName != QLatin1String("ButtonRight") && buttonName != QLatin1String("ButtonMiddleRight"))
        return;
    const auto& entries = itemLookup.FilteredList();
    // Guards against a Tag outside the current filtered list and against a second dialog while one
    // is open; both are silently ignored.
    if (row.Tag < 0 || size_t(row.Tag) >= entries.size() || tempSubController)
        return;
    auto* info = new TSubControllerMeasureInfo(this);
    // The dialog gets the measure as JSON text and no pointer into the templates. It is opened as
    // OnlyShows, so closing it does not write the engine's measures to the file.
    info->dto.currentMeasureJSON = jsonmodel::ToJson(*static_cast<const Measure*>(entries[size_t(row.Tag)].object.get()));
    PresentSubDialog(info, nullptr, TSubDialogKind::OnlyShows);
}

void TSubControllerExitCheckList::DoMissingDetailButtonClick(TFOListViewItem& row, const QString& buttonName)
{
    if (buttonName != QLatin1String("ButtonMiddleRight") || tempSubController)
        return;
    // The row of the pressed button is the one acted on; it becomes the selected row.
    lvMissingDetailData->SetItemIndex(row.Index());
    if (row.Tag < 0 || size_t(row.Tag) >= missingDetailDataObjects.size())
        return;
    // This reference dies when Refresh rebuilds the rows. The dialog's data is therefore set from
    // it now, and the closing callback below captures only the dialog and this object.
    const auto& entry = *missingDetailDataObjects[size_t(row.Tag)];
    if (entry.itemType == RowType::itExisting && !entry.areaItems.empty()) {
        auto* info = new TSubControllerItemInfo(this);
        // Adds one ID per item that has an area, so two items in the same area add it twice; items
        // without an area are skipped.
        for (const auto& item : entry.areaItems)
            if (const auto area = item->Area())
                info->dto.areaIDs.push_back(CompareIDText(*area));
        // One hash is enough for the whole group, as its items are identical.
        info->dto.areaItemHash = entry.areaItems.front()->AreaItemHashID();
        info->dto.isAllowRecommendation = false;
        // The same engine the checklist uses, so what the dialog changes in it is seen when
        // Refresh recomputes the lists.
        info->dto.measureEngine = measureEngine;
        PresentSubDialog(info, nullptr);
    } else if (entry.itemType == RowType::itRecommended) {
        auto* info = new TSubControllerRecommendedInfo(this);
        info->dto.measureID = entry.measureID;
        info->dto.tranformationID = entry.transformationID;
        info->dto.jsonString = entry.jsonString;
        info->dto.note = entry.note;
        // Capturing the bare pointer works because the callback runs inside the dialog's OnClose,
        // before the dialog frees itself. The edited values reach the engine here, ahead of
        // Refresh.
        PresentSubDialog(info, [this, info] { StoreRecommendedInfo(*measureEngine, info->dto); });
    }
}

// The common way to open a dialog over the checklist. afterClose may be null; when given, it runs
// before Refresh, so its changes to the engine are included both in what is stored and in the
// recomputed lists.
void TSubControllerExitCheckList::PresentSubDialog(TSubControllerBase* dialog, std::function<void()> afterClose,
                                                   TSubDialogKind kind)
{
    // Set before the dialog is presented, so the click handlers already refuse another one. As a
    // QPointer it turns null by itself if the dialog is destroyed.
    tempSubController = dialog;
    dialog->OnClose = [this, afterClose = std::move(afterClose), kind](TSubControllerBase&, TDialogResult) {
        if (afterClose)
            afterClose();
        Refresh(kind);
    };
    dialog->Present(view);
}

void TSubControllerExitCheckList::Refresh(TSubDialogKind closed)
{
    // A checklist opened without the inventory's engine is the only holder of what the dialogs
    // changed in the measures: they are written into the file and stored now. A file that may not
    // be changed is left as it is; its dialogs showed it read-only. A look stores nothing.
    if (ownEngine && closed == TSubDialogKind::MayChange)
        CaseEdits().StoreEngineMeasures(FOApplication().CurrentFile(), [this] { ownEngine->UpdateFile(); });
    // From here the order follows the data: detail rows before their list, qualification before
    // the lookup that reads qualifiedMeasures, and the lookup before the rows that index it.
    CheckDetailData();
    FillMissingDetailData();
    QualifyMeasures();
    InitializeMeasureLookup();
    FillQualificationList();
    // The dialog frees itself once its OnClose has returned; only the reference goes here.
    tempSubController = nullptr;
}
