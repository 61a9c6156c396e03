// The icon font "QIRA": every glyph letter the screens use drawn as a pictogram. The pictograms come
// from the Debian icon font package installed with the program; the one mapping of letters to
// pictograms lives in IconFont.cpp. A letter without a pictogram, or a machine without the font,
// draws the letter itself so that nothing silently disappears.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// The family name the controls give their glyph texts.
inline const QString kIconFontFamily = QStringLiteral("QIRA");

namespace IconFont {
// True when the pictogram font could be loaded.
bool Available();
// The text to draw for a glyph text in Font(): each letter replaced by its pictogram.
QString Pictograms(const QString& glyphs);
// The pictogram font at a pixel size (the default font when the icon font is missing).
QFont Font(qreal pixelSize);
// Draws the glyph text centred in the rectangle, without trimming or wrapping.
void Draw(QPainter& painter, const QRectF& rect, const QString& glyphs, qreal pixelSize, const QColor& color,
          Qt::Alignment alignment = Qt::AlignCenter);
// Named pictures of the style book (badge icons) drawn from the same font.
QString NamedPictogram(const QString& name);
}
