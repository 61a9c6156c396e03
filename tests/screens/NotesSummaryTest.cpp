// The notes summary: every note of the file in its order with its detail line and View button, the
// counts under the filter, and a photo note opened, recaptioned and shown anew; and the camera
// preview screen with the test camera.
#include "NotesFixture.h"

#include "app/PartedItemNotes.h"

#include "components/CorvaneButton.h"
#include "components/FOListView.h"
#include "orm/AreaItemStrings.h"
#include "orm/CorvaneJsonSerializer.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/SubControllerRecommendedInfo.h"
#include "screens/notes/MeasuresAndNotes.h"
#include "screens/notes/PhotoDevice.h"
#include "screens/notes/PhotoView.h"
#include "screens/notes/SubControllerFileNotes.h"
#include "screens/notes/SubControllerPhotoNote.h"
#include "screens/notes/SubControllerTextNote.h"
#include "shell/SearchHeaders.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <functional>
#include <tuple>

namespace {

using V = TViewEnum;

class NotesSummary : public NotesFixture {
protected:
    void SetUp() override
    {
        NotesFixture::SetUp();
        fixture.RegisterScreens({V::CaseData});
        summary = std::make_unique<TMeasuresAndNotes>();
        summary->resize(1024, 768);
        summary->show();
        App().presentationController.InitializeControllers();
        App().presentationController.PresentView(V::CaseData);
    }
    void Enter()
    {
        App().currentNoteTarget = TNoteTarget::AllInFileTarget;
        ASSERT_TRUE(App().presentationController.PresentView(V::MeasuresAndNotes));
    }
    QStringList Lines(const QString& objectName)
    {
        QStringList lines;
        for (int n = 0; n < summary->FOListView1->Items().Count(); ++n)
            lines << summary->FOListView1->Items()[n]->DataText(objectName);
        return lines;
    }
    QString Count() const { return summary->SearchHeader1->lblCount->text(); }
    // Each row as "text | detail line", the detail without its date.
    QStringList Rows()
    {
        QStringList rows;
        for (int n = 0; n < summary->FOListView1->Items().Count(); ++n) {
            const auto& item = *summary->FOListView1->Items()[n];
            rows << item.Text + QStringLiteral(" | ") + item.DataText(QStringLiteral("det2")).section(QStringLiteral(", last update: "), 0, 0);
        }
        return rows;
    }

