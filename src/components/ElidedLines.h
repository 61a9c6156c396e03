// A text wrapped onto the lines a box holds, the last of them ending in an ellipsis when more follows.
#pragma once

#include <QFont>
#include <QString>

// `text` wrapped at word boundaries to `width` in `font`, at most `lines` lines (at least one),
// joined by line breaks; when the text runs on past them, the last ends in "…".
QString ElidedLines(const QString& text, const QFont& font, qreal width, int lines);
