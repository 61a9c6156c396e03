// The two buttons of every screen: TCorvaneButton, a text button drawn as an outline or a filled
// block in one colour, and TCorvaneImageButton, whose icon is up to three glyphs of the icon font
// stacked on each other above a caption. Both are push buttons (click, text, enabled, focus, the
// accessible name from the text); their properties live in the control and are pushed into the
// named objects of their style whenever the style is applied, so values set early take effect later.
#pragma once

#include "components/StyleObjects.h"

#include <QPushButton>

// A push button drawn from a style of the style book.
class TStyledButton : public QPushButton {
    Q_OBJECT
public:
    TStyledButton(const QString& styleLookup, QWidget* parent);

    QString StyleLookup() const { return style.StyleLookup(); }
    void SetStyleLookup(const QString& name);
    // Builds the style's objects and pushes the property values into them (done by Qt's polish
    // before the button is first shown, and again after the style name changes).
    void ApplyStyleLookup();
    bool StyleApplied() const { return style.Applied(); }
    // How often the button asked to be repainted since it was created.
    int RepaintRequests() const { return repaintRequests; }

protected:
    // Called after the style's objects were built; the subclass finds its objects here.
    virtual void ApplyStyle() {}
    // Called before the style's objects go; the subclass forgets them here.
    virtual void FreeStyle() {}
    void Repaint();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    TStyleHost style;

private:
    void FreeStyleObjects();
    // Pushes the property values into the style's objects (ApplyStyle), noting the enabled state.
    void PushValues();
    int repaintRequests = 0;
    bool pushedWhileDisabled = false;
};

class TCorvaneButton : public TStyledButton {
    Q_OBJECT
public:
    explicit TCorvaneButton(QWidget* parent = nullptr);

    TAlphaColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TAlphaColor value);
    bool ShowBorder() const { return FShowBorder; }
    void SetShowBorder(bool value);
    bool ShowFill() const { return FShowFill; }
    void SetShowFill(bool value);

    // The style's "normalbackground" while the style is applied, else null.
    TStyleRectangle* Background() const { return FBackground; }

protected:
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    TStyleRectangle* FBackground = nullptr;
    TAlphaColor FBackgroundColor = 0xFF287D25;
    bool FShowBorder = true;
    bool FShowFill = false;
};

class TCorvaneImageButton : public TStyledButton {
    Q_OBJECT
public:
    explicit TCorvaneImageButton(QWidget* parent = nullptr);

    TTextAlign TextAlign() const { return FTextAlign; }
    void SetTextAlign(TTextAlign value);
    QString BackGroundGlyph() const { return FBackgroundGlyph; }
    void SetBackGroundGlyph(const QString& value);
    QString ForegoundGlyph() const { return FForegroundGlyph; }
    void SetForegoundGlyph(const QString& value);
    QString MiddleGlyph() const { return FMiddleGlyph; }
    void SetMiddleGlyph(const QString& value);
    TAlphaColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TAlphaColor value);
    TAlphaColor ForegroundColor() const { return FForegroundColor; }
    void SetForegroundColor(TAlphaColor value);
    TAlphaColor BackgroundGlyphColor() const { return FBackgroundGlyphColor; }
    void SetBackgroundGlyphColor(TAlphaColor value);
    TAlphaColor MiddleGlyphColor() const { return FMiddleGlyphColor; }
    void SetMiddleGlyphColor(TAlphaColor value);
    TAlphaColor TextColor() const { return FTextColor; }
    void SetTextColor(TAlphaColor value);
    qreal BackgroundGlyphSize() const { return FBackgroundGlyphSize; }
    void SetBackgroundGlyphSize(qreal value);
    qreal ForegroundGlyphSize() const { return FForegroundGlyphSize; }
    void SetForegroundGlyphSize(qreal value);
    qreal MiddleGlyphSize() const { return FMiddleGlyphSize; }
    void SetMiddleGlyphSize(qreal value);
    const TBounds& GlyphMargins() const { return FGlyphMargins; }
    void SetGlyphMargins(const TBounds& value);

    // The style objects held while the style is applied, else null.
    TStyleText* Caption() const { return FText; }
    TStyleText* BackgroundText() const { return FBackgroundText; }
    TStyleText* MiddleText() const { return FMiddleText; }
    TStyleText* ForegroundText() const { return FForegroundText; }
    TStyleRectangle* Background() const { return FBackground; }
    TStyleLayout* GlyphLayout() const { return FGlyphLayout; }

protected:
    void ApplyStyle() override;
    void FreeStyle() override;

private:
    void SetGlyphText(TStyleText* object, const QString& text, qreal size, TAlphaColor color);

    TTextAlign FTextAlign = TTextAlign::Trailing;
    TStyleText* FText = nullptr;
    TStyleText* FBackgroundText = nullptr;
    TStyleText* FMiddleText = nullptr;
    TStyleText* FForegroundText = nullptr;
    TStyleRectangle* FBackground = nullptr;
    TStyleLayout* FGlyphLayout = nullptr;
    QString FBackgroundGlyph = QStringLiteral("p");
    QString FForegroundGlyph = QStringLiteral("q");
    TAlphaColor FBackgroundColor = 0xFFD3D3D3;
    TAlphaColor FForegroundColor = 0xFF000000;
    qreal FBackgroundGlyphSize = 48;
    qreal FForegroundGlyphSize = 36;
    TAlphaColor FBackgroundGlyphColor = 0xFFFFFFFF;
    TBounds FGlyphMargins;
    TAlphaColor FTextColor = 0xFFFFFFFF;
    TAlphaColor FMiddleGlyphColor = 0xFF000000;
    QString FMiddleGlyph = QStringLiteral("h");
    qreal FMiddleGlyphSize = 48;
};
