// Controls the item and measure dialogs of the inventory share: the generated editor's host (its
// group chooser above a scrolling container), a touch-sized text button, and captioned read-only
// fields.
#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class TCorvaneButton;

struct TEditorArea {
    QComboBox* cbInventory = nullptr;
    QLabel* lblSearchIcon = nullptr;
    QScrollArea* VertScrollBox1 = nullptr;
    QWidget* layoutGeneratedContent = nullptr;  // the editor's container
    // The chooser row over the scroll area, for the caller's layout of `parent`: a layout rather
    // than a widget of its own, one level less above every control of the editor.
    QVBoxLayout* column = nullptr;
};
TEditorArea BuildEditorArea(QWidget* parent);

TCorvaneButton* NewDialogButton(const QString& name, const QString& caption, QWidget* parent);

// A memo for notes and longer texts, at least a finger high.
QPlainTextEdit* NewMemo(const QString& name, QWidget* parent, int height);
