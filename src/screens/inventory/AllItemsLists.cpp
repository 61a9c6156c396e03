/*
 * Fills the All-Items list view with rows for one of four shapes: existing items, recommendations,
 * both mixed, or areas. ShapeOf picks the shape from the display flags, and FillAllItemsList
 * empties the list, runs the fill function of that shape and returns the texts shown around the
 * list. The fill functions walk the filtered lookup and cast its objects without a check, so the
 * lookup must have been built for the same shape. Install progress decides row colours,
 * percentages and, with hideFinished, which rows are dropped. The colour functions flip a shared
 * flag for the striping, so they are called once per row shown.
 */
#include "screens/inventory/AllItemsLists.h"

#include "model/Entities.h"
#include "app/CaseLookups.h"
#include "app/ItemLookup.h"
#include "components/FOListView.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/StandingTargets.h"
#include "screens/common/FilteredList.h"
#include "screens/inventory/AllItemsData.h"
#include "screens/inventory/ItemDistinctions.h"
#include "screens/inventory/RowLooks.h"

#include <algorithm>

namespace {

// Colours are written with alpha in the top byte, followed by red, green and blue.
constexpr TAlphaColor kReplaceGreen = 0xFF287D25;
// FillAreas compares area names with this text exactly, so it has to match the name stored in the
// file.
const QString kWholeBuilding = QStringLiteral("Whole Building (No Area)");

// Replaces the top byte and keeps the rest: alpha 205 with 0x6CD468 gives 0xCD6CD468. The floor of
// 1 catches the negative values that high option indices lead to. There is no upper limit, so
// callers must stay at or below 255.
TAlphaColor WithAlpha(TAlphaColor rgb, int alpha)
{
    return (TAlphaColor(std::max(alpha, 1)) << 24) | (rgb & 0x00FFFFFF);
}

// The glyph slot also carries plain text: the Items buttons pass their count there and the caption
// as text.
std::unique_ptr<TFOActionButtonInstanceData> Button(const QString& text, const QString& glyph, bool visible = true,
                                                    TAlphaColor background = 0xFFEEEEEE, TAlphaColor foreground = 0xFF000000)
{
    auto button = std::make_unique<TFOActionButtonInstanceData>();
    button->Visible = visible;
    button->Text = text;
    button->BackgroundGlyph = QStringLiteral("C");
    button->ForegroundGlyph = glyph;
    button->BackgroundGlyphColor = background;
    button->ForegroundGlyphColor = foreground;
    return button;
}

// Mixed rows get no border sides and a grey border colour, the others a line at the bottom. The
// row takes ownership of the data.
void SetBackground(TFOListViewItem& row, TAlphaColor color, bool mixed)
{
    auto background = std::make_unique<TFOBackgroundInstanceData>();
    background->Color = color;
    background->SelectedColor = kRowColorSelected;
    background->borderColor = mixed ? 0xFF9E9E9E : kRowBorder;
    background->borderSelectedColor = kRowBorder;
    background->borderSides = mixed ? Qt::Edges() : Qt::BottomEdge;
    row.SetData(QStringLiteral("Background"), std::move(background));
}

// Without replace the row gets no ButtonRight data at all, whereas FillRecommended and FillAreas
// set an invisible button there.
void SetItemButtons(TFOListViewItem& row, int itemCount, bool replace)
{
    row.SetData(QStringLiteral("ButtonMiddleLeft"), Button(QStringLiteral("Items"), QString::number(itemCount)));
    row.SetData(QStringLiteral("ButtonMiddleRight"), Button(QStringLiteral("More..."), QStringLiteral("#")));
    if (replace)
        row.SetData(QStringLiteral("ButtonRight"), Button(QStringLiteral("Replace"), QStringLiteral("Z"), true, kReplaceGreen, 0xFFFFFFFF));
}

// Weighted count of a transformation's standing targets and of those installed (done or failed).
TInstallShare TargetProgress(const TAllItemsContext& context, const measuresengine::TStandingTargets& standing,
                             const QString& measureID, const QString& transformationID)
{
    TInstallShare share;
    const TransformationV1* transformation = context.engine.GetTransformation(measureID, transformationID);
    // A pair of ids that the engine does not know, such as the empty ids from TransformationOf,
    // leaves the share at 0 of 0.
    const Measure* measure = context.engine.GetMeasure(measureID);
    if (!transformation || !transformation->actionV1 || !measure)
        return share;
    for (const auto& target : transformation->actionV1->targets) {
        // Targets without a standing area count neither as total nor as installed, so they cannot
        // hold the percentage below 100.
        const TIBF_Area* area = target ? standing.AreaOf(*measure, *transformation, *target) : nullptr;
        if (!area)
            continue;
        // Two items in an area that stands three times weigh 6, and the target's whole weight
        // counts as installed or none of it.
        const int weight = target->count * GetAreaMultiplicity(&context.file, area);
        share.total += weight;
        if (target->availableIndicator > 0)
            share.installed += weight;
    }
    return share;
}

// T must be the type the lookup was filled with, as the cast is not checked, and index must be
// below FilterCount. The reference lives as long as the lookup holds the object.
template <class T>
T& EntryAt(const TItemLookup& lookup, int index)
{
    return *static_cast<T*>(lookup.FilteredList()[size_t(index)].object.get());
}

// The tag keeps the index into the filtered lookup. Once hideFinished has dropped a row, this
// differs from the row's position in the list, so use the tag to get back to the entry.
TFOListViewItem& AddRow(TFOListView& list, int index, const QString& text)
{
    TFOListViewItem& row = *list.Items().Add();
    row.Tag = index;
    row.Text = text;
    return row;
}

// Progress plays a part only in history-based marking; otherwise the rows are plainly striped and
// carry no det1 text.
void FillExisting(TFOListView& list, const TItemLookup& lookup, const TAllItemsContext& context)
{
    const bool history = context.modes.InstallMarking() == TInstallMarking::HistoryBased;
    bool alternate = true;
    for (int i = 0; i < lookup.FilterCount(); ++i) {
        const auto& entry = EntryAt<TExistingAndRecommendedDTO>(lookup, i);
        TAlphaColor color;
        QString det1;
        if (history) {
            TInstallShare share;
            // The row's own copies: an item parted into a replaced row and one without a
            // replacement shows and hides each part by what is finished of it.
            GetFileStageProgressForHash(&context.file, entry.itemHash, entry.occurenceAreas, share.installed, share.total);
            // Leaves before the colour is taken, so hidden rows do not disturb the striping of
            // those that remain.
            if (context.hideFinished && share.Finished())
                continue;
            // The last argument forces progress colours on existing items too. The test for total
            // > 0 keeps a share of 0 of 0 from passing as fully installed.
            color = GetInstallRowColor(alternate, !entry.isExistingItem, entry.optionIndex, entry.hasRecommendation,
                                       share.installed > 0, share.installed == share.total && share.total > 0, true);
            det1 = QStringLiteral("Recommended item (%1% installed)").arg(share.Percent());
        } else {
            color = GetAlternateRowColor(alternate);
        }
        TFOListViewItem& row = AddRow(list, i, entry.name);
        if (!det1.isEmpty())
            row.SetData(QStringLiteral("det1"), det1);
        // Set in every marking, since the distinction is what tells apart rows of the same name.
        row.SetData(QStringLiteral("det2"), WithDistinction(entry.mainDetail, entry.distinction));
        SetBackground(row, color, false);
        SetItemButtons(row, entry.itemCount, context.modes.OffersRecommendations());
    }
}

// The lookup holds TFileTransformationItem objects here, not the entries built in AllItemsData.
// Install progress and hideFinished have no effect on this shape.
void FillRecommended(TFOListView& list, const TItemLookup& lookup, const TAllItemsContext& context)
{
    bool alternate = true;
    for (int i = 0; i < lookup.FilterCount(); ++i) {
        const auto& entry = EntryAt<TFileTransformationItem>(lookup, i);
        TFOListViewItem& row = AddRow(list, i, entry.title);
        // With an unknown transformation or another operation the row stays without a det1 text.
        if (const TransformationV1* transformation = context.engine.GetTransformation(entry.measureID, entry.transformationID)) {
            if (transformation->operation == QLatin1String("add"))
                row.SetData(QStringLiteral("det1"), QStringLiteral("-- Additional Recommendation --"));
            else if (transformation->operation == QLatin1String("exchange"))
                row.SetData(QStringLiteral("det1"), QStringLiteral("Recommended Item"));
            else if (transformation->operation == QLatin1String("associated"))
                row.SetData(QStringLiteral("det1"), QStringLiteral("-- Associated Item --"));
        }
        SetBackground(row, GetAlternateRowColor(alternate), false);
        row.SetData(QStringLiteral("ButtonMiddleLeft"), Button(QStringLiteral("Items"), QString::number(entry.totalCount)));
        row.SetData(QStringLiteral("ButtonMiddleRight"), Button(QStringLiteral("More..."), QStringLiteral("#")));
        // Present but invisible: this shape offers no replacing.
        row.SetData(QStringLiteral("ButtonRight"), Button(QString(), QString(), false, kReplaceGreen, 0xFFFFFFFF));
    }
}

void FillMixed(TFOListView& list, const TItemLookup& lookup, const TAllItemsContext& context)
{
    const bool targets = context.modes.InstallMarking() == TInstallMarking::TargetBased;
    // Built once for the whole list and only for target-based marking. Each dereference below
    // stands under the targets test, which must remain so.
    std::optional<measuresengine::TStandingTargets> standing;
    if (targets)
        standing.emplace(&context.file, context.engine.LastFileStageID());
    const QString indent(6, u' ');
    bool alternate = true;
    for (int i = 0; i < lookup.FilterCount(); ++i) {
        const auto& entry = EntryAt<TExistingAndRecommendedDTO>(lookup, i);
        TInstallShare share;
        if (targets) {
            if (entry.isExistingItem) {
                if (entry.hasRecommendation) {
                    // The front exists because AddExisting sets hasRecommendation only for a group
                    // with options. The first option alone speaks for the existing item's
                    // progress.
                    const auto& first = *entry.optionItem->similarityGroup->items.front();
                    share = TargetProgress(context, *standing, first.measureID, first.transformationID);
                }
            } else {
                // Serves recommendations and associated items alike, as TransformationOf picks the
                // ids that fit the entry.
                const TTransformationRef ref = TransformationOf(entry);
                share = TargetProgress(context, *standing, ref.measureID, ref.transformationID);
            }
            if (context.hideFinished) {
                // Nothing can be installed for an existing item without options, so it goes when
                // finished work is hidden. Without target-based marking hideFinished has no effect
                // in this shape.
                if (entry.isExistingItem && !entry.hasRecommendation)
                    continue;
                if (share.Finished())
                    continue;
            }
        }
        // Associated entries carry the index of their option and so get the same shade as an
        // option with that index and progress.
        const TAlphaColor color =
            targets ? GetInstallRowColor(alternate, !entry.isExistingItem, entry.optionIndex, entry.hasRecommendation,
                                         share.installed > 0, share.installed == share.total && share.total > 0, false)
                    : GetOptionRowColor(alternate, !entry.isExistingItem, entry.optionIndex, entry.hasRecommendation);
        TFOListViewItem& row = AddRow(list, i, entry.name);
        const QString percent = share.Percent();
        if (entry.isExistingItem) {
            row.SetData(QStringLiteral("det1"), QStringLiteral("Existing item"));
            row.SetData(QStringLiteral("det2"), WithDistinction(entry.mainDetail, entry.distinction));
        } else if (entry.isAddedItem && !entry.isAssociatedItem) {
            // Associated items of an added item may follow in the list; the condition above leaves
            // them to the next branch, so that they get their own text.
            if (targets) {
                row.SetData(QStringLiteral("det1"), QStringLiteral("Additional Recommended item (%1% installed)").arg(percent));
            } else {
                row.SetData(QStringLiteral("det1"), QStringLiteral("-- Additional Recommendation --"));
                row.SetData(QStringLiteral("det2"), entry.mainDetail);
            }
        } else if (entry.isAssociatedItem) {
            if (targets) {
                row.SetData(QStringLiteral("det1"), QStringLiteral("Associated Recommended item (%1% installed)").arg(percent));
            } else {
                // Replaces the text AddRow has set. The six spaces place the associated item
                // visibly under its recommendation.
                row.Text = indent + entry.name;
                row.SetData(QStringLiteral("det1"), indent + QStringLiteral("-- Associated --"));
                row.SetData(QStringLiteral("det2"), indent + entry.mainDetail);
            }
        } else if (targets) {
            row.SetData(QStringLiteral("det1"), QStringLiteral("Recommended item (%1% installed)").arg(percent));
        } else if (entry.optionCount < 2) {
            // A single option needs no numbering.
            row.SetData(QStringLiteral("det1"), QStringLiteral("Recommended item"));
        } else {
            // The index starts at 0 and the text at 1: index 1 of 3 options reads "option 2 of 3".
            row.SetData(QStringLiteral("det1"),
                        QStringLiteral("Recommended item (option %1 of %2)").arg(entry.optionIndex + 1).arg(entry.optionCount));
        }
        SetBackground(row, color, true);
        // Replacing starts from an existing item, so recommended and associated rows go without
        // the button.
        SetItemButtons(row, entry.itemCount, entry.isExistingItem);
    }
}

// The area's weighted items and those installed, in the file's install marking.
TInstallShare AreaProgress(const TAllItemsContext& context, const TIBF_Area& area)
{
    TInstallShare share;
    const auto collection = context.engine.CollectItemsAndReplacementOptionsForArea(CompareIDText(area), false, QString());
    const QString areaID = CompareIDText(area);
    for (const auto& entry : collection->itemsAndOptions) {
        if (context.modes.InstallMarking() == TInstallMarking::TargetBased) {
            // Items without a replacement have nothing to install in target-based marking and are
            // left out of the total. The others count 1 each here, without a weight.
            if (entry->optionalReplacements.empty())
                continue;
            ++share.total;
            const auto& first = *entry->optionalReplacements.front();
            const TransformationV1* transformation = context.engine.GetTransformation(first.responsibleMeasureID, first.transformationID);
            // If several targets name this area, the last one in the list decides whether the item
            // is installed.
            const AreaTarget* last = nullptr;
            if (transformation && transformation->actionV1)
                for (const auto& target : transformation->actionV1->targets)
                    if (target->areaCompareID == areaID)
                        last = target.get();
            if (last && last->availableIndicator > 0)
                ++share.installed;
        } else if (entry->areaItem) {
            // An unset or zero count is taken as 1: an area standing twice with an item count of 5
            // adds 10.
            const int weight = std::max(area.AreaCount().GetValueOrDefault(), 1)
                               * std::max(entry->areaItem->ItemCount().GetValueOrDefault(), 1);
            share.total += weight;
            // An outcome below 1 adds to the total alone.
            if (GetAreaItemStageOutcome(entry->areaItem.get()) >= 1)
                share.installed += weight;
        }
    }
    return share;
}

// The area's items counted for the stage, each by its count (0 or none counts 1). The lookup holds
// areas that are not deleted, so each item is asked about itself only, not about its area again.
int CountableItems(const TIBF_Area& area, const TAllItemsContext& context)
{
    // Read in place: copying the list would touch every item's reference count, one cache miss per
    // item on a large file, on every keystroke of the filter.
    int count = 0;
    for (const auto& object : area.AreaItems().GetItems()) {
        // The cast is unchecked and relies on the area's list holding area items; null entries are
        // skipped by the test that follows.
        const auto* item = static_cast<const TIBF_AreaItem*>(object.get());
        if (item && IsAreaItemItselfCountedForStage(*item, context.file.FileType(), context.modes.lastStageID)) {
            const int itemCount = item->ItemCount().GetValueOrDefault();
            count += itemCount == 0 ? 1 : itemCount;
        }
    }
    return count;
}

// AreaProgress collects the area's items anew for each row, so it is called only when there is an
// install marking.
void FillAreas(TFOListView& list, const TItemLookup& lookup, const TAllItemsContext& context)
{
    const TInstallMarking marking = context.modes.InstallMarking();
    bool alternate = true;
    for (int i = 0; i < lookup.FilterCount(); ++i) {
        const auto& area = EntryAt<TIBF_Area>(lookup, i);
        // Stays in use when there is no install marking; these rows are then not striped.
        TAlphaColor color = kRowColorSelected;
        TInstallShare share;
        if (marking != TInstallMarking::None) {
            share = AreaProgress(context, area);
            if (context.hideFinished && share.Finished())
                continue;
            // No test for an empty total is needed: with nothing installed GetInstallRowColor
            // returns before it looks at allInstalled.
            color = GetInstallRowColor(alternate, true, 0, false, share.installed > 0, share.installed == share.total, false);
        }
        TFOListViewItem& row = AddRow(list, i, area.Name());
        if (marking == TInstallMarking::HistoryBased)
            row.SetData(QStringLiteral("det1"), QStringLiteral("Recommended items (%1% installed)").arg(share.Percent()));
        SetBackground(row, color, false);
        // Kept in a local first, because the text may still have to be cleared before the row
        // takes the button over.
        auto areaCount = AreaCountButton(area.AreaCount().GetValueOrDefault());
        if (area.Name() == kWholeBuilding)
            areaCount->Text.clear();  // the building is there once
        row.SetData(QStringLiteral("ButtonLeft"), std::move(areaCount));
        // Counted for the stage and not weighted by the area count, which has its own button on
        // the left.
        const int count = CountableItems(area, context);
        row.SetData(QStringLiteral("ButtonMiddleLeft"), Button(QStringLiteral("Items"), QString::number(count)));
        row.SetData(QStringLiteral("ButtonMiddleRight"), Button(QStringLiteral("More..."), QStringLiteral("#")));
        row.SetData(QStringLiteral("ButtonRight"), Button(QString(), QString(), false, kReplaceGreen, 0xFF000000));
    }
}

}

