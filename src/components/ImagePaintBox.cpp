/*
 * Keeps one page image, shows it scaled into the widget and draws pen strokes straight into the
 * image's pixels. TPageFit maps between the two coordinate systems: ResizeBitmap recomputes it on
 * load and on resize, and both painting and DrawPenSegment read it. A stroke runs through
 * MouseDown, MouseMove and MouseUp, with m_from and m_to in widget coordinates until
 * DrawPenSegment converts them.
 */
#include "components/ImagePaintBox.h"

#include <QBuffer>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Room around the sheet for its edge and shadow.
constexpr double kSheetMargin = 8;
constexpr double kSheetShadow = 3;

}

TPageFit TPageFit::Of(QSize page, QSize canvas)
{
    TPageFit fit;
    // At least one pixel of room is kept each way, so a canvas smaller than its margins still
    // leaves a shown width to divide by below.
    const QSizeF room(std::max(1.0, canvas.width() - 2 * kSheetMargin), std::max(1.0, canvas.height() - 2 * kSheetMargin));
    if (page.isEmpty()) {
        fit.shown = QRectF(QPointF(kSheetMargin, kSheetMargin), room);
        return fit;
    }
    const QSizeF shown = QSizeF(page).scaled(room, Qt::KeepAspectRatio);
    fit.shown = QRectF(QPointF((canvas.width() - shown.width()) / 2, (canvas.height() - shown.height()) / 2), shown);
    // One factor serves both axes because the aspect is kept: a 1600 x 800 page on an 816 x 616
    // canvas has 800 x 600 of room, shows as 800 x 400 and gives 2 page pixels per canvas pixel.
    fit.pagePerCanvas = page.width() / shown.width();
    return fit;
}

QPointF TPageFit::ToPage(QPointF canvasPoint) const
{
    return (canvasPoint - shown.topLeft()) * pagePerCanvas;
}

bool TPageFit::Touches(QPointF from, QPointF to) const
{
    if (shown.contains(from) || shown.contains(to))
        return true;
    // A fast stroke can have both ends beside the page and still cross it, so the segment is
    // tested against the four edges.
    const QLineF segment(from, to);
    const QLineF edges[] = {{shown.topLeft(), shown.topRight()},
                            {shown.topRight(), shown.bottomRight()},
                            {shown.bottomRight(), shown.bottomLeft()},
                            {shown.bottomLeft(), shown.topLeft()}};
    return std::any_of(std::begin(edges), std::end(edges),
                       [&](const QLineF& edge) { return segment.intersects(edge) == QLineF::BoundedIntersection; });
}

QSize SignedPageSize(QSize page)
{
    const int longer = std::max(page.width(), page.height());
    if (longer <= 0 || longer >= kMinSignedPageSide)
        return page;
    // Rounds up to a whole factor: a longer side of 300 gives (800 + 299) / 300 = 3, so a 300 x
    // 200 page becomes 900 x 600.
    const int factor = (kMinSignedPageSide + longer - 1) / longer;
    return page * factor;
}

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

void TImagePaintBox::SetThickness(float thickness)
{
    // An unchanged thickness leaves the cap alone, so after a change of colour the ends stay flat
    // until a different thickness is set.
    if (thickness == m_thickness)
        return;
    m_thickness = thickness;
    m_penCap = Qt::RoundCap;
}

void TImagePaintBox::ResizeBitmap()
{
    m_fit = TPageFit::Of(m_page.size(), size());
    update();
}

void TImagePaintBox::LoadFromBitmap(const QImage& page)
{
    m_page = QImage(SignedPageSize(page.size()), QImage::Format_ARGB32_Premultiplied);
    // Filled first so that transparent parts of the page show the background colour; a new
    // background colour therefore takes effect at the next load.
    m_page.fill(QColor::fromRgba(m_bgColor));
    {
        QPainter painter(&m_page);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), m_page.size()), page);
    }
    m_isModified = false;
    ResizeBitmap();
}

QByteArray TImagePaintBox::SaveToJPEG() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_page.save(&buffer, "JPG", 93);
    return bytes;
}

void TImagePaintBox::DrawPenSegment()
{
    // The modified flag is set only past this check, so strokes wholly beside the page do not
    // count as a change.
    if (m_page.isNull() || !m_fit.Touches(m_from, m_to))
        return;
    m_isModified = true;
    QPainter painter(&m_page);
    painter.setRenderHint(QPainter::Antialiasing);
    // The width is scaled like the points: a thickness of 3 at 2 page pixels per canvas pixel is
    // drawn 6 wide.
    painter.setPen(QPen(QColor::fromRgba(m_fgColor), m_thickness * m_fit.pagePerCanvas, Qt::SolidLine, m_penCap, Qt::RoundJoin));
    const QPointF from = m_fit.ToPage(m_from);
    const QPointF to = m_fit.ToPage(m_to);
    // A tap is a segment of no length: it shows as a dot in the pen's cap shape (none for flat ends).
    if (from != to)
        painter.drawLine(from, to);
    else if (m_penCap != Qt::FlatCap)
        painter.drawPoint(from);
    update();
}

void TImagePaintBox::MouseDown(QPointF point)
{
    // A second press during a touch is ignored, so it cannot move the start of the running
    // segment.
    if (m_drawing || m_funcDraw != ImagePaintBox::TFunctionDraw::fdPen)
        return;
    m_from = m_to = point;
    m_drawing = true;
}

void TImagePaintBox::MouseMove(QPointF point)
{
    if (!m_drawing)
        return;
    m_to = point;
    DrawPenSegment();
    m_from = m_to;
    m_mouseMoved = true;
}

void TImagePaintBox::MouseUp(QPointF point)
{
    if (!m_drawing)
        return;
    m_to = point;
    // Without a move nothing is drawn here; EndTouch puts a dot at the press point instead.
    if (m_mouseMoved)
        DrawPenSegment();
    EndTouch();
}

void TImagePaintBox::MouseLeave()
{
    EndTouch();
}

void TImagePaintBox::EndTouch()
{
    if (m_drawing && !m_mouseMoved) {
        m_to = m_from;
        DrawPenSegment();
    }
    m_drawing = false;
    m_mouseMoved = false;
    m_from = m_to = QPointF(-1, -1);
}

void TImagePaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xB0, 0xB0, 0xB0));
    if (m_page.isNull())
        return;
    painter.fillRect(m_fit.shown.translated(kSheetShadow, kSheetShadow), QColor(0x60, 0x60, 0x60));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_fit.shown, m_page);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(m_fit.shown);
}

void TImagePaintBox::resizeEvent(QResizeEvent*)
{
    ResizeBitmap();
}

void TImagePaintBox::mousePressEvent(QMouseEvent* event) { MouseDown(event->position()); }
void TImagePaintBox::mouseMoveEvent(QMouseEvent* event) { MouseMove(event->position()); }
void TImagePaintBox::mouseReleaseEvent(QMouseEvent* event) { MouseUp(event->position()); }
