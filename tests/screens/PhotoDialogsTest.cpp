// The photo dialogs of a file and of an area item: without a camera, with a camera that fails, photos
// taken through the test camera with captions, Cancel removing what was taken, deletions pending
// until Done, read-only notes of the file, and references whose names try to leave the photos folder.
#include "NotesFixture.h"

#include "components/CorvaneButton.h"
#include "screens/notes/PhotoView.h"
#include "screens/notes/SubControllerPhotos.h"
#include "shell/MessageDialog.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

// Each test puts notes on the file, opens a dialog that lists them as grid rows, works it by
// clicks, and then compares the grid, the stored notes and the files in the photos folder. The
// file's photos and the photos of its area items lie in two separate stores, and an item's photos
// are picked by its hash. Notes and the done mark must be set before the dialog opens. Answers to
// questions are queued in messages before the click that asks. A dialog ends with Done, which
// stores, or Cancel, which drops the visit; its pointer is not used after that.
class PhotoDialogs : public NotesFixture {
protected:
    TSubControllerAreaItemPhotos* OpenItemPhotos(const QString& hash = QStringLiteral("HASH-LAMP"))
    {
        // The first value is the hash that selects the item's photos, the second the name shown in
        // the title, as in "Photos for Lamp". The file dialog gets only a name.
        return TSubControllerAreaItemPhotos::Open(&parent, {hash, QStringLiteral("Lamp")});
    }
    // Take Photo, a frame of the colour, Take Photo again: the frame becomes a photo of the visit.
    void TakePhoto(TSubControllerPhotosBase& dialog, QColor colour)
    {
        // One button both starts and ends the preview, so the isTakingPhoto checks between the
        // clicks prove which of the two happened. The new row may come later than the second
        // click, so callers wait for rowCount.
        QTest::mouseClick(dialog.btnTakePhoto, Qt::LeftButton);
        ASSERT_TRUE(dialog.isTakingPhoto);
        // The frame must arrive between the two clicks: ending a preview that had no picture adds
        // no photo and gives a message instead.
        cameras.Feed(colour);
        QTest::mouseClick(dialog.btnTakePhoto, Qt::LeftButton);
        ASSERT_FALSE(dialog.isTakingPhoto);
    }
    static void Caption(TSubControllerPhotosBase& dialog, int row, const QString& text)
    {
        // Writes into the grid's item without opening an editor. That also gets text into rows
        // which may not be edited, so the tests can prove that Done ignores it. The row must
        // exist.
        dialog.sgNotes->item(row, TSubControllerPhotosBase::NoteColumn)->setText(text);
    }
    static QStringList PhotoFiles() { return QDir(GetPhotosFolder()).entryList(QDir::Files); }
    // A finger on the cell, as the grid gets it.
    static void TapCell(QTableWidget& grid, int row, int column)
    {
        // An item view takes its mouse events on the viewport, and visualItemRect answers in the
        // viewport's coordinates, so the two fit without mapping. The cell needs an item.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row, column)).center());
    }
    static QLineEdit* CaptionEditor(QTableWidget& grid)
    {
        // The grid's in-place editor is a child of the viewport. Once closed it can linger hidden
        // until the event loop deletes it, so a hidden one counts as no editor.
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        return editor && editor->isVisible() ? editor : nullptr;
    }
};