// Areas win over the other two flags. With neither existing nor recommended chosen, the existing
// items are shown.
TAllItemsShape ShapeOf(bool showArea, bool showExisting, bool showRecommended)
{
    if (showArea)
        return TAllItemsShape::Areas;
    if (showExisting && showRecommended)
        return TAllItemsShape::Mixed;
    if (!showExisting && showRecommended)
        return TAllItemsShape::Recommended;
    return TAllItemsShape::Existing;
}

// Flips the caller's flag, so a call for a row that is then not added would put two rows of one
// colour next to each other.
TAlphaColor GetAlternateRowColor(bool& alternate)
{
    const TAlphaColor color = alternate ? kRowColorEven : kRowColorOdd;
    alternate = !alternate;
    return color;
}

// The fixed colours flip the flag too, so that the next plain row is striped by its position. An
// existing item with options is tested first and gets the full colour.
TAlphaColor GetOptionRowColor(bool& alternate, bool isRecommendation, int optionIndex, bool hasRecommendation)
{
    if (hasRecommendation) {
        alternate = !alternate;
        return 0xFF6CD468;
    }
    if (isRecommendation) {
        alternate = !alternate;
        // Later options fade: index 0 gets alpha 205, index 1 gets 155, index 4 gets 5, and from
        // index 5 on WithAlpha holds it at 1.
        return WithAlpha(0x6CD468, 255 - (optionIndex + 1) * 50);
    }
    return GetAlternateRowColor(alternate);
}

