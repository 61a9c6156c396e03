/*
 * Keeps pointers to class descriptions in registration order and by name; Add fills both until
 * Freeze makes it throw. The pointers are not owned, so each ClassInfo must outlive the registry.
 */
#include "platform/rtti/Registry.h"

#include <stdexcept>

namespace rtti {

Registry& Registry::Global()
{
    static Registry registry;
    return registry;
}

void Registry::Add(const ClassInfo& info)
{
    if (m_frozen)
        throw std::logic_error("class registry is frozen: " + info.name.toStdString());
    // A repeated name is ignored: the first class keeps it.
    if (m_byName.contains(info.name))
        return;
    m_classes.push_back(&info);
    m_byName.insert(info.name, &info);
}

void Registry::Freeze()
{
    m_frozen = true;
}

const ClassInfo* Registry::Find(const QString& className) const
{
    return m_byName.value(className, nullptr);
}

const ClassInfo* Registry::FindByTypeName(const QString& name) const
{
    if (auto c = Find(name))
        return c;
    return Find(u'T' + name);
}

}
