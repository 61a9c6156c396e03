// The file notes dialog and the text-note and photo-note dialogs: adding, changing and refusing to
// delete notes, what Done and Cancel store, and read-only or vanished notes.
#include "NotesFixture.h"

#include "screens/notes/PhotoView.h"
#include "screens/notes/SubControllerFileNotes.h"
#include "screens/notes/SubControllerPhotoNote.h"
#include "screens/notes/SubControllerTextNote.h"
#include "orm/CorvaneJsonSerializer.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <functional>

namespace {

using Column = TSubControllerFileNotes::Column;

// Runs the note dialogs against the notes JSON of a case file and compares what they leave behind.
// A test puts notes text on the file, opens a dialog on the fixture's parent widget, edits through
// the grid and memo, and ends with Done or Cancel; Stored then parses the file's text again. Typed
// text passes from the memo to a note when the memo is left or the dialog is done, so the order of
// typing, tapping and closing is what many of the tests vary.
class NoteDialogs : public NotesFixture {
protected:
    TSubControllerFileNotes* OpenFileNotes() { return TSubControllerFileNotes::Open(&parent, {QStringLiteral("Acme")}); }
    // Selects the whole text first, so the keys replace it instead of adding to it. The memo keeps
    // the focus; a test that wants the note to take the text calls LeaveMemo next.
    static void Type(TSubControllerFileNotes& dialog, const QString& text)
    {
        dialog.Memo1->setFocus();
        dialog.Memo1->selectAll();
        QTest::keyClicks(dialog.Memo1, text);
    }
    // Moving the focus to the grid is what makes the memo hand over its text.
    static void LeaveMemo(TSubControllerFileNotes& dialog) { dialog.sgNotes->setFocus(); }
    static QStringList Texts(const TAreaItemNoteHelper& notes)
    {
        QStringList texts;
        for (const TAreaItemTextNote* note : notes.GetTextNotes())
            texts << note->text;
        return texts;
    }
};

// "null" is how no notes may be stored: read as none, it is no change and stays as it is.
TEST_F(NoteDialogs, FileNotesOfNullOpenWithTheAddRowOnlyAndAreLeftAsTheyAre)
{
    file->SetFileNotes(QStringLiteral("NULL"));
    App().SaveAnchor();
    // Clears the mark left by the preparation, so that Modified at the end speaks for the dialog
    // alone.
    ClearModified();
    auto* dialog = OpenFileNotes();
    EXPECT_EQ(dialog->view->lblTitle->text(), "Notes for Acme");
    EXPECT_EQ(dialog->sgNotes->rowCount(), 1);
    dialog->Done();
    App().SaveAnchor();
    // The text must stay "NULL" letter for letter; rewriting it as an empty notes object would
    // count as a change.
    EXPECT_EQ(file->FileNotes().GetValueOrDefault(), "NULL");
    EXPECT_FALSE(Modified());
}

TEST_F(NoteDialogs, AddedNotesAreStoredOnceWithTheUserAndTextStillBeingTyped)
{
    file->SetFileNotes(Notes({}, {TextNote(QStringLiteral("T1"), QString(), QStringLiteral("gas meter outside"))}));
    auto* dialog = OpenFileNotes();
    // One stored note plus the add row, which is the last row of the grid.
    ASSERT_EQ(dialog->sgNotes->rowCount(), 2);
    EXPECT_EQ(dialog->sgNotes->item(0, Column::DateColumn)->text(), "3/4/2026");
    // A stored note shows as read-only although its JSON does not say so; this bars deleting it,
    // while its text can still be changed, as seen below.
    EXPECT_EQ(dialog->sgNotes->item(0, Column::ReadOnlyColumn)->text(), "X");

    // The add mark twice: two notes; the new one is selected, so what is typed goes into it.
    dialog->CellClick(Column::GlyphColumn, 1);
    // The new row arrives through the event loop, and the add row moves from 1 to 2 with it, so
    // the next click must wait and then aim at row 2.
    ASSERT_TRUE(WaitFor([&] { return dialog->sgNotes->rowCount() == 3; }));
    dialog->CellClick(Column::GlyphColumn, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->sgNotes->rowCount() == 4; }));
    EXPECT_EQ(dialog->Memo1->toPlainText(), "New Note");
    Type(*dialog, QStringLiteral("dog on site"));
    LeaveMemo(*dialog);
    // Still four rows: the stored note, two added ones and the add row. The text went into the
    // selected note instead of making another.
    EXPECT_EQ(dialog->sgNotes->rowCount(), 4);
    EXPECT_EQ(dialog->sgNotes->item(2, Column::TextColumn)->text(), "dog on site");

    // A stored note is not deleted; an added one goes without a question.
    dialog->CellClick(Column::GlyphColumn, 0);
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("This is a read-only note. It could not be edited.")});
    // Row 1 is the first added note, still "New Note"; once it is gone, "dog on site" moves up
    // from row 2 to row 1.
    dialog->CellClick(Column::GlyphColumn, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->sgNotes->rowCount() == 3; }));
    EXPECT_TRUE(messages.questions.isEmpty());

    // The stored note's text changes; text typed into nothing selected becomes one note, and Done
    // takes it even though the memo was never left.
    dialog->CellClick(Column::TextColumn, 0);
    // CellClick calls the handler directly, with no mouse press in the grid, so the test selects
    // the row itself.
    dialog->sgNotes->selectRow(0);
    Type(*dialog, QStringLiteral("gas meter at the back"));
    LeaveMemo(*dialog);
    // Without a selection the memo belongs to no note, so the text typed next has to become a new
    // one.
    dialog->sgNotes->clearSelection();
    Type(*dialog, QStringLiteral("ladder needed"));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);

    const auto stored = Stored(TNotesTargetType::nttFile);
    EXPECT_EQ(Texts(*stored), (QStringList{"gas meter at the back", "dog on site", "ladder needed"}));
    const auto notes = stored->GetTextNotes();
    // Changing the text of a stored note keeps its id, its author and its date; the signed-in user
    // is not written over them.
    EXPECT_EQ(notes[0]->id, "T1");
    EXPECT_EQ(notes[0]->userName, "Al Smith");
    EXPECT_EQ(ShortDateText(notes[0]->lastChangedDateTime), "3/4/2026");
    // The two added notes carry the signed-in user, an id of their own and a time that is set.
    for (size_t n : {1u, 2u}) {
        EXPECT_EQ(notes[n]->userID, "U-7");
        EXPECT_EQ(notes[n]->userName, "Jo Doe");
        EXPECT_FALSE(notes[n]->id.isEmpty());
        EXPECT_NE(notes[n]->lastChangedDateTime, TDateTime());
    }
    EXPECT_TRUE(Modified());
}

