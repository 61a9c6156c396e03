/*
 * Builds a page header band with a glyph label on the left and a title over a subtitle on the
 * right, all inside one inner frame that carries the colour. The constructor creates the labels,
 * nests the layouts and sets a white fill; afterwards callers change the fill and glyph through
 * the two setters and the texts directly on the public labels.
 */
#include "components/ContentHeader.h"

#include "components/IconFont.h"
#include "shell/PartColors.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
QLabel* NewLabel(QWidget* parent, int pixelSize, bool bold)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    SetTextColor(label, 0xFF4A4A4A);
    return label;
}
}

TContentHeader::TContentHeader(QWidget* parent) : QFrame(parent)
{
    setMinimumHeight(81);
    recBackground = new QFrame(this);
    // The style sheet in SetBackgroundFill selects by this name, so renaming one without the other
    // drops both fill and border.
    recBackground->setObjectName(QStringLiteral("recBackground"));
    lblIcon = new QLabel(recBackground);
    lblIcon->setObjectName(QStringLiteral("lblIcon"));
    lblIcon->setFont(IconFont::Font(48));
    lblIcon->setFixedSize(64, 64);
    lblIcon->setAlignment(Qt::AlignCenter);
    SetTextColor(lblIcon, 0xFF4A4A4A);
    lblTitle = NewLabel(recBackground, 20, true);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblSubTitle = NewLabel(recBackground, 14, false);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    // A title too long for a narrow screen takes a second line of the header.
    lblTitle->setWordWrap(true);
    lblSubTitle->setWordWrap(true);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // Equal stretches above and below keep the pair centred vertically, whether the title takes
    // one line or two.
    titles->addStretch();
    titles->addWidget(lblTitle);
    titles->addWidget(lblSubTitle);
    titles->addStretch();
    auto* row = new QHBoxLayout(recBackground);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(lblIcon);
    row->addLayout(titles, 1);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(recBackground);
    SetBackgroundFill(0xFFFFFFFF);
}

void TContentHeader::SetBackgroundFill(TAlphaColor color)
{
    recBackground->setStyleSheet(QStringLiteral("#recBackground { background-color: %1; border-bottom: 1px solid %2; }")
                                     .arg(CssColor(color), CssColor(0xFFB3B3B3)));
}

void TContentHeader::SetIconGlyph(const QString& glyph)
{
    lblIcon->setText(IconFont::Pictograms(glyph));
}
