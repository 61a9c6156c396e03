// The dialog base: the grey layer over the opening screen with the frame centred on it, the ways
// a dialog closes (buttons, Escape, a click beside the frame), OnClose with the result, freeing
// after closing, and slots that raise becoming messages.
#include "app/ScriptedMessageService.h"
#include "components/CorvaneButton.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/SubControllerBase.h"
#include "support/ReadableTexts.h"
#include "support/RedPixels.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Turns the event loop (deferred deletions included) until the condition holds or a loaded
// machine's patience runs out.
bool TurnsUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > kPatienceMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// A dialog with a change flag whose Done accepts only valid input.
class SampleDialog final : public TSubControllerBase {
public:
    SampleDialog(QObject* owner, TLayerClick click, bool withCancel) : TSubControllerBase(owner)
    {
        layerClick = click;
        hasCancel = withCancel;
    }
    bool valid = true;
    bool raiseOnAccept = false;
    bool doChange = false;

protected:
    void FillView() override { view->lblTitle->setText(QStringLiteral("Sample")); }
    bool Accept() override
    {
        if (raiseOnAccept)
            throw std::runtime_error("The value could not be stored.");
        doChange = valid;
        return valid;
    }
};

// A dialog that keeps its frame for the next one of its class; its own label is built once. Two
// kinds, classes of their own without a meta-object of their own, so that only the class tells
// them apart.
template <int Kind>
class KeepingDialog final : public TSubControllerBase {
public:
    explicit KeepingDialog(QObject* owner) : TSubControllerBase(owner) { keepsFrame = true; }
    bool refilled = false;

protected:
    void FillView() override
    {
        refilled = IsRefill();
        if (!refilled)
            new QLabel(QStringLiteral("Own"), view->content);
    }
};

class DialogBase : public ::testing::Test {
protected:
    DialogBase()
    {
        screen->resize(800, 600);
        screen->show();
    }
    ~DialogBase() override { delete screen.data(); }

    SampleDialog* Open(TLayerClick click = TLayerClick::Cancel, bool withCancel = true)
    {
        auto* dialog = new SampleDialog(screen, click, withCancel);
        dialog->OnClose = [this](TSubControllerBase& sender, TDialogResult result) {
            results.push_back(result);
            changedWhenClosed = static_cast<SampleDialog&>(sender).doChange;
        };
        dialog->Present(screen);
        return dialog;
    }
    static void ClickAt(QWidget* widget, QPoint position) { QTest::mouseClick(widget, Qt::LeftButton, {}, position); }

    QPointer<QWidget> screen = new QWidget;
    ScriptedMessageService messages;
    std::vector<TDialogResult> results;
    bool changedWhenClosed = false;
};

TEST_F(DialogBase, GreyLayerCoversTheScreenAndHoldsTheFrameCentredWithTouchSizedButtons)
{
    SampleDialog* dialog = Open();
    QWidget* layer = dialog->background();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->geometry(), screen->rect());
    EXPECT_EQ(dialog->view->geometry(), QRect(40, 30, 720, 540));
    EXPECT_EQ(dialog->view->lblTitle->text(), "Sample");
    for (QWidget* button : {static_cast<QWidget*>(dialog->view->btnDone), static_cast<QWidget*>(dialog->view->btnCancel)}) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_GE(button->height(), 40);
        EXPECT_GE(button->width(), 40);
    }

    screen->resize(400, 1000);  // turning the device
    EXPECT_EQ(layer->geometry(), screen->rect());
    EXPECT_EQ(dialog->view->geometry(), QRect(20, 50, 360, 900));
    EXPECT_THROW(dialog->Present(screen), std::logic_error);
}

// Every dialog shares its frame's buttons, so Cancel reads alike in all of them.
TEST_F(DialogBase, CancelIsDrawnInRedAndDoneIsNot)
{
    SampleDialog* dialog = Open();
    EXPECT_GT(RedPixels(dialog->view->btnCancel), 10);
    EXPECT_EQ(RedPixels(dialog->view->btnDone), 0);
}