    std::unique_ptr<TMeasuresAndNotes> summary;
};

TEST_F(NotesSummary, AFileWithoutNotesSaysSo)
{
    Enter();
    EXPECT_EQ(summary->NavigationHeader1->lblTitle->text(), "Notes Summary");
    EXPECT_EQ(Count(), "0 Items");
    EXPECT_FALSE(summary->lblNoRows->isHidden());
    EXPECT_EQ(summary->lblNoRows->text(), "There are no notes in this file..");
}

TEST_F(NotesSummary, NotesComeInTheirOrderWithTheirLinesAndTheFilterCounts)
{
    auto area = file->Areas().At(0);
    area->SetCompareID(QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}")));
    file->SetAreaItemNotes(Notes({PhotoNote(QStringLiteral("P1"), QStringLiteral("HASH-LAMP"), QStringLiteral("portal://a.jpg"), QStringLiteral("lamp photo"))},
                                 {TextNote(QStringLiteral("T1"), QStringLiteral("HASH-GONE"), QStringLiteral("lamp text"))}));
    file->SetFileNotes(Notes({PhotoNote(QStringLiteral("P2"), QString(), QStringLiteral("portal://b.jpg"), QStringLiteral("file photo"), true)},
                             {TextNote(QStringLiteral("T2"), QString(), QStringLiteral("file text"))}));
    file->SetAreaNotes(Notes({PhotoNote(QStringLiteral("P3"), QStringLiteral("{11111111-2222-3333-4444-555555555555}"), QStringLiteral("portal://c.jpg"), QStringLiteral("area photo"))}));
    Enter();

    QStringList texts;
    for (const auto& row : summary->Controller().FilteredRows())
        texts << row->Text;
    EXPECT_EQ(texts, (QStringList{"lamp photo", "lamp text", "file photo", "file text", "area photo"}));
    EXPECT_EQ(Lines(QStringLiteral("det2")),
              (QStringList{"On item: Lamp, last update: 3/4/2026", "On item: Item was removed, last update: 3/4/2026",
                           "On item: File, last update: 3/4/2026", "On item: File, last update: 3/4/2026",
                           "On item: Boiler room, last update: 3/4/2026"}));
    // Only photo notes that may be changed can be opened.
    std::vector<bool> viewable;
    for (const auto& row : summary->Controller().FilteredRows())
        viewable.push_back(CanViewNote(*row));
    EXPECT_EQ(viewable, (std::vector<bool>{true, false, false, false, true}));
    EXPECT_EQ(Count(), "5 notes");

    summary->edtSearch->setText(QStringLiteral("file"));
    EXPECT_EQ(Count(), "Showing 2 of 5 notes");
    EXPECT_TRUE(summary->lblNoRows->isHidden());
    summary->edtSearch->setText(QStringLiteral("nothing like it"));
    EXPECT_EQ(Count(), "Showing 0 of 5 notes");
    EXPECT_EQ(summary->lblNoRows->text(), "No notes match your criteria.");
    summary->edtSearch->clear();
    EXPECT_EQ(summary->FOListView1->Items().Count(), 5);
}

TEST_F(NotesSummary, AChangedCaptionShowsAtOnceACancelledOneChangesNothing)
{
    file->SetAreaItemNotes(Notes({PhotoNote(QStringLiteral("P1"), QStringLiteral("HASH-LAMP"), QStringLiteral("portal://a.jpg"), QStringLiteral("lamp photo"))}));
    Enter();
    EXPECT_EQ(Count(), "1 note");
    summary->Controller().DoOnButtonClick(0, kViewNoteButton);
    auto* dialog = qobject_cast<TSubControllerPhotoNote*>(summary->Controller().OpenDialog());
    ASSERT_TRUE(dialog);
    dialog->Memo1->setPlainText(QStringLiteral("lamp label"));
    dialog->Done();
    EXPECT_EQ(summary->FOListView1->Items()[0]->Text, "lamp label");
    EXPECT_EQ(Stored(TNotesTargetType::nttAreaItem)->GetPhotoNoteByID(QStringLiteral("P1"))->text, "lamp label");
    EXPECT_TRUE(Modified());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !summary->Controller().OpenDialog(); }));
    summary->Controller().DoOnButtonClick(0, kViewNoteButton);
    dialog = qobject_cast<TSubControllerPhotoNote*>(summary->Controller().OpenDialog());
    ASSERT_TRUE(dialog);
    dialog->Memo1->setPlainText(QStringLiteral("never stored"));
    dialog->Cancel();
    EXPECT_EQ(summary->FOListView1->Items()[0]->Text, "lamp label");
}

