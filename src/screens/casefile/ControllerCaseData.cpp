/*
 * Works out what the file overview shows in one pass, and turns clicks into screens, dialogs or
 * edits of the file. Refresh is the centre: Decide builds a new TCaseDataShown from the current
 * file, which is kept in shown, given to the view and later read by the click handlers for the
 * read-only state. A dialog reports back through OnClose, which runs Refresh again. The to-do
 * editor works beside this and fills only its own list anew after a save.
 */
#include "screens/casefile/ControllerCaseData.h"

#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "app/WaitMessage.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"
#include "proposal/FundingSourceHelper.h"
#include "proposal/MeasuresEngine.h"
#include "screens/casefile/CaseFileTexts.h"
#include "screens/casefile/SubControllerAssessmentDateTime.h"
#include "screens/casefile/CaseData.h"
#include "screens/start/OpenViewUrl.h"
#include "shell/ToolHeaders.h"

namespace {
const QString kNoProgram = QStringLiteral("No program selected");

TCaseDataButton Button(const QString& caption, bool enabled, bool visible = true)
{
    return {caption, visible, enabled};
}

bool IsBuilt(TViewEnum view)
{
    return FOApplication().presentationController.IsViewBuilt(view);
}

// The assessment date of the file's last stage as stored now (0 when none is set).
TDateTime StoredAssessmentDateTime(const TIBF_File& file)
{
    const auto config = JSONModel_FileConfigItems::FromString(file.Configuration().GetValueOrDefault());
    const auto* last = config->GetLast();
    return last ? last->assessmentDateTime : TDateTime();
}

// The names the file may use (all of the program's when none are chosen) as a list to read.
QString FundingSourcesText(const TIBF_File& file)
{
    // A stored choice wins; only an empty one asks the helper. Either way the comma list is split
    // and joined again with a blank, so "A,B" reads "A, B".
    QString names = file.SelectedFundingSources().GetValueOrDefault();
    if (names.isEmpty()) {
        TFundingSourceHelper helper;
        helper.SetFile(file);
        names = helper.GetFundingSourceNamesAsCommaString();
    }
    return commatext::Split(names).join(QStringLiteral(", "));
}
}

TControllerCaseData::TControllerCaseData(TCaseData& view) : view(view) {}

TControllerCaseData::~TControllerCaseData() = default;

void TControllerCaseData::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(*view.ToolHeader1);
}

void TControllerCaseData::BeforeEnterView()
{
    cpToolHeader->Initialize();
    // Until Refresh has read the file, the list is shown as for one that takes no new to-do.
    view.ShowToDoList(false);
}

void TControllerCaseData::AfterEnterView()
{
    if (FOApplication().CurrentFile())
        Refresh();
}

void TControllerCaseData::AfterLeaveView()
{
    toDoList.Fill(nullptr, false);
}

void TControllerCaseData::Refresh()
{
    const auto& file = FOApplication().CurrentFile();
    if (!file)
        return;
    // Decide still reads the old shown for the schedules tile, so shown is replaced only by its
    // finished result, and the view and the list are filled after that.
    shown = Decide(file);
    view.Show(shown);
    toDoList.Fill(file, shown.readOnly);
    view.ShowToDoList(shown.newToDo.enabled);
}

