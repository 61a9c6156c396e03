/*
 * Draws the rows of a list view from shared appearance objects, which hold the look, and per-row
 * data, which is looked up in the item by the appearance's name. Layout hands the row size to the
 * appearances first; PaintRow then asks each visible one for its rectangle through LocalRect and
 * passes that to Render. LocalRect works from the row, its content area and the draw state, so
 * edit mode, the delete cut-off and the selection fade move or recolour things without changing
 * the appearances. CreateObject pairs an appearance with one item, and the resulting list item
 * objects reach back through that pair for data and clicks.
 */
#include "components/FOListItemObjects.h"

#include "components/ElidedLines.h"
#include "components/FOListView.h"
#include "components/IconFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
int TextFlags(TTextAlign horizontal, TTextAlign vertical, bool wordWrap)
{
    return int(HorizontalAlignment(horizontal) | VerticalAlignment(vertical)) | (wordWrap ? Qt::TextWordWrap : 0);
}

// The text as it fits the width: trimmed with an ellipsis unless trimming is off or it wraps.
QString Trimmed(const QString& text, const QFont& font, qreal width, TTextTrimming trimming, bool wordWrap)
{
    // Wrapped text is returned whole because one-line eliding would cut it to a single line's
    // width; DrawText sends wrapped text that is to be trimmed to ElidedLines instead.
    if (trimming == TTextTrimming::None || wordWrap)
        return text;
    return QFontMetricsF(font).elidedText(text, trimming == TTextTrimming::Word ? Qt::ElideRight : Qt::ElideRight, width);
}

// Draws one text inside rect, clipped to it. The font and pen are set before the save, so they
// stay on the painter after the call and only the clip is undone; PaintRow's own save and restore
// keeps them from reaching the next object.
void DrawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, TAlphaColor color,
              TTextAlign horizontal, TTextAlign vertical, bool wordWrap, TTextTrimming trimming)
{
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.setFont(font);
    painter.setPen(ToColor(color));
    painter.save();
    // Intersecting keeps whatever clip the painter already has, so a text can never paint outside
    // an area its caller has limited.
    painter.setClipRect(rect, Qt::IntersectClip);
    // A trimmed text that wraps takes the lines its box holds, the last ending in an ellipsis when
    // more follows, rather than stopping short of the box's edge with no sign of the rest.
    const QString shown = wordWrap && trimming != TTextTrimming::None
                              ? ElidedLines(text, font, rect.size())
                              : Trimmed(text, font, rect.width(), trimming, wordWrap);
    painter.drawText(rect, TextFlags(horizontal, vertical, wordWrap), shown);
    painter.restore();
}
}

// Gives a new background, owned by the caller, whose colour alternates with the row: rows 0, 2 and
// 4 take the even colour, rows 1 and 3 the odd one. The colour is fixed here, so a row that
// changes its index needs its background colour set again.
std::unique_ptr<TFOBackgroundInstanceData> NewRowBackground(int rowIndex)
{
    auto background = std::make_unique<TFOBackgroundInstanceData>();
    background->Color = rowIndex % 2 == 0 ? kRowColorEven : kRowColorOdd;
    background->SelectedColor = kRowColorSelected;
    return background;
}

// Mixes two colours byte by byte, alpha included, with a as the share of c1. At or beyond either
// end the colour itself is returned, so a finished fade shows the exact colour.
TAlphaColor BlendColor(TAlphaColor c0, TAlphaColor c1, qreal a)
{
    if (a <= 0)
        return c0;
    if (a >= 1)
        return c1;
    TAlphaColor result = 0;
    // The step between the channels is rounded, not the sum: from 10 to 20 at 0.25 the step 2.5
    // becomes 2 and the channel 12, and from 0 to 255 at 0.5 the step 127.5 becomes 128.
    for (int shift = 0; shift < 32; shift += 8) {
        const int from = int((c0 >> shift) & 0xFF);
        const int to = int((c1 >> shift) & 0xFF);
        // nearbyint rounds halves to the even integer in the default rounding mode.
        const int channel = std::clamp(from + int(std::nearbyint((to - from) * a)), 0, 255);
        result |= TAlphaColor(channel) << shift;
    }
    return result;
}

// ---- Object appearances ----

TFOObjectAppearance::TFOObjectAppearance(TFOObjectKind kind, const QString& name) : Kind(kind), Name(name)
{
}

