// A text wrapped onto the lines a box holds, the last of them ending in an ellipsis when more follows.
#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// `text` wrapped at word boundaries to the width of `box` in `font`, as many lines as its height
// holds (at least one), joined by line breaks; when the text runs on past them, the last ends in "…".
QString ElidedLines(const QString& text, const QFont& font, const QSizeF& box);
