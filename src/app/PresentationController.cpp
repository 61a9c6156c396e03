/*
 * Moves between screens by calling the hooks of the screen being left and the one being entered
 * around the tab change, and keeps the views to go back to on a stack whose last element is the
 * next target. Most switches go through Switch, and their callers adjust the stack around it. A
 * switch with a wait message does the same work in two timer ticks, carrying its target and the
 * screen being left in the waitStep fields. Controllers are looked up through ControllerOf, which
 * has a missing screen built first.
 */
#include "app/PresentationController.h"

#include "app/MessageService.h"
#include "platform/core/MemoryPolicy.h"

#include <stdexcept>

namespace {
[[noreturn]] void RaiseEmptyStack()
{
    throw std::out_of_range("The view stack is empty");
}
}

TPresentationController::TPresentationController()
{
    // Single shot, so each step of a wait switch starts the timer itself. Between the steps
    // control returns to the event loop, where the wait message can be painted.
    waitStepTimer.setInterval(10);
    waitStepTimer.setSingleShot(true);
    QObject::connect(&waitStepTimer, &QTimer::timeout, [this] {
        RunGuarded([this] {
            // The wait state is cleared before the exception travels on to RunGuarded.
            try {
                WaitStepTick();
            } catch (...) {
                AbandonWaitStep();
                throw;
            }
        });
    });
}

void TPresentationController::RegisterViewController(TViewEnum view, TViewControllerBaseImpl* controller)
{
    // emplace leaves an existing entry alone, so the first controller stays registered when this
    // raises.
    if (!viewControllers.emplace(view, controller).second)
        throw std::invalid_argument("Duplicate view registration: " + std::to_string(ViewNumber(view)));
}

void TPresentationController::RegisterPlaceholderController(TViewEnum view, TViewControllerBaseImpl* controller)
{
    // Registered first: a duplicate raises here, before the view could be marked as a placeholder.
    RegisterViewController(view, controller);
    placeholderViews.insert(view);
}

bool TPresentationController::IsViewBuilt(TViewEnum view) const
{
    BuildIfLate(view);
    return viewControllers.count(view) && !placeholderViews.count(view);
}

void TPresentationController::InitializeControllers()
{
    // Set ahead of the loop so that PrepareLateView already acts on a screen built while it runs.
    // The loop goes over a copy, which keeps such a screen from being prepared a second time.
    controllersPrepared = true;
    // A screen that a PrepareView has built meanwhile was prepared as it was built.
    std::vector<TViewControllerBaseImpl*> registered;
    for (const auto& [view, controller] : viewControllers)
        registered.push_back(controller);
    for (TViewControllerBaseImpl* controller : registered)
        controller->PrepareView();
}

void TPresentationController::PrepareLateView(TViewEnum view)
{
    // Before InitializeControllers has run there is nothing to do, since it will prepare whatever
    // is registered by then.
    if (!controllersPrepared)
        return;
    if (auto found = viewControllers.find(view); found != viewControllers.end())
        found->second->PrepareView();
}

void TPresentationController::BuildIfLate(TViewEnum view) const
{
    if (buildLateView && !viewControllers.count(view))
        buildLateView(view);
}

TViewControllerBaseImpl* TPresentationController::ControllerOf(TViewEnum view) const
{
    // Must come before the lookup, because building the screen is what registers its controller. A
    // view still absent afterwards raises.
    BuildIfLate(view);
    auto found = viewControllers.find(view);
    if (found == viewControllers.end())
        throw std::runtime_error("View not registered: " + std::to_string(ViewNumber(view)));
    return found->second;
}

bool TPresentationController::CurrentRefusesToLeave() const
{
    // Before the first switch there is no current screen, and so nothing that could refuse.
    return currentController && !currentController->CanLeaveView();
}

