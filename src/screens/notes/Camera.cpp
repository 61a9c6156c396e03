/*
 * Supplies the camera for the photo screens, either from an installed factory or through Qt
 * Multimedia. Start makes a QCamera for one device and joins it to the capture session, whose sink
 * turns valid frames into image signals. Pause keeps that QCamera for Resume, while Stop discards
 * it, so a new Start is then needed.
 */
#include "screens/notes/Camera.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// The platform's camera: a capture session feeding a video sink whose frames become images.
class TMultimediaCamera final : public TCamera {
public:
    TMultimediaCamera()
    {
        session.setVideoSink(&sink);
        connect(&devices, &QMediaDevices::videoInputsChanged, this, &TCamera::DevicesChanged);
        // The sink may report from the capture thread; the context object brings it to the UI thread.
        connect(&sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            // A frame queued before a pause or stop can still arrive afterwards; this drops it.
            if (IsRunning() && frame.isValid())
                emit FrameArrived(frame.toImage());
        });
    }
    ~TMultimediaCamera() override { Stop(); }

    QStringList Devices() const override
    {
        QStringList names;
        for (const QCameraDevice& device : QMediaDevices::videoInputs())
            names << device.description();
        return names;
    }
    bool Start(int index) override
    {
        Stop();
        const auto inputs = QMediaDevices::videoInputs();
        // The old camera is already stopped here, so a position out of range leaves none running.
        if (index < 0 || index >= inputs.size())
            return false;
        camera = std::make_unique<QCamera>(inputs[index]);
        connect(camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error) {
            if (error != QCamera::NoError)
                emit Failed();
        });
        session.setCamera(camera.get());
        return Resume();
    }
    void Pause() override
    {
        if (!camera)
            return;
        paused = true;
        camera->stop();
    }
    bool Resume() override
    {
        if (!camera)
            return false;
        paused = false;
        camera->start();
        return IsRunning();
    }
    void Stop() override
    {
        paused = false;
        if (!camera)
            return;
        camera->stop();
        // The session lets go of the camera before it is deleted.
        session.setCamera(nullptr);
        camera.reset();
    }
    bool IsRunning() const override
    {
        // This reads the current error state and does not wait for the device, so a later error is
        // reported through Failed.
        return camera && !paused && camera->error() == QCamera::NoError && camera->isAvailable();
    }
    bool IsPaused() const override { return camera && paused; }

private:
    QMediaDevices devices;
    QMediaCaptureSession session;
    QVideoSink sink;
    std::unique_ptr<QCamera> camera;
    bool paused = false;
};

TCameraFactory& InstalledFactory()
{
    // Created on first use and empty until a factory is installed, which NewCamera tests for.
    static TCameraFactory factory;
    return factory;
}

}

std::unique_ptr<TCamera> NewCamera()
{
    if (const TCameraFactory& factory = InstalledFactory())
        return factory();
    return std::make_unique<TMultimediaCamera>();
}

void InstallCameraFactory(TCameraFactory factory)
{
    InstalledFactory() = std::move(factory);
}
