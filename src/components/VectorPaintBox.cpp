/*
 * Turns pointer input into vector entries, renders these into a backing bitmap and paints that
 * bitmap scaled onto the widget. A press starts a shape, moves extend it, and a release finishes
 * it, which redraws the bitmap and raises the change event. The entry lists are the master copy:
 * DrawPathes wipes the bitmap and draws it again from them, so pixels put there directly last only
 * until the next redraw. Code that changes the lists from outside, or loads a drawing with
 * FromDTO, has to call DrawPathes before the change shows.
 */
#include "components/VectorPaintBox.h"

#include "components/ControlTypes.h"

#include <QBuffer>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <functional>
#include <utility>

namespace {

constexpr TAlphaColor kLinkStroke = 0x8F6495ED;
constexpr TAlphaColor kLinkFill = 0x8FFFA500;
constexpr float kLinkStrokeThickness = 3;
// A finger moved less than this far with the View tool still taps.
constexpr float kPanSlop = 8;

QPointF ToQt(TPointF p) { return {p.x, p.y}; }
TPointF FromQt(QPointF p) { return {float(p.x()), float(p.y())}; }
QRectF ToQt(const TRectF& r) { return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom)); }

// Drawing, hit testing and Extent share this box, so what is seen is what can be tapped. A link at
// (100, 100) covers 70 to 130 both ways; its stored scale plays no part.
QRectF LinkBox(TPointF centre)
{
    const float half = TVectorPaintBox::kAreaLinkBoxSize / 2;
    return QRectF(centre.x - half, centre.y - half, TVectorPaintBox::kAreaLinkBoxSize,
                  TVectorPaintBox::kAreaLinkBoxSize);
}

// Left and top edges inside, right and bottom edges outside.
bool BoxContains(const QRectF& box, TPointF p)
{
    return p.x >= box.left() && p.x < box.right() && p.y >= box.top() && p.y < box.bottom();
}

