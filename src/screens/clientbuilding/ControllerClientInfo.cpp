/*
 * Ties the current file's client to a generated editor for one visit to the screen.
 * BeforeEnterView picks up the client and the read-only state, AfterEnterView builds the editor
 * from them, and AfterLeaveView gives up both the editor and the client, so the next visit starts
 * from the file again. StoreClient serves both finished edits and leaving.
 */
#include "screens/clientbuilding/ControllerClientInfo.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CaseHelpersLooks.h"
#include "components/DefaultViewController.h"
#include "components/PartNavigationHeader.h"
#include "model/Entities.h"
#include "screens/clientbuilding/ClientInfo.h"
#include "screens/clientbuilding/EditorHost.h"

TControllerClientInfo::TControllerClientInfo(TClientInfo& view) : view(view) {}

TControllerClientInfo::~TControllerClientInfo() = default;

void TControllerClientInfo::BeforeEnterView()
{
    ShowClientTitle(*view.NavigationHeader1);
    view.NavigationHeader1->lblTitle->setText(QStringLiteral("Client info"));
    const auto& file = FOApplication().CurrentFile();
    client = file ? file->ClientInfo() : nullptr;
    readOnly = FOApplication().IsCurrentFileReadOnly();
}

void TControllerClientInfo::AfterEnterView()
{
    generatedViewController = std::make_unique<TDefaultViewController>();
    generatedViewController->SetBusinessObject(client.get(), false, nullptr);
    HostEditor(*generatedViewController, view.layGeneratedContent, readOnly);
    ShowNoDetailsNote(*view.lblNoDetails, *generatedViewController);
    // Must follow HostEditor: the completion hooks attach only to line edits already present in
    // the container.
    StoreCompletedEdits(*generatedViewController, view.layGeneratedContent, [this] { StoreClient(); });
}

void TControllerClientInfo::BeforeLeaveView()
{
    StoreClient();
}

void TControllerClientInfo::StoreClient()
{
    if (readOnly || !client)
        return;
    if (const TEditAnswer answer = CaseEdits().StoreClientInfo(FOApplication().CurrentFile(), *client); !answer)
        MessageService().ShowMessage(answer.refusal);
}

void TControllerClientInfo::AfterLeaveView()
{
    // The editor was given a bare pointer to the client, so its view and controller go before
    // client is reset.
    if (generatedViewController) {
        generatedViewController->FreeView();
        generatedViewController.reset();
    }
    client.reset();
}
