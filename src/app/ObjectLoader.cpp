/*
 * Walks an object graph depth first from one entity, using run-time class information to read each
 * list and reference member that has a property. The reads are the whole point, as nothing is
 * returned.
 */
#include "app/ObjectLoader.h"

#include "platform/rtti/ClassInfo.h"

#include <vector>

TObjectLoader::TObjectLoader(const rtti::ObjectPtr& entity)
{
    std::vector<rtti::ObjectPtr> pending;
    auto reach = [&](const rtti::ObjectPtr& object) {
        // The insert succeeds for an object not met before, so a cycle such as A, B, A ends and a
        // shared object is expanded once.
        if (object && visited.insert(object).second)
            pending.push_back(object);
    };
    reach(entity);
    while (!pending.empty()) {
        // Copied before pop_back, which destroys the element.
        const rtti::ObjectPtr object = pending.back();
        pending.pop_back();
        for (const rtti::MemberInfo* member : object->GetClassInfo().AllMembers()) {
            if (!member->HasProperty())
                continue;
            if (member->kind == rtti::Kind::List) {
                if (const rtti::ListSlot* list = member->GetListSlot(*object))
                    for (const rtti::ObjectPtr& element : list->GetItems())
                        reach(element);
            } else if (member->kind == rtti::Kind::Reference) {
                const rtti::Value value = member->read(*object);
                if (const auto* referenced = std::get_if<rtti::ObjectPtr>(&value))
                    reach(*referenced);
            }
        }
    }
}