bool TPresentationController::MayGoBack(size_t entriesNeeded) const
{
    // The lowest entry does not count as a target when 2 are asked for. The first view shown by
    // PresentView pushes TViewEnum::None, so a stack of one may hold no real screen.
    if (viewStack.size() < entriesNeeded)
        return false;
    return !currentController || currentController->CanGoBackView();
}

bool TPresentationController::Switch(TViewEnum view)
{
    // Resolved first, so an unregistered view raises before any hook has run.
    TViewControllerBaseImpl* next = ControllerOf(view);
    if (CurrentRefusesToLeave())
        return false;
    TViewControllerBaseImpl* left = currentController;
    if (left)
        left->BeforeLeaveView();
    next->BeforeEnterView();
    controllerMain->GotoView(view);
    if (left)
        left->AfterLeaveView();
    next->AfterEnterView();
    // The current screen changes after the last hook. During the hooks CurrentView still answers
    // the view being left, and a hook that raises leaves it so.
    currentController = next;
    currentView = view;
    memory::ReturnFreeMemory();
    return true;
}

void TPresentationController::Push(std::optional<TViewEnum> view)
{
    // An absent view adds nothing, which lets callers pass optional inserts straight through.
    if (view)
        viewStack.push_back(*view);
}

void TPresentationController::Pop()
{
    if (viewStack.empty())
        RaiseEmptyStack();
    viewStack.pop_back();
}

bool TPresentationController::PresentView(TViewEnum view)
{
    return PresentViewWithInsert(view, std::nullopt);
}

bool TPresentationController::PresentViewWithInsert(TViewEnum view, std::optional<TViewEnum> insertBeforeView)
{
    // Read before Switch overwrites it, and pushed after the switch went through. Going from A to
    // B with insert C leaves A, C on the stack, so Back leads to C and then to A.
    const TViewEnum previous = currentView;
    if (!Switch(view))
        return false;
    Push(previous);
    Push(insertBeforeView);
    return true;
}

bool TPresentationController::PresentViewWithRemoveCurrent(TViewEnum view, bool twoDeep)
{
    if (twoDeep)
        Pop();
    return Switch(view);
}

bool TPresentationController::PresentViewWithWaitMessage(TViewEnum view, const QString& theMessage)
{
    return StartWaitStep(view, theMessage, false);
}

bool TPresentationController::Back()
{
    return BackViewWithThreeInserts(std::nullopt, std::nullopt, std::nullopt);
}

bool TPresentationController::BackTwo()
{
    // From D with A, B, C on the stack, C is dropped, B is presented and then popped too, which
    // leaves A; hence the three entries.
    if (!MayGoBack(3))
        return false;
    Pop();
    if (!Switch(viewStack.back()))
        return false;
    Pop();
    return true;
}

bool TPresentationController::BackWithWaitMessage(const QString& theMessage)
{
    if (!MayGoBack(2))
        return false;
    // The target stays on the stack during the wait; FinishWaitStep pops it once the screen has
    // been entered.
    return StartWaitStep(viewStack.back(), theMessage, true);
}

bool TPresentationController::BackViewWithInsert(std::optional<TViewEnum> insertBeforeView)
{
    return BackViewWithThreeInserts(insertBeforeView, std::nullopt, std::nullopt);
}

bool TPresentationController::BackViewWithTwoInserts(std::optional<TViewEnum> insertBeforeView,
                                                      std::optional<TViewEnum> insertEvenDeeper)
{
    return BackViewWithThreeInserts(insertBeforeView, insertEvenDeeper, std::nullopt);
}

bool TPresentationController::BackViewWithThreeInserts(std::optional<TViewEnum> insertBeforeView,
                                                        std::optional<TViewEnum> insertEvenDeeper,
                                                        std::optional<TViewEnum> insertDeepest)
{
    if (!MayGoBack(2))
        return false;
    // Pushed deepest first, so that insertBeforeView ends on top and becomes the target. With A, B
    // on the stack and inserts X and then Y, the stack grows to A, B, Y, X; X is presented and
    // popped, and Back leads to Y next. Without inserts the target is B.
    Push(insertDeepest);
    Push(insertEvenDeeper);
    Push(insertBeforeView);
    if (!Switch(viewStack.back()))
        return false;
    Pop();
    return true;
}

