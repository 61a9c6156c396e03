// A pen stroke across a canvas, as a finger draws it: press, four moves, release; and a signature
// across the page a signing canvas shows.
#pragma once

#include "components/ImagePaintBox.h"

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Qt Test sends an event aimed at (0, 0) to the middle of the control, so no point of the stroke
// may be (0, 0).
inline void PenStroke(QWidget* canvas, QPoint from, QPoint to)
{
    const auto aimed = [](QPoint point) {
        if (point.isNull())
            ADD_FAILURE() << "a pen stroke aimed at (0, 0) lands in the middle of the canvas";
        return point;
    };
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, aimed(from));
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(canvas, aimed(from + (to - from) * step / 4));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, aimed(to));
}

// From a fifth to four fifths of the shown page's width, wherever the canvas places the page.
inline void SignatureStroke(TImagePaintBox* canvas)
{
    const QRectF shown = canvas->Fit().shown;
    const auto at = [&](double x, double y) { return (shown.topLeft() + QPointF(x * shown.width(), y * shown.height())).toPoint(); };
    PenStroke(canvas, at(0.2, 0.5), at(0.8, 0.6));
}