// A title longer than the frame is wide, an item's long name on a phone held upright, reads whole
// on more lines instead of running past the frame's edge.
TEST_F(DialogBase, ALongTitleReadsWholeOnAPhoneHeldUpright)
{
    screen->resize(480, 854);
    SampleDialog* dialog = Open();
    dialog->view->lblTitle->setText(
        QStringLiteral("Operating Schedule for Occupancy Sensor, ceiling, 2 zones, low voltage with daylight harvesting"));
    ASSERT_TRUE(WaitFor([&] { return dialog->view->lblTitle->height() > TSubViewFrame::kTitleHeight; }))
        << dialog->view->lblTitle->height();
    const QStringList cut = readabletexts::CutTexts(*dialog->view);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    EXPECT_TRUE(dialog->view->btnDone->isVisible());
}

// The screen beneath shows through the grey beside the frame exactly as the half-transparent grey
// drawn over it gives, also after it changes there while the dialog is open.
TEST_F(DialogBase, TheScreenBesideTheFrameShowsGreyedAlsoAfterItChanges)
{
    auto* sign = new QLabel(QStringLiteral("Beneath"), screen);
    sign->setGeometry(0, 0, 200, 28);
    sign->setStyleSheet(QStringLiteral("background-color: #3070C0; color: white;"));
    sign->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    const auto paintNow = [&] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(screen, QEvent::UpdateRequest);
    };
    paintNow();
    const QRect frame(40, 30, 720, 540);
    const auto greyed = [&](QImage picture) {
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QColor(128, 128, 128, 128));
        return picture;
    };
    const auto besideFrameMatches = [&](const QImage& expected) {
        const QImage shown = screen->grab().toImage();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!frame.contains(x, y) && shown.pixel(x, y) != expected.pixel(x, y))
                    return false;
        return true;
    };

    QImage beneath = screen->grab().toImage();
    Open();
    paintNow();
    EXPECT_TRUE(besideFrameMatches(greyed(beneath)));

    sign->setStyleSheet(QStringLiteral("background-color: #C03030; color: white;"));
    sign->setText(QStringLiteral("Changed"));
    QPainter(&beneath).drawImage(sign->pos(), sign->grab().toImage());
    EXPECT_TRUE(TurnsUntil([&] {
        paintNow();
        return besideFrameMatches(greyed(beneath));
    }));
}

