/*
 * Builds the shared parts of the proposal dialogs: a grid of captioned rows, number boxes and the
 * selector for material, labor or both. A dialog makes the grid with NewRowGrid, fills it through
 * AddRow, and reads its boxes and selector back with NumberIn and the two AppliesTo functions.
 */
#include "screens/proposals/ProposalDialogRows.h"

#include "platform/core/NumberFormat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace proposaldialogs {

namespace {
constexpr int kDialogRowHeight = 50;
constexpr int kCaptionWidth = 97;
constexpr int kDialogControlHeight = 40;
}

QGridLayout* NewRowGrid(QWidget* content)
{
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(10, 0, 10, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    grid->setColumnMinimumWidth(0, kCaptionWidth);
    grid->setColumnStretch(1, 1);
    return grid;
}

void AddRow(QGridLayout& grid, const QString& caption, QWidget* editor, QWidget* second, QWidget* third)
{
    // A new QGridLayout already reports one row, so the first caption lands in row 1; the empty
    // row 0 takes no height because the vertical spacing is 0.
    const int row = grid.rowCount();
    auto* label = new QLabel(caption, editor->parentWidget());
    label->setFixedWidth(kCaptionWidth);
    label->setWordWrap(true);
    grid.addWidget(label, row, 0);
    grid.setRowMinimumHeight(row, kDialogRowHeight);
    // A lone editor spans columns 1 to 3; with a second control it keeps to column 1.
    const int span = second ? 1 : 3;
    grid.addWidget(editor, row, 1, 1, span);
    if (second)
        grid.addWidget(second, row, 2);
    if (third)
        grid.addWidget(third, row, 3);
    for (QWidget* control : {editor, second, third})
        if (control)
            control->setMinimumHeight(kDialogControlHeight);
}

QLineEdit* NewNumberBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // This limits the characters, so no minus sign can be typed; whether the text is a number is
    // decided in NumberIn.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), box));
    box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return box;
}

QComboBox* NewApplySelector(const QString& name, QWidget* parent)
{
    auto* selector = new QComboBox(parent);
    selector->setObjectName(name);
    // AppliesToMaterial and AppliesToLabor depend on this order.
    selector->addItems({QStringLiteral("Material & Labor"), QStringLiteral("Material Only"), QStringLiteral("Labor Only")});
    selector->setMinimumWidth(135);
    return selector;
}

double NumberIn(const QLineEdit& box)
{
    double value = 0;
    // Empty or unreadable text counts as 0.
    return numfmt::ParseDouble(box.text().trimmed(), value) ? value : 0;
}

void ShowNumber(QLineEdit& box, double value)
{
    box.setText(numfmt::FormatGeneral(value));
}

// Index 0 means both, 1 material, 2 labor; with nothing selected the index is -1 and neither
// applies.
bool AppliesToMaterial(int selectorIndex) { return selectorIndex == 0 || selectorIndex == 1; }
bool AppliesToLabor(int selectorIndex) { return selectorIndex == 0 || selectorIndex == 2; }

}
