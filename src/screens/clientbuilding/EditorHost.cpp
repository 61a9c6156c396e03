#include "screens/clientbuilding/EditorHost.h"

#include "components/DefaultViewController.h"

#include "components/DetailViewLayoutGenerator.h"

#include <QLabel>
#include <QScopeGuard>
#include <QWidget>

void HostEditor(TViewControllerBase& editor, QWidget* container, bool readOnly)
{
    HostEditor(editor, container, nullptr, readOnly, !readOnly);
}

void HostEditor(TViewControllerBase& editor, QWidget* container, QComboBox* inventoryComboBox, bool viewMode, bool enabled)
{
    const bool shown = !container->isHidden();
    container->hide();
    const auto showAgain = qScopeGuard([&] { container->setVisible(shown); });
    CreateViewInHost(editor, container, inventoryComboBox, viewMode, enabled);
}

QLabel* NewNoDetailsNote(const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setObjectName(QStringLiteral("lblNoDetails"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setContentsMargins(16, 24, 16, 24);
    note->setStyleSheet(QStringLiteral("color: #808080; font-size: 16px;"));
    note->hide();
    return note;
}

void ShowNoDetailsNote(QLabel& note, const TDefaultViewController& editor)
{
    const auto* adapter = editor.LayoutGenerator().GetBOEditorAdapter();
    note.setVisible(!adapter || adapter->Bindings().empty());
}
