// Navigation: hook order, the view stack of every operation, refusals, the two-tick switch with a
// wait message, the modal return and unregistered views.
#include "app/PresentationController.h"
#include "app/ScriptedMessageService.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

using Log = std::vector<QString>;

// Each hook appends "name.hook" to a log that this controller shares with the other controllers
// and the main controller. That one list shows how the hooks of the screen being left and of the
// screen being entered interleave with GotoView and the wait messages. The two Can hooks answer
// from public flags, so a test can make a screen refuse without another class.
class RecordingController final : public TViewControllerBaseImpl {
public:
    RecordingController(QString name, Log& log) : name(std::move(name)), log(log) {}

    void PrepareView() override { Record("Prepare"); }
    // Logs before raising, so a failing hook still leaves its entry in the log.
    void BeforeEnterView() override { Record("BeforeEnter"); Raise("BeforeEnter"); }
    void AfterEnterView() override { Record("AfterEnter"); }
    void BeforeLeaveView() override { Record("BeforeLeave"); }
    void AfterLeaveView() override { Record("AfterLeave"); }
    bool CanLeaveView() override { Record("CanLeave"); return canLeave; }
    bool CanGoBackView() override { Record("CanGoBack"); return canGoBack; }
    void BackFromModalView(const std::any& value) override
    {
        // Keeps the value as it came, so a test can check both its type and its content with
        // any_cast.
        Record("BackFromModal");
        returnValue = value;
    }

    // Both answers start as true; a test switches one off just where a refusal is wanted.
    bool canLeave = true;
    bool canGoBack = true;
    QString raiseIn;  // the hook that raises
    std::any returnValue;

private:
    void Record(const char* hook) { log.push_back(name + "." + hook); }
    // With raiseIn left empty no hook name matches and nothing is thrown. BeforeEnterView is the
    // one hook that calls this, so naming another hook there has no effect.
    void Raise(const char* hook)
    {
        if (raiseIn == QLatin1String(hook))
            throw std::runtime_error("hook failed");
    }
    QString name;
    // A reference, not a copy: the log must outlive the controller.
    Log& log;
};

// Stands for the main window. It writes to the same log as the screens, so a test can check that
// GotoView falls between BeforeEnter and AfterLeave.
class RecordingMainController final : public IControllerMain {
public:
    explicit RecordingMainController(Log& log) : log(log) {}
    // Uses the same ViewName text that the fixture gives the controllers, so "GotoView Home" and
    // "Home.BeforeEnter" carry the same name.
    void GotoView(TViewEnum view) override { log.push_back("GotoView " + ViewName(view)); }
    void ShowWaitMessage(const QString& text) override { log.push_back("ShowWait " + text); }
    void HideWaitMessage() override { log.push_back("HideWait"); }
    void ResetControlMover() override { log.push_back("ResetMover"); }

private:
    Log& log;
};

// Drawings, Attachments and None are absent here, and the tests on unregistered and unbuilt views
// rely on that. Adding one of them would change what those tests see.
constexpr TViewEnum kRegistered[] = {TViewEnum::Welcome, TViewEnum::Home, TViewEnum::Account,
                                     TViewEnum::CaseData, TViewEnum::ClientInfo, TViewEnum::ListViewDisplay,
                                     TViewEnum::PopMeasureInfo};

// Each test gets its own navigation, with a recording controller for each view in kRegistered and
// nothing presented yet. The map owns the controllers; navigation is handed raw pointers.
class Navigation : public ::testing::Test {
protected:
    Navigation() : main(log)
    {
        navigation.controllerMain = &main;
        for (TViewEnum view : kRegistered) {
            controllers[view] = std::make_unique<RecordingController>(ViewName(view), log);
            navigation.RegisterViewController(view, controllers[view].get());
        }
    }

