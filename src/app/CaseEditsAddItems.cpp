// The edits that add to an area: an item's copy, a measure's item and engine writes that may change nothing.
#include "app/CaseEdits.h"

#include "app/CaseLookups.h"
#include "app/FOApplication.h"
#include "model/Entities.h"
#include "model/ObjectCloner.h"

#include <QUuid>

namespace {

// Adds to an area of a file, either a clone of an item or whatever a measures engine writes. Both
// kinds of addition make a missing area through AddNamedArea inside the edit, so an edit that
// never runs leaves no empty area behind. Two items count as the same when hash and class both
// match, and a clone is renamed until it matches nothing in its area before it joins the list. An
// engine write that may change nothing goes through Complete instead, whose callback reports
// whether there was a change.
bool AreaHoldsSameItem(const TIBF_Area& area, const TIBF_AreaItem& item)
{
    for (const auto& other : area.AreaItems().ToVector())
        if (other && other->AreaItemHashID() == item.AreaItemHashID() && other->ClassIdentifier() == item.ClassIdentifier())
            return true;
    return false;
}

// A new area of the file under that name, with the file's default hours and a history of its own.
std::shared_ptr<TIBF_Area> AddNamedArea(const std::shared_ptr<TIBF_File>& file, const QString& name, int stageID)
{
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->SetCompareID(QUuid::createUuid());
    area->SetName(name);
    // The hours are copied at this moment; a later change of the file's default does not reach the
    // area by itself.
    area->SetDefault_Operating_Schedule(NDouble(file->Default_Operating_Schedule().GetValueOrDefault()));
    file->Areas().Add(area);
    area->Set_File(file);
    InitializeNewAreaHistory(*area, stageID);
    return area;
}

}

TEditAnswer TCaseEdits::AddItemToArea(const std::shared_ptr<TIBF_File>& file, TAreaItemAddition& addition)
{
    return Edit(file, [&](TIBF_File& edited) {
        // When the clone is no area item the edit ends before an area is made, and addition.added
        // stays as the caller passed it.
        const auto copy = std::dynamic_pointer_cast<TIBF_AreaItem>(TObjectCloner::Clone(addition.source.get()));
        if (!copy)
            return;
        // The new area is put into the addition itself, so the caller gets it back and SetArea
        // below links the copy to it.
        if (!addition.area)
            addition.area = AddNamedArea(file, addition.areaName, application.GetLastFileStageID());
        TIBF_Area& area = *addition.area;
        // A catalogue item carries no hash until it is taken.
        if (addition.fromCatalogue)
            application.UpdateHash(copy.get(), true, false);
        // Must be read before the loop, which ends only when no clash is left.
        addition.renamed = AreaHoldsSameItem(area, *copy);
        // The name is part of the item's identity: each try moves its hash.
        const QString base = copy->Name();
        // The suffix goes on the first name, not on the last try: if "Lamp" and an otherwise equal
        // "Lamp - 1" are there, n = 1 still clashes and n = 2 gives "Lamp - 2".
        for (int n = 1; AreaHoldsSameItem(area, *copy); ++n) {
            copy->SetName(QStringLiteral("%1 - %2").arg(base).arg(n));
            application.UpdateHash(copy.get(), true, false);
        }
        // Count, hours and costs are set after this call, so values it gives them are overwritten.
        if (addition.beforeJoin)
            addition.beforeJoin(*copy);
        copy->SetItemCount(NInt(addition.count));
        // The area's hours win over the file's: 2000 in the area and 3000 in the file give 2000,
        // while an area without hours gives 3000.
        copy->SetOperating_Schedule(NDouble(area.Default_Operating_Schedule().HasValue()
                                                ? area.Default_Operating_Schedule().Value()
                                                : edited.Default_Operating_Schedule().GetValueOrDefault()));
        copy->SetMaterialCost(NDouble(0.0));
        copy->SetLaborCost(NDouble(0.0));
        InitializeNewAreaItemHistory(*copy, application.GetLastFileStageID());
        area.AreaItems().Add(copy);
        copy->SetArea(addition.area);
        if (addition.joined)
            addition.joined(area, *copy);
        // Hashed again here because both callbacks may have altered the item since its name was
        // settled.
        application.UpdateHash(copy.get(), true, true);
        application.UpdateHash(&area, true, true);
        addition.added = copy;
    });
}

TEditAnswer TCaseEdits::AddMeasureToArea(const std::shared_ptr<TIBF_File>& file, const std::shared_ptr<TIBF_Area>& area,
                                         const QString& areaName,
                                         const std::function<void(const std::shared_ptr<TIBF_Area>& area, bool isNew)>& engineWrite)
{
    return Edit(file, [&](TIBF_File&) {
        auto target = area;
        if (!target) {
            target = AddNamedArea(file, areaName, application.GetLastFileStageID());
            application.UpdateHash(target.get(), true, true);
        }
        // The test is on the caller's pointer, which stays null even after target is filled, so
        // isNew is true just when the area was made here.
        engineWrite(target, !area);
    });
}

TEditAnswer TCaseEdits::StoreMeasuresChangeIfAny(const std::shared_ptr<TIBF_File>& file, const std::function<bool()>& engineWrite)
{
    if (QString refusal = Refusal(file.get()); !refusal.isEmpty())
        return TEditAnswer::Refused(std::move(refusal));
    Complete(*file, [&] {
        // Returning false skips the mark, so a run of the engine that wrote nothing does not make
        // the file look changed.
        if (!engineWrite())
            return false;
        application.MarkCurrentFileAsChanged();
        return true;
    });
    return {};
}
