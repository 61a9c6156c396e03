/*
 * Shows the file's items that a control item may act on, with a tick and a count for each, and
 * stores the choice as the control's links. FillView turns each suitable item into a
 * TExistingEntry and gives them to the base class, whose grid works on them through ValueText and
 * SetValueText. Accept reads the same entries back and passes the ticked ones to the edit door in
 * a single call. Both dto pointers must be set before FillView, which uses them unchecked.
 */
#include "screens/inventory/SubControllerControlledItemsExisting.h"

#include "app/CaseEdits.h"
#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "model/AreaItem.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "screens/common/DoneFileAnswer.h"

#include <algorithm>

namespace {

// One row of the grid. It shares ownership of its item, because SetValueText needs the item's
// count as the upper limit and Accept needs its ID.
struct TExistingEntry final : TControlledEntry {
    std::shared_ptr<TIBF_AreaItem> itemLink;
    int controlledQty = 0;
    // A count the file does not hold (a link or an item without one) stays empty until the user types one.
    bool emptyCount = false;

    QString ValueText() const override { return emptyCount ? QString() : QString::number(controlledQty); }
    bool SetValueText(const QString& text) override
    {
        bool ok = false;
        int quantity = text.trimmed().toInt(&ok);
        if (!ok)
            return false;
        emptyCount = false;
        // Never more than the item holds, never less than one.
        quantity = std::min(quantity, itemLink->ItemCount().GetValueOrDefault());
        // The lower limit is applied last and so wins. For an item that holds 5, typing 9 gives 5
        // and typing 0 gives 1; for an item whose count is 0 the result is still 1.
        controlledQty = std::max(quantity, 1);
        return true;
    }
};

// Returns the first link whose target ID is the item's, or null when the control does not act on
// it yet. FillView takes a link as the sign that the row starts ticked.
std::shared_ptr<TIBF_ControlAreaItem> LinkTo(const TIBF_AreaItem& control, const TIBF_AreaItem& item)
{
    for (const auto& link : control.ControlledItems().ToVector())
        if (link && link->AreaItemLinkID() == item.ID())
            return link;
    return nullptr;
}

}

QStringList ControllableClasses(const QString& controlClassIdentifier)
{
    const ClassMappingPtr mapping = AreaItemClassMappings().GetMapping(controlClassIdentifier);
    if (!mapping)
        return {};
    QStringList classes;
    // Blank parts are dropped and spaces trimmed, so "A, ,B" gives A and B. A list of blanks alone
    // ends up empty, which callers read as no restriction.
    for (const QString& name : mapping->ControllableClassIdentifiers.split(QLatin1Char(',')))
        if (!name.trimmed().isEmpty())
            classes << name.trimmed();
    return classes;
}

TSubControllerControlledItemsExisting::TSubControllerControlledItemsExisting(QObject* owner)
    : TSubControllerControlledItemsBase(owner)
{
}

TSubControllerControlledItemsExisting::~TSubControllerControlledItemsExisting() = default;

void TSubControllerControlledItemsExisting::FillView()
{
    TIBF_AreaItem& control = *dto.currentControlItem;
    const auto controlArea = control.Area();
    BuildGrid(QStringLiteral("Controlled Items of [%1] - %2").arg(controlArea ? controlArea->Name() : QString(), control.Name()),
              QStringLiteral("Count"));
    const QStringList classes = ControllableClasses(control.ClassIdentifier());
    std::vector<std::shared_ptr<TControlledEntry>> entries;
    for (const auto& area : dto.currentFile->Areas().ToVector()) {
        // Deleted areas and items cannot be controlled: they are no longer in the building.
        if (!area || !IsAreaNotDeleted(*area))
            continue;
        for (const auto& item : area->AreaItems().ToVector()) {
            // The control item itself is left out, so it cannot be made to control itself.
            if (!item || item == dto.currentControlItem || IsAreaItemDeleted(*item))
                continue;
            if (!classes.isEmpty() && !classes.contains(item->ClassIdentifier(), Qt::CaseInsensitive))
                continue;
            auto entry = std::make_shared<TExistingEntry>();
            entry->itemLink = item;
            const auto link = LinkTo(control, *item);
            entry->isControlled = link != nullptr;
            entry->searchString = QStringLiteral("[%1] - %2").arg(area->Name(), item->Name());
            entry->inControlArea = area == controlArea;
            // A linked item shows the count stored in its link, an unlinked one offers its full
            // count. If the item holds 10 and the link says 4, the row starts with 4.
            entry->controlledQty = link ? link->ControlledCount().GetValueOrDefault() : item->ItemCount().GetValueOrDefault();
            entry->emptyCount = link ? !link->ControlledCount().HasValue() : !item->ItemCount().HasValue();
            entries.push_back(std::move(entry));
        }
    }
    SetEntries(std::move(entries));
}

QString TSubControllerControlledItemsExisting::RefusedValueMessage(const QString& text) const
{
    return QStringLiteral("The value %1 is not a whole number.").arg(text);
}

bool TSubControllerControlledItemsExisting::Accept()
{
    if (!OpenFileMayChange())
        return true;  // only looked at: every change was refused at its tap
    std::vector<TControlledItemCount> controlled;
    for (const auto& entry : Entries()) {
        // The cast relies on FillView, which puts nothing but TExistingEntry objects into the
        // grid.
        const auto& existing = static_cast<const TExistingEntry&>(*entry);
        // A count still empty is passed on as an empty NInt and not as 0, so a link without a
        // count is not given one just by opening the dialog and pressing Done.
        if (existing.isControlled)
            controlled.push_back({existing.itemLink->ID(), existing.emptyCount ? NInt() : NInt(existing.controlledQty)});
    }
    const TEditAnswer answer = CaseEdits().StoreControlledItems(FOApplication().CurrentFile(), dto.currentControlItem, controlled);
    // The dialog has no Cancel: a refused change is told and the dialog closes on it.
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    return true;
}