    // at() throws for a view outside kRegistered, so a mistyped view fails the test instead of
    // creating an empty entry.
    RecordingController& Of(TViewEnum view) { return *controllers.at(view); }
    // Presents the views one after another and forgets what that logged.
    void Visit(std::initializer_list<TViewEnum> views)
    {
        // A failing ASSERT leaves this helper but not the test that called it, and the log is then
        // not cleared.
        for (TViewEnum view : views)
            ASSERT_TRUE(navigation.PresentView(view));
        log.clear();
    }
    std::vector<TViewEnum> Stack() const { return navigation.ViewStack(); }

    // Declared first because main and the controllers keep references to it: members are built in
    // this order and destroyed in reverse.
    Log log;
    RecordingMainController main;
    TPresentationController navigation;
    std::map<TViewEnum, std::unique_ptr<RecordingController>> controllers;
};

using V = TViewEnum;

// Before the first switch the current view is None, and that is what gets pushed. The stack [None]
// therefore means there is nowhere to go back to.
TEST_F(Navigation, FirstSwitchPushesNoneSoBackCannotLeadThere)
{
    EXPECT_TRUE(navigation.PresentView(V::Welcome));
    EXPECT_EQ(navigation.CurrentView(), V::Welcome);
    EXPECT_EQ(navigation.CurrentController(), &Of(V::Welcome));
    EXPECT_EQ(Stack(), std::vector<V>{V::None});

    log.clear();
    // Back refuses before asking the screen: neither CanGoBack nor CanLeave shows up in the log.
    EXPECT_FALSE(navigation.Back());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(navigation.CurrentView(), V::Welcome);
}

TEST_F(Navigation, SwitchRunsTheHooksInTheirOrder)
{
    Visit({V::Welcome});
    ASSERT_TRUE(navigation.PresentView(V::Home));
    // The old screen is asked and told first, then the new one prepares, and the window changes in
    // between. AfterLeave and AfterEnter run once the new view is showing, so a failure in
    // BeforeEnter comes before GotoView.
    EXPECT_EQ(log, (Log{"Welcome.CanLeave", "Welcome.BeforeLeave", "Home.BeforeEnter", "GotoView Home",
                        "Welcome.AfterLeave", "Home.AfterEnter"}));

    log.clear();
    // Presenting the view that is already current is not a shortcut: the same controller goes
    // through the whole leave and enter sequence.
    ASSERT_TRUE(navigation.PresentView(V::Home));
    EXPECT_EQ(log, (Log{"Home.CanLeave", "Home.BeforeLeave", "Home.BeforeEnter", "GotoView Home",
                        "Home.AfterLeave", "Home.AfterEnter"}));
}

// One row of the table: an operation and the view and stack it must leave. The operation has to
// return true, so a row that expects a refusal negates it in the lambda.
struct StackCase {
    const char* name;
    std::function<bool(TPresentationController&)> operation;
    V expectedView;
    std::vector<V> expectedStack;
};