TCaseDataShown TControllerCaseData::Decide(const std::shared_ptr<TIBF_File>& file) const
{
    TCaseDataShown result;
    const TFOApplication& application = FOApplication();
    const TEnumFileType type = file->FileType();
    const bool readOnly = IsFileReadOnly(*file);
    result.readOnly = readOnly;

    const auto client = file->ClientInfo();
    result.company = client ? client->Company() : QString();
    // A missing client goes on as null, and AddressBlock then gives the file id block alone.
    result.details = AddressBlock(client.get(), file->FileID());
    result.stageAndState = StageAndStateText(*file, readOnly);

    const auto program = file->_Program();
    // Without a program the schedules tile keeps what it showed.
    result.operatingSchedules.visible = shown.operatingSchedules.visible;
    if (program) {
        result.program = program->Title();
        // Funding sources that cannot be read leave the line empty; the reason is told.
        RunGuarded([&] { result.fundingSources = FundingSourcesText(*file); });
        result.operatingSchedules.visible = !program->IsHideOperatingScheduleFunctionality().GetValueOrDefault();
    } else {
        result.program = result.fundingSources = kNoProgram;
    }

    result.directions = Button(QStringLiteral("Directions"), true);
    result.assessmentDate = Button(QStringLiteral("Assessment Date"), !readOnly);
    // Tiles that lead to a screen are enabled only when that screen is built. PresentTarget asks
    // the same again at the click.
    result.clientInfo = Button(QStringLiteral("Client Info"), IsBuilt(TViewEnum::ClientInfo));

    result.items.enabled = IsBuilt(TViewEnum::ListViewDisplay);
    result.buildingInfo = Button(BuildingInfoText(file->BuildingInfo().get()), IsBuilt(TViewEnum::BuildingInfo));
    result.operatingSchedules.caption = OperatingSchedulesText(*file);
    result.operatingSchedules.enabled = IsBuilt(TViewEnum::OperatingSchedules);
    result.operatingScheduleDefault = DefaultScheduleText(*file);
    result.notes = Button(QStringLiteral("Notes Summary (%1)").arg(GetFileNoteCount(file.get())), IsBuilt(TViewEnum::MeasuresAndNotes));
    result.documents = Button(QStringLiteral("Documents (%1)").arg(GetSignableDocumentCount(file.get())), IsBuilt(TViewEnum::Attachments));
    result.proposals.enabled = IsBuilt(TViewEnum::EditProposalNew);
    const int itemCount = application.GetAreaItemCount(*file);
    // A simplified proposal shows the report, so the measures engine is not run. The 0 passed as
    // total does not appear, as the item count stands alone there.
    if (IsSimplifiedProposal(type)) {
        result.proposalsLook = TProposalsLook::Report;
        result.proposals.caption = QStringLiteral("Report");
        result.items.caption = ItemsText(itemCount, true, 0);
    } else {
        // A file whose measures cannot be read still shows the rest; the reason is told.
        int totalCount = 0;
        // totalCount is declared outside the guarded part, so a throw before the progress is
        // collected leaves it at 0 and the items caption is still built. A proposals look or
        // caption set before the throw stays.
        RunGuarded([&] {
            TMeasuresEngine engine;
            engine.SetFile(file);
            const auto proposals = engine.GetProposals().items.size();
            result.proposalsLook = proposals > 0 ? TProposalsLook::Count : TProposalsLook::NoProposals;
            result.proposals.caption = proposals > 0 ? QStringLiteral("Proposals (%1)").arg(proposals)
                                                     : QStringLiteral("This file has no proposals.");
            // The call hands back both counts, but the tile needs only the total.
            int installedCount = 0;
            engine.CollectInstallationProgressForFile(false, QString(), installedCount, totalCount);
        });
        result.items.caption = ItemsText(itemCount, false, totalCount);
    }

    // An installation or callback file gets the material list and no checklist, an inspection file
    // neither. Other kinds show the checklist if their program uses recommendations.
    const bool fileWithMaterials = IsInstallationFile(type) || IsCallbackFile(type);
    const bool recommendations = program && program->UsesRecommendations().GetValueOrDefault();
    // Asks for the opener without running it: an empty one means there is no dialog to open, and
    // the button is disabled.
    const auto opens = [this](TCaseDataDialog dialog) { return bool(dialogOpeners(dialog)); };
    // Undoing happens on this screen, so a read-only file keeps the button enabled even if the
    // completion screen is not built. Marking has to go through that screen.
    result.caseComplete = Button(readOnly ? QStringLiteral("Undo Mark File as Done") : QStringLiteral("Mark File as Done"),
                                  readOnly || IsBuilt(TViewEnum::CaseComplete));
    result.checklist = Button(QStringLiteral("Checklist"), opens(TCaseDataDialog::ExitCheckList),
                               !fileWithMaterials && !IsInspectionFile(type) && recommendations);
    result.materialList = Button(QStringLiteral("Material List"), opens(TCaseDataDialog::MaterialList), fileWithMaterials);
    result.drawings = Button(QStringLiteral("Drawings"), IsBuilt(TViewEnum::Drawings));
    result.photoNotes = Button(QStringLiteral("Photo Notes"), opens(TCaseDataDialog::FilePhotos));
    result.textNotes = Button(QStringLiteral("Text Notes"), !readOnly && opens(TCaseDataDialog::FileNotes));
    result.newToDo = Button(QStringLiteral("New To Do Item"), !readOnly);
    return result;
}

void TControllerCaseData::BackClicked()
{
    FOApplication().presentationController.BackWithWaitMessage(ApplicationWaitMessage());
}

