// The managed objects marked as written since a flush last took them; marks arrive from any thread.
#pragma once

#include "platform/rtti/Object.h"

#include <mutex>
#include <unordered_set>
#include <vector>

namespace db {

class MarkedObjects final : public rtti::ChangeSink {
public:
    void ObjectMarked(rtti::Object& object) override;
    // Makes the next flush examine the object, also when it was marked before it was managed.
    void Add(rtti::Object& object);
    // For an object whose values were just taken as its stored state, or that is no longer managed.
    void Withdraw(rtti::Object& object);
    // The marked objects, with their marks cleared: a write from now on marks anew.
    std::vector<rtti::Object*> Take();
    void Clear();

private:
    void Empty();  // under the lock

    std::mutex m_mutex;
    std::unordered_set<rtti::Object*> m_objects;
};

}
