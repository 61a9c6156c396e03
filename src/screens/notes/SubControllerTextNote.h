// The "Text Note" dialog: changes the text of one text note of the file's notes, or the note a
// recommended item carries in its measure's transformation. It neither creates nor deletes notes.
#pragma once

#include "screens/common/SubControllerBase.h"
#include "screens/notes/NoteStores.h"
#include "screens/notes/OpenDialog.h"

class QPlainTextEdit;
class TMeasuresEngine;

struct TSubControllerTextNoteDTO {
    TNotesTargetType target = TNotesTargetType::nttFile;
    QString text;
    bool isChanged = false;  // out: Done wrote the note
    QString jsonID;          // the note's id (empty for a recommended item)
    TMeasuresEngine* me = nullptr;  // the opener's engine on the current file (recommended item only)
    QString measureID;
    QString tranformationID;
    bool isReadOnly = false;
};

class TSubControllerTextNote final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerTextNoteDTO;
    explicit TSubControllerTextNote(QObject* owner) : TSubControllerBase(owner) {}
    static TSubControllerTextNote* Open(QWidget* parent, DTO dto, TDialogClosed<TSubControllerTextNote> closed = {})
    {
        return OpenDialog<TSubControllerTextNote>(parent, std::move(dto), std::move(closed));
    }

    DTO dto;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    void FillView() override;
    bool Accept() override;
};
