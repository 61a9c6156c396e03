// The client information screen's decisions: the current file's client in the generated editor,
// built afresh on every entry (in view mode for a read-only file), and with each completed change
// and on leaving a company name for a nameless client and the file stored. A read-only file is shown
// and never changed.
#pragma once

#include "app/CaseEdits.h"
#include "app/ViewControllerBaseImpl.h"

#include <QString>
#include <memory>

class TClientInfo;
class TDefaultViewController;
class TIBF_ClientInfo;


class TControllerClientInfo final : public TViewControllerBaseImpl {
public:
    explicit TControllerClientInfo(TClientInfo& view);
    ~TControllerClientInfo() override;

    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;

    // The editor while the screen is shown.
    TDefaultViewController* Editor() const { return generatedViewController.get(); }

private:
    // The client as the editor holds it, stored through the edit door; a refusal is shown.
    void StoreClient();

    TClientInfo& view;
    std::shared_ptr<TIBF_ClientInfo> client;
    std::unique_ptr<TDefaultViewController> generatedViewController;
    bool readOnly = false;
};
