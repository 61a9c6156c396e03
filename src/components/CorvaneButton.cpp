/*
 * Draws push buttons from named style objects instead of the platform's look. Property values live
 * in the control; a setter stores its value and, if the style is applied, also writes it into the
 * held object and asks for a repaint. Polishing builds the objects, PushValues hands them to the
 * subclass's ApplyStyle, and painting refreshes text and focus, lays out and draws. FreeStyle must
 * clear the subclass's pointers before the objects are freed, because a non-null pointer is what
 * tells a setter that the style is there.
 */
#include "components/CorvaneButton.h"

#include "components/IconFont.h"

#include <QEvent>
#include <QPainter>

TStyledButton::TStyledButton(const QString& styleLookup, QWidget* parent) : QPushButton(parent), style(styleLookup)
{
    setFocusPolicy(Qt::StrongFocus);
}

void TStyledButton::SetStyleLookup(const QString& name)
{
    if (name == style.StyleLookup())
        return;
    style.SetStyleLookup(name);
    // A polished button gets no second Polish event, so it is rebuilt here; before polishing only
    // the name is kept, and the first Polish builds with it.
    if (style.Applied() || testAttribute(Qt::WA_WState_Polished))
        ApplyStyleLookup();
}

void TStyledButton::ApplyStyleLookup()
{
    // The old objects go first, so the subclass drops its pointers before Build replaces what they
    // point to.
    FreeStyleObjects();
    if (style.Build())
        PushValues();
    Repaint();
}

void TStyledButton::PushValues()
{
    ApplyStyle();
    // The event handler reads this on re-enabling to tell whether colours were taken from the
    // disabled palette.
    pushedWhileDisabled = !isEnabled();
}

void TStyledButton::FreeStyleObjects()
{
    if (!style.Applied())
        return;
    FreeStyle();
    style.Free();
}

void TStyledButton::Repaint()
{
    ++repaintRequests;
    update();
}

bool TStyledButton::event(QEvent* event)
{
    const bool handled = QPushButton::event(event);
    if (event->type() == QEvent::Polish)
        ApplyStyleLookup();
    else if (event->type() == QEvent::StyleChange && style.Applied())
        ApplyStyleLookup();
    else if (event->type() == QEvent::EnabledChange && isEnabled() && pushedWhileDisabled && style.Applied()) {
        // Values pushed while disabled took the palette's disabled colours (a caption greyed for
        // good); enabled again, the button is drawn as one styled enabled.
        PushValues();
        Repaint();
    }
    return handled;
}

void TStyledButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    // Subclasses may size objects from the widget, as the image button's caption takes its width,
    // so a new size needs the values pushed again.
    if (style.Applied())
        PushValues();
}

void TStyledButton::paintEvent(QPaintEvent* event)
{
    if (!style.Applied()) {
        QPushButton::paintEvent(event);
        return;
    }
    // Text and font are QPushButton's own and have no setter here, so they are copied at each
    // paint rather than pushed when they change.
    if (auto* caption = style.Find<TStyleText>(QStringLiteral("text"))) {
        caption->Text = text();
        caption->BaseFont = font();
    }
    if (auto* overlay = style.Find<TStyleRectangle>(QStringLiteral("focusoverlay")))
        overlay->Visible = hasFocus();
    style.Layout(QRectF(rect()));
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.5);
    style.Paint(painter);
}

TCorvaneButton::TCorvaneButton(QWidget* parent) : TStyledButton(QStringLiteral("buttonstyle"), parent)
{
    resize(91, 24);
}

void TCorvaneButton::ApplyStyle()
{
    FBackground = style.Find<TStyleRectangle>(QStringLiteral("normalbackground"));
    if (FBackground) {
        // Fill and stroke share one colour and the kinds choose between them: by default a border
        // without fill, an outline in 0xFF287D25.
        FBackground->FillColor = FBackgroundColor;
        FBackground->StrokeColor = FBackgroundColor;
        FBackground->StrokeKind = FShowBorder ? TBrushKind::Solid : TBrushKind::None;
        FBackground->FillKind = FShowFill ? TBrushKind::Solid : TBrushKind::None;
    }
    // palette() answers for the button's current colour group, so a disabled button yields the
    // disabled text colour; event() pushes again once it is enabled.
    if (auto* caption = style.Find<TStyleText>(QStringLiteral("text")))
        caption->Color = palette().color(QPalette::ButtonText).rgba();
}

void TCorvaneButton::FreeStyle()
{
    FBackground = nullptr;
}

void TCorvaneButton::SetBackgroundColor(TAlphaColor value)
{
    if (value == FBackgroundColor)
        return;
    // Stored before the object is looked at, so a value set before polishing waits here for
    // ApplyStyle.
    FBackgroundColor = value;
    if (FBackground) {
        FBackground->FillColor = value;
        FBackground->StrokeColor = value;
        Repaint();
    }
}

void TCorvaneButton::SetShowBorder(bool value)
{
    if (value == FShowBorder)
        return;
    FShowBorder = value;
    if (FBackground) {
        FBackground->StrokeKind = value ? TBrushKind::Solid : TBrushKind::None;
        Repaint();
    }
}

void TCorvaneButton::SetShowFill(bool value)
{
    if (value == FShowFill)
        return;
    FShowFill = value;
    if (FBackground) {
        FBackground->FillKind = value ? TBrushKind::Solid : TBrushKind::None;
        Repaint();
    }
}

TCorvaneImageButton::TCorvaneImageButton(QWidget* parent) : TStyledButton(QStringLiteral("imagebuttonstyle"), parent)
{
    resize(105, 65);
}

