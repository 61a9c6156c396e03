/*
 * Hands texts to one shared sink, one call at a time.
 */
#include "platform/core/Trace.h"

#include <mutex>

namespace trace {
namespace {
std::mutex sinkMutex;
std::function<void(const QString&)> currentSink;
}

void Write(const QString& text)
{
    std::lock_guard lock(sinkMutex);
    // The sink runs under the lock, so it must not call Write or SetSink.
    if (currentSink)
        currentSink(text);
}

void SetSink(std::function<void(const QString&)> sink)
{
    std::lock_guard lock(sinkMutex);
    currentSink = std::move(sink);
}

}