QPen StrokePen(TAlphaColor color, float thickness)
{
    return QPen(ToColor(color), thickness, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}

namespace vectorpaint {

// Keeps both ends and splits a section at its farthest point while that point lies beyond the
// tolerance. With tolerance 1 and the points (0, 0), (5, 0.5), (10, 0), the middle one has a
// squared distance of 0.25, so indices 0 and 2 stay; at (5, 3) it would be 9 and all three stay.
std::vector<size_t> SimplifiedPointIndices(const std::vector<TPointF>& points, double tolerance)
{
    const size_t n = points.size();
    if (n < 2)
        return n == 1 ? std::vector<size_t>{0} : std::vector<size_t>{};
    std::vector<bool> keep(n, false);
    keep.front() = keep.back() = true;
    // Distances are compared squared, which saves a square root per point.
    const double tolerance2 = tolerance * tolerance;
    // An explicit stack of sections: a long freehand stroke must not recurse once per point.
    std::vector<std::pair<size_t, size_t>> sections{{0, n - 1}};
    while (!sections.empty()) {
        const auto [j, k] = sections.back();
        sections.pop_back();
        // Neighbouring points have nothing between them, so the section is done.
        if (k <= j + 1)
            continue;
        const double ux = double(points[k].x) - points[j].x;
        const double uy = double(points[k].y) - points[j].y;
        const double uu = ux * ux + uy * uy;
        double largest = -1;
        size_t farthest = j;
        for (size_t i = j + 1; i < k; ++i) {
            const double wx = double(points[i].x) - points[j].x;
            const double wy = double(points[i].y) - points[j].y;
            // Divided by uu, this tells how far along the section the point projects: up to 0 the
            // start is nearest, beyond 1 the end, otherwise the foot of the perpendicular.
            // Measuring to the segment rather than the endless line keeps the turning points of a
            // stroke that doubles back. When both ends coincide, b is 0 and the distance is taken
            // from that shared point.
            const double b = wx * ux + wy * uy;
            double nx, ny;
            if (b <= 0) {
                nx = points[j].x;
                ny = points[j].y;
            } else if (uu < b) {
                nx = points[k].x;
                ny = points[k].y;
            } else {
                const double factor = uu == 0 ? 0 : b / uu;
                nx = points[j].x + factor * ux;
                ny = points[j].y + factor * uy;
            }
            const double dx = points[i].x - nx;
            const double dy = points[i].y - ny;
            const double d = dx * dx + dy * dy;
            if (d > largest) {
                largest = d;
                farthest = i;
            }
        }
        // Strictly greater, so a point exactly at the tolerance is dropped, and even tolerance 0
        // removes points that lie exactly on the segment.
        if (largest > tolerance2) {
            keep[farthest] = true;
            sections.push_back({farthest, k});
            sections.push_back({j, farthest});
        }
    }
    // Sections mark their points out of order; scanning the flags puts the indices back in stroke
    // order.
    std::vector<size_t> kept;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            kept.push_back(i);
    return kept;
}

}

TVectorPaintBox::TVectorPaintBox(QWidget* owner) : QWidget(owner)
{
    m_drawRect = QRectF(0, 0, width(), height());
    ResizeBitmap();
}

void TVectorPaintBox::SetForegroundColor(TAlphaColor color) { m_fgColor = color; }
void TVectorPaintBox::SetBackgroundColor(TAlphaColor color) { m_bgColor = color; }
void TVectorPaintBox::SetThickness(float thickness) { m_thickness = thickness; }

// Takes a deep copy, so the caller may free its image. Null leaves the former stamp in place.
void TVectorPaintBox::SetBitmapStamp(const QImage* stamp)
{
    if (stamp)
        m_stamp = stamp->copy();
}

// Nothing here reacts to a size change by itself, so this has to be called after one. The old
// pixels are lost, but the entries stay and come back with DrawPathes.
void TVectorPaintBox::ResizeBitmap()
{
    m_drawRect = QRectF(0, 0, width(), height());
    // A pad of 1000 by 800 needs 12.8 million pixels and keeps scale 4. One of 2000 by 1500 would
    // need 48 million, so its scale becomes 4 * sqrt(36 / 48), about 3.46, and the bitmap 6928 by
    // 5196.
    const double pixels = double(width()) * height() * kBitmapScale * kBitmapScale;
    m_bitmapScale = pixels > double(kMaxBitmapPixels)
        ? float(kBitmapScale * std::sqrt(double(kMaxBitmapPixels) / pixels))
        : kBitmapScale;
    // At least one pixel each way, because a widget of zero size would otherwise give a null image
    // that cannot be painted on.
    m_bitmap = QImage(std::max(1, int(std::lround(width() * m_bitmapScale))),
                      std::max(1, int(std::lround(height() * m_bitmapScale))), QImage::Format_ARGB32_Premultiplied);
    // Both colours are reset here, so a caller with its own choice must set them again after a
    // resize.
    SetBackgroundColor(kOpaqueWhite);
    SetForegroundColor(kOpaqueBlack);
    FillColor(kOpaqueWhite);
}

void TVectorPaintBox::FillColor(TAlphaColor color) { m_bitmap.fill(ToColor(color)); }

// Draws in list order, so later entries cover earlier ones and the links lie on top of them all.
// Coordinates are control units; the caller has already scaled the painter.
void TVectorPaintBox::RenderEntries(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& entry : FPathDataEntries) {
        QPen pen = StrokePen(entry->ForeGroundColor, entry->LineThickness);
        const QBrush fill = entry->NoFill ? QBrush(Qt::NoBrush) : QBrush(ToColor(entry->BackGroundColor));
        const TRectF& r = entry->BoundingRectangle;
        switch (entry->pathType()) {
        case TPathDataEntryType::path:
            // A single point makes no line, so such a path is skipped.
            if (entry->pathData().Count() > 1) {
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(entry->pathData().ToPainterPath());
            }
            break;
        case TPathDataEntryType::line:
            painter.setPen(pen);
            painter.drawLine(ToQt(r.TopLeft()), ToQt(r.BottomRight()));
            break;
        case TPathDataEntryType::rect:
            // Gives rectangles sharp corners in place of the round joins StrokePen sets.
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(fill);
            painter.drawRect(ToQt(r).normalized());
            break;
        case TPathDataEntryType::ellipse:
            painter.setPen(pen);
            painter.setBrush(fill);
            painter.drawEllipse(ToQt(r).normalized());
            break;
        case TPathDataEntryType::text:
            break;
        }
    }
    for (const auto& link : FLinkAreaEntries) {
        const QRectF box = LinkBox(link->position);
        QPen pen(ToColor(kLinkStroke), kLinkStrokeThickness, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(ToColor(kLinkFill));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        // The inset keeps the name clear of the border, half of whose 3 units lies inside the box.
        painter.drawText(box.adjusted(3, 3, -3, -3), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, link->name);
    }
}

void TVectorPaintBox::DrawPathes()
{
    {
        QPainter painter(&m_bitmap);
        painter.scale(m_bitmapScale, m_bitmapScale);
        m_bitmap.fill(ToColor(kOpaqueWhite));
        RenderEntries(painter);
    }
    update();
}

// Neither checks the name with IsAreaNameUnique nor raises OnChanged; both are left to the caller.
void TVectorPaintBox::AddAreaLink(const QString& compareID, const QString& name, TPointF position, TSizeF scale)
{
    FLinkAreaEntries.push_back(std::make_unique<TAreaLinkEntry>(TAreaLinkEntry{compareID, name, position, scale}));
    DrawPathes();
}

bool TVectorPaintBox::IsAreaNameUnique(const QString& name) const
{
    const QLocale locale;
    // Case is folded by the user's locale and nothing is trimmed: "Hall" clashes with "hall", but
    // "Hall " does not.
    const QString lowered = locale.toLower(name);
    for (const auto& link : FLinkAreaEntries)
        if (locale.toLower(link->name) == lowered)
            return false;
    return true;
}

QSizeF TVectorPaintBox::Extent() const
{
    QRectF all;
    const auto take = [&all](const QRectF& part, float line) {
        const qreal half = line / 2;
        // Half of the line's thickness lies outside the geometry: a rectangle ending at 50 with a
        // line of 4 reaches 52.
        all = all.united(part.normalized().adjusted(-half, -half, half, half));
    };
    for (const auto& entry : FPathDataEntries) {
        // Pen strokes do not fill BoundingRectangle, so their bounds come from the path itself.
        if (entry->pathType() == TPathDataEntryType::path)
            take(entry->pathData().ToPainterPath().boundingRect(), entry->LineThickness);
        else if (entry->pathType() != TPathDataEntryType::text)
            take(ToQt(entry->BoundingRectangle), entry->LineThickness);
    }
    for (const auto& link : FLinkAreaEntries)
        take(LinkBox(link->position), kLinkStrokeThickness);
    if (all.isNull())
        return {};
    // Measured from the pad's origin, not from the leftmost entry, and held at 0 for content that
    // lies wholly left of or above it.
    return QSizeF(std::max<qreal>(0, all.right()), std::max<qreal>(0, all.bottom()));
}

TDrawingDTO TVectorPaintBox::ToDTO() const
{
    TDrawingDTO dto;
    // Control units, not bitmap pixels. FromDTO does not apply this size, so whoever loads the
    // drawing sizes the pad.
    dto.targetSize = {float(width()), float(height())};
    for (const auto& entry : FPathDataEntries)
        dto.data.push_back({entry->pathType(), entry->pathData().ToText(), entry->ForeGroundColor,
                            entry->BackGroundColor, entry->LineThickness, entry->NoFill, entry->BoundingRectangle});
    for (const auto& link : FLinkAreaEntries)
        dto.areaLinks.push_back({link->areaCompareID, link->name, link->position, link->scale});
    return dto;
}

void TVectorPaintBox::FromDTO(const TDrawingDTO* data)
{
    // Points into the link list, so it is dropped before the list is emptied.
    m_areaLinkForMove = nullptr;
    FPathDataEntries.clear();
    FLinkAreaEntries.clear();
    if (!data)
        return;
    // Parse every path first, so a drawing that fails leaves the pad empty rather than half loaded.
    std::vector<std::unique_ptr<TPathDataEntry>> entries;
    for (const TPathDataDTO& e : data->data) {
        auto entry = std::make_unique<TPathDataEntry>(e.pathType);
        entry->pathData() = TPathData::FromText(e.pathData);
        entry->LineThickness = e.LineThickness;
        entry->ForeGroundColor = e.foreGroundColor;
        entry->BackGroundColor = e.BackGroundColor;
        entry->NoFill = e.NoFill;
        entry->BoundingRectangle = e.BoundingRectangle;
        entries.push_back(std::move(entry));
    }
    FPathDataEntries = std::move(entries);
    for (const TLinkAreaDTO& link : data->areaLinks)
        FLinkAreaEntries.push_back(
            std::make_unique<TAreaLinkEntry>(TAreaLinkEntry{link.areaCompareID, link.name, link.position, link.scale}));
}

// Writes the full backing resolution: a pad of 500 by 300 at scale 4 gives a picture of 2000 by
// 1200.
QByteArray TVectorPaintBox::SaveToJPEG() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_bitmap.save(&buffer, "JPG", 93);
    return bytes;
}

