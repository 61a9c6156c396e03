#include "platform/rtti/Object.h"

#include <mutex>

namespace rtti {

namespace {
// Held while a sink is told of a mark and while a sink is installed or removed, so a sink is
// never called after its removal returned.
std::mutex sinkMutex;
}

void Object::MarkChanged()
{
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
