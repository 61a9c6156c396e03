#include "platform/db/MarkedObjects.h"

namespace db {

using rtti::Object;

void MarkedObjects::ObjectMarked(Object& object)
{
    std::lock_guard lock(m_mutex);
    m_objects.insert(&object);
}

void MarkedObjects::Add(Object& object)
{
    object.MarkChanged();
    ObjectMarked(object);
}

void MarkedObjects::Withdraw(Object& object)
{
    std::lock_guard lock(m_mutex);
    object.ClearChangeMark();
    m_objects.erase(&object);
}

std::vector<Object*> MarkedObjects::Take()
{
    std::lock_guard lock(m_mutex);
    std::vector<Object*> taken(m_objects.begin(), m_objects.end());
    for (Object* object : taken)
        object->ClearChangeMark();
    Empty();
    return taken;
}

void MarkedObjects::Clear()
{
    std::lock_guard lock(m_mutex);
    Empty();
}

void MarkedObjects::Empty()
{
    // A fresh set, not clear(): cleared, the set would keep the buckets of the most it ever held
    // (a first full save's every object) and wipe them all at every later take, however few
    // objects a save then marks.
    m_objects = std::unordered_set<Object*>();
}

}
