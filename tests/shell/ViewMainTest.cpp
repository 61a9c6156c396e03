// The main window: start-up under the splash, every screen registered with its page, part sizes,
// the back key, Back on close and the idle stamp.
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/ScriptedMessageService.h"
#include "shell/PlaceholderScreen.h"
#include "shell/SearchHeaders.h"
#include "shell/Sidebar.h"
#include "shell/ToolHeaders.h"
#include "shell/ViewMain.h"
#include "shell/WindowPlacement.h"
#include "support/WaitFor.h"
#include "model/QIRASettings.h"
#include "platform/credentials/InMemoryCredentialStore.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using V = TViewEnum;

// A screen controller that records how it is used and whose answers a test can set.
// preparedAtEntry keeps the number of preparations at the moment the screen was last entered; -1
// means it was never entered.
class CountingScreen final : public TViewControllerBaseImpl {
public:
    void PrepareView() override
    {
        ++prepared;
        // The hook runs inside the preparation, so a test can look at the window's state at
        // exactly that moment.
        if (onPrepare)
            onPrepare();
    }
    bool CanLeaveView() override { return canLeave; }
    bool IsRunning() const override { return running; }
    void BeforeEnterView() override { preparedAtEntry = prepared; }
    std::function<void()> onPrepare;
    int prepared = 0;
    int preparedAtEntry = -1;
    bool canLeave = true;
    bool running = false;
};

// A Home frame with parts: two tool headers, and a search header nested in a side bar.
QWidget* HomeWithParts(QWidget* parent, CountingScreen& controller)
{
    auto* frame = new QWidget(parent);
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(new TToolHeader);
    layout->addWidget(new TToolHeader);
    auto* sidebar = new TSidebar;
    sidebar->layout()->addWidget(new TSearchHeader);
    layout->addWidget(sidebar);
    // The controller is registered while the frame is built, so a screen that has no frame yet has
    // no controller either. The controller belongs to the fixture and is not owned by the frame.
    FOApplication().presentationController.RegisterViewController(V::Home, &controller);
    return frame;
}

class MainWindow : public ::testing::Test {
protected:
    // Derived fixtures pass in what should differ: a style sheet, the views built together with
    // the window, and further frames. Welcome and Home are put in here and replace whatever the
    // caller gave for them.
    explicit MainWindow(const QString& styleSheet = {}, const std::set<V>& builtAtOnce = {}, TScreenFrames screens = {})
    {
        // The folder and the credential store are set before the window is made, so the tests work
        // in a temporary folder and leave the system's credentials alone.
        SetDocumentsFolder(documents.path());
        application.credentialStore = std::make_shared<InMemoryCredentialStore>();
        screens[V::Welcome] = [this](QWidget* parent) {
            FOApplication().presentationController.RegisterViewController(V::Welcome, &welcome);
            return new QWidget(parent);
        };
        screens[V::Home] = [this](QWidget* parent) { return HomeWithParts(parent, home); };
        window = std::make_unique<TViewMain>(screens, &keyboard, styleSheet, builtAtOnce);
    }
    ~MainWindow() override
    {
        // The window goes first, while the application, the keyboard and the two screens it works
        // with still exist. Only then is the folder setting cleared, and the temporary folder
        // itself is removed last of all.
        window.reset();
        SetDocumentsFolder(QString());
    }

    TPresentationController& Navigation() { return application.presentationController; }
    QWidget* CurrentTab() { return window->TCMain->currentWidget(); }
    // Call this only after the window has been shown: before that the splash is not visible
    // either, and the wait would succeed at once.
    bool StartupDone()
    {
        return WaitFor([&] { return !window->rectSplash->isVisible(); });
    }
    void ReleaseKey(int key)
    {
        // Only the release is sent, straight to the window, so the outcome does not depend on
        // which widget has the focus. sendEvent returns after the event has been handled, so the
        // tests need no wait.
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &release);
    }

    QTemporaryDir documents;
    TFOApplication application;
    TVirtualKeyboard keyboard;
    CountingScreen welcome;
    CountingScreen home;
    std::unique_ptr<TViewMain> window;
};

// Counts the paints of one widget.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 1 for a paint and 0 for other events.
        paints += event->type() == QEvent::Paint;
        // Returning false passes the event on; true would keep the widget from painting at all.
        return false;
    }
    int paints = 0;
};

