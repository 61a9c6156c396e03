// A main window that shows nothing, for benches that enter screens without the window around them.
#pragma once

#include "app/ControllerMainInterface.h"

class NoWindow final : public IControllerMain {
public:
    void GotoView(TViewEnum) override {}
    void ShowWaitMessage(const QString&) override {}
    void HideWaitMessage() override {}
    void ResetControlMover() override {}
};
