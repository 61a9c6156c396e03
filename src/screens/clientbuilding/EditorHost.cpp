#include "screens/clientbuilding/EditorHost.h"

#include "components/DefaultViewController.h"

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