TEST_F(PhotoDialogs, WithoutACameraTheListSaysSoTakePhotoIsOffAndCaptionsStillStore)
{
    // No a.jpg is created in the photos folder: a caption can be changed and stored without its
    // picture.
    file->SetAreaItemNotes(Notes({PhotoNote(QStringLiteral("P1"), QStringLiteral("HASH-LAMP"), QStringLiteral("portal://a.jpg"), QStringLiteral("old"))}));
    auto* dialog = OpenItemPhotos();
    EXPECT_EQ(dialog->view->lblTitle->text(), "Photos for Lamp");
    // The list is not empty without a camera: its single entry is the notice itself, so a count of
    // 1 does not mean that a camera exists.
    EXPECT_EQ(dialog->cbCamera->count(), 1);
    EXPECT_EQ(dialog->cbCamera->currentText(), "No camera found!");
    EXPECT_FALSE(dialog->btnTakePhoto->isEnabled());

    Caption(*dialog, 0, QStringLiteral("north wall"));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(Stored(TNotesTargetType::nttAreaItem)->GetPhotoNoteByID(QStringLiteral("P1"))->text, "north wall");
    EXPECT_TRUE(Modified());

    // A camera plugged in later shows in the list of a dialog opened now, and can be used.
    auto* later = OpenItemPhotos();
    // Plugged in after the dialog was opened, so the open dialog has to replace its notice by the
    // two cameras and switch the button on by itself.
    cameras.PlugIn({QStringLiteral("Front"), QStringLiteral("Back")});
    EXPECT_EQ(later->cbCamera->count(), 2);
    EXPECT_TRUE(later->btnTakePhoto->isEnabled());
    later->Cancel();
}

TEST_F(PhotoDialogs, ACameraThatDoesNotStartIsToldAndCanBeTriedAgain)
{
    cameras.devices = QStringList{QStringLiteral("Front")};
    // The camera is listed but refuses to start, so the button is enabled and the failure shows
    // only after the click.
    cameras.failStart = true;
    auto* dialog = OpenItemPhotos();
    ASSERT_TRUE(dialog->btnTakePhoto->isEnabled());
    QTest::mouseClick(dialog->btnTakePhoto, Qt::LeftButton);
    EXPECT_EQ(dialog->btnTakePhoto->text(), "Camera not accessible!");
    EXPECT_FALSE(dialog->isTakingPhoto);
    EXPECT_TRUE(dialog->cbCamera->isEnabled());

    cameras.failStart = false;
    QTest::mouseClick(dialog->btnTakePhoto, Qt::LeftButton);
    EXPECT_EQ(dialog->btnTakePhoto->text(), "Done taking photo");
    // The choice of camera is locked while the preview runs; after the failed start above it had
    // stayed open, so another camera could be picked.
    EXPECT_FALSE(dialog->cbCamera->isEnabled());
    dialog->Cancel();
}

// A camera that stops with an error after it started: the button says so, nothing is added, and
// the dialog goes on as without a camera (captions and Done work); a stop before any picture came
// is told instead of adding nothing in silence; Take Photo starts the camera again.
TEST_F(PhotoDialogs, ACameraThatFailsAfterStartingIsToldAndTheDialogStaysUsable)
{
    cameras.devices = QStringList{QStringLiteral("Front")};
    file->SetAreaItemNotes(Notes({PhotoNote(QStringLiteral("P1"), QStringLiteral("HASH-LAMP"), QStringLiteral("portal://a.jpg"), QStringLiteral("old"))}));
    auto* dialog = OpenItemPhotos();
    QTest::mouseClick(dialog->btnTakePhoto, Qt::LeftButton);
    // A frame is delivered before the failure on purpose: it must be neither shown nor kept, and
    // the one row left is the stored P1.
    cameras.Feed(Qt::red);
    cameras.FailRunning();
    EXPECT_EQ(dialog->btnTakePhoto->text(), "Camera not accessible!");
    EXPECT_FALSE(dialog->isTakingPhoto);
    EXPECT_TRUE(dialog->cbCamera->isEnabled());
    EXPECT_TRUE(dialog->imgPhoto->Image().isNull()) << "a frame of the failed camera is no photo";
    EXPECT_EQ(dialog->sgNotes->rowCount(), 1);

    QTest::mouseClick(dialog->btnTakePhoto, Qt::LeftButton);  // tried again: it starts
    ASSERT_TRUE(dialog->isTakingPhoto);
    // The red frame of the failed run must not be used here. If it were kept across the restart,
    // this click would add a photo instead of giving the message.
    QTest::mouseClick(dialog->btnTakePhoto, Qt::LeftButton);  // no picture came
    EXPECT_EQ(messages.messages, QStringList{"The camera sent no picture, so no photo was taken. Try again."});
    EXPECT_EQ(dialog->btnTakePhoto->text(), "Take Photo");

    Caption(*dialog, 0, QStringLiteral("north wall"));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    const auto stored = Stored(TNotesTargetType::nttAreaItem);
    ASSERT_EQ(stored->GetPhotoNotesForHash(QStringLiteral("HASH-LAMP")).size(), 1u);
    EXPECT_EQ(stored->GetPhotoNoteByID(QStringLiteral("P1"))->text, "north wall");
    // The failed run wrote no file, and the a.jpg of the stored note never existed here, so the
    // folder has to be empty.
    EXPECT_TRUE(PhotoFiles().isEmpty());
}

