// A wheel step, a click on a row and a key on the inventory's All-Items list of a generated file of
// 12,000 items (400 rows) in the real main window: the time from the input, handed to the window as
// the window system hands it, until the list shows it (moved, or the row selected, and painted),
// side by side in one run, with the wheel and the click each as a ratio to the key.
#include "GeneratedCaseData.h"
#include "GeneratedProposal.h"

#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "components/FOListView.h"
#include "components/StyleBook.h"
#include "platform/credentials/InMemoryCredentialStore.h"
#include "screens/ScreenFrames.h"
#include "shell/SoftwareDrawing.h"
#include "shell/ViewMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kAreas = 300;
constexpr int kDistinctItems = 400;
constexpr int kTimeoutMs = 60000;

// Runs events until the condition holds; a wake-up tick keeps conditions no event announces looked at.
bool WaitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(1);
    while (!condition()) {
        if (clock.elapsed() > kTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Counts the paints of a widget.
class PaintCount final : public QObject {
public:
    explicit PaintCount(QWidget* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The main window on the inventory of a generated file, its All-Items list shown.
class Inventory {
public:
    Inventory()
    {
        SetDocumentsFolder(documents.path());
        application.credentialStore = std::make_shared<InMemoryCredentialStore>();
        window = std::make_unique<TViewMain>(ScreenFrames(), nullptr, StyleBook::StyleSheet());
        window->resize(1280, 800);
        window->show();
        if (!WaitUntil([&] { return !window->rectSplash->isVisible(); }))
            throw std::runtime_error("the program did not start");
        auto file = NewSiteAssessmentFile();
        AddRoadAreas(file, kAreas, kDistinctItems);
        application.SetCurrentFile(file);
        application.presentationController.ClearStack();
        if (!application.presentationController.PresentView(TViewEnum::ListViewDisplay))
            throw std::runtime_error("the inventory could not be shown");
        list = window->TCMain->findChild<TFOListView*>(QStringLiteral("lvAllItems"));
        if (!list || list->Items().Count() < kDistinctItems)
            throw std::runtime_error("the All-Items list is short of rows");
        paints = std::make_unique<PaintCount>(list->viewport());
        Settle();
    }
    ~Inventory()
    {
        paints.reset();
        window.reset();
        SetDocumentsFolder(QString());
    }

    // The milliseconds from handing the input to the window until `shown` holds and the list has
    // painted since.
    double Respond(const std::function<void()>& input, const std::function<bool()>& shown)
    {
        Settle();
        const int paintsBefore = paints->count;
        QElapsedTimer clock;
        clock.start();
        input();
        if (!WaitUntil([&] { return shown() && paints->count > paintsBefore; }))
            throw std::runtime_error("the list did not show the input");
        return double(clock.nsecsElapsed()) / 1e6;
    }

    QPoint InWindow(QPoint inList) const { return list->viewport()->mapTo(window.get(), inList); }
    // Input is posted to the window, as the window system's events reach it: through the event
    // loop, the window's dispatch to the widget under the pointer and the application's filters.
    void Post(QEvent* event) { QCoreApplication::postEvent(window->windowHandle(), event); }
    void Wheel(int steps)
    {
        const QPointF at = InWindow(list->viewport()->rect().center());
        Post(new QWheelEvent(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false));
    }
    void Click(int row)
    {
        const QPointF at = InWindow(list->visualRect(list->model()->index(row, 0)).topLeft() + QPoint(40, 20));
        const QPointF global = window->mapToGlobal(at);
        Post(new QMouseEvent(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        Post(new QMouseEvent(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    }
    void Key(Qt::Key key)
    {
        Post(new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        Post(new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    }
    // The first row wholly in view.
    int TopRow() const { return list->indexAt(QPoint(1, 1)).row() + 1; }

    QTemporaryDir documents;
    TFOApplication application;
    std::unique_ptr<TViewMain> window;
    TFOListView* list = nullptr;
    std::unique_ptr<PaintCount> paints;

private:
    // What is still due (paints, idle work) runs before the next input, as a user's eye waits.
    void Settle()
    {
        QEventLoop idle;
        QTimer::singleShot(300, &idle, &QEventLoop::quit);
        idle.exec();
    }
};

std::unique_ptr<Inventory> inventory;

Inventory& TheInventory()
{
    if (!inventory)
        inventory = std::make_unique<Inventory>();
    return *inventory;
}

// One input's response, each iteration timed by hand, the key's time beside it for the ratio.
void Measure(benchmark::State& state, const std::function<double(Inventory&)>& respond)
{
    Inventory& screen = TheInventory();
    double total = 0;
    double keyTotal = 0;
    for (auto _ : state) {
        const double ms = respond(screen);
        state.SetIterationTime(ms / 1e3);
        total += ms;
        const int row = screen.list->ItemIndex();
        screen.list->setFocus();
        keyTotal += screen.Respond([&] { screen.Key(row > 0 ? Qt::Key_Up : Qt::Key_Down); },
                                   [&] { return screen.list->ItemIndex() != row; });
    }
    state.counters["ms"] = total / double(state.iterations());
    state.counters["key_ms"] = keyTotal / double(state.iterations());
    state.counters["ratio_to_key"] = total / keyTotal;
}

void BM_WheelStepToMove(benchmark::State& state)
{
    Measure(state, [](Inventory& screen) {
        QScrollBar& bar = *screen.list->verticalScrollBar();
        // Down the list, and back up from its end.
        const int steps = bar.value() >= bar.maximum() - 400 ? -1 : 1;
        const int before = bar.value();
        return screen.Respond([&] { screen.Wheel(steps); }, [&] { return bar.value() != before; });
    });
}
BENCHMARK(BM_WheelStepToMove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ClickToSelect(benchmark::State& state)
{
    Measure(state, [](Inventory& screen) {
        const int row = screen.TopRow() + (screen.list->ItemIndex() == screen.TopRow() ? 1 : 0);
        return screen.Respond([&] { screen.Click(row); }, [&] { return screen.list->ItemIndex() == row; });
    });
}
BENCHMARK(BM_ClickToSelect)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DrawScreensInSoftware();
    QApplication app(argc, argv);
    StyleBook::InstallApplicationLook();
    benchmark::Initialize(&argc, argv);
    int status = 0;
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the list could not be measured: %s\n", e.what());
        status = 1;
    }
    benchmark::Shutdown();
    inventory.reset();
    return status;
}
