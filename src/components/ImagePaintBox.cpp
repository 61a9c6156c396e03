#include "components/ImagePaintBox.h"

#include "components/ControlTypes.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

TImagePaintBox::TImagePaintBox(QWidget* owner) : QWidget(owner)
{
    ResizeBitmap();
}

void TImagePaintBox::SetForegroundColor(TAlphaColor color)
{
    if (color == m_fgColor)
        return;
    m_fgColor = color;
    // A new pen keeps the width but not a round cap set through the thickness.
    m_penCap = Qt::FlatCap;
}

void TImagePaintBox::SetBackgroundColor(TAlphaColor color) { m_bgColor = color; }

void TImagePaintBox::SetThickness(float thickness)
{
    if (thickness == m_thickness)
        return;
    m_thickness = thickness;
    m_penCap = Qt::RoundCap;
}

void TImagePaintBox::SetBitmapStamp(const QImage* stamp)
{
    if (stamp)
        m_stamp = stamp->copy();
}

void TImagePaintBox::ResizeBitmap()
{
    m_drawRect = QRectF(0, 0, width(), height());
    m_view = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    SetBackgroundColor(kOpaqueWhite);
    SetForegroundColor(kOpaqueBlack);
    FillColor(m_bgColor);
}

void TImagePaintBox::FillColor(TAlphaColor color) { m_view.fill(QColor::fromRgba(color)); }

void TImagePaintBox::LoadFromBitmap(const QImage& page)
{
    if (m_view.isNull())
        return;
    FillColor(m_bgColor);
    const QRect shown = QRect(0, 0, int(std::lround(m_drawRect.width())), int(std::lround(m_drawRect.height())))
                            .intersected(page.rect());
    m_view = QImage(std::max(1, shown.width()), std::max(1, shown.height()), QImage::Format_ARGB32_Premultiplied);
    FillColor(m_bgColor);
    {
        QPainter painter(&m_view);
        painter.drawImage(QPoint(0, 0), page);
    }
    m_full = page.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    m_visibleRect = QRect(0, 0, page.width(), page.height());
    update();
    m_isModified = false;
}

void TImagePaintBox::WriteViewBack()
{
    if (m_full.isNull())
        return;
    QPainter painter(&m_full);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(m_visibleRect.topLeft(), m_view);
}

QByteArray TImagePaintBox::SaveToJPEG()
{
    WriteViewBack();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_full.save(&buffer, "JPG", 93);
    return bytes;
}

QImage TImagePaintBox::SaveToBitmap()
{
    WriteViewBack();
    return m_view.copy();
}

QImage TImagePaintBox::SaveToBitmap(const QImage& target, int width, int height)
{
    WriteViewBack();
    if (target.width() == 0)
        return target;
    return m_view.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TImagePaintBox::StampBitmap(float x, float y, const QImage* image)
{
    if (!image)
        return;
    QPainter painter(&m_view);
    painter.drawImage(QPointF(x, y), *image);
}

void TImagePaintBox::StartGesture(QPointF point)
{
    if (m_drawing || m_funcDraw == ImagePaintBox::TFunctionDraw::fdNone)
        return;
    m_from = m_to = point;
    if (m_funcDraw == ImagePaintBox::TFunctionDraw::fdMove) {
        WriteViewBack();
        m_fullStart = m_visibleRect.topLeft();
    }
    m_drawing = true;
}

void TImagePaintBox::DrawPenSegment()
{
    m_isModified = true;
    QPainter painter(&m_view);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(m_fgColor), m_thickness, Qt::SolidLine, m_penCap, Qt::RoundJoin));
    // A tap is a segment of no length: it shows as a dot in the pen's cap shape (none for flat ends).
    if (m_from != m_to)
        painter.drawLine(m_from, m_to);
    else if (m_penCap != Qt::FlatCap)
        painter.drawPoint(m_from);
}

void TImagePaintBox::ApplyCurrentShape()
{
    if (m_funcDraw == ImagePaintBox::TFunctionDraw::fdNone || !m_drawing)
        return;
    if (m_funcDraw == ImagePaintBox::TFunctionDraw::fdPen) {
        DrawPenSegment();
        return;
    }
    if (m_full.isNull())
        return;
    // The page follows the finger and stops at its edges.
    const double maxX = double(m_full.width() - m_view.width());
    const double maxY = double(m_full.height() - m_view.height());
    const double x = std::min(std::max(m_from.x() - m_to.x() + m_fullStart.x(), 0.0), maxX);
    const double y = std::min(std::max(m_from.y() - m_to.y() + m_fullStart.y(), 0.0), maxY);
    m_visibleRect = QRect(int(std::trunc(x)), int(std::trunc(y)), m_view.width(), m_view.height());
    QPainter painter(&m_view);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), m_full, m_visibleRect);
}

void TImagePaintBox::FinishGesture(QPointF point)
{
    if (!m_drawing)
        return;
    m_to = point;
    ApplyCurrentShape();
    m_drawing = false;
    m_from = m_to = QPointF(-1, -1);
}

void TImagePaintBox::MouseDown(QPointF point)
{
    if (!m_drawing)
        StartGesture(point);
    m_mouseDowned = true;
}

void TImagePaintBox::MouseMove(QPointF point)
{
    if (!m_drawing)
        return;
    m_to = point;
    update();
    ApplyCurrentShape();
    if (m_funcDraw == ImagePaintBox::TFunctionDraw::fdPen)
        m_from = m_to;
    m_mouseMoved = true;
}

void TImagePaintBox::MouseUp(QPointF point)
{
    if (!m_mouseDowned && !m_drawing)
        StartGesture(point);
    if (!m_mouseMoved)
        m_to = point;
    EndTouch();
    FinishGesture(point);
}

void TImagePaintBox::MouseLeave()
{
    EndTouch();
    m_drawing = false;
}

void TImagePaintBox::EndTouch()
{
    if (!m_mouseMoved) {
        update();
        if (m_funcDraw == ImagePaintBox::TFunctionDraw::fdPen && m_drawing) {
            DrawPenSegment();
            m_from = m_to;
        }
    }
    m_mouseMoved = false;
    m_mouseDowned = false;
}

void TImagePaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_view);
}

void TImagePaintBox::mousePressEvent(QMouseEvent* event) { MouseDown(event->position()); }
void TImagePaintBox::mouseMoveEvent(QMouseEvent* event) { MouseMove(event->position()); }
void TImagePaintBox::mouseReleaseEvent(QMouseEvent* event) { MouseUp(event->position()); }
