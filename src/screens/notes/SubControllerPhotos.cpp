/*
 * Runs the photo dialogs: FillView loads the stored notes and builds the grid, and clicks, edits
 * and camera frames then change lists held in memory. Grid rows run over photoNotes first and
 * photoNotesAdded after them, and NoteAt, IsStored and DeleteConfirmed all rely on that order. A
 * captured picture is saved to a file at once, while its note waits in photoNotesAdded until
 * Accept passes it to CaseEdits or Discard deletes the file. The attached flag is true between
 * FillView and Detach and keeps late signals away from the widgets outside that time.
 */
#include "screens/notes/SubControllerPhotos.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/LocalDatabase.h"
#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "components/StyleBook.h"
#include "model/Entities.h"
#include "platform/core/Base64.h"
#include "screens/common/GridMarks.h"
#include "screens/common/GuardedConnect.h"
#include "screens/notes/Camera.h"
#include "screens/notes/PhotoView.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kMobilePrefix = QStringLiteral("mobile://");
const QString kNoCamera = QStringLiteral("No camera found!");
const QString kTakePhoto = QStringLiteral("Take Photo");
const QString kCameraNotAccessible = QStringLiteral("Camera not accessible!");

QTableWidgetItem* PhotoCell(const QString& text, bool editable = false)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
    return cell;
}

// May be null, so callers check it before use.
std::shared_ptr<TFOSettings> SettingsRow()
{
    return FOApplication().StartupObject().Settings();
}

}

TSubControllerPhotosBase::TSubControllerPhotosBase(QObject* owner, TNotesTargetType store)
    : TSubControllerBase(owner), store(store), camera(NewCamera())
{
    // Single shot with a short delay: the grid is rebuilt from the event loop, after the click
    // handler that took the photo has returned.
    deferTimer.setSingleShot(true);
    deferTimer.setInterval(10);
    connectGuarded(&deferTimer, &QTimer::timeout, this, [this] { RefreshAfterNewPhoto(); });
    connectGuarded(camera.get(), &TCamera::FrameArrived, this, [this](const QImage& frame) {
        // Frames that still arrive after the preview ended are dropped, so they cannot replace the
        // picture on show.
        if (isTakingPhoto)
            imgPhoto->SetImage(frame);
    });
    connectGuarded(camera.get(), &TCamera::Failed, this, [this] { CameraFailed(); });
    // A camera plugged in (or pulled out) while the dialog is open shows in the list at once.
    connectGuarded(camera.get(), &TCamera::DevicesChanged, this, [this] {
        // During a preview the list stays as it is, because refilling it would change the selected
        // index under the running camera.
        if (attached && !isTakingPhoto)
            FillCameraList();
    });
}

TSubControllerPhotosBase::~TSubControllerPhotosBase()
{
    // Accept leaves the camera paused at most, so it is stopped here at the latest.
    camera->Stop();
}

