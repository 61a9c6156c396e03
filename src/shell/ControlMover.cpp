/*
 * Turns the input method's signals into keyboard rectangles on the screen and moves content so
 * that the focused control stays above them. Each report of a shown keyboard stores its bounds in
 * form coordinates; a newly focused control then picks what to move, has that control's state
 * saved once, and starts the slide. Inside a scroll area the enclosing stacked page and the scroll
 * bar move; other content moves directly. Reset plays the saved entries back and empties them,
 * after which rest positions are taken afresh.
 */
#include "shell/ControlMover.h"

#include "shell/ClientAlign.h"
#include "shell/LayoutScale.h"
#include "app/MessageService.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QWindow>

namespace {
constexpr int kMargin = 30;  // in unscaled units: see Margin()
constexpr int kSlideMilliseconds = 100;

// The margin kept between the focused control and the keyboard. The whole widget tree is scaled
// by the layout scale (Qt's scale factor), so geometry here is already in layout units; only the
// margin, given for an unscaled layout, is converted.
int Margin()
{
    // A scale of 0.5 turns the 30 into 60.
    return qRound(kMargin / LayoutScale());
}

template <class T>
T* NearestAncestor(QWidget* widget)
{
    for (QWidget* parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto* match = qobject_cast<T*>(parent))
            return match;
    return nullptr;
}

int ViewportY(const QScrollArea* area)
{
    return area->verticalScrollBar()->value();
}

// The caret line of a memo, in the memo's coordinates; empty for other controls.
QRect CaretRect(QWidget* control)
{
    // cursorRect() is relative to the viewport, so the viewport's offset inside the memo is added.
    if (auto* memo = qobject_cast<QTextEdit*>(control))
        return memo->cursorRect().translated(memo->viewport()->pos());
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->cursorRect().translated(memo->viewport()->pos());
    return {};
}
}

TInputMethodKeyboard::TInputMethodKeyboard(QObject* parent) : TVirtualKeyboard(parent)
{
    QInputMethod* inputMethod = QGuiApplication::inputMethod();
    connect(inputMethod, &QInputMethod::visibleChanged, this, &TInputMethodKeyboard::Report);
    connect(inputMethod, &QInputMethod::keyboardRectangleChanged, this, &TInputMethodKeyboard::Report);
}

void TInputMethodKeyboard::Report()
{
    QInputMethod* inputMethod = QGuiApplication::inputMethod();
    QWindow* window = QGuiApplication::focusWindow();
    if (!inputMethod->isVisible() || !window) {
        emit KeyboardHidden();
        return;
    }
    // Qt reports the rectangle in window coordinates, while the signal promises screen
    // coordinates.
    const QRect inWindow = inputMethod->keyboardRectangle().toRect();
    emit KeyboardShown(QRect(window->mapToGlobal(inWindow.topLeft()), inWindow.size()));
}

TControlMover::TControlMover(QWidget* form, TVirtualKeyboard& keyboard) : QObject(form), Form(form)
{
    connect(&keyboard, &TVirtualKeyboard::KeyboardShown, this,
            [this](const QRect& bounds) { RunGuarded([&] { KeyboardShown(bounds); }); });
    connect(&keyboard, &TVirtualKeyboard::KeyboardHidden, this, [this] { RunGuarded([this] { Reset(false); }); });
}

void TControlMover::KeyboardShown(const QRect& screenBounds)
{
    keyboardVisible = true;
    FVKBounds = QRect(Form->mapFromGlobal(screenBounds.topLeft()), screenBounds.size());
    QWidget* focused = Form->focusWidget();
    // The bounds above are refreshed even when the focus is unchanged, but nothing slides again
    // for the same control.
    if (!focused || focused == LastFocusedControl)
        return;
    LastFocusedControl = focused;
    QWidget* control = OnGetMoveControl ? OnGetMoveControl(*this, focused) : nullptr;
    TSaveProperties& entry = SaveEntryFor(control);
    // Saved only on the first visit: a second field in the same control would otherwise record the
    // already slid position as the place to return to. Alignment goes off before the slide, or a
    // resize of the host would snap the control back.
    if (entry.Control && entry.firstCall) {
        entry.Align = IsClientAligned(entry.Control);
        SetClientAligned(entry.Control, false);
        entry.Position = entry.Control->y();
        entry.firstCall = false;
    }
    SlideControl();
}

