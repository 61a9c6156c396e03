// Notes helper: loading and writing, adding with new ids and UTC stamps, deleting and finding by id
// and hash, moving notes to a new hash, and where a photo reference's file lies.
#include "model/json/AreaItemNotes.h"
#include "model/json/StageEnvironment.h"
#include "platform/core/Guid.h"

#include "support/BracedGuid.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cstdlib>
#include <ctime>

namespace {

const QString kEmptyNotes = R"({"photoNotes":[],"textNotes":[]})";

// Two photo notes and three text notes; "T1" is the id of two text notes.
const QString kNotes = R"({"photoNotes":[)"
                       R"({"id":"P1","hash":"H1","text":"Boiler","photoPath":"portal://a.jpg",)"
                       R"("lastChangedDateTime":"2024-03-05T14:30:15.250Z","isReadOnly":true},)"
                       R"({"id":"P2","hash":"h1","text":"Pipe","photoPath":"mobile://b.jpg",)"
                       R"("lastChangedDateTime":"2024-03-06T08:00:00.000Z","isReadOnly":false}],)"
                       R"("textNotes":[)"
                       R"({"id":"T1","hash":"H1","text":"first","lastChangedDateTime":"2024-03-05T14:30:15.250Z",)"
                       R"("userID":"U1","userName":"Ann Lee"},)"
                       R"({"id":"T2","hash":"H2","text":"second","lastChangedDateTime":"2024-03-05T14:31:00.000Z",)"
                       R"("userID":"U1","userName":"Ann Lee"},)"
                       R"({"id":"T1","hash":"H1","text":"third","lastChangedDateTime":"2024-03-05T14:32:00.000Z",)"
                       R"("userID":"U2","userName":"Bo Kim"}]})";

template <class Note>
QStringList Texts(const std::vector<Note*>& notes)
{
    QStringList texts;
    for (const Note* note : notes)
        texts << note->text;
    return texts;
}

class AreaItemNotes : public testing::Test {
protected:
    void SetUp() override { helper.FromJson(kNotes); }
    void TearDown() override { InstallStageEnvironment({}); }

    TAreaItemNoteHelper helper;
};

TEST_F(AreaItemNotes, EmptyAndNullTextsGiveEmptyNotes)
{
    EXPECT_EQ(TAreaItemNoteHelper().ToJson(), kEmptyNotes);
    for (const QString text : {"", "null", "NULL", "Null"}) {
        helper.FromJson(kNotes);
        helper.FromJson(text);
        EXPECT_EQ(helper.ToJson(), kEmptyNotes) << text.toStdString();
        EXPECT_TRUE(helper.GetPhotoNotes().empty());
    }
}

TEST_F(AreaItemNotes, ReadingAndWritingKeepsTheDocument)
{
    EXPECT_EQ(helper.ToJson(), kNotes);
    const TAreaItemPhotoNote* photo = helper.GetPhotoNoteByID("P1");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->photoPath, "portal://a.jpg");
    EXPECT_TRUE(photo->isReadOnly);
    // The stored UTC clock is taken as written, not shifted into the local zone.
    EXPECT_EQ(photo->lastChangedDateTime.Time(), QTime(14, 30, 15, 250));
    EXPECT_EQ(helper.GetTextNoteByID("T2")->userName, "Ann Lee");
}

TEST_F(AreaItemNotes, TextThatIsNoNotesObjectFailsAndLeavesNoNotes)
{
    for (const QString text : {"[]", "nul", R"("null")", "{", R"({"textNotes":{}})", R"({"photoNotes":[1]})"}) {
        helper.FromJson(kNotes);
        EXPECT_THROW(helper.FromJson(text), jsonmodel::JsonModelError) << text.toStdString();
        EXPECT_EQ(helper.ToJson(), kEmptyNotes) << text.toStdString();
    }
}