// Every case starts on ListViewDisplay reached through Welcome, Home and CaseData.
TEST_F(Navigation, EachOperationChangesTheStackAsExpected)
{
    // Every row begins with ListViewDisplay current and the stack [None, Welcome, Home, CaseData],
    // top last. Forward switches push ListViewDisplay, while the Back variants do not. In
    // BackViewWithThreeInserts(Account, ClientInfo, Welcome) the first argument is shown at once
    // and the others are pushed from the last one up, giving CaseData, Welcome, ClientInfo, so the
    // next Back would lead to ClientInfo. Home empties the stack down to the view just left, and
    // one entry is not enough for Back.
    const std::vector<StackCase> cases = {
        {"PresentView pushes the previous view", [](auto& n) { return n.PresentView(V::Account); }, V::Account,
         {V::None, V::Welcome, V::Home, V::CaseData, V::ListViewDisplay}},
        {"PresentViewWithInsert leads Back to the insert first",
         [](auto& n) { return n.PresentViewWithInsert(V::Account, V::ClientInfo) && n.Back(); }, V::ClientInfo,
         {V::None, V::Welcome, V::Home, V::CaseData, V::ListViewDisplay}},
        {"PresentViewWithInsert without an insert", [](auto& n) { return n.PresentViewWithInsert(V::Account, {}); },
         V::Account, {V::None, V::Welcome, V::Home, V::CaseData, V::ListViewDisplay}},
        {"PresentViewWithRemoveCurrent keeps the stack", [](auto& n) { return n.PresentViewWithRemoveCurrent(V::Account, false); },
         V::Account, {V::None, V::Welcome, V::Home, V::CaseData}},
        {"PresentViewWithRemoveCurrent two deep drops the top", [](auto& n) { return n.PresentViewWithRemoveCurrent(V::Account, true); },
         V::Account, {V::None, V::Welcome, V::Home}},
        {"Back pops", [](auto& n) { return n.Back(); }, V::CaseData, {V::None, V::Welcome, V::Home}},
        {"BackTwo skips one view", [](auto& n) { return n.BackTwo(); }, V::Home, {V::None, V::Welcome}},
        {"BackViewWithInsert leads to the insert", [](auto& n) { return n.BackViewWithInsert(V::Account); }, V::Account,
         {V::None, V::Welcome, V::Home, V::CaseData}},
        {"BackViewWithInsert without an insert is Back", [](auto& n) { return n.BackViewWithInsert({}); }, V::CaseData,
         {V::None, V::Welcome, V::Home}},
        {"BackViewWithTwoInserts leaves the deeper one for the next Back",
         [](auto& n) { return n.BackViewWithTwoInserts(V::Account, V::ClientInfo); }, V::Account,
         {V::None, V::Welcome, V::Home, V::CaseData, V::ClientInfo}},
        {"BackViewWithThreeInserts stacks deepest lowest",
         [](auto& n) { return n.BackViewWithThreeInserts(V::Account, V::ClientInfo, V::Welcome); }, V::Account,
         {V::None, V::Welcome, V::Home, V::CaseData, V::Welcome, V::ClientInfo}},
        {"BackViewWithThreeInserts skips absent inserts",
         [](auto& n) { return n.BackViewWithThreeInserts(V::Account, {}, V::Welcome); }, V::Account,
         {V::None, V::Welcome, V::Home, V::CaseData, V::Welcome}},
        {"Home keeps only the previous view", [](auto& n) { return n.Home(); }, V::Home, {V::ListViewDisplay}},
        {"Back after Home refuses", [](auto& n) { return n.Home() && !n.Back(); }, V::Home, {V::ListViewDisplay}},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new navigation per row keeps one row's stack out of the next. The recording
        // controllers and the main controller are shared with the fixture.
        TPresentationController fresh;
        fresh.controllerMain = &main;
        for (auto& [view, controller] : controllers)
            fresh.RegisterViewController(view, controller.get());
        // Four switches push None, Welcome, Home and CaseData, each being the view that was
        // current before.
        for (V view : {V::Welcome, V::Home, V::CaseData, V::ListViewDisplay})
            ASSERT_TRUE(fresh.PresentView(view));
        EXPECT_TRUE(c.operation(fresh));
        EXPECT_EQ(fresh.CurrentView(), c.expectedView);
        EXPECT_EQ(fresh.ViewStack(), c.expectedStack);
    }
}

// Like StackCase, but the operation must return false and the view stays the same, so just the
// stack is listed.
struct RefusalCase {
    const char* name;
    std::function<bool(TPresentationController&)> operation;
    std::vector<V> stackAfterRefusal;  // pre-switch stack changes stay
};

