// A cold open and load of a store, as start-up reads it: the anchor found and every list of its graph read.
#pragma once

#include "model/Entities.h"
#include "platform/db/ObjectManager.h"

// Loads every list of the graph; answers the number of objects reached.
inline size_t LoadGraph(const rtti::ObjectPtr& object)
{
    size_t count = 1;
    for (const rtti::MemberInfo* m : object->GetClassInfo().AllMembers())
        if (m->kind == rtti::Kind::List)
            for (const auto& item : m->listSlot(*object)->GetItems())
                count += LoadGraph(item);
    return count;
}

// Opens the store at the path and loads its anchor's whole graph; answers the objects reached.
inline size_t ColdOpenAndLoadStore(const QString& path, const std::shared_ptr<const db::Mapping>& mapping)
{
    auto connection = std::make_shared<db::Connection>(path);
    db::ObjectManager manager(connection, mapping);
    return LoadGraph(manager.FindFirst(TIBF_UserExtension::StaticClassInfo()));
}