TEST_F(PhotoDialogs, TwoPhotosWithCaptionsAreStoredForTheItemOnly)
{
    cameras.devices = QStringList{QStringLiteral("Front"), QStringLiteral("Back")};
    // The photos of all area items share one notes text in the file. The pump's photo is there to
    // show that the lamp's dialog leaves it out of its grid and that Done still writes it back.
    file->SetAreaItemNotes(Notes({PhotoNote(QStringLiteral("P9"), QStringLiteral("HASH-PUMP"), QStringLiteral("portal://pump.jpg"), QStringLiteral("pump"))}));
    // With two cameras the index 7 is brought down to 1, the last one. The settings hold that 1
    // after the dialog, as checked at the end.
    App().StartupObject().Settings()->SetCameraIndex(7);  // more than there are: the last one
    auto* dialog = OpenItemPhotos();
    EXPECT_EQ(dialog->sgNotes->rowCount(), 0);  // the pump's photo is not the lamp's
    EXPECT_EQ(dialog->cbCamera->currentIndex(), 1);

    TakePhoto(*dialog, Qt::red);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->sgNotes->rowCount() == 1; }));
    EXPECT_EQ(dialog->sgNotes->item(0, TSubControllerPhotosBase::NoteColumn)->text(), "New photo 1");
    // A threshold instead of the exact 255 leaves room for the small colour shifts of a JPEG; a
    // green picture would have almost no red.
    EXPECT_GT(dialog->imgPhoto->Image().pixelColor(5, 5).red(), 200) << "the new photo is shown";
    TakePhoto(*dialog, Qt::green);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->sgNotes->rowCount() == 2; }));
    Caption(*dialog, 0, QStringLiteral("lamp label"));
    Caption(*dialog, 1, QStringLiteral("lamp socket"));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);

    const auto stored = Stored(TNotesTargetType::nttAreaItem);
    const auto photos = stored->GetPhotoNotesForHash(QStringLiteral("HASH-LAMP"));
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0]->text, "lamp label");
    EXPECT_EQ(photos[1]->text, "lamp socket");
    // The anchors allow nothing but a bare name after the scheme: 32 uppercase hexadecimal digits
    // and the extension, without a folder part.
    const QRegularExpression reference(QStringLiteral("^mobile://[0-9A-F]{32}\\.jpg$"));
    for (const TAreaItemPhotoNote* photo : photos) {
        EXPECT_TRUE(reference.match(photo->photoPath).hasMatch()) << photo->photoPath.toStdString();
        EXPECT_TRUE(QFile::exists(PhotoFileOf(photo->photoPath)));
        EXPECT_FALSE(photo->id.isEmpty());
        EXPECT_FALSE(photo->isReadOnly);
    }
    EXPECT_EQ(stored->GetPhotoNotesForHash(QStringLiteral("HASH-PUMP")).size(), 1u);
    EXPECT_EQ(App().StartupObject().Settings()->CameraIndex().GetValueOrDefault(), 1);
    EXPECT_TRUE(Modified());
}

