/*
 * Carries saving, merging and removal from one object to those it refers to or lists, as far as
 * the cascade flags of its members allow. AttachGraph makes new objects managed, MergeOne copies
 * the state of unmanaged ones onto managed instances, and CollectRemovals gathers what a removal
 * takes along. Each recurses through the slots, and each records an object before following its
 * associations (as an entry, in merged or in visited), which is what ends the recursion on cycles.
 */
#include "platform/db/ObjectCascades.h"

#include "platform/core/Guid.h"
#include "platform/db/ObjectLoading.h"

#include <stdexcept>

namespace db {

using rtti::MemberInfo;
using rtti::Object;

namespace {

// Attaches an object that is not managed yet; null when it is one deleted here and only
// reached by a cascade.
Entry* AttachOne(Core& core, const ObjectPtr& object, bool explicitSave)
{
    if (Entry* entry = core.EntryOf(*object))
        return entry;
    const ClassMapping& m = core.mapping->Get(object->GetClassInfo());
    QUuid id = rtti::ObjectId(*object);
    // An id drawn here is in no row: the store is asked only about ids the object came with.
    const bool idDrawnHere = id.isNull();
    if (idDrawnHere) {
        id = guid::New();
        m.IdMember().store(*object, id);
    } else if (core.byId.value(&m.Root()).contains(id)) {
        // Managed ids are kept by root class, so an object of a sister class with the same id
        // clashes as well.
        throw std::logic_error("another object with id " + guid::ToText(id).toStdString() + " is managed");
    }
    QSet<QUuid>& removed = core.removedIds[&m.Root()];
    if (removed.contains(id)) {
        // An object deleted here is not brought back just because something still refers to it;
        // only an explicit save takes its id off the removed ones.
        if (!explicitSave)
            return nullptr;
        removed.remove(id);
    }
    // Asking the root's table is enough, whatever the class: each object of the tree has its id
    // there.
    const bool stored = !idDrawnHere && RowExists(*core.connection, m.Root(), id);
    Entry& entry = core.Attach(object, m, stored ? EntryState::Persistent : EntryState::New);
    // Marked even when its row exists, because the object's values may differ from the stored ones
    // and the next flush has to compare them.
    core.marked.Add(*object);
    return &entry;
}

// Points the target's references and loaded lists at the managed instances of the source's.
void MergeAssociations(Core& core, const Object& source, Object& target, const ClassMapping& m, QHash<const Object*, ObjectPtr>& merged)
{
    for (const ColumnMapping* column : m.referenceColumns) {
        const MemberInfo* member = column->member;
        const rtti::ReferenceSlot* from = member->GetReferenceSlot(source);
        rtti::ReferenceSlot* to = member->referenceSlot(target);
        if (ObjectPtr referenced = from->Peek())
            to->Set((member->cascade & rtti::CascadeMerge) ? MergeOne(core, referenced, merged) : referenced);
        else if (&source != &target)
            to->SetId(from->Id());
    }
    for (const ListMapping& list : m.lists) {
        const rtti::ListSlot* from = list.member->GetListSlot(source);
        // A list that was not loaded says nothing about its items, so the target's list stays
        // untouched.
        if (!from->IsLoaded() || !(list.member->cascade & rtti::CascadeMerge))
            continue;
        // Gathered apart and moved in at the end, since source and target can be one object, whose
        // list is being walked here.
        rtti::ListSlot::Items items;
        for (const ObjectPtr& item : from->GetItems())
            items.push_back(MergeOne(core, item, merged));
        list.member->listSlot(target)->MutableItems() = std::move(items);
    }
}

}

void AttachGraph(Core& core, const ObjectPtr& object, bool explicitSave)
{
    // Associations of an object already managed are not followed from here; AttachReferenced and
    // AttachListed do that for its entry.
    if (!object || core.EntryOf(*object))
        return;
    Entry* entry = AttachOne(core, object, explicitSave);
    if (!entry)
        return;
    // The entry is used again after the recursion has attached further objects, so entries must
    // keep their address when others are added.
    AttachReferenced(core, *entry);
    for (const ListMapping& list : entry->mapping->lists)
        AttachListed(core, *entry, list);
}

void AttachReferenced(Core& core, const Entry& entry)
{
    for (const ColumnMapping* column : entry.mapping->referenceColumns)
        if (column->member->cascade & rtti::CascadeSaveUpdate)
            AttachGraph(core, column->member->referenceSlot(*entry.object)->Peek(), false);
}

void AttachListed(Core& core, const Entry& entry, const ListMapping& list)
{
    const rtti::ListSlot* slot = list.member->listSlot(*entry.object);
    if ((list.member->cascade & rtti::CascadeSaveUpdate) && slot->IsLoaded())
        for (const ObjectPtr& item : slot->GetItems())
            AttachGraph(core, item, false);
}

ObjectPtr MergeOne(Core& core, const ObjectPtr& source, QHash<const Object*, ObjectPtr>& merged)
{
    if (!source || core.EntryOf(*source))
        return source;
    // An object reached by two paths is merged once, and both paths get the same instance.
    if (ObjectPtr done = merged.value(source.get()))
        return done;
    const ClassMapping& m = core.mapping->Get(source->GetClassInfo());
    ObjectPtr target = Load(core, m, rtti::ObjectId(*source));
    if (!target) {
        // Without a stored counterpart the source itself becomes the managed object, and merging
        // its associations onto itself swaps unmanaged neighbours for managed ones.
        merged.insert(source.get(), source);
        AttachOne(core, source, true);
        MergeAssociations(core, *source, *source, m, merged);
        return source;
    }
    // Must come before the associations: with A and B referring to each other, the way back from B
    // then finds A's target instead of starting over.
    merged.insert(source.get(), target);
    for (const ColumnMapping* column : m.columns)
        if (column->member && column->member->IsSimple() && !column->isId)
            column->member->store(*target, column->member->read(*source));
    // Secrets are not among the mapped columns, so the loop above misses them.
    for (const MemberInfo* secret : m.secrets)
        secret->store(*target, secret->read(*source));
    MergeAssociations(core, *source, *target, m, merged);
    return target;
}

void CollectRemovals(Core& core, const ObjectPtr& object, std::vector<ObjectPtr>& doomed, std::unordered_set<const Object*>& visited)
{
    // Visited also holds objects that turn out not to be managed; those are not collected, nor are
    // their associations followed.
    if (!object || !visited.insert(object.get()).second)
        return;
    Entry* entry = core.EntryOf(*object);
    if (!entry)
        return;
    doomed.push_back(object);
    const ClassMapping& m = *entry->mapping;
    for (const ColumnMapping* column : m.referenceColumns) {
        const MemberInfo* member = column->member;
        if (!(member->cascade & rtti::CascadeRemove))
            continue;
        const rtti::ReferenceSlot* slot = member->referenceSlot(*object);
        ObjectPtr referenced = slot->Peek();
        // A referenced object that is not loaded must go too, so it is fetched by its id first.
        if (!referenced && !slot->Id().isNull())
            referenced = Load(core, core.mapping->Get(*member->TargetClass()), slot->Id());
        CollectRemovals(core, referenced, doomed, visited);
    }
    // The items are asked for without the test for a loaded list that attaching and merging make.
    for (const ListMapping& list : m.lists)
        if (list.member->cascade & rtti::CascadeRemove)
            for (const ObjectPtr& item : list.member->listSlot(*object)->GetItems())
                CollectRemovals(core, item, doomed, visited);
}

}