// A recommendation whose items parted holds its note in each part: the note, written once, is
// listed once and changed in every part at once from the summary; a like note written on another
// recommendation of the measure stays a row of its own and keeps its text. One part's Recommended
// Info gives that part a note of its own.
TEST_F(NotesSummary, ARecommendationNoteItsPartsCarryIsChangedEverywhereFromTheSummaryButInOnePartFromItsRecommendedInfo)
{
    const QString note = QStringLiteral("Use 4000K, ceiling is low");
    const QString office = QStringLiteral("{A0000000-0000-0000-0000-000000000001}");
    const QString hall = QStringLiteral("{A0000000-0000-0000-0000-000000000002}");
    // The lamp and the pump in the office (the boiler room) and in the hall, where the lamp is
    // renamed below: every part of the recommendations stands.
    file->Areas().At(0)->SetCompareID(QUuid(office));
    auto hallArea = NewArea(file);
    hallArea->SetCompareID(QUuid(hall));
    NewItem(hallArea, QStringLiteral("Lamp"))->SetAreaItemHashID(QStringLiteral("HASH-LAMP-2"));
    NewItem(hallArea, QStringLiteral("Pump"))->SetAreaItemHashID(QStringLiteral("HASH-PUMP"));
    auto led = TBOBaseObject::Create<TIBF_AreaItem>();
    led->SetName(QStringLiteral("LED Panel"));
    led->SetClassIdentifier(QStringLiteral("Lighting"));
    QString measure, parted, apart;
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        Measure library;
        library.title = QStringLiteral("Relamp");
        measure = engine.AddMeasure(library, false);
        parted = engine.AppendExchangeItem(QStringLiteral("HASH-LAMP"), SerializeAreaItemToBase64(led), measure);
        apart = engine.AppendExchangeItem(QStringLiteral("HASH-PUMP"), SerializeAreaItemToBase64(led), measure);
        for (const QString& t : {parted, apart}) {
            engine.GetTransformation(measure, t)->actionV1->note = note;
            for (const QString& area : {office, hall})
                engine.AppendAreaTargetCount(t, measure, area, 2);
        }
        // The lamp of the hall renamed alone: its exchange parts, the note in both parts.
        engine.MoveItemHashes({{"HASH-LAMP", {{"HASH-LAMP", "HASH-LAMP-2"}, {{hall, "HASH-LAMP-2"}}}}});
        ASSERT_EQ(engine.GetMeasure(measure)->transformations.size(), 3u);
        engine.UpdateFile();
    }
    Enter();
    EXPECT_EQ(Count(), "2 notes");
    EXPECT_EQ(Lines(QStringLiteral("det2")), (QStringList{"On recommended item: LED Panel", "On recommended item: LED Panel"}));
    if (const QString folder = qEnvironmentVariable("QIRA_SHOT_DIR"); !folder.isEmpty())
        for (const QSize size : {QSize(1024, 768), QSize(800, 1280)}) {
            summary->resize(size);
            QCoreApplication::processEvents();
            EXPECT_TRUE(summary->grab().save(QDir(folder).filePath(QStringLiteral("notes-summary-%1x%2.png").arg(size.width()).arg(size.height()))));
        }

    summary->Controller().DoOnButtonClick(0, kViewNoteButton);
    auto* dialog = qobject_cast<TSubControllerTextNote*>(summary->Controller().OpenDialog());
    ASSERT_TRUE(dialog);
    dialog->Memo1->setPlainText(QStringLiteral("Use 3000K"));
    dialog->Done();
    EXPECT_EQ(Count(), "2 notes");
    TMeasuresEngine stored;
    stored.SetFile(file);
    QStringList notes;
    for (const auto& t : stored.GetMeasure(measure)->transformations)
        notes << (t->id == apart ? "apart: " : "parted: ") + t->actionV1->note;
    notes.sort();
    EXPECT_EQ(notes, (QStringList{"apart: " + note, "parted: Use 3000K", "parted: Use 3000K"}));
    EXPECT_TRUE(Modified());

    // Changed in one part's Recommended Info, the note changes in that part alone: the two areas
    // now keep two notes, and the summary lists each.
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        auto info = RecommendedInfoOf(engine, measure, parted);
        info.note = QStringLiteral("Use 2700K");
        ASSERT_TRUE(StoreRecommendedInfo(engine, info));
    }
    Objects().Refresh(file);
    ASSERT_TRUE(App().presentationController.PresentView(V::CaseData));
    Enter();
    EXPECT_EQ(Count(), "3 notes");
    QStringList shown;
    for (int n = 0; n < summary->FOListView1->Items().Count(); ++n)
        shown << summary->FOListView1->Items()[n]->Text;
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Use 2700K", "Use 3000K", note}));
    TMeasuresEngine reread;
    reread.SetFile(file);
    notes.clear();
    for (const auto& t : reread.GetMeasure(measure)->transformations)
        notes << (t->id == apart ? "apart: " : t->id == parted ? "opened: " : "other part: ") + t->actionV1->note;
    notes.sort();
    EXPECT_EQ(notes, (QStringList{"apart: " + note, "opened: Use 2700K", "other part: Use 3000K"}));
}

// Two recommendations of a measure whose ids the service drew in sequence (they end alike) are two
// things: the same note on both is listed twice, and a change of one leaves the other as it was.
TEST_F(NotesSummary, LikeNotesOfRecommendationsWhoseIdsEndAlikeAreTwoNotesChangedApart)
{
    const QString note = QStringLiteral("Check wiring");
    const QString ledID = QStringLiteral("{11111111-0000-0000-0000-112233445566}");
    const QString fanID = QStringLiteral("{22222222-0000-0000-0000-112233445566}");
    const auto itemText = [](const QString& name) {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        return SerializeAreaItemToBase64(item);
    };
    const QString room = QStringLiteral("{A0000000-0000-0000-0000-000000000001}");
    // Both exchanges stand: the lamp and the pump they replace are in the boiler room.
    file->Areas().At(0)->SetCompareID(QUuid(room));
    QString measure;
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        Measure library;
        library.title = QStringLiteral("Retrofit");
        measure = engine.AddMeasure(library, false);
        // The exchanges under the ids the service's library measure gave them.
        for (const auto& [id, hash, name] : {std::tuple{ledID, "HASH-LAMP", "LED Panel"}, std::tuple{fanID, "HASH-PUMP", "Fan"}}) {
            TransformationV1* t = engine.GetTransformation(measure, engine.AppendExchangeItem(hash, itemText(name), measure));
            t->id = id;
            t->actionV1->note = note;
            engine.AppendAreaTargetCount(id, measure, room, 1);
        }
        engine.UpdateFile();
    }
    Enter();
    EXPECT_EQ(Count(), "2 notes");
    ASSERT_EQ(Lines(QStringLiteral("det2")), (QStringList{"On recommended item: LED Panel", "On recommended item: Fan"}));

    summary->Controller().DoOnButtonClick(0, kViewNoteButton);
    auto* dialog = qobject_cast<TSubControllerTextNote*>(summary->Controller().OpenDialog());
    ASSERT_TRUE(dialog);
    dialog->Memo1->setPlainText(QStringLiteral("Check wiring, LED driver"));
    dialog->Done();
    EXPECT_EQ(Count(), "2 notes");
    TMeasuresEngine stored;
    stored.SetFile(file);
    EXPECT_EQ(stored.GetTransformation(measure, ledID)->actionV1->note, "Check wiring, LED driver");
    EXPECT_EQ(stored.GetTransformation(measure, fanID)->actionV1->note, note);
}

