#include "screens/casefile/CaseDataDialogs.h"

#include <map>

namespace {
// One entry per action; an empty opener leaves the action's button disabled. A dialog's title is
// the client's company (file.ClientInfo()->Company()); the material list takes the file itself.
const std::map<TCaseDataDialog, TCaseDataDialogOpener>& Openers()
{
    static const std::map<TCaseDataDialog, TCaseDataDialogOpener> openers = {
        {TCaseDataDialog::FileNotes, {}},
        {TCaseDataDialog::FilePhotos, {}},
        {TCaseDataDialog::MaterialList, {}},
        {TCaseDataDialog::ExitCheckList, {}},
    };
    return openers;
}
}

TCaseDataDialogOpener CaseDataDialogOpener(TCaseDataDialog dialog)
{
    const auto found = Openers().find(dialog);
    return found != Openers().end() ? found->second : TCaseDataDialogOpener();
}