// The result is stretched to exactly this size, so the caller has to keep the proportions.
QImage TVectorPaintBox::SaveToBitmap(int width, int height) const
{
    return m_bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void TVectorPaintBox::LoadFromBitmap(const QImage& image)
{
    if (m_bitmap.isNull())
        return;
    {
        QPainter painter(&m_bitmap);
        // Drawn pixel for pixel over what is there, without the bitmap scale: at scale 4 an image
        // 400 pixels wide covers 100 control units.
        painter.drawImage(QPointF(0, 0), image);
    }
    update();
}

// The position is in bitmap pixels, unlike pointer input: at scale 4, control position 10 is pixel
// 40.
void TVectorPaintBox::StampBitmap(float x, float y, const QImage* image)
{
    if (!image)
        return;
    QPainter painter(&m_bitmap);
    painter.drawImage(QPointF(x, y), *image);
}

bool TVectorPaintBox::IsDrawingTool() const
{
    return m_funcDraw == TFunctionDraw::fdPen || m_funcDraw == TFunctionDraw::fdRectangle
        || m_funcDraw == TFunctionDraw::fdEllipse;
}

TAreaLinkEntry* TVectorPaintBox::LinkAt(TPointF point) const
{
    // Searched from the back because later links are drawn on top, so the visible one wins where
    // boxes overlap. The list keeps ownership of the returned link.
    for (auto it = FLinkAreaEntries.rbegin(); it != FLinkAreaEntries.rend(); ++it)
        if (BoxContains(LinkBox((*it)->position), point))
            return it->get();
    return nullptr;
}

// Does nothing while a shape is under way or with the View tool, so m_drawing stays false during a
// pan.
void TVectorPaintBox::StartShape(TPointF point)
{
    if (m_drawing || m_funcDraw == TFunctionDraw::fdNone)
        return;
    m_from = m_to = point;
    switch (m_funcDraw) {
    // Adds no entry; FinishShape raises the event that lets the owner create the link.
    case TFunctionDraw::fdLinkArea:
        break;
    case TFunctionDraw::fdMoveArea:
        m_areaLinkForMove = LinkAt(point);
        // A press beside every link leaves m_drawing false, so its release changes nothing and
        // raises no OnChanged.
        if (!m_areaLinkForMove)
            return;
        // Keeps the grabbed spot under the pointer. A link at (100, 100) pressed at (110, 95)
        // gives (10, -5); moving to (150, 95) then puts it at (140, 100).
        m_moveOffset = {point.x - m_areaLinkForMove->position.x, point.y - m_areaLinkForMove->position.y};
        break;
    default: {
        const TPathDataEntryType type = m_funcDraw == TFunctionDraw::fdRectangle ? TPathDataEntryType::rect
            : m_funcDraw == TFunctionDraw::fdEllipse                         ? TPathDataEntryType::ellipse
                                                                              : TPathDataEntryType::path;
        auto entry = std::make_unique<TPathDataEntry>(type);
        entry->ForeGroundColor = m_fgColor;
        entry->BackGroundColor = m_bgColor;
        entry->LineThickness = m_thickness;
        entry->NoFill = m_noFill;
        // A stroke needs its first point now, since MouseMove extends only a path that is not
        // empty.
        if (m_funcDraw == TFunctionDraw::fdPen)
            entry->pathData().MoveTo(point);
        else if (type != TPathDataEntryType::path)
            entry->BoundingRectangle = {point.x, point.y, 0, 0};
        FPathDataEntries.push_back(std::move(entry));
        break;
    }
    }
    m_drawing = true;
}

void TVectorPaintBox::UpdateCurrentEntry(TPointF point)
{
    if (FPathDataEntries.empty())
        return;
    TPathDataEntry& last = *FPathDataEntries.back();
    if (m_funcDraw == TFunctionDraw::fdPen) {
        last.pathData().LineTo(point);
    } else if (m_funcDraw == TFunctionDraw::fdRectangle || m_funcDraw == TFunctionDraw::fdEllipse) {
        // Left and top keep the pressed point, so a drag up or left makes right or bottom the
        // smaller value. Users of the rectangle must normalize it, as rendering and Extent do.
        last.BoundingRectangle.right = point.x;
        last.BoundingRectangle.bottom = point.y;
    }
}

// Rebuilds the path as one start followed by straight lines, which suits only a single freehand
// stroke: further starts or curves would be lost.
void TVectorPaintBox::SimplifyLastPath()
{
    if (FPathDataEntries.empty())
        return;
    TPathDataEntry& last = *FPathDataEntries.back();
    if (last.pathType() != TPathDataEntryType::path || last.pathData().IsEmpty())
        return;
    std::vector<TPointF> points;
    for (const TPathData::Point& p : last.pathData().Points())
        points.push_back(p.point);
    const std::vector<size_t> kept = vectorpaint::SimplifiedPointIndices(points, m_flatteningTolerance);
    last.pathData().Clear();
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i == 0)
            last.pathData().MoveTo(points[kept[i]]);
        else
            last.pathData().LineTo(points[kept[i]]);
    }
}

