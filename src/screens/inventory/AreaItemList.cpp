/*
 * Turns the flattened rows of one area into list rows with their texts, buttons, Installed box and
 * background. FillAreaItemsList walks the rows in order: it picks the texts by the row's kind,
 * asks MarkOf for the install mark, drops that mark where InstalledBoxApplies refuses the box, and
 * hands what is left to GetAreaRowColor. The mark comes from the area's target in a transformation
 * or from the item's history, depending on the install marking of the modes. The alternating shade
 * is carried from one row to the next.
 */
#include "screens/inventory/AreaItemList.h"

#include "app/CaseLookups.h"
#include "components/FOListView.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/AreaRowActions.h"
#include "screens/inventory/SearchRows.h"

#include <QLocale>

namespace {

using K = TFlattenedAreaItemsAndOptionsType;

// Up to 15 significant digits without trailing zeros, and a decimal point whatever the user's
// locale is: 2912.0 reads "2912", 2912.5 reads "2912.5".
QString General(double value) { return QLocale::c().toString(value, 'g', 15); }

// The mark of the area's target in the transformation: the last matching target's indicator.
int TargetMark(const TAreaItemListContext& context, const QString& measureID, const QString& transformationID)
{
    const TransformationV1* transformation = context.engine.GetTransformation(measureID, transformationID);
    if (!transformation || !transformation->actionV1)
        return 0;
    // Stays 0, the unmarked state, when no target lies in this area; there is no early exit, so a
    // later match overwrites an earlier one.
    int mark = 0;
    for (const auto& target : transformation->actionV1->targets)
        if (target->areaCompareID == context.areaID)
            mark = target->availableIndicator;
    return mark;
}

// The option the row's index points at, or null for a row without link or with an index outside
// the options. The pointer is borrowed from the row's link.
const TOptionalReplacement* OptionOf(const TFlattenedAreaItemsAndOptions& row)
{
    if (!row.itemLink || row.optionIndex < 0 || size_t(row.optionIndex) >= row.itemLink->optionalReplacements.size())
        return nullptr;
    return row.itemLink->optionalReplacements[size_t(row.optionIndex)].get();
}

// The row's install mark, or none when the row carries no check box.
std::optional<int> MarkOf(const TFlattenedAreaItemsAndOptions& row, const TAreaItemListContext& context)
{
    const TInstallMarking marking = context.modes.InstallMarking();
    const TOptionalReplacement* option = OptionOf(row);
    // An empty result and 0 differ: empty means the row gets no box, 0 means a box that is still
    // unticked. A row whose kind fits the marking but whose option or item is absent therefore
    // yields 0.
    switch (row.kind) {
    case K::isExisting:
        if (marking == TInstallMarking::HistoryBased && row.itemLink && row.itemLink->areaItem)
            return GetAreaItemStageOutcome(row.itemLink->areaItem.get());
        return std::nullopt;
    case K::isExistingWithRecommendation:
        if (marking == TInstallMarking::TargetBased)
            return option ? TargetMark(context, option->responsibleMeasureID, option->transformationID) : 0;
        if (marking == TInstallMarking::HistoryBased)
            return row.itemLink && row.itemLink->areaItem ? GetAreaItemStageOutcome(row.itemLink->areaItem.get()) : 0;
        return std::nullopt;
    case K::isAssociated:
        // An associated or added row has no mark from an item's history, so outside target-based
        // marking it carries no box.
        if (marking != TInstallMarking::TargetBased)
            return std::nullopt;
        if (!option || row.associationIndex < 0 || size_t(row.associationIndex) >= option->associatedItems.size())
            return 0;
        return TargetMark(context, option->associatedItems[size_t(row.associationIndex)]->responsibleMeasureID,
                          option->associatedItems[size_t(row.associationIndex)]->transformationID);
    case K::isAdded:
        if (marking != TInstallMarking::TargetBased)
            return std::nullopt;
        return option ? TargetMark(context, option->responsibleMeasureID, option->transformationID) : 0;
    }
    return std::nullopt;
}

}

