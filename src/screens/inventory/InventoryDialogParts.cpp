/*
 * Builds ready-made controls with fixed sizes and object names for dialogs to place. The editor
 * area is assembled from the chooser row and the scroll area, and is handed back as a struct of
 * plain pointers. Qt's parent and child tree owns the widgets, so callers lay them out and fill
 * them but do not delete them.
 */
#include "screens/inventory/InventoryDialogParts.h"

#include "components/CorvaneButton.h"
#include "components/IconFont.h"
#include "components/KeyboardRoom.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

TEditorArea BuildEditorArea(QWidget* parent)
{
    TEditorArea area;
    auto* chooserRow = new QWidget(parent);
    chooserRow->setFixedHeight(50);
    area.lblSearchIcon = new QLabel(chooserRow);
    area.lblSearchIcon->setObjectName(QStringLiteral("lblSearchIcon"));
    area.lblSearchIcon->setFont(IconFont::Font(24));
    area.lblSearchIcon->setText(IconFont::Pictograms(QStringLiteral("u")));
    area.lblSearchIcon->setFixedWidth(40);
    area.cbInventory = new QComboBox(chooserRow);
    area.cbInventory->setObjectName(QStringLiteral("cbInventory"));
    area.cbInventory->setMinimumHeight(40);
    auto* chooser = new QHBoxLayout(chooserRow);
    chooser->setContentsMargins(0, 0, 0, 0);
    chooser->addWidget(area.lblSearchIcon);
    chooser->addWidget(area.cbInventory, 1);

    area.VertScrollBox1 = new QScrollArea(parent);
    area.VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    area.VertScrollBox1->setWidgetResizable(true);
    area.VertScrollBox1->setFrameShape(QFrame::NoFrame);
    // The editor's container is the scrolled widget itself: the editor sizes it to its groups, and
    // its group chooser scrolls the area that holds the container directly.
    area.layoutGeneratedContent = new QWidget;
    area.layoutGeneratedContent->setObjectName(QStringLiteral("layoutGeneratedContent"));
    // The container was created without a parent; the scroll area takes ownership here and, being
    // resizable, stretches it to the viewport.
    area.VertScrollBox1->setWidget(area.layoutGeneratedContent);
    KeyboardRoom::ShowScrollBarOnlyForContent(*area.VertScrollBox1);

    // The column starts without a parent, so the caller has to add it to the layout of `parent`.
    // Until then nothing positions the two widgets in it.
    area.column = new QVBoxLayout;
    area.column->setContentsMargins(0, 0, 0, 0);
    area.column->addWidget(chooserRow);
    area.column->addWidget(area.VertScrollBox1, 1);
    return area;
}

TCorvaneButton* NewDialogButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new TCorvaneButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setMinimumSize(100, 40);
    button->SetBackgroundColor(0xFFD3D3D3);
    button->SetShowBorder(true);
    button->SetShowFill(true);
    return button;
}

QPlainTextEdit* NewMemo(const QString& name, QWidget* parent, int height)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    // A height below 40 is raised to 40: 20 gives 40, 120 stays 120. It is a minimum, so a layout
    // may still make the memo taller.
    memo->setMinimumHeight(std::max(height, 40));
    return memo;
}