TEST_F(MainWindow, SplashWithTheBuildLabelIsPaintedAndCoversTheStartUpThatEndsOnWelcome)
{
    // No settings object exists before the start-up and exactly one after it, which shows that the
    // start-up creates it.
    EXPECT_EQ(LocalDB->ObjectManager().Count(TFOSettings::StaticClassInfo()), 0);
    const PaintCounter splash(window->rectSplash);
    int splashPaintsAtStartUp = -1;
    // Stores how often the splash had been painted when Welcome was prepared. The initial -1 would
    // remain, and fail the check below, if the preparation never ran.
    welcome.onPrepare = [&] { splashPaintsAtStartUp = splash.paints; };
    window->show();
    EXPECT_TRUE(window->rectSplash->isVisible());
    EXPECT_TRUE(window->lblBuildNumber->text().startsWith("Build: "));
    // Showing the window only arranges the start-up. It runs later from the event loop, which
    // gives the splash time to be painted.
    EXPECT_EQ(Navigation().CurrentView(), V::None);

    ASSERT_TRUE(StartupDone());
    EXPECT_EQ(Navigation().CurrentView(), V::Welcome);
    EXPECT_EQ(CurrentTab()->objectName(), "TAWelcome");
    EXPECT_EQ(welcome.prepared, 1);
    // Home is prepared although it is not entered: the start-up prepares the screens, not just the
    // one it ends on.
    EXPECT_EQ(home.prepared, 1);
    EXPECT_GE(splashPaintsAtStartUp, 1);  // the user saw the splash before the start-up's work
    EXPECT_EQ(LocalDB->ObjectManager().Count(TFOSettings::StaticClassInfo()), 1);

    window->hide();
    // The start-up has hidden the splash, so it is shown by hand to repeat the state of the first
    // time as closely as possible.
    window->rectSplash->show();
    window->show();  // shown again, splash and all: the start-up does not run twice
    // A new paint proves that the second showing has been processed. Without this wait the check
    // below could pass simply because nothing had happened yet.
    ASSERT_TRUE(WaitFor([&] { return splash.paints > splashPaintsAtStartUp; }));
    ASSERT_TRUE(LetTimersDueWithinFire(100));  // a start-up armed again would have run
    EXPECT_EQ(welcome.prepared, 1);
}

TEST_F(MainWindow, EveryViewHasAFrameAndAPage)
{
    window->show();
    ASSERT_TRUE(StartupDone());
    // Relies on the views being numbered without gaps from Welcome to Drawings.
    for (int number = ViewNumber(V::Welcome); number <= ViewNumber(V::Drawings); ++number) {
        const V view = V(number);
        SCOPED_TRACE(ViewName(view).toStdString());
        ASSERT_TRUE(Navigation().PresentView(view));
        const bool popover = view == V::PopMeasureInfo || view == V::PopOverrideControlEnergyReduction;
        EXPECT_EQ(window->rectGrayBackground->isVisible(), popover);
        // A popover's page is in a stack of its own, and the main stack keeps the page from which
        // it was opened.
        QWidget* page = popover ? window->tcPopOver->currentWidget() : CurrentTab();
        const QList<QLabel*> labels = page->findChildren<QLabel*>();
        // The fixture supplies frames for Welcome and Home; the remaining views get the plain
        // frame with a single label.
        if (view != V::Welcome && view != V::Home) {
            ASSERT_EQ(labels.size(), 1);  // a plain frame with the screen's name
            EXPECT_EQ(labels[0]->text(), ViewName(view));
        }
    }
    // These count pages, not frames, so a new view changes one of the two numbers.
    EXPECT_EQ(window->TCMain->count(), 21);
    EXPECT_EQ(window->tcPopOver->count(), 2);
}

TEST_F(MainWindow, PartsAreSizedWhereverTheyOccur)
{
    window->show();
    // Page 1 is Home, after Welcome at 0. It is examined without being entered, so the sizes
    // cannot depend on the screen being current.
    QWidget* homeTab = window->TCMain->widget(1);
    const auto headers = homeTab->findChildren<TToolHeader*>();
    ASSERT_EQ(headers.size(), 2);
    for (TToolHeader* header : headers)
        EXPECT_EQ(header->height(), kToolHeaderHeight);
    EXPECT_EQ(homeTab->findChild<TSidebar*>()->maximumWidth(), 110);
    // The search header sits inside the side bar, so this also shows that nested parts are
    // reached.
    EXPECT_EQ(homeTab->findChild<TSearchHeader*>()->maximumHeight(), 48);
}

