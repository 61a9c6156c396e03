/*
 * Builds named trees of style objects and applies the application-wide font, widget style and
 * style sheet. Build looks a name up in one shared table of builders and runs the match, so every
 * successful call constructs a new tree that the caller owns; Register changes that same table and
 * affects later builds only. The builders assemble their trees through a few small helpers, and
 * the order in which siblings are added matters for layout and for which one gets a tap. Install
 * is a separate path: it sets the look of the application first and then puts the style sheet on
 * one window.
 */
#include "components/StyleBook.h"

#include "components/FingerStyle.h"
#include "components/IconFont.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QWidget>

namespace {
constexpr TAlphaColor kFocusColor = 0xFF01BAE9;

// T must be constructible from a name and a parent. The new object is handed to that parent in the
// constructor and the returned pointer is only for setting properties, so callers must not delete
// it.
template <class T>
T* Add(TStyleObject* parent, const QString& name, TAlignLayout align)
{
    auto* object = new T(name, parent);
    object->Align = align;
    return object;
}

TStyleRectangle* TransparentRectangle(TStyleObject* parent, const QString& name, qreal radius)
{
    auto* rectangle = Add<TStyleRectangle>(parent, name, TAlignLayout::Contents);
    rectangle->FillKind = TBrushKind::None;
    rectangle->StrokeKind = TBrushKind::None;
    rectangle->CornerRadius = radius;
    return rectangle;
}

// Shown by the control while it has the keyboard focus.
void AddFocusOverlay(TStyleObject* parent, qreal radius)
{
    auto* overlay = TransparentRectangle(parent, QStringLiteral("focusoverlay"), radius);
    // TransparentRectangle switched both brushes off; only the stroke is turned back on, so the
    // overlay is an outline and what lies beneath it stays visible.
    overlay->StrokeKind = TBrushKind::Solid;
    overlay->StrokeColor = kFocusColor;
    overlay->StrokeThickness = 2;
    overlay->Visible = false;
}

std::unique_ptr<TStyleObject> ButtonStyle()
{
    auto root = std::make_unique<TStyleLayout>(QStringLiteral("buttonstyle"));
    auto* background = TransparentRectangle(root.get(), QStringLiteral("background"), 5);
    auto* normal = Add<TStyleRectangle>(background, QStringLiteral("normalbackground"), TAlignLayout::Client);
    normal->CornerRadius = 5;
    normal->StrokeKind = TBrushKind::None;
    normal->FillKind = TBrushKind::None;
    AddFocusOverlay(root.get(), 5);
    auto* text = Add<TStyleText>(root.get(), QStringLiteral("text"), TAlignLayout::Client);
    text->Margins = TBounds(5, 2, 5, 2);
    text->FontSize = 14;
    return root;
}

// Nests the three glyph texts inside one another, back to front, so each is laid out within the
// previous one and a change of area carries through to the innermost. The image and the glyphs are
// added after the focus overlay and therefore come later among the root's children.
std::unique_ptr<TStyleObject> ImageButtonStyle()
{
    auto root = std::make_unique<TStyleLayout>(QStringLiteral("imagebuttonstyle"));
    auto* background = TransparentRectangle(root.get(), QStringLiteral("background"), 3);
    auto* normal = Add<TStyleRectangle>(background, QStringLiteral("normalbackground"), TAlignLayout::Client);
    normal->CornerRadius = 3;
    // Only the top corners are rounded and the bottom edge is left out of Sides. FillKind is not
    // set here, unlike in ButtonStyle, so the rectangle keeps its type's default fill.
    normal->TopCornersOnly = true;
    normal->StrokeKind = TBrushKind::None;
    normal->Sides = Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge;
    AddFocusOverlay(root.get(), 3);
    Add<TStyleImage>(root.get(), QStringLiteral("backgroundimage"), TAlignLayout::Client);
    auto* glyphs = Add<TStyleLayout>(root.get(), QStringLiteral("glyphlayout"), TAlignLayout::Client);
    auto* back = Add<TStyleText>(glyphs, QStringLiteral("backgroundtext"), TAlignLayout::Client);
    auto* middle = Add<TStyleText>(back, QStringLiteral("middletext"), TAlignLayout::Client);
    auto* front = Add<TStyleText>(middle, QStringLiteral("foregroundtext"), TAlignLayout::Client);
    for (TStyleText* glyph : {back, middle, front})
        glyph->FontFamily = kIconFontFamily;
    // The caption overlays the bottom of the button; the button sizes it when the style is applied.
    auto* text = Add<TStyleText>(root.get(), QStringLiteral("text"), TAlignLayout::None);
    text->AnchorBottom = true;
    text->Color = 0xFFFFFFFF;
    text->VertTextAlign = TTextAlign::Trailing;
    text->AutoSize = true;
    return root;
}

// A 22 x 22 round badge with its count or text.
void AddBadge(TStyleObject* header, const QString& picture, const QString& rectangle, const QString& text,
              TAlphaColor color, qreal pictureLeftMargin)
{
    // The vertical margins fill the header exactly: 20 above, 22 for the badge and 10 below make
    // its height of 52.
    const TBounds margins(0, 20, 5, 10);
    auto* badge = Add<TStyleRectangle>(header, rectangle, TAlignLayout::Right);
    badge->Size = QSizeF(22, 22);
    badge->Margins = margins;
    // Half of the 22 side, which turns the square into a circle.
    badge->CornerRadius = 11;
    badge->FillColor = color;
    badge->StrokeKind = TBrushKind::None;
    auto* label = Add<TStyleText>(badge, text, TAlignLayout::Client);
    label->FontSize = 16;
    label->Color = 0xFFFFFFFF;
    // Added after the badge, so with right alignment the picture ends up to the left of its count.
    auto* image = Add<TStyleImage>(header, picture, TAlignLayout::Right);
    image->Size = QSizeF(22, 22);
    image->Margins = TBounds(pictureLeftMargin, margins.top(), margins.right(), margins.bottom());
    // The object name selects the pictogram: any name other than "validationimage" gets the list
    // one, so a further kind of badge needs its own case here.
    image->Pictogram = picture == QLatin1String("validationimage") ? QStringLiteral("validation") : QStringLiteral("list");
    image->PictogramColor = color;
}

std::unique_ptr<TStyleObject> ExpanderStyle()
{
    auto root = std::make_unique<TStyleLayout>(QStringLiteral("corvaneexpanderstyle"));
    auto* frame = TransparentRectangle(root.get(), QStringLiteral("background"), 0);
    auto* header = Add<TStyleLayout>(frame, QStringLiteral("header"), TAlignLayout::Top);
    // The children are sized against this height: those 42 high have a top margin of 10, and 10 +
    // 42 = 52. Change them together.
    header->Size = QSizeF(0, 52);
    auto* left = Add<TStyleLayout>(header, QStringLiteral("clickarealeft"), TAlignLayout::Left);
    left->Size = QSizeF(71, 52);
    left->HitTest = true;
    auto* image = Add<TStyleImage>(header, QStringLiteral("image"), TAlignLayout::Left);
    image->Size = QSizeF(32, 42);
    image->Margins = TBounds(0, 10, 0, 0);
    image->Visible = false;
    auto* button = Add<TStyleExpanderButton>(header, QStringLiteral("button"), TAlignLayout::Left);
    button->Size = QSizeF(25, 42);
    button->Margins = TBounds(10, 10, 0, 0);
    button->Visible = false;
    button->HitTest = true;
    // Over the right end of the header, under the check box so that the box takes its own taps.
    auto* right = Add<TStyleLayout>(header, QStringLiteral("clickarearight"), TAlignLayout::None);
    right->Size = QSizeF(71, 52);
    right->AnchorRight = true;
    right->HitTest = true;
    // Right-aligned objects are placed from the right edge inwards in this order.
    auto* check = Add<TStyleCheckBox>(header, QStringLiteral("checkbox"), TAlignLayout::Right);
    check->Size = QSizeF(25, 42);
    check->Margins = TBounds(0, 10, 0, 0);
    check->HitTest = true;
    // Seen from the right edge the order is check box, list badge, list picture, validation badge,
    // validation picture. The left margin of 20 on the list picture separates the two pairs; the
    // validation picture gets 0.
    AddBadge(header, QStringLiteral("listimage"), QStringLiteral("listrectangle"), QStringLiteral("listtext"), 0xFF1E64C8, 20);
    AddBadge(header, QStringLiteral("validationimage"), QStringLiteral("validationrectangle"),
             QStringLiteral("validationtext"), 0xFFE02020, 0);
    auto* text = Add<TStyleText>(header, QStringLiteral("text"), TAlignLayout::Client);
    text->Margins = TBounds(6, 10, 2, 0);
    text->FontSize = 18;
    text->Color = 0xFF646464;
    text->HorzTextAlign = TTextAlign::Leading;
    // The glow of the caption is never started (see HighlightExpander): only its handle exists.
    auto* glow = Add<TStyleObject>(text, QStringLiteral("glowanimation"), TAlignLayout::None);
    glow->Visible = false;
    return root;
}

// The table is a local static, filled on first use, so the built-in styles are already there when
// the first Register or Build call reaches it.
QHash<QString, StyleBook::TStyleBuilder>& Styles()
{
    static QHash<QString, StyleBook::TStyleBuilder> styles{
        {QStringLiteral("buttonstyle"), ButtonStyle},
        {QStringLiteral("imagebuttonstyle"), ImageButtonStyle},
        {QStringLiteral("corvaneexpanderstyle"), ExpanderStyle},
    };
    return styles;
}
}

