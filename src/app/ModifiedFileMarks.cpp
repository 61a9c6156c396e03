/*
 * Traces written entities back to the case files they belong to and sets the modified mark on a
 * file's state. FilesOfWrites runs each written entity through OwningFile, which climbs the owner
 * links by type; the helpers above it let a chain with a missing link end in null.
 * MarkFileModified works on one file at a time and relies on neither of them.
 */
#include "app/ModifiedFileMarks.h"

#include "app/CaseHelpers.h"
#include "model/Entities.h"

#include <set>

namespace {

std::shared_ptr<TIBF_File> FileOfArea(const std::shared_ptr<TIBF_Area>& area)
{
    return area ? area->_File() : nullptr;
}

std::shared_ptr<TIBF_File> FileOfItem(const std::shared_ptr<TIBF_AreaItem>& item)
{
    return item ? FileOfArea(item->Area()) : nullptr;
}

std::shared_ptr<TIBF_File> FileOfUtility(const std::shared_ptr<TIBF_Utility>& utility)
{
    return utility ? utility->_File() : nullptr;
}

}

std::shared_ptr<TIBF_File> OwningFile(const rtti::ObjectPtr& entity, const TTransferFilesSource& transferFiles)
{
    // A null entity fails this cast and every one below, so it ends in null.
    if (auto file = std::dynamic_pointer_cast<TIBF_File>(entity))
        return file;
    const rtti::Object* object = entity.get();
    if (auto* area = dynamic_cast<const TIBF_Area*>(object))
        return area->_File();
    if (auto* item = dynamic_cast<const TIBF_AreaItem*>(object))
        return FileOfArea(item->Area());
    // Three hops: link to control item, item to area, area to file.
    if (auto* link = dynamic_cast<const TIBF_ControlAreaItem*>(object))
        return FileOfItem(link->Control());
    if (auto* utility = dynamic_cast<const TIBF_Utility*>(object))
        return utility->_File();
    if (auto* tier = dynamic_cast<const TIBF_TieredCost*>(object))
        return FileOfUtility(tier->Utility());
    if (auto* schedule = dynamic_cast<const TIBF_OperatingSchedule*>(object))
        return schedule->_File();
    if (auto* toDo = dynamic_cast<const TIBF_ToDo*>(object))
        return toDo->Backlink();
    if (auto* client = dynamic_cast<const TIBF_ClientInfo*>(object))
        return client->_File();
    if (auto* assigned = dynamic_cast<const TIBF_UserLinkAssignedToUsers*>(object))
        return assigned->FileBacklink();
    if (auto* visible = dynamic_cast<const TIBF_UserLinkVisibleToUsers*>(object))
        return visible->FileBacklink();
    // Matched by address, so another instance of the same building finds no file. An empty source
    // is skipped because calling it would throw.
    if (dynamic_cast<const TIBF_BuildingInfo*>(object) && transferFiles)
        for (const auto& file : transferFiles())
            if (file && file->BuildingInfo().get() == object)
                return file;
    return nullptr;
}

std::vector<std::shared_ptr<TIBF_File>> FilesOfWrites(const std::vector<rtti::ObjectPtr>& written,
                                                      const TTransferFilesSource& transferFiles)
{
    std::vector<std::shared_ptr<TIBF_File>> files;
    // Keyed by address while the vector keeps first-seen order: writes owned by F1, F2, F1 give
    // F1, F2.
    std::set<const TIBF_File*> seen;
    for (const rtti::ObjectPtr& entity : written)
        if (auto file = entity ? OwningFile(entity, transferFiles) : nullptr; file && seen.insert(file.get()).second)
            files.push_back(std::move(file));
    return files;
}

bool MarkFileModified(const TIBF_File& file)
{
    const auto state = GetFileState(file);
    if (IsFileReadOnly(file, state.get()))
        return false;
    // A mark already set is not set again; the answer is still true, as it is for a file without a
    // state.
    if (state && !state->IsModified().GetValueOrDefault())
        state->SetIsModified(true);
    return true;
}
