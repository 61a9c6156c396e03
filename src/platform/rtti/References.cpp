/*
 * Loads the objects behind references and lists when they are first read, and passes writes on to
 * the holder. A reference tries the object in memory and then asks the installed resolver by id; a
 * list runs its loader. Loading leaves the holder unmarked, so reading never looks like a change.
 */
#include "platform/rtti/References.h"

#include "platform/rtti/ClassInfo.h"

#include <mutex>

namespace rtti {

namespace {
std::mutex resolverMutex;
ReferenceResolver currentResolver;
}

void SetReferenceResolver(ReferenceResolver resolver)
{
    std::lock_guard lock(resolverMutex);
    currentResolver = std::move(resolver);
}

std::shared_ptr<Object> ResolveReference(const ClassInfo& targetClass, const QUuid& id)
{
    ReferenceResolver resolver;
    {
        std::lock_guard lock(resolverMutex);
        // The resolver is copied under the lock and called outside it, so one that resolves
        // further references does not block on this mutex.
        resolver = currentResolver;
    }
    return resolver && !id.isNull() ? resolver(targetClass, id) : nullptr;
}

std::shared_ptr<Object> ReferenceSlot::Peek() const
{
    return m_owned ? m_strong : m_weak.lock();
}

std::shared_ptr<Object> ReferenceSlot::Get(const ClassInfo& targetClass) const
{
    if (auto object = Peek())
        return object;
    if (m_id.isNull())
        return nullptr;
    // When nothing is found the id stays, so the next read asks again.
    auto loaded = ResolveReference(targetClass, m_id);
    if (m_owned)
        m_strong = loaded;
    else
        m_weak = loaded;
    return loaded;
}

void ReferenceSlot::Set(std::shared_ptr<Object> object)
{
    // The id must be taken before the move below empties `object`.
    m_id = object ? ObjectId(*object) : QUuid();
    if (m_owned)
        m_strong = std::move(object);
    else
        m_weak = object;
    MarkHolder();
}

QUuid ReferenceSlot::Id() const
{
    // The object may have received its id after Set, so the remembered one is refreshed.
    if (auto object = Peek())
        m_id = ObjectId(*object);
    return m_id;
}

void ReferenceSlot::SetId(const QUuid& id)
{
    // Both pointers must go, or Peek would still return the old object.
    m_strong.reset();
    m_weak.reset();
    m_id = id;
    MarkHolder();
}

ListSlot::Items& ListSlot::MutableItems()
{
    // Loading comes first, since a later load would overwrite the caller's changes.
    EnsureLoaded();
    MarkChanged();
    return m_items;
}

void ListSlot::SetLoader(std::function<void(Items&)> loader)
{
    m_items.clear();
    m_loader = std::move(loader);
    m_changeMark.store(false, std::memory_order_release);
    // The write is counted without marking the holder, because an unloaded list holds no changes.
    CountWrite();
}

void ListSlot::MarkChanged()
{
    m_changeMark.store(true, std::memory_order_release);
    MarkHolder();
}

void ListSlot::EnsureLoaded() const
{
    if (!m_loader)
        return;
    // The loader is out while it runs, so a read from inside the load sees a list, not a loop.
    auto loader = std::move(m_loader);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    m_loader = nullptr;
    Items loaded;
    try {
        loader(loaded);
    } catch (...) {
        m_loader = std::move(loader);
        throw;
    }
    m_items = std::move(loaded);
}

}
