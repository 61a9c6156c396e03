/*
 * Lays out, paints and hit-tests the object tree of a style. A host builds the tree; Layout then
 * passes rectangles down from the root and stores them as bounds, which painting and hit-testing
 * read, so Layout has to run after a build and after a change of size, margins or visibility.
 * Child order counts: earlier children take their edge first, later ones are painted on top.
 */
#include "components/StyleObjects.h"

#include "components/IconFont.h"
#include "components/StyleBook.h"

#include <QPainter>
#include <QPainterPath>

TStyleObject::TStyleObject(const QString& name, TStyleObject* parent) : QObject(parent)
{
    // TStyleHost::Find looks objects up by this name. A given parent owns the object and appends
    // it to its children.
    setObjectName(name);
}

TStyleObject* TStyleObject::ParentObject() const
{
    return qobject_cast<TStyleObject*>(parent());
}

void TStyleObject::Layout(const QRectF& rect)
{
    bounds = rect;
    QRectF room = rect.marginsRemoved(Padding);
    // Room shrinks as edge children take their strips; whole keeps the padded area for Contents
    // and None children, which may overlap the others.
    const QRectF whole = room;
    QList<TStyleObject*> clients;
    for (QObject* child : children()) {
        auto* object = qobject_cast<TStyleObject*>(child);
        if (!object)
            continue;
        const TBounds& m = object->Margins;
        const QSizeF size = object->Size;
        // Hidden objects take no room from their aligned siblings.
        const bool takesRoom = object->Visible;
        switch (object->Align) {
        case TAlignLayout::Top: {
            const QRectF r(room.left() + m.left(), room.top() + m.top(), room.width() - m.left() - m.right(), size.height());
            // A hidden child gets its rectangle too. With room from y 0, margins of 5 above and
            // below and height 40, the child spans 5 to 45 and room then starts at 50.
            object->Layout(r);
            if (takesRoom)
                room.setTop(r.bottom() + m.bottom());
            break;
        }
        case TAlignLayout::Bottom: {
            const QRectF r(room.left() + m.left(), room.bottom() - m.bottom() - size.height(),
                           room.width() - m.left() - m.right(), size.height());
            object->Layout(r);
            if (takesRoom)
                room.setBottom(r.top() - m.top());
            break;
        }
        case TAlignLayout::Left: {
            const QRectF r(room.left() + m.left(), room.top() + m.top(), size.width(), room.height() - m.top() - m.bottom());
            object->Layout(r);
            if (takesRoom)
                room.setLeft(r.right() + m.right());
            break;
        }
        case TAlignLayout::Right: {
            const QRectF r(room.right() - m.right() - size.width(), room.top() + m.top(), size.width(),
                           room.height() - m.top() - m.bottom());
            object->Layout(r);
            if (takesRoom)
                room.setRight(r.left() - m.left());
            break;
        }
        case TAlignLayout::Client:
            clients.append(object);
            break;
        case TAlignLayout::Contents:
            object->Layout(whole.marginsRemoved(m));
            break;
        case TAlignLayout::None: {
            // Position counts from the padded corner. An anchor replaces that coordinate, and only
            // then does a margin count: with the right edge at 200, width 30 and right margin 10
            // give x 160.
            QPointF at = whole.topLeft() + object->Position;
            if (object->AnchorRight)
                at.setX(whole.right() - m.right() - size.width());
            if (object->AnchorBottom)
                at.setY(whole.bottom() - m.bottom() - size.height());
            object->Layout(QRectF(at, size));
            break;
        }
        }
    }
    // Clients wait until every edge child has cut its strip, and several share the same room.
    // Margins wider than the room make a negative width, which normalized turns round: 30 and 30
    // in 50 give -10, so 10.
    for (TStyleObject* object : clients)
        object->Layout(QRectF(room.marginsRemoved(object->Margins)).normalized());
}

void TStyleObject::Paint(QPainter& painter) const
{
    if (!Visible || Opacity <= 0)
        return;
    painter.save();
    // Opacity multiplies down the tree, so 0.5 inside 0.5 paints at 0.25; restore undoes it before
    // the next sibling.
    painter.setOpacity(painter.opacity() * Opacity);
    PaintSelf(painter);
    for (QObject* child : children()) {
        if (auto* object = qobject_cast<TStyleObject*>(child))
            object->Paint(painter);
    }
    painter.restore();
}

TStyleObject* TStyleObject::HitAt(const QPointF& point)
{
    if (!Visible)
        return nullptr;
    // Later children are drawn over earlier ones, so they are asked first.
    const QObjectList& kids = children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        if (auto* object = qobject_cast<TStyleObject*>(*it)) {
            // Children are asked before this object's own bounds and HitTest, so a child that
            // sticks out of its parent, or lies in one that is not hit-testable, can still answer.
            if (TStyleObject* hit = object->HitAt(point))
                return hit;
        }
    }
    return HitTest && bounds.contains(point) ? this : nullptr;
}