// A tap on the add mark puts the box's focus on "New Note", selected, so that typing replaces it.
TEST_F(NoteDialogs, TypingRightAfterTheAddMarkReplacesTheDefaultText)
{
    auto* dialog = OpenFileNotes();
    QTableWidget& grid = *dialog->sgNotes;
    // A real click on the viewport, where the grid's cells lie, because the focus after the tap is
    // what this test is about.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(0, Column::GlyphColumn)).center());
    EXPECT_EQ(dialog->Memo1->toPlainText(), "New Note");
    // The memo shows the default text at once, but the grid row follows later and has to be waited
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.rowCount() == 2; }));
    // keyClicks sends keys to the widget it is given whether or not that has the focus, so the
    // focus needs its own check.
    ASSERT_EQ(QApplication::focusWidget(), dialog->Memo1);
    QTest::keyClicks(dialog->Memo1, QStringLiteral("Troffers installed"));
    EXPECT_EQ(dialog->Memo1->toPlainText(), "Troffers installed");
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(Texts(*Stored(TNotesTargetType::nttFile)), QStringList{QStringLiteral("Troffers installed")});
}

TEST_F(NoteDialogs, DoneRightAfterTheAddMarkStoresTheTypedTextAsThatOneNote)
{
    auto* dialog = OpenFileNotes();
    dialog->CellClick(Column::GlyphColumn, 0);
    dialog->Memo1->setPlainText(QStringLiteral("meter room locked"));
    // Called with no wait after the add mark, so Done has to cope with a row that may not have
    // reached the grid. One note must result, not "New Note" beside the typed text.
    dialog->Done();
    EXPECT_EQ(Texts(*Stored(TNotesTargetType::nttFile)), QStringList{QStringLiteral("meter room locked")});
}

