/*
 * Works out where the popover goes and draws it. PlacePopover asks ComputePopoverPlacement for a
 * rectangle and an arrow, gives the panel that geometry and then hands it the arrow. The placement
 * is plain arithmetic on the request, the target, the window's size and the present arrow, and
 * touches no widget. TCalloutPanel keeps the arrow, whose side and length decide the body
 * rectangle that both content and painting use, so the two stay in step when arrow or size
 * changes.
 */
#include "shell/PopoverPlacement.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kCalloutLength = 11;
constexpr double kWindowMargin = 20;

// Above or below the target, centred in the window where the target allows.
TPopoverPlacement PlaceAboveOrBelow(double w, double h, QPointF target, QSizeF window, TCallout callout)
{
    const double X = target.x(), Y = target.y(), W = window.width(), H = window.height();
    callout.length = kCalloutLength;
    const double L = callout.length;
    double y;
    // h cancels out, leaving 2 * Y > H: a target in the lower half gets the panel above it. With H
    // 1024, Y 700 and h 300, y is 700 - 300 - 11 = 389 and the arrow's tip, 311 further down, is
    // at 700.
    if (Y - h > H - (Y + h)) {
        y = Y - h - L;
        if (y < 0)
            y = kWindowMargin;
        callout.position = TCalloutPosition::Bottom;
    } else {
        y = (Y + h > H) ? H - h - kWindowMargin : Y;
        callout.position = TCalloutPosition::Top;
    }
    const double c = W / 2;
    double x = c - w / 2;
    if (x > X)
        x = (X - kWindowMargin > 0) ? X - kWindowMargin : 0;
    if (X > x + w)
        x = X - w + kWindowMargin;
    // Right of the centre the offset is negative, counted from the right end. With W 768, w 300
    // and X 700, x is 420 and the offset 700 - 720 + 11.5 = -8.5; paintEvent makes that start
    // 268.5 and tip 280, which is 700 in the window.
    callout.offset = (X > c) ? X - (x + w) + callout.width / 2 : X - x - callout.width / 2;
    return {QRectF(x, y, w, h + L), callout};
}

// Left or right of the target, centred vertically where the target allows; the arrow keeps its length.
TPopoverPlacement PlaceLeftOrRight(double w, double h, QPointF target, QSizeF window, TCallout callout)
{
    const double X = target.x(), Y = target.y(), W = window.width(), H = window.height();
    const double L = callout.length;
    double x;
    // Here w cancels out in the same way: a target right of the window's middle has the panel on
    // its left.
    if (X - w > W - (X + w)) {
        x = X - w - L;
        callout.position = TCalloutPosition::Right;
    } else {
        x = X;
        callout.position = TCalloutPosition::Left;
    }
    const double c = H / 2;
    double y = c - h / 2;
    if (y > Y)
        y = (Y - kWindowMargin > 0) ? Y - kWindowMargin : 0;
    if (Y > y + h)
        y = Y - h + kWindowMargin;
    callout.offset = (c > Y) ? Y - (y + h) - callout.width / 2 : Y - y - callout.width / 2;
    return {QRectF(x, y, w + L, h), callout};
}
}

TPopoverPlacement ComputePopoverPlacement(const TPopOverInfo& info, QPointF target, QSizeF window,
                                          const TCallout& current)
{
    const double w = info.size.width(), h = info.size.height();
    if (!info.findBestPosition) {
        // Without a search the target is the panel's top left corner, and the arrow keeps its
        // present width and offset.
        TCallout callout = current;
        callout.length = info.hideCallout ? 0 : kCalloutLength;
        callout.position = info.calloutPosition;
        return {QRectF(target.x(), target.y(), w, h), callout};
    }
    if (info.findBestPositionDirectionLeftRight)
        return PlaceLeftOrRight(w, h, target, window, current);
    return PlaceAboveOrBelow(w, h, target, window, current);
}

TCalloutPanel::TCalloutPanel(QWidget* parent) : QWidget(parent)
{
    // Only the body and the arrow are painted; the rounded corners and the strip beside the arrow
    // must show what lies beneath.
    setAttribute(Qt::WA_TranslucentBackground);
}

void TCalloutPanel::SetCallout(const TCallout& value)
{
    callout = value;
    PlaceContent();
    update();
}

void TCalloutPanel::SetContent(QWidget* widget)
{
    content = widget;
    content->setParent(this);
    PlaceContent();
}

void TCalloutPanel::resizeEvent(QResizeEvent*)
{
    PlaceContent();
}

QRectF TCalloutPanel::BodyRect() const
{
    QRectF body = rect();
    switch (callout.position) {
    case TCalloutPosition::Top: body.setTop(callout.length); break;
    case TCalloutPosition::Bottom: body.setBottom(height() - callout.length); break;
    case TCalloutPosition::Left: body.setLeft(callout.length); break;
    case TCalloutPosition::Right: body.setRight(width() - callout.length); break;
    }
    return body;
}

void TCalloutPanel::PlaceContent()
{
    // A resize can come before SetContent, while there is no content yet.
    if (content)
        content->setGeometry(BodyRect().toRect());
}

void TCalloutPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF body = BodyRect();
    path.addRoundedRect(body, 5, 5);
    if (callout.length > 0) {
        const bool horizontalSide = callout.position == TCalloutPosition::Top || callout.position == TCalloutPosition::Bottom;
        const double sideLength = horizontalSide ? body.width() : body.height();
        const double start = callout.offset >= 0 ? callout.offset : sideLength + callout.offset - callout.width;
        const double half = callout.width / 2;
        QPolygonF arrow;
        switch (callout.position) {
        case TCalloutPosition::Top:
            arrow << QPointF(start, body.top()) << QPointF(start + half, 0) << QPointF(start + callout.width, body.top());
            break;
        case TCalloutPosition::Bottom:
            arrow << QPointF(start, body.bottom()) << QPointF(start + half, height())
                  << QPointF(start + callout.width, body.bottom());
            break;
        case TCalloutPosition::Left:
            arrow << QPointF(body.left(), start) << QPointF(0, start + half) << QPointF(body.left(), start + callout.width);
            break;
        case TCalloutPosition::Right:
            arrow << QPointF(body.right(), start) << QPointF(width(), start + half)
                  << QPointF(body.right(), start + callout.width);
            break;
        }
        path.addPolygon(arrow);
        path.setFillRule(Qt::WindingFill);
    }
    painter.fillPath(path.simplified(), Qt::white);
}

void PlacePopover(TCalloutPanel& panel, const TPopOverInfo& info, QPointF target)
{
    const TPopoverPlacement placement =
        ComputePopoverPlacement(info, target, QSizeF(panel.window()->size()), panel.Callout());
    // The geometry goes first because SetCallout lays out the content from the panel's size. The
    // rectangle is in window coordinates, so the panel's parent has to start at the window's top
    // left corner.
    panel.setGeometry(placement.panel.toRect());
    panel.SetCallout(placement.callout);
}