// A recommendation counts its note where it stands: a fan added in the boiler room lists its note
// while the room stands, and neither lists nor counts it once the room is deleted (the fan's target
// kept), as no recommendation row shows it then.
TEST_F(NotesSummary, ANoteOfARecommendationThatStandsNowhereIsNeitherListedNorCounted)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(testing::Message() << "boiler room deleted " << deleted);
        file = NewFile();
        auto room = NewArea(file);
        room->SetName(QStringLiteral("Boiler room"));
        room->SetCompareID(QUuid(QStringLiteral("{A0000000-0000-0000-0000-000000000003}")));
        NewItem(room, QStringLiteral("Pump"));
        file->SetFileNotes(Notes({}, {TextNote(QStringLiteral("T1"), QString(), QStringLiteral("gate code 4411"))}));
        {
            TMeasuresEngine engine;
            engine.SetFile(file);
            Measure library;
            library.title = QStringLiteral("Ventilation");
            const QString measure = engine.AddMeasure(library, false);
            auto fan = TBOBaseObject::Create<TIBF_AreaItem>();
            fan->SetName(QStringLiteral("Exhaust Fan"));
            fan->SetClassIdentifier(QStringLiteral("Ventilation"));
            const QString added = engine.AppendAddItem(SerializeAreaItemToBase64(fan), measure);
            engine.AppendAreaTargetCount(added, measure, CompareIDText(*room), 1);
            engine.GetTransformation(measure, added)->actionV1->note = QStringLiteral("Mount it above the door");
            engine.UpdateFile();
        }
        App().SaveAnchor();
        if (deleted)
            App().RemoveArea(file, room);
        Enter();
        QStringList texts;
        for (const auto& row : summary->Controller().FilteredRows())
            texts << row->Text;
        if (deleted) {
            EXPECT_EQ(Count(), "1 note");
            EXPECT_EQ(texts, QStringList{"gate code 4411"});
        } else {
            EXPECT_EQ(Count(), "2 notes");
            EXPECT_EQ(texts, (QStringList{"gate code 4411", "Mount it above the door"}));
            EXPECT_EQ(Lines(QStringLiteral("det2")).last(), "On recommended item: Exhaust Fan");
        }
        ASSERT_TRUE(App().presentationController.PresentView(V::CaseData));
    }
}

// A photo note and a text note parted with their item list and count once, on the part that keeps
// the name they were written on, while their copies read alike; a copy changed is a note of its own.
TEST_F(NotesSummary, ANotePartedWithItsItemIsListedOnceUntilOneCopyIsChanged)
{
    const PartedItem parted = PartItemWithNotes(App(), file);
    const QString office = QStringLiteral(" | On item: T8 2x4 Troffer, 2 x 32W");
    const QString hall = QStringLiteral(" | On item: T8 2x4 Troffer, 2 x 28W");
    Enter();
    EXPECT_EQ(Rows(), (QStringList{kTrofferPhotoNote + office, kTrofferTextNote + office}));
    EXPECT_EQ(Count(), "2 notes");

    ChangeNoteOn(file, *parted.changed, true, QStringLiteral("Lens cracked, hall"));
    ChangeNoteOn(file, *parted.kept, false, QStringLiteral("Ballast hums loudly"));
    ASSERT_TRUE(App().presentationController.PresentView(V::CaseData));
    Enter();
    EXPECT_EQ(Rows(), (QStringList{kTrofferPhotoNote + office, "Lens cracked, hall" + hall, "Ballast hums loudly" + office,
                                   kTrofferTextNote + hall}));
    EXPECT_EQ(Count(), "4 notes");
}