// Places the object within the content area; the subclasses start from this rectangle or replace
// it. With a content top of 10 and height of 44, an object 20 high lies at 22 when centred and at
// 34 when trailing. The offset is added after the alignment, and EditShift moves the object
// sideways.
QRectF TFOObjectAppearance::LocalRect(const QRectF&, const QRectF& content, const TFODrawState& state) const
{
    const QPointF offset = EffectiveOffset();
    // Zero means unset: an explicit size wins over the one Layout or UpdateObjectLayout gave, and
    // a height missing from both falls back to the content's height. There is no such fallback for
    // the width.
    const qreal w = Width != 0 ? Width : LayoutWidth;
    const qreal h = Height != 0 ? Height : LayoutHeight != 0 ? LayoutHeight : content.height();
    qreal y = content.top();
    if (VertAlign == TTextAlign::Center)
        y += (content.height() - h) / 2;
    else if (VertAlign == TTextAlign::Trailing)
        y += content.height() - h;
    return QRectF(content.left() + state.EditShift + offset.x(), y + offset.y(), w, h);
}

void TFOObjectAppearance::Render(QPainter& painter, const QRectF& local, TFOListViewItem& item, const TFODrawState&) const
{
    if (Kind == TFOObjectKind::Text) {
        // The name Text is reserved for the item's main text; an appearance with another name
        // reads the item's data stored under that name.
        const QString text = Name == QLatin1String("Text") ? item.Text : item.DataText(Name);
        DrawText(painter, local, text, Font, TextColor, TextAlign, TextVertAlign, WordWrap, Trimming);
    } else if (Kind == TFOObjectKind::Image && !item.Bitmap.isNull()) {
        // The bitmap is scaled to fit without distortion and centred: 200 by 100 in a 40 by 40 box
        // is drawn 40 by 20, with 10 free above and below.
        const QSizeF size = QSizeF(item.Bitmap.size()).scaled(local.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRectF(local.center() - QPointF(size.width() / 2, size.height() / 2), size), item.Bitmap,
                           QRectF(item.Bitmap.rect()));
    }
}

std::unique_ptr<TFOListItemObject> TFOObjectAppearance::CreateObject(TFOListViewItem& item) const
{
    return std::make_unique<TFOListItemObject>(item, *this);
}

// The base class is constructed before the members, so its Font already exists when AppearanceData
// receives it.
TFOActionButtonObjectAppearance::TFOActionButtonObjectAppearance(const QString& name)
    : TFOObjectAppearance(TFOObjectKind::ActionButton, name), AppearanceData(Font)
{
}

// Narrows the base rectangle at the right only, so a button that would run past the list's edge or
// the delete cut-off gets smaller instead of moving. With the row at 0 and a list 320 wide, a
// button from 300 to 360 ends at 320.
QRectF TFOActionButtonObjectAppearance::LocalRect(const QRectF& row, const QRectF& content, const TFODrawState& state) const
{
    QRectF r = TFOObjectAppearance::LocalRect(row, content, state);
    if (state.ListWidth > 0)
        r.setRight(std::min(r.right(), row.left() + state.ListWidth));
    // A negative cut-off means there is none. Unlike ListWidth it is compared directly with the
    // right edge, so it must be in the same coordinates as the row and not relative to its left.
    if (state.DeleteCutOff >= 0)
        r.setRight(std::min(r.right(), state.DeleteCutOff));
    r.setBottom(r.bottom() - 3);
    return r;
}

