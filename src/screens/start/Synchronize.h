// The Synchronize screen's frame: the step and stage lines with their marks, the introduction or
// the completion panel, the log and its copy button, and at the foot "Sync Now" and "Cancel" with
// the password when it is asked for; it shows what its controller decides.
#pragma once

#include "screens/start/ControllerSynchronize.h"
#include "shell/ToolHeaders.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QStackedWidget;
class TCorvaneButton;
class TSyncStageLines;
class TSyncLogMemo;

class TSynchronize : public QWidget {
    Q_OBJECT
public:
    // Creates the controller and registers it under Synchronize.
    explicit TSynchronize(QWidget* parent = nullptr);
    ~TSynchronize() override;

    TControllerSynchronize& Controller() { return controller; }

    TToolHeaderSimple* ToolHeaderSimple1;
    TSyncStageLines* stageLines;  // lblStep and lblProgress with their marks lblCircle1 and lblCircle2
    QStackedWidget* tcStep;
    QLabel* Memo1;
    QLabel* Label1;
    QLabel* lblSuccess;
    TCorvaneButton* btnCloseThisWindow;
    TCorvaneButton* btnClearDevice;
    QWidget* rowPassword;
    QLineEdit* edtPassword;
    TCorvaneButton* btnOk;
    TCorvaneButton* btnCancel;
    TSyncLogMemo* memStatus;
    TCorvaneButton* btnCopyToClipboard;

private:
    QWidget* BuildPages();
    QWidget* BuildPasswordRow();
    QWidget* BuildButtons();
    void Render();

    TControllerSynchronize controller;
    std::unique_ptr<TControllerPartToolHeaderSimple> header;
};
