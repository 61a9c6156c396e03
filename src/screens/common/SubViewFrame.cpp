#include "screens/common/SubViewFrame.h"

#include "components/CorvaneButton.h"
#include "shell/PartColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

TCorvaneButton* NewButton(const char* name, const QString& caption, QWidget* parent)
{
    auto* button = new TCorvaneButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setFixedSize(TSubViewFrame::kButtonWidth, TSubViewFrame::kButtonHeight);
    button->SetBackgroundColor(0xFFD3D3D3);
    button->SetShowBorder(true);
    button->SetShowFill(true);
    return button;
}

}

TSubViewFrame::TSubViewFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Rectangle1"));
    // Its pale yellow and white border come from the application's style sheet (#Rectangle1 of
    // this class): a sheet of its own would give every control of every dialog a style of its own to
    // build and polish on each open.
    // A click on the frame stays with the frame: only a click beside it reaches the grey layer.
    setAttribute(Qt::WA_NoMousePropagation);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // A title longer than the frame is wide (an item's long name on a phone) takes more lines.
    lblTitle->setMinimumHeight(kTitleHeight);
    lblTitle->setWordWrap(true);
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(18);
    lblTitle->setFont(titleFont);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));

    auto* buttonRow = new QWidget(this);
    buttonRow->setFixedHeight(kButtonRowHeight);
    btnCancel = NewButton("btnCancel", QStringLiteral("Cancel"), buttonRow);
    btnDone = NewButton("btnDone", QStringLiteral("Done"), buttonRow);
    // Every dialog's Cancel reads alike: red on the grey of Done.
    SetTextColor(btnCancel, kCancelTextColor);
    auto* buttons = new QHBoxLayout(buttonRow);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnDone);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    layout->addWidget(lblTitle);
    layout->addWidget(content, 1);
    layout->addWidget(buttonRow);
}
