// The sketch pad of site drawings: pen strokes, rectangles, ellipses and labelled area links kept as
// vector entries, rendered into a backing bitmap at four times the control's resolution. With the
// View tool a drag pans the pad in whatever shows it.
#pragma once

#include "components/DrawingJson.h"
#include "components/PathData.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

// The pad's tool.
enum class TFunctionDraw { fdNone, fdPen, fdRectangle, fdEllipse, fdBitmapStamp, fdLinkArea, fdMoveArea };

class TPathDataEntry {
public:
    explicit TPathDataEntry(TPathDataEntryType type = TPathDataEntryType::path) : m_type(type) {}

    TPathDataEntryType pathType() const { return m_type; }
    TPathData& pathData() { return m_path; }
    const TPathData& pathData() const { return m_path; }

    float LineThickness = 0;
    TAlphaColor ForeGroundColor = 0;
    TAlphaColor BackGroundColor = 0;
    bool NoFill = false;
    TRectF BoundingRectangle;

private:
    TPathDataEntryType m_type;
    TPathData m_path;
};

struct TAreaLinkEntry {
    QString areaCompareID;
    QString name;
    TPointF position;
    TSizeF scale;
};

class TVectorPaintBox : public QWidget {
public:
    using TAreaLinkEvent = std::function<void(TVectorPaintBox& sender, TAreaLinkEntry& link)>;
    using TAddAreaLinkEvent = std::function<void(TVectorPaintBox& sender, Qt::MouseButton button,
                                                 Qt::KeyboardModifiers shift, float x, float y)>;
    using TNotifyEvent = std::function<void(TVectorPaintBox& sender)>;
    // How far the finger has moved from the point of the pad it grabbed, in control units.
    using TPanEvent = std::function<void(TVectorPaintBox& sender, QPointF moved)>;

    // Side of an area link's box, centred on its position.
    static constexpr float kAreaLinkBoxSize = 60;
    // The backing bitmap holds this many pixels per control unit...
    static constexpr float kBitmapScale = 4;
    // ...unless that would pass this many pixels; a larger pad renders at a smaller scale.
    static constexpr qint64 kMaxBitmapPixels = 36LL * 1000 * 1000;

    explicit TVectorPaintBox(QWidget* owner);

    TAlphaColor ForegroundColor() const { return m_fgColor; }
    void SetForegroundColor(TAlphaColor color);
    TAlphaColor BackgroundColor() const { return m_bgColor; }
    void SetBackgroundColor(TAlphaColor color);
    float Thickness() const { return m_thickness; }
    void SetThickness(float thickness);
    TFunctionDraw FuncDraw() const { return m_funcDraw; }
    void SetFuncDraw(TFunctionDraw tool) { m_funcDraw = tool; }
    bool NoFill() const { return m_noFill; }
    void SetNoFill(bool noFill) { m_noFill = noFill; }
    double FlatteningTolerance() const { return m_flatteningTolerance; }
    void SetFlatteningTolerance(double tolerance) { m_flatteningTolerance = tolerance; }
    void SetBitmapStamp(const QImage* stamp);

    TNotifyEvent OnChanged;
    TAddAreaLinkEvent OnAddAreaLinkClick;
    TAreaLinkEvent OnAreaLinkClick;
    // A drag with the View tool (fdNone): whatever shows the pad moves it so that the grabbed point
    // follows the finger. A drag is no tap: it opens no area link.
    TPanEvent OnPan;

    std::vector<std::unique_ptr<TAreaLinkEntry>> FLinkAreaEntries;
    std::vector<std::unique_ptr<TPathDataEntry>> FPathDataEntries;

    void ResizeBitmap();
    void DrawPathes();
    void AddAreaLink(const QString& compareID, const QString& name, TPointF position, TSizeF scale);
    bool IsAreaNameUnique(const QString& name) const;
    // The bottom right corner of everything the pad holds (strokes and shapes with their line, the
    // link boxes), in control units: the least size that shows all of it. Empty for an empty pad.
    QSizeF Extent() const;
    TDrawingDTO ToDTO() const;
    void FromDTO(const TDrawingDTO* data);

    void FillColor(TAlphaColor color);
    QByteArray SaveToJPEG() const;
    QImage SaveToBitmap() const { return m_bitmap; }
    QImage SaveToBitmap(int width, int height) const;
    void LoadFromBitmap(const QImage& image);
    void StampBitmap(float x, float y, const QImage* image);
    int GetWidth() const { return m_bitmap.width(); }
    int GetHeight() const { return m_bitmap.height(); }
    // Pixels of the backing bitmap per control unit (4 unless the pad is huge).
    float BitmapScale() const { return m_bitmapScale; }

    // Pointer input in control coordinates; the widget's mouse events call these.
    void MouseDown(TPointF point);
    void MouseMove(TPointF point);
    void MouseUp(TPointF point);
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool IsDrawingTool() const;
    void StartShape(TPointF point);
    void FinishShape(TPointF point);
    void UpdateCurrentEntry(TPointF point);
    void SimplifyLastPath();
    TAreaLinkEntry* LinkAt(TPointF point) const;
    void RenderEntries(QPainter& painter) const;

    bool m_drawing = false;
    QImage m_stamp;
    TFunctionDraw m_funcDraw = TFunctionDraw::fdPen;
    QImage m_bitmap;
    float m_bitmapScale = kBitmapScale;
    QRectF m_drawRect;
    TPointF m_from{-1, -1};
    TPointF m_to{-1, -1};
    float m_thickness = 1;
    TAlphaColor m_fgColor = 0;
    TAlphaColor m_bgColor = 0;
    bool m_noFill = false;
    bool m_mouseMoved = false;
    bool m_mouseDowned = false;
    // The View tool's drag: the grabbed point, and whether the finger has moved far enough to pan.
    TPointF m_panFrom;
    bool m_panning = false;
    double m_flatteningTolerance = 1;
    TPointF m_moveOffset;
    TAreaLinkEntry* m_areaLinkForMove = nullptr;
};

namespace vectorpaint {
// Douglas-Peucker simplification of a stroke's points with tolerance t: the indices of the points
// that stay, in order.
std::vector<size_t> SimplifiedPointIndices(const std::vector<TPointF>& points, double tolerance);
}
