/*
 * Gathers the current file's notes into one searchable list and opens a dialog for a chosen row.
 * CollectNotes joins the notes stored as JSON with the measures engine's recommended notes; the
 * rows go into itemLookup, and its filtered result is both what the view shows and what a clicked
 * index refers to. The engine is created on entering and released on leaving, and both collecting
 * and the text dialog need it. When a dialog reports a change, the rows are read again and the
 * filter is applied anew.
 */
#include "screens/notes/ControllerNotesSummary.h"

#include "app/CaseLookups.h"
#include "app/CaseHelpers.h"
#include "app/FOApplication.h"
#include "app/WaitMessage.h"
#include "model/Entities.h"
#include "model/json/AreaItemNotes.h"
#include "model/json/NoteCopies.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/StandingTargets.h"
#include "screens/notes/MeasuresAndNotes.h"
#include "screens/notes/SubControllerPhotoNote.h"
#include "screens/notes/SubControllerTextNote.h"

#include <QLineEdit>
#include <optional>
#include <utility>

namespace {

using RowKind = TControllerNotesSummaryDTOType;

// The name of what a note is on while it stands; none once its item or area is removed.
std::optional<QString> StandingTargetName(const TIBF_File& file, const measuresengine::TStandingTargets& standing,
                                          TNotesTargetType target, const QString& hash)
{
    // A note on the file needs no lookup by hash and has a name in every case.
    if (target == TNotesTargetType::nttFile)
        return QStringLiteral("File");
    if (target == TNotesTargetType::nttArea) {
        if (const TIBF_Area* area = standing.Area(hash))
            return area->Name();
        return std::nullopt;
    }
    // Several items can share a hash. The first one that stands in an area that also stands gives
    // the name; an item whose area was removed is passed over.
    for (const auto& item : GetFileAreaItemsByHash(&file, hash))
        if (const auto area = item->Area(); area && standing.Stands(*area) && standing.Stands(*item))
            return item->Name();
    return std::nullopt;
}

// A note and its copies that still read alike list as one row: the first copy whose item or area
// stands, or the first copy, on a removed item, when none does.
template <class Note>
std::pair<const Note*, QString> ListedCopy(const TIBF_File& file, const std::vector<Note*>& copies,
                                           const measuresengine::TStandingTargets& standing, TNotesTargetType store)
{
    // Copies must hold at least one note, since the fallback reads the first. If the first copy is
    // on a removed item and the second on a standing one, the row takes the second copy's id and
    // name.
    for (const Note* copy : copies)
        if (auto name = StandingTargetName(file, standing, store, copy->hash))
            return {copy, *name};
    return {copies.front(), QStringLiteral("Item was removed")};
}

// The photo notes, then the text notes, of one notes text.
void CollectStore(const TIBF_File& file, TNotesTargetType store, const measuresengine::TStandingTargets& standing,
                  std::vector<TNotesSummaryRow>& rows)
{
    // The copies found below point into this object, so the rows take over the values and keep no
    // pointer to a note.
    TAreaItemNoteHelper notes;
    notes.FromJson(NotesText(file, store));
    for (const auto& copies : PhotoNoteCopies(notes)) {
        const auto [note, name] = ListedCopy(file, copies, standing, store);
        auto row = std::make_shared<TControllerNotesSummaryDTO>();
        row->noteType = RowKind::typeJSONNotePhoto;
        row->jsonID = note->id;
        row->photoPath = note->photoPath;
        row->Text = note->text;
        row->areaItemName = name;
        row->target = store;
        row->lastChangedTime = note->lastChangedDateTime;
        // Photo notes keep their own flag, whereas the text notes below are all listed as
        // read-only and so cannot be opened from this list.
        row->isReadOnly = note->isReadOnly;
        rows.push_back(std::move(row));
    }
    for (const auto& copies : TextNoteCopies(notes)) {
        const auto [note, name] = ListedCopy(file, copies, standing, store);
        auto row = std::make_shared<TControllerNotesSummaryDTO>();
        row->noteType = RowKind::typeJSONNoteText;
        row->jsonID = note->id;
        row->Text = note->text;
        row->areaItemName = name;
        row->target = store;
        row->lastChangedTime = note->lastChangedDateTime;
        row->isReadOnly = true;
        rows.push_back(std::move(row));
    }
}

}

