// The rows the proposal dialogs share: a caption 97 wide on the left and its editor filling the
// rest, 50 high; number boxes that take digits and "." only; and the reading of a number box.
#pragma once

#include <QString>

class QComboBox;
class QFormLayout;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace proposaldialogs {
// A grid in the dialog's content area whose rows hold a caption and then the given editors.
QGridLayout* NewRowGrid(QWidget* content);
void AddRow(QGridLayout& grid, const QString& caption, QWidget* editor, QWidget* second = nullptr, QWidget* third = nullptr);
QLineEdit* NewNumberBox(const QString& name, QWidget* parent);
// "Material & Labor", "Material Only", "Labor Only".
QComboBox* NewApplySelector(const QString& name, QWidget* parent);
// The box's number with "." as decimal separator; 0 when the text is not a number.
double NumberIn(const QLineEdit& box);
void ShowNumber(QLineEdit& box, double value);
// Whether the selector's index includes material (0 or 1) or labour (0 or 2).
bool AppliesToMaterial(int selectorIndex);
bool AppliesToLabor(int selectorIndex);
}
