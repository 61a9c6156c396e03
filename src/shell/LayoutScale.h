// The scale of the window's layout: on a small screen of high density the layout is shrunk by the
// screen's scale, so it shows as much as on a larger screen. The value is shared with the control
// mover, whose margin is given in unscaled units.
#pragma once

#include <QSize>
#include <optional>

class QScreen;

// What a screen says of itself: its scale (device pixels per layout unit), its density and its
// size in device pixels.
struct TDisplayMetrics {
    double screenScale = 1.0;
    double pixelsPerInch = 0;
    QSize physicalPixels;
};

// The rule: 1 / screenScale when the screen scale is above 1, its density is known and its
// physical diagonal (physicalPixels / pixelsPerInch) is under 6 inches; else 1.
double LayoutScaleFor(double screenScale, double pixelsPerInch, QSize physicalPixels);

// The two scales after the window's resize rule has run once.
struct TLayoutScales {
    double LayoutScale = 1.0;  // the run's value, shared with the control mover
    double layout = 1.0;       // the scale of the layout itself
};

// One run of the resize rule, from the layout's scale before it: LayoutScale starts again at 1;
// without metrics nothing else happens; when the screen is small and dense both become
// 1 / screenScale; otherwise the layout keeps the scale it had.
TLayoutScales ResizeLayoutScales(const std::optional<TDisplayMetrics>& metrics, double layoutBefore);

// The metrics of a screen in its own device pixels: a scale factor of the run's (QT_SCALE_FACTOR,
// which may be the layout scale itself) is taken back out. None without a screen.
std::optional<TDisplayMetrics> DisplayMetricsOf(const QScreen* screen);

// The layout scale of the run; 1.0 until set.
double LayoutScale();
void SetLayoutScale(double scale);

// Reads the primary screen's metrics (through a short-lived GUI application, as Qt offers them
// only there) and, when the rule shrinks the layout and the user set no scale factor of their
// own, makes it Qt's scale factor for every widget of the application created next. Call before
// the application object is made: Qt fixes its scale factor for the run then. The main window
// runs the rule again on every resize. Answers the layout scale, also stored for LayoutScale().
double ApplyLayoutScaleBeforeStart(int argc, char** argv);
