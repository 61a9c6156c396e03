#include "components/IconFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace {
// The one table of the icon font: glyph letter, pictogram code point of the icon font, meaning.
struct GlyphEntry {
    char32_t letter;
    char32_t pictogram;
};
constexpr GlyphEntry kGlyphs[] = {
    {U'p', 0xF111},  // filled circle: background of image buttons
    {U'C', 0xF111},  // filled circle: background of row buttons
    {U'h', 0xF1DB},  // thin ring: middle layer of image buttons
    {U'q', 0xF129},  // information
    {U'T', 0xF053},  // back
    {U'>', 0xF054},  // forward
    {U'O', 0xF023},  // locked
    {U'c', 0xF067},  // heading or add
    {U'1', 0xF055},  // add mark
    {U'D', 0xF017},  // schedule or time
    {U't', 0xF1F8},  // remove
    {U'z', 0xF030},  // photos
    {U'M', 0xF0E8},  // controlled items
    {U'U', 0xF00C},  // done, ticked box
    {U'%', 0xF00D},  // failed
    {U'#', 0xF141},  // more
    {U'u', 0xF002},  // search
    {U'Z', 0xF0EC},  // replace
    {U'$', 0xF155},  // replacement chosen
    {U'0', 0xF02E},  // used
    {U'L', 0xF24A},  // notes
    {U'I', 0xF041},  // directions
    {U'B', 0xF044},  // edit, drawings
    {U'v', 0xF009},  // areas
    {U'r', 0xF03A},  // items
    {U'a', 0xF007},  // account
    {U'X', 0xF047},  // move
    {U'W', 0xF0F6},  // proposals, clone
    {U'F', 0xF046},  // checklist
    {U'-', 0xF0CA},  // exit checklist
    {U'=', 0xF0C5},  // documents
    {U'x', 0xF1B3},  // material list
    {U'w', 0xF07C},  // view file
    {U's', 0xF021},  // synchronise
    {U'o', 0xF11E},  // file complete
    {U'k', 0xF2BB},  // client information
    {U'b', 0xF016},  // new file
    {U'[', 0xF245},  // select
    {U'e', 0xF0C1},  // link an area
    {U'Q', 0xF0E2},  // undo
    {U'P', 0xF15C},  // text note
    {U'N', 0xF075},  // comment
    {U'H', 0xF0EB},  // measure
    {U'A', 0xF0E7},  // energy measure
    {U'&', 0xF040},  // pen
};
// Pictures of the style book that are not letters.
struct NamedEntry {
    const char* name;
    char32_t pictogram;
};
constexpr NamedEntry kNamed[] = {
    {"validation", 0xF12A},  // exclamation mark beside the count of invalid lines
    {"list", 0xF0C9},        // list lines beside the count of list entries
};

constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf",
    "/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf",
};

// The loaded family, or empty when no font file could be loaded.
const QString& LoadedFamily()
{
    static const QString family = [] {
        for (const char* file : kFontFiles) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            if (id >= 0) {
                const QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty())
                    return families.first();
            }
        }
        return QString();
    }();
    return family;
}

const QHash<char32_t, char32_t>& Table()
{
    static const QHash<char32_t, char32_t> table = [] {
        QHash<char32_t, char32_t> result;
        for (const GlyphEntry& entry : kGlyphs)
            result.insert(entry.letter, entry.pictogram);
        return result;
    }();
    return table;
}
}

namespace IconFont {
bool Available()
{
    return !LoadedFamily().isEmpty();
}

QString Pictograms(const QString& glyphs)
{
    if (!Available())
        return glyphs;
    QString result;
    for (const char32_t letter : glyphs.toUcs4()) {
        const auto found = Table().constFind(letter);
        const char32_t code = found == Table().constEnd() ? letter : found.value();
        result += QString::fromUcs4(&code, 1);
    }
    return result;
}

QFont Font(qreal pixelSize)
{
    QFont font;
    if (Available())
        font = QFont(LoadedFamily());
    else
        font.setBold(true);
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void Draw(QPainter& painter, const QRectF& rect, const QString& glyphs, qreal pixelSize, const QColor& color,
          Qt::Alignment alignment)
{
    if (glyphs.isEmpty() || pixelSize <= 0 || color.alpha() == 0)
        return;
    painter.save();
    painter.setFont(Font(pixelSize));
    painter.setPen(color);
    painter.drawText(rect, int(alignment) | Qt::TextDontClip, Pictograms(glyphs));
    painter.restore();
}

QString NamedPictogram(const QString& name)
{
    for (const NamedEntry& entry : kNamed) {
        if (name == QLatin1String(entry.name))
            return Available() ? QString::fromUcs4(&entry.pictogram, 1) : name.left(1);
    }
    return QString();
}
}
