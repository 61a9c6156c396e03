// The title bar at the top of most screens and dialogs: a green bar with a back button on the left,
// a title with up to two subtitle lines in the middle and an optional second button on the right.
#pragma once

#include "components/CorvaneButton.h"

#include <QFrame>
#include <QLabel>

class TNavigationHeader : public QFrame {
    Q_OBJECT
public:
    explicit TNavigationHeader(QWidget* parent = nullptr);

    QFrame* Rectangle1;
    TCorvaneImageButton* btnLeft;
    QWidget* Layout1;
    QLabel* lblTitle;
    QLabel* lblSubTitle;
    QLabel* lblSubSubTitle;
    TCorvaneImageButton* btnRight;

    // The bar's fill colour.
    TAlphaColor BarColor() const { return barColor; }
    void SetBarColor(TAlphaColor color);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TAlphaColor barColor = 0;
};
