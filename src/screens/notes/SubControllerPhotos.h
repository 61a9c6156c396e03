// The photo dialogs of a file and of one area item: a grid of the photos with their captions, the
// chosen photo, the camera list and Take Photo with a live preview. Captions, deletions and photos
// taken stay pending until Done; Cancel removes the photos taken during the visit.
#pragma once

#include "model/json/AreaItemNotes.h"
#include "screens/common/SubControllerBase.h"
#include "screens/notes/NoteStores.h"
#include "screens/notes/OpenDialog.h"

#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QTableWidget;
class TCamera;
class TCorvaneButton;
class TPhotoView;

// What both photo dialogs do; they differ in the notes text and whose photos they show.
class TSubControllerPhotosBase : public TSubControllerBase {
    Q_OBJECT
public:
    ~TSubControllerPhotosBase() override;

    enum Column { GlyphColumn, NoteColumn, DateColumn, ReadOnlyColumn };

    // What the frame reports.
    void CellClick(int column, int row);
    void ToggleTakePhoto();
    // The device stopped with an error: told on the button, and the dialog goes on without it.
    void CameraFailed();
    // The answer to the delete question about `row`.
    void DeleteConfirmed(int row);

    QTableWidget* sgNotes = nullptr;
    TPhotoView* imgPhoto = nullptr;
    TCorvaneButton* btnTakePhoto = nullptr;
    QComboBox* cbCamera = nullptr;
    // Pending until Done; the grid shows the stored ones, then those taken during the visit.
    std::vector<TAreaItemPhotoNote*> photoNotes;
    std::vector<TAreaItemPhotoNote*> photoNotesDeleted;
    std::vector<std::unique_ptr<TAreaItemPhotoNote>> photoNotesAdded;
    bool isTakingPhoto = false;

protected:
    // `store`: the notes text the dialog reads and writes.
    TSubControllerPhotosBase(QObject* owner, TNotesTargetType store);

    // The area item's hash whose photos are shown; none: every photo of the notes text, where
    // read-only notes can be neither recaptioned nor deleted.
    virtual std::optional<QString> ItemHash() const = 0;
    virtual QString Title() const = 0;

    void FillView() override;
    bool Accept() override;
    void Discard() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int RowCount() const { return int(photoNotes.size() + photoNotesAdded.size()); }
    TAreaItemPhotoNote& NoteAt(int row) const;
    bool IsStored(int row) const { return row < int(photoNotes.size()); }
    bool ProtectsReadOnly(int row) const { return !ItemHash() && IsStored(row) && NoteAt(row).isReadOnly; }
    void FillGrid();
    void NoteEdited(int row, int column);
    void FillCameraList();
    void ShowPhotoOf(int row);
    // Stores the picture as a photo taken during the visit.
    void AddCapturedPhoto(const QImage& picture);
    void RefreshAfterNewPhoto();
    void SaveCameraIndex(bool storeNow);
    void Detach();

    const TNotesTargetType store;
    TAreaItemNoteHelper noteHelper;
    std::unique_ptr<TCamera> camera;
    QBoxLayout* body = nullptr;
    QTimer deferTimer;
    bool attached = false;
    bool filling = false;
    // Why the file may not be changed, asked when the dialog opens; empty when it may.
    QString editRefusal;
};

struct TSubControllerFilePhotosDTO {
    QString title;  // shown after "Photos for "
};

class TSubControllerFilePhotos final : public TSubControllerPhotosBase {
    Q_OBJECT
public:
    using DTO = TSubControllerFilePhotosDTO;
    explicit TSubControllerFilePhotos(QObject* owner) : TSubControllerPhotosBase(owner, TNotesTargetType::nttFile) {}
    static TSubControllerFilePhotos* Open(QWidget* parent, DTO dto, TDialogClosed<TSubControllerFilePhotos> closed = {})
    {
        return OpenDialog<TSubControllerFilePhotos>(parent, std::move(dto), std::move(closed));
    }
    DTO dto;

protected:
    std::optional<QString> ItemHash() const override { return std::nullopt; }
    QString Title() const override { return dto.title; }
};

struct TSubControllerAreaItemPhotosDTO {
    QString hash;   // the identity hash of the area item
    QString title;  // shown after "Photos for "
};

class TSubControllerAreaItemPhotos final : public TSubControllerPhotosBase {
    Q_OBJECT
public:
    using DTO = TSubControllerAreaItemPhotosDTO;
    explicit TSubControllerAreaItemPhotos(QObject* owner) : TSubControllerPhotosBase(owner, TNotesTargetType::nttAreaItem) {}
    static TSubControllerAreaItemPhotos* Open(QWidget* parent, DTO dto, TDialogClosed<TSubControllerAreaItemPhotos> closed = {})
    {
        return OpenDialog<TSubControllerAreaItemPhotos>(parent, std::move(dto), std::move(closed));
    }
    DTO dto;

protected:
    std::optional<QString> ItemHash() const override { return dto.hash; }
    QString Title() const override { return dto.title; }
};
