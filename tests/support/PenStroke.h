// A pen stroke across a canvas, as a finger draws it: press, four moves, release.
#pragma once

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