bool TPresentationController::Home()
{
    // The history goes only once the screen has let the user leave: a screen that refuses keeps
    // its way back.
    const TViewEnum previous = currentView;
    if (!Switch(TViewEnum::Home))
        return false;
    ClearStack();
    // The screen just left is now the single entry: GetPreviousView can answer it, while
    // MayGoBack(2) refuses a plain Back.
    Push(previous);
    return true;
}

bool TPresentationController::BackFromModalView(const std::any& returnValue)
{
    // Raises on an empty stack before any hook has run.
    const TViewEnum target = GetPreviousView();
    TViewControllerBaseImpl* returnedTo = ControllerOf(target);
    if (!returnedTo->CanLeaveView())
        return false;
    TViewControllerBaseImpl* left = currentController;
    if (left)
        left->BeforeLeaveView();
    controllerMain->GotoView(target);
    if (left)
        left->AfterLeaveView();
    Pop();
    returnedTo->BackFromModalView(returnValue);
    currentController = returnedTo;
    currentView = target;
    return true;
}

TViewEnum TPresentationController::GetPreviousView() const
{
    if (viewStack.empty())
        RaiseEmptyStack();
    return viewStack.back();
}

void TPresentationController::ClearStack()
{
    viewStack.clear();
}

void TPresentationController::ResetControlMover()
{
    controllerMain->ResetControlMover();
}

bool TPresentationController::StartWaitStep(TViewEnum view, const QString& theMessage, bool goBack)
{
    // An unregistered view raises and a refusal returns here, both before the message is shown.
    TViewControllerBaseImpl* next = ControllerOf(view);
    if (CurrentRefusesToLeave())
        return false;
    waitStepView = view;
    waitStepNextController = next;
    waitStepGoBack = goBack;
    // Kept because FinishWaitStep pushes it as the way back for a forward switch.
    waitStepLastView = currentView;
    waitStepLeft = false;
    waitStepLeftController = nullptr;
    controllerMain->ShowWaitMessage(theMessage);
    waitStepTimer.start();
    return true;
}

void TPresentationController::WaitStepTick()
{
    // The first tick runs the leave hook and starts the timer again; the second finds the flag set
    // and completes the switch.
    if (waitStepLeft) {
        FinishWaitStep();
        return;
    }
    // Remembered so that the second tick calls AfterLeaveView on the same screen that got
    // BeforeLeaveView.
    waitStepLeftController = currentController;
    if (waitStepLeftController)
        waitStepLeftController->BeforeLeaveView();
    waitStepLeft = true;
    waitStepTimer.start();
}

void TPresentationController::FinishWaitStep()
{
    waitStepTimer.stop();
    waitStepLeft = false;
    // From here the order is that of Switch: enter hook, tab change, after-leave, after-enter. The
    // message stays up until the new screen is ready.
    waitStepNextController->BeforeEnterView();
    controllerMain->GotoView(waitStepView);
    if (waitStepLeftController)
        waitStepLeftController->AfterLeaveView();
    waitStepNextController->AfterEnterView();
    controllerMain->HideWaitMessage();
    currentController = waitStepNextController;
    currentView = waitStepView;
    // Going back takes the view now shown off the stack; going forward puts the one just left on
    // it.
    if (waitStepGoBack)
        Pop();
    else
        viewStack.push_back(waitStepLastView);
    memory::ReturnFreeMemory();
}

// A hook raised during a two-step switch: no tick is pending any more, and the wait message must
// not keep covering the window and taking its input.
void TPresentationController::AbandonWaitStep()
{
    waitStepTimer.stop();
    waitStepLeft = false;
    controllerMain->HideWaitMessage();
}