void TSubControllerPhotosBase::FillView()
{
    view->lblTitle->setText(QStringLiteral("Photos for %1").arg(Title()));
    sgNotes = new QTableWidget(0, 4, view->content);
    sgNotes->setObjectName(QStringLiteral("sgNotes"));
    sgNotes->setHorizontalHeaderLabels({QString(), QStringLiteral("Note"), QStringLiteral("Updated"), QStringLiteral("Read Only")});
    sgNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgNotes->setSelectionMode(QAbstractItemView::SingleSelection);
    // A tap on a row shows its photo; a tap on its note also opens the note for retyping (CellClick).
    sgNotes->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
                             | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    sgNotes->verticalHeader()->hide();
    sgNotes->verticalHeader()->setDefaultSectionSize(50);
    sgNotes->setColumnWidth(GlyphColumn, TGridMarkDelegate::kCellSide);
    sgNotes->setItemDelegateForColumn(GlyphColumn, new TGridMarkDelegate(sgNotes));
    sgNotes->setColumnWidth(DateColumn, 90);
    sgNotes->setColumnWidth(ReadOnlyColumn, 80);
    sgNotes->horizontalHeader()->setSectionResizeMode(NoteColumn, QHeaderView::Stretch);
    imgPhoto = new TPhotoView(view->content);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    btnTakePhoto = new TCorvaneButton(view->content);
    btnTakePhoto->setObjectName(QStringLiteral("btnTakePhoto"));
    btnTakePhoto->setText(kTakePhoto);
    btnTakePhoto->setMinimumSize(160, 40);
    cbCamera = new QComboBox(view->content);
    cbCamera->setObjectName(QStringLiteral("cbCamera"));
    cbCamera->setMinimumWidth(150);
    cbCamera->setMinimumHeight(StyleBook::kFingerSide);

    auto* cameraRow = new QHBoxLayout;
    cameraRow->addWidget(new QLabel(QStringLiteral("Camera"), view->content));
    cameraRow->addWidget(cbCamera, 1);
    cameraRow->addWidget(btnTakePhoto);
    auto* photoSide = new QVBoxLayout;
    photoSide->addWidget(imgPhoto, 1);
    photoSide->addLayout(cameraRow);
    body = new QBoxLayout(QBoxLayout::LeftToRight, view->content);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(sgNotes, 1);
    body->addLayout(photoSide, 1);
    // Installed only after body exists, because eventFilter uses body on a resize.
    view->content->installEventFilter(this);

    const auto& file = FOApplication().CurrentFile();
    if (!file)
        throw std::logic_error("no file is open");
    // A file that may no longer be changed shows its photos and says why on every try to change them.
    editRefusal = TCaseEdits::Refusal(file.get());
    if (!editRefusal.isEmpty())
        sgNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The notes must be parsed before the lists are taken. Caption edits go through these
    // pointers, and Accept later hands the same noteHelper to CaseEdits.
    noteHelper.FromJson(NotesText(*file, store));
    photoNotes = ItemHash() ? noteHelper.GetPhotoNotesForHash(*ItemHash()) : noteHelper.GetPhotoNotes();
    FillGrid();

    // Set after the first FillGrid, when the widgets and lists that the handlers use are in place.
    attached = true;
    // Qt reports the row first, while CellClick takes the column first.
    connectGuarded(sgNotes, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (attached)
            CellClick(column, row);
    });
    connectGuarded(sgNotes, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (attached && !filling)
            NoteEdited(row, column);
    });
    connectGuarded(btnTakePhoto, &QPushButton::clicked, this, [this] { ToggleTakePhoto(); });
    FillCameraList();
    // Another camera chosen: the next Take Photo starts that one, not the paused one.
    connectGuarded(cbCamera, &QComboBox::activated, this, [this] {
        // The activated signal comes from a choice by the user, not from setCurrentIndex, so
        // FillCameraList does not stop a paused camera. Once stopped, the camera is no longer
        // resumed and ToggleTakePhoto calls Start with the new index.
        if (camera->IsPaused())
            camera->Stop();
    });
}