// Paints from back to front: shape, background glyph, foreground glyph, then text. A button
// without data in this item, or with hidden data, draws nothing, so one appearance can show its
// button in some rows only.
void TFOActionButtonObjectAppearance::Render(QPainter& painter, const QRectF& local, TFOListViewItem& item,
                                             const TFODrawState&) const
{
    const TFOActionButtonInstanceData* data = item.ButtonData(Name);
    if (!data || !data->Visible)
        return;
    const TFOActionButtonAppearanceData& look = AppearanceData;
    painter.setRenderHint(QPainter::Antialiasing);
    if (look.ShowBackground) {
        painter.setPen(look.showBorder ? QPen(ToColor(look.borderColor), 1, look.borderStrokeDash) : QPen(Qt::NoPen));
        painter.setBrush(ToColor(look.BackgroundColor));
        if (look.Shape == TFOActionButtonShape::Round)
            painter.drawEllipse(local);
        else
            painter.drawRect(local);
        // The fill is dropped here so that it does not carry over into what is drawn on top of the
        // shape.
        painter.setBrush(Qt::NoBrush);
    }
    const TBounds& m = look.GlyphMargins;
    const QRectF glyphs = local.adjusted(m.left(), m.top(), m.right(), m.bottom());
    IconFont::Draw(painter, glyphs, data->BackgroundGlyph, look.BackGroundGlyphSize, ToColor(data->BackgroundGlyphColor));
    // A row's own glyph size replaces the shared one only when it is positive; zero leaves the
    // shared size in force.
    const qreal foregroundSize = data->OverrideForegroundGlyphSize > 0 ? data->OverrideForegroundGlyphSize : look.ForeGroundGlyphSize;
    if (look.useStandardFontForForegroundGlyph) {
        QFont bold = look.Font;
        bold.setBold(true);
        // QFont accepts only pixel sizes above zero, so without a size the copied font keeps the
        // one it has.
        if (foregroundSize > 0)
            bold.setPixelSize(qRound(foregroundSize));
        painter.setFont(bold);
        painter.setPen(ToColor(data->ForegroundGlyphColor));
        painter.drawText(glyphs, Qt::AlignCenter | Qt::TextDontClip, data->ForegroundGlyph);
    } else {
        IconFont::Draw(painter, glyphs, data->ForegroundGlyph, foregroundSize, ToColor(data->ForegroundGlyphColor));
    }
    if (!look.ShowText)
        return;
    // Text lies over the glyph area by default, over the whole button when centred, and below it
    // at the bottom position. That last box starts at local's bottom edge, so the text lands
    // outside the rectangle LocalRect gave and the row must leave room for it.
    QRectF box = glyphs;
    if (look.TextPosition == TFOActionButtonTextPosition::center)
        box = local;
    else if (look.TextPosition == TFOActionButtonTextPosition::bottom)
        box = QRectF(local.left(), local.bottom(), local.width(), look.CTextHeightBottom);
    const TAlphaColor color = data->IsOverrideTextColor ? data->TextColor : look.TextColor;
    DrawText(painter, box, data->Text, look.Font, color, look.TextAlign, look.TextVertAlign, look.WordWrap, look.Trimming);
}

std::unique_ptr<TFOListItemObject> TFOActionButtonObjectAppearance::CreateObject(TFOListViewItem& item) const
{
    return std::make_unique<TFOListItemActionButton>(item, *this);
}

TFOTagObjectAppearance::TFOTagObjectAppearance(const QString& name) : TFOObjectAppearance(TFOObjectKind::Tag, name)
{
}

// The right edge is measured from the row's left, not from the content, so the edit shift moves
// only the left edge and the pills get less room. With a content left of 10 and an effective width
// of 300 the area spans 10 to 300, and after a shift of 31 it spans 41 to 300.
QRectF TFOTagObjectAppearance::LocalRect(const QRectF& row, const QRectF& content, const TFODrawState& state) const
{
    QRectF r = TFOObjectAppearance::LocalRect(row, content, state);
    r.setRight(row.left() + EffectiveWidth());
    r.setBottom(r.bottom() - 3);
    return r;
}

