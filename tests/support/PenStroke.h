// A pen stroke across a canvas, as a finger draws it: press, four moves, release; and a signature
// across the page a signing canvas shows.
#pragma once

#include "components/ImagePaintBox.h"

#include <QPoint>
#include <QTest>
#include <QWidget>

inline void PenStroke(QWidget* canvas, QPoint from, QPoint to)
{
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(canvas, from + (to - from) * step / 4);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
}

// From a fifth to four fifths of the shown page's width, wherever the canvas places the page.
inline void SignatureStroke(TImagePaintBox* canvas)
{
    const QRectF shown = canvas->Fit().shown;
    const auto at = [&](double x, double y) { return (shown.topLeft() + QPointF(x * shown.width(), y * shown.height())).toPoint(); };
    PenStroke(canvas, at(0.2, 0.5), at(0.8, 0.6));
}
