// A tool button of the drawing and signing surfaces: a rectangle 50 wide with a glyph of the icon
// font (or a drawn circle or rectangle) above a caption; the active tool shows a black frame.
#pragma once

#include "components/DrawingJson.h"

#include <QPushButton>

class TToolTile : public QPushButton {
    Q_OBJECT
public:
    enum class Shape { Glyph, Circle, Rect };
    TToolTile(const QString& objectName, const QString& glyph, const QString& caption, QWidget* parent,
              Shape shape = Shape::Glyph);

    static constexpr int kWidth = 50;
    static constexpr int kHeight = 64;
    // The icon font's pen: one ampersand, since the glyph is painted and takes no mnemonic escape.
    static QString PenGlyph() { return QStringLiteral("&"); }

    // Grey frame and fill (not the active tool).
    void Reset();
    // The active tool's black frame of thickness 3 on white.
    void Mark();
    void SetColors(TAlphaColor stroke, float thickness, TAlphaColor fill);
    void SetGlyphColor(TAlphaColor color);
    bool IsMarked() const { return strokeThickness >= 3; }
    TAlphaColor StrokeColor() const { return stroke; }
    TAlphaColor FillColor() const { return fill; }
    TAlphaColor GlyphColor() const { return glyphColor; }
    // The colours of the drawn shape (circle and rectangle tiles show their tool's colours).
    void SetShapeColors(TAlphaColor stroke, TAlphaColor fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString glyph;
    Shape shape;
    TAlphaColor stroke = 0xFF808080;
    float strokeThickness = 1;
    TAlphaColor fill = 0xFFE0E0E0;
    TAlphaColor glyphColor = 0xFF808080;
    TAlphaColor shapeStroke = 0xFF000000;
    TAlphaColor shapeFill = 0xFFFFFFFF;
};