TEST_F(Navigation, ScreenThatWillNotLeaveBlocksEverySwitchAwayFromIt)
{
    const std::vector<V> before = {V::None, V::Welcome, V::Home, V::CaseData};
    // The rows differ in when the stack is touched. BackTwo has already dropped CaseData when the
    // screen is asked, and BackViewWithInsert has already pushed Account, so those changes remain
    // after the refusal. PresentView, Back and Home leave the stack as it was.
    const std::vector<RefusalCase> cases = {
        {"PresentView", [](auto& n) { return n.PresentView(V::Account); }, before},
        {"PresentViewWithInsert", [](auto& n) { return n.PresentViewWithInsert(V::Account, V::Home); }, before},
        {"PresentViewWithRemoveCurrent two deep", [](auto& n) { return n.PresentViewWithRemoveCurrent(V::Account, true); },
         {V::None, V::Welcome, V::Home}},
        {"PresentViewWithWaitMessage", [](auto& n) { return n.PresentViewWithWaitMessage(V::Account, "Wait"); }, before},
        {"Back", [](auto& n) { return n.Back(); }, before},
        {"BackWithWaitMessage", [](auto& n) { return n.BackWithWaitMessage("Wait"); }, before},
        {"BackTwo", [](auto& n) { return n.BackTwo(); }, {V::None, V::Welcome, V::Home}},
        {"BackViewWithInsert", [](auto& n) { return n.BackViewWithInsert(V::Account); },
         {V::None, V::Welcome, V::Home, V::CaseData, V::Account}},
        {"BackViewWithTwoInserts", [](auto& n) { return n.BackViewWithTwoInserts(V::Account, V::ClientInfo); },
         {V::None, V::Welcome, V::Home, V::CaseData, V::ClientInfo, V::Account}},
        {"Home", [](auto& n) { return n.Home(); }, {V::None, V::Welcome, V::Home, V::CaseData}},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPresentationController fresh;
        fresh.controllerMain = &main;
        for (auto& [view, controller] : controllers)
            fresh.RegisterViewController(view, controller.get());
        for (V view : {V::Welcome, V::Home, V::CaseData, V::ListViewDisplay})
            ASSERT_TRUE(fresh.PresentView(view));
        // Set after the four switches, and the log is cleared after them too, so what is logged
        // from here on belongs to the refused operation.
        Of(V::ListViewDisplay).canLeave = false;
        log.clear();

        EXPECT_FALSE(c.operation(fresh));
        EXPECT_EQ(fresh.CurrentView(), V::ListViewDisplay);
        EXPECT_EQ(fresh.ViewStack(), c.stackAfterRefusal);
        // The screen was asked and said no; nothing else happened.
        ASSERT_FALSE(log.empty());
        // The Back variants may ask CanGoBack first, so the test fixes the last entry and not the
        // length of the log.
        EXPECT_EQ(log.back(), "ListViewDisplay.CanLeave");
        // Any BeforeLeave, GotoView or ShowWait entry fails here. The wait message variants must
        // therefore ask the screen before they cover the window.
        for (const QString& entry : log)
            EXPECT_TRUE(entry == "ListViewDisplay.CanLeave" || entry == "ListViewDisplay.CanGoBack") << entry.toStdString();
        // The controller is shared by all rows, so its answer is put back before the next one.
        Of(V::ListViewDisplay).canLeave = true;
    }
}

TEST_F(Navigation, ScreenThatRefusesBackStillAllowsForwardSwitches)
{
    Visit({V::Welcome, V::Home, V::CaseData});
    Of(V::CaseData).canGoBack = false;

    EXPECT_FALSE(navigation.Back());
    EXPECT_FALSE(navigation.BackTwo());
    EXPECT_FALSE(navigation.BackViewWithInsert(V::Account));
    EXPECT_FALSE(navigation.BackWithWaitMessage("Wait"));
    // BackTwo and BackViewWithInsert leave the stack alone here, unlike after a CanLeave refusal:
    // CanGoBack is asked before the stack is changed.
    EXPECT_EQ(Stack(), (std::vector<V>{V::None, V::Welcome, V::Home}));
    // Once CanGoBack has said no, CanLeave is not asked at all.
    EXPECT_EQ(std::count(log.begin(), log.end(), "CaseData.CanLeave"), 0);

    // A forward switch goes through although canGoBack is still false.
    EXPECT_TRUE(navigation.PresentView(V::Account));
}