// A photo note listed once for the two parts of its item is recaptioned from its row on both parts:
// the summary lists it once with the new text and nothing of the old one stays, in the store read
// afresh (as after a restart) and in the file as the upload writes it. A copy changed apart before
// is a note of its own and keeps its text.
TEST_F(NotesSummary, ANoteListedOnceForItsPartsIsRecaptionedOnEveryPart)
{
    const QString office = QStringLiteral(" | On item: T8 2x4 Troffer, 2 x 32W");
    const QString hall = QStringLiteral(" | On item: T8 2x4 Troffer, 2 x 28W");
    const QString replaced = QStringLiteral("Lens replaced");
    // The photo note's caption on each item (by its name) in the file as the upload writes it.
    const auto uploadedCaptions = [&] {
        const auto json = nlohmann::json::parse(TCorvaneJsonSerializer().ToJson(file));
        TAreaItemNoteHelper notes;
        notes.FromJson(QString::fromStdString(json.at("AreaItemNotes").get<std::string>()));
        QStringList captions;
        for (const auto* note : notes.GetPhotoNotes())
            for (const auto& item : GetFileAreaItemsByHash(file.get(), note->hash))
                captions << item->Name() + QStringLiteral(": ") + note->text;
        captions.sort();
        return captions;
    };
    const auto recaptionRow = [&](int row, const QString& text) {
        summary->Controller().DoOnButtonClick(row, kViewNoteButton);
        auto* dialog = qobject_cast<TSubControllerPhotoNote*>(summary->Controller().OpenDialog());
        ASSERT_TRUE(dialog);
        dialog->Memo1->setPlainText(text);
        dialog->Done();
        ASSERT_TRUE(WaitFor([&] { return !summary->Controller().OpenDialog(); }));
    };
    const auto readAfresh = [&] {
        ASSERT_TRUE(App().presentationController.PresentView(V::CaseData));
        const QUuid id = file->ID();
        file.reset();
        Objects().Clear();
        App().StartupObject().ClearForAccountChange();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        for (const auto& each : Anchor()->TransferFiles().ToVector())
            if (each->ID() == id)
                file = each;
        ASSERT_TRUE(file);
        App().SetCurrentFile(file);
        Enter();
    };

    PartItemWithNotes(App(), file);
    ClearModified();
    Enter();
    ASSERT_EQ(Count(), "2 notes");
    recaptionRow(0, replaced);
    EXPECT_EQ(Rows(), (QStringList{replaced + office, kTrofferTextNote + office}));
    EXPECT_EQ(Count(), "2 notes");
    EXPECT_TRUE(Modified());
    readAfresh();
    EXPECT_EQ(Rows(), (QStringList{replaced + office, kTrofferTextNote + office}));
    EXPECT_EQ(Count(), "2 notes");
    EXPECT_EQ(uploadedCaptions(), (QStringList{"T8 2x4 Troffer, 2 x 28W: " + replaced, "T8 2x4 Troffer, 2 x 32W: " + replaced}));

    // Changed on the hall's part alone first, the copies are two notes: the office's changes alone.
    file = NewFile();
    const PartedItem parted = PartItemWithNotes(App(), file);
    ChangeNoteOn(file, *parted.changed, true, QStringLiteral("Lens cracked, hall"));
    Enter();
    ASSERT_EQ(Count(), "3 notes");
    recaptionRow(0, replaced);
    readAfresh();
    EXPECT_EQ(Rows(), (QStringList{replaced + office, "Lens cracked, hall" + hall, kTrofferTextNote + office}));
    EXPECT_EQ(uploadedCaptions(), (QStringList{"T8 2x4 Troffer, 2 x 28W: Lens cracked, hall", "T8 2x4 Troffer, 2 x 32W: " + replaced}));
}