// Progress shows on recommendations and forced rows. An existing item with options keeps its one
// colour whatever is installed, because that test comes first.
TAlphaColor GetInstallRowColor(bool& alternate, bool isRecommendation, int optionIndex, bool hasRecommendation,
                               bool anyInstalled, bool allInstalled, bool force)
{
    if (hasRecommendation) {
        alternate = !alternate;
        return 0x376CD468;
    }
    if (isRecommendation || force) {
        alternate = !alternate;
        // Nothing installed and partly installed start at alpha 255 for index 0, fully installed
        // at 205, the same shade GetOptionRowColor gives that option.
        if (!anyInstalled)
            return WithAlpha(0xFFD777, 255 - optionIndex * 50);
        return allInstalled ? WithAlpha(0x6CD468, 255 - (optionIndex + 1) * 50) : WithAlpha(0xFFEBBC, 255 - optionIndex * 50);
    }
    return GetAlternateRowColor(alternate);
}

// A total of 0 counts as complete, which also avoids the division by zero. 1 of 3 gives "33.33".
QString TInstallShare::Percent() const
{
    return QString::number(total == 0 ? 100.0 : installed * 100.0 / total, 'f', 2);
}

// 3 of 8 gives "3 / 8", a line break and "(37.50% complete)".
QString ProgressText(const TInstallShare& share)
{
    return QStringLiteral("%1 / %2\r\n (%3% complete)").arg(share.installed).arg(share.total).arg(share.Percent());
}

