// The Welcome screen's frame: credentials, the progress of the first synchronisation with its two
// step lines and log, another user's work that keeps the device, and the copy button; it shows
// what its controller decides.
#pragma once

#include "screens/start/ControllerWelcome.h"
#include "shell/ToolHeaders.h"

#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class TCorvaneButton;
class TSyncStageLines;
class TSyncLogMemo;

class TWelcome : public QWidget {
    Q_OBJECT
public:
    // Creates the controller and registers it under Welcome.
    explicit TWelcome(QWidget* parent = nullptr);
    ~TWelcome() override;

    TControllerWelcome& Controller() { return controller; }

    TToolHeaderSimple* ToolHeaderSimple1;
    QLabel* Label2;  // "Your account is provided by", shown only above a provider
    QLabel* lblCompany;
    QLineEdit* edtUsername;
    QLineEdit* edtPassword;
    QLineEdit* edtURL;
    TCorvaneButton* btnFinalizeAccountSetup;
    // Whose unsent work keeps the device after another user's sign-in, and the way to clear it.
    QLabel* lblDeviceHeld;
    TCorvaneButton* btnClearDevice;
    QWidget* rectProgressPanel;
    QLabel* textFinalizeAccountTitle;
    TSyncStageLines* stageLines;  // lblStep1 and lblStep2 with their marks
    TSyncLogMemo* memStatus;
    TCorvaneButton* btnCopyToClipboard;

private:
    QWidget* BuildCredentials();
    QWidget* BuildProgressPanel();
    QWidget* BuildDeviceHeld();
    void Render();
    void ShowEntries();

    TControllerWelcome controller;
    std::unique_ptr<TControllerPartToolHeaderSimple> header;
};