// A note whose item or area is removed still lists and counts, saying so: the notes of the kitchen's
// rooftop unit and of the kitchen itself once the kitchen is deleted, the pump's once it is deleted
// alone. A parted note lists on a part that stands, whichever of its copies is stored first, and
// as removed only once no part stands.
TEST_F(NotesSummary, ANoteOfARemovedItemOrAreaStillListsAndSaysSo)
{
    const QString removed = QStringLiteral("On item: Item was removed, last update: 3/4/2026");
    auto kitchen = NewArea(file);
    kitchen->SetName(QStringLiteral("Kitchen"));
    kitchen->SetCompareID(QUuid(QStringLiteral("{A0000000-0000-0000-0000-000000000004}")));
    NewItem(kitchen, QStringLiteral("Rooftop Unit 5 ton"))->SetAreaItemHashID(QStringLiteral("HASH-RTU"));
    file->SetAreaItemNotes(Notes({PhotoNote(QStringLiteral("P1"), QStringLiteral("HASH-LAMP"), QStringLiteral("portal://a.jpg"), QStringLiteral("lamp photo"))},
                                 {TextNote(QStringLiteral("T1"), QStringLiteral("HASH-RTU"), QStringLiteral("coil dirty")),
                                  TextNote(QStringLiteral("T2"), QStringLiteral("HASH-PUMP"), QStringLiteral("pump leaks"))}));
    file->SetAreaNotes(Notes({}, {TextNote(QStringLiteral("T3"), QStringLiteral("{A0000000-0000-0000-0000-000000000004}"), QStringLiteral("grease trap"))}));
    App().SaveAnchor();
    App().RemoveArea(file, kitchen);
    App().RemoveAreaItem(file, pump);
    Enter();
    QStringList texts;
    for (const auto& row : summary->Controller().FilteredRows())
        texts << row->Text;
    EXPECT_EQ(texts, (QStringList{"lamp photo", "coil dirty", "pump leaks", "grease trap"}));
    EXPECT_EQ(Lines(QStringLiteral("det2")), (QStringList{"On item: Lamp, last update: 3/4/2026", removed, removed, removed}));
    EXPECT_EQ(Count(), "4 notes");
    ASSERT_TRUE(App().presentationController.PresentView(V::CaseData));

    struct Case {
        const char* removedAreas;
        bool office, hall;
        QString on;
    };
    const Case cases[] = {
        {"the hall", false, true, QStringLiteral("T8 2x4 Troffer, 2 x 32W")},
        {"the office, whose copy is stored first", true, false, QStringLiteral("T8 2x4 Troffer, 2 x 28W")},
        {"both", true, true, QStringLiteral("Item was removed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removedAreas);
        file = NewFile();
        const PartedItem parted = PartItemWithNotes(App(), file);
        if (c.office)
            App().RemoveArea(file, parted.kept->Area());
        if (c.hall)
            App().RemoveArea(file, parted.changed->Area());
        Enter();
        EXPECT_EQ(Rows(), (QStringList{kTrofferPhotoNote + " | On item: " + c.on, kTrofferTextNote + " | On item: " + c.on}));
        EXPECT_EQ(Count(), "2 notes");
        ASSERT_TRUE(App().presentationController.PresentView(V::CaseData));
    }
}

// A stored file note changed in the file's notes dialog stays one note with its id, whatever is
// tapped between typing and Done: the box's text, once taken by the note, is neither added again
// when the selection goes (a delete mark rebuilds the grid without one) nor written into the note
// selected then; the summary lists each note once.
TEST_F(NotesSummary, AFileNoteChangedInItsDialogStaysOneNoteWhateverIsTappedBeforeDone)
{
    using Column = TSubControllerFileNotes::Column;
    const QString park = QStringLiteral("Park behind the loading dock");
    const QString alpha = QStringLiteral("Alpha note");
    const QString beta = QStringLiteral("Beta note v2");
    const QString notes = Notes({}, {TextNote(QStringLiteral("T1"), QString(), park), TextNote(QStringLiteral("T2"), QString(), alpha),
                                     TextNote(QStringLiteral("T3"), QString(), beta)});
    const QString readOnly = QStringLiteral("This is a read-only note. It could not be edited.");
    const QString changed = beta + QStringLiteral(" v3");

    TSubControllerFileNotes* dialog = nullptr;
    const auto tap = [&](int row, int column) {
        QTableWidget& grid = *dialog->sgNotes;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(row, column)).center());
    };
    using Step = std::function<void()>;
    const Step editBeta = [&] {
        tap(2, Column::TextColumn);
        ASSERT_EQ(dialog->Memo1->toPlainText(), beta);
        QTest::mouseClick(dialog->Memo1->viewport(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), dialog->Memo1);
        QTest::keyClick(dialog->Memo1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(dialog->Memo1, QStringLiteral(" v3"));
    };
    const Step deleteReadOnly = [&] {
        tap(0, Column::GlyphColumn);
        ASSERT_EQ(messages.messages, QStringList{readOnly});
        ASSERT_TRUE(WaitFor([&] { return dialog->sgNotes->selectionModel()->selectedRows().isEmpty(); }));
    };
    const Step alphaText = [&] { tap(1, Column::TextColumn); };
    const Step alphaDate = [&] { tap(1, Column::DateColumn); };
    const Step addMark = [&] {
        tap(3, Column::GlyphColumn);
        ASSERT_TRUE(WaitFor([&] { return dialog->sgNotes->rowCount() == 5; }));
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList added;  // notes added besides the three
    };
    const Case cases[] = {
        {"edit, then the read-only note's delete mark", {editBeta, deleteReadOnly}, {}},
        {"the read-only note's delete mark, then edit", {deleteReadOnly, editBeta}, {}},
        {"edit, then another note's text", {editBeta, alphaText}, {}},
        {"edit, then another note's date", {editBeta, alphaDate}, {}},
        {"edit, then the add mark", {editBeta, addMark}, {QStringLiteral("New Note")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file->SetFileNotes(notes);
        App().SaveAnchor();
        messages.messages.clear();
        ASSERT_TRUE(App().presentationController.PresentView(V::CaseData));
        parent.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
        bool closed = false;
        dialog = TSubControllerFileNotes::Open(&parent, {QStringLiteral("Acme")},
                                               [&](const auto&, TDialogResult) { closed = true; });
        for (const Step& step : c.steps) {
            step();
            if (HasFatalFailure())
                return;
        }
        EXPECT_EQ(dialog->sgNotes->rowCount(), 4 + c.added.size());
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return closed; }));

        const QStringList texts = QStringList{park, alpha, changed} + c.added;
        const auto stored = Stored(TNotesTargetType::nttFile);
        QStringList storedTexts;
        QStringList storedIDs;
        for (const TAreaItemTextNote* note : stored->GetTextNotes()) {
            storedTexts << note->text;
            storedIDs << note->id;
        }
        EXPECT_EQ(storedTexts, texts);
        ASSERT_EQ(storedIDs.size(), texts.size());
        EXPECT_EQ(storedIDs.mid(0, 3), (QStringList{"T1", "T2", "T3"}));
        for (const QString& id : storedIDs.mid(3))
            EXPECT_FALSE(id.isEmpty() || storedIDs.count(id) > 1) << id.toStdString();

        Enter();
        QStringList listed;
        for (const auto& row : summary->Controller().FilteredRows())
            listed << row->Text;
        EXPECT_EQ(listed, texts);
        EXPECT_EQ(Count(), QStringLiteral("%1 notes").arg(texts.size()));
    }
}

