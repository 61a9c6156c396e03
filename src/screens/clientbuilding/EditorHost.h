// Hosting the generated detail editor: the page the client and building screens build around it,
// and building the editor into a page that is already shown.
#pragma once

#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QString;
class QVBoxLayout;
class QWidget;
class TDefaultViewController;
class TNavigationHeader;
class TViewControllerBase;

// The navigation header (back goes back) over a scrolling page whose column starts with the
// editor's container; the caller adds what follows the editor and the closing stretch.
struct TEditorPage {
    TNavigationHeader* header = nullptr;
    QScrollArea* scrollBox = nullptr;
    QVBoxLayout* column = nullptr;
    QWidget* generatedContent = nullptr;
};
TEditorPage NewEditorPage(QWidget* frame);

// Builds the editor into the container as a host does (view mode and disabled for a read-only
// file): a disabled editor's fields show no prompt, and on a done file a tap on a field shows the
// edit door's refusal. The container is hidden meanwhile: the editor sizes its groups from the
// lines it has made, and a line made inside a shown container would stay hidden and count for
// nothing.
void HostEditor(TViewControllerBase& editor, QWidget* container, bool readOnly);
// The same with the editor's group combo box and view mode and enabled state set apart.
void HostEditor(TViewControllerBase& editor, QWidget* container, QComboBox* inventoryComboBox, bool viewMode, bool enabled);

// Runs `store` each time a change in the hosted editor completes: a typed field when it is left
// (Return moves on, or out of the last field) or when typing into it pauses, any other editor (a
// choice, a switch) at once.
void StoreCompletedEdits(TViewControllerBase& editor, QWidget* container, const std::function<void()>& store);

// The note in place of an editor to which the program's class mapping allows no field, hidden
// until ShowNoDetailsNote finds the editor empty.
QLabel* NewNoDetailsNote(const QString& text, QWidget* parent);
void ShowNoDetailsNote(QLabel& note, const TDefaultViewController& editor);
