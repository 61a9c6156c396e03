// The control mover with a keyboard the test shows and hides: what moves, by how much, and that
// everything returns when the keyboard goes or the view changes.
#include "shell/ClientAlign.h"
#include "shell/LayoutScale.h"
#include "shell/MainController.h"
#include "support/WaitFor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// With the form 1024 high, this puts the keyboard's top edge at 1024 - 400 = 624, the line from
// which the expected shifts below are measured.
constexpr int kKeyboardHeight = 400;

// A main window in miniature: a screen with loose edits, a screen with a scroll area, a popover.
class ControlMover : public ::testing::Test {
protected:
    // Widgets created later lie above their earlier siblings, so the gray background covers the
    // stack and the wait message covers both. The raw pointers in parts need no deletion, because
    // each widget ends up with a parent below the form.
    ControlMover()
    {
        form.resize(768, 1024);
        parts.form = &form;
        parts.layoutScaling = AlignedChild<TClientAlignedHost>(&form);
        parts.TCMain = AlignedChild<QStackedWidget>(parts.layoutScaling);
        plainScreen = new QWidget;
        scrollScreen = new QScrollArea;
        auto* content = new QWidget;
        // A scroll area leaves its widget's size alone by default, so the content stays 2000 high
        // and there is something to scroll.
        content->resize(768, 2000);
        scrolledEdit = Edit(content, 900);
        scrollScreen->setWidget(content);
        parts.TCMain->addWidget(plainScreen);
        parts.TCMain->addWidget(scrollScreen);
        parts.screenTabs = {{TViewEnum::Home, plainScreen}, {TViewEnum::CaseData, scrollScreen}};
        parts.rectGrayBackground = AlignedChild<QWidget>(parts.layoutScaling);
        parts.tcPopOver = new QStackedWidget(parts.rectGrayBackground);
        parts.popoverTabs = {{TViewEnum::PopMeasureInfo, new QWidget}};
        parts.tcPopOver->addWidget(parts.popoverTabs[TViewEnum::PopMeasureInfo]);
        parts.rectWaitMessage = AlignedChild<QWidget>(parts.layoutScaling);
        parts.lblWaitMessage = new QLabel(parts.rectWaitMessage);
        controller = std::make_unique<TControllerMain>(parts, keyboard);
        // The form is shown before the tests run because isVisible() on a child is true only when
        // its ancestors are shown too.
        form.show();
        controller->GotoView(TViewEnum::Home);
    }

    template <class W>
    static W* AlignedChild(QWidget* parent)
    {
        auto* child = new W(parent);
        // The tests read this flag back: it is off while the mover holds a control out of place
        // and on again once the control returns.
        SetClientAligned(child, true);
        return child;
    }
    static QLineEdit* Edit(QWidget* parent, int y)
    {
        auto* edit = new QLineEdit(parent);
        edit->setGeometry(10, y, 200, 30);
        // A child added to a parent that is already visible stays hidden until it is shown itself.
        edit->show();
        return edit;
    }
    void ShowKeyboardFor(QWidget* focused)
    {
        // Focus comes first, since the signal carries only the keyboard's rectangle and does not
        // say which control is being typed in. The rectangle is in screen coordinates, hence
        // mapToGlobal.
        focused->setFocus();
        emit keyboard.KeyboardShown(QRect(form.mapToGlobal(QPoint(0, 1024 - kKeyboardHeight)), QSize(768, kKeyboardHeight)));
    }
    QWidget* Layout() const { return parts.layoutScaling; }
    // Whether a slide of the control is under way: the mover animates its position.
    static bool Sliding(QWidget* control)
    {
        // Only direct children count, so a slide of a control nested deeper is not taken for one
        // of this control. A finished animation may still be a child, which is why its state is
        // checked as well.
        const auto slides = control->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly);
        return std::any_of(slides.begin(), slides.end(),
                           [](QPropertyAnimation* slide) { return slide->state() == QAbstractAnimation::Running; });
    }

    // Members are destroyed in reverse order: the controller goes first, while the keyboard and
    // the form with its widgets still exist.
    TClientAlignedHost form;
    TMainViewParts parts;
    QWidget* plainScreen;
    QScrollArea* scrollScreen;
    QLineEdit* scrolledEdit;
    TVirtualKeyboard keyboard;
    std::unique_ptr<TControllerMain> controller;
};

