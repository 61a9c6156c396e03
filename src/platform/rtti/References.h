// Association slots of entities: lazy single references and owned lists.
#pragma once

#include "platform/rtti/Object.h"

#include <QUuid>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace rtti {

struct ClassInfo;

// Finds an object of a class by id for a reference whose object is not in memory (the store installs it).
using ReferenceResolver = std::function<std::shared_ptr<Object>(const ClassInfo& targetClass, const QUuid& id)>;
void SetReferenceResolver(ReferenceResolver resolver);
std::shared_ptr<Object> ResolveReference(const ClassInfo& targetClass, const QUuid& id);

// The object a slot is a member of, told when the slot is written. A store that manages the
// object sets it; until then a write only changes the slot.
class SlotHolder {
public:
    void SetHolder(Object* holder) { m_holder.store(holder, std::memory_order_release); }

protected:
    void MarkHolder() const
    {
        CountWrite();
        if (Object* holder = m_holder.load(std::memory_order_acquire))
            holder->MarkChanged();
    }

private:
    std::atomic<Object*> m_holder{nullptr};
};

// A single reference. An owned reference keeps its object alive; any other reference only
// remembers it (and its id), so a cycle of back references never keeps a graph alive, and a
// reference whose object was freed loads it again by id on the next read. Set and SetId mark the holder.
class ReferenceSlot : public SlotHolder {
public:
    explicit ReferenceSlot(bool owned) : m_owned(owned) {}

    bool IsOwned() const { return m_owned; }
    std::shared_ptr<Object> Get(const ClassInfo& targetClass) const;
    void Set(std::shared_ptr<Object> object);
    // The referenced object if it is in memory, without loading.
    std::shared_ptr<Object> Peek() const;
    // The id of the referenced object: of the object itself while it is in memory, else the one remembered.
    QUuid Id() const;
    // Points the reference at an id without loading (the store does this when it reads a row).
    void SetId(const QUuid& id);

private:
    bool m_owned;
    mutable std::shared_ptr<Object> m_strong;
    mutable std::weak_ptr<Object> m_weak;
    mutable QUuid m_id;
};

template <class T, bool Owned>
class Ref : public ReferenceSlot {
public:
    using Target = T;
    Ref() : ReferenceSlot(Owned) {}
    std::shared_ptr<T> Get() const { return std::static_pointer_cast<T>(ReferenceSlot::Get(T::StaticClassInfo())); }
    void Set(std::shared_ptr<T> object) { ReferenceSlot::Set(std::move(object)); }
};

// A one-to-many list; the owner owns the list and keeps its elements alive. The store may leave
// it unloaded with a loader that fills it on first read. Every mutable access marks the list and
// its holder, since the caller may change the items through it; loading marks nothing.
class ListSlot : public SlotHolder {
public:
    using Items = std::vector<std::shared_ptr<Object>>;

    const Items& GetItems() const { EnsureLoaded(); return m_items; }
    Items& MutableItems();
    // Drops the items and their mark; the loader fills the list on its first read. A load that
    // raises leaves the list unloaded (the error goes to the reader) and is tried again at the next read.
    void SetLoader(std::function<void(Items&)> loader);
    bool IsLoaded() const { return !m_loader; }
    // Clears the list's mark; true when the items may have changed since it was last cleared.
    bool TakeChangeMark() { return m_changeMark.exchange(false, std::memory_order_acq_rel); }
    void MarkChanged();
    // Gives back a mark taken by TakeChangeMark without marking the holder again.
    void RestoreChangeMark() { m_changeMark.store(true, std::memory_order_release); }

private:
    void EnsureLoaded() const;
    mutable Items m_items;
    mutable std::function<void(Items&)> m_loader;
    std::atomic<bool> m_changeMark{false};
};

template <class T>
class EntityList : public ListSlot {
public:
    using Target = T;
    qsizetype Count() const { return qsizetype(GetItems().size()); }
    bool IsEmpty() const { return GetItems().empty(); }
    std::shared_ptr<T> At(qsizetype i) const { return std::static_pointer_cast<T>(GetItems()[size_t(i)]); }
    void Add(std::shared_ptr<T> item) { MutableItems().push_back(std::move(item)); }
    bool Remove(const std::shared_ptr<T>& item)
    {
        auto& items = MutableItems();
        for (auto it = items.begin(); it != items.end(); ++it)
            if (*it == item) { items.erase(it); return true; }
        return false;
    }
    void Clear() { MutableItems().clear(); }
    std::vector<std::shared_ptr<T>> ToVector() const
    {
        std::vector<std::shared_ptr<T>> result;
        for (const auto& o : GetItems())
            result.push_back(std::static_pointer_cast<T>(o));
        return result;
    }
};

}