TEST_F(AreaItemNotes, AddPhotoNoteStoresAMobileReferenceWithANewIdAndUtcTime)
{
    helper.FromJson("");
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    helper.AddPhotoNote("H9", "{6F1B7C1E-2D4A-4B8E-9C3F-0A1B2C3D4E5F}.jpg", "Meter");
    helper.AddPhotoNote("H9", "c.jpg", "");
    const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);

    const auto notes = helper.GetPhotoNotes();
    ASSERT_EQ(notes.size(), 2u);
    const TAreaItemPhotoNote& note = *notes[0];
    EXPECT_TRUE(IsBracedUpperGuid(note.id)) << note.id.toStdString();
    EXPECT_NE(note.id, notes[1]->id);
    EXPECT_EQ(note.hash, "H9");
    EXPECT_EQ(note.text, "Meter");
    EXPECT_EQ(note.photoPath, "mobile://{6F1B7C1E-2D4A-4B8E-9C3F-0A1B2C3D4E5F}.jpg");
    EXPECT_FALSE(note.isReadOnly);
    const QDateTime stamped(note.lastChangedDateTime.Date(), note.lastChangedDateTime.Time(), Qt::UTC);
    EXPECT_LE(before, stamped);
    EXPECT_LE(stamped, after);
    EXPECT_EQ(helper.GetPhotoNoteByID(note.id), &note);
}

TEST_F(AreaItemNotes, AddTextNoteCarriesTheSignedInUser)
{
    helper.FromJson("");
    helper.AddTextNote("H9", "without anyone signed in");
    InstallStageEnvironment({[] { return StageUser{"U7", "Cy Dunn"}; }, {}, {}});
    helper.AddTextNote("H9", "signed in");

    const auto notes = helper.GetTextNotesForHash("H9");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->userID, "");
    EXPECT_EQ(notes[0]->userName, "");
    EXPECT_EQ(notes[1]->userID, "U7");
    EXPECT_EQ(notes[1]->userName, "Cy Dunn");
    EXPECT_EQ(notes[1]->text, "signed in");
    EXPECT_TRUE(IsBracedUpperGuid(notes[1]->id));
}

// Under a zone far from UTC, a new note still holds the UTC clock, not the local one.
TEST_F(AreaItemNotes, NewNotesHoldUtcWhateverTheLocalZone)
{
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "XST-05:30");
    tzset();
    helper.FromJson("");
    helper.AddTextNote("H", "t");
    const QDateTime utcNow = QDateTime::currentDateTimeUtc();
    const bool zoneTookEffect = QDateTime::currentDateTime().offsetFromUtc() != 0;
    savedZone.isNull() ? qunsetenv("TZ") : qputenv("TZ", savedZone);
    tzset();
    if (!zoneTookEffect)
        GTEST_SKIP() << "the local zone could not be changed";

    const TDateTime stamped = helper.GetTextNotes().front()->lastChangedDateTime;
    const QDateTime asUtc(stamped.Date(), stamped.Time(), Qt::UTC);
    EXPECT_LT(std::abs(asUtc.secsTo(utcNow)), 60);
}

TEST_F(AreaItemNotes, DeleteRemovesOnlyTheFirstNoteWithTheId)
{
    helper.DeleteTextNote("T1");
    EXPECT_EQ(Texts(helper.GetTextNotes()), QStringList({"second", "third"}));
    helper.DeleteTextNote("t2");
    helper.DeleteTextNote("P1");
    helper.DeleteTextNote("");
    EXPECT_EQ(Texts(helper.GetTextNotes()), QStringList({"second", "third"}));

    helper.DeletePhotoNote("P2");
    helper.DeletePhotoNote("T2");
    EXPECT_EQ(Texts(helper.GetPhotoNotes()), QStringList({"Boiler"}));
    EXPECT_EQ(helper.GetPhotoNoteByID("P2"), nullptr);
}

TEST_F(AreaItemNotes, LookupsCompareIdsAndHashesExactly)
{
    EXPECT_EQ(helper.GetTextNoteByID("T1")->text, "first");
    EXPECT_EQ(helper.GetTextNoteByID("t1"), nullptr);
    EXPECT_EQ(helper.GetTextNoteByID("P1"), nullptr);
    EXPECT_EQ(helper.GetPhotoNoteByID("T1"), nullptr);

    EXPECT_EQ(Texts(helper.GetTextNotesForHash("H1")), QStringList({"first", "third"}));
    EXPECT_EQ(Texts(helper.GetPhotoNotesForHash("H1")), QStringList({"Boiler"}));
    EXPECT_EQ(Texts(helper.GetPhotoNotesForHash("h1")), QStringList({"Pipe"}));
    EXPECT_TRUE(helper.GetTextNotesForHash("H3").empty());
    EXPECT_EQ(Texts(helper.GetTextNotes()), QStringList({"first", "second", "third"}));
}