bool TSubControllerPhotosBase::eventFilter(QObject* watched, QEvent* event)
{
    // Upright the photo goes below the list, on its side beside it.
    if (view && watched == view->content && event->type() == QEvent::Resize)
        body->setDirection(view->content->width() >= view->content->height() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    return TSubControllerBase::eventFilter(watched, event);
}

// Maps a grid row to its note; the caller makes sure that the row is in range. With 3 stored and 2
// added notes, row 2 is photoNotes[2] and row 4 is photoNotesAdded[1].
TAreaItemPhotoNote& TSubControllerPhotosBase::NoteAt(int row) const
{
    return IsStored(row) ? *photoNotes[size_t(row)] : *photoNotesAdded[size_t(row) - photoNotes.size()];
}

void TSubControllerPhotosBase::FillGrid()
{
    // Setting items fires cellChanged. The flag keeps NoteEdited from taking the grid's own
    // filling for typed captions.
    filling = true;
    sgNotes->setUpdatesEnabled(false);
    sgNotes->clearContents();
    sgNotes->setRowCount(RowCount());
    // Dates and read-only marks appear only when the dialog shows the whole notes text; for a
    // single area item these cells stay empty.
    const bool marksReadOnly = !ItemHash();
    for (int row = 0; row < RowCount(); ++row) {
        const TAreaItemPhotoNote& note = NoteAt(row);
        auto* mark = PhotoCell(kDeleteMark);
        mark->setForeground(QColor(0xBF, 0x43, 0x43));
        sgNotes->setItem(row, GlyphColumn, mark);
        const bool stored = IsStored(row);
        const bool readOnlyMark = marksReadOnly && stored && note.isReadOnly;
        // The "(RO) " prefix is for display. It appears under the same conditions as
        // ProtectsReadOnly, so a cell with the prefix is not editable and the prefix cannot get
        // into the note's text.
        sgNotes->setItem(row, NoteColumn, PhotoCell(readOnlyMark ? QStringLiteral("(RO) ") + note.text : note.text, !ProtectsReadOnly(row)));
        sgNotes->setItem(row, DateColumn, PhotoCell(marksReadOnly && stored ? ShortDateText(note.lastChangedDateTime) : QString()));
        sgNotes->setItem(row, ReadOnlyColumn, PhotoCell(readOnlyMark ? QStringLiteral("X") : QString()));
    }
    sgNotes->setUpdatesEnabled(true);
    filling = false;
}

// Copies a typed caption into the note in memory; nothing is stored before Accept.
void TSubControllerPhotosBase::NoteEdited(int row, int column)
{
    if (column != NoteColumn || row < 0 || row >= RowCount() || ProtectsReadOnly(row))
        return;
    NoteAt(row).text = sgNotes->item(row, column)->text();
}

void TSubControllerPhotosBase::FillCameraList()
{
    const QStringList devices = camera->Devices();
    cbCamera->clear();
    if (devices.isEmpty()) {
        cbCamera->addItem(kNoCamera);
        cbCamera->setCurrentIndex(0);
        // The notice is an ordinary list entry with index 0, so the button is disabled to keep it
        // from being started as a device. A later DevicesChanged fills the list again.
        btnTakePhoto->setEnabled(false);
        return;
    }
    cbCamera->addItems(devices);
    const auto settings = SettingsRow();
    const int saved = settings ? settings->CameraIndex().GetValueOrDefault() : 0;
    // The saved index may come from a time with other devices. With two devices a saved 2 selects
    // 1, and a saved -1 selects 0.
    cbCamera->setCurrentIndex(std::clamp(saved, 0, int(devices.size()) - 1));
    btnTakePhoto->setEnabled(true);
}

// The glyph column asks for deletion; the other columns show the photo, and the note column also
// opens its editor. Refusals are checked before the question, so the user is not asked about a
// deletion that cannot happen.
void TSubControllerPhotosBase::CellClick(int column, int row)
{
    if (row < 0 || row >= RowCount())
        return;
    if (column == GlyphColumn) {
        if (!editRefusal.isEmpty()) {
            MessageService().ShowMessage(editRefusal);
            return;
        }
        if (ProtectsReadOnly(row)) {
            MessageService().ShowMessage(QStringLiteral("This is a read-only note. It could not be edited."));
            return;
        }
        // The answer comes through a callback, and the dialog may be gone by then; QPointer turns
        // null in that case.
        QPointer<TSubControllerPhotosBase> self(this);
        // Compared by address only and never dereferenced in the callback, since the list may have
        // changed and the note may no longer exist.
        const TAreaItemPhotoNote* asked = &NoteAt(row);
        MessageService().ConfirmDeletion(QStringLiteral("Do you want to delete the selected photo?"), [self, row, asked](bool yes) {
            // The answer counts only for the row asked about, while the dialog is still open.
            if (yes && self && self->attached && row < self->RowCount() && &self->NoteAt(row) == asked)
                self->DeleteConfirmed(row);
        });
    } else {
        ShowPhotoOf(row);
        // Opened after the click that loaded the picture, so that the photo shows as well.
        QTableWidgetItem* note = column == NoteColumn && editRefusal.isEmpty() ? sgNotes->item(row, NoteColumn) : nullptr;
        if (note && note->flags().testFlag(Qt::ItemIsEditable))
            sgNotes->editItem(note);
    }
}

// A photo that cannot be loaded leaves the picture shown before in place.
void TSubControllerPhotosBase::ShowPhotoOf(int row)
{
    const QImage photo = LoadPhoto(NoteAt(row).photoPath);
    if (!photo.isNull())
        imgPhoto->SetImage(photo);
}

void TSubControllerPhotosBase::DeleteConfirmed(int row)
{
    if (IsStored(row)) {
        // The pointer is kept before the erase moves the later notes up. Accept passes this list
        // on as the removed notes, and no picture file is touched here.
        photoNotesDeleted.push_back(photoNotes[size_t(row)]);
        photoNotes.erase(photoNotes.begin() + row);
    } else {
        // Added rows start after the stored ones: with 3 stored notes, row 4 is added note 1. Its
        // file belongs to this visit, so it is deleted right away, before the erase frees the note
        // that holds the path.
        const auto added = photoNotesAdded.begin() + (row - int(photoNotes.size()));
        DeletePhoto((*added)->photoPath);
        photoNotesAdded.erase(added);
    }
    FillGrid();
    sgNotes->clearSelection();
    imgPhoto->Clear();
}

// Switches between preview and still picture. The first press starts or resumes the camera, and
// the second pauses it and keeps the last frame in imgPhoto as the photo.
void TSubControllerPhotosBase::ToggleTakePhoto()
{
    if (isTakingPhoto) {
        // Cleared before Pause, so a frame delivered while pausing no longer changes the picture
        // about to be saved.
        isTakingPhoto = false;
        btnTakePhoto->setText(kTakePhoto);
        camera->Pause();
        cbCamera->setEnabled(true);
        // The image was cleared when the preview began, so a null image means that no frame has
        // arrived since.
        if (imgPhoto->Image().isNull())
            MessageService().ShowMessage(QStringLiteral("The camera sent no picture, so no photo was taken. Try again."));
        else
            AddCapturedPhoto(imgPhoto->Image());
        return;
    }
    if (!editRefusal.isEmpty()) {
        MessageService().ShowMessage(editRefusal);
        return;
    }
    // Only a frame of this run becomes the photo, never the photo shown before.
    imgPhoto->Clear();
    // A paused camera goes on without a new start; otherwise the device chosen in the list is
    // started. If that fails, isTakingPhoto stays false and the next press tries again.
    const bool running = camera->IsPaused() ? camera->Resume() : camera->Start(cbCamera->currentIndex());
    isTakingPhoto = running;
    btnTakePhoto->setText(running ? QStringLiteral("Done taking photo") : kCameraNotAccessible);
    // Locked during the preview, so that the list keeps naming the camera in use.
    cbCamera->setEnabled(!running);
}

void TSubControllerPhotosBase::CameraFailed()
{
    // The dialog goes on as without a camera: the photos, captions and Done still work, and
    // Take Photo starts the chosen device anew.
    camera->Stop();
    // Before FillView the widget pointers are still null, and after Detach the dialog is finished;
    // in both cases stopping the camera is enough.
    if (!attached)
        return;
    isTakingPhoto = false;
    imgPhoto->Clear();
    btnTakePhoto->setText(kCameraNotAccessible);
    cbCamera->setEnabled(true);
}

void TSubControllerPhotosBase::AddCapturedPhoto(const QImage& picture)
{
    auto note = std::make_unique<TAreaItemPhotoNote>();
    // Numbered by the rows present: with 3 photos in the grid the caption is "New photo 4".
    note->text = QStringLiteral("New photo %1").arg(RowCount() + 1);
    // The file is written now, not on Done, which is why Discard and DeleteConfirmed have to
    // delete it.
    note->photoPath = kMobilePrefix + SaveNewPhoto(picture);
    // Empty in the file dialog, which has no item hash.
    note->hash = ItemHash().value_or(QString());
    photoNotesAdded.push_back(std::move(note));
    deferTimer.start();
}

void TSubControllerPhotosBase::RefreshAfterNewPhoto()
{
    deferTimer.stop();
    FillGrid();
    // Added notes follow the stored ones, so the photo just taken is in the last row.
    const int last = RowCount() - 1;
    sgNotes->selectRow(last);
    sgNotes->scrollToItem(sgNotes->item(last, NoteColumn));
    ShowPhotoOf(last);
}

// Remembers the camera chosen. With storeNow the settings are written to the local database here;
// otherwise the index is only set on the settings object.
void TSubControllerPhotosBase::SaveCameraIndex(bool storeNow)
{
    // Without a camera the list holds only the notice: the choice made before stays.
    const auto settings = SettingsRow();
    if (!settings || camera->Devices().isEmpty())
        return;
    settings->SetCameraIndex(cbCamera->currentIndex());
    if (storeNow && LocalDB) {
        LocalDB->ObjectManager().SaveOrUpdate(settings);
        LocalDB->ObjectManager().Flush();
    }
}

// Ends the dialog's reactions to signals and cancels a pending grid refresh. Accept and Discard
// both go through it.
void TSubControllerPhotosBase::Detach()
{
    attached = false;
    deferTimer.stop();
    imgPhoto->Clear();
}

bool TSubControllerPhotosBase::Accept()
{
    // Done during a preview counts as finishing the photo. This must come before the added notes
    // are collected below, so that the new one is among them.
    if (isTakingPhoto)
        ToggleTakePhoto();
    if (!editRefusal.isEmpty()) {
        // Nothing could be changed: only the camera chosen is kept.
        SaveCameraIndex(true);
        Detach();
        return true;
    }
    std::vector<TNewPhotoNote> added;
    for (const auto& note : photoNotesAdded)
        added.push_back({note->hash, TPhotosEncodeDecode::PhotoFileName(note->photoPath), note->text});
    SaveCameraIndex(false);
    // Copied because a vector of plain pointers does not convert to the vector of const pointers
    // passed on.
    const std::vector<const TAreaItemPhotoNote*> removed(photoNotesDeleted.begin(), photoNotesDeleted.end());
    const TEditAnswer answer = CaseEdits().StorePhotoNotes(FOApplication().CurrentFile(), store, noteHelper, removed, added);
    if (!answer)
        MessageService().ShowMessage(answer.refusal);
    // Drops the notes of the visit but, unlike Discard, leaves their picture files alone.
    photoNotesAdded.clear();
    Detach();
    return true;
}

void TSubControllerPhotosBase::Discard()
{
    Detach();
    camera->Stop();
    // Files go first, since the paths are lost once the list is cleared. Captions and deletions of
    // stored notes changed only memory and need no undoing.
    for (const auto& note : photoNotesAdded)
        DeletePhoto(note->photoPath);
    photoNotesAdded.clear();
    // The camera choice is kept even when the photos are cancelled.
    SaveCameraIndex(true);
}
