// An entity as one text (Base64 of its entity-graph JSON), and such a text read back into a new,
// detached area item: how items travel inside measures and between the inventory and the engine.
#pragma once

#include "platform/rtti/Value.h"

#include <QString>
#include <memory>

class TIBF_AreaItem;

// The item without its controlled items, its area and its organisation.
QString SerializeAreaItemToBase64(const std::shared_ptr<TIBF_AreaItem>& item);
// Any entity with the whole graph reachable from it.
QString SerializeEntityToBase64(const rtti::ObjectPtr& entity);

class TDeSerializeStringToAreaItem {
public:
    // A new item (and new objects for everything read with it), never one of the local store;
    // null for the text of no entity. Throws an EJsonReadError when the text is not such a
    // document, EInvalidCast when its root is not an area item.
    static std::shared_ptr<TIBF_AreaItem> DeSerializeStringToAreaItem(const QString& JSONString);
};
