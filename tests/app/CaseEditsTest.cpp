// The edit door: every call on a done file is refused with its reason and changes nothing (the
// file, the store's modified mark, the photos folder); on a file that may be changed the edits do
// their own work and store it in one save.
#include "CaseFileFixture.h"

#include "app/CaseEdits.h"
#include "model/MD5HashHelpers.h"
#include "model/json/AreaItemNotes.h"
#include "orm/CorvaneJsonSerializer.h"
#include "platform/core/Guid.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <functional>
#include <map>

namespace {

// The photos folder's files by name with a digest of their bytes.
std::map<QString, QByteArray> PhotosFolderContents()
{
    // The map sorts by name, so two snapshots compare equal whatever order the folder was listed
    // in. The digest is there for a file overwritten under its old name, which a comparison of
    // names alone would miss.
    std::map<QString, QByteArray> contents;
    const QDir folder(GetPhotosFolder());
    for (const QString& name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::ReadOnly);
        contents[name] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
    }
    return contents;
}

// A failed ASSERT_TRUE leaves only this helper, not the test that called it, and needs a function
// returning void. The file closes when the helper returns, so its bytes are written before a test
// looks at the folder.
void WritePhotoFile(const QString& name, const QByteArray& bytes)
{
    QFile file(QDir(GetPhotosFolder()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The tests start from a file that holds one of the things the edits work on: an area with an
// item, a schedule, a utility with a tiered cost, a client, a to-do, notes with a photo, and a
// document with a page. It is stored and its modified mark is off, so a mark seen later comes from
// the test's own calls.
class CaseEdits : public CaseFileFixture {
protected:
    void SetUp() override
    {
        CaseFileFixture::SetUp();
        file = NewFile();
        area = NewArea(file);
        item = NewItem(area, QStringLiteral("Lamp"));
        // These hours equal those of the schedule added next. The schedule test depends on it:
        // carrying 4368 over to 5000 finds exactly this item.
        item->SetOperating_Schedule(4368.0);
        ASSERT_TRUE(Door().AddOperatingSchedule(file, QStringLiteral("Shop hours"), 4368, &schedule));
        utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetFuelType(QStringLiteral("Electric"));
        utility->SetName(QStringLiteral("City Power"));
        // The link is made from both ends, the utility naming its file and the file listing the
        // utility. The tiered cost below is tied to its utility in the same way.
        utility->Set_File(file);
        file->Utilities().Add(utility);
        band = TBOBaseObject::Create<TIBF_TieredCost>();
        band->SetName(QStringLiteral("First 500"));
        band->SetUtility(utility);
        utility->TieredCosts().Add(band);
        file->SetClientInfo(TBOBaseObject::Create<TIBF_ClientInfo>());
        ASSERT_TRUE(Door().AddToDo(file, QStringLiteral("Photograph the meter")));
        TAreaItemNoteHelper notes;
        notes.AddTextNote(QString(), QStringLiteral("Gate code 1234"));
        notes.AddPhotoNote(QString(), QStringLiteral("FRONT.jpg"), QStringLiteral("Front"));
        file->SetFileNotes(notes.ToJson());
        // The notes and the document hold only file names. The files themselves are written here
        // under the same names, so a test can see whether dropping a note or a document also
        // removes its file.
        WritePhotoFile(QStringLiteral("FRONT.jpg"), "front");
        WritePhotoFile(QStringLiteral("PAGE1.jpg"), "page one");
        TSignableDocuments documents;
        auto document = std::make_unique<TSignableDocument>();
        document->name = QStringLiteral("Contract");
        document->isStoredAsPhotos = true;
        document->pages.push_back(QStringLiteral("PAGE1.jpg"));
        documents.documents.push_back(std::move(document));
        file->SetSignableDocuments(jsonmodel::ToJson(documents));
        // Two saves are needed. The first stores the records built by hand above; the door's own
        // calls have marked the file by then, so the mark is cleared afterwards and the second
        // save stores it cleared.
        App().SaveAnchor();
        GetOrCreateFileState(*file)->SetIsModified(false);
        App().SaveAnchor();
    }

    // Each call gets a new door on the same application. Nothing can be carried from one edit to
    // the next inside the door itself, only through the file, the store and the photos folder.
    TCaseEdits Door() { return TCaseEdits(App()); }
    // Marked modified in memory and stored so.
    bool Marked()
    {
        // The state must exist, which SetUp sees to. The answer is false both for an unmarked file
        // and for a mark that is set but not yet saved, so a test that needs to tell these apart
        // asks IsFileModified directly.
        const auto state = GetFileState(*file);
        return IsFileModified(*file) && !Objects().IsObjectChanged(*state);
    }
    // One text for the file and what is serialised with it. Comparing two of them finds a change
    // in any serialised value without a check for each field.
    std::string FileJson()
    {
        TCorvaneJsonSerializer serializer;
        return serializer.ToJson(file);
    }
    // Parses the stored text anew on each call, so it shows what the file holds now. GetPhotoNotes
    // hands out pointers to notes, so the tests keep the returned helper in a variable for as long
    // as they use them.
    TAreaItemNoteHelper FileNotes()
    {
        TAreaItemNoteHelper notes;
        notes.FromJson(file->FileNotes().GetValueOrDefault());
        return notes;
    }

    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_Area> area;
    std::shared_ptr<TIBF_AreaItem> item;
    std::shared_ptr<TIBF_OperatingSchedule> schedule;
    std::shared_ptr<TIBF_Utility> utility;
    std::shared_ptr<TIBF_TieredCost> band;
};

TEST_F(CaseEdits, EveryEditOfADoneFileIsRefusedAndChangesNothing)
{
    // The second Lamp has to be added before the file is done. Two cases below need it, one as a
    // copy that would take over an identity and one as a controlled item.
    const auto copy = NewItem(NewArea(file), QStringLiteral("Lamp"));
    MarkFileAsDone(*file);
    // The mark is cleared after the file was made done and then saved, so the loop below starts
    // from an unmarked file without unsaved changes.
    GetFileState(*file)->SetIsModified(false);
    App().SaveAnchor();
    const auto notes = FileNotes();
    const TAreaItemPhotoNote* storedPhoto = notes.GetPhotoNotes().front();
    // Copies the document by value. The parsed list is a temporary that is gone at the end of this
    // statement, so a pointer into it would dangle when the cases run.
    TSignableDocument contract = *jsonmodel::FromJson<TSignableDocuments>(file->SignableDocuments().Value())->documents[0];

    // The call is kept as a function, so building the list runs no edit. Each edit runs in the
    // loop, after the snapshots it is compared with were taken.
    struct Case {
        const char* edit;
        std::function<TEditAnswer()> call;
    };
    const std::vector<Case> cases = {
        {"store text notes", [&] { return Door().StoreTextNotes(file, TNotesTargetType::nttFile, notes, {{QString(), "New"}}); }},
        {"recaption a note",
         [&] { return Door().RecaptionNote(file, TNotesTargetType::nttFile, storedPhoto->id, "Back", true); }},
        {"store photo notes with a photo taken and one removed",
         [&] {
             // The photo is on disk before the door is asked, and the folder snapshot was taken
             // before this call runs. For the folder to match it afterwards, the refusal must
             // delete TAKEN.jpg again and still leave FRONT.jpg alone.
             WritePhotoFile(QStringLiteral("TAKEN.jpg"), "taken");
             return Door().StorePhotoNotes(file, TNotesTargetType::nttFile, notes, {storedPhoto},
                                           {{QString(), QStringLiteral("TAKEN.jpg"), QStringLiteral("New photo 2")}});
         }},
        {"a measures change",
         [&] { return Door().StoreEngineMeasures(file, [&] { file->SetFileMeasures(QStringLiteral("{}")); }); }},
        {"remove a document", [&] { return Door().RemoveDocument(file, QStringLiteral("Contract")); }},
        {"sign a document", [&] { return Door().StoreSignedDocument(file, contract, true, {{0, "signed page"}}); }},
        {"receive posted pages",
         [&] {
             TSignableDocument received;
             return Door().ReceivePostedPhotoPages(file.get(), QStringLiteral("Offer"), {"page"}, received);
         }},
        {"a posted PDF", [&] { return Door().StorePostedPDF(file, QStringLiteral("Offer"), QStringLiteral("Proposal"), "%PDF"); }},
        {"a signed document handed over", [&] { return Door().AddSignedDocument(file, contract); }},
        {"add a schedule", [&] { return Door().AddOperatingSchedule(file, QStringLiteral("Nights"), 3000); }},
        {"make a schedule default", [&] { return Door().MakeDefaultOperatingSchedule(file, *schedule); }},
        {"remove a schedule", [&] { return Door().RemoveOperatingSchedules(file, {schedule}); }},
        {"edit a schedule", [&] { return Door().EditOperatingSchedule(file, *schedule, QStringLiteral("Late"), 5000); }},
        {"carry hours into items", [&] { return Door().ApplyHoursToItems(file, 4368, 5000); }},
        {"add a tiered cost", [&] { return Door().AddTieredCost(file, utility, {QStringLiteral("Next 500"), 500.0, 0.2}); }},
        {"edit a tiered cost", [&] { return Door().EditTieredCost(file, *band, {QStringLiteral("Renamed"), 100.0, 0.1}); }},
        {"store the client", [&] { return Door().StoreClientInfo(file, *file->ClientInfo()); }},
        {"store the building and utilities",
         [&] {
             // The rows ask for both kinds of change at once: the existing utility comes without a
             // provider, which would remove it, and a row without a utility names one, which would
             // make a new utility. Neither may happen before the refusal.
             return Door().StoreBuildingInfo(file, TBOBaseObject::Create<TIBF_BuildingInfo>(), true,
                                             {{utility, QStringLiteral("Electric"), QString(), [](TIBF_Utility& u) { u.SetName(QString()); }},
                                              {nullptr, QStringLiteral("Gas"), QStringLiteral("Gas Co"), [](TIBF_Utility&) {}}});
         }},
        {"set the assessment date", [&] { return Door().SetAssessmentDate(file, TDateTime::Now()); }},
        {"add a to-do", [&] { return Door().AddToDo(file, QStringLiteral("Call back")); }},
        {"change a to-do", [&] { return Door().ChangeToDo(file, *file->ToDo().At(0), QStringLiteral("Changed")); }},
        {"tick a to-do", [&] { return Door().TickToDo(file, *file->ToDo().At(0), true); }},
        {"store the material list", [&] { return Door().StoreMaterialList(file, QStringLiteral("[]"), QStringLiteral("{}")); }},
        {"set an item's hours", [&] { return Door().SetItemHours(file, *item, 1000, 100); }},
        {"set an item's last change", [&] { return Door().SetItemLastChanged(file, *item, TDateTime::Now()); }},
        {"store an item's history", [&] { return Door().StoreItemHistory(file, *item, QStringLiteral("{}")); }},
        {"store the measures' texts", [&] { return Door().StoreFileMeasures(file, QStringLiteral("{}")); }},
        {"store the engine's measures", [&] { return Door().StoreEngineMeasures(file, [] { ADD_FAILURE() << "engine wrote"; }); }},
        {"store an item's info", [&] { return Door().StoreItemInfo(file, *item, QStringLiteral("[]"), true); }},
        {"store an item's info with its identity carried",
         [&] {
             // The callback would carry the measures over to the new identity. ADD_FAILURE in it
             // fails the test if the door runs it, since such a write is outside what the door
             // could take back.
             return Door().StoreItemInfo(file, *item, QStringLiteral("[]"), true,
                                         {QStringLiteral("OLD"), {copy}, [](const TItemHashMoves&) { ADD_FAILURE() << "measures carried"; }});
         }},
        {"store the controlled items", [&] { return Door().StoreControlledItems(file, item, {{copy->ID(), NInt(1)}}); }},
        {"store the control energy reductions", [&] { return Door().StoreTransformationGroups(file, QStringLiteral("[]")); }},
        {"store an area's info", [&] { return Door().StoreAreaInfo(file, area, {QStringLiteral("Office"), 3.0, {}, {}, {}, 8760.0}); }},
        {"make an area",
         [&] {
             // A null area asks the door to make one and hand it back through this reference.
             // After a refusal it must still be null, or the caller would go on with an area the
             // file does not have.
             std::shared_ptr<TIBF_Area> made;
             const TEditAnswer answer = Door().StoreAreaInfo(file, made, {QStringLiteral("Attic"), {}, {}, {}, {}, {}});
             EXPECT_FALSE(made);
             return answer;
         }},
        {"carry an area's hours into its items", [&] { return Door().ApplyAreaHoursToItems(file, *area, 4368); }},
        {"store the drawings", [&] { return Door().StoreDrawings(file, QStringLiteral("{}")); }},
        {"add an item to a new area",
         [&] {
             TAreaItemAddition addition;
             addition.areaName = QStringLiteral("Hall");
             addition.source = item;
             return Door().AddItemToArea(file, addition);
         }},
        {"add a measure to a new area",
         [&] {
             return Door().AddMeasureToArea(file, nullptr, QStringLiteral("Hall"),
                                            [](const std::shared_ptr<TIBF_Area>&, bool) { ADD_FAILURE() << "engine wrote"; });
         }},
        {"a measures change that may change nothing",
         [&] {
             // Answering true would claim a change, so this case cannot pass merely because
             // nothing was reported. The refusal has to come before the callback runs at all.
             return Door().StoreMeasuresChangeIfAny(file, [] {
                 ADD_FAILURE() << "engine wrote";
                 return true;
             });
         }},
        {"mark done again", [&] { return Door().MarkDone(file); }},
    };
    // Both snapshots are taken once, after the file was made done and before the first call.
    // Something left behind by one case therefore also fails the cases after it, so the first
    // failure in the output is the one to look at.
    const std::string before = FileJson();
    const auto photosBefore = PhotosFolderContents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        const TEditAnswer answer = c.call();
        // The full set of checks follows each call, because a refusal that comes too late can show
        // in different places: the file's values, its mark, an unsaved change waiting for the next
        // save, or the photos folder.
        EXPECT_FALSE(answer.Done());
        EXPECT_EQ(answer.refusal, QStringLiteral("This file is marked as done: it can be looked at but no longer changed."));
        EXPECT_EQ(FileJson(), before);
        EXPECT_FALSE(Marked());
        EXPECT_FALSE(Objects().IsObjectChanged(*file));
        EXPECT_EQ(PhotosFolderContents(), photosBefore);
    }
}

TEST_F(CaseEdits, ADoneFileCanBeMadeChangeableAgain)
{
    MarkFileAsDone(*file);
    ASSERT_FALSE(Door().AddToDo(file, QStringLiteral("Call back")));
    // Unlike the edits listed above, this call is accepted on a done file. It has to be, or a file
    // once done could not be worked on again.
    ASSERT_TRUE(Door().UndoMarkDone(file));
    EXPECT_FALSE(IsFileReadOnly(*file));
    EXPECT_TRUE(Door().AddToDo(file, QStringLiteral("Call back")));
    EXPECT_TRUE(Marked());
}

TEST_F(CaseEdits, ADeliveredDoneFileAndNoFileAreRefusedToo)
{
    // The state is put on the file directly, without MarkFileAsDone, so the refusal cannot depend
    // on that function having run on this device.
    file->SetFileState(TEnumFileState::Done);
    EXPECT_FALSE(Door().SetAssessmentDate(file, TDateTime::Now()));
    EXPECT_FALSE(Door().UndoMarkDone(nullptr));
    // A null file is refused with a reason of its own instead of the one for done files, and it is
    // not dereferenced.
    EXPECT_EQ(Door().AddToDo(nullptr, QStringLiteral("x")).refusal, QStringLiteral("No case file is open."));
}

TEST_F(CaseEdits, FilesReadWithoutClientGetAnEmptyOneDoneOrNot)
{
    const auto other = NewFile();
    MarkFileAsDone(*other);
    const auto client = file->ClientInfo();
    // One list holds a changeable file with a client and a done file without one. The first must
    // keep the very same client object; the second gets a new one, already managed by the store
    // when the call returns, although ordinary edits of that file would be refused.
    Door().GiveMissingClientRecords({file, other});
    EXPECT_EQ(file->ClientInfo(), client);
    ASSERT_TRUE(other->ClientInfo());
    EXPECT_TRUE(Objects().IsManaged(*other->ClientInfo()));
}

TEST_F(CaseEdits, SchedulesAreAddedOnlyUnderAFreeNameAndEditsCarryTheirHours)
{
    EXPECT_EQ(Door().AddOperatingSchedule(file, QStringLiteral("Shop hours"), 1000).refusal,
              QStringLiteral("An operating schedule with the same name already exists. Please choose another name."));
    EXPECT_EQ(Door().AddOperatingSchedule(file, QString(), 1000).refusal,
              QStringLiteral("The operating schedule name must not be empty. Please enter a name."));
    // Both refusals above must leave the file unmarked, so the names have to be checked before
    // anything is added.
    EXPECT_FALSE(Marked());

    double oldHours = 0;
    // The edit hands back the hours the schedule had before, 4368, because they are needed to find
    // the items that followed it. It does not touch the items itself: the next call still finds
    // one item at 4368 and sets it to 5000.
    ASSERT_TRUE(Door().EditOperatingSchedule(file, *schedule, QStringLiteral("Shop"), 5000, &oldHours));
    EXPECT_EQ(oldHours, 4368);
    EXPECT_TRUE(Marked());
    int changed = 0;
    ASSERT_TRUE(Door().ApplyHoursToItems(file, oldHours, 5000, &changed));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(item->Operating_Schedule().GetValueOrDefault(), 5000);
    // The item has no unsaved change, so ApplyHoursToItems has stored it without a further save by
    // the caller.
    EXPECT_FALSE(Objects().IsObjectChanged(*item));

    ASSERT_TRUE(Door().RemoveOperatingSchedules(file, {schedule}));
    EXPECT_EQ(file->Operating_Schedules().Count(), 0);
    // The test still holds the removed schedule, so the object is alive and can be looked up. What
    // the check shows is that the store no longer manages it.
    EXPECT_FALSE(Objects().IsManaged(*schedule));
}

TEST_F(CaseEdits, PhotoNotesKeepTheirFilesUntilStoredWithoutThem)
{
    const auto notes = FileNotes();
    WritePhotoFile(QStringLiteral("TAKEN.jpg"), "taken");
    // One call both removes the old photo note and adds the new one. The caller passes the notes
    // as they were, with the removals and additions beside them, and leaves it to the door to
    // change the list and the photo files together.
    ASSERT_TRUE(Door().StorePhotoNotes(file, TNotesTargetType::nttFile, notes, {notes.GetPhotoNotes().front()},
                                       {{QString(), QStringLiteral("TAKEN.jpg"), QStringLiteral("New photo 2")}}));
    const auto storedNotes = FileNotes();
    const auto stored = storedNotes.GetPhotoNotes();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front()->text, QStringLiteral("New photo 2"));
    EXPECT_EQ(stored.front()->photoPath, QStringLiteral("mobile://TAKEN.jpg"));
    const auto photos = PhotosFolderContents();
    EXPECT_FALSE(photos.count(QStringLiteral("FRONT.jpg")));
    EXPECT_TRUE(photos.count(QStringLiteral("TAKEN.jpg")));
    EXPECT_TRUE(Marked());

    // A photo another note still shows (an item's notes copied where items parted) stays until
    // the last note showing it goes.
    TAreaItemNoteHelper itemNotes;
    // This note belongs to the item notes, which are stored apart from the file's own notes.
    // Before deleting TAKEN.jpg the door therefore has to look through both kinds, not just the
    // one being stored.
    itemNotes.AddPhotoNote(QStringLiteral("H"), QStringLiteral("TAKEN.jpg"), QStringLiteral("New photo 2"));
    ASSERT_TRUE(Door().StorePhotoNotes(file, TNotesTargetType::nttAreaItem, itemNotes, {}, {}));
    ASSERT_TRUE(Door().StorePhotoNotes(file, TNotesTargetType::nttFile, storedNotes, {stored.front()}, {}));
    EXPECT_TRUE(PhotosFolderContents().count(QStringLiteral("TAKEN.jpg")));
    ASSERT_TRUE(Door().StorePhotoNotes(file, TNotesTargetType::nttAreaItem, itemNotes, {itemNotes.GetPhotoNotes().front()}, {}));
    EXPECT_FALSE(PhotosFolderContents().count(QStringLiteral("TAKEN.jpg")));
}

// A note recaptioned from the notes summary, which lists a note and its copies on parted items once,
// is recaptioned whole: from whichever copy it is opened, the note and every copy still reading
// alike take the text; a copy changed apart, an alike note written apart and the notes of the other
// kind keep theirs.
TEST_F(CaseEdits, ARecaptionedNoteTakesEveryCopyStillReadingAlikeWithIt)
{
    // The copies' ids are derived from the first note's id, which is how a copy can be told from a
    // note written separately. The last id has no such tie, although its note reads exactly the
    // same.
    const QString origin = guid::NewText();
    const QString copy = guid::NewKinText(origin);
    const QString changedApart = guid::NewKinText(origin);
    const QString writtenApart = guid::NewText();
    const auto photo = [](const QString& id, const char* hash, const char* text) {
        return QStringLiteral(R"({"id":"%1","hash":"%2","text":"%3","photoPath":"mobile://LENS.jpg","lastChangedDateTime":"2026-03-04T10:00:00.000Z"})")
            .arg(id, QLatin1String(hash), QLatin1String(text));
    };
    const auto textNote = [](const QString& id, const char* hash, const char* text) {
        return QStringLiteral(R"({"id":"%1","hash":"%2","text":"%3","lastChangedDateTime":"2026-03-04T10:00:00.000Z","userID":"U-7","userName":"Jo Doe"})")
            .arg(id, QLatin1String(hash), QLatin1String(text));
    };
    // The photo notes and the text notes use the same four ids on purpose. Finding a note by id
    // without regard to its kind would change both lists, and the check on the other kind would
    // fail.
    const QString stored =
        QStringLiteral(R"({"photoNotes":[%1,%2,%3,%4],"textNotes":[%5,%6,%7,%8]})")
            .arg(photo(origin, "OFFICE", "Lens cracked"), photo(copy, "HALL", "Lens cracked"),
                 photo(changedApart, "LOBBY", "Lens cracked, lobby"), photo(writtenApart, "STORE", "Lens cracked"),
                 textNote(origin, "OFFICE", "Lens cracked"), textNote(copy, "HALL", "Lens cracked"),
                 textNote(changedApart, "LOBBY", "Lens cracked, lobby"), textNote(writtenApart, "STORE", "Lens cracked"));
    const QStringList asStored{"OFFICE: Lens cracked", "HALL: Lens cracked", "LOBBY: Lens cracked, lobby", "STORE: Lens cracked"};
    // OFFICE and HALL are related and read alike, so both change. LOBBY is related but has its own
    // text, and STORE has the text but is not related; each lacks one of the two conditions and
    // stays.
    const QStringList recaptioned{"OFFICE: Lens replaced", "HALL: Lens replaced", "LOBBY: Lens cracked, lobby", "STORE: Lens cracked"};
    // Pairs each text with its hash, so the comparison also shows which note was changed and that
    // the order was kept. The parameter is generic because photo notes and text notes are
    // different types.
    const auto captions = [&](const auto& notes) {
        QStringList list;
        for (const auto* note : notes)
            list << note->hash + QStringLiteral(": ") + note->text;
        return list;
    };
    for (const bool photoNote : {true, false})
        for (const QString& opened : {origin, copy}) {
            SCOPED_TRACE(testing::Message() << (photoNote ? "photo note" : "text note") << " opened on "
                                            << (opened == origin ? "the note" : "its copy"));
            // Each of the four runs, two kinds of note opened in two places, starts from the
            // original notes. Without this the second run would look for texts the first had
            // already replaced.
            file->SetAreaItemNotes(stored);
            App().SaveAnchor();
            ASSERT_TRUE(Door().RecaptionNote(file, TNotesTargetType::nttAreaItem, opened, QStringLiteral("Lens replaced"), photoNote));
            TAreaItemNoteHelper notes;
            notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
            EXPECT_EQ(captions(notes.GetPhotoNotes()), photoNote ? recaptioned : asStored);
            EXPECT_EQ(captions(notes.GetTextNotes()), photoNote ? asStored : recaptioned);
        }
}

// Two files of one client may show one photo: this file letting go of it leaves it to the other.
TEST_F(CaseEdits, APhotoOrPageAnotherFileShowsStaysWhenThisFileLetsGoOfIt)
{
    // The other file takes over the notes and documents as text, so both files now name FRONT.jpg
    // and PAGE1.jpg. The same two removals delete these files in the tests where no other file
    // shows them.
    const auto other = NewFile();
    other->SetFileNotes(file->FileNotes());
    other->SetSignableDocuments(file->SignableDocuments());
    App().SetCurrentFile(file);
    App().SaveAnchor();
    const auto notes = FileNotes();
    ASSERT_TRUE(Door().StorePhotoNotes(file, TNotesTargetType::nttFile, notes, {notes.GetPhotoNotes().front()}, {}));
    ASSERT_TRUE(Door().RemoveDocument(file, QStringLiteral("Contract")));
    EXPECT_TRUE(PhotosFolderContents().count(QStringLiteral("FRONT.jpg")));
    EXPECT_TRUE(PhotosFolderContents().count(QStringLiteral("PAGE1.jpg")));
}

TEST_F(CaseEdits, BuildingUtilitiesAreMadeWrittenAndRemovedByTheirProvider)
{
    const auto building = TBOBaseObject::Create<TIBF_BuildingInfo>();
    // The first row removes City Power because it comes without a provider. The second has a
    // provider but no utility, so one is made and its writer run. The third has neither, so
    // nothing is made and its writer must not run. One utility remains, the gas one.
    ASSERT_TRUE(Door().StoreBuildingInfo(
        file, building, true,
        {{utility, QStringLiteral("Electric"), QString(), [](TIBF_Utility& u) { u.SetName(QString()); }},
         {nullptr, QStringLiteral("Gas"), QStringLiteral("Gas Co"), [](TIBF_Utility& u) { u.SetName(QStringLiteral("Gas Co")); }},
         {nullptr, QStringLiteral("Oil"), QString(), [](TIBF_Utility&) { ADD_FAILURE() << "a row without provider made"; }}}));
    ASSERT_EQ(file->Utilities().Count(), 1);
    EXPECT_EQ(file->Utilities().At(0)->FuelType(), QStringLiteral("Gas"));
    EXPECT_FALSE(Objects().IsManaged(*utility));
    EXPECT_EQ(file->BuildingInfo(), building);
    EXPECT_TRUE(Marked());
}

TEST_F(CaseEdits, DocumentsAreRemovedWithTheirPagesAndPostedPagesWritten)
{
    ASSERT_TRUE(Door().RemoveDocument(file, QStringLiteral("Contract")));
    EXPECT_TRUE(file->SignableDocuments().GetValueOrDefault().contains(QStringLiteral("[]")));
    EXPECT_FALSE(PhotosFolderContents().count(QStringLiteral("PAGE1.jpg")));

    TSignableDocument received;
    // Two page contents go in and two file names come back in the received document. The number is
    // asserted before the second name is read, as indexing past the end would be undefined.
    ASSERT_TRUE(Door().ReceivePostedPhotoPages(file.get(), QStringLiteral("Offer"), {"one", "two"}, received));
    EXPECT_TRUE(received.isStoredAsPhotos);
    ASSERT_EQ(received.pages.size(), 2u);
    EXPECT_TRUE(PhotosFolderContents().count(received.pages[1]));
}

TEST_F(CaseEdits, AnItemCopiedIntoAnAreaIsRenamedWhileTheAreaHoldsItsHashAndStoredOnce)
{
    // Differs from the source item's 4368 hours, so the check for 3000 below shows that a copy
    // takes the file's default hours and not those of its source.
    file->SetDefault_Operating_Schedule(3000.0);
    // The hash has to be current before it is read, since the cases compare it with the hashes of
    // the copies.
    App().UpdateHash(item.get(), true, false);
    const QString lampHash = item->AreaItemHashID();
    struct Case {
        const char* addition;
        std::shared_ptr<TIBF_Area> area;  // null: a new area "Hall"
        QString name;
        bool renamed;
    };
    // The cases build on each other. The new area holds no Lamp, so the name stays. The second
    // area holds the source itself, so the copy becomes "Lamp - 1"; now both names are taken there
    // and the third copy becomes "Lamp - 2".
    const std::vector<Case> cases = {
        {"into a new area", nullptr, QStringLiteral("Lamp"), false},
        {"into the area that holds it", area, QStringLiteral("Lamp - 1"), true},
        {"there again", area, QStringLiteral("Lamp - 2"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addition);
        GetFileState(*file)->SetIsModified(false);
        App().SaveAnchor();
        TAreaItemAddition addition;
        addition.area = c.area;
        addition.areaName = QStringLiteral("Hall");
        addition.source = item;
        addition.count = 4;
        QString hashBeforeJoin;
        // Runs when the copy has its final name and hash but is not yet in the area's list. The
        // door has put the area into the addition by then, even a new one, which is why the loop
        // can read it here.
        addition.beforeJoin = [&](const TIBF_AreaItem& copy) {
            for (const auto& held : addition.area->AreaItems().ToVector())
                EXPECT_NE(held.get(), &copy) << "in the area before its measures were read";
            hashBeforeJoin = copy.AreaItemHashID();
        };
        // Runs once the copy is in its area but before the save, so whatever the caller still
        // changes here goes into the same save as the copy.
        addition.joined = [&](TIBF_Area& joined, TIBF_AreaItem& added) {
            EXPECT_EQ(added.Area().get(), &joined);
            EXPECT_FALSE(Objects().IsManaged(added)) << "stored before the change was whole";
        };
        ASSERT_TRUE(Door().AddItemToArea(file, addition));
        const auto& copy = addition.added;
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Name(), c.name);
        EXPECT_EQ(addition.renamed, c.renamed);
        EXPECT_EQ(copy->AreaItemHashID() == lampHash, !c.renamed) << "the name moves the hash";
        // Joining the area must not change the hash, because measures read in beforeJoin were
        // looked up under the one the copy had then.
        EXPECT_EQ(copy->AreaItemHashID(), hashBeforeJoin);
        EXPECT_EQ(copy->ItemCount().GetValueOrDefault(), 4);
        EXPECT_EQ(copy->Operating_Schedule().GetValueOrDefault(), 3000);
        EXPECT_EQ(copy->Area(), addition.area);
        EXPECT_EQ(addition.area->Name(), c.area ? c.area->Name() : QStringLiteral("Hall"));
        EXPECT_TRUE(Objects().IsManaged(*copy));
        EXPECT_FALSE(Objects().IsObjectChanged(*copy));
        EXPECT_TRUE(Marked());
    }
    // Only the first case made an area, so there is the one from SetUp and "Hall". The source
    // keeps its name; the renaming is done on the copies.
    EXPECT_EQ(file->Areas().Count(), 2);
    EXPECT_EQ(item->Name(), QStringLiteral("Lamp"));
}

TEST_F(CaseEdits, AMeasuresWriteThatChangedNothingMarksNothing)
{
    // The call succeeds although nothing changed: its answer says whether the edit was permitted,
    // not whether something was written. The callback's result decides about the mark.
    ASSERT_TRUE(Door().StoreMeasuresChangeIfAny(file, [] { return false; }));
    EXPECT_FALSE(IsFileModified(*file));
    ASSERT_TRUE(Door().StoreMeasuresChangeIfAny(file, [&] {
        item->SetItemCount(NInt(7));
        return true;
    }));
    EXPECT_TRUE(Marked());
    EXPECT_FALSE(Objects().IsObjectChanged(*item));
}

TEST_F(CaseEdits, AMeasureAddedUnderANewAreaNameStoresTheAreaWithTheWrite)
{
    std::shared_ptr<TIBF_Area> written;
    // The area exists and has its name when the callback runs, but the store does not manage it
    // yet. Area and measures can so be saved together, and the test keeps the pointer to check
    // that afterwards.
    ASSERT_TRUE(Door().AddMeasureToArea(file, nullptr, QStringLiteral("Hall"), [&](const std::shared_ptr<TIBF_Area>& to, bool isNew) {
        EXPECT_TRUE(isNew);
        EXPECT_FALSE(Objects().IsManaged(*to)) << "stored before the engine wrote";
        written = to;
    }));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->Name(), QStringLiteral("Hall"));
    EXPECT_EQ(written->_File(), file);
    EXPECT_TRUE(Objects().IsManaged(*written));
    EXPECT_TRUE(Marked());
    // A given area takes precedence over the name: the callback gets that area, and the file still
    // has two areas afterwards.
    ASSERT_TRUE(Door().AddMeasureToArea(file, area, QStringLiteral("Hall"), [&](const std::shared_ptr<TIBF_Area>& to, bool isNew) {
        EXPECT_FALSE(isNew);
        EXPECT_EQ(to, area);
    }));
    EXPECT_EQ(file->Areas().Count(), 2);
}

// Another item of the area with the same identity refuses the edit before anything is stamped
// or stored; another class, another area or a panel that cannot rename the item does not.
TEST_F(CaseEdits, AnItemKeepsAnIdentityOnlyWhenNoOtherItemOfItsAreaHasIt)
{
    const auto tube = NewItem(area, QStringLiteral("Tube"));
    const auto bulb = NewItem(NewArea(file), QStringLiteral("Bulb"));
    // The hashes of all three items must be set first, since an item made or renamed by hand does
    // not show its new identity until its hash is updated.
    for (const auto& each : {item, tube, bulb})
        App().UpdateHash(each.get(), true, false);
    const struct Case {
        const char* name;
        const char* classIdentifier;
        bool mayRename;
        bool refused;
    } cases[] = {
        {"Tube", "Lighting", true, true},
        {"Tube", "Controls", true, false},
        {"Bulb", "Lighting", true, false},
        {"Tube", "Lighting", false, false},
    };
    const TAreaItemNoteHelper noNotes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has left its own name and class on the item, so these are put back and
        // the hash updated before the notes and the mark. Otherwise hashBefore would belong to the
        // wrong identity.
        item->SetName(QStringLiteral("Lamp"));
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        App().UpdateHash(item.get(), true, false);
        file->SetAreaItemNotes(noNotes.ToJson());
        App().SaveAnchor();
        GetFileState(*file)->SetIsModified(false);
        App().SaveAnchor();
        const QString hashBefore = item->AreaItemHashID();

        // The item's fields are changed before the door is called, as an editor working on the
        // object would do, while its hash is still the old one. A refusal must leave that old hash
        // in place.
        item->SetName(QString::fromLatin1(c.name));
        item->SetClassIdentifier(QString::fromLatin1(c.classIdentifier));
        TAreaItemNoteHelper notes;
        notes.AddTextNote(hashBefore, QStringLiteral("Ballast hums"));
        const TEditAnswer answer = Door().StoreItemInfo(file, *item, notes.ToJson(), c.mayRename);
        EXPECT_EQ(answer.refusal, c.refused ? TCaseEdits::kSameItemInArea : QString());
        EXPECT_EQ(item->AreaItemHashID(), c.refused ? hashBefore : MD5HashHelpers::CalculateItemHash(*item));
        // Without an identity to carry, accepted notes are stored just as they were given, so the
        // note stays under the old hash. Moving notes to the new hash takes the extra argument
        // used in the next test.
        EXPECT_EQ(file->AreaItemNotes().GetValueOrDefault(), c.refused ? noNotes.ToJson() : notes.ToJson());
        EXPECT_EQ(Marked(), !c.refused);
    }
}