TControlMover::TSaveProperties& TControlMover::SaveEntryFor(QWidget* control)
{
    auto found = std::find_if(FSaveProps.begin(), FSaveProps.end(),
                              [control](const TSaveProperties& entry) { return entry.Control == control; });
    // The scroll position is taken when the entry is made, before this control is scrolled.
    // push_back may move the entries, hence the fresh iterator; the returned reference lasts only
    // until the next insertion.
    if (found == FSaveProps.end()) {
        TSaveProperties entry;
        entry.Control = control;
        if (auto* area = qobject_cast<QScrollArea*>(control))
            entry.viewPortPosition = QPoint(area->horizontalScrollBar()->value(), ViewportY(area));
        FSaveProps.push_back(entry);
        found = FSaveProps.end() - 1;
    }
    currentSavePropsIndex = int(found - FSaveProps.begin());
    return *found;
}

void TControlMover::SlideControl()
{
    if (!keyboardVisible || FSaveProps.empty())
        return;
    QWidget* control = FSaveProps[size_t(currentSavePropsIndex)].Control;
    if (!control)
        return;
    auto* area = qobject_cast<QScrollArea*>(control);
    if (!area) {
        MoveTo(control, control->y() - ShiftOfFocusedControl(), true);
        return;
    }
    // The page holding the scroll area slides; the scroll area scrolls the focused control into view.
    auto* page = NearestAncestor<QStackedWidget>(area);
    if (!page || !LastFocusedControl || !area->widget())
        return;
    const int contentHeight = area->widget()->height();
    const int areaTopInPage = area->mapTo(page, QPoint(0, 0)).y();
    // Taking out the page's offset and adding the scroll value gives a position unaffected by
    // earlier slides. With 1000 of content, the area 50 below the page's top and a keyboard of
    // 300, maxSBTotPos is 746: a control at 900 lifts the page to -154, while one at 600 leaves it
    // at 0 and reduces the scroll value by 146.
    const int totControlPos = LastFocusedControl->mapTo(Form, QPoint(0, 0)).y() - page->y() + ViewportY(area);
    const int maxSBTotPos = areaTopInPage + contentHeight - FVKBounds.height() - 4;
    if (std::none_of(FSaveProps.begin(), FSaveProps.end(), [page](const TSaveProperties& e) { return e.Control == page; })) {
        TSaveProperties entry;
        entry.Control = page;
        entry.firstCall = false;
        entry.Position = page->y();
        entry.Align = IsClientAligned(page);
        SetClientAligned(page, false);
        FSaveProps.push_back(entry);
    }
    MoveTo(page, std::min(0, maxSBTotPos - totControlPos), true);
    const int d = maxSBTotPos - totControlPos;
    int v = (contentHeight - area->height()) + Margin();
    if (d >= 0)
        v -= d;
    area->verticalScrollBar()->setValue(std::max(v, 0));
}

int TControlMover::ShiftOfFocusedControl() const
{
    QWidget* focused = LastFocusedControl;
    if (!focused)
        return 0;
    int top = focused->mapTo(Form, QPoint(0, 0)).y();
    int h = focused->height();
    const QRect caret = CaretRect(focused);
    if (caret.isValid()) {
        top += caret.top();
        h = caret.height() + 4;
    }
    // Outside a scroll area, a field at 600, 40 high, in a form of 800 with a keyboard of 300 and
    // a margin of 30 shifts by 600 + 40 - 500 + 30 + 2 = 172.
    int shift = top + h - (Form->height() - FVKBounds.height()) + Margin() + 2;
    if (auto* area = NearestAncestor<QScrollArea>(focused))
        shift += ViewportY(area);
    return std::max(shift, 0);
}

void TControlMover::MoveTo(QWidget* control, int y, bool animate)
{
    // A slide still running would go on writing pos and override the new target, so it stops
    // first, even for an unanimated move.
    if (QPropertyAnimation* running = slides.value(control))
        running->stop();
    const QPoint end(control->x(), y);
    if (!animate) {
        control->move(end);
        return;
    }
    auto* animation = new QPropertyAnimation(control, "pos", control);
    animation->setDuration(kSlideMilliseconds);
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->setEndValue(end);
    slides.insert(control, animation);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TControlMover::Reset(bool slide)
{
    keyboardVisible = false;
    // Forgetting the control lets the same one slide again when the keyboard next appears.
    LastFocusedControl = nullptr;
    // Backwards, so that a page, saved after its scroll area, returns first.
    for (auto entry = FSaveProps.rbegin(); entry != FSaveProps.rend(); ++entry) {
        QWidget* control = entry->Control;
        if (!control)
            continue;
        if (auto* area = qobject_cast<QScrollArea*>(control))
            area->verticalScrollBar()->setValue(entry->viewPortPosition.y());
        else if (!entry->firstCall)
            MoveTo(control, entry->Position, slide);
        if (!entry->firstCall)
            SetClientAligned(control, entry->Align);
    }
    FSaveProps.clear();
    currentSavePropsIndex = -1;
}
