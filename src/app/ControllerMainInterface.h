// What navigation needs of the main window: bring a view forward, show and hide the wait message.
#pragma once

#include "app/ViewEnum.h"

class IControllerMain {
public:
    virtual ~IControllerMain() = default;
    // Brings the view's tab (or popover page) forward; resets the control mover first.
    virtual void GotoView(TViewEnum view) = 0;
    virtual void ShowWaitMessage(const QString& theMessage) = 0;
    virtual void HideWaitMessage() = 0;
    virtual void ResetControlMover() = 0;
};
