/*
 * Lets the user pick what a recommended control acts on, existing items as well as recommended
 * ones, with a savings percentage for each. FillView looks up the control's transformation in the
 * engine, keeps a raw pointer to its target for the control's own area in controlTargetItem, and
 * builds one entry per suitable row of each area. FindControlTarget links entries and stored
 * targets in both directions: it sets the ticks when the grid is filled and finds what to erase or
 * update when it is saved. Accept runs WriteControlTargets and then UpdateFile inside one store
 * step. If controlTargetItem stays null, the grid is empty and Accept stores nothing.
 */
#include "screens/inventory/SubControllerControlledItemsRecommended.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/MessageService.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/inventory/RowDialogParts.h"
#include "screens/inventory/SubControllerControlledItemsExisting.h"

#include <cmath>

namespace {

const QString kModeHash = QStringLiteral("hash");
const QString kModeTransformation = QStringLiteral("transformation");

// One row of the grid. An existing item is identified by its area and areaItemHash, a recommended
// one by its area and targetTransformationID; isTransformationTarget says which of the two applies
// when a new target is written.
struct TRecommendedEntry final : TControlledEntry {
    int itemCount = 0;
    QString areaID;
    QString areaItemHash;
    double savingsPercentage = 0;
    QString classIdentifier;
    bool isTransformationTarget = false;
    QString targetMeasureID;
    QString targetTransformationID;

    // The 'g' format drops trailing zeros, so 12.5 shows as 12.5 and 20 as 20, and 15 digits keep
    // rounding noise of the double out of the cell.
    QString ValueText() const override { return QString::number(savingsPercentage, 'g', 15); }
    bool SetValueText(const QString& text) override
    {
        const auto value = RowDialogParts::ReadNumber(text);
        // NaN slips through any limit and would poison every saving computed from it.
        if (!value || !std::isfinite(*value))
            return false;
        savingsPercentage = measuresengine::HeldControlPercentage(*value);
        return true;
    }
};

// The percentage offered for rows that are not controlled yet, read from the control's own item in
// the action's JSON. A missing action or item gives 0, and so does an error in reading, because a
// bad default must not keep the dialog from opening.
double DefaultSavings(const TransformationV1& transformation)
{
    if (!transformation.actionV1)
        return 0;
    try {
        const auto item = TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(transformation.actionV1->jsonObject);
        return item ? measuresengine::HeldControlPercentage(item->ControlEnergyConsumptionRateSavingsPercentage().GetValueOrDefault()) : 0;
    } catch (const std::exception&) {
        return 0;  // a measure item that cannot be read offers no default
    }
}

}

// Finds the stored target that stands for a row, in the area given and by the filter's own mode:
// hash targets compare the item hash, transformation targets the transformation ID. The result
// points into controlTargets and is valid only until that target is erased. The index is set as
// well, -1 when nothing matches, because erasing needs the position.
ControlTarget* TSubControllerControlledItemsRecommended::FindControlTarget(const QString& areaID, const QString& areaItemHash,
                                                                           const QString& targetTransformationID,
                                                                           int& index) const
{
    index = -1;
    if (!controlTargetItem)
        return nullptr;
    auto& targets = controlTargetItem->controlTargets;
    for (size_t i = 0; i < targets.size(); ++i) {
        ControlTarget* target = targets[i].get();
        // Targets without a filter match no row, so they are neither shown as ticks nor changed on
        // saving.
        if (!target || !target->filter || target->areaCompareID != areaID)
            continue;
        const Filter& filter = *target->filter;
        if ((filter.filterMode == kModeHash && filter.filterHash == areaItemHash)
            || (filter.filterMode == kModeTransformation && filter.transformationID == targetTransformationID)) {
            index = int(i);
            return target;
        }
    }
    return nullptr;
}

