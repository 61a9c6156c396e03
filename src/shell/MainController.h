// The navigation's arm on the main window: brings a view's tab forward, shows the popover views
// over a grey backdrop, shows and hides the wait message, and owns the control mover.
#pragma once

#include "shell/ControlMover.h"
#include "app/ControllerMainInterface.h"

#include <QLabel>
#include <QStackedWidget>
#include <map>

// The parts of the main window the controller works on.
struct TMainViewParts {
    QWidget* form = nullptr;
    QWidget* layoutScaling = nullptr;
    QStackedWidget* TCMain = nullptr;
    std::map<TViewEnum, QWidget*> screenTabs;
    QWidget* rectGrayBackground = nullptr;
    QStackedWidget* tcPopOver = nullptr;
    std::map<TViewEnum, QWidget*> popoverTabs;
    QWidget* rectWaitMessage = nullptr;
    QLabel* lblWaitMessage = nullptr;
};

class TControllerMain final : public IControllerMain {
public:
    TControllerMain(const TMainViewParts& parts, TVirtualKeyboard& keyboard);

    void GotoView(TViewEnum view) override;
    void ShowWaitMessage(const QString& theMessage) override;
    void HideWaitMessage() override;
    void ResetControlMover() override;
    bool KeyboardVisible() const;
    QWidget* GetMoverControl() const { return parts.TCMain; }

private:
    TMainViewParts parts;
    TControlMover* mover;  // owned by the form
};