// A recommendation's note changed from the summary reaches the proposal's copy in the same write:
// read afresh (as after a kill), the page's projection of the proposal gives the new note, and the
// file as the upload writes it carries it in the copy too.
TEST_F(NotesSummary, ARecommendationNoteChangedHereReachesTheProposalAtOnce)
{
    const QString room = QStringLiteral("{A0000000-0000-0000-0000-000000000001}");
    file->Areas().At(0)->SetCompareID(QUuid(room));
    auto led = TBOBaseObject::Create<TIBF_AreaItem>();
    led->SetName(QStringLiteral("LED Panel"));
    led->SetClassIdentifier(QStringLiteral("Lighting"));
    QString proposal;
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        Measure library;
        library.title = QStringLiteral("Relamp");
        const QString measure = engine.AddMeasure(library, false);
        const QString t = engine.AppendExchangeItem(QStringLiteral("HASH-LAMP"), SerializeAreaItemToBase64(led), measure);
        engine.GetTransformation(measure, t)->actionV1->note = QStringLiteral("Use 4000K");
        engine.AppendAreaTargetCount(t, measure, room, 2);
        proposal = engine.AddProposal(QStringLiteral("Proposal 1"), QString());
        engine.UseAllFirstOptionsInProposal(proposal);
        engine.UpdateFile();
        App().SaveAnchor();
    }
    Enter();
    ASSERT_EQ(Rows(), QStringList{QStringLiteral("Use 4000K | On recommended item: LED Panel")});
    summary->Controller().DoOnButtonClick(0, kViewNoteButton);
    auto* dialog = qobject_cast<TSubControllerTextNote*>(summary->Controller().OpenDialog());
    ASSERT_TRUE(dialog);
    dialog->Memo1->setPlainText(QStringLiteral("Use 3000K"));
    dialog->Done();

    ASSERT_TRUE(App().presentationController.PresentView(V::CaseData));
    const QUuid id = file->ID();
    file.reset();
    Objects().Clear();
    App().StartupObject().ClearForAccountChange();
    App().StartupObject().ReloadSettings();
    App().StartupObject().CheckAnchorObject();
    for (const auto& each : Anchor()->TransferFiles().ToVector())
        if (each->ID() == id)
            file = each;
    ASSERT_TRUE(file);

    const auto json = nlohmann::json::parse(TCorvaneJsonSerializer().ToJson(file));
    const auto uploaded = measuresengine::MeasuresFromJSON(
        QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromStdString(json.at("FileMeasures").get<std::string>()))));
    QStringList carried;
    for (const auto& m : uploaded->items)
        carried << (m->collectorMeasureID.isEmpty() ? "measure: " : "proposal: ") + m->transformations[0]->actionV1->note;
    carried.sort();
    EXPECT_EQ(carried.join(u'|').toStdString(), "measure: Use 3000K|proposal: Use 3000K");

    TMeasuresEngine projected;
    projected.SetFile(file);
    projected.CalculateViewItemDataForProposal(proposal);
    projected.CalculateSavingsAndCost(proposal);
    QStringList served;
    for (const auto& line : projected.ResultProjection().uniqueItemProjections)
        if (line->hasRecommendedItem)
            served << line->recommendedNote;
    EXPECT_EQ(served.join(u'|').toStdString(), "Use 3000K");
}

