#include "screens/casefile/CaseDataDialogs.h"

#include "model/Entities.h"
#include "screens/casefile/CaseFileTexts.h"
#include "screens/casefile/SubControllerMaterialList.h"
#include "screens/inventory/SubControllerExitCheckList.h"
#include "screens/notes/SubControllerFileNotes.h"
#include "screens/notes/SubControllerPhotos.h"

#include <map>

namespace {
// A notes dialog titled with the client's company.
template <class Dialog>
TSubControllerBase* TitledWithCompany(QObject* owner, const TIBF_File& file)
{
    auto* dialog = new Dialog(owner);
    dialog->dto.title = CompanyOf(file);
    return dialog;
}

// One entry per action; an empty opener leaves the action's button disabled. A dialog's title is
// the client's company; the material list takes the file itself.
const std::map<TCaseDataDialog, TCaseDataDialogOpener>& Openers()
{
    static const std::map<TCaseDataDialog, TCaseDataDialogOpener> openers = {
        {TCaseDataDialog::FileNotes, TitledWithCompany<TSubControllerFileNotes>},
        {TCaseDataDialog::FilePhotos, TitledWithCompany<TSubControllerFilePhotos>},
        {TCaseDataDialog::MaterialList,
         [](QObject* owner, const TIBF_File& file) -> TSubControllerBase* {
             auto* dialog = new TSubControllerMaterialList(owner);
             dialog->dto.currentFile = std::const_pointer_cast<TIBF_File>(std::static_pointer_cast<const TIBF_File>(file.shared_from_this()));
             return dialog;
         }},
        {TCaseDataDialog::ExitCheckList, [](QObject* owner, const TIBF_File&) -> TSubControllerBase* {
             // Without the inventory's engine: the checklist makes and frees its own.
             return new TSubControllerExitCheckList(owner);
         }},
    };
    return openers;
}
}

TCaseDataDialogOpener CaseDataDialogOpener(TCaseDataDialog dialog)
{
    const auto found = Openers().find(dialog);
    return found != Openers().end() ? found->second : TCaseDataDialogOpener();
}
