// Forces a whole entity graph into memory: every reference and list reachable from one entity is
// read once (which loads lazy ones from the store).
#pragma once

#include "platform/rtti/Value.h"

#include <unordered_set>

class TObjectLoader {
public:
    explicit TObjectLoader(const rtti::ObjectPtr& entity);

private:
    std::unordered_set<rtti::ObjectPtr> visited;  // held for the walk, so no address is reused
};
