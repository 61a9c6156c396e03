// Counts the pixels of a widget drawn in strong red: what a user reads as a red caption.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// Only the pixels `inset` or more from the widget's edges count: a red caption, not a red outline.
inline int RedPixels(QWidget* widget, int inset = 0)
{
    const QImage picture = widget->grab(widget->rect().adjusted(inset, inset, -inset, -inset)).toImage();
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            red += pixel.red() > 180 && pixel.green() < 90 && pixel.blue() < 90;
        }
    return red;
}