void TSubControllerControlledItemsRecommended::FillView()
{
    BuildGrid(QStringLiteral("Controlled Items of [%1] - %2").arg(dto.controlAreaName, dto.controlname),
              QStringLiteral("Savings %"));
    TMeasuresEngine& engine = *dto.measureEngine;
    const TransformationV1* control = engine.GetTransformation(dto.controlMeasureID, dto.controlTransformationID);
    if (!control || !control->actionV1)
        return;  // nothing to control from: the grid stays empty and Done changes nothing
    // An action can have targets for several areas; only the one for the control's own area is
    // edited here. The pointer is not owned: the target belongs to the engine's transformation,
    // which must outlive the dialog's use of it.
    for (const auto& target : control->actionV1->targets)
        if (target && target->areaCompareID == dto.controlAreaID) {
            controlTargetItem = target.get();
            break;
        }
    if (!controlTargetItem)
        return;
    // Computed once before the loops, since it parses JSON and is the same for all rows.
    const double defaultSavings = DefaultSavings(*control);
    const QStringList classes = ControllableClasses(dto.controlClassIdentifier);
    std::vector<std::shared_ptr<TControlledEntry>> entries;
    using K = TFlattenedAreaItemsAndOptionsType;
    for (const auto& area : dto.currentFile->Areas().ToVector()) {
        if (!area)
            continue;
        const QString areaID = CompareIDText(*area);
        const auto collection = engine.CollectItemsAndReplacementOptionsForArea(areaID, false, QString());
        if (!collection)
            continue;
        for (const auto& row : engine.FlattenItemsAndReplacementOptionsForArea(*collection)) {
            if (!classes.isEmpty() && !classes.contains(row->classIdentifier, Qt::CaseInsensitive))
                continue;
            auto entry = std::make_shared<TRecommendedEntry>();
            entry->areaID = areaID;
            entry->classIdentifier = row->classIdentifier;
            entry->inControlArea = areaID == dto.controlAreaID;
            const TAreaItemWithOptions& link = *row->itemLink;
            // The cast turns a negative index into a huge number, so an index of -1 fails the size
            // test and gives null, just like one past the end.
            const TOptionalReplacement* option =
                size_t(row->optionIndex) < link.optionalReplacements.size() ? link.optionalReplacements[size_t(row->optionIndex)].get() : nullptr;
            QString name = row->name;
            entry->itemCount = row->itemCount;
            switch (row->kind) {
            case K::isExisting:
                // The hash of the item itself is preferred, and the hash of the link stands in
                // when there is no item. It must be the same value that hash targets store, or the
                // row would not be found again.
                entry->areaItemHash = link.areaItem ? link.areaItem->AreaItemHashID() : link.itemHash;
                break;
            // Such a row stands for the replacement and not for the item being replaced, so it
            // takes the recommendation's name and count and then gets its IDs in the same way as
            // an added item.
            case K::isExistingWithRecommendation:
                name = row->recommendationName;
                entry->itemCount = row->recommendationCount;
                [[fallthrough]];
            case K::isAdded:
                if (option) {
                    entry->targetMeasureID = option->responsibleMeasureID;
                    entry->targetTransformationID = option->transformationID;
                }
                entry->isTransformationTarget = true;
                break;
            // An associated item has a measure and a transformation of its own, and those are the
            // target, not the ones of the option it hangs on.
            case K::isAssociated:
                if (option && size_t(row->associationIndex) < option->associatedItems.size()) {
                    const TAssociatedItem& associated = *option->associatedItems[size_t(row->associationIndex)];
                    entry->targetMeasureID = associated.responsibleMeasureID;
                    entry->targetTransformationID = associated.transformationID;
                }
                entry->isTransformationTarget = true;
                break;
            }
            // Both IDs must match. Other transformations of the same measure stay in the list.
            if (entry->targetMeasureID == dto.controlMeasureID && entry->targetTransformationID == dto.controlTransformationID)
                continue;  // the control does not control itself
            entry->searchString = QStringLiteral("[%1] - %2").arg(area->Name(), name);
            int index = -1;
            const ControlTarget* found = FindControlTarget(entry->areaID, entry->areaItemHash, entry->targetTransformationID, index);
            entry->isControlled = found != nullptr;
            // A stored target keeps its own percentage, and only rows without one start with the
            // control's default.
            entry->savingsPercentage = found ? measuresengine::HeldControlPercentage(found->controlSavingsPercentage) : defaultSavings;
            entries.push_back(std::move(entry));
        }
    }
    SetEntries(std::move(entries));
}

QString TSubControllerControlledItemsRecommended::RefusedValueMessage(const QString& text) const
{
    return QStringLiteral("The value %1 is not a percentage between 0 and 100.").arg(text);
}

bool TSubControllerControlledItemsRecommended::Accept()
{
    // controlTargetItem is tested first, so with nothing to store the question about the file is
    // not even asked.
    if (!controlTargetItem || !OpenFileMayChange())  // nothing to store, or only looked at
        return true;
    const TEditAnswer answer = CaseEdits().StoreEngineMeasures(dto.currentFile, [this] {
        WriteControlTargets();
        dto.measureEngine->UpdateFile();
    });
    // The dialog has no Cancel: a refused change is told and the dialog closes on it.
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    return true;
}

// Brings the stored targets in line with the ticks by changing them in place; targets that match
// no row stay as they are. The removals run in a pass of their own before the additions. Should
// two rows match the same target, one ticked and one not, the ticked one finds it gone and adds it
// again, whatever their order.
void TSubControllerControlledItemsRecommended::WriteControlTargets()
{
    const auto entries = Entries();
    auto& targets = controlTargetItem->controlTargets;
    for (const auto& entry : entries) {
        const auto& row = static_cast<const TRecommendedEntry&>(*entry);
        int index = -1;
        // The search is repeated for each row, so the index is right even after earlier erasures
        // have shifted the targets behind them.
        if (!row.isControlled && FindControlTarget(row.areaID, row.areaItemHash, row.targetTransformationID, index))
            targets.erase(targets.begin() + index);
    }
    for (const auto& entry : entries) {
        const auto& row = static_cast<const TRecommendedEntry&>(*entry);
        if (!row.isControlled)
            continue;
        int index = -1;
        if (ControlTarget* found = FindControlTarget(row.areaID, row.areaItemHash, row.targetTransformationID, index)) {
            // A stored value out of range shows held; left as shown, it stays as stored.
            if (row.savingsPercentage != measuresengine::HeldControlPercentage(found->controlSavingsPercentage))
                found->controlSavingsPercentage = row.savingsPercentage;
            // The target is already there and must not be added a second time.
            continue;
        }
        auto target = std::make_unique<ControlTarget>();
        target->controlSavingsPercentage = row.savingsPercentage;
        target->areaCompareID = row.areaID;
        target->filter = std::make_unique<Filter>();
        // Writes the same filter mode and key that FindControlTarget compares, so the row is found
        // and ticked the next time the dialog opens. A hash target also records the item's class,
        // which the search does not look at.
        if (row.isTransformationTarget) {
            target->filter->filterMode = kModeTransformation;
            target->filter->transformationID = row.targetTransformationID;
        } else {
            target->filter->filterMode = kModeHash;
            target->filter->filterHash = row.areaItemHash;
            target->filter->classIdentifier = row.classIdentifier;
        }
        targets.push_back(std::move(target));
    }
}
