/*
 * Gives the photo view its tool header and a working close button; PrepareView must run before
 * BeforeEnterView, which uses the header controller made there.
 */
#include "screens/notes/ControllerNotePhoto.h"

#include "app/FOApplication.h"
#include "app/WaitMessage.h"
#include "components/CorvaneButton.h"
#include "screens/common/GuardedConnect.h"
#include "screens/notes/NotePhoto.h"
#include "shell/ToolHeaders.h"

TControllerNotePhoto::~TControllerNotePhoto() = default;

void TControllerNotePhoto::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(*view.ToolHeader1);
    // With life as its context, the connection ends with this controller.
    connectGuarded(view.btnClose, &QPushButton::clicked, &life, [] {
        FOApplication().presentationController.BackWithWaitMessage(ApplicationWaitMessage());
    });
}

void TControllerNotePhoto::BeforeEnterView()
{
    cpToolHeader->Initialize();
}