class PhotoDeviceScreen : public NotesFixture {
protected:
    void SetUp() override
    {
        NotesFixture::SetUp();
        fixture.RegisterScreens({V::CaseData});
        screen = std::make_unique<TPhotoDevice>();
        screen->show();
        App().presentationController.InitializeControllers();
        App().presentationController.PresentView(V::CaseData);
    }
    std::unique_ptr<TPhotoDevice> screen;
};

TEST_F(PhotoDeviceScreen, AddPhotoWaitsForAFrameThenHandsItOverAndGoesBack)
{
    cameras.devices = QStringList{QStringLiteral("Front")};
    ASSERT_TRUE(App().presentationController.PresentView(V::PhotoDevice));
    EXPECT_FALSE(screen->btnClose->isEnabled());
    cameras.Feed(Qt::red);
    ASSERT_TRUE(screen->btnClose->isEnabled());
    QTest::mouseClick(screen->btnClose, Qt::LeftButton);
    EXPECT_EQ(App().currentPhoto.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(App().presentationController.CurrentView(), V::CaseData);
    EXPECT_FALSE(screen->Controller().Camera()->IsRunning());
    EXPECT_TRUE(screen->imgPhoto->Image().isNull());
}

TEST_F(PhotoDeviceScreen, ACameraThatFailsIsToldAndItsLastFrameIsNotOffered)
{
    cameras.devices = QStringList{QStringLiteral("Front")};
    ASSERT_TRUE(App().presentationController.PresentView(V::PhotoDevice));
    cameras.Feed(Qt::red);
    cameras.FailRunning();
    EXPECT_EQ(screen->imgPhoto->Placeholder(), "Camera not accessible!");
    EXPECT_TRUE(screen->imgPhoto->Image().isNull());
    EXPECT_FALSE(screen->btnClose->isEnabled());
    // Plugged in again, it starts and its pictures can be taken.
    cameras.PlugIn({QStringLiteral("Front")});
    cameras.Feed(Qt::green);
    EXPECT_TRUE(screen->btnClose->isEnabled());
}

TEST_F(PhotoDeviceScreen, WithoutACameraItSaysSoAndACameraPluggedInLaterStarts)
{
    ASSERT_TRUE(App().presentationController.PresentView(V::PhotoDevice));
    EXPECT_EQ(screen->imgPhoto->Placeholder(), "No camera found!");
    cameras.PlugIn({QStringLiteral("Front")});
    EXPECT_TRUE(screen->Controller().Camera()->IsRunning());
    // Leaving by the tool header stops the camera and keeps the photo the application held.
    App().currentPhoto = QImage();
    cameras.Feed(Qt::blue);
    App().presentationController.Back();
    EXPECT_FALSE(screen->Controller().Camera()->IsRunning());
    EXPECT_TRUE(App().currentPhoto.isNull());
}

}
