// A camera for tests, installed for the lifetime of the rig: the devices it lists, whether starting
// fails, and pictures fed to every running camera, as a capture device would send them.
#pragma once

#include "screens/notes/Camera.h"

#include <QColor>
#include <algorithm>
#include <vector>

class FakeCameraRig;

class FakeCamera final : public TCamera {
public:
    explicit FakeCamera(FakeCameraRig& rig);
    ~FakeCamera() override;

    QStringList Devices() const override;
    bool Start(int index) override;
    void Pause() override
    {
        paused = running;
        running = false;
    }
    bool Resume() override;
    void Stop() override { running = paused = false; }
    bool IsRunning() const override { return running; }
    bool IsPaused() const override { return paused; }

    void Feed(const QImage& frame) { emit FrameArrived(frame); }
    void PlugIn() { emit DevicesChanged(); }
    void Fail()
    {
        running = paused = false;
        emit Failed();
    }

    int startedIndex = -1;

private:
    FakeCameraRig& rig;
    bool running = false;
    bool paused = false;
};

class FakeCameraRig {
public:
    FakeCameraRig()
    {
        InstallCameraFactory([this] { return std::make_unique<FakeCamera>(*this); });
    }
    ~FakeCameraRig() { InstallCameraFactory({}); }

    // A picture of one colour to every running camera.
    void Feed(QColor colour)
    {
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(colour);
        for (FakeCamera* camera : std::vector<FakeCamera*>(cameras))
            if (camera->IsRunning())
                camera->Feed(frame);
    }
    // Every running camera stops with an error, as a device pulled out or taken by another program.
    void FailRunning()
    {
        for (FakeCamera* camera : std::vector<FakeCamera*>(cameras))
            if (camera->IsRunning())
                camera->Fail();
    }
    // Devices arrive: every camera hears of it.
    void PlugIn(QStringList names)
    {
        devices = std::move(names);
        for (FakeCamera* camera : std::vector<FakeCamera*>(cameras))
            camera->PlugIn();
    }

    QStringList devices;
    bool failStart = false;
    std::vector<FakeCamera*> cameras;
};

inline FakeCamera::FakeCamera(FakeCameraRig& rig) : rig(rig)
{
    rig.cameras.push_back(this);
}
inline FakeCamera::~FakeCamera()
{
    rig.cameras.erase(std::remove(rig.cameras.begin(), rig.cameras.end(), this), rig.cameras.end());
}
inline QStringList FakeCamera::Devices() const
{
    return rig.devices;
}
inline bool FakeCamera::Start(int index)
{
    startedIndex = index;
    paused = false;
    running = !rig.failStart && index >= 0 && index < rig.devices.size();
    return running;
}
inline bool FakeCamera::Resume()
{
    paused = false;
    running = !rig.failStart;
    return running;
}
