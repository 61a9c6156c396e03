// The application's style book: the named styles the custom controls build their objects from,
// and the Qt style sheet (assets/qira.qss) that gives the standard widgets (edits, number boxes,
// combo boxes, lists) the same look.
#pragma once

#include "components/StyleObjects.h"

#include <functional>
#include <memory>

class QWidget;

namespace StyleBook {
using TStyleBuilder = std::function<std::unique_ptr<TStyleObject>()>;

// A new tree of the named style, or null when the book has no such style.
std::unique_ptr<TStyleObject> Build(const QString& styleName);
// Adds or replaces a style (an empty builder removes it).
void Register(const QString& styleName, TStyleBuilder builder);

// The least width and height of whatever a finger taps (with the area that answers the tap), and
// of a tap target in a popup, which lies over the screen and is met with less care.
constexpr int kFingerSide = 40;
constexpr int kPopupFingerSide = 44;

// The one text face of the program (installed with the fonts-liberation2 package); every control
// takes it from the application font. Icon glyphs keep their own face (kIconFontFamily).
inline const QString kTextFontFamily = QStringLiteral("Liberation Sans");

// Makes kTextFontFamily the application font's family and the finger style (components/FingerStyle.h)
// the application's style. Call it before the first control is made: a control that set a font of
// its own copied the face it had then.
void InstallApplicationLook();

// The style sheet text of assets/qira.qss.
QString StyleSheet();
// Gives the window (and so every control inside it) the style sheet and the application font.
void Install(QWidget* window);
}
