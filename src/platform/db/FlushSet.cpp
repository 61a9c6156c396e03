#include "platform/db/FlushSet.h"

#include "platform/db/ColumnValues.h"
#include "platform/db/ObjectCascades.h"

#include <algorithm>

namespace db {

using rtti::Object;

namespace {

// Marks for this flush what a list change touches; an object the store refused waits for its own change.
void MarkIfManaged(Core& core, Object& object)
{
    if (core.EntryOf(object) && !core.refused.count(&object))
        core.marked.Add(object);
}

// The managed elements stored with the owner in a list's foreign column.
std::vector<ObjectPtr> StoredElements(Core& core, const ListMapping& list, const QUuid& ownerId)
{
    const ClassMapping& element = core.mapping->Get(*list.elementClass);
    const TableMapping& table = element.TableOwning(list.foreignColumn)->table;
    PreparedStatement& statement = core.connection->Prepared(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                                 .arg(Quoted(table.IdColumn().name), Quoted(table.name), Quoted(list.foreignColumn)));
    BindValue(statement.Raw(), 1, ownerId);
    std::vector<ObjectPtr> elements;
    while (statement.Step())
        if (ObjectPtr managed = core.Managed(element, AsUuid(ReadValue(statement.Raw(), 0, rtti::Kind::Guid))))
            elements.push_back(std::move(managed));
    statement.Reset();
    return elements;
}

// Attaches what a changed object newly reaches, and settles the membership of its changed lists
// (every loaded list of an object without stored state).
void ExamineAssociations(Core& core, const Entry& entry, FlushSet& changed)
{
    AttachReferenced(core, entry);
    const QUuid ownerId = rtti::ObjectId(*entry.object);
    for (const ListMapping& list : entry.mapping->lists) {
        rtti::ListSlot* slot = list.member->listSlot(*entry.object);
        if (!slot->IsLoaded())
            continue;
        const bool listMarked = slot->TakeChangeMark();
        if (listMarked)
            changed.takenLists.push_back({slot, entry.object.get()});
        else if (entry.hasStored)
            continue;
        AttachListed(core, entry, list);
        if (list.backReference) {
            // An element added to a list without its back reference set still belongs to
            // the owner; without this it would vanish from the list on the next load.
            for (const ObjectPtr& item : slot->GetItems()) {
                rtti::ReferenceSlot* back = list.backReference->referenceSlot(*item);
                if (back->Id().isNull())
                    back->Set(entry.object);
            }
            continue;
        }
        // The foreign column of every element that is in the list now or was in it when stored.
        changed.owners.loadedLists.insert({ownerId, list.member});
        for (const ObjectPtr& item : slot->GetItems()) {
            changed.owners.ownerOf[item.get()].insert(list.member, ownerId);
            MarkIfManaged(core, *item);
        }
        if (entry.state == EntryState::Persistent)
            for (const ObjectPtr& element : StoredElements(core, list, ownerId))
                MarkIfManaged(core, *element);
    }
}

// The entry was written to after it was compared with its stored state: it is compared again.
void ForgetComparison(FlushSet& changed, const Entry& entry)
{
    const auto kept = std::lower_bound(changed.compared.begin(), changed.compared.end(), entry.sequence,
                                       [](const auto& compared, quint64 sequence) { return compared.first->sequence < sequence; });
    if (kept != changed.compared.end() && kept->first == &entry)
        kept->second = {};
}

}

void CollectChanged(Core& core, FlushSet& changed)
{
    // The objects examined so far, sorted: a file rewritten whole is thousands of objects, and a
    // set of them would make a node for each. A batch holds each object once.
    std::vector<const Object*> seen;
    seen.reserve(changed.entries.size());
    for (const Entry* entry : changed.entries)
        seen.push_back(entry->object.get());
    std::sort(seen.begin(), seen.end());
    for (auto batch = core.marked.Take(); !batch.empty(); batch = core.marked.Take()) {
        const size_t first = changed.entries.size();
        // A first save takes every object of a file in one batch: room made once, not grown step by step.
        changed.entries.reserve(first + batch.size());
        for (Object* object : batch) {
            Entry* entry = core.EntryOf(*object);
            if (!entry)
                continue;
            if (!std::binary_search(seen.begin(), seen.end(), object)) {
                core.refused.erase(object);  // changed since it was refused: try it again
                changed.entries.push_back(entry);
            } else {
                ForgetComparison(changed, *entry);
            }
        }
        const size_t seenBefore = seen.size();
        for (size_t i = first; i < changed.entries.size(); ++i)
            seen.push_back(changed.entries[i]->object.get());
        std::sort(seen.begin() + ptrdiff_t(seenBefore), seen.end());
        std::inplace_merge(seen.begin(), seen.begin() + ptrdiff_t(seenBefore), seen.end());
        for (size_t i = first; i < changed.entries.size(); ++i)
            ExamineAssociations(core, *changed.entries[i], changed);
    }
    std::sort(changed.entries.begin(), changed.entries.end(), [](const Entry* a, const Entry* b) { return a->sequence < b->sequence; });
}

void Remark(Core& core, const FlushSet& changed)
{
    for (Entry* entry : changed.refused)
        core.refused.insert(entry->object.get());
    for (const auto& [slot, owner] : changed.takenLists) {
        if (core.refused.count(owner))
            slot->RestoreChangeMark();
        else
            slot->MarkChanged();
    }
    for (Entry* entry : changed.entries)
        if (!core.refused.count(entry->object.get()))
            core.marked.Add(*entry->object);
}

}
