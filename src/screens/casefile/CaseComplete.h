// The completion screen: asks the user to confirm that the current file is finished, shows the
// client and what is still open in the file, and marks the file as done or goes back unchanged.
#pragma once

#include "screens/casefile/ControllerCaseComplete.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class TCorvaneButton;
class TToolHeaderSimple;

class TCaseComplete : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under CaseComplete.
    explicit TCaseComplete(QWidget* parent = nullptr);
    ~TCaseComplete() override;

    TControllerCaseComplete& Controller() { return *controller; }
    void Show(const TCaseCompleteShown& shown);

    TToolHeaderSimple* ToolHeaderSimple1;
    QLabel* Label1;
    QLabel* lblTitle;
    QPlainTextEdit* memDetails;
    QLabel* Label2;
    TCorvaneButton* btnCancel;
    TCorvaneButton* btnContinue;
    QWidget* layoutIssues;
    QLabel* Text1;
    QLabel* lblIssues;
    QLabel* lblBuildNumber;

private:
    std::unique_ptr<TControllerCaseComplete> controller;
};