TEST_F(ControlMover, EditBehindTheKeyboardSlidesTheLayoutUpOnceAndBack)
{
    QLineEdit* edit = Edit(plainScreen, 900);
    ShowKeyboardFor(edit);
    EXPECT_TRUE(controller->KeyboardVisible());
    // The edit's bottom is at 930, which is 306 below the keyboard's top. The margin of 30 and 2
    // more make the shift 338.
    const int shift = 900 + 30 - (1024 - kKeyboardHeight) + 30 + 2;
    ASSERT_TRUE(WaitFor([&] { return !Sliding(Layout()); }));
    EXPECT_EQ(Layout()->y(), -shift);
    EXPECT_FALSE(IsClientAligned(Layout()));

    ShowKeyboardFor(edit);  // the same edit again: nothing more moves
    // Checked without waiting, because a second slide would already be running when the signal
    // returns.
    EXPECT_FALSE(Sliding(Layout()));
    EXPECT_EQ(Layout()->y(), -shift);

    emit keyboard.KeyboardHidden();
    // The way back is not animated: the layout is at 0 as soon as the signal has been handled.
    EXPECT_EQ(Layout()->y(), 0);
    EXPECT_TRUE(IsClientAligned(Layout()));
    EXPECT_FALSE(controller->KeyboardVisible());
}

TEST_F(ControlMover, EditClearOfTheKeyboardByTheMarginDoesNotMove)
{
    struct Case {
        int editTop;
        int expectedShift;
    };
    // The keyboard's top is at 624; an edit must end 32 above it to stay put.
    for (Case c : {Case{100, 0}, Case{562, 0}, Case{563, 1}}) {
        SCOPED_TRACE(c.editTop);
        QLineEdit* edit = Edit(plainScreen, c.editTop);
        ShowKeyboardFor(edit);
        ASSERT_TRUE(WaitFor([&] { return !Sliding(Layout()); }));
        EXPECT_EQ(Layout()->y(), -c.expectedShift);
        // Hiding the keyboard returns the layout to 0, so the next case starts from rest. The edit
        // is deleted only after that.
        emit keyboard.KeyboardHidden();
        delete edit;
    }
}