std::vector<TNotesSummaryRow> CollectNotes(const TIBF_File& file, const TMeasuresEngine& me)
{
    std::vector<TNotesSummaryRow> rows;
    // Built once and shared by the three stores, so they judge by the same state of the file what
    // was removed.
    const measuresengine::TStandingTargets standing(&file, me.LastFileStageID());
    for (TNotesTargetType store : {TNotesTargetType::nttAreaItem, TNotesTargetType::nttFile, TNotesTargetType::nttArea})
        CollectStore(file, store, standing, rows);
    // Recommended notes come last. They have no JSON id or time of change; the measure and
    // transformation ids tell the dialog which note is meant.
    for (const TRecommendedNoteInfo& info : me.GetRecommendedNotes()) {
        auto row = std::make_shared<TControllerNotesSummaryDTO>();
        row->noteType = RowKind::typeRecommendedNoteText;
        row->Text = info.note;
        row->areaItemName = info.recommendedItemName;
        row->measureID = info.measureID;
        row->transformationID = info.transformationID;
        row->target = TNotesTargetType::nttRecommendedItem;
        row->isReadOnly = true;
        rows.push_back(std::move(row));
    }
    return rows;
}

QString NoteDetailText(const TControllerNotesSummaryDTO& row)
{
    // This kind of row carries no time of change, so the text leaves it out.
    if (row.noteType == RowKind::typeRecommendedNoteText)
        return QStringLiteral("On recommended item: %1").arg(row.areaItemName);
    return QStringLiteral("On item: %1, last update: %2").arg(row.areaItemName, ShortDateText(row.lastChangedTime));
}

bool CanViewNote(const TControllerNotesSummaryDTO& row)
{
    // Recommended rows are marked read-only, yet they can be opened; for the other kinds the flag
    // decides.
    return row.noteType == RowKind::typeRecommendedNoteText || !row.isReadOnly;
}

// Makes the count text and the message for an empty list. One note of one gives "1 note", five of
// five "5 notes", two of five "Showing 2 of 5 notes", and none of five adds the message that
// nothing matches. The test for zero comes first, because 0 of 0 would otherwise pass as an
// unfiltered list.
TNotesSummaryCount NotesCountTexts(int total, int filtered)
{
    if (total == 0)
        return {QStringLiteral("0 Items"), QStringLiteral("There are no notes in this file..")};
    if (filtered == total)
        return {(total == 1 ? QStringLiteral("%1 note") : QStringLiteral("%1 notes")).arg(total), QString()};
    return {QStringLiteral("Showing %1 of %2 notes").arg(filtered).arg(total),
            filtered == 0 ? QStringLiteral("No notes match your criteria.") : QString()};
}

TControllerNotesSummary::TControllerNotesSummary(TMeasuresAndNotes& view) : view(view) {}

TControllerNotesSummary::~TControllerNotesSummary()
{
    // An open dialog has a callback into this controller and may point to its engine, so it is
    // deleted before the members go.
    delete tempSubController.data();
}

void TControllerNotesSummary::PrepareView()
{
    // Only the note's text is handed to the lookup, not the item name or photo path. The cast
    // relies on CollectRows putting in no other kind of object.
    itemLookup.OnItemLookupObjectToString = [](const std::shared_ptr<void>& object) {
        return std::static_pointer_cast<TControllerNotesSummaryDTO>(object)->Text;
    };
}

void TControllerNotesSummary::BeforeEnterView()
{
    view.ShowTitle();
    view.SetUpList();
    // The engine must exist and have its file before CollectRows, which dereferences it.
    me = std::make_unique<TMeasuresEngine>();
    me->SetFile(FOApplication().CurrentFile());
    CollectRows();
}

