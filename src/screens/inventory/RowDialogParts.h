// The controls the inventory's row dialogs share: touch-sized labels, edits, combo boxes and
// buttons in the dialogs' fonts, and the reading of numbers typed with "." whatever the locale.
#pragma once

#include "app/OperatingScheduleSelection.h"

#include <QString>
#include <optional>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;
class TCorvaneButton;

namespace RowDialogParts {
constexpr int kRowHeight = 50;
constexpr int kLabelWidth = 120;
constexpr int kFontSize = 16;

QLabel* Label(const QString& name, const QString& text, QWidget* parent);
// `accepted` lists the only characters the edit takes (empty: any).
QLineEdit* Edit(const QString& name, QWidget* parent, const QString& accepted = {});
QComboBox* Combo(const QString& name, QWidget* parent);
TCorvaneButton* Button(const QString& name, const QString& caption, QWidget* parent);
// A row of the form: a label of the dialogs' label width and the field beside it.
void AddRow(QFormLayout& form, const QString& labelName, const QString& label, QWidget* field);
QFormLayout* Form(QWidget* content);

// A number written with "." as decimal separator; none for anything else.
std::optional<double> ReadNumber(const QString& text);

// The operating schedules of the open file the schedule choices offer; none without a file.
TOperatingSchedules FileSchedules();
}
