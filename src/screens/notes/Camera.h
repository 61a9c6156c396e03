// The device camera as the photo screens use it: the capture devices by name, one started by its
// position, paused, resumed and stopped, and each new picture handed over as an image on the UI
// thread. The program's camera goes through Qt Multimedia; tests install a camera that feeds pictures.
#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class TCamera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The capture devices in the platform's order; empty when there is none.
    virtual QStringList Devices() const = 0;
    // Starts the device at the 0-based position (a running one stops first); answers whether it runs.
    virtual bool Start(int index) = 0;
    // No pictures arrive while paused; Resume starts the same device again and answers whether it runs.
    virtual void Pause() = 0;
    virtual bool Resume() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    virtual bool IsPaused() const = 0;

signals:
    // A new picture of the running device, on the UI thread.
    void FrameArrived(const QImage& frame);
    // A device was plugged in or removed.
    void DevicesChanged();
    // The started device stopped with an error (unplugged, taken by another program, refused):
    // no more pictures come until it is started again.
    void Failed();
};

using TCameraFactory = std::function<std::unique_ptr<TCamera>()>;

// A new camera of the installed kind: Qt Multimedia's unless another was installed.
std::unique_ptr<TCamera> NewCamera();
// Installs the kind of camera NewCamera makes; an empty factory restores Qt Multimedia's.
void InstallCameraFactory(TCameraFactory factory);