// Upright and lying down (either way up: the same sizes), on screens that come and go: the window
// takes every size it is given, and the scale rule runs again at each resize.
TEST_F(MainWindow, ScaleRuleRunsOnEveryResizeInEveryOrientation)
{
    // LayoutScale is the value expected from the function of that name, and layout the scale the
    // window has applied to its layout. The two can differ.
    struct Step {
        const char* name;
        QSize window;
        std::optional<TDisplayMetrics> metrics;
        double LayoutScale, layout;
    };
    const TDisplayMetrics phone{2.0, 326, {640, 1136}};
    // The order matters, since all steps use one window. The phone steps bring both values to 0.5;
    // after them the rule gives 1.0 again for the tablet and for missing metrics, but the layout
    // stays at 0.5.
    const Step steps[] = {
        {"small screen at scale exactly 1", {480, 854}, TDisplayMetrics{1.0, 326, {640, 1136}}, 1.0, 1.0},
        {"phone upright, about 4 inches", {480, 854}, phone, 0.5, 0.5},
        {"phone lying down", {854, 480}, TDisplayMetrics{2.0, 326, {1136, 640}}, 0.5, 0.5},
        {"tablet, about 7.85 inches: the layout keeps its scale", {768, 1024}, TDisplayMetrics{2.0, 326, {1536, 2048}}, 1.0, 0.5},
        {"no display metrics", {1024, 768}, std::nullopt, 1.0, 0.5},
    };
    window->show();
    int reads = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        window->displayMetrics = [&] {
            ++reads;
            return step.metrics;
        };
        // Each pass resizes twice and so expects at least two more reads. The first two steps have
        // the same size, and without the extra pixel the second would cause no resize.
        const int before = reads;
        window->resize(step.window.width() + 1, step.window.height());  // a resize even where the size repeats
        window->resize(step.window);
        ASSERT_TRUE(WaitFor([&] { return reads >= before + 2 && window->size() == step.window; }));
        EXPECT_DOUBLE_EQ(LayoutScale(), step.LayoutScale);
        EXPECT_DOUBLE_EQ(window->LayoutScalingScale(), step.layout);
    }
    // The function set in the loop refers to local variables, so it is replaced before they go out
    // of scope.
    window->displayMetrics = [] { return std::optional<TDisplayMetrics>(); };
    // The scale is shared by the whole program and would otherwise carry over into later tests.
    SetLayoutScale(1.0);
}

TEST_F(MainWindow, BackKeyGoesBackUnlessTheKeyboardIsShown)
{
    window->show();
    ASSERT_TRUE(StartupDone());
    ASSERT_TRUE(Navigation().PresentView(V::Home));

    emit keyboard.KeyboardShown(QRect(0, 600, 768, 400));
    // While the keyboard is shown, the key must not leave the view; the same key works again once
    // the keyboard is hidden.
    ReleaseKey(Qt::Key_Back);
    EXPECT_EQ(Navigation().CurrentView(), V::Home);

    emit keyboard.KeyboardHidden();
    // Escape is not taken for the back key, although desktop keyboards often use it that way.
    ReleaseKey(Qt::Key_Escape);
    EXPECT_EQ(Navigation().CurrentView(), V::Home);
    ReleaseKey(Qt::Key_Back);
    EXPECT_EQ(Navigation().CurrentView(), V::Welcome);
}

TEST_F(MainWindow, ClosingGoesBackOneViewFirst)
{
    window->show();
    ASSERT_TRUE(StartupDone());
    ASSERT_TRUE(Navigation().PresentView(V::Home));
    // One call does both: the window accepts the close, and the navigation has moved from Home to
    // Welcome.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(Navigation().CurrentView(), V::Welcome);
}

TEST_F(MainWindow, ClosingIsRefusedOnlyWhileASynchronisationRuns)
{
    struct Case {
        bool synchronizing;
        bool jobRuns;
        bool closes;
    };
    const Case cases[] = {
        {true, true, false},   // the job runs: leaving would break it off
        {true, false, true},   // the job has ended, even where the screen keeps the user after a failure
        {false, false, true},  // no synchronisation: closing goes on as always
    };
    window->show();
    ASSERT_TRUE(StartupDone());
    ASSERT_EQ(Navigation().CurrentView(), V::Welcome);
    for (const Case& c : cases) {
        // A new service for each case starts with an empty list, so a message from the refused
        // close cannot be counted again.
        ScriptedMessageService messages;
        // A close that was accepted hides the window, so it has to be shown again for the next
        // case.
        window->show();
        application.isSynchronizing = c.synchronizing;
        // The screen refuses to be left in every case. What decides the close is therefore the
        // synchronising flag together with IsRunning(), not this answer.
        welcome.canLeave = false;
        welcome.running = c.jobRuns;
        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(messages.messages, c.closes ? QStringList() : QStringList{"Please wait until the synchronisation has finished."});
    }
    application.isSynchronizing = false;
    welcome.canLeave = true;
    welcome.running = false;
}