// A dialog opened over another's frame keeps the stack: its grey covers the whole screen, the
// dialog beneath and a button that floats over the screen alike, at every size; its frame takes its
// share of the frame beneath, which stays drawn, greyed, around it; a tap beside it, wherever it
// falls, closes it alone.
TEST_F(DialogBase, ADialogOverAnotherGreysAllBeneathItAndATapBesideItClosesItAlone)
{
    auto* floating = new QLabel(QStringLiteral("+"), screen);  // beside the lower dialog's frame
    floating->setGeometry(765, 572, 30, 26);
    floating->setStyleSheet(QStringLiteral("background-color: #287D25; color: white;"));
    floating->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    QPointer<SampleDialog> lower = Open(TLayerClick::Done, false);
    std::vector<TDialogResult> upperResults;
    const auto openUpper = [&] {
        auto* upper = new SampleDialog(lower, TLayerClick::Done, false);
        upper->OnClose = [&](TSubControllerBase&, TDialogResult result) { upperResults.push_back(result); };
        upper->Present(lower->view);
        return QPointer<SampleDialog>(upper);
    };
    // A tap where a finger lands: on whatever lies on top there.
    const auto tapAt = [&](QPoint at) {
        QWidget* top = screen->childAt(at);
        ASSERT_NE(top, nullptr);
        ClickAt(top, top->mapFrom(screen.data(), at));
    };
    const auto paintNow = [&] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(screen, QEvent::UpdateRequest);
    };

    paintNow();
    QImage beneath = screen->grab().toImage();
    QPointer<SampleDialog> upper = openUpper();
    paintNow();
    const QRect lowerFrame(40, 30, 720, 540);
    ASSERT_EQ(lower->view->geometry(), lowerFrame);
    EXPECT_EQ(upper->background()->geometry(), screen->rect());
    EXPECT_EQ(upper->background()->parentWidget(), screen.data());
    EXPECT_EQ(upper->view->geometry(), QRect(76, 57, 648, 486));
    EXPECT_TRUE(lower->view->isVisible());
    QPainter(&beneath).fillRect(beneath.rect(), QColor(128, 128, 128, 128));
    const QImage shown = screen->grab().toImage();
    int unlike = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            unlike += !upper->view->geometry().contains(x, y) && shown.pixel(x, y) != beneath.pixel(x, y);
    EXPECT_EQ(unlike, 0) << "pixels beside the upper frame not greyed once more";
    for (const QPoint at : {QPoint(780, 585), QPoint(50, 40)})
        EXPECT_EQ(screen->childAt(at), upper->background()) << at.x() << "," << at.y();

    screen->resize(1000, 700);  // turning the device
    EXPECT_EQ(upper->background()->geometry(), screen->rect());
    const QRect turned = lower->view->geometry();
    EXPECT_EQ(upper->view->size(), QSize(qRound(turned.width() * 0.9), qRound(turned.height() * 0.9)));
    EXPECT_LE((upper->view->geometry().center() - turned.center()).manhattanLength(), 1);
    screen->resize(800, 600);

    const struct {
        const char* where;
        QPoint at;
    } taps[] = {{"beside both frames", {5, 5}}, {"on the lower frame", {50, 40}}, {"on the floating button", {780, 585}}};
    for (const auto& [where, at] : taps) {
        SCOPED_TRACE(where);
        upperResults.clear();
        if (!upper)
            upper = openUpper();
        tapAt(at);
        EXPECT_EQ(upperResults, std::vector<TDialogResult>{TDialogResult::Done});
        EXPECT_TRUE(TurnsUntil([&] { return upper.isNull(); }));
        ASSERT_FALSE(lower.isNull());
        EXPECT_FALSE(lower->IsClosed());
        EXPECT_TRUE(results.empty());
    }
    tapAt({5, 5});
    EXPECT_EQ(results, std::vector<TDialogResult>{TDialogResult::Done});
    EXPECT_TRUE(TurnsUntil([&] { return lower.isNull(); }));
}

