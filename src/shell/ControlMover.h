// Keeps the focused input visible above the virtual keyboard: slides the enclosing scroll area's
// page or the whole layout up while the keyboard is shown and puts everything back afterwards.
#pragma once

#include <QHash>
#include <QObject>
#include <QPropertyAnimation>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

// The keyboard's appearance: shown with its rectangle in screen coordinates, or hidden.
class TVirtualKeyboard : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void KeyboardShown(const QRect& screenBounds);
    void KeyboardHidden();
};

// The platform's input method as the keyboard.
class TInputMethodKeyboard final : public TVirtualKeyboard {
    Q_OBJECT
public:
    explicit TInputMethodKeyboard(QObject* parent = nullptr);

private:
    void Report();
};

class TControlMover : public QObject {
    Q_OBJECT
public:
    // Chooses the control to move for the focused one.
    using GetMoveControl = std::function<QWidget*(TControlMover& mover, QWidget* focused)>;

    TControlMover(QWidget* form, TVirtualKeyboard& keyboard);

    GetMoveControl OnGetMoveControl;
    bool KeyboardVisible() const { return keyboardVisible; }

    void SlideControl();
    // Puts every moved control back (animated when `slide`) and forgets the keyboard.
    void Reset(bool slide);

private:
    struct TSaveProperties {
        QPointer<QWidget> Control;
        bool Align = false;
        int Position = 0;
        bool firstCall = true;
        QPoint viewPortPosition;
    };

    void KeyboardShown(const QRect& screenBounds);
    TSaveProperties& SaveEntryFor(QWidget* control);
    int ShiftOfFocusedControl() const;
    void MoveTo(QWidget* control, int y, bool animate);

    QWidget* Form;
    std::vector<TSaveProperties> FSaveProps;
    int currentSavePropsIndex = -1;
    QRect FVKBounds;
    bool keyboardVisible = false;
    QPointer<QWidget> LastFocusedControl;
    QHash<QWidget*, QPointer<QPropertyAnimation>> slides;  // the running slide of each moved control
};
