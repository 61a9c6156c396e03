// Opening a dialog of the notes screens over any widget with its DTO, in one call, for the screens
// that offer them: the dialog belongs to the widget and frees itself after closing.
#pragma once

#include "screens/common/SubControllerBase.h"

#include <functional>

template <class Dialog>
using TDialogClosed = std::function<void(const typename Dialog::DTO& dto, TDialogResult result)>;

// `closed` runs once as the dialog closes, with its DTO as Done or Cancel left it.
template <class Dialog>
Dialog* OpenDialog(QWidget* parent, typename Dialog::DTO dto, TDialogClosed<Dialog> closed = {})
{
    auto* dialog = new Dialog(parent);
    dialog->dto = std::move(dto);
    if (closed)
        dialog->OnClose = [dialog, closed](TSubControllerBase&, TDialogResult result) { closed(dialog->dto, result); };
    dialog->Present(parent);
    return dialog;
}