TEST_F(Navigation, ModalReturnAsksTheScreenReturnedToAndSkipsItsEnterHooks)
{
    Visit({V::Welcome, V::Home, V::ClientInfo});
    Of(V::ClientInfo).canLeave = false;  // the modal screen itself is not asked

    // Takes Home off the stack [None, Welcome, Home] and hands it the value 42.
    ASSERT_TRUE(navigation.BackFromModalView(std::any(42)));
    // Home gets BackFromModal as the last step in place of BeforeEnter and AfterEnter, so a screen
    // that loads its data in those hooks keeps its state across the modal view. The modal screen
    // still gets both of its leave hooks.
    EXPECT_EQ(log, (Log{"Home.CanLeave", "ClientInfo.BeforeLeave", "GotoView Home", "ClientInfo.AfterLeave",
                        "Home.BackFromModal"}));
    EXPECT_EQ(std::any_cast<int>(Of(V::Home).returnValue), 42);
    EXPECT_EQ(navigation.CurrentView(), V::Home);
    EXPECT_EQ(Stack(), (std::vector<V>{V::None, V::Welcome}));

    // Home is current again, so this pushes it once more and the stack is back to [None, Welcome,
    // Home].
    Visit({V::ClientInfo});
    Of(V::ClientInfo).canLeave = true;
    // Now the screen returned to is the one that refuses, and Home stays on the stack so the
    // return can be tried again.
    Of(V::Home).canLeave = false;
    EXPECT_FALSE(navigation.BackFromModalView(std::any()));
    EXPECT_EQ(navigation.CurrentView(), V::ClientInfo);
    EXPECT_EQ(Stack(), (std::vector<V>{V::None, V::Welcome, V::Home}));
}

TEST_F(Navigation, WaitMessageSwitchLeavesOnTheFirstTickAndEntersOnTheSecond)
{
    Visit({V::Welcome});
    ASSERT_TRUE(navigation.PresentViewWithWaitMessage(V::Home, "Loading files"));
    // When the call returns, the screen has been asked and the message is up, but no leave or
    // enter hook has run yet. True therefore means the switch was started, not finished.
    EXPECT_EQ(log, (Log{"Welcome.CanLeave", "ShowWait Loading files"}));
    EXPECT_EQ(navigation.CurrentView(), V::Welcome);

    // Two entries are already there; the third comes from the first tick.
    ASSERT_TRUE(WaitFor([&] { return log.size() > 2; }));
    // The first tick runs BeforeLeave alone, and the view has not changed yet.
    EXPECT_EQ(log.back(), "Welcome.BeforeLeave");
    EXPECT_EQ(navigation.CurrentView(), V::Welcome);

    ASSERT_TRUE(WaitFor([&] { return log.back() == "HideWait"; }));
    // Skips CanLeave, ShowWait and BeforeLeave, which were checked above. HideWait comes last, so
    // the window stays covered until AfterEnter is done.
    EXPECT_EQ(Log(log.begin() + 3, log.end()),
              (Log{"Home.BeforeEnter", "GotoView Home", "Welcome.AfterLeave", "Home.AfterEnter", "HideWait"}));
    EXPECT_EQ(navigation.CurrentView(), V::Home);
    EXPECT_EQ(Stack(), (std::vector<V>{V::None, V::Welcome}));

    log.clear();
    ASSERT_TRUE(navigation.BackWithWaitMessage("Back"));
    // The log was cleared, and calling back() on an empty vector is undefined, hence the check for
    // entries first.
    ASSERT_TRUE(WaitFor([&] { return !log.empty() && log.back() == "HideWait"; }));
    EXPECT_EQ(navigation.CurrentView(), V::Welcome);
    EXPECT_EQ(Stack(), std::vector<V>{V::None});

    log.clear();
    // With [None] on the stack the refusal comes at once, and no wait message is shown that would
    // have to be hidden again.
    EXPECT_FALSE(navigation.BackWithWaitMessage("Back"));
    EXPECT_TRUE(log.empty());
}