void TControllerNotesSummary::AfterEnterView()
{
    // The filter the user left in the edit applies again to the notes read now.
    itemLookup.Filter(view.edtSearch->text());
    FillList();
}

void TControllerNotesSummary::BeforeLeaveView()
{
    notes.clear();
    itemLookup.Clear();
    // From here on DialogClosed does nothing, as it checks for the engine.
    me.reset();
}

void TControllerNotesSummary::AfterLeaveView()
{
    // This resets the lookup but not the search edit, whose text AfterEnterView applies again.
    itemLookup.Filter(QString());
    view.ShowNotes({});
}

void TControllerNotesSummary::BackFromModalView(const std::any&)
{
    GetPhotosFolder();
}

void TControllerNotesSummary::CollectRows()
{
    notes.clear();
    const auto& file = FOApplication().CurrentFile();
    // Without a file, or with another note target, the rows stay empty; the lookup is still given
    // the empty list, so no old rows remain in it.
    if (file && FOApplication().currentNoteTarget == TNoteTarget::AllInFileTarget)
        notes = CollectNotes(*file, *me);
    itemLookup.SetItems(notes);
}

std::vector<TNotesSummaryRow> TControllerNotesSummary::FilteredRows() const
{
    std::vector<TNotesSummaryRow> rows;
    for (const TItemLookupEntry& entry : itemLookup.FilteredList())
        rows.push_back(std::static_pointer_cast<TControllerNotesSummaryDTO>(entry.object));
    return rows;
}

void TControllerNotesSummary::FillList()
{
    view.ShowNotes(FilteredRows());
    view.ShowCount(NotesCountTexts(itemLookup.TotalCount(), itemLookup.FilterCount()));
}

void TControllerNotesSummary::FilterChanged(const QString& text)
{
    itemLookup.Filter(text);
    FillList();
}

void TControllerNotesSummary::BackClicked()
{
    FOApplication().presentationController.BackWithWaitMessage(ApplicationWaitMessage());
}

void TControllerNotesSummary::DoOnButtonClick(int index, const QString& buttonName)
{
    // The index counts the filtered rows, not all notes: if only the third note matches, index 0
    // means that note.
    const auto rows = FilteredRows();
    // The last condition allows one dialog at a time.
    if (buttonName != kViewNoteButton || index < 0 || index >= int(rows.size()) || tempSubController)
        return;
    const TControllerNotesSummaryDTO& row = *rows[size_t(index)];
    if (!CanViewNote(row))
        return;
    if (row.noteType == RowKind::typeJSONNotePhoto) {
        TSubControllerPhotoNoteDTO dto;
        dto.text = row.Text;
        dto.photoPath = row.photoPath;
        dto.target = row.target;
        dto.jsonID = row.jsonID;
        dto.isReadOnly = row.isReadOnly;
        tempSubController = TSubControllerPhotoNote::Open(&view, dto, [this](const auto& closed, TDialogResult) {
            DialogClosed(closed.isChanged);
        });
    } else if (row.noteType == RowKind::typeRecommendedNoteText) {
        TSubControllerTextNoteDTO dto;
        dto.text = row.Text;
        dto.target = TNotesTargetType::nttRecommendedItem;
        // The dialog gets a plain pointer; this controller goes on owning the engine.
        dto.me = me.get();
        dto.measureID = row.measureID;
        dto.tranformationID = row.transformationID;
        tempSubController = TSubControllerTextNote::Open(&view, dto, [this](const auto& closed, TDialogResult) {
            DialogClosed(closed.isChanged);
        });
    }
}

void TControllerNotesSummary::DialogClosed(bool changed)
{
    // A dialog closed without changes needs no new reading, and after leaving the view there is no
    // engine to read with.
    if (!changed || !me)
        return;
    CollectRows();
    // CollectRows has put new items into the lookup, so the search text is applied to them before
    // the list is filled.
    itemLookup.Filter(view.edtSearch->text());
    FillList();
}
