// The one window: every screen as a page of one stack, the popover backdrop with its callout panel,
// the wait message, and the splash with the build label that covers the window until start-up ends.
#pragma once

#include "shell/LayoutScale.h"
#include "shell/MainController.h"
#include "shell/PopoverPlacement.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <set>

// Creates a screen's frame, whose constructor registers the screen's controller.
using TScreenFrameFactory = std::function<QWidget*(QWidget* parent)>;
using TScreenFrames = std::map<TViewEnum, TScreenFrameFactory>;

class TFOApplication;

class TViewMain : public QMainWindow {
    Q_OBJECT
public:
    // Joins the application object of the run (FOApplication()), which must exist. Screens without
    // a factory get a plain frame with their name. Without a keyboard the platform's input method
    // reports the virtual keyboard. The style sheet covers the window and everything inside it; it
    // is set before the screens are built, so each control is styled once as it is made instead of
    // the whole finished tree being styled again. Only the screens of builtAtOnce are built with the
    // window (all of them when it is empty); each other one is built as soon as it is asked for, and
    // the rest one per turn of the event loop once the first screen after the start-up is painted.
    explicit TViewMain(const TScreenFrames& screens = {}, TVirtualKeyboard* keyboard = nullptr,
                       const QString& styleSheet = {}, const std::set<TViewEnum>& builtAtOnce = {});
    ~TViewMain() override;

    // Builds every screen that is still waiting to be built.
    void BuildLateScreens();
    // Whether a screen is still waiting to be built.
    bool HasLateScreens() const { return !lateFrames.empty(); }

    TControllerMain& Controller() { return *controller; }

    // The metrics of the screen that shows the window, read on every resize; tests give their own.
    std::function<std::optional<TDisplayMetrics>()> displayMetrics;
    // The scale of layoutScaling as the resize rule left it. Qt takes a widget tree's scale only
    // as the run's scale factor, fixed at start from the same rule on the same screen; a resize on
    // that screen therefore answers the scale the layout already has.
    double LayoutScalingScale() const { return layoutScalingScale; }

    QWidget* layoutScaling;
    QStackedWidget* TCMain;
    QWidget* rectGrayBackground;
    TCalloutPanel* popAreaState;
    QStackedWidget* tcPopOver;
    QWidget* rectWaitMessage;
    QLabel* lblWaitMessage;
    QWidget* rectSplash;
    QLabel* lblBuildNumber;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildScreens(const TScreenFrames& screens, TMainViewParts& parts, const std::set<TViewEnum>& builtAtOnce);
    void BuildPopover(const TScreenFrames& screens, TMainViewParts& parts, const std::set<TViewEnum>& builtAtOnce);
    void BuildWaitMessage();
    void BuildSplash();
    // A page of the stack whose frame is made now, or when buildFrame of lateFrames runs.
    QWidget* NewScreenPage(TViewEnum view, const char* tabName, const char* frameName, const TScreenFrames& screens,
                           QStackedWidget& stack, const std::set<TViewEnum>& builtAtOnce);
    void BuildLateScreen(TViewEnum view);
    // After the first screen's paint: the next waiting screen, one per turn of the event loop.
    void BuildNextLateScreenSoon();
    // Each part of that exact class name in the page, the page itself included.
    void ForEachPartIn(QWidget& page, const QString& partClass, const std::function<void(QWidget*)>& apply);
    // The part sizes and the buttons' font family inside one page of the stack.
    void FitParts(QWidget& page);
    void Timer1Timer();
    void RecordIdleTime();
    // A synchronisation job is running: the synchronising screen is current and refuses to be left.
    bool SynchronisationRunning();

    TFOApplication& application;
    std::unique_ptr<TVirtualKeyboard> ownKeyboard;
    std::unique_ptr<TControllerMain> controller;
    // Runs the start-up once, at the first turn of the event loop after the splash was painted:
    // the user sees the splash at once, and the start-up waits for nothing else.
    QTimer Timer1;
    bool startupArmed = false;
    // The screens not built yet, each with the page that will hold it.
    struct TLateFrame {
        QWidget* page;
        std::function<void()> build;
    };
    std::map<TViewEnum, TLateFrame> lateFrames;
    bool partsFitted = false;
    double layoutScalingScale = 1.0;
};