TEST_F(CaseEdits, ACarriedIdentityReachesTheCopiesTheNotesAndTheMeasuresButNotTheCopiesOwnValues)
{
    const auto office = NewArea(file);
    // The copy has the same name but an area, a count and hours of its own. These must survive
    // when the rest of the item's content is carried over to it.
    const auto copy = NewItem(office, QStringLiteral("Lamp"), false, NInt(3));
    copy->SetOperating_Schedule(2000.0);
    for (const auto& each : {item, copy})
        App().UpdateHash(each.get(), true, false);
    const QString oldHash = item->AreaItemHashID();
    TAreaItemNoteHelper notes;
    notes.AddTextNote(oldHash, QStringLiteral("Two lamps flicker"));
    item->SetName(QStringLiteral("Lamp 2-lamp"));

    TItemHashMoves carried;
    // The last argument gives the old hash, the items that share it and a callback for the
    // measures. The item's new hash is not known to the caller beforehand; the door works it out
    // and reports the move to the callback.
    ASSERT_TRUE(Door().StoreItemInfo(file, *item, notes.ToJson(), true,
                                     {oldHash, {item, copy}, [&](const TItemHashMoves& moves) { carried = moves; }}));
    const QString newHash = item->AreaItemHashID();
    EXPECT_NE(newHash, oldHash);
    // One move is reported for the two items, because both had the same old hash and end up with
    // the same new one.
    ASSERT_EQ(carried.keys(), QStringList{oldHash});
    EXPECT_EQ(carried[oldHash].to, QStringList{newHash});
    EXPECT_EQ(copy->Name(), QStringLiteral("Lamp 2-lamp"));
    EXPECT_EQ(copy->AreaItemHashID(), newHash);
    EXPECT_EQ(copy->ItemCount(), NInt(3));
    EXPECT_EQ(copy->Operating_Schedule(), NDouble(2000.0));
    EXPECT_EQ(copy->Area(), office);
    notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
    EXPECT_EQ(notes.GetTextNotesForHash(newHash).size(), 1u);
    EXPECT_TRUE(notes.GetTextNotesForHash(oldHash).empty());
    EXPECT_FALSE(Objects().IsObjectChanged(*copy));
    EXPECT_TRUE(Marked());
}

