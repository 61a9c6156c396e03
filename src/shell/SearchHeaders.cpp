/*
 * Builds the two headers in code and runs the search edit's change path. Each change of text,
 * typed or set by code, reaches edtSearchChange through textChanged, which updates the clear
 * button and then tells the owner through OnChange. The clear button only empties the edit and
 * relies on that same path. The labels and the check box are left for the owner to fill and show.
 */
#include "shell/SearchHeaders.h"

#include "app/MessageService.h"
#include "shell/PartColors.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>

namespace {
constexpr int kTouchTarget = 40;

// Changes only the size of the widget's present font, so family and weight stay.
QFont SizedFont(const QWidget* widget, int pixelSize)
{
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    return font;
}
}

TSearchHeader::TSearchHeader(QWidget* parent) : QWidget(parent)
{
    Rectangle1 = new QFrame(this);
    // The style sheet selects by this name, which keeps the border off the labels and other
    // children.
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->setStyleSheet(QStringLiteral("#Rectangle1 { border-top: 1px solid %1; border-bottom: 1px solid %1; }")
                                  .arg(CssColor(0xFFB3B3B3)));
    lblCount = new QLabel(Rectangle1);
    lblCount->setFont(SizedFont(lblCount, 15));
    lblAdditionalCount = new QLabel(Rectangle1);
    lblAdditionalCount->setFont(SizedFont(lblAdditionalCount, 15));
    SetTextColor(lblAdditionalCount, 0xFF287D25);

    auto* searchBox = new QWidget(Rectangle1);
    SetFill(searchBox, 0xFFFFFFFF);
    edtSearch = new QLineEdit(searchBox);
    edtSearch->setFont(SizedFont(edtSearch, 14));
    edtSearch->setPlaceholderText(QStringLiteral("Search"));
    btnSearchIcon = new QLabel(QStringLiteral("\u2315"), searchBox);  // a magnifier; not clickable
    btnClear = new QPushButton(QStringLiteral("X"), searchBox);
    btnClear->setFont(SizedFont(btnClear, 18));
    SetTextColor(btnClear, 0xFF808080);
    auto* faded = new QGraphicsOpacityEffect(btnClear);
    faded->setOpacity(0.6);
    btnClear->setGraphicsEffect(faded);
    btnClear->hide();
    // The bar is 48 high: the edit and the clear button take all of it but thin margins, so both
    // stay touch targets of at least 40 px.
    edtSearch->setMinimumHeight(kTouchTarget);
    btnClear->setMinimumSize(kTouchTarget, kTouchTarget);
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(6, 0, 0, 0);
    searchRow->addWidget(btnSearchIcon);
    searchRow->addWidget(edtSearch, 1);
    searchRow->addWidget(btnClear);

    chbAdditional = new QCheckBox(Rectangle1);
    chbAdditional->hide();
    auto* row = new QHBoxLayout(Rectangle1);
    // Margins of 3 above and below leave 42 of the bar's 48, enough for the 40 that the edit and
    // the clear button demand.
    row->setContentsMargins(9, 3, 9, 3);
    row->addWidget(lblCount);
    row->addWidget(lblAdditionalCount);
    row->addStretch();
    row->addWidget(searchBox, 1);
    row->addWidget(chbAdditional);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(Rectangle1);

    connect(edtSearch, &QLineEdit::textChanged, this, [this] { RunGuarded([this] { edtSearchChange(edtSearch); }); });
    connect(btnClear, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnClearClick(); }); });
}

void TSearchHeader::edtSearchChange(QObject* sender)
{
    btnClear->setVisible(!edtSearch->text().isEmpty());
    // Calling an empty std::function would throw, and an owner may leave OnChange unset.
    if (OnChange)
        OnChange(sender);
}

void TSearchHeader::btnClearClick()
{
    // Raises textChanged, which hides the button and calls OnChange; a call to OnChange here would
    // report the change twice. An edit that is already empty raises nothing.
    edtSearch->clear();
}

TSearchInfoHeader::TSearchInfoHeader(QWidget* parent) : QWidget(parent)
{
    Rectangle1 = new QFrame(this);
    lblText = new QLabel(Rectangle1);
    lblText->setAlignment(Qt::AlignCenter);
    auto* inner = new QVBoxLayout(Rectangle1);
    inner->addWidget(lblText);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(Rectangle1);
}

void TSearchInfoHeader::SetIsLargeHeight(bool value)
{
    // The main window's FitParts fixes this header at 32 too, so a height of 64 lasts only until
    // FitParts next runs over its page.
    setFixedHeight(value ? 64 : 32);
}