void TVectorPaintBox::FinishShape(TPointF point)
{
    if (!m_drawing)
        return;
    m_to = point;
    UpdateCurrentEntry(point);
    // The gesture's state is cleared before the events go out, so a handler finds the pad idle.
    m_drawing = false;
    m_from = m_to = {-1, -1};
    m_areaLinkForMove = nullptr;
    if (m_funcDraw == TFunctionDraw::fdPen)
        SimplifyLastPath();
    DrawPathes();
    // The button and modifiers are fixed values and do not tell what was really pressed. This
    // event comes before OnChanged, so a link added by its handler is already there when the
    // change is reported.
    if (m_funcDraw == TFunctionDraw::fdLinkArea && OnAddAreaLinkClick)
        OnAddAreaLinkClick(*this, Qt::LeftButton, Qt::NoModifier, point.x, point.y);
    if (OnChanged)
        OnChanged(*this);
}

void TVectorPaintBox::MouseDown(TPointF point)
{
    if (!m_drawing)
        StartShape(point);
    // Set even when no shape was started, so that MouseUp can tell a release after a press from
    // one without.
    m_mouseDowned = true;
    m_panFrom = point;
    m_panning = false;
}

void TVectorPaintBox::MouseMove(TPointF point)
{
    if (m_funcDraw == TFunctionDraw::fdNone && m_mouseDowned) {
        const QPointF moved = ToQt(point) - ToQt(m_panFrom);
        // The offset runs from the pressed point, not from the last move: from (10, 10) to (16,
        // 18) is 10 units, past the slop of 8. Once panning, it stays so even if the finger comes
        // back.
        m_panning = m_panning || std::hypot(moved.x(), moved.y()) >= kPanSlop;
        if (m_panning && OnPan)
            OnPan(*this, moved);
    }
    if (m_drawing) {
        m_to = point;
        update();
        if (m_funcDraw == TFunctionDraw::fdPen) {
            if (!FPathDataEntries.empty() && !FPathDataEntries.back()->pathData().IsEmpty()) {
                FPathDataEntries.back()->pathData().LineTo(m_to);
                // Strokes are shown through the bitmap, so each move draws all entries again.
                DrawPathes();
            }
            // The new stretch is already in the bitmap; moving the start along leaves the preview
            // no length to draw over it.
            m_from = m_to;
        } else if (m_funcDraw == TFunctionDraw::fdMoveArea && m_areaLinkForMove) {
            m_areaLinkForMove->position = {m_to.x - m_moveOffset.x, m_to.y - m_moveOffset.y};
            DrawPathes();
        }
    }
    m_mouseMoved = true;
}

