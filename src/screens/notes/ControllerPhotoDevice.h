// The camera preview's decisions: the camera runs only while the screen is entered (and stops
// early when the program goes to the background), each frame shows at once, and Add Photo, once a
// frame has arrived, hands the picture to the application and returns to the screen that asked.
#pragma once

#include "app/ViewControllerBaseImpl.h"

#include <QObject>
#include <memory>

class TCamera;
class TControllerPartToolHeader;
class TPhotoDevice;

class TControllerPhotoDevice final : public TViewControllerBaseImpl {
public:
    explicit TControllerPhotoDevice(TPhotoDevice& view);
    ~TControllerPhotoDevice() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;

    // What the frame and the platform report.
    void AddPhoto();
    void ShowFrame(const QImage& frame);
    void ApplicationInactive();
    // The camera stopped with an error: the preview says so and Add Photo waits for a new entry.
    void CameraFailed();

    // The camera, once the screen was entered.
    TCamera* Camera() const { return camera.get(); }

private:
    // Starts the chosen camera when there is one, else says there is none.
    void ActivateCamera();
    void DeactivateCamera();

    TPhotoDevice& view;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
    std::unique_ptr<TCamera> camera;
    bool entered = false;
    // Stopped because the program went to the background: nothing restarts it on this visit.
    bool stoppedByApplication = false;
    QObject life;
};