namespace StyleBook {
// Returns null for a name that is not in the table, so callers must check the result. Both calls
// to Styles() yield the same hash, which the iterator comparison depends on.
std::unique_ptr<TStyleObject> Build(const QString& styleName)
{
    const auto found = Styles().constFind(styleName);
    return found == Styles().constEnd() ? nullptr : found.value()();
}

// An existing entry of the same name is replaced, built-in ones included. An empty builder removes
// the entry, after which Build returns null for that name.
void Register(const QString& styleName, TStyleBuilder builder)
{
    if (builder)
        Styles().insert(styleName, std::move(builder));
    else
        Styles().remove(styleName);
}

QString StyleSheet()
{
    // The resource is read once, on the first call. A failed open is remembered too: the sheet
    // then stays empty for the rest of the run.
    static const QString sheet = [] {
        QFile file(QStringLiteral(":/assets/qira.qss"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return sheet;
}

void InstallApplicationLook()
{
    // Starts from the current application font so that only the family changes and size and weight
    // are kept.
    QFont font = QApplication::font();
    font.setFamilies({kTextFontFamily});
    QApplication::setFont(font);
    // Install may run for several windows; the check avoids replacing a TFingerStyle that is
    // already active. QApplication takes ownership of the new style.
    if (!dynamic_cast<TFingerStyle*>(QApplication::style()))
        QApplication::setStyle(new TFingerStyle);
}

// Needs a non-null window and an existing QApplication. The font and style affect the whole
// application, while the sheet applies to this window and its child widgets.
void Install(QWidget* window)
{
    InstallApplicationLook();
    window->setStyleSheet(StyleSheet());
}
}
