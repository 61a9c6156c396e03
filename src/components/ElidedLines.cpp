#include "components/ElidedLines.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

QString ElidedLines(const QString& text, const QFont& font, const QSizeF& box)
{
    const QFontMetricsF metrics(font);
    // A line fits when its glyphs do; the spacing below the last one may fall outside.
    const int room = std::max(1, int(std::floor((box.height() - metrics.height()) / metrics.lineSpacing())) + 1);
    // Line breaks of the text stay line breaks.
    QString laidOut = text;
    laidOut.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    layout.beginLayout();
    QStringList shown;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        if (int(shown.size()) == room - 1) {
            shown << metrics.elidedText(laidOut.mid(line.textStart()).simplified(), Qt::ElideRight, box.width());
            break;
        }
        shown << laidOut.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown.join(u'\n');
}
