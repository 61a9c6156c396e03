#include "platform/rtti/Object.h"

#include <mutex>

namespace rtti {

namespace {
// Held while a sink is told of a mark and while a sink is installed or removed, so a sink is
// never called after its removal returned.
std::mutex sinkMutex;
std::atomic<std::uint64_t> writesSoFar{0};
thread_local int uncountedWriteScopes = 0;
}

std::uint64_t WritesSoFar() { return writesSoFar.load(std::memory_order_acquire); }

void CountWrite()
{
    if (uncountedWriteScopes == 0)
        writesSoFar.fetch_add(1, std::memory_order_acq_rel);
}

UncountedWrites::UncountedWrites() { ++uncountedWriteScopes; }

UncountedWrites::~UncountedWrites() { --uncountedWriteScopes; }

void Object::MarkChanged()
{
    CountWrite();
    if (m_changeMark.exchange(true, std::memory_order_acq_rel))
        return;
    std::lock_guard lock(sinkMutex);
    if (m_changeSink)
        m_changeSink->ObjectMarked(*this);
}

void Object::SetChangeSink(ChangeSink* sink)
{
    std::lock_guard lock(sinkMutex);
    m_changeSink = sink;
}

}