// Lays the pills out in two passes over the same list, leading ones from the left and trailing
// ones from the right. The position x passes through the lambdas, each of which returns where the
// next pill begins.
void TFOTagObjectAppearance::Render(QPainter& painter, const QRectF& local, TFOListViewItem& item, const TFODrawState&) const
{
    const TFOTagList* pills = item.TagData(Name);
    if (!pills)
        return;
    const TFOTagAppearanceData& look = AppearanceData;
    const qreal r = look.EdgeRadius;
    const qreal top = local.top();
    painter.setRenderHint(QPainter::Antialiasing);

    // Draws a text pill from x to the right (or, from the right, ending at x); returns the next x.
    auto drawText = [&](const TFOTagInstanceDataTag& pill, qreal x, qreal available, bool fromLeft) {
        QFont font = pill.FontOverride ? *pill.FontOverride : *look.Font;
        font.setPixelSize(10);
        const QString text = Trimmed(pill.Text, font, available, look.Trimming, look.WordWrap);
        const int flags = TextFlags(look.TextAlign, TTextAlign::Leading, look.WordWrap);
        const QRectF laid = QFontMetricsF(font).boundingRect(QRectF(0, 0, available, local.height()), flags, text);
        const qreal w = laid.width();
        const qreal h = laid.height();
        // The text sits one radius inside its span, and the painted pill reaches 6 beyond the span
        // on both sides. From x = 6 with a radius of 4 and text 30 wide, the text starts at 10,
        // the span ends at 44 and the pill covers 0 to 50.
        const qreal textLeft = fromLeft ? x + r : x - w - r;
        const qreal spanLeft = fromLeft ? x : x - w - 2 * r;
        const qreal spanRight = fromLeft ? x + w + 2 * r : x;
        QPainterPath pill_;
        pill_.addRoundedRect(QRectF(spanLeft - 6, top, spanRight - spanLeft + 12, h + 2), r, r);
        painter.fillPath(pill_, ToColor(pill.BackgroundColor));
        painter.setFont(font);
        painter.setPen(ToColor(pill.TextColor));
        painter.drawText(QRectF(textLeft, top, w, h), flags, text);
        // Gap counts from span to span, so two neighbouring text pills use 12 of it for their
        // overhang: a Gap of 14 leaves 2 visible between them.
        return fromLeft ? x + w + look.Gap + 2 * r : x - w - look.Gap - 2 * r;
    };
    auto drawPicture = [&](const TFOTagInstanceDataImage& pill, qreal x, bool fromLeft) {
        if (!pill.Bitmap || pill.Bitmap->isNull())
            return x;
        const QRectF target = local.adjusted(0, 4, 0, -4);
        const QSizeF size = pill.Bitmap->size();
        const qreal sx = size.width() == 0 ? 1 : target.width() / size.width();
        const qreal sy = size.height() == 0 ? 1 : target.height() / size.height();
        // The smaller factor keeps the whole picture inside the area, and small pictures are
        // enlarged too. In an area 200 by 28 the target is 200 by 20, so a 40 by 40 picture gets
        // the factors 5 and 0.5 and is drawn 20 by 20.
        const qreal scale = std::min(sx, sy);
        const QSizeF shown = size * scale;
        const qreal left = fromLeft ? x : x - shown.width();
        painter.drawImage(QRectF(QPointF(left, target.top()), shown), *pill.Bitmap);
        return fromLeft ? left + shown.width() + look.Gap : left - look.Gap;
    };
    // Chooses by the pill's actual class. A kind that is neither text nor picture draws nothing
    // and leaves x alone, so it takes no room.
    auto drawPill = [&](const TFOTagInstanceDataBase& pill, qreal x, qreal available, bool fromLeft) {
        if (const auto* text = dynamic_cast<const TFOTagInstanceDataTag*>(&pill))
            return drawText(*text, x, available, fromLeft);
        if (const auto* picture = dynamic_cast<const TFOTagInstanceDataImage*>(&pill))
            return drawPicture(*picture, x, fromLeft);
        return x;
    };

    // Starting 6 in makes up for the overhang of a text pill, whose background then begins exactly
    // at local's left edge.
    qreal x = local.left() + 6;
    for (const auto& pill : *pills) {
        if (!pill || pill->align != TTextAlign::Leading)
            continue;
        const qreal available = std::max<qreal>(1, local.right() - x);
        // Once no more than one pixel is left, the pill is skipped and x stays put, so every later
        // leading pill is skipped as well.
        if (available > 1)
            x = drawPill(*pill, x, available, true);
    }
    // The trailing pass starts over from the right edge and works inwards, so the first trailing
    // pill in the list ends up rightmost.
    x = local.right();
    for (const auto& pill : *pills) {
        if (!pill || pill->align != TTextAlign::Trailing)
            continue;
        const qreal available = std::max<qreal>(1, x - local.left());
        if (available > 1)
            x = drawPill(*pill, x, available, false);
    }
}

std::unique_ptr<TFOListItemObject> TFOTagObjectAppearance::CreateObject(TFOListViewItem& item) const
{
    return std::make_unique<TFOListItemTag>(item, *this);
}

TFOGlyphButtonObjectAppearance::TFOGlyphButtonObjectAppearance(const QString& name)
    : TFOObjectAppearance(TFOObjectKind::GlyphButton, name)
{
}

