// The pen canvas of document signing: one page image at its natural size, panned with a finger,
// pen strokes drawn into the page, the whole page written out as JPEG.
#pragma once

#include "components/DrawingJson.h"

#include <QImage>
#include <QWidget>

namespace ImagePaintBox {
enum class TFunctionDraw { fdNone, fdMove, fdPen };
}

class TImagePaintBox : public QWidget {
public:
    explicit TImagePaintBox(QWidget* owner);

    TAlphaColor ForegroundColor() const { return m_fgColor; }
    void SetForegroundColor(TAlphaColor color);
    TAlphaColor BackgroundColor() const { return m_bgColor; }
    void SetBackgroundColor(TAlphaColor color);
    float Thickness() const { return m_thickness; }
    void SetThickness(float thickness);
    ImagePaintBox::TFunctionDraw FuncDraw() const { return m_funcDraw; }
    void SetFuncDraw(ImagePaintBox::TFunctionDraw tool) { m_funcDraw = tool; }
    bool NoFill() const { return m_noFill; }
    void SetNoFill(bool noFill) { m_noFill = noFill; }
    void SetBitmapStamp(const QImage* stamp);
    bool IsModified() const { return m_isModified; }

    void ResizeBitmap();
    void LoadFromBitmap(const QImage& page);
    // The whole page with its strokes as JPEG at quality 93.
    QByteArray SaveToJPEG();
    QImage SaveToBitmap();
    QImage SaveToBitmap(const QImage& target, int width, int height);
    void StampBitmap(float x, float y, const QImage* image);
    void FillColor(TAlphaColor color);
    int GetWidth() const { return m_view.width(); }
    int GetHeight() const { return m_view.height(); }
    // Top-left of the page window the view shows.
    QPoint PanPosition() const { return m_visibleRect.topLeft(); }

    // Pointer input in control coordinates; the widget's mouse events call these.
    void MouseDown(QPointF point);
    void MouseMove(QPointF point);
    void MouseUp(QPointF point);
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void StartGesture(QPointF point);
    void FinishGesture(QPointF point);
    // Pans the view or draws the pen segment of the running gesture into the view bitmap.
    void ApplyCurrentShape();
    void DrawPenSegment();
    // Ends the touch on release or leave: the dot of an unmoved pen touch, then the touch flags.
    void EndTouch();
    void WriteViewBack();

    bool m_drawing = false;
    QImage m_stamp;
    ImagePaintBox::TFunctionDraw m_funcDraw = ImagePaintBox::TFunctionDraw::fdPen;
    QImage m_view;
    QRectF m_drawRect;
    QPointF m_from{-1, -1};
    QPointF m_to{-1, -1};
    float m_thickness = 1;
    TAlphaColor m_fgColor = 0;
    TAlphaColor m_bgColor = 0;
    bool m_noFill = false;
    // The platform's default line cap until the thickness is set; then round.
    Qt::PenCapStyle m_penCap = Qt::FlatCap;
    bool m_mouseMoved = false;
    bool m_mouseDowned = false;
    bool m_isModified = false;
    QImage m_full;
    QRect m_visibleRect;
    QPoint m_fullStart;
};