TEST_F(Navigation, HookFailingDuringWaitMessageSwitchIsShownAndUncoversTheWindow)
{
    // Collects the messages shown to the user in a list, which the test reads below.
    ScriptedMessageService messages;
    Visit({V::Welcome});
    Of(V::Home).raiseIn = "BeforeEnter";

    // Still returns true, because BeforeEnter runs in a later tick, when this call has long
    // returned and can no longer report the failure.
    ASSERT_TRUE(navigation.PresentViewWithWaitMessage(V::Home, "Loading"));
    ASSERT_TRUE(WaitFor([&] { return !messages.messages.isEmpty(); }));
    EXPECT_EQ(messages.messages, QStringList{"hook failed"});
    // By the time the message is recorded the wait message has been taken down, so the user is not
    // left with a covered window.
    EXPECT_EQ(log.back(), "HideWait");
    EXPECT_EQ(navigation.CurrentView(), V::Welcome);
    // Welcome was not pushed: the stack is as it was before the switch.
    EXPECT_EQ(Stack(), std::vector<V>{V::None});
}

TEST_F(Navigation, HookFailureEscapesToTheCallerAndKeepsTheOldScreen)
{
    Visit({V::Welcome});
    Of(V::Home).raiseIn = "BeforeEnter";
    // Without a wait message the hook runs inside the call, so the exception reaches the caller
    // instead of being shown as a message.
    EXPECT_THROW(navigation.PresentView(V::Home), std::runtime_error);
    EXPECT_EQ(navigation.CurrentView(), V::Welcome);
    // BeforeEnter comes before the view and the stack change, so nothing has to be undone.
    EXPECT_EQ(Stack(), std::vector<V>{V::None});
}

TEST_F(Navigation, UnregisteredViewRaisesBeforeAnyHook)
{
    Visit({V::Welcome});
    try {
        navigation.PresentView(V::Drawings);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // The message gives the view as a number, not by its name.
        EXPECT_STREQ(e.what(), "View not registered: 23");
    }
    // The lookup comes first: even Welcome.CanLeave has not been asked.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(navigation.CurrentView(), V::Welcome);

    // The wait message variant also looks the view up during the call and throws there, before
    // ShowWait, rather than in a later tick.
    EXPECT_THROW(navigation.PresentViewWithWaitMessage(V::None, "Wait"), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

TEST_F(Navigation, RegistryRejectsASecondControllerAndPreparesEachOnce)
{
    RecordingController another("Another", log);
    // A second controller for the same view is an error, not a replacement.
    EXPECT_THROW(navigation.RegisterViewController(V::Home, &another), std::invalid_argument);

    navigation.InitializeControllers();
    // One entry per registered view: the rejected controller is not prepared, and no view is
    // prepared twice.
    EXPECT_EQ(log.size(), std::size(kRegistered));
    EXPECT_EQ(std::count(log.begin(), log.end(), "Home.Prepare"), 1);
}

TEST_F(Navigation, EmptyStackIsReportedNotRead)
{
    // Nothing has been presented in this test, so not even None is on the stack. Both calls throw
    // instead of reading past its end.
    EXPECT_THROW(navigation.GetPreviousView(), std::out_of_range);
    EXPECT_THROW(navigation.BackFromModalView(std::any()), std::out_of_range);
    // Passed straight on to the main controller; it needs no current view.
    navigation.ResetControlMover();
    EXPECT_EQ(log, Log{"ResetMover"});
}

TEST_F(Navigation, AViewCountsAsBuiltOnlyWithAScreenOfItsOwn)
{
    RecordingController standIn("StandIn", log);
    // A placeholder makes the view known to navigation, yet IsViewBuilt still answers false for
    // it.
    navigation.RegisterPlaceholderController(V::Drawings, &standIn);
    EXPECT_TRUE(navigation.IsViewBuilt(V::CaseData));
    EXPECT_FALSE(navigation.IsViewBuilt(V::Drawings));      // only a stand-in frame
    EXPECT_FALSE(navigation.IsViewBuilt(V::Attachments));   // nothing registered
    // A placeholder may not take the place of a real screen, and the failed attempt leaves Home
    // counted as built.
    EXPECT_THROW(navigation.RegisterPlaceholderController(V::Home, &standIn), std::invalid_argument);
    EXPECT_TRUE(navigation.IsViewBuilt(V::Home));
}

}
