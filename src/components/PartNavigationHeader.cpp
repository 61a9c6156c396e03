/*
 * Builds the title bar from overlapping children and places them by hand. The constructor makes
 * the coloured frame first, then the title column, then the two buttons, and that order is also
 * the stacking order. resizeEvent stretches the frame and the column over the whole bar and pins
 * the buttons to its two ends, so the column's side margins are what keep the titles clear of the
 * buttons. The titles draw themselves shortened when the width runs out.
 */
#include "components/PartNavigationHeader.h"

#include "components/ElidedLines.h"
#include "shell/PartColors.h"

#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr TAlphaColor kBarGreen = 0xFF4FA64C;
constexpr TAlphaColor kDarkGreen = 0xFF287D25;
constexpr TAlphaColor kPaleGreen = 0xFFC5DFC4;

// A title that gives way to the buttons beside it on a narrow window: it ends in "..." rather
// than being cut at both sides. One that wraps takes the lines its height holds, and only the last
// of them ends in "..." when even those cannot hold it.
class TElidedTitle final : public QLabel {
public:
    using QLabel::QLabel;
    // QLabel's own hint for a one-line text is as wide as that text, which would hold the column
    // open; a minimum width of 0 lets it shrink so that paintEvent has something to shorten.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Replaces QLabel's drawing altogether. The shortening touches only what is drawn: text()
    // still returns the full title.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = wordWrap() ? ElidedLines(text(), font(), area.size())
                                         : fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
    }
};

QLabel* NewTitleLabel(QWidget* parent, int pixelSize, const QString& text)
{
    auto* label = new TElidedTitle(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(false);
    return label;
}

void GlyphLook(TCorvaneImageButton* button, const QString& back, TAlphaColor backColor, const QString& front,
               qreal frontSize, TAlphaColor frontColor)
{
    // An alpha of 0 leaves the button without a fill, so the bar shows around its glyph layers.
    button->SetTextColor(0xFFFFFFFF);
    button->SetBackgroundColor(0x00000000);
    button->SetBackGroundGlyph(back);
    button->SetBackgroundGlyphSize(48);
    button->SetBackgroundGlyphColor(backColor);
    button->SetMiddleGlyph(QStringLiteral("h"));
    button->SetMiddleGlyphSize(48);
    button->SetMiddleGlyphColor(0xFF000000);
    button->SetForegoundGlyph(front);
    button->SetForegroundGlyphSize(frontSize);
    button->SetForegroundColor(frontColor);
}
}

TNavigationHeader::TNavigationHeader(QWidget* parent) : QFrame(parent)
{
    resize(768, 64);
    setFixedHeight(64);
    Rectangle1 = new QFrame(this);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Layout1 = new QWidget(this);
    auto* titles = new QVBoxLayout(Layout1);
    // Both side margins equal the wider button's 72, although the left button is 54 wide; equal
    // margins keep the titles centred on the bar itself.
    titles->setContentsMargins(72, 4, 72, 0);
    titles->setSpacing(0);
    lblTitle = NewTitleLabel(Layout1, 16, QStringLiteral("lblTitle"));
    lblSubTitle = NewTitleLabel(Layout1, 14, QStringLiteral("lblSubTitle"));
    lblSubSubTitle = NewTitleLabel(Layout1, 11, QStringLiteral("lblSubTitle"));
    // A subtitle too long for one line takes a second one where the bar has room for it.
    lblSubTitle->setWordWrap(true);
    // The 7 pixels above the text are left out of contentsRect, so paintEvent starts below them.
    // While hidden, the label takes no room in the column.
    lblSubSubTitle->setContentsMargins(0, 7, 0, 0);
    lblSubSubTitle->hide();
    titles->addWidget(lblTitle);
    titles->addWidget(lblSubTitle);
    titles->addWidget(lblSubSubTitle);
    titles->addStretch();

    btnLeft = new TCorvaneImageButton(this);
    btnLeft->setObjectName(QStringLiteral("btnLeft"));
    btnLeft->setAccessibleName(QStringLiteral("Back"));
    btnLeft->SetTextAlign(TTextAlign::Trailing);
    GlyphLook(btnLeft, QStringLiteral("p"), 0xFF32CD32, QStringLiteral("T"), 30, 0xFF000000);
    btnLeft->setFixedSize(54, 64);

    btnRight = new TCorvaneImageButton(this);
    btnRight->setObjectName(QStringLiteral("btnRight"));
    btnRight->setText(QStringLiteral("Why is this locked?"));
    GlyphLook(btnRight, QStringLiteral("p"), 0xFFFF6347, QStringLiteral("O"), 24, 0xFF000000);
    btnRight->SetGlyphMargins(TBounds(0, 0, 0, 20));
    btnRight->setFixedSize(72, 64);
    btnRight->hide();
    // Hidden and disabled are separate states: a screen that wants this button has to show it and
    // enable it.
    btnRight->setEnabled(false);

    // The looks every screen starts from, over what the form above gives.
    btnLeft->SetBackgroundGlyphColor(kDarkGreen);
    // With alpha 0 the middle layer drops out. These calls must follow GlyphLook, which sets the
    // same properties.
    btnLeft->SetMiddleGlyphColor(0x00000000);
    btnLeft->SetForegroundColor(0xFFFFFFFF);
    SetBarColor(kBarGreen);
    SetTextColor(lblTitle, 0xFFFFFFFF);
    SetTextColor(lblSubTitle, kPaleGreen);
    SetTextColor(lblSubSubTitle, kPaleGreen);
}

void TNavigationHeader::SetBarColor(TAlphaColor color)
{
    // barColor starts at 0, so the constructor's call passes this test and gives the frame its
    // first style; later calls with an unchanged colour skip the restyling.
    if (color == barColor)
        return;
    barColor = color;
    // The selector matches the object name given in the constructor; with another name the frame
    // would lose its colour and bottom line.
    Rectangle1->setStyleSheet(QStringLiteral("#Rectangle1 { background-color: %1; border: none; border-bottom: 1px solid %2; }")
                                  .arg(CssColor(color), CssColor(kDarkGreen)));
}

void TNavigationHeader::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    Rectangle1->setGeometry(rect());
    Layout1->setGeometry(rect());
    btnLeft->move(0, 0);
    btnRight->move(width() - btnRight->width(), 0);
}