TEST_F(DialogBase, EveryWayOutClosesOnceWithItsResultAndFreesTheDialogAfterOnClose)
{
    struct Case {
        const char* way;
        TLayerClick layerClick;
        bool withCancel;
        std::function<void(SampleDialog&)> act;
        std::optional<TDialogResult> result;  // none: the dialog stays open
    };
    const QPoint beside(5, 5);
    const std::vector<Case> cases = {
        {"Done", TLayerClick::Cancel, true, [](SampleDialog& d) { QTest::mouseClick(d.view->btnDone, Qt::LeftButton); }, TDialogResult::Done},
        {"Cancel", TLayerClick::Cancel, true, [](SampleDialog& d) { QTest::mouseClick(d.view->btnCancel, Qt::LeftButton); }, TDialogResult::Cancel},
        {"Escape", TLayerClick::Done, true, [](SampleDialog& d) { QTest::keyClick(d.background(), Qt::Key_Escape); }, TDialogResult::Cancel},
        {"Escape on a button", TLayerClick::Cancel, true, [](SampleDialog& d) { QTest::keyClick(d.view->btnDone, Qt::Key_Escape); }, TDialogResult::Cancel},
        {"Escape without Cancel", TLayerClick::Done, false, [](SampleDialog& d) { QTest::keyClick(d.background(), Qt::Key_Escape); }, TDialogResult::Done},
        {"Escape where nothing closes", TLayerClick::Nothing, false, [](SampleDialog& d) { QTest::keyClick(d.background(), Qt::Key_Escape); }, std::nullopt},
        {"click beside, cancels", TLayerClick::Cancel, true, [&](SampleDialog& d) { ClickAt(d.background(), beside); }, TDialogResult::Cancel},
        {"click beside, as Done", TLayerClick::Done, false, [&](SampleDialog& d) { ClickAt(d.background(), beside); }, TDialogResult::Done},
        {"click beside, ignored", TLayerClick::Nothing, true, [&](SampleDialog& d) { ClickAt(d.background(), beside); }, std::nullopt},
        {"click on the frame", TLayerClick::Cancel, true, [](SampleDialog& d) { ClickAt(d.view, QPoint(100, 100)); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        results.clear();
        QPointer<SampleDialog> dialog = Open(c.layerClick, c.withCancel);
        EXPECT_EQ(dialog->view->btnCancel->isVisibleTo(dialog->view), c.withCancel);
        c.act(*dialog);
        if (!c.result) {
            EXPECT_TRUE(results.empty());
            EXPECT_FALSE(dialog->IsClosed());
            delete dialog.data();
            continue;
        }
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], *c.result);
        EXPECT_EQ(changedWhenClosed, *c.result == TDialogResult::Done);
        // Still there right after OnClose, disabled, so nothing reaches it twice.
        ASSERT_FALSE(dialog.isNull());
        EXPECT_FALSE(dialog->background()->isEnabled());
        dialog->Done();
        dialog->Cancel();
        EXPECT_EQ(results.size(), 1u);
        QPointer<QWidget> layer = dialog->background();
        EXPECT_TRUE(TurnsUntil([&] { return dialog.isNull(); }));
        EXPECT_TRUE(layer.isNull());
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(DialogBase, DoneWithInvalidInputKeepsTheDialogOpenAndUsable)
{
    QPointer<SampleDialog> dialog = Open();
    dialog->valid = false;
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(dialog->IsClosed());
    EXPECT_TRUE(dialog->background()->isEnabled());
    EXPECT_TRUE(dialog->view->btnDone->isEnabled());

    dialog->valid = true;
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(results, std::vector<TDialogResult>{TDialogResult::Done});
    EXPECT_TRUE(TurnsUntil([&] { return dialog.isNull(); }));
}

// A closing dialog hands the keys back to the control that held them when it opened, never to the
// first control of the window (a back arrow that a Space would press); refused input keeps them in
// the dialog.
TEST_F(DialogBase, TheKeysGoBackToWhereTheUserWorkedWhenTheDialogCloses)
{
    auto* back = new QPushButton(QStringLiteral("Back"), screen);
    auto* field = new QLineEdit(screen);
    field->move(0, 100);
    back->show();
    field->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    for (const bool done : {true, false}) {
        SCOPED_TRACE(done ? "Done" : "Cancel");
        field->setFocus();
        QPointer<SampleDialog> dialog = Open();
        EXPECT_TRUE(dialog->background()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == dialog->background());
        dialog->valid = false;
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
        ASSERT_FALSE(dialog->IsClosed());
        EXPECT_TRUE(dialog->background()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == dialog->background());
        dialog->valid = true;
        QTest::mouseClick(done ? dialog->view->btnDone : dialog->view->btnCancel, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), field);
        ASSERT_TRUE(TurnsUntil([&] { return dialog.isNull(); }));
        EXPECT_EQ(QApplication::focusWidget(), field);
    }
}

TEST_F(DialogBase, RaisingSlotsBecomeMessagesAndTheProgramGoesOn)
{
    // A slot of a screen.
    TCorvaneButton button(screen);
    int calls = 0;
    connectGuarded(&button, &QPushButton::clicked, screen.data(), [&] {
        ++calls;
        throw std::runtime_error("The list could not be read.");
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(messages.messages, QStringList({"The list could not be read.", "The list could not be read."}));
    messages.messages.clear();

    // Done's own work raises: the dialog stays open and can still be cancelled.
    QPointer<SampleDialog> dialog = Open();
    dialog->raiseOnAccept = true;
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(messages.messages, QStringList{"The value could not be stored."});
    EXPECT_FALSE(dialog->IsClosed());
    QTest::mouseClick(dialog->view->btnCancel, Qt::LeftButton);
    EXPECT_EQ(results, std::vector<TDialogResult>{TDialogResult::Cancel});
    EXPECT_TRUE(TurnsUntil([&] { return dialog.isNull(); }));

    // The opener's close handler raises: shown, and the dialog is freed all the same.
    messages.messages.clear();
    dialog = Open();
    dialog->OnClose = [](TSubControllerBase&, TDialogResult) { throw std::runtime_error("The area could not be saved."); };
    QTest::keyClick(dialog->background(), Qt::Key_Escape);
    EXPECT_EQ(messages.messages, QStringList{"The area could not be saved."});
    EXPECT_TRUE(TurnsUntil([&] { return dialog.isNull(); }));
}

// A dialog that keeps its frame leaves it, once closed, hidden and answering to no name on the
// screen; only the next dialog of its class takes it, enabled and placed as a new one, and the
// screen takes it along when it goes. A dialog freed while open takes its frame with it.
TEST_F(DialogBase, AKeptFrameWaitsOutOfReachForTheNextDialogOfItsClassAndGoesWithTheScreen)
{
    using Keeping = KeepingDialog<1>;
    const auto open = [this]<class Dialog>(Dialog* dialog) {
        dialog->OnClose = [this](TSubControllerBase&, TDialogResult result) { results.push_back(result); };
        dialog->Present(screen);
        return QPointer<Dialog>(dialog);
    };
    const auto openKeeping = [&] { return open(new Keeping(screen)); };
    QPointer<Keeping> first = openKeeping();
    EXPECT_FALSE(first->refilled);
    QPointer<TSubViewFrame> frame = first->view;
    QPointer<QWidget> layer = first->background();
    QTest::mouseClick(first->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(TurnsUntil([&] { return first.isNull(); }));
    ASSERT_FALSE(layer.isNull());
    EXPECT_FALSE(layer->isVisible());
    for (const char* name : {"background", "Rectangle1", "lblTitle", "content", "btnDone", "btnCancel"})
        EXPECT_EQ(screen->findChild<QObject*>(QLatin1String(name)), nullptr) << name;

    QPointer<SampleDialog> other = Open();
    EXPECT_NE(other->view, frame.data());
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("btnDone")), other->view->btnDone);
    QTest::mouseClick(other->view->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(TurnsUntil([&] { return other.isNull(); }));
    // Another class that keeps its frame builds its own and leaves it beside the first.
    QPointer<KeepingDialog<2>> otherKind = open(new KeepingDialog<2>(screen));
    EXPECT_FALSE(otherKind->refilled);
    EXPECT_NE(otherKind->view, frame.data());
    QTest::mouseClick(otherKind->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(TurnsUntil([&] { return otherKind.isNull(); }));

    screen->resize(400, 1000);  // turned while the frame waits
    QPointer<Keeping> second = openKeeping();
    EXPECT_TRUE(second->refilled);
    EXPECT_EQ(second->view, frame.data());
    EXPECT_EQ(second->view->content->findChildren<QLabel*>().size(), 1);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->isEnabled());
    EXPECT_TRUE(second->view->btnDone->isEnabled());
    EXPECT_EQ(layer->geometry(), screen->rect());
    EXPECT_EQ(second->view->geometry(), QRect(20, 50, 360, 900));
    EXPECT_EQ(screen->findChild<QWidget*>(QStringLiteral("btnDone")), second->view->btnDone);
    QTest::keyClick(layer, Qt::Key_Escape);
    EXPECT_EQ(results, (std::vector<TDialogResult>{TDialogResult::Done, TDialogResult::Cancel, TDialogResult::Done, TDialogResult::Cancel}));
    ASSERT_TRUE(TurnsUntil([&] { return second.isNull(); }));
    EXPECT_FALSE(layer.isNull());

    QPointer<Keeping> freedOpen = openKeeping();
    EXPECT_TRUE(freedOpen->refilled);
    delete freedOpen.data();
    EXPECT_TRUE(layer.isNull());

    QPointer<Keeping> last = openKeeping();
    EXPECT_FALSE(last->refilled);
    layer = last->background();
    QTest::mouseClick(last->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(TurnsUntil([&] { return last.isNull(); }));
    ASSERT_FALSE(layer.isNull());
    delete screen.data();
    EXPECT_TRUE(layer.isNull());
}

TEST_F(DialogBase, AScreenThatGoesTakesItsOpenDialogWithIt)
{
    QPointer<SampleDialog> dialog = Open();
    QPointer<QWidget> layer = dialog->background();
    delete screen.data();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(layer.isNull());
    EXPECT_TRUE(results.empty());
}

}
