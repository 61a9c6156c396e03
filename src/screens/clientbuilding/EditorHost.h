// Hosting the generated detail editor on a screen page that is already shown.
#pragma once

class QWidget;
class TViewControllerBase;

// Builds the editor into the container as a host does (view mode and disabled for a read-only
// file). The container is hidden meanwhile: the editor sizes its groups from the lines it has
// made, and a line made inside a shown container would stay hidden and count for nothing.
void HostEditor(TViewControllerBase& editor, QWidget* container, bool readOnly);
