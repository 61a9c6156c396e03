// What entities need of the application: the synchronising flag and marking the current file as
// changed. The application object installs its implementation at start-up; until then nothing is marked.
#pragma once

#include <atomic>

class IApplicationState {
public:
    virtual ~IApplicationState() = default;
    virtual bool IsSynchronizing() const = 0;
    // Set while an entity graph is read from JSON, on whatever thread reads it.
    virtual bool IsDeserializing() const { return m_isDeserializing.load(std::memory_order_relaxed); }
    virtual void SetDeserializing(bool value) { m_isDeserializing.store(value, std::memory_order_relaxed); }
    // Returns at once when no file is current or while synchronising or deserializing; a current
    // file that may no longer be changed (done) is never marked.
    virtual void MarkCurrentFileAsChanged() = 0;

private:
    std::atomic<bool> m_isDeserializing{false};
};

// The installed state (a default that marks nothing when none is installed).
IApplicationState& ApplicationState();
void InstallApplicationState(IApplicationState* state);