void TControllerCaseData::PresentTarget(TViewEnum target)
{
    if (IsBuilt(target))
        FOApplication().presentationController.PresentView(target);
}

void TControllerCaseData::NotesClicked()
{
    // Checked before PresentTarget does so, because the note target is shared by the application
    // and may change only when the notes screen will really open.
    if (!IsBuilt(TViewEnum::MeasuresAndNotes))
        return;
    FOApplication().currentNoteTarget = TNoteTarget::AllInFileTarget;
    PresentTarget(TViewEnum::MeasuresAndNotes);
}

void TControllerCaseData::DirectionsClicked()
{
    // The button is enabled for every file, so a file without a client is caught here and the
    // click does nothing.
    if (const auto& file = FOApplication().CurrentFile(); file && file->ClientInfo())
        OpenDirections(*file->ClientInfo());
}

void TControllerCaseData::AssessmentDateClicked()
{
    const auto& file = FOApplication().CurrentFile();
    // One dialog at a time: while one is open, a second click is passed over.
    if (!file || shown.readOnly || OpenDialog())
        return;
    // The dto is filled before Present, because FillView sets the pickers from it.
    auto* dialog = new TSubControllerAssessmentDateTime(&dialogOwner);
    // The date as stored now, never one read before an earlier change.
    dialog->dto.assessmentDateTime = StoredAssessmentDateTime(*file);
    Present(dialog);
}

void TControllerCaseData::DialogClicked(TCaseDataDialog dialog)
{
    const auto& file = FOApplication().CurrentFile();
    const auto opener = dialogOpeners(dialog);
    if (!file || !opener || OpenDialog())
        return;
    // Of these dialogs only the text notes are barred for a read-only file; the others still open
    // for a look.
    if (dialog == TCaseDataDialog::FileNotes && shown.readOnly)
        return;
    Present(opener(&dialogOwner, *file));
}

void TControllerCaseData::Present(TSubControllerBase* dialog)
{
    if (!dialog)
        return;
    // Held by QPointer, so it turns null by itself when the dialog is freed and OpenDialog does
    // not touch a dead object.
    tempSubController = dialog;
    // Whatever the dialog changed shows at once.
    dialog->OnClose = [this](TSubControllerBase&, TDialogResult) { Refresh(); };
    dialog->Present(&view);
}

void TControllerCaseData::ToggleFileDone()
{
    const auto& file = FOApplication().CurrentFile();
    if (!file)
        return;
    // Asks the file itself rather than shown, so the choice between undoing and marking follows
    // its present state.
    if (IsFileReadOnly(*file)) {
        CaseEdits().UndoMarkDone(file);
        Refresh();
    } else {
        PresentTarget(TViewEnum::CaseComplete);
    }
}

void TControllerCaseData::NewToDoClicked()
{
    if (shown.readOnly)
        return;
    toDoEditMode = false;
    view.ShowToDoEditor(QString());
}

void TControllerCaseData::EditToDoClicked(int row)
{
    if (!toDoList.CanEdit(row))
        return;
    toDoEditMode = true;
    toDoEditIndex = toDoList.ListIndexAt(row);
    view.ShowToDoEditor(toDoList.TaskAt(row)->Task());
}

void TControllerCaseData::SaveToDoClicked(const QString& text)
{
    const auto& file = FOApplication().CurrentFile();
    if (file && !shown.readOnly) {
        TEditAnswer answer;
        // The index dates from when the editor opened, so it is checked against the list as it is
        // now: with 3 tasks, 0 to 2 pass. Outside that range no edit is made.
        if (!toDoEditMode)
            answer = CaseEdits().AddToDo(file, text);
        else if (toDoEditIndex >= 0 && toDoEditIndex < file->ToDo().Count())
            answer = CaseEdits().ChangeToDo(file, *file->ToDo().At(toDoEditIndex), text);
        if (!answer)
            MessageService().ShowMessage(answer.refusal);
    }
    ShowToDoList();
}

void TControllerCaseData::CancelToDoClicked()
{
    // Nothing was stored, so the list comes back without being filled again.
    view.ShowToDoList(shown.newToDo.enabled);
}

void TControllerCaseData::ShowToDoList()
{
    // The tasks are read again before the list is shown, so a saved text appears at once, and
    // after a refusal the stored one is back.
    toDoList.Fill(FOApplication().CurrentFile(), shown.readOnly);
    view.ShowToDoList(shown.newToDo.enabled);
}