void TCorvaneImageButton::SetGlyphText(TStyleText* object, const QString& text, qreal size, TAlphaColor color)
{
    object->AutoSize = false;
    object->FontFamily = kIconFontFamily;
    object->FontSize = size;
    object->Color = color;
    object->Text = text;
}

void TCorvaneImageButton::ApplyStyle()
{
    // Each lookup is kept in its field and tested in one step; a style lacking an object leaves
    // the field null, and setters then only store.
    if ((FText = style.Find<TStyleText>(QStringLiteral("text")))) {
        // The caption sits at the very bottom, wrapped onto up to three lines of its font size.
        FText->Align = TAlignLayout::None;
        FText->AnchorBottom = true;
        FText->WordWrap = true;
        FText->BaseFont = font();
        // pixelSize() is -1 for a font sized in points, which falls back to 12. At 12 and a width
        // of 105 the caption box is 105 by 36.
        FText->FontSize = font().pixelSize() > 0 ? font().pixelSize() : 12;
        FText->Size = QSizeF(width(), 3 * FText->FontSize);
        FText->VertTextAlign = TTextAlign::Trailing;
        FText->HorzTextAlign = TTextAlign::Center;
        FText->Color = FTextColor;
    }
    if ((FBackground = style.Find<TStyleRectangle>(QStringLiteral("normalbackground"))))
        FBackground->FillColor = FBackgroundColor;
    if ((FBackgroundText = style.Find<TStyleText>(QStringLiteral("backgroundtext"))))
        SetGlyphText(FBackgroundText, FBackgroundGlyph, FBackgroundGlyphSize, FBackgroundGlyphColor);
    if ((FMiddleText = style.Find<TStyleText>(QStringLiteral("middletext"))))
        SetGlyphText(FMiddleText, FMiddleGlyph, FMiddleGlyphSize, FMiddleGlyphColor);
    if ((FForegroundText = style.Find<TStyleText>(QStringLiteral("foregroundtext"))))
        SetGlyphText(FForegroundText, FForegroundGlyph, FForegroundGlyphSize, FForegroundColor);
    if ((FGlyphLayout = style.Find<TStyleLayout>(QStringLiteral("glyphlayout"))))
        FGlyphLayout->Margins = FGlyphMargins;
}

void TCorvaneImageButton::FreeStyle()
{
    FText = nullptr;
    FBackgroundText = FMiddleText = FForegroundText = nullptr;
    FBackground = nullptr;
    FGlyphLayout = nullptr;
}

namespace {
// Stores the value; true when it changed.
template <class T>
bool Store(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
}

// Each setter made here returns early on an equal value, without a repaint. With the style
// applied, SetMiddleGlyphSize(36) over the default 48 writes 36 to FMiddleGlyphSize and to
// FMiddleText->FontSize and asks for one repaint; without it only the field changes.
#define QIRA_GLYPH_SETTER(Setter, Field, Type, Object, Member) \
    void TCorvaneImageButton::Setter(Type value)               \
    {                                                          \
        if (!Store(Field, value))                              \
            return;                                            \
        if (Object) {                                          \
            Object->Member = value;                            \
            Repaint();                                         \
        }                                                      \
    }

QIRA_GLYPH_SETTER(SetBackgroundColor, FBackgroundColor, TAlphaColor, FBackground, FillColor)
QIRA_GLYPH_SETTER(SetBackGroundGlyph, FBackgroundGlyph, const QString&, FBackgroundText, Text)
QIRA_GLYPH_SETTER(SetBackgroundGlyphColor, FBackgroundGlyphColor, TAlphaColor, FBackgroundText, Color)
QIRA_GLYPH_SETTER(SetBackgroundGlyphSize, FBackgroundGlyphSize, qreal, FBackgroundText, FontSize)
QIRA_GLYPH_SETTER(SetMiddleGlyph, FMiddleGlyph, const QString&, FMiddleText, Text)
QIRA_GLYPH_SETTER(SetMiddleGlyphColor, FMiddleGlyphColor, TAlphaColor, FMiddleText, Color)
QIRA_GLYPH_SETTER(SetMiddleGlyphSize, FMiddleGlyphSize, qreal, FMiddleText, FontSize)
QIRA_GLYPH_SETTER(SetForegoundGlyph, FForegroundGlyph, const QString&, FForegroundText, Text)
QIRA_GLYPH_SETTER(SetForegroundColor, FForegroundColor, TAlphaColor, FForegroundText, Color)
QIRA_GLYPH_SETTER(SetForegroundGlyphSize, FForegroundGlyphSize, qreal, FForegroundText, FontSize)
QIRA_GLYPH_SETTER(SetTextColor, FTextColor, TAlphaColor, FText, Color)
#undef QIRA_GLYPH_SETTER

void TCorvaneImageButton::SetTextAlign(TTextAlign value)
{
    if (!Store(FTextAlign, value))
        return;
    // The caption keeps its own alignment; the style is applied again so the button is laid out anew.
    if (FText) {
        ApplyStyle();
        updateGeometry();
        Repaint();
    }
}

void TCorvaneImageButton::SetGlyphMargins(const TBounds& value)
{
    // GlyphMargins() hands out a reference to this field, so passing it straight back is
    // recognised as no change.
    if (&value == &FGlyphMargins || !Store(FGlyphMargins, value))
        return;
    if (FGlyphLayout) {
        FGlyphLayout->Margins = value;
        ApplyStyle();
        updateGeometry();
        Repaint();
    }
}