// Moves given together are one substitution: each note moves once, from the hash it had, whether
// the moves chain (H1 to H2 and H2 to H3), swap or merge two hashes into one; a hash that parts
// keeps its note on the first of its hashes and gives a copy (an id of its own) to each other one.
// Parted copies meeting again (a later substitution) show once: a copy put on a hash where a copy of
// the same note still reading alike (text, author, time, photo file) stands is not added; one
// differing in any of them is, and so are notes written apart (ids of no kin) however alike.
TEST_F(AreaItemNotes, SpreadNotesHashesMovesEachNoteOnceFromTheHashItHadAndCopiesItWhereItParts)
{
    using Moves = QHash<QString, QStringList>;
    const auto hashes = [](const auto& notes) {
        QStringList list;
        for (const auto* note : notes)
            list << note->text + u'@' + note->hash;
        return list;
    };
    // On H1 and H2: the same text and time by two authors, by one author at two times, the same
    // note twice, and photos of two files, and the same photo twice.
    const QString alike = R"({"photoNotes":[)"
                          R"({"id":"P1","hash":"H1","text":"Meter","photoPath":"mobile://a.jpg","lastChangedDateTime":"2024-03-05T14:30:00.000Z"},)"
                          R"({"id":"P2","hash":"H2","text":"Meter","photoPath":"mobile://b.jpg","lastChangedDateTime":"2024-03-05T14:30:00.000Z"},)"
                          R"({"id":"P3","hash":"H2","text":"Meter","photoPath":"mobile://a.jpg","lastChangedDateTime":"2024-03-05T14:30:00.000Z"}],)"
                          R"("textNotes":[)"
                          R"({"id":"T1","hash":"H1","text":"same","lastChangedDateTime":"2024-03-05T14:30:00.000Z","userID":"U1","userName":"Ann Lee"},)"
                          R"({"id":"T2","hash":"H2","text":"same","lastChangedDateTime":"2024-03-05T14:30:00.000Z","userID":"U2","userName":"Bo Kim"},)"
                          R"({"id":"T3","hash":"H2","text":"same","lastChangedDateTime":"2024-03-05T14:31:00.000Z","userID":"U1","userName":"Ann Lee"},)"
                          R"({"id":"T4","hash":"H2","text":"same","lastChangedDateTime":"2024-03-05T14:30:00.000Z","userID":"U1","userName":"Ann Lee"}]})";
    // The same on H1 and H2 under ids the service drew in sequence, which end alike.
    const QString sequential = R"({"photoNotes":[)"
                               R"({"id":"{11111111-0000-0000-0000-112233445566}","hash":"H1","text":"Meter","photoPath":"mobile://a.jpg","lastChangedDateTime":"2024-03-05T14:30:00.000Z"},)"
                               R"({"id":"{22222222-0000-0000-0000-112233445566}","hash":"H2","text":"Meter","photoPath":"mobile://a.jpg","lastChangedDateTime":"2024-03-05T14:30:00.000Z"}],)"
                               R"("textNotes":[)"
                               R"({"id":"{11111111-0000-0000-0000-112233445566}","hash":"H1","text":"same","lastChangedDateTime":"2024-03-05T14:30:00.000Z","userID":"U1","userName":"Ann Lee"},)"
                               R"({"id":"{22222222-0000-0000-0000-112233445566}","hash":"H2","text":"same","lastChangedDateTime":"2024-03-05T14:30:00.000Z","userID":"U1","userName":"Ann Lee"}]})";
    const struct {
        const char* name;
        Moves moves;
        QStringList texts, photos;  // "text@hash" in list order afterwards
        Moves then = {};            // a later substitution
        QString notes = kNotes;
    } cases[] = {
        {"one hash", {{"H1", {"N1"}}}, {"first@N1", "second@H2", "third@N1"}, {"Boiler@N1", "Pipe@h1"}},
        {"chain", {{"H1", {"H2"}}, {"H2", {"H3"}}}, {"first@H2", "second@H3", "third@H2"}, {"Boiler@H2", "Pipe@h1"}},
        {"swap", {{"H1", {"H2"}}, {"H2", {"H1"}}}, {"first@H2", "second@H1", "third@H2"}, {"Boiler@H2", "Pipe@h1"}},
        {"merge", {{"H1", {"N"}}, {"h1", {"N"}}}, {"first@N", "second@H2", "third@N"}, {"Boiler@N", "Pipe@N"}},
        {"one kept, one parts", {{"H1", {"H1", "N"}}}, {"first@H1", "first@N", "second@H2", "third@H1", "third@N"},
         {"Boiler@H1", "Boiler@N", "Pipe@h1"}},
        {"both part, chained", {{"H1", {"H2", "N"}}, {"H2", {"H1"}}},
         {"first@H2", "first@N", "second@H1", "third@H2", "third@N"}, {"Boiler@H2", "Boiler@N", "Pipe@h1"}},
        {"parted, then merged back", {{"H1", {"H1", "N"}}}, {"first@H1", "second@H2", "third@H1"}, {"Boiler@H1", "Pipe@h1"},
         {{"N", {"H1"}}}},
        {"parted, then merged back in the other order", {{"H1", {"N", "H1"}}}, {"first@H1", "second@H2", "third@H1"},
         {"Boiler@H1", "Pipe@h1"}, {{"N", {"H1"}}}},
        {"parted, then both merged onto a third", {{"H1", {"H1", "N"}}}, {"first@M", "second@H2", "third@M"},
         {"Boiler@M", "Pipe@h1"}, {{"H1", {"M"}}, {"N", {"M"}}}},
        {"parted, then parted again onto the other part", {{"H1", {"H1", "N"}}}, {"first@H1", "first@N", "second@H2", "third@H1", "third@N"},
         {"Boiler@H1", "Boiler@N", "Pipe@h1"}, {{"H1", {"H1", "N"}}}},
        {"alike notes written apart all stay when merged", {{"H1", {"N"}}, {"H2", {"N"}}},
         {"same@N", "same@N", "same@N", "same@N"}, {"Meter@N", "Meter@N", "Meter@N"}, {}, alike},
        {"alike notes written apart all stay when merged onto a kept hash", {{"H2", {"H1"}}},
         {"same@H1", "same@H1", "same@H1", "same@H1"}, {"Meter@H1", "Meter@H1", "Meter@H1"}, {}, alike},
        {"alike notes: a parted copy meeting its note again shows once, the others stay", {{"H1", {"H1", "H2"}}},
         {"same@H1", "same@H1", "same@H1", "same@H1"}, {"Meter@H1", "Meter@H1", "Meter@H1"}, {{"H2", {"H1"}}}, alike},
        {"alike notes written apart under ids that end alike both stay when merged", {{"H2", {"H1"}}},
         {"same@H1", "same@H1"}, {"Meter@H1", "Meter@H1"}, {}, sequential},
        {"alike notes under ids that end alike both part onto one hash: both copies stay", {{"H1", {"H1", "N"}}, {"H2", {"H2", "N"}}},
         {"same@H1", "same@N", "same@H2", "same@N"}, {"Meter@H1", "Meter@N", "Meter@H2", "Meter@N"}, {}, sequential},
        {"... then meet the first note again: its own copy shows once, the other's stays", {{"H1", {"H1", "N"}}, {"H2", {"H2", "N"}}},
         {"same@H1", "same@H2", "same@H1"}, {"Meter@H1", "Meter@H2", "Meter@H1"}, {{"N", {"H1"}}}, sequential},
    };
    // Note by note, each photo note shows the text and photo of the note it was before or was copied
    // from (the one note before whose id is of its kin): alike notes that traded photos fail it.
    const auto showTheirOrigins = [](const std::vector<TAreaItemPhotoNote>& before, const std::vector<TAreaItemPhotoNote*>& after) {
        for (const TAreaItemPhotoNote* note : after) {
            std::vector<const TAreaItemPhotoNote*> origins;
            for (const TAreaItemPhotoNote& each : before)
                if (guid::AreKin(each.id, note->id))
                    origins.push_back(&each);
            ASSERT_EQ(origins.size(), 1u) << note->id.toStdString() << " is of one note's kin";
            EXPECT_EQ(note->text + u'|' + note->photoPath, origins[0]->text + u'|' + origins[0]->photoPath)
                << "a copy shows the photo of its note: " << note->id.toStdString();
        }
    };
    for (const auto& [name, moves, texts, photos, then, notes] : cases) {
        SCOPED_TRACE(name);
        helper.FromJson(notes);
        std::vector<TAreaItemPhotoNote> photosBefore;
        for (const auto* note : helper.GetPhotoNotes())
            photosBefore.push_back(*note);
        EXPECT_TRUE(helper.SpreadNotesHashes(moves));
        const QString between = helper.ToJson();
        const bool changed = helper.SpreadNotesHashes(then);
        EXPECT_EQ(changed, helper.ToJson() != between) << "whether the notes changed";
        EXPECT_EQ(hashes(helper.GetTextNotes()), texts);
        EXPECT_EQ(hashes(helper.GetPhotoNotes()), photos);
        QSet<QString> ids;
        for (const auto* note : helper.GetPhotoNotes())
            ids.insert(note->id);
        EXPECT_EQ(size_t(ids.size()), helper.GetPhotoNotes().size()) << "a copy has an id of its own";
        showTheirOrigins(photosBefore, helper.GetPhotoNotes());
    }
    const QString before = helper.ToJson();
    EXPECT_FALSE(helper.SpreadNotesHashes({{"NOPE", {"N2"}}}));
    EXPECT_EQ(helper.ToJson(), before);
}

