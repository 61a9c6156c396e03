// The texts a widget draws where they can be seen: each run of text painted, top to bottom, left to
// right, leaving out the runs whose greater part the painter's clip hides, so that a line clipped
// away under the last one that fits counts as not shown.
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QStringList>
#include <QTextItem>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace drawntexts {

class Recorder final : public QPaintDevice {
public:
    explicit Recorder(QSize size) : size(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }

    // The texts shown, in reading order.
    QStringList Shown() const
    {
        auto runs = engine.runs;
        std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
            return a.box.top() != b.box.top() ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
        });
        QStringList texts;
        for (const Run& run : runs)
            texts << run.text;
        return texts;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return size.width();
        case PdmHeight: return size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 1000;
        }
    }

private:
    struct Run {
        QString text;
        QRectF box;  // in the device's coordinates
    };
    class Engine final : public QPaintEngine {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // Only the texts matter: every other drawing is let go.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        Type type() const override { return QPaintEngine::User; }
        void drawTextItem(const QPointF& origin, const QTextItem& item) override
        {
            const QRectF box(origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            QPainter* painter = this->painter();
            if (painter->hasClipping()) {
                const QRectF seen = painter->clipBoundingRect() & box;
                if (seen.height() * 2 < box.height())
                    return;
            }
            runs.push_back({item.text().trimmed(), painter->transform().mapRect(box)});
        }
        std::vector<Run> runs;
    };
    QSize size;
    mutable Engine engine;
};

// What `widget` shows of its texts when painted whole.
inline QStringList Shown(QWidget& widget)
{
    Recorder recorder(widget.size());
    widget.render(&recorder);
    return recorder.Shown();
}

}