TEST_F(MainWindow, IdleStampFollowsTheEventLoop)
{
    // The stamp must be no older than this moment, so one left from before the loop ran does not
    // satisfy the check.
    const double before = TDateTime::Now().days;
    QEventLoop loop;  // waits for its timer, so the dispatcher blocks in between
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GE(application.IdleTickTime.load().days, before);
}

TEST_F(MainWindow, StartUpFailureIsShownAndTheSplashStillGoes)
{
    ScriptedMessageService messages;
    // Replaced before the window is shown, because the start-up runs from the event loop
    // afterwards. The exception must reach the user as a message and must not keep the splash up
    // or Welcome from being entered.
    application.extensions.LoadProgramDefinitions = [] { throw std::runtime_error("programs unreadable"); };
    window->show();
    ASSERT_TRUE(StartupDone());
    EXPECT_EQ(messages.messages, QStringList{"programs unreadable"});
    EXPECT_EQ(Navigation().CurrentView(), V::Welcome);
}

class StyledMainWindow : public MainWindow {
protected:
    // The colour in the sheet and sheetColor are the same value written twice and must be changed
    // together.
    StyledMainWindow() : MainWindow(QStringLiteral("QLabel { color: #123456; }")) {}
    const QColor sheetColor{0x12, 0x34, 0x56};
};

TEST_F(StyledMainWindow, StyleSheetGivenAtConstructionStylesEveryScreenAndTheSplashButNoOtherWindow)
{
    // A label without a parent is a window of its own. A sheet set on the application would colour
    // it too, while one set on the main window does not.
    QLabel outside(QStringLiteral("a window of its own"));
    window->show();
    outside.show();
    std::vector<QLabel*> inside{window->lblBuildNumber};
    for (QStackedWidget* stack : {window->TCMain, window->tcPopOver})
        for (QWidget* plainFrame : stack->findChildren<TPlaceholderScreen*>())
            inside.push_back(plainFrame->findChild<QLabel*>());
    ASSERT_GT(inside.size(), 2u);  // the splash's label and the name on each plain frame
    for (QLabel* label : inside) {
        // Style sheet colours reach the palette when a widget is polished, which normally happens
        // when it is first shown. Most of these labels are on pages that have not been shown, so
        // it is done here.
        label->ensurePolished();
        EXPECT_EQ(label->palette().color(QPalette::WindowText), sheetColor) << label->text().toStdString();
    }
    EXPECT_NE(outside.palette().color(QPalette::WindowText), sheetColor);
}

// Only the start's screens are built with the window: the account screen (with a part to size) and
// a popover wait.
class LateScreensMainWindow : public MainWindow {
protected:
    // The base class is constructed before account and measureInfo, so LateScreens may only keep
    // references to them. Their views must therefore stay out of the set built at once, or the
    // controllers would be registered before they exist.
    LateScreensMainWindow() : MainWindow({}, {V::Welcome, V::Home}, LateScreens(account, measureInfo)) {}

    // Static, because it is called before the fixture object has been constructed. Each factory
    // copies its view and refers to its controller, which is registered only when the frame is
    // built.
    static TScreenFrames LateScreens(CountingScreen& account, CountingScreen& measureInfo)
    {
        auto frame = [](V view, CountingScreen& controller) {
            return [view, &controller](QWidget* parent) {
                auto* frame = new QWidget(parent);
                (new QVBoxLayout(frame))->addWidget(new TToolHeader);
                FOApplication().presentationController.RegisterViewController(view, &controller);
                return frame;
            };
        };
        return {{V::Account, frame(V::Account, account)}, {V::PopMeasureInfo, frame(V::PopMeasureInfo, measureInfo)}};
    }
    // Returns null as long as no frame of that name has been built, which is how the tests tell a
    // waiting screen from a finished one.
    QWidget* FrameOf(const char* name) { return window->findChild<QWidget*>(QLatin1String(name)); }

    CountingScreen account;
    CountingScreen measureInfo;
};

