// Root of every object described by class metadata; shared ownership so references can be weak.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace rtti {

struct ClassInfo;
class Object;

// Every write to described objects counts, on any thread (a mark, a reference or list set or
// left to load again): what is derived from the objects is still current while the count stays.
std::uint64_t WritesSoFar();
void CountWrite();

// While one lives, the writes of its thread are not counted: for objects being made that nothing
// else reaches yet, so their writes change nothing derived from the objects that exist.
class UncountedWrites {
public:
    UncountedWrites();
    ~UncountedWrites();
    UncountedWrites(const UncountedWrites&) = delete;
    UncountedWrites& operator=(const UncountedWrites&) = delete;
};

// Learns which objects were written, so a store never has to scan everything it manages.
class ChangeSink {
public:
    // Called on the first mark after the object's mark was cleared, on the writing thread.
    virtual void ObjectMarked(Object& object) = 0;

protected:
    ~ChangeSink() = default;
};

// Every write marks the object as possibly changed (setters, generic stores, its references and
// lists). A mark says nothing about the value: whoever clears it compares with its own state.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    virtual const ClassInfo& GetClassInfo() const = 0;

    void MarkChanged();
    bool HasChangeMark() const { return m_changeMark.load(std::memory_order_acquire); }
    // Clears the mark; true when it was set.
    bool ClearChangeMark() { return m_changeMark.exchange(false, std::memory_order_acq_rel); }
    // The sink told of marks (null for none); not owned: whoever installs it removes it before it goes.
    void SetChangeSink(ChangeSink* sink);

private:
    std::atomic<bool> m_changeMark{false};
    ChangeSink* m_changeSink = nullptr;  // read and written under one lock shared by all objects
};

}
