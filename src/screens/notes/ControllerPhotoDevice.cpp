/*
 * Runs a live camera preview between entering and leaving the screen. PrepareView wires the button
 * and the application state once, and AfterEnterView makes the camera on the first visit and
 * starts it on each one. Frames pass through ShowFrame into view.imgPhoto, which is both the
 * display and the place AddPhoto takes the picture from. The flags entered and
 * stoppedByApplication decide whether a signal from the camera or the platform still has an
 * effect.
 */
#include "screens/notes/ControllerPhotoDevice.h"

#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "model/Entities.h"
#include "screens/common/GuardedConnect.h"
#include "screens/notes/Camera.h"
#include "screens/notes/PhotoDevice.h"
#include "screens/notes/PhotoView.h"
#include "shell/ToolHeaders.h"

#include <QGuiApplication>
#include <algorithm>

TControllerPhotoDevice::TControllerPhotoDevice(TPhotoDevice& view) : view(view) {}

TControllerPhotoDevice::~TControllerPhotoDevice() = default;

void TControllerPhotoDevice::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(*view.ToolHeader1);
    connectGuarded(view.btnClose, &QPushButton::clicked, &life, [this] { AddPhoto(); });
    connectGuarded(qGuiApp, &QGuiApplication::applicationStateChanged, &life, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            ApplicationInactive();
    });
}

void TControllerPhotoDevice::BeforeEnterView()
{
    cpToolHeader->Initialize();
    view.btnClose->setEnabled(false);
}

void TControllerPhotoDevice::AfterEnterView()
{
    // Made on the first visit, so that a run that never takes a photo never opens the camera.
    if (!camera) {
        camera = NewCamera();
        connectGuarded(camera.get(), &TCamera::FrameArrived, &life, [this](const QImage& frame) { ShowFrame(frame); });
        connectGuarded(camera.get(), &TCamera::Failed, &life, [this] { CameraFailed(); });
        // A camera plugged in while the screen is shown starts at once.
        connectGuarded(camera.get(), &TCamera::DevicesChanged, &life, [this] {
            if (entered && !stoppedByApplication && !camera->IsRunning())
                ActivateCamera();
        });
    }
    // Set before the camera starts, because ShowFrame and CameraFailed do nothing to the preview
    // while it is false, and a report made during the start would be lost.
    entered = true;
    stoppedByApplication = false;
    ActivateCamera();
}

void TControllerPhotoDevice::BeforeLeaveView()
{
    // Cleared before the camera stops, so that a late frame or failure cannot refill the preview
    // emptied below.
    entered = false;
    DeactivateCamera();
    view.imgPhoto->Clear();
    view.btnClose->setEnabled(false);
}

void TControllerPhotoDevice::ActivateCamera()
{
    const int devices = int(camera->Devices().size());
    if (devices == 0) {
        view.imgPhoto->SetPlaceholder(QStringLiteral("No camera found!"));
        return;
    }
    const auto settings = FOApplication().StartupObject().Settings();
    // The stored index may no longer match the devices: with two cameras, 5 becomes 1 and -1
    // becomes 0. The return for no devices must come first, since the upper bound would be -1 and
    // std::clamp needs it not to be below the lower one.
    const int chosen = std::clamp(settings ? settings->CameraIndex().GetValueOrDefault() : 0, 0, devices - 1);
    const bool running = camera->Start(chosen);
    view.imgPhoto->SetPlaceholder(running ? QString() : QStringLiteral("Camera not accessible!"));
}

void TControllerPhotoDevice::CameraFailed()
{
    DeactivateCamera();
    if (!entered)
        return;
    // A frame of the failed camera is not offered as the photo.
    view.imgPhoto->Clear();
    view.imgPhoto->SetPlaceholder(QStringLiteral("Camera not accessible!"));
    view.btnClose->setEnabled(false);
}

void TControllerPhotoDevice::DeactivateCamera()
{
    if (camera)
        camera->Stop();
}

void TControllerPhotoDevice::ShowFrame(const QImage& frame)
{
    // A frame delivered after a stop is dropped; after CameraFailed it would otherwise bring back
    // the picture and enable the button.
    if (!entered || !camera->IsRunning())
        return;
    view.imgPhoto->SetPlaceholder(QString());
    view.imgPhoto->SetImage(frame);
    view.btnClose->setEnabled(true);
}

void TControllerPhotoDevice::ApplicationInactive()
{
    if (!entered)
        return;
    // Keeps the DevicesChanged handler from restarting the camera. The last frame stays in the
    // preview, so it can still be added.
    stoppedByApplication = true;
    DeactivateCamera();
}

void TControllerPhotoDevice::AddPhoto()
{
    // Only a picture that arrived can be handed over (the button waits for the first frame).
    if (view.imgPhoto->Image().isNull())
        return;
    DeactivateCamera();
    TFOApplication& application = FOApplication();
    // The deep copy owns its pixels, and it is stored before going back because BeforeLeaveView
    // empties the preview.
    application.currentPhoto = view.imgPhoto->Image().copy();
    application.presentationController.BackFromModalView(std::any());
}
