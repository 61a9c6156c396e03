// The camera preview screen: the live picture of the device camera under the tool header, with
// "Add Photo" to take it.
#pragma once

#include "screens/notes/ControllerPhotoDevice.h"

#include <QWidget>
#include <memory>

class QLabel;
class TCorvaneButton;
class TPhotoView;
class TToolHeader;

class TPhotoDevice : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under PhotoDevice.
    explicit TPhotoDevice(QWidget* parent = nullptr);
    ~TPhotoDevice() override;

    TControllerPhotoDevice& Controller() { return *controller; }

    TToolHeader* ToolHeader1;
    TCorvaneButton* btnClose;
    TPhotoView* imgPhoto;
    QLabel* lblBuildNumber;

private:
    std::unique_ptr<TControllerPhotoDevice> controller;
};
