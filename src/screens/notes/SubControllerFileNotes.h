// The "Notes for ..." dialog of a file: lists the text notes kept for the whole file, adds notes and
// changes the text of any listed note through the memo, and stores everything on Done. Stored notes
// are read-only here and cannot be deleted; notes added during the visit can be taken out again.
// The memo always shows the selected note, and what is typed into it goes to the note it showed.
#pragma once

#include "model/json/AreaItemNotes.h"
#include "screens/common/SubControllerBase.h"
#include "screens/notes/OpenDialog.h"

#include <QTimer>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QTableWidget;

struct TSubControllerFileNotesDTO {
    QString title;  // shown after "Notes for "
};

class TSubControllerFileNotes final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerFileNotesDTO;
    explicit TSubControllerFileNotes(QObject* owner);
    ~TSubControllerFileNotes() override;
    static TSubControllerFileNotes* Open(QWidget* parent, DTO dto, TDialogClosed<TSubControllerFileNotes> closed = {})
    {
        return OpenDialog<TSubControllerFileNotes>(parent, std::move(dto), std::move(closed));
    }

    enum Column { GlyphColumn, TextColumn, DateColumn, ReadOnlyColumn };

    // What the frame reports.
    void CellClick(int column, int row);
    // The memo lost the focus: text typed into it since it last showed a note or gave its text to
    // one goes into the note it showed, or becomes a new note when it showed none.
    void MemoExit();

    DTO dto;
    QTableWidget* sgNotes = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    void FillView() override;
    bool Accept() override;
    void Discard() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int NoteCount() const { return int(textNotes.size() + textNotesAdded.size()); }
    TAreaItemTextNote& NoteAt(int row) const;
    bool IsStored(int row) const { return row < int(textNotes.size()); }
    int GridSelectedRow() const;
    // Appends a note of the visit and selects it, so the memo's text goes into it.
    void AddNote(const QString& text);
    // The note's text (nothing for none) stands in the memo as shown, not typed.
    void ShowInMemo(TAreaItemTextNote* note);
    // The selection moved: what was typed goes to the note it was typed for, then the memo shows
    // the note now selected, or nothing.
    void ShowSelectedNote();
    // Rows anew from the notes; the row `select` is selected afterwards (none for -1).
    void RebuildGrid(int select);
    // The note of a row as the grid shows it; none for the add row or no row.
    TAreaItemTextNote* NoteShownAt(int row) const;
    int RowOf(const TAreaItemTextNote* note) const;
    void Detach();

    TAreaItemNoteHelper noteHelper;
    std::vector<TAreaItemTextNote*> textNotes;
    std::vector<std::unique_ptr<TAreaItemTextNote>> textNotesAdded;
    QTimer deferTimer;
    int rowToSelect = -1;
    QString memoSettled;  // the memo's text as it last showed a note or gave its text to one
    TAreaItemTextNote* memoNote = nullptr;  // the note whose text the memo shows; none for a new note
    int shownNoteCount = 0;  // the note rows the grid shows, until it is rebuilt
    bool rebuilding = false;
    bool attached = false;
};