TEST_F(LateScreensMainWindow, WaitingScreensAreBuiltOnceTheFirstScreenIsPaintedAndPreparedOnce)
{
    EXPECT_EQ(FrameOf("Account1"), nullptr);
    EXPECT_EQ(FrameOf("TPopMeasureInfo1"), nullptr);
    EXPECT_NE(FrameOf("Home"), nullptr);
    EXPECT_NE(FrameOf("CaseData"), nullptr);  // a plain frame costs nothing to wait for
    // Waiting screens already have their pages, so the counts are the same as when everything is
    // built at once.
    EXPECT_EQ(window->TCMain->count(), 21);
    EXPECT_EQ(window->tcPopOver->count(), 2);

    window->show();
    ASSERT_TRUE(StartupDone());
    // The end of the start-up does not mean that the waiting screens are there; they are built
    // afterwards and need a wait of their own.
    ASSERT_TRUE(WaitFor([&] { return !window->HasLateScreens(); }));
    EXPECT_EQ(Navigation().CurrentView(), V::Welcome);
    ASSERT_NE(FrameOf("Account1"), nullptr);
    ASSERT_NE(FrameOf("TPopMeasureInfo1"), nullptr);
    EXPECT_EQ(account.prepared, 1);
    EXPECT_EQ(measureInfo.prepared, 1);
    EXPECT_EQ(FrameOf("Account1")->findChild<TToolHeader*>()->height(), kToolHeaderHeight);  // sized as if built at once

    ASSERT_TRUE(Navigation().PresentView(V::Account));
    EXPECT_EQ(CurrentTab()->objectName(), "TAAccount");
    EXPECT_TRUE(FrameOf("Account1")->isVisible());
    // The one preparation came before the screen was entered, and entering it did not add another.
    EXPECT_EQ(account.preparedAtEntry, 1);
}

TEST_F(LateScreensMainWindow, AScreenAskedForBeforeItsTurnIsBuiltThenAndPreparedOnceBeforeItIsEntered)
{
    // Asked for before the start-up: built, and prepared by the start-up with the others.
    EXPECT_TRUE(Navigation().IsViewBuilt(V::Account));
    // Asking whether the view is built has built it: the fixture's window was made without this
    // frame.
    ASSERT_NE(FrameOf("Account1"), nullptr);
    EXPECT_EQ(account.prepared, 0);
    // Called directly and without showing the window, so no start-up from the event loop can add
    // to the counts.
    Navigation().InitializeControllers();
    EXPECT_EQ(account.prepared, 1);
    EXPECT_EQ(home.prepared, 1);

    // Asked for after it: built and prepared as it is entered.
    ASSERT_TRUE(Navigation().PresentView(V::PopMeasureInfo));
    EXPECT_EQ(Navigation().CurrentView(), V::PopMeasureInfo);
    EXPECT_EQ(measureInfo.preparedAtEntry, 1);

    // Nothing is left to build, so the call must neither build the two screens again nor prepare
    // them a second time.
    window->BuildLateScreens();
    EXPECT_FALSE(window->HasLateScreens());
    EXPECT_EQ(account.prepared, 1);
    EXPECT_EQ(measureInfo.prepared, 1);
}

TEST(WindowPlacement, TabletScreensAreFilledAndDesktopsGetATabletShapedWindowThatFits)
{
    struct Case {
        QRect available;
        QRect expected;
        bool fills;
    };
    // A desktop window is centred: on 1920 x 1080, (1920 - 1024) / 2 = 448 and (1080 - 768) / 2 =
    // 156. At a height of 700, 24 stay free above and below, which leaves 652, and the 4:3 shape
    // gives a width of 652 * 4 / 3, about 869.
    const std::vector<Case> cases = {
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}, true},
        {{0, 0, 768, 1024}, {0, 0, 768, 1024}, true},
        {{0, 0, 800, 1280}, {0, 0, 800, 1280}, true},
        {{0, 0, 1280, 800}, {0, 0, 1280, 800}, true},
        {{0, 0, 480, 854}, {0, 0, 480, 854}, true},
        {{0, 24, 1366, 744}, {0, 24, 1366, 744}, true},   // a task bar above
        {{0, 0, 1920, 1080}, {448, 156, 1024, 768}, false},  // landscape desktop: a lying tablet
        {{0, 0, 1080, 1920}, {156, 448, 768, 1024}, false},  // portrait desktop: an upright tablet
        {{0, 0, 2560, 700}, {845, 24, 869, 652}, false},  // too low for the tablet: shrunk to fit
    };
    for (const Case& c : cases) {
        const TWindowPlacement placement = InitialWindowPlacement(c.available);
        EXPECT_EQ(placement.fillsScreen, c.fills) << c.available.width() << "x" << c.available.height();
        if (c.fills) {
            EXPECT_EQ(placement.geometry, c.expected);
            continue;
        }
        // Size and centre are compared instead of the whole rectangle, so the position in the
        // table is not checked directly.
        EXPECT_EQ(placement.geometry.size(), c.expected.size()) << c.available.width();
        EXPECT_TRUE(c.available.contains(placement.geometry));
        EXPECT_EQ(placement.geometry.center(), c.available.center());
    }
}

}