TEST_F(PhotoDialogs, DoneWhileThePreviewRunsKeepsTheFrameOnScreen)
{
    cameras.devices = QStringList{QStringLiteral("Front")};
    auto* dialog = TSubControllerFilePhotos::Open(&parent, {QStringLiteral("Acme")});
    QTest::mouseClick(dialog->btnTakePhoto, Qt::LeftButton);
    cameras.Feed(Qt::yellow);
    // Done ends the running preview as a second Take Photo would: the last frame becomes a photo
    // with the default caption. Its hash is empty because a file's photo belongs to no item.
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    const auto stored = Stored(TNotesTargetType::nttFile);
    const auto photos = stored->GetPhotoNotes();
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(photos[0]->hash, "");
    EXPECT_EQ(photos[0]->text, "New photo 1");
}

TEST_F(PhotoDialogs, CancelRemovesThePhotosTakenAndKeepsAStoredPhotoDeletedMeanwhile)
{
    cameras.devices = QStringList{QStringLiteral("Front")};
    StorePhoto(QStringLiteral("kept.jpg"));
    const QString notes = Notes({PhotoNote(QStringLiteral("P1"), QStringLiteral("HASH-LAMP"), QStringLiteral("portal://kept.jpg"), QStringLiteral("kept"))});
    file->SetAreaItemNotes(notes);
    App().SaveAnchor();
    // Cleared after the setup is saved, so that the Modified() check at the end speaks of the
    // dialog alone.
    ClearModified();
    auto* dialog = OpenItemPhotos();
    TakePhoto(*dialog, Qt::red);
    TakePhoto(*dialog, Qt::blue);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->sgNotes->rowCount() == 3; }));
    // One stored file and two of this visit: a taken photo is written to the folder at once, not
    // at Done, which is why Cancel has files to remove.
    EXPECT_EQ(PhotoFiles().size(), 3);

    // A photo of the visit goes at once; a stored one waits for Done.
    messages.answers = {true, true};
    // CellClick takes the column first and the row second, the reverse of the grid's item(). Row 2
    // is the second photo taken; its file goes at once, from 3 files to 2.
    dialog->CellClick(TSubControllerPhotosBase::GlyphColumn, 2);
    EXPECT_EQ(messages.questions.last(), "Do you want to delete the selected photo?");
    EXPECT_EQ(PhotoFiles().size(), 2);
    // Row 0 is the stored photo: its row disappears, but its file stays until Done.
    dialog->CellClick(TSubControllerPhotosBase::GlyphColumn, 0);
    EXPECT_EQ(dialog->sgNotes->rowCount(), 1);
    EXPECT_TRUE(QFile::exists(PhotoFileOf(QStringLiteral("kept.jpg"))));

    // Cancel deletes the file of the remaining photo of the visit, from 2 files to 1, and forgets
    // the pending deletion of kept.jpg. The notes text must be the same to the letter.
    QTest::mouseClick(dialog->view->btnCancel, Qt::LeftButton);
    EXPECT_EQ(PhotoFiles(), QStringList{QStringLiteral("kept.jpg")});
    EXPECT_EQ(NotesText(*file, TNotesTargetType::nttAreaItem), notes);
    EXPECT_FALSE(Modified());
}

