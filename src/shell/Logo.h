// The program's pictures drawn in code: the word mark for the splash and the small side-bar logo.
#pragma once

#include <QPixmap>

// The word mark "QIRA" on a transparent ground, scaled to fit the size.
QPixmap LogoPicture(const QSize& size);
