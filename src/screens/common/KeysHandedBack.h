// Where the keys go when the part of a screen that holds them is about to be disabled, hidden or
// freed (a popup's Done, a dialog closing).
#pragma once

class QWidget;

// When the keyboard focus lies in `leaving`, it goes to `to` (where the user was working) when that
// can take it, else nowhere: never on to the next control of the window's tab order, which is the
// header's back arrow, so that a Space typed next leaves no screen.
void HandKeysBack(const QWidget& leaving, QWidget* to);
