/*
 * Keeps three records of managed objects in step: the entries, the index by id and the change sink
 * set in each object. Attach fills them and Forget undoes them, while destruction only cuts the
 * sinks. Apart from these, a mutex-guarded weak pointer names the newest core without keeping it
 * alive.
 */
#include "platform/db/ObjectManagerCore.h"

namespace db {

using rtti::Object;

namespace {

std::mutex newestMutex;
std::weak_ptr<Core> newestCore;

}

std::shared_ptr<Core> NewestCore()
{
    std::lock_guard lock(newestMutex);
    return newestCore.lock();
}

void MakeNewest(const std::shared_ptr<Core>& core)
{
    std::lock_guard lock(newestMutex);
    newestCore = core;
}

void RetireNewest(const std::shared_ptr<Core>& core)
{
    std::lock_guard lock(newestMutex);
    if (newestCore.lock() == core)
        newestCore.reset();
}

QUuid AsUuid(const rtti::Value& value)
{
    auto id = std::get_if<QUuid>(&value);
    return id ? *id : QUuid();
}

ObjectManager::Core::~Core()
{
    DetachAll();
}

ObjectPtr ObjectManager::Core::Managed(const ClassMapping& m, const QUuid& id)
{
    const Object* object = byId.value(&m.Root()).value(id, nullptr);
    if (!object)
        return nullptr;
    Entry& entry = entries.at(object);
    // One index serves all classes under a root, so the id may be a sibling class's: null then.
    return entry.object->GetClassInfo().InheritsFrom(*m.cls) ? entry.object : nullptr;
}

Entry& ObjectManager::Core::Attach(const ObjectPtr& object, const ClassMapping& m, EntryState state)
{
    Entry& entry = entries[object.get()];
    entry.object = object;
    entry.mapping = &m;
    entry.state = state;
    entry.sequence = nextSequence++;
    // Forget removes by the id the object has then, so the id must not change while the object is
    // managed.
    byId[&m.Root()].insert(rtti::ObjectId(*object), object.get());
    TrackChanges(*object, m);
    return entry;
}

void ObjectManager::Core::TrackChanges(Object& object, const ClassMapping& m)
{
    for (const ColumnMapping* column : m.referenceColumns)
        column->member->referenceSlot(object)->SetHolder(&object);
    for (const ListMapping& list : m.lists)
        list.member->listSlot(object)->SetHolder(&object);
    object.SetChangeSink(&marked);
}

void ObjectManager::Core::Forget(const Entry& entry)
{
    entry.object->SetChangeSink(nullptr);
    marked.Withdraw(*entry.object);
    refused.erase(entry.object.get());
    byId[&entry.mapping->Root()].remove(rtti::ObjectId(*entry.object));
    // Last, since `entry` lies in this map and dies with the erase.
    entries.erase(entry.object.get());
}

void ObjectManager::Core::DetachAll()
{
    // Objects may outlive the core, and `marked` dies with it.
    for (auto& [key, entry] : entries)
        entry.object->SetChangeSink(nullptr);
    marked.Clear();
}

}