// The red X asks in the window's own question box; Return there keeps the photo, in both dialogs.
TEST_F(PhotoDialogs, ReturnOnTheDeleteQuestionKeepsThePhoto)
{
    const QString kept = StorePhoto(QStringLiteral("kept.jpg"));
    const QString notes = Notes({PhotoNote(QStringLiteral("P1"), QStringLiteral("HASH-LAMP"), QStringLiteral("portal://kept.jpg"), QStringLiteral("kept"))});
    file->SetFileNotes(notes);
    file->SetAreaItemNotes(notes);
    App().SaveAnchor();
    ClearModified();
    TDialogMessageService dialogs;
    // The real service opens a message box, where the fixture's messages answers without one. As
    // dialogs is a local object, messages has to be installed again before this test ends.
    InstallMessageService(&dialogs);
    const auto openBox = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                return box;
        // The cast gives both returns of the lambda the same type, which the deduced return type
        // requires.
        return static_cast<QMessageBox*>(nullptr);
    };
    const std::vector<std::pair<TSubControllerPhotosBase*, TNotesTargetType>> cases = {
        {TSubControllerFilePhotos::Open(&parent, {QStringLiteral("Acme")}), TNotesTargetType::nttFile},
        {OpenItemPhotos(), TNotesTargetType::nttAreaItem}};
    for (auto [dialog, store] : cases) {
        dialog->CellClick(TSubControllerPhotosBase::GlyphColumn, 0);
        // CellClick returns while the question is still open, so the test can wait for the box and
        // answer it by key.
        ASSERT_TRUE(WaitFor([&] { return openBox() != nullptr; }));
        QMessageBox* box = openBox();
        EXPECT_EQ(box->text(), "Do you want to delete the selected photo?");
        // Return presses the box's default button, which therefore has to be the one that keeps
        // the photo.
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return openBox() == nullptr; }));
        EXPECT_EQ(dialog->sgNotes->rowCount(), 1);
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
        EXPECT_EQ(Stored(store)->GetPhotoNotes().size(), 1u);
    }
    InstallMessageService(&messages);
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(Modified());
}

TEST_F(PhotoDialogs, AStoredPhotoDeletedOnDoneLosesItsFileAndHostileNamesStayInsideThePhotosFolder)
{
    // References from downloaded files: folder parts are dropped, so only names inside the folder count.
    const QString outside = QDir(GetPhotosFolder()).filePath(QStringLiteral("../x.jpg"));
    QFile(outside).open(QIODevice::WriteOnly);
    const QString inside = StorePhoto(QStringLiteral("x.jpg"), Qt::green);
    StorePhoto(QStringLiteral("evil.jpg"));
    // P1 climbs with slashes and must come down to x.jpg, P2 climbs with backslashes and must come
    // down to evil.jpg. P3 has a doubled scheme and leaves no file name at all, so its deletion
    // must not touch a folder.
    file->SetFileNotes(Notes({PhotoNote(QStringLiteral("P1"), QString(), QStringLiteral("portal://../x.jpg"), QStringLiteral("up")),
                              PhotoNote(QStringLiteral("P2"), QString(), QStringLiteral("mobile://..\\\\..\\\\evil.jpg"), QStringLiteral("back")),
                              PhotoNote(QStringLiteral("P3"), QString(), QStringLiteral("portal://portal://.."), QStringLiteral("none"))}));
    auto* dialog = TSubControllerFilePhotos::Open(&parent, {QStringLiteral("Acme")});
    dialog->CellClick(TSubControllerPhotosBase::NoteColumn, 0);
    EXPECT_GT(dialog->imgPhoto->Image().pixelColor(5, 5).green(), 200) << "the picture inside the folder";
    messages.answers = {true, true, true};
    // Each deletion moves the next row up, so row 0 is clicked three times, once for each queued
    // answer.
    for (int n = 0; n < 3; ++n)
        dialog->CellClick(TSubControllerPhotosBase::GlyphColumn, 0);
    EXPECT_TRUE(QFile::exists(inside)) << "deleted only by Done";
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);

    EXPECT_TRUE(Stored(TNotesTargetType::nttFile)->GetPhotoNotes().empty());
    EXPECT_FALSE(QFile::exists(inside));
    EXPECT_FALSE(QFile::exists(QDir(GetPhotosFolder()).filePath(QStringLiteral("evil.jpg"))));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QDir(GetPhotosFolder()).exists());
}

