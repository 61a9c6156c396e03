// Where the main window opens: a tablet-sized screen is filled, a larger desktop gets a window of
// the tablet's shape, turned like the screen, that fits inside it.
#pragma once

#include <QRect>

class QWidget;

struct TWindowPlacement {
    QRect geometry;           // the window's client area within the screen's available geometry
    bool fillsScreen = false;  // the whole available area: the window opens maximised
};

// The placement on a screen whose available geometry (without task bars) is `available`.
TWindowPlacement InitialWindowPlacement(const QRect& available);

// Gives the window its placement on the screen it will show on; call before show().
void PlaceMainWindow(QWidget& window);
