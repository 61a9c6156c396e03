// The editor of operating hours: a choice of the file's named operating schedules (or manual entry)
// above a field for the hours per year. The control only builds and lays out its two parts; the
// detail editor fills the choice, binds both parts and keeps them in step.
#pragma once

#include "components/UCorvaneEdit.h"

#include <QComboBox>
#include <QWidget>

class TOperatingScheduleEditor : public QWidget {
    Q_OBJECT
public:
    explicit TOperatingScheduleEditor(QWidget* parent = nullptr);

    QComboBox* comboBox;
    TCorvaneEdit* numberEdit;
};