// Null elements of a stored list are kept as they are but never handed to a caller.
TEST_F(AreaItemNotes, NullListElementsAreSkippedAndKept)
{
    const QString text = R"({"photoNotes":[null],"textNotes":[null,{"id":"T","hash":"H","text":"x",)"
                         R"("lastChangedDateTime":"2024-01-01T00:00:00.000Z","userID":"","userName":""}]})";
    helper.FromJson(text);
    EXPECT_TRUE(helper.GetPhotoNotes().empty());
    EXPECT_EQ(Texts(helper.GetTextNotesForHash("H")), QStringList({"x"}));
    EXPECT_EQ(helper.GetPhotoNoteByID(""), nullptr);
    helper.SpreadNotesHashes({{"H", {"N"}}});
    helper.DeletePhotoNote("");
    EXPECT_EQ(helper.GetTextNoteByID("T")->hash, "N");
    EXPECT_EQ(helper.ToJson(), QString(text).replace(R"("hash":"H")", R"("hash":"N")"));
}

TEST(AreaItemNoteReferences, IsMobileIgnoresLetterCaseOfTheWholePrefix)
{
    EXPECT_TRUE(TAreaItemNoteHelper::IsMobile("mobile://a.jpg"));
    EXPECT_TRUE(TAreaItemNoteHelper::IsMobile("MOBILE://a.jpg"));
    EXPECT_FALSE(TAreaItemNoteHelper::IsMobile("mobile:a.jpg"));
    EXPECT_FALSE(TAreaItemNoteHelper::IsMobile("portal://a.jpg"));
    EXPECT_FALSE(TAreaItemNoteHelper::IsMobile("a.jpg"));
    EXPECT_FALSE(TAreaItemNoteHelper::IsMobile(" mobile://a.jpg"));
}