// Everything between BeginUpdate and EndUpdate has to run through to the end; an early return
// would leave the list in its update state.
TAllItemsListOutcome FillAllItemsList(TFOListView& list, TAllItemsShape shape, const TItemLookup& lookup,
                                      const TAllItemsContext& context)
{
    TAllItemsListOutcome outcome;
    // Counts the filtered entries, including those whose rows hideFinished drops later.
    outcome.countText = QStringLiteral("%1 Items").arg(lookup.FilterCount());
    list.BeginUpdate();
    // The selection is lifted before the rows go, so that it does not point at a row that no
    // longer exists.
    list.SetItemIndex(-1);
    list.Items().Clear();
    const TInstallMarking marking = context.modes.InstallMarking();
    TInstallShare share;
    switch (shape) {
    case TAllItemsShape::Existing:
        outcome.emptyText = QStringLiteral("No items have been added to this file yet.");
        FillExisting(list, lookup, context);
        if (marking == TInstallMarking::HistoryBased) {
            // Asked for the whole file, so the progress text does not change with the filter or
            // with hidden rows.
            GetFileStageProgress(&context.file, share.installed, share.total);
            outcome.progress = ProgressText(share);
        }
        break;
    case TAllItemsShape::Recommended:
        outcome.emptyText = QStringLiteral("No items have been recommended yet.");
        FillRecommended(list, lookup, context);
        break;
    case TAllItemsShape::Mixed:
        outcome.emptyText = QStringLiteral("No items have been added to this file yet.");
        FillMixed(list, lookup, context);
        // Mixed rows show progress only for target-based marking, and the summary keeps to the
        // same condition. In the other markings outcome.progress stays as it was created.
        if (marking == TInstallMarking::TargetBased) {
            context.engine.CollectInstallationProgressForFile(false, QString(), share.installed, share.total);
            outcome.progress = ProgressText(share);
        }
        break;
    case TAllItemsShape::Areas:
        outcome.emptyText = QStringLiteral("No areas have been added to this file yet.");
        FillAreas(list, lookup, context);
        // This shape has a summary in both markings, each from the source that fits it: the
        // engine's targets or the file's stages.
        if (marking == TInstallMarking::TargetBased) {
            context.engine.CollectInstallationProgressForFile(false, QString(), share.installed, share.total);
            outcome.progress = ProgressText(share);
        } else if (marking == TInstallMarking::HistoryBased) {
            GetFileStageProgress(&context.file, share.installed, share.total);
            outcome.progress = ProgressText(share);
        }
        break;
    }
    // Judged by TotalCount and not by FilterCount, so that a filter without a match does not claim
    // the file has no items.
    if (lookup.TotalCount() > 0)
        outcome.emptyText.clear();
    list.EndUpdate();
    return outcome;
}
