// The "Notes for ..." dialog of a file: lists the text notes kept for the whole file, adds notes and
// changes the text of any listed note through the memo, and stores everything on Done. Stored notes
// are read-only here and cannot be deleted; notes added during the visit can be taken out again.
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
    // one goes into the selected note, or becomes a new note.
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
    int SelectedRow() const;
    // Appends a note of the visit and keeps it selected, so the memo's text goes into it.
    void AddNote(const QString& text);
    // The text stands in the memo as shown, not typed.
    void ShowInMemo(const QString& text);
    // Rows anew from the notes; the row `select` is selected afterwards (none for -1).
    void RebuildGrid(int select);
    void Detach();

    TAreaItemNoteHelper noteHelper;
    std::vector<TAreaItemTextNote*> textNotes;
    std::vector<std::unique_ptr<TAreaItemTextNote>> textNotesAdded;
    QTimer deferTimer;
    int rowToSelect = -1;
    QString memoSettled;  // the memo's text as it last showed a note or gave its text to one
    bool attached = false;
};