// Leaving the inventory writes what the engine holds each time: a write that changes nothing
// must neither stamp the file nor send it again.
TEST_F(CaseEdits, TheEnginesMeasuresStampAndMarkTheFileOnlyWhenTheyChangedIt)
{
    // The order matters. The first case writes back the measures the file had when this list was
    // made, which is a change of nothing only as long as the second case has not run.
    const struct Case {
        const char* write;
        NString measures;
        bool changes;
    } cases[] = {
        {"the same text", file->FileMeasures(), false},
        {"other measures", NString(QStringLiteral("{\"items\":[]}")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        const TDateTime stampBefore = file->LastModifiedDate();
        // This callback returns nothing, unlike the one for StoreMeasuresChangeIfAny, so the door
        // has to find out for itself whether the measures differ from before.
        ASSERT_TRUE(Door().StoreEngineMeasures(file, [&] { file->SetFileMeasures(c.measures); }));
        EXPECT_EQ(Marked(), c.changes);
        EXPECT_EQ(file->LastModifiedDate() != stampBefore, c.changes);
        EXPECT_FALSE(Objects().IsObjectChanged(*file));
    }
}

// Every change the door makes stamps its file, whatever it changed (the file's own columns, a
// to-do, an item, a tiered cost, the device's check list): the last-modified time Home sorts by,
// the stage history with the signed-in user, and a new file goes in progress; all of it stored
// with the change. An edit that changed nothing leaves the three as they were.
TEST_F(CaseEdits, EveryChangeStampsItsFileAndAnEditThatChangedNothingDoesNot)
{
    file->ClientInfo()->Set_File(file);
    file->ClientInfo()->SetCompany(QStringLiteral("Acme"));
    const auto toDo = file->ToDo().At(0);
    struct Case {
        const char* edit;
        std::function<TEditAnswer()> call;
        bool changes;
    };
    // The cases run in this order and some depend on it: ticking a to-do "as it is" needs the tick
    // before it, and the unchanged client needs the case before it to have stored the new city.
    const std::vector<Case> cases = {
        {"add a to-do", [&] { return Door().AddToDo(file, QStringLiteral("Call back")); }, true},
        {"tick a to-do", [&] { return Door().TickToDo(file, *toDo, true); }, true},
        {"tick it as it is", [&] { return Door().TickToDo(file, *toDo, true); }, false},
        {"change a to-do's text", [&] { return Door().ChangeToDo(file, *toDo, QStringLiteral("Photograph both meters")); }, true},
        {"an item's count written with the engine",
         [&] {
             return Door().StoreMeasuresChangeIfAny(file, [&] {
                 item->SetItemCount(NInt(item->ItemCount().GetValueOrDefault() + 1));
                 return true;
             });
         },
         true},
        {"an engine write that changed nothing", [&] { return Door().StoreMeasuresChangeIfAny(file, [] { return false; }); }, false},
        {"a tiered cost's price", [&] { return Door().EditTieredCost(file, *band, {QStringLiteral("First 500"), 500.0, 0.3}); }, true},
        {"an item's hours", [&] { return Door().SetItemHours(file, *item, 1000, 100); }, true},
        {"the check list's ticks",
         [&] { return Door().StoreMaterialList(file, QStringLiteral("[1]"), file->History().GetValueOrDefault()); }, true},
        {"the client as its editor left it",
         [&] {
             // The client is changed in place and the same object is then handed over, so the door
             // gets no second copy holding the former values.
             file->ClientInfo()->SetCity(QStringLiteral("Salem"));
             return Door().StoreClientInfo(file, *file->ClientInfo());
         },
         true},
        {"the client unchanged", [&] { return Door().StoreClientInfo(file, *file->ClientInfo()); }, false},
        {"the same notes again", [&] { return Door().StoreTextNotes(file, TNotesTargetType::nttFile, FileNotes(), {}); }, false},
        {"a note that is not there", [&] { return Door().RecaptionNote(file, TNotesTargetType::nttFile, "none", "x", false); }, false},
        {"the engine's measures unchanged", [&] { return Door().StoreEngineMeasures(file, [] {}); }, false},
    };
    // A fixed stamp in place of the current time. A real stamp then differs from it clearly, and
    // the test need not wait for the clock to move on between two edits.
    const TDateTime longAgo{46000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        // All three traces of a change are put back before each case. The emptied history is what
        // allows exactly one stage to be expected below, and the New state is what lets the move
        // to InProgress be seen.
        file->SetLastModifiedDate(longAgo);
        file->SetFileState(TEnumFileState::New);
        file->SetHistory(QString());
        App().SaveAnchor();
        GetFileState(*file)->SetIsModified(false);
        App().SaveAnchor();

        // The edits that change nothing must succeed as well. They differ from the others in the
        // stamps and the mark, not in the answer.
        ASSERT_TRUE(c.call());
        if (c.changes) {
            const auto history = JSONModel_FileHistoryItems::FromString(file->History().GetValueOrDefault());
            ASSERT_EQ(history->stages.size(), 1u);
            EXPECT_GT(file->LastModifiedDate().days, longAgo.days);
            EXPECT_EQ(history->stages[0]->stageID, 1);
            // The history entry and the file carry the same time, so both come from one stamping
            // and not from two readings of the clock.
            EXPECT_EQ(history->stages[0]->lastChanged, file->LastModifiedDate());
            EXPECT_EQ(history->stages[0]->userID, QStringLiteral("U-7"));
            EXPECT_EQ(file->FileState(), TEnumFileState::InProgress);
        } else {
            EXPECT_EQ(file->LastModifiedDate(), longAgo);
            EXPECT_EQ(file->History().GetValueOrDefault(), QString());
            EXPECT_EQ(file->FileState(), TEnumFileState::New);
        }
        EXPECT_EQ(Marked(), c.changes);
        // Checked in both branches: after a change the stamps are already stored along with it,
        // and after an edit without effect nothing is left for a later save to pick up.
        EXPECT_FALSE(Objects().IsObjectChanged(*file));
    }
}

}
