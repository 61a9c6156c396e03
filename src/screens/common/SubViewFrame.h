// The frame every dialog shows on its grey layer: a pale yellow panel with a title row, the
// dialog's own controls in between, and a bottom row with touch-sized Done and Cancel buttons.
#pragma once

#include <QFrame>

class QLabel;
class TCorvaneButton;

class TSubViewFrame : public QFrame {
    Q_OBJECT
public:
    explicit TSubViewFrame(QWidget* parent = nullptr);

    static constexpr int kTitleHeight = 50;
    static constexpr int kButtonRowHeight = 60;
    // Big enough for a fingertip.
    static constexpr int kButtonWidth = 64;
    static constexpr int kButtonHeight = 40;
    static constexpr quint32 kCancelTextColor = 0xFFFF0000;

    QLabel* lblTitle;
    QWidget* content;  // the dialog's own controls
    TCorvaneButton* btnDone;
    TCorvaneButton* btnCancel;  // hidden in dialogs without Cancel
};