void TStyleRectangle::PaintSelf(QPainter& painter) const
{
    const QRectF r = Bounds();
    if (r.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    if (CornerRadius > 0 && TopCornersOnly) {
        const qreal d = 2 * CornerRadius;
        path.moveTo(r.left(), r.bottom());
        path.lineTo(r.left(), r.top() + CornerRadius);
        // Angles grow counter-clockwise from three o'clock, so 180 with a sweep of -90 runs
        // clockwise from the left edge to the top.
        path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
        path.lineTo(r.right() - CornerRadius, r.top());
        path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
        path.lineTo(r.right(), r.bottom());
        path.closeSubpath();
    } else if (CornerRadius > 0) {
        path.addRoundedRect(r, CornerRadius, CornerRadius);
    } else {
        path.addRect(r);
    }
    if (FillKind == TBrushKind::Solid)
        painter.fillPath(path, ToColor(FillColor));
    if (StrokeKind == TBrushKind::None || StrokeThickness <= 0)
        return;
    QPen pen(ToColor(StrokeColor), StrokeThickness);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its line, so inner lies half a thickness inside: a stroke 2 wide moves in by
    // 1.
    const qreal h = StrokeThickness / 2;
    const QRectF inner = r.adjusted(h, h, -h, -h);
    const Qt::Edges all = Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge;
    if (Sides == all) {
        if (CornerRadius > 0 && !TopCornersOnly)
            painter.drawRoundedRect(inner, CornerRadius, CornerRadius);
        else if (CornerRadius > 0)
            painter.drawPath(path);
        else
            painter.drawRect(inner);
        return;
    }
    // The pen's default square caps carry each line half a thickness further, which closes the
    // corner where two sides meet.
    if (Sides & Qt::TopEdge)
        painter.drawLine(inner.topLeft(), inner.topRight());
    if (Sides & Qt::BottomEdge)
        painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    if (Sides & Qt::LeftEdge)
        painter.drawLine(inner.topLeft(), inner.bottomLeft());
    if (Sides & Qt::RightEdge)
        painter.drawLine(inner.topRight(), inner.bottomRight());
}

void TStyleText::PaintSelf(QPainter& painter) const
{
    if (Text.isEmpty() || Bounds().isEmpty())
        return;
    const Qt::Alignment alignment = HorizontalAlignment(HorzTextAlign) | VerticalAlignment(VertTextAlign);
    if (FontFamily == kIconFontFamily) {
        IconFont::Draw(painter, Bounds(), Text, FontSize, ToColor(Color), alignment);
        return;
    }
    QFont font = BaseFont;
    if (!FontFamily.isEmpty())
        font.setFamily(FontFamily);
    // Qt refuses a pixel size below 1, so a FontSize of 0.4, which rounds to 0, is drawn at 1.
    font.setPixelSize(std::max(1, qRound(FontSize)));
    font.setBold(Bold);
    painter.setFont(font);
    painter.setPen(ToColor(Color));
    painter.drawText(Bounds(), int(alignment) | (WordWrap ? Qt::TextWordWrap : 0), Text);
}

void TStyleImage::PaintSelf(QPainter& painter) const
{
    const QRectF r = Bounds();
    if (!Pictogram.isEmpty()) {
        IconFont::Draw(painter, r, IconFont::NamedPictogram(Pictogram), std::min(r.width(), r.height()) * 0.8,
                       ToColor(PictogramColor));
        return;
    }
    if (Bitmap.isNull() || r.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Logical size: 200 pixels at ratio 2 count as 100. A picture that fits keeps it and is not
    // enlarged; a larger one shrinks in proportion, so 200 by 100 in a box of 100 by 80 becomes
    // 100 by 50.
    const QSizeF size = QSizeF(Bitmap.size()) / Bitmap.devicePixelRatio();
    const QSizeF fitted = size.scaled(r.size(), Qt::KeepAspectRatio);
    const QSizeF shown = size.width() <= r.width() && size.height() <= r.height() ? size : fitted;
    painter.drawImage(QRectF(r.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), Bitmap);
}

void TStyleCheckBox::PaintSelf(QPainter& painter) const
{
    const qreal side = std::min<qreal>(22, std::min(Bounds().width(), Bounds().height()));
    const QRectF box(Bounds().center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToColor(0xFF646464), 1.5));
    painter.setBrush(ToColor(0xFFFFFFFF));
    painter.drawRoundedRect(box, 3, 3);
    if (IsChecked)
        IconFont::Draw(painter, box, QStringLiteral("U"), side * 0.75, ToColor(0xFF287D25));
}

void TStyleExpanderButton::StartTriggerAnimation(const QString& trigger, bool value)
{
    // Other triggers are ignored. The new state shows at the next paint, which the caller has to
    // request.
    if (trigger == QLatin1String("IsExpanded"))
        IsExpanded = value;
}

void TStyleExpanderButton::PaintSelf(QPainter& painter) const
{
    const QRectF r = Bounds();
    // Bounds of 16 by 30 give s 8: a chevron 16 wide and 8 high when expanded, 8 wide and 16 high
    // when folded.
    const qreal s = std::min<qreal>(10, std::min(r.width(), r.height()) / 2);
    const QPointF c = r.center();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToColor(0xFF646464), 2));
    if (IsExpanded) {
        const QPointF points[] = {c + QPointF(-s, -s / 2), c + QPointF(0, s / 2), c + QPointF(s, -s / 2)};
        painter.drawPolyline(points, 3);
    } else {
        const QPointF points[] = {c + QPointF(-s / 2, -s), c + QPointF(s / 2, 0), c + QPointF(-s / 2, s)};
        painter.drawPolyline(points, 3);
    }
}

bool TStyleHost::Build()
{
    // The old tree is deleted even when the new one is null, so pointers from Find must be looked
    // up again after each Build.
    root = StyleBook::Build(lookup);
    return root != nullptr;
}

void TStyleHost::Free()
{
    root.reset();
}

void TStyleHost::Layout(const QRectF& rect)
{
    if (root)
        root->Layout(rect);
}

void TStyleHost::Paint(QPainter& painter) const
{
    if (root)
        root->Paint(painter);
}

TStyleObject* TStyleHost::HitAt(const QPointF& point)
{
    return root ? root->HitAt(point) : nullptr;
}