TEST(LayoutScale, ShrinksTheLayoutOnlyOnSmallScreensOfHighDensity)
{
    struct Case {
        const char* name;
        double screenScale, pixelsPerInch;
        QSize pixels;
        double expected;
    };
    // Size is judged by the diagonal in inches: 1536 x 2048 pixels give 2560 / 326, about 7.85,
    // and 640 x 1136 give 1304 / 326, about 4. Where the layout shrinks, the result is 1 /
    // screenScale. With a density of 0 no diagonal can be worked out, and the scale stays 1.
    const Case cases[] = {
        {"tablet, about 7.85 inches", 2.0, 326, {1536, 2048}, 1.0},
        {"phone, about 4 inches", 2.0, 326, {640, 1136}, 0.5},
        {"screen scale exactly 1", 1.0, 326, {640, 1136}, 1.0},
        {"density unknown", 2.0, 0, {640, 1136}, 1.0},
        {"phone at scale 3", 3.0, 458, {1125, 2436}, 1.0 / 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(LayoutScaleFor(c.screenScale, c.pixelsPerInch, c.pixels), c.expected);
    }
}

TEST_F(ControlMover, MarginGrowsAsTheLayoutIsScaledDown)
{
    SetLayoutScale(0.5);
    QLineEdit* edit = Edit(plainScreen, 900);
    ShowKeyboardFor(edit);
    // At scale 0.5 the margin of 30 becomes 30 / 0.5 = 60, while the extra 2 stays as it is: 306 +
    // 60 + 2 = 368.
    const int shift = 900 + 30 - (1024 - kKeyboardHeight) + 60 + 2;
    const bool slid = WaitFor([&] { return !Sliding(Layout()); });
    // The scale outlives the test, so it is put back before the assertion, which would leave the
    // function on failure and pass 0.5 on to later tests.
    SetLayoutScale(1.0);
    ASSERT_TRUE(slid);
    EXPECT_EQ(Layout()->y(), -shift);
}

TEST_F(ControlMover, CaretLineOfAMemoDecidesTheShift)
{
    auto* memo = new QPlainTextEdit(plainScreen);
    memo->setGeometry(10, 500, 400, 400);  // reaches far into the keyboard, but the caret is on top
    memo->show();
    ShowKeyboardFor(memo);
    // Without focus on the memo nothing would move either, and the check below would pass for the
    // wrong reason.
    ASSERT_EQ(form.focusWidget(), memo);
    ASSERT_TRUE(WaitFor([&] { return !Sliding(Layout()); }));
    EXPECT_EQ(Layout()->y(), 0);
}

TEST_F(ControlMover, ViewSwitchPutsMovedControlsBackAtOnce)
{
    ShowKeyboardFor(Edit(plainScreen, 900));
    // Any movement is enough here: the view is meant to change while the slide may still be under
    // way.
    ASSERT_TRUE(WaitFor([&] { return Layout()->y() < 0; }));

    controller->GotoView(TViewEnum::CaseData);
    EXPECT_EQ(Layout()->y(), 0);
    EXPECT_TRUE(IsClientAligned(Layout()));
    EXPECT_FALSE(controller->KeyboardVisible());
    EXPECT_FALSE(Sliding(Layout())) << "a slide still running would move it again";
    EXPECT_EQ(Layout()->y(), 0);
}

TEST_F(ControlMover, EditInAScrollAreaScrollsItIntoView)
{
    controller->GotoView(TViewEnum::CaseData);
    // Taken before the keyboard appears, because the scrolling changes this position.
    const int editTop = scrolledEdit->mapTo(&form, QPoint(0, 0)).y();
    ShowKeyboardFor(scrolledEdit);
    // The page may stay (the content is long enough); the area scrolls the edit above the keyboard.
    const int maxTop = 0 + 2000 - kKeyboardHeight - 4;
    // With an area 1024 high and the edit at 900 this is 976 + 30 - (1596 - 900) = 310. The edit
    // then ends at 620, just above the keyboard's top at 624.
    const int expectedScroll = (2000 - scrollScreen->height()) + 30 - (maxTop - editTop);
    EXPECT_EQ(scrollScreen->verticalScrollBar()->value(), expectedScroll);
    EXPECT_LT(scrolledEdit->mapTo(&form, QPoint(0, 0)).y() + 30, 1024 - kKeyboardHeight);
    // For an edit in a scroll area the stack is the control to watch, not the whole layout.
    ASSERT_TRUE(WaitFor([&] { return !Sliding(parts.TCMain); }));
    EXPECT_EQ(parts.TCMain->y(), 0);

    emit keyboard.KeyboardHidden();
    EXPECT_EQ(scrollScreen->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(IsClientAligned(parts.TCMain));
}

TEST_F(ControlMover, PopoverCoversTheScreenItWasOpenedFrom)
{
    controller->GotoView(TViewEnum::CaseData);
    controller->GotoView(TViewEnum::PopMeasureInfo);
    // Opening a popover leaves the page below it current; going to an ordinary view afterwards
    // closes the popover and changes the page.
    EXPECT_EQ(parts.TCMain->currentWidget(), scrollScreen);
    EXPECT_TRUE(parts.rectGrayBackground->isVisible());

    controller->GotoView(TViewEnum::Home);
    EXPECT_FALSE(parts.rectGrayBackground->isVisible());
    EXPECT_EQ(parts.TCMain->currentWidget(), plainScreen);

    EXPECT_THROW(controller->GotoView(TViewEnum::None), std::runtime_error);
}

TEST_F(ControlMover, WaitMessageShowsItsTextAndHides)
{
    controller->ShowWaitMessage("Saving");
    EXPECT_TRUE(parts.rectWaitMessage->isVisible());
    EXPECT_EQ(parts.lblWaitMessage->text(), "Saving");
    controller->HideWaitMessage();
    EXPECT_FALSE(parts.rectWaitMessage->isVisible());
}

}