TEST(AreaItemNoteReferences, PhotoPathIsTheBareNameInThePhotosFolderOrNone)
{
    const QString folder = "/home/ann/Documents/QIRA/Photos";
    const struct {
        const char* uri;
        const char* path;
    } cases[] = {
        {"portal://a.jpg", "/home/ann/Documents/QIRA/Photos/a.jpg"},
        {"mobile://a.jpg", "/home/ann/Documents/QIRA/Photos/a.jpg"},
        {"a.jpg", "/home/ann/Documents/QIRA/Photos/a.jpg"},
        {" \tportal://a.jpg\r\n", "/home/ann/Documents/QIRA/Photos/a.jpg"},
        {"mobile://portal://a.jpg", "/home/ann/Documents/QIRA/Photos/a.jpg"},
        // References come from the cloud service too: none may lead out of the folder.
        {"portal://../../.ssh/id_rsa", "/home/ann/Documents/QIRA/Photos/id_rsa"},
        {"portal:///etc/passwd", "/home/ann/Documents/QIRA/Photos/passwd"},
        {"portal://..\\..\\win.ini", "/home/ann/Documents/QIRA/Photos/win.ini"},
        // No name, no path: the folder itself is never the answer.
        {"portal://..", ""},
        {"portal://", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TAreaItemNoteHelper::GetPhotoPath(c.uri, folder), c.path) << c.uri;
}

}
