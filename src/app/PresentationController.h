// Navigation between screens: the registry of screen controllers by view, the current screen, the
// stack of previous views, and the hooks of every switch in their fixed order.
#pragma once

#include "app/ControllerMainInterface.h"
#include "app/ViewControllerBaseImpl.h"
#include "app/ViewEnum.h"

#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class TPresentationController {
public:
    TPresentationController();

    // Set by the application object when the main window exists; shows tabs and the wait message.
    IControllerMain* controllerMain = nullptr;

    // Registers a screen's controller (not owned); a second controller for one view raises.
    void RegisterViewController(TViewEnum view, TViewControllerBaseImpl* controller);
    // Registers the controller of a frame that only stands in for a screen not built yet.
    void RegisterPlaceholderController(TViewEnum view, TViewControllerBaseImpl* controller);
    // Whether a screen of its own is registered for the view (a stand-in frame does not count):
    // what leads to a view is offered only when this holds. A screen left to be built later is
    // built now.
    bool IsViewBuilt(TViewEnum view) const;
    // Runs PrepareView of every registered controller once.
    void InitializeControllers();
    // Set by the main window while screens wait to be built: builds the view's screen, whose frame
    // registers its controller. Asking for a view that is not registered builds it first.
    std::function<void(TViewEnum)> buildLateView;
    // A screen built after InitializeControllers ran is prepared now, once, before it is entered.
    void PrepareLateView(TViewEnum view);

    // Each switch answers true when it was performed (or, with a wait message, started) and
    // false when it was refused.
    bool PresentView(TViewEnum view);
    // Back then leads to insertBeforeView first.
    bool PresentViewWithInsert(TViewEnum view, std::optional<TViewEnum> insertBeforeView);
    // The current view is not remembered; with twoDeep the one before it is dropped too.
    bool PresentViewWithRemoveCurrent(TViewEnum view, bool twoDeep);
    // Shows the message, leaves on the next 10 ms tick and enters on the one after.
    bool PresentViewWithWaitMessage(TViewEnum view, const QString& theMessage);
    bool Back();
    bool BackTwo();
    bool BackWithWaitMessage(const QString& theMessage);
    bool BackViewWithInsert(std::optional<TViewEnum> insertBeforeView);
    bool BackViewWithTwoInserts(std::optional<TViewEnum> insertBeforeView, std::optional<TViewEnum> insertEvenDeeper);
    bool BackViewWithThreeInserts(std::optional<TViewEnum> insertBeforeView, std::optional<TViewEnum> insertEvenDeeper,
                                  std::optional<TViewEnum> insertDeepest);
    // Forgets every previous view and presents Home.
    bool Home();
    // Returns to the previous view without its enter hooks and hands it what the modal screen produced.
    bool BackFromModalView(const std::any& returnValue);

    // The top of the stack; raises on an empty stack.
    TViewEnum GetPreviousView() const;
    void ClearStack();
    void ResetControlMover();

    TViewEnum CurrentView() const { return currentView; }
    TViewControllerBaseImpl* CurrentController() const { return currentController; }
    // Previous views, the oldest first.
    const std::vector<TViewEnum>& ViewStack() const { return viewStack; }

private:
    TViewControllerBaseImpl* ControllerOf(TViewEnum view) const;
    // Builds the view's screen when it was left to be built later.
    void BuildIfLate(TViewEnum view) const;
    bool CurrentRefusesToLeave() const;
    // Back is possible with more than `entriesNeeded - 1` previous views and the current screen's consent.
    bool MayGoBack(size_t entriesNeeded) const;
    bool Switch(TViewEnum view);
    bool StartWaitStep(TViewEnum view, const QString& theMessage, bool goBack);
    void WaitStepTick();
    void FinishWaitStep();
    void AbandonWaitStep();
    void Push(std::optional<TViewEnum> view);
    void Pop();

    std::map<TViewEnum, TViewControllerBaseImpl*> viewControllers;
    std::set<TViewEnum> placeholderViews;
    bool controllersPrepared = false;
    TViewControllerBaseImpl* currentController = nullptr;
    TViewEnum currentView = TViewEnum::None;
    std::vector<TViewEnum> viewStack;

    QTimer waitStepTimer;
    bool waitStepLeft = false;  // the first tick (the leave hook) has run
    TViewControllerBaseImpl* waitStepLeftController = nullptr;
    TViewControllerBaseImpl* waitStepNextController = nullptr;
    TViewEnum waitStepView = TViewEnum::None;
    TViewEnum waitStepLastView = TViewEnum::None;
    bool waitStepGoBack = false;
};
