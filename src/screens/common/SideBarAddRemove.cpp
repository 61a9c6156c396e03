#include "screens/common/SideBarAddRemove.h"

#include "components/CaseHelpersLooks.h"

#include <QVBoxLayout>

namespace {
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 80;

TCorvaneImageButton* NewButton(const QString& name, const QString& caption, const QString& glyph, QWidget* parent)
{
    auto* button = new TCorvaneImageButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    StyleSidebarImageButton(*button);
    button->SetForegoundGlyph(glyph);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    return button;
}
}

TSideBarAddRemove::TSideBarAddRemove(QWidget* parent) : TSidebar(parent)
{
    btnAdd = NewButton(QStringLiteral("btnAdd"), QStringLiteral("Add"), QStringLiteral("c"), rectBackground);
    btnRemove = NewButton(QStringLiteral("btnRemove"), QStringLiteral("Delete"), QStringLiteral("t"), rectBackground);
    btnNotesAndMeasures = NewButton(QStringLiteral("btnNotesAndMeasures"), QStringLiteral("Notes & Measures"),
                                    QStringLiteral("L"), rectBackground);
    btnClone = NewButton(QStringLiteral("btnClone"), QStringLiteral("Clone"), QStringLiteral("W"), rectBackground);

    auto* column = static_cast<QVBoxLayout*>(rectBackground->layout());
    int at = 0;
    column->insertSpacing(at++, 8);
    for (QWidget* button : {btnAdd, btnRemove, btnNotesAndMeasures, btnClone})
        column->insertWidget(at++, button, 0, Qt::AlignHCenter);
}
