// What the application needs of the catalogue search index, whose list loads on a worker thread.
#pragma once

class IAreaItemLookup {
public:
    virtual ~IAreaItemLookup() = default;
    // Starts loading the list (again).
    virtual void Initialize() = 0;
    virtual bool IsListAvailable() const = 0;
    virtual bool IsThreadRunning() const = 0;
    virtual bool IsPaused() const = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // Stops a running load for good; returns when it has ended.
    virtual void TerminateThread() = 0;
};
