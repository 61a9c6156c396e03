// The scale of the window's layout: on a small screen of high density the layout is shrunk by the
// screen's scale, so it shows as much as on a larger screen. The value is shared with the control
// mover, whose margin is given in unscaled units.
#pragma once

#include <QSize>

// The rule: 1 / screenScale when the screen scale is above 1, its density is known and its
// physical diagonal (physicalPixels / pixelsPerInch) is under 6 inches; else 1.
double LayoutScaleFor(double screenScale, double pixelsPerInch, QSize physicalPixels);

// The layout scale of the run; 1.0 until set.
double LayoutScale();
void SetLayoutScale(double scale);

// Reads the primary screen's metrics (through a short-lived GUI application, as Qt offers them
// only there) and, when the rule shrinks the layout and the user set no scale factor of their
// own, makes it Qt's scale factor for every widget of the application created next. Call before
// the application object is made; a later change of screen or size takes effect at the next start.
// Answers the layout scale, also stored for LayoutScale().
double ApplyLayoutScaleBeforeStart(int argc, char** argv);
