// The pen canvas of document signing: one page fitted into the control with its aspect kept and
// drawn as a sheet, pen strokes mapped onto the page and drawn into it at the page's resolution
// (a tiny page is scaled up first so a signature stays legible), the whole page written as JPEG.
#pragma once

#include "components/DrawingJson.h"

#include <QImage>
#include <QRectF>
#include <QWidget>

namespace ImagePaintBox {
// fdMove is kept for the order of the tools: the whole page is always shown, so nothing pans.
enum class TFunctionDraw { fdNone, fdMove, fdPen };
}

// Where a page shows on a canvas and how canvas points map onto the page's pixels.
struct TPageFit {
    // The page's rectangle on the canvas.
    QRectF shown;
    // Page pixels per canvas pixel.
    double pagePerCanvas = 1;

    // The page centred in the canvas less a margin, as large as fits with its aspect kept.
    static TPageFit Of(QSize page, QSize canvas);
    QPointF ToPage(QPointF canvasPoint) const;
    // The segment (in canvas coordinates) crosses the page.
    bool Touches(QPointF from, QPointF to) const;
};

// The resolution a page is signed at: its own, or a whole multiple of it whose longer side reaches
// kMinSignedPageSide.
inline constexpr int kMinSignedPageSide = 800;
QSize SignedPageSize(QSize page);

class TImagePaintBox : public QWidget {
public:
    explicit TImagePaintBox(QWidget* owner);

    void SetForegroundColor(TAlphaColor color);
    void SetBackgroundColor(TAlphaColor color) { m_bgColor = color; }
    float Thickness() const { return m_thickness; }
    // The pen's width on the screen; on the page it follows the page's scale.
    void SetThickness(float thickness);
    ImagePaintBox::TFunctionDraw FuncDraw() const { return m_funcDraw; }
    void SetFuncDraw(ImagePaintBox::TFunctionDraw tool) { m_funcDraw = tool; }
    // A stroke reached the page since the last LoadFromBitmap.
    bool IsModified() const { return m_isModified; }
    const TPageFit& Fit() const { return m_fit; }

    // Fits the page to the control's current size.
    void ResizeBitmap();
    void LoadFromBitmap(const QImage& page);
    // The whole page with its strokes as JPEG at quality 93.
    QByteArray SaveToJPEG() const;
    // The page with its strokes at the resolution it is signed at.
    const QImage& SaveToBitmap() const { return m_page; }

    // Pointer input in control coordinates; the widget's mouse events call these.
    void MouseDown(QPointF point);
    void MouseMove(QPointF point);
    void MouseUp(QPointF point);
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Draws the pen segment m_from..m_to into the page; a segment of no length is a dot.
    void DrawPenSegment();
    // Ends the touch on release or leave: the dot of an unmoved pen touch, then the touch flags.
    void EndTouch();

    bool m_drawing = false;
    ImagePaintBox::TFunctionDraw m_funcDraw = ImagePaintBox::TFunctionDraw::fdPen;
    QImage m_page;
    TPageFit m_fit;
    QPointF m_from{-1, -1};
    QPointF m_to{-1, -1};
    float m_thickness = 1;
    TAlphaColor m_fgColor = 0xFF000000;
    TAlphaColor m_bgColor = 0xFFFFFFFF;
    // The platform's default line cap until the thickness is set; then round.
    Qt::PenCapStyle m_penCap = Qt::FlatCap;
    bool m_mouseMoved = false;
    bool m_isModified = false;
};