void TVectorPaintBox::MouseUp(TPointF point)
{
    // A release without a press starts its shape here, so it acts as a tap at that point.
    if (!m_mouseDowned && !m_drawing)
        StartShape(point);
    if (!m_mouseMoved) {
        m_to = point;
        update();
        // Gives a stroke without movement a second point. FinishShape adds the release point
        // again, and simplification drops the repeat.
        if (m_funcDraw == TFunctionDraw::fdPen && m_drawing && !FPathDataEntries.empty())
            FPathDataEntries.back()->pathData().LineTo(point);
        m_from = m_to;
    }
    m_mouseMoved = false;
    m_mouseDowned = false;
    FinishShape(point);
    // Reads and clears the flag in one step, so this release is still known as the end of a pan
    // while the next gesture starts fresh.
    const bool panned = std::exchange(m_panning, false);
    // Raised last, when the pad no longer needs the link, because the handler may change the list.
    if (m_funcDraw == TFunctionDraw::fdNone && !panned && OnAreaLinkClick)
        if (TAreaLinkEntry* link = LinkAt(point))
            OnAreaLinkClick(*this, *link);
}

// Drops the gesture without FinishShape: an entry already begun stays in the list, with no
// simplification and no OnChanged.
void TVectorPaintBox::MouseLeave()
{
    if (!m_mouseMoved && m_funcDraw == TFunctionDraw::fdPen && m_drawing && !FPathDataEntries.empty())
        FPathDataEntries.back()->pathData().LineTo(m_to);
    m_mouseMoved = false;
    m_mouseDowned = false;
    m_drawing = false;
    m_panning = false;
}

void TVectorPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_drawRect, m_bitmap);
    // Only unfinished pen strokes, rectangles and ellipses need a preview; a moved link is already
    // redrawn in the bitmap.
    if (!m_drawing || !IsDrawingTool() || FPathDataEntries.empty())
        return;
    // The live preview of the shape being drawn, with the pad's own colours and thickness.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(StrokePen(m_fgColor, m_thickness));
    painter.setBrush(m_noFill ? QBrush(Qt::NoBrush) : QBrush(ToColor(m_bgColor)));
    const QRectF shape = QRectF(ToQt(m_from), ToQt(m_to)).normalized();
    if (m_funcDraw == TFunctionDraw::fdPen) {
        painter.drawLine(ToQt(m_from), ToQt(m_to));
    } else {
        if (m_funcDraw == TFunctionDraw::fdRectangle)
            painter.drawRect(shape);
        else
            painter.drawEllipse(shape);
        // Keeps the entry's far corner in step with the preview, so Extent or ToDTO called during
        // a drag sees the size last painted.
        UpdateCurrentEntry(m_to);
    }
}

// No button is checked, so any of them draws. The positions are relative to the widget, the units
// the entries use.
void TVectorPaintBox::mousePressEvent(QMouseEvent* event) { MouseDown(FromQt(event->position())); }
void TVectorPaintBox::mouseMoveEvent(QMouseEvent* event) { MouseMove(FromQt(event->position())); }
void TVectorPaintBox::mouseReleaseEvent(QMouseEvent* event) { MouseUp(FromQt(event->position())); }
void TVectorPaintBox::leaveEvent(QEvent*) { MouseLeave(); }
