// What entities need of the application: the synchronising flag and marking the current file as
// changed. The application object installs its implementation at start-up; until then nothing is marked.
#pragma once

class IApplicationState {
public:
    virtual ~IApplicationState() = default;
    virtual bool IsSynchronizing() const = 0;
    // Returns at once when no file is current or while synchronising or deserializing.
    virtual void MarkCurrentFileAsChanged() = 0;
};

// The installed state (a default that marks nothing when none is installed).
IApplicationState& ApplicationState();
void InstallApplicationState(IApplicationState* state);
