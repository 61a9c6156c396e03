/*
 * Stacks a choice box above an hours field in one column and names both parts for lookup and for
 * assistive tools; the stretch added last takes up spare height, so the two stay together at the
 * top when the editor grows.
 */
#include "components/UCorvaneOperatingScheduleEditor.h"

#include <QVBoxLayout>

TOperatingScheduleEditor::TOperatingScheduleEditor(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    comboBox = new QComboBox(this);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->resize(20, 20);
    comboBox->setAccessibleName(QStringLiteral("Operating schedule"));
    numberEdit = new TCorvaneEdit(this);
    numberEdit->setObjectName(QStringLiteral("numberEdit"));
    numberEdit->setAccessibleName(QStringLiteral("Hours per year"));
    numberEdit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    numberEdit->SetFilterChar(QStringLiteral("0123456789-."));
    column->addWidget(comboBox);
    column->addWidget(numberEdit);
    column->addStretch();
}