TEST_F(PhotoDialogs, TheFileDialogProtectsReadOnlyNotesTheItemDialogDoesNot)
{
    const QString readOnly = PhotoNote(QStringLiteral("R1"), QStringLiteral("HASH-LAMP"), QStringLiteral("portal://r.jpg"), QStringLiteral("from office"), true);
    file->SetFileNotes(Notes({readOnly}));
    file->SetAreaItemNotes(Notes({readOnly}));

    auto* files = TSubControllerFilePhotos::Open(&parent, {QStringLiteral("Acme")});
    // The "(RO) " mark belongs to the display only; the stored text checked below does not have
    // it.
    EXPECT_EQ(files->sgNotes->item(0, TSubControllerPhotosBase::NoteColumn)->text(), "(RO) from office");
    EXPECT_EQ(files->sgNotes->item(0, TSubControllerPhotosBase::DateColumn)->text(), "3/4/2026");
    EXPECT_EQ(files->sgNotes->item(0, TSubControllerPhotosBase::ReadOnlyColumn)->text(), "X");
    files->CellClick(TSubControllerPhotosBase::GlyphColumn, 0);
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("This is a read-only note. It could not be edited.")});
    EXPECT_TRUE(messages.questions.isEmpty());
    // The text reaches the grid, but Done must leave a read-only note as it was stored.
    Caption(*files, 0, QStringLiteral("changed"));
    files->Done();
    EXPECT_EQ(Stored(TNotesTargetType::nttFile)->GetPhotoNoteByID(QStringLiteral("R1"))->text, "from office");

    auto* items = OpenItemPhotos();
    EXPECT_EQ(items->sgNotes->item(0, TSubControllerPhotosBase::NoteColumn)->text(), "from office");
    EXPECT_EQ(items->sgNotes->item(0, TSubControllerPhotosBase::ReadOnlyColumn)->text(), "");
    Caption(*items, 0, QStringLiteral("changed"));
    // No answer is queued for this question, and the note is still stored at the end: a question
    // without an answer counts as not confirmed.
    items->CellClick(TSubControllerPhotosBase::GlyphColumn, 0);
    EXPECT_EQ(messages.questions, QStringList{QStringLiteral("Do you want to delete the selected photo?")});
    items->Done();
    EXPECT_EQ(Stored(TNotesTargetType::nttAreaItem)->GetPhotoNoteByID(QStringLiteral("R1"))->text, "changed");
}

