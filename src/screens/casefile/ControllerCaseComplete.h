// The completion screen's decisions: what it says of the current file (the client, the address
// block and what is still open in the file) and marking the file as done or leaving it as it was.
#pragma once

#include "app/ViewControllerBaseImpl.h"

#include <QString>
#include <QStringList>
#include <memory>

class TCaseComplete;
class TControllerPartToolHeaderSimple;

struct TCaseCompleteShown {
    QString company;
    QString details;
    QStringList openIssues;  // empty: nothing is open
    QString issues;
};

class TControllerCaseComplete final : public TViewControllerBaseImpl {
public:
    explicit TControllerCaseComplete(TCaseComplete& view);
    ~TControllerCaseComplete() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;

    // "Mark File as Done": the file is marked done on the device, then back to the overview.
    void ConfirmDone();
    // "Cancel": back to the overview, nothing changed.
    void CancelClick();

    const TCaseCompleteShown& Shown() const { return shown; }

private:
    TCaseComplete& view;
    std::unique_ptr<TControllerPartToolHeaderSimple> cpToolHeaderSimple;
    TCaseCompleteShown shown;
};