// Existing items are white or light grey. Recommendations are green, but amber in an installer
// view while unmarked. The second shade of a recommendation is the same colour at alpha 0x9B,
// about 61 % opaque. The flip happens whatever the kind, so neighbouring rows of different kinds
// still alternate.
TAlphaColor GetAreaRowColor(bool& alternate, bool isRecommendation, bool isInstallerView, bool isMarked)
{
    TAlphaColor color;
    if (!isRecommendation)
        color = alternate ? 0xFFFFFFFF : 0xFFF5F5F5;
    else if (!isInstallerView || isMarked)
        color = alternate ? 0x9B6CD468 : 0xFF6CD468;
    else
        color = alternate ? 0x9BFFD777 : 0xFFFFD777;
    alternate = !alternate;
    return color;
}

void FillAreaItemsList(TFOListView& list, const std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>>& rows,
                       const TAreaItemListContext& context)
{
    const TInventoryModes& modes = context.modes;
    const bool installerView = modes.IsInstallationFile || modes.IsInstallationFileNoTransformations || modes.IsInspectionFile
                               || modes.IsInspectionFileNoTransformations || modes.IsForceInstallerMode;
    // Plain existing items lose their Replace button only in an installation or inspection file
    // without transformations whose recommendations are not enabled.
    const bool replaceOnExisting =
        !((modes.IsInstallationFileNoTransformations || modes.IsInspectionFileNoTransformations) && !modes.EnableRecommendations);
    bool alternate = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TFlattenedAreaItemsAndOptions& data = *rows[i];
        TFOListViewItem& row = *list.Items().Add();
        row.Tag = int(i);
        // A count of 0 or less is shown as 1, the same lower bound the count popup applies.
        row.SetData(QStringLiteral("ButtonMiddleLeft"),
                    RowButton(QStringLiteral("This Area"), QString::number(std::max(data.itemCount, 1)), true));
        // Associated and additional rows leave this false: they hold no existing item that could
        // be replaced.
        bool replace = false;
        switch (data.kind) {
        case K::isExisting:
            row.Text = data.name;
            if (data.hasOriginalName)
                row.SetData(QStringLiteral("det1"), QStringLiteral("Replaces: %1").arg(data.originalName));
            {
                // An item without detail ends at its hours, not at a separator pointing at nothing.
                const QString hours = QStringLiteral("Operating schedule: %1 [hours/year]").arg(General(data.operatingSchedule));
                row.SetData(QStringLiteral("det2"), data.detail.isEmpty() ? hours : QStringLiteral("%1  /  %2").arg(hours, data.detail));
            }
            replace = replaceOnExisting;
            break;
        case K::isExistingWithRecommendation:
            row.Text = data.name;
            row.SetData(QStringLiteral("det1"), data.recommendationCount == 1
                                                    ? QStringLiteral("-> %1").arg(data.recommendationName)
                                                    : QStringLiteral(" (+%1 more options) -> %2")
                                                          .arg(data.recommendationCount - 1)
                                                          .arg(data.recommendationName));
            replace = true;
            break;
        case K::isAssociated:
            row.Text = QStringLiteral("      --Associated Measure--");
            row.SetData(QStringLiteral("det1"), QStringLiteral("      %1").arg(data.name));
            break;
        case K::isAdded:
            row.Text = QStringLiteral("--Additional Measure--");
            row.SetData(QStringLiteral("det1"), QStringLiteral("-> %1").arg(data.name));
            break;
        }
        row.SetData(QStringLiteral("ButtonMiddleRight"), RowButton(QStringLiteral("Replace"), QStringLiteral("Z"), replace));
        row.SetData(QStringLiteral("ButtonRight"), RowButton(QStringLiteral("More..."), QStringLiteral("#"), true));
        // The box is drawn only where a tap can store its mark.
        std::optional<int> mark = MarkOf(data, context);
        // MarkOf goes by the marking, this test by the layout, the link's options and the file
        // type. Both must agree before a box appears.
        if (!InstalledBoxApplies(data, modes.Layout(), context.fileType))
            mark.reset();
        if (mark)
            row.SetData(QStringLiteral("Checkbox"), RowButton(QStringLiteral("Installed"), InstalledGlyph(*mark), true, 0xFFB3B3B3,
                                                             0xFF000000, QStringLiteral("h")));
        // Done (1) and failed (2) both count as marked, so in an installer view either turns a
        // recommendation from amber to green. A row without a box counts as 0.
        SetRowBackground(row, GetAreaRowColor(alternate, data.kind != K::isExisting, installerView, mark.value_or(0) > 0));
    }
}
