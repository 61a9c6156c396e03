// The dialogs the file overview's side bar opens that are built with other screens: one opener
// per side-bar action. An action without an opener is not built yet and its button stays disabled;
// the dialog's own module fills its entry in CaseDataDialogs.cpp.
#pragma once

#include <functional>

class QObject;
class TIBF_File;
class TSubControllerBase;

enum class TCaseDataDialog { FileNotes, FilePhotos, MaterialList, ExitCheckList };

// Creates the dialog for the file, owned by `owner`, with its data filled; the overview presents
// it and refreshes itself when it closes.
using TCaseDataDialogOpener = std::function<TSubControllerBase*(QObject* owner, const TIBF_File& file)>;

// The opener of the action; empty while its dialog is not built.
TCaseDataDialogOpener CaseDataDialogOpener(TCaseDataDialog dialog);
