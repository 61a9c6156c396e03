/*
 * Builds a row of four square arrow buttons around a centred page label. The row only lays the
 * controls out: its owner connects the clicks, enables the arrows and fills the label through the
 * public members. The controls are children of the row, so they are deleted with it.
 */
#include "screens/documents/PageNavigation.h"

#include "components/CorvaneButton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

TCorvaneButton* NavigationButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new TCorvaneButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setFixedSize(TPageNavigation::kButtonSize, TPageNavigation::kButtonSize);
    button->SetBackgroundColor(0xFFD3D3D3);
    button->SetShowBorder(true);
    button->SetShowFill(true);
    return button;
}

}

TPageNavigation::TPageNavigation(QWidget* parent) : QWidget(parent)
{
    btnFirst = NavigationButton("btnFirst", QStringLiteral("|<"), this);
    btnPrevious = NavigationButton("btnPrevious", QStringLiteral("<"), this);
    lblPageNumber = new QLabel(this);
    lblPageNumber->setObjectName(QStringLiteral("lblPageNumber"));
    lblPageNumber->setAlignment(Qt::AlignCenter);
    // The minimum width keeps the arrows in place while the label's text is narrower than 90
    // pixels, so they do not shift between page turns.
    lblPageNumber->setMinimumWidth(90);
    QFont font = lblPageNumber->font();
    font.setPixelSize(16);
    lblPageNumber->setFont(font);
    btnNext = NavigationButton("btnNext", QStringLiteral(">"), this);
    btnLast = NavigationButton("btnLast", QStringLiteral(">|"), this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget* control : std::initializer_list<QWidget*>{btnFirst, btnPrevious, lblPageNumber, btnNext, btnLast})
        layout->addWidget(control);
}
