// The "Photo Note" dialog: shows one photo of the file's notes and changes its caption. It neither
// creates nor deletes notes.
#pragma once

#include "screens/common/SubControllerBase.h"
#include "screens/notes/NoteStores.h"
#include "screens/notes/OpenDialog.h"

class QPlainTextEdit;
class TPhotoView;

struct TSubControllerPhotoNoteDTO {
    TPhotoNotesTargetType target = TNotesTargetType::nttFile;
    QString text;
    QString photoPath;       // "mobile://" or "portal://" and the file name
    bool isChanged = false;  // out: Done wrote the caption
    QString jsonID;
    bool isReadOnly = false;
};

class TSubControllerPhotoNote final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerPhotoNoteDTO;
    explicit TSubControllerPhotoNote(QObject* owner) : TSubControllerBase(owner) {}
    static TSubControllerPhotoNote* Open(QWidget* parent, DTO dto, TDialogClosed<TSubControllerPhotoNote> closed = {})
    {
        return OpenDialog<TSubControllerPhotoNote>(parent, std::move(dto), std::move(closed));
    }

    DTO dto;
    QPlainTextEdit* Memo1 = nullptr;
    TPhotoView* imgPhoto = nullptr;

protected:
    void FillView() override;
    bool Accept() override;
};
