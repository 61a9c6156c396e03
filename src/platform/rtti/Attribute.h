// Base of the metadata attributes that declarations attach to classes and members.
#pragma once

#include <memory>
#include <vector>

namespace rtti {

class Attribute {
public:
    virtual ~Attribute() = default;
};

using AttributePtr = std::shared_ptr<const Attribute>;
using Attributes = std::vector<AttributePtr>;

// The first attribute of class A (or derived from A) in declaration order, or null.
template <class A>
const A* FindAttribute(const Attributes& attributes)
{
    for (const auto& a : attributes)
        if (auto typed = dynamic_cast<const A*>(a.get()))
            return typed;
    return nullptr;
}

// Every attribute of class A (or derived from A), in declaration order.
template <class A>
std::vector<const A*> FilterAttributes(const Attributes& attributes)
{
    std::vector<const A*> result;
    for (const auto& a : attributes)
        if (auto typed = dynamic_cast<const A*>(a.get()))
            result.push_back(typed);
    return result;
}


}
