// New File Setup: a new site assessment file for one of the stored programs, with its default
// operating schedule and the allocations that limit its searchable items.
#pragma once

#include "screens/newfile/ControllerNewFileWithProgram.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class TCorvaneButton;
class TCorvaneEdit;
class TToolHeaderSimple;

class TNewFileWithProgram : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under NewFileWithProgram.
    explicit TNewFileWithProgram(QWidget* parent = nullptr);
    ~TNewFileWithProgram() override;

    TControllerNewFileWithProgram& Controller() { return *controller; }

    // The programs' titles; the first is selected (and so chosen) when there is one.
    void ShowPrograms(const QStringList& titles);
    // The allocations, none ticked.
    void ShowFundingSources(const QStringList& names);
    void SetCreateEnabled(bool enabled);
    // 12 hours per day chosen, the custom hours emptied and disabled.
    void ResetChoices();
    TNewFileChoices Choices() const;

    TToolHeaderSimple* ToolHeaderSimple1;
    QComboBox* cbProgram;
    QLabel* lblDescription;
    QRadioButton* rb12;
    QRadioButton* rb24;
    QRadioButton* rbCustom;
    TCorvaneEdit* edtHoursPerYear;
    QListWidget* lbFundingSources;
    TCorvaneButton* btnContinue;
    TCorvaneButton* btnCancel;

private:
    std::unique_ptr<TControllerNewFileWithProgram> controller;
};
