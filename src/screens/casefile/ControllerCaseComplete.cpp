/*
 * Fills the completion screen with the current file's client, address block and open issues, and
 * on confirmation asks CaseEdits to mark the file as done. Confirming and cancelling both end by
 * going back under the wait message; the edit is the only difference.
 */
#include "screens/casefile/ControllerCaseComplete.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "app/WaitMessage.h"
#include "model/Entities.h"
#include "screens/casefile/CaseFileTexts.h"
#include "screens/casefile/CaseComplete.h"
#include "shell/ToolHeaders.h"

TControllerCaseComplete::TControllerCaseComplete(TCaseComplete& view) : view(view) {}

TControllerCaseComplete::~TControllerCaseComplete() = default;

void TControllerCaseComplete::PrepareView()
{
    cpToolHeaderSimple = std::make_unique<TControllerPartToolHeaderSimple>(*view.ToolHeaderSimple1);
}

void TControllerCaseComplete::BeforeEnterView()
{
    cpToolHeaderSimple->Initialize();
}

void TControllerCaseComplete::AfterEnterView()
{
    // Starts from empty, so no file, or a file without a client, leaves nothing behind from the
    // file shown before.
    shown = {};
    if (const auto& file = FOApplication().CurrentFile()) {
        if (const auto client = file->ClientInfo()) {
            shown.company = client->Company();
            shown.details = AddressBlock(client.get(), file->FileID());
        }
        shown.openIssues = OpenIssues(*file);
    }
    shown.issues = IssuesText(shown.openIssues);
    view.Show(shown);
}

void TControllerCaseComplete::ConfirmDone()
{
    TFOApplication& application = FOApplication();
    // Open issues do not stop the marking here. A refusal is told, and the screen is left all the
    // same.
    if (const auto& file = application.CurrentFile())
        if (const TEditAnswer answer = CaseEdits().MarkDone(file); !answer)
            MessageService().ShowMessage(answer.refusal);
    application.presentationController.BackWithWaitMessage(ApplicationWaitMessage());
}

void TControllerCaseComplete::CancelClick()
{
    FOApplication().presentationController.BackWithWaitMessage(ApplicationWaitMessage());
}
