// The file overview's decisions: what the client block, the tiles, the stage line and the side bar
// show for the current file, which of them lead somewhere (a screen or dialog that is built), the
// to-do list with its editor, marking the file as done or undoing it, and storing the file on leaving.
#pragma once

#include "app/ViewControllerBaseImpl.h"
#include "app/ViewEnum.h"
#include "screens/casefile/CaseDataDialogs.h"
#include "screens/casefile/ToDoListModel.h"
#include "screens/common/SubControllerBase.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class TCaseData;
class TControllerPartToolHeader;
class TIBF_File;

// A tile, header button or side-bar button as the overview shows it.
struct TCaseDataButton {
    QString caption;
    bool visible = true;
    bool enabled = true;
};

// How the proposals tile reads: a count, no proposals yet, or the report of a simplified proposal.
enum class TProposalsLook { Count, NoProposals, Report };

struct TCaseDataShown {
    QString company;
    QString details;
    QString program;
    QString fundingSources;
    QString stageAndState;
    bool readOnly = false;

    TCaseDataButton directions, assessmentDate, clientInfo;
    TCaseDataButton items, buildingInfo, operatingSchedules, proposals, notes, documents;
    QString operatingScheduleDefault;
    TProposalsLook proposalsLook = TProposalsLook::Count;

    TCaseDataButton caseComplete, checklist, materialList, drawings, photoNotes, textNotes;
    TCaseDataButton newToDo;
};

class TControllerCaseData final : public TViewControllerBaseImpl {
public:
    explicit TControllerCaseData(TCaseData& view);
    ~TControllerCaseData() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void AfterLeaveView() override;

    // What the frame reports.
    void BackClicked();
    void PresentTarget(TViewEnum target);
    void NotesClicked();
    void DirectionsClicked();
    void AssessmentDateClicked();
    void DialogClicked(TCaseDataDialog dialog);
    void ToggleFileDone();
    void NewToDoClicked();
    void EditToDoClicked(int row);
    void SaveToDoClicked(const QString& text);
    void CancelToDoClicked();

    // Reads everything from the current file again and shows it (after each dialog and undo).
    void Refresh();

    const TCaseDataShown& Shown() const { return shown; }
    TToDoListModel& ToDoList() { return toDoList; }
    // The open dialog, null when none is open (a closed one waiting to be freed is not open).
    TSubControllerBase* OpenDialog() const
    {
        return tempSubController && !tempSubController->IsClosed() ? tempSubController.data() : nullptr;
    }

    // Where the side bar's dialogs come from; tests give their own.
    std::function<TCaseDataDialogOpener(TCaseDataDialog)> dialogOpeners = CaseDataDialogOpener;

private:
    TCaseDataShown Decide(const std::shared_ptr<TIBF_File>& file) const;
    void Present(TSubControllerBase* dialog);
    void ShowToDoList();

    TCaseData& view;
    std::unique_ptr<TControllerPartToolHeader> cpToolHeader;
    TCaseDataShown shown;
    TToDoListModel toDoList;
    QPointer<TSubControllerBase> tempSubController;
    // The editor changes the task at toDoEditIndex (true) or adds one (false).
    bool toDoEditMode = false;
    int toDoEditIndex = -1;
    // Owns the dialogs while they are open.
    QObject dialogOwner;
};