// A square centred vertically in the content, which slides in from the left as edit mode opens.
// With an EditOffset of 31 and a shift of 10 it starts 21 left of the content, and it reaches the
// content's left edge when the two are equal. The appearance's offset and vertical alignment have
// no part in this.
QRectF TFOGlyphButtonObjectAppearance::LocalRect(const QRectF&, const QRectF& content, const TFODrawState& state) const
{
    const qreal side = EffectiveWidth();
    return QRectF(content.left() + state.EditShift - state.EditOffset, content.center().y() - side / 2, side, side);
}

void TFOGlyphButtonObjectAppearance::Render(QPainter& painter, const QRectF& local, TFOListViewItem& item,
                                            const TFODrawState&) const
{
    constexpr TAlphaColor kDeleteRed = 0xFFE0393E;
    constexpr TAlphaColor kTickBlue = 0xFF3DC9ED;
    constexpr TAlphaColor kBoxGrey = 0xFFA0A0A0;
    const QRectF circle = local.adjusted(4, 4, -4, -4);
    if (circle.width() <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // Line width and marks scale with the circle. A side of 31 gives a circle of 23, a stroke of
    // 2.875 and a delete dash reaching 6.44 to each side of the centre; the stroke never drops
    // below 2.
    const qreal stroke = std::max<qreal>(2, circle.width() / 8);
    // The delete form returns before the item's Checked state is looked at; the other form shows a
    // grey ring when unchecked and a filled circle with a tick when checked.
    if (ButtonType == TFOGlyphButtonType::Delete) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToColor(kDeleteRed));
        painter.drawEllipse(circle);
        const qreal half = circle.width() * 0.28;
        painter.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(circle.center().x() - half, circle.center().y()),
                         QPointF(circle.center().x() + half, circle.center().y()));
        return;
    }
    if (!item.Checked) {
        painter.setPen(QPen(ToColor(kBoxGrey), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToColor(kTickBlue));
    painter.drawEllipse(circle);
    const qreal w = circle.width();
    const QPointF tick[] = {circle.topLeft() + QPointF(w * 0.27, w * 0.52), circle.topLeft() + QPointF(w * 0.44, w * 0.68),
                            circle.topLeft() + QPointF(w * 0.74, w * 0.34)};
    painter.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(tick, 3);
}

TFOBackgroundObjectAppearance::TFOBackgroundObjectAppearance(const QString& name)
    : TFOObjectAppearance(TFOObjectKind::Background, name)
{
}

QRectF TFOBackgroundObjectAppearance::LocalRect(const QRectF& row, const QRectF& content, const TFODrawState& state) const
{
    // Only the vertical placement of the base rectangle is kept. Both sides are reset to the full
    // list width, so the background stays still while edit mode shifts the content over it.
    QRectF r = TFOObjectAppearance::LocalRect(row, content, state);
    r.setLeft(row.left());
    r.setRight(row.left() + state.ListWidth);
    return r;
}

void TFOBackgroundObjectAppearance::Render(QPainter& painter, const QRectF& local, TFOListViewItem& item,
                                           const TFODrawState& state) const
{
    const TFOBackgroundInstanceData* data = item.BackgroundData(Name);
    if (!data)
        return;
    TAlphaColor fill = data->Color;
    TAlphaColor border = data->borderColor;
    // Fill and border fade with the same progress, so they reach their selected colours together;
    // at zero the stored colours are used unblended.
    if (state.SelectionProgress > 0) {
        fill = BlendColor(fill, data->SelectedColor, state.SelectionProgress);
        border = BlendColor(border, data->borderSelectedColor, state.SelectionProgress);
    }
    painter.fillRect(local, ToColor(fill));
    if (!data->borderSides)
        return;
    painter.setPen(QPen(ToColor(border), 1));
    // Half a pixel inwards puts the centre of the 1 pixel pen on pixel centres, which keeps the
    // border lines inside the filled area.
    const QRectF r = local.adjusted(0.5, 0.5, -0.5, -0.5);
    if (data->borderSides & Qt::TopEdge)
        painter.drawLine(r.topLeft(), r.topRight());
    if (data->borderSides & Qt::BottomEdge)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    if (data->borderSides & Qt::LeftEdge)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (data->borderSides & Qt::RightEdge)
        painter.drawLine(r.topRight(), r.bottomRight());
}

std::unique_ptr<TFOListItemObject> TFOBackgroundObjectAppearance::CreateObject(TFOListViewItem& item) const
{
    return std::make_unique<TFOListItemBackground>(item, *this);
}

// ---- List item objects ----

TFOActionButtonInstanceData* TFOListItemActionButton::InstanceData() const
{
    // Looked up on each call, not stored. Render treats a null from the same lookup as nothing to
    // draw, so callers need that test too.
    return Item().ButtonData(Name());
}

const TFOActionButtonAppearanceData& TFOListItemActionButton::AppearanceData() const
{
    // The cast is unchecked: it holds for objects made by the action button's CreateObject, which
    // passes its own appearance, and must not be used with another kind.
    return static_cast<const TFOActionButtonObjectAppearance&>(Appearance()).AppearanceData;
}

void TFOListItemActionButton::Click()
{
    const auto& appearance = static_cast<const TFOActionButtonObjectAppearance&>(Appearance());
    // The handler belongs to the shared appearance and so serves every row; it receives this
    // object to tell which item was clicked. Without a handler the click does nothing.
    if (appearance.OnClick)
        appearance.OnClick(this);
}

TFOTagList* TFOListItemTag::Pills() const
{
    return Item().TagData(Name());
}

TFOBackgroundInstanceData* TFOListItemBackground::InstanceData() const
{
    return Item().BackgroundData(Name());
}

// ---- Item appearance ----

TFOItemAppearance::TFOItemAppearance(const QString& className, const QString& group) : ClassName(className), Group(group)
{
    Text = Own(std::make_unique<TFOObjectAppearance>(TFOObjectKind::Text, QStringLiteral("Text")));
    Image = Own(std::make_unique<TFOObjectAppearance>(TFOObjectKind::Image, QStringLiteral("Image")));
    GlyphButton = Own(std::make_unique<TFOGlyphButtonObjectAppearance>(QStringLiteral("GlyphButton")));
    // Hidden until something turns it on. The object itself must exist from here on, because
    // PaintRow reads its Visible flag without a null test.
    GlyphButton->Visible = false;
    GlyphButton->Width = 31;
    GlyphButton->MarkDefaults();
}

TFOItemAppearance::~TFOItemAppearance() = default;

// Returns the first object with exactly this name, or null, so a second object under the same name
// could not be reached here.
TFOObjectAppearance* TFOItemAppearance::Find(const QString& name) const
{
    for (const auto& object : owned) {
        if (object->Name == name)
            return object.get();
    }
    return nullptr;
}

void TFOItemAppearance::Layout(qreal W, qreal Hs)
{
    // The background is optional and gets the whole row. Its size goes into the layout fields, so
    // an explicit Height still wins in LocalRect. UpdateObjectLayout runs afterwards and can
    // therefore still change it.
    if (TFOObjectAppearance* background = Find(QStringLiteral("Background"))) {
        background->SetPlace(0, 0);
        background->LayoutWidth = W;
        background->LayoutHeight = Hs;
    }
    UpdateObjectLayout(W, Hs);
}

void TFOItemAppearance::EndUpdate()
{
    // Updates nest: with a count of 2 the first call only lowers it and the second reports the
    // change to the owner. A surplus call at zero does nothing, and without an owner the count
    // still goes down.
    if (updateCount > 0 && --updateCount == 0 && Owner)
        Owner->AppearanceChanged();
}

// The order of rowObjects is the stacking order, later objects covering earlier ones. Each object
// is painted between a save and a restore, so pens, fonts and render hints set in one Render do
// not affect the next.
void TFOItemAppearance::PaintRow(QPainter& painter, const QRectF& row, const QRectF& content, TFOListViewItem& item,
                                 const TFODrawState& state) const
{
    auto paint = [&](const TFOObjectAppearance* object) {
        painter.save();
        object->Render(painter, object->LocalRect(row, content, state), item, state);
        painter.restore();
    };
    for (const TFOObjectAppearance* object : rowObjects) {
        // The glyph button is left out here even when it is listed, since it is painted after the
        // loop and would otherwise be drawn twice.
        if (object->Visible && object != GlyphButton)
            paint(object);
    }
    // The glyph lives in the room edit mode opens, whether or not the rows list it as an object.
    if (GlyphButton->Visible && state.EditShift > 0)
        paint(GlyphButton);
}
