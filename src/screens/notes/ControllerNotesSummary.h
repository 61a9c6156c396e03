// The notes summary's decisions: every note of the current file in one list (item, file and area
// photo and text notes, then the notes of recommended items), its filter and counts, what each row
// says and which rows can be opened, and the dialog a row opens.
#pragma once

#include "app/ItemLookup.h"
#include "app/ViewControllerBaseImpl.h"
#include "platform/core/DateTime.h"
#include "screens/notes/NoteStores.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

class TIBF_File;
class TMeasuresAndNotes;
class TMeasuresEngine;
#include "screens/common/SubControllerBase.h"

enum class TControllerNotesSummaryDTOType { typeIBFNote, typeJSONNoteText, typeJSONNotePhoto, typeRecommendedNoteText };

// One row of the list.
struct TControllerNotesSummaryDTO {
    TControllerNotesSummaryDTOType noteType = TControllerNotesSummaryDTOType::typeJSONNoteText;
    QString jsonID;
    QString photoPath;
    QString Text;
    QString areaItemName;
    QString measureID;
    QString transformationID;
    TControllerNotesTargetType target = TNotesTargetType::nttFile;
    TDateTime lastChangedTime;
    bool isReadOnly = false;
};
using TNotesSummaryRow = std::shared_ptr<TControllerNotesSummaryDTO>;

// The rows of the file, in the list's order; `me` is bound to the file.
std::vector<TNotesSummaryRow> CollectNotes(const TIBF_File& file, const TMeasuresEngine& me);
// The row's second line.
QString NoteDetailText(const TControllerNotesSummaryDTO& row);
// Whether the row has its View button.
bool CanViewNote(const TControllerNotesSummaryDTO& row);

// The count label and the message line (empty: hidden).
struct TNotesSummaryCount {
    QString label;
    QString message;
};
TNotesSummaryCount NotesCountTexts(int total, int filtered);

// The name of the row button that opens a note.
inline const QString kViewNoteButton = QStringLiteral("ButtonRight");

class TControllerNotesSummary final : public TViewControllerBaseImpl {
public:
    explicit TControllerNotesSummary(TMeasuresAndNotes& view);
    ~TControllerNotesSummary() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    void BackFromModalView(const std::any& returnValue) override;

    // What the frame reports.
    void FilterChanged(const QString& text);
    void DoOnButtonClick(int row, const QString& buttonName);
    void BackClicked();

    // The rows the filter lets through, in order.
    std::vector<TNotesSummaryRow> FilteredRows() const;
    const std::vector<TNotesSummaryRow>& Notes() const { return notes; }
    // The dialog open now, if any.
    TSubControllerBase* OpenDialog() const { return tempSubController; }

private:
    void CollectRows();
    void FillList();
    void DialogClosed(bool changed);

    TMeasuresAndNotes& view;
    std::vector<TNotesSummaryRow> notes;
    TItemLookup itemLookup;
    std::unique_ptr<TMeasuresEngine> me;
    QPointer<TSubControllerBase> tempSubController;
};