TEST_F(NoteDialogs, CancelLeavesTheFileNotesAsTheyWere)
{
    const QString notes = Notes({}, {TextNote(QStringLiteral("T1"), QString(), QStringLiteral("kept"))});
    file->SetFileNotes(notes);
    auto* dialog = OpenFileNotes();
    dialog->CellClick(Column::GlyphColumn, 1);
    dialog->CellClick(Column::TextColumn, 0);
    dialog->sgNotes->selectRow(0);
    Type(*dialog, QStringLiteral("changed"));
    // Leaving the memo lets the note take the text before Cancel, so Cancel must discard a change
    // the dialog has already accepted.
    LeaveMemo(*dialog);
    QTest::mouseClick(dialog->view->btnCancel, Qt::LeftButton);
    // Compares the raw text, so even writing the same notes back in another form would fail.
    EXPECT_EQ(file->FileNotes().GetValueOrDefault(), notes);
}

// Whatever cell is tapped, and in whatever order, the box shows the selected note's text, and what
// is typed next goes into that note alone: each note keeps its own text, is stored once with its
// id, and the file as it is uploaded carries the same.
TEST_F(NoteDialogs, TypedTextGoesIntoTheNoteTheBoxShowedWhateverIsTapped)
{
    const QString stored = Notes({}, {TextNote(QStringLiteral("T1"), QString(), QStringLiteral("Alpha note")),
                                      TextNote(QStringLiteral("T2"), QString(), QStringLiteral("Beta note"))});
    // An empty id marks a note added in this dialog; the model needs it to know which notes a
    // delete mark removes.
    struct Note {
        QString id;
        QString text;
    };
    std::vector<Note> model;  // the dialog's rows as the user expects them
    // The lambdas below hold this pointer by reference, so one set of taps serves the new dialog
    // of every case.
    TSubControllerFileNotes* dialog = nullptr;
    const auto gridShowsModel = [&] {
        QTableWidget& grid = *dialog->sgNotes;
        // The grid has one row more than the model, the add row.
        if (grid.rowCount() != int(model.size()) + 1)
            return false;
        for (int row = 0; row < int(model.size()); ++row)
            if (grid.item(row, Column::TextColumn)->text() != model[size_t(row)].text)
                return false;
        return true;
    };
    // Takes the row before the column, the reverse of CellClick, and clicks for real so that focus
    // and selection move as they do for a user.
    const auto tap = [&](int row, int column) {
        QTableWidget& grid = *dialog->sgNotes;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row, column)).center());
    };
    using Tap = std::function<void()>;
    // The row is captured by value because the step runs long after this call has returned; the
    // dialog and model are meant to be seen as they are then.
    const auto noteCell = [&](int row) -> Tap { return [&, row] { tap(row, Column::TextColumn); }; };
    const auto dateCell = [&](int row) -> Tap { return [&, row] { tap(row, Column::DateColumn); }; };
    const auto deleteMark = [&](int row) -> Tap {
        return [&, row] {
            tap(row, Column::GlyphColumn);
            // Only an added note leaves the model. The delete mark of a stored note is refused,
            // yet in both cases the selection ends up empty.
            if (model[size_t(row)].id.isEmpty())
                model.erase(model.begin() + row);
            ASSERT_TRUE(WaitFor([&] { return dialog->sgNotes->selectedItems().isEmpty(); }));
        };
    };
    // The add row where the grid shows it: typed text that became a note joins the grid only after
    // the tap that left the box.
    const auto addRow = [&] { return dialog->sgNotes->rowCount() - 1; };
    // The row is read from the grid, not the model, which may already hold a typed note the grid
    // lacks. After a refused delete, " +1" is typed as a third note; the tap still lands on row 2,
    // and "New Note" then becomes the fourth.
    const Tap addMark = [&] {
        tap(addRow(), Column::GlyphColumn);
        model.push_back({QString(), QStringLiteral("New Note")});
    };
    // Tapping the text cell of the add row creates nothing, so the model stays as it is and the
    // memo must be empty.
    const Tap newNoteRow = [&] { tap(addRow(), Column::TextColumn); };
    enum class End { Done, Cancel };
    struct Case {
        const char* name;
        std::vector<Tap> taps;
        End end;
    };
    // Every tap is followed by typing. In the first case Beta becomes "Beta note +1", then Alpha
    // becomes "Alpha note +2", and Done has to store that last text although the memo was not left
    // by another tap.
    const Case cases[] = {
        {"note cell, then another row's date cell", {noteCell(1), dateCell(0)}, End::Done},
        {"date cell, then another row's note cell", {dateCell(1), noteCell(0)}, End::Done},
        {"note cell, then a stored note's delete mark", {noteCell(1), deleteMark(0), noteCell(0)}, End::Done},
        {"the add mark, then another row, then the new note's date", {addMark, dateCell(0), dateCell(2), noteCell(1)}, End::Done},
        {"the add mark, its delete mark, then a date cell", {addMark, deleteMark(2), dateCell(1)}, End::Done},
        {"note cell, then the new-note row", {noteCell(0), newNoteRow, dateCell(1)}, End::Done},
        {"no note shown, then the add mark", {deleteMark(0), addMark, deleteMark(2)}, End::Done},
        {"note cell, then another row's date cell, then Cancel", {noteCell(1), dateCell(0)}, End::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file->SetFileNotes(stored);
        App().SaveAnchor();
        ClearModified();
        messages.messages.clear();
        model = {{QStringLiteral("T1"), QStringLiteral("Alpha note")}, {QStringLiteral("T2"), QStringLiteral("Beta note")}};
        dialog = OpenFileNotes();
        int typed = 0;
        for (const Tap& step : c.taps) {
            step();
            // A failed ASSERT inside a step leaves only its lambda, so the test has to stop here
            // itself.
            if (HasFatalFailure())
                return;
            // Text typed in the previous round reaches the grid only after this tap, hence the
            // wait before comparing.
            ASSERT_TRUE(WaitFor(gridShowsModel));
            // The box shows the selected note, or nothing; what is typed next goes there.
            const auto selected = dialog->sgNotes->selectionModel()->selectedRows();
            const int row = selected.isEmpty() ? -1 : selected.first().row();
            // Neither no selection (-1) nor the add row, whose index equals the model's size, is a
            // note; typing there starts a new one.
            const bool note = row >= 0 && row < int(model.size());
            ASSERT_EQ(dialog->Memo1->toPlainText(), note ? model[size_t(row)].text : QString()) << "row " << row;
            // The running number makes every typed piece unique, so text that lands in the wrong
            // note is recognised.
            const QString more = QStringLiteral(" +%1").arg(++typed);
            QTest::mouseClick(dialog->Memo1->viewport(), Qt::LeftButton);
            // The click may put the cursor anywhere in the text; Ctrl+End moves it to the end so
            // that the typed piece is appended.
            QTest::keyClick(dialog->Memo1, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(dialog->Memo1, more);
            if (note)
                model[size_t(row)].text += more;
            else
                model.push_back({QString(), more});
        }
        QTest::mouseClick(c.end == End::Done ? dialog->view->btnDone : dialog->view->btnCancel, Qt::LeftButton);

        if (c.end == End::Cancel) {
            EXPECT_EQ(file->FileNotes().GetValueOrDefault(), stored);
            EXPECT_FALSE(Modified());
            continue;
        }
        // The store, then the file as the synchronisation sends it.
        const nlohmann::json upload = nlohmann::json::parse(TCorvaneJsonSerializer().ToJson(file));
        TAreaItemNoteHelper uploaded;
        // FileNotes is a string holding JSON inside the uploaded JSON, so it is parsed a second
        // time.
        uploaded.FromJson(QString::fromStdString(upload.at("FileNotes").get<std::string>()));
        const auto inStore = Stored(TNotesTargetType::nttFile);
        for (const TAreaItemNoteHelper* notes : {inStore.get(), &uploaded}) {
            const auto texts = notes->GetTextNotes();
            // Fatal, because the loop below uses the model's indexes on this list.
            ASSERT_EQ(texts.size(), model.size());
            QStringList ids;
            for (size_t n = 0; n < model.size(); ++n) {
                EXPECT_EQ(texts[n]->text, model[n].text);
                if (!model[n].id.isEmpty())
                    EXPECT_EQ(texts[n]->id, model[n].id);
                // Added notes have no known id to compare, so it is enough that each id is present
                // and not repeated.
                EXPECT_FALSE(texts[n]->id.isEmpty() || ids.contains(texts[n]->id)) << texts[n]->id.toStdString();
                ids << texts[n]->id;
            }
        }
        EXPECT_TRUE(Modified());
    }
}

TEST_F(NoteDialogs, TheTextAndPhotoNoteDialogsChangeOnlyTheText)
{
    StorePhoto(QStringLiteral("p.jpg"), Qt::red);
    file->SetAreaNotes(Notes({PhotoNote(QStringLiteral("P1"), QStringLiteral("{A}"), QStringLiteral("portal://p.jpg"), QStringLiteral("roof"))},
                             {TextNote(QStringLiteral("T1"), QStringLiteral("{A}"), QStringLiteral("attic"))}));
    App().SaveAnchor();
    ClearModified();
    // Parsed before the dialogs open, so the date of T1 can be compared with the one it had.
    const auto before = Stored(TNotesTargetType::nttArea);

    bool changed = false;
    // The callback writes to a local by reference, so the dialog must be done before the test
    // returns.
    auto* photo = TSubControllerPhotoNote::Open(&parent, {TNotesTargetType::nttArea, QStringLiteral("roof"), QStringLiteral("portal://p.jpg"), false, QStringLiteral("P1"), false},
                                                [&](const auto& dto, TDialogResult) { changed = dto.isChanged; });
    EXPECT_EQ(photo->view->lblTitle->text(), "Photo Note");
    EXPECT_FALSE(photo->imgPhoto->Image().isNull());
    photo->Memo1->setPlainText(QStringLiteral("flat roof"));
    photo->Done();
    EXPECT_TRUE(changed);
    TSubControllerTextNoteDTO text;
    text.target = TNotesTargetType::nttArea;
    text.text = QStringLiteral("attic");
    text.jsonID = QStringLiteral("T1");
    auto* textNote = TSubControllerTextNote::Open(&parent, text);
    textNote->Memo1->setPlainText(QStringLiteral("cold attic"));
    textNote->Done();

    const auto after = Stored(TNotesTargetType::nttArea);
    EXPECT_EQ(after->GetPhotoNoteByID(QStringLiteral("P1"))->text, "flat roof");
    EXPECT_EQ(after->GetPhotoNoteByID(QStringLiteral("P1"))->photoPath, "portal://p.jpg");
    EXPECT_EQ(after->GetTextNoteByID(QStringLiteral("T1"))->text, "cold attic");
    // Only the text may change: the date stays, and the author below does too.
    EXPECT_EQ(after->GetTextNoteByID(QStringLiteral("T1"))->lastChangedDateTime, before->GetTextNoteByID(QStringLiteral("T1"))->lastChangedDateTime);
    EXPECT_EQ(after->GetTextNoteByID(QStringLiteral("T1"))->userName, "Al Smith");
    EXPECT_TRUE(Modified());
}

TEST_F(NoteDialogs, AReadOnlyOrVanishedNoteIsNotWrittenButTheDialogStillSavesAndCloses)
{
    const QString notes = Notes({PhotoNote(QStringLiteral("P1"), QString(), QStringLiteral("portal://missing.jpg"), QStringLiteral("roof"))});
    file->SetFileNotes(notes);
    struct Case {
        bool readOnly;
        QString id;
        bool changed;
    };
    for (const Case& c : {Case{true, QStringLiteral("P1"), false}, Case{false, QStringLiteral("gone"), true}}) {
        // Starts as the opposite of what is expected, so a callback that never comes cannot pass.
        bool changed = !c.changed;
        bool closed = false;
        auto* dialog = TSubControllerPhotoNote::Open(&parent, {TNotesTargetType::nttFile, QStringLiteral("roof"), QStringLiteral("portal://missing.jpg"), false, c.id, c.readOnly},
                                                     [&](const auto& dto, TDialogResult) {
                                                         changed = dto.isChanged;
                                                         closed = true;
                                                     });
        EXPECT_TRUE(dialog->imgPhoto->Image().isNull());
        EXPECT_EQ(dialog->Memo1->isReadOnly(), c.readOnly);
        // Read-only stops the user's keys but not setPlainText, so the read-only case really does
        // hold other text when Done runs.
        dialog->Memo1->setPlainText(QStringLiteral("other"));
        dialog->Done();
        EXPECT_TRUE(closed);
        // In the read-only case the text is not taken and nothing counts as changed. With the id
        // "gone" the change is reported, but no note matches, so the stored text stays the same.
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(file->FileNotes().GetValueOrDefault(), notes);
    }
}

}