// The first tap on a row shows its photo, whichever column it lands on, in both dialogs and on an
// open or a done file; on an open file a second tap on the caption edits it.
// Any tap on a row shows its photo; the first tap on a note opens it for retyping as well, where
// the note may be changed, and the retyped note is stored at Done.
TEST_F(PhotoDialogs, ATapOnARowShowsItsPhotoAndTheFirstTapOnItsNoteOpensItForRetyping)
{
    using C = TSubControllerPhotosBase::Column;
    StorePhoto(QStringLiteral("red.jpg"), Qt::red);
    StorePhoto(QStringLiteral("green.jpg"), Qt::green);
    const QString notes = Notes({PhotoNote(QStringLiteral("P1"), QStringLiteral("HASH-LAMP"), QStringLiteral("portal://red.jpg"), QStringLiteral("label")),
                                 PhotoNote(QStringLiteral("P2"), QStringLiteral("HASH-LAMP"), QStringLiteral("mobile://green.jpg"), QStringLiteral("socket"))});
    // The done cases stand last because all cases share one file and its done mark is not taken
    // off again between them.
    const struct {
        const char* name;
        bool done;
        bool itemDialog;
        C column;
        bool edits;
    } cases[] = {
        {"item dialog, open file, the note", false, true, C::NoteColumn, true},
        {"item dialog, open file, the date", false, true, C::DateColumn, false},
        {"file dialog, open file, the note", false, false, C::NoteColumn, true},
        {"file dialog, open file, the read-only mark", false, false, C::ReadOnlyColumn, false},
        {"item dialog, done file", true, true, C::NoteColumn, false},
        {"file dialog, done file", true, false, C::NoteColumn, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both stores are set again for each case, as an earlier case has changed a caption to
        // "north wall".
        file->SetFileNotes(notes);
        file->SetAreaItemNotes(notes);
        if (c.done)
            MarkFileAsDone(*file);
        App().SaveAnchor();
        // The two Open calls return different pointer types; casting one to the base lets the
        // conditional convert the other.
        TSubControllerPhotosBase* dialog = c.itemDialog ? static_cast<TSubControllerPhotosBase*>(OpenItemPhotos())
                                                        : TSubControllerFilePhotos::Open(&parent, {QStringLiteral("Acme")});
        QTableWidget& grid = *dialog->sgNotes;
        ASSERT_EQ(grid.rowCount(), 2);
        // The second row is tapped because its green picture cannot be mistaken for the first
        // row's red one.
        TapCell(grid, 1, c.column);
        EXPECT_GT(dialog->imgPhoto->Image().pixelColor(5, 5).green(), 200) << "the second row's photo";
        if (!c.edits) {
            EXPECT_EQ(CaptionEditor(grid), nullptr);
            dialog->Cancel();
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return CaptionEditor(grid) != nullptr; })) << "the first tap opens the note";
        CaptionEditor(grid)->selectAll();
        QTest::keyClicks(CaptionEditor(grid), QStringLiteral("north wall"));
        QTest::keyClick(CaptionEditor(grid), Qt::Key_Return);
        // A tap on another row's date shows that row's photo after the retyping, and the changed
        // caption must survive the move.
        TapCell(grid, 0, C::DateColumn);
        EXPECT_GT(dialog->imgPhoto->Image().pixelColor(5, 5).red(), 200) << "the first row's photo";
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
        // Without this the check could pass on the object in memory although Done had saved
        // nothing.
        Objects().Refresh(file);  // the store's own copy, read afresh
        const auto stored = Stored(c.itemDialog ? TNotesTargetType::nttAreaItem : TNotesTargetType::nttFile);
        const auto photos = stored->GetPhotoNotes();
        ASSERT_EQ(photos.size(), 2u);
        EXPECT_EQ(photos[0]->text, "label");
        EXPECT_EQ(photos[1]->text, "north wall");
    }
}

TEST_F(PhotoDialogs, ADoneFileShowsItsPhotosButTakesNoneAndChangesNone)
{
    // A camera is present, so it is the done mark and not a lack of cameras that stops Take Photo.
    cameras.devices = QStringList{QStringLiteral("Front")};
    file->SetAreaItemNotes(Notes({PhotoNote(QStringLiteral("P1"), QStringLiteral("HASH-LAMP"), QStringLiteral("portal://a.jpg"), QStringLiteral("old"))}));
    MarkFileAsDone(*file);
    ClearModified();
    const QString refusal = QStringLiteral("This file is marked as done: it can be looked at but no longer changed.");

    auto* dialog = OpenItemPhotos();
    EXPECT_EQ(dialog->sgNotes->rowCount(), 1);
    QTest::mouseClick(dialog->btnTakePhoto, Qt::LeftButton);
    EXPECT_FALSE(dialog->isTakingPhoto);
    dialog->CellClick(TSubControllerPhotosBase::GlyphColumn, 0);
    EXPECT_TRUE(messages.questions.isEmpty());
    // One refusal for Take Photo and one for the delete cell; the latter comes in place of the
    // question, not after it.
    EXPECT_EQ(messages.messages, QStringList(2, refusal));
    Caption(*dialog, 0, QStringLiteral("changed"));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);

    EXPECT_EQ(Stored(TNotesTargetType::nttAreaItem)->GetPhotoNoteByID(QStringLiteral("P1"))->text, "old");
    EXPECT_TRUE(PhotoFiles().isEmpty());
    EXPECT_FALSE(Modified());
}

}
