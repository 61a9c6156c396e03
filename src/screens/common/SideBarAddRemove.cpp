/*
 * Makes four image buttons of one look and size and puts them at the top of the column that the
 * base side bar has already laid out. They are children of its background, which frees them, and
 * no click is connected here.
 */
#include "screens/common/SideBarAddRemove.h"

#include "components/CaseHelpersLooks.h"

#include <QVBoxLayout>

namespace {
constexpr int kAddRemoveButtonWidth = 100;
constexpr int kAddRemoveButtonHeight = 80;

TCorvaneImageButton* NewAddRemoveButton(const QString& name, const QString& caption, const QString& glyph, QWidget* parent)
{
    auto* button = new TCorvaneImageButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    StyleSidebarImageButton(*button);
    button->SetForegoundGlyph(glyph);
    button->setFixedSize(kAddRemoveButtonWidth, kAddRemoveButtonHeight);
    return button;
}
}

TSideBarAddRemove::TSideBarAddRemove(QWidget* parent) : TSidebar(parent)
{
    btnAdd = NewAddRemoveButton(QStringLiteral("btnAdd"), QStringLiteral("Add"), QStringLiteral("c"), rectBackground);
    btnRemove = NewAddRemoveButton(QStringLiteral("btnRemove"), QStringLiteral("Delete"), QStringLiteral("t"), rectBackground);
    btnNotesAndMeasures = NewAddRemoveButton(QStringLiteral("btnNotesAndMeasures"), QStringLiteral("Notes & Measures"),
                                    QStringLiteral("L"), rectBackground);
    btnClone = NewAddRemoveButton(QStringLiteral("btnClone"), QStringLiteral("Clone"), QStringLiteral("W"), rectBackground);

    // The cast is unchecked: it relies on TSidebar having given rectBackground a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(rectBackground->layout());
    int at = 0;
    // Counting up from 0 places the gap at 0 and the buttons at 1 to 4, ahead of whatever the
    // column already held.
    column->insertSpacing(at++, 8);
    for (QWidget* button : {btnAdd, btnRemove, btnNotesAndMeasures, btnClone})
        column->insertWidget(at++, button, 0, Qt::AlignHCenter);
}
