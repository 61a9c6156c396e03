// The count strip laid under (or over) a list row: step buttons -10, -1, +1, +10 around a number
// edit, Done and an optional Edit... button. A tap beside it is told and goes no further.
#pragma once

#include "components/StyleBook.h"

#include <QFrame>

class QLineEdit;
class TCorvaneButton;

class TfrmItemCount : public QFrame {
    Q_OBJECT
public:
    explicit TfrmItemCount(QWidget* parent = nullptr);

    // Every button takes a fingertip, as in a popup; the strip holds them with a margin above and below.
    static constexpr int kFingerSide = StyleBook::kPopupFingerSide;
    static constexpr int kDesignHeight = kFingerSide + 20;
    // Counts are multiplied by area counts: four digits keep every product far from overflowing.
    static constexpr int kMaxDigits = 4;
    static constexpr int kMaxCount = 9999;

    // Adds the tapped button's step to the number (a text that is no number counts as 0), kept
    // between 0 and the largest count.
    void CorvaneButton1Click(int step);
    // The number in the edit; `fallback` when it is none.
    int Count(int fallback) const;

    TCorvaneButton* CorvaneButton1;  // -10
    TCorvaneButton* CorvaneButton3;  // -1
    QLineEdit* edtCount;
    TCorvaneButton* CorvaneButton2;  // +1
    TCorvaneButton* CorvaneButton4;  // +10
    TCorvaneButton* btnDone;
    TCorvaneButton* btnEdit;

signals:
    // A tap in the popup's window outside the popup ended, having reached nothing; the screen
    // closes the popup without adding.
    void TappedBeside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A tap that began beside the popup is under way: its release is taken too.
    bool tapBeside = false;
};
