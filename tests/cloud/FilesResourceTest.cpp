// The files, photos and activities resources against the stand-in: the queries and bodies they
// send, the answers they read, and the text and result of every status the service may give.
#include "SyncJobFixture.h"

#include "cloud/RVXFileActivities.h"
#include "cloud/RVXFiles.h"
#include "cloud/RVXPhotos.h"
#include "model/json/AreaItemNotes.h"

#include <QBuffer>
#include <QImage>
#include <QTimeZone>
#include <QUuid>

namespace {

class FilesResourceTest : public SyncJobTest {
protected:
    void SetUp() override { ASSERT_TRUE(session.GetToken(StandIn::User(), StandIn::Password(), code, error)); }

    std::shared_ptr<TIBF_File> StoredFile()
    {
        auto file = TBOBaseObject::Create<TIBF_File>();
        app.Objects().Save(file);
        // The file is saved and flushed before its state is asked for, so the state belongs to a
        // file that is already stored.
        app.Objects().Flush();
        GetOrCreateFileState(*file);
        return file;
    }

    TRVXToken session{service.Address()};
    int code = 0;
    QString error;
};

// Paints a gradient with a varying green channel, because an image of one colour would compress to
// very little. The photo test needs enough bytes for its encoded text to fill several lines.
QByteArray RealJpeg()
{
    QImage image(320, 200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, (x * y) % 256, y % 256));
    QByteArray bytes;
    // The buffer writes into the array it points to, so the array must outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Downloaded notes and documents name photos by references the service wrote: only bare names
// in the photos folder are fetched or sent, and a reference that leaves none is skipped.
TEST(ReferredPhotoNames, AreBareNamesEachOnceAndNeverEmpty)
{
    TAreaItemNoteHelper notes;
    // Both kinds of slash separate folders, so the first reference gives "escape.jpg" and the
    // third "a.jpg". ".." and the bare scheme leave no name and are skipped. "A.JPG" repeats
    // "a.jpg" when case is ignored, and the spelling met first stays.
    for (const char* reference : {"portal://..\\..\\escape.jpg", "portal://..", "mobile://sub/dir/a.jpg", "portal://", "A.JPG"})
        notes.AddPhotoNote("H", reference, "note");
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->SetAreaItemNotes(notes.ToJson());
    // Pages of a document stored as photos go through the same reduction: "../../page.jpg" gives
    // "page.jpg" and "." gives nothing.
    file->SetSignableDocuments(QStringLiteral(R"({"documents":[{"name":"Contract","isStoredAsPhotos":true,"pages":["../../page.jpg","."]}]})"));

    QStringList names;
    AddReferredPhotoNames(*file, names);
    // The order counts as well: names from the notes come before those from the documents.
    EXPECT_EQ(names, (QStringList{"escape.jpg", "a.jpg", "page.jpg"}));
}

TEST_F(FilesResourceTest, APhotoGoesUpAndComesBackByteForByte)
{
    const QByteArray jpeg = RealJpeg();
    // A precondition of the line checks below, which need more than two lines of encoded text.
    ASSERT_GT(jpeg.size(), 1000);
    TRVXPhotos photos(session);
    ASSERT_TRUE(photos.PutPhoto(QStringLiteral("ROUND.jpg"), error, jpeg)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());

    // Sent as 76-character lines joined by CR LF.
    const auto put = service.Received("PUT Photos/Photo");
    ASSERT_EQ(put.size(), 1u);
    const auto body = nlohmann::json::parse(put[0]["body"].get<std::string>());
    EXPECT_EQ(body["name"], "ROUND.jpg");
    const QStringList lines = QString::fromStdString(body["data"].get<std::string>()).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 2);
    // The loop stops before the last line, which may be shorter because it holds the remainder.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76) << i;
    EXPECT_LE(lines.last().size(), 76);

    QByteArray back;
    // Uploading takes the bare name while downloading takes a reference with its scheme, and both
    // must reach the same photo.
    ASSERT_TRUE(photos.GetPhoto(QStringLiteral("portal://ROUND.jpg"), error, back)) << error.toStdString();
    EXPECT_EQ(back, jpeg);

    // The service has it already: a success without text.
    EXPECT_TRUE(photos.PutPhoto(QStringLiteral("ROUND.jpg"), error, jpeg));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(photos.GetPhoto(QStringLiteral("portal://NONE.jpg"), error, back));
    // The bytes of the earlier download were still in the variable, so a missing photo has to
    // clear them. It is told by the result alone, without a text.
    EXPECT_TRUE(error.isEmpty() && back.isEmpty());
}

TEST_F(FilesResourceTest, ActivitiesReportWhatTheServiceSaysAndARecordWithoutAnAnswerIsNotRecorded)
{
    TRVXFileActivities activities(session);
    // A null date means that the activity is recorded with the current moment.
    EXPECT_TRUE(activities.PutActivity(QStringLiteral("FILE-1"), QStringLiteral("SiteAssessmentData"), 1, QDateTime(), error));
    EXPECT_TRUE(error.isEmpty());
    const auto sent = nlohmann::json::parse(service.Received("PUT FileActivities/Activity")[0]["body"].get<std::string>());
    EXPECT_EQ(sent["ID"], "");
    EXPECT_EQ(sent["activity"], 1);
    const QDateTime when = QDateTime::fromString(QString::fromStdString(sent["ActivityDateTime"]), Qt::ISODateWithMs);
    // The absolute difference allows a minute either way, so the check does not hang on the exact
    // time of the call.
    EXPECT_LT(std::abs(when.secsTo(QDateTime::currentDateTimeUtc())), 60);
    // A record of an upload that happened earlier carries that moment, in UTC.
    const QDateTime uploaded(QDate(2026, 11, 2), QTime(14, 0, 5, 250), QTimeZone(-5 * 3600));
    EXPECT_TRUE(activities.PutActivity(QStringLiteral("FILE-1"), QStringLiteral("SiteAssessmentData"), 1, uploaded, error));
    const auto dated = nlohmann::json::parse(service.Received("PUT FileActivities/Activity")[1]["body"].get<std::string>());
    EXPECT_EQ(dated["ActivityDateTime"], "2026-11-02T19:00:05.250Z");

    EXPECT_FALSE(activities.PutActivity(QString(), QStringLiteral("SiteAssessmentData"), 0, QDateTime(), error));
    EXPECT_EQ(error, "File not on core!");

    // Nothing is expected to listen on port 1 of the local machine, so the connection itself
    // fails. The short timeout bounds the wait if it is not refused at once.
    TRVXToken nowhere(QStringLiteral("http://127.0.0.1:1"));
    nowhere.SetTimeoutMs(500);
    TRVXFileActivities unreachable(nowhere);
    EXPECT_FALSE(unreachable.PutActivity(QStringLiteral("FILE-1"), QString(), 1, QDateTime(), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Exception: REST request failed"))) << error.toStdString();
}

// A page of a proxy or a portal answered with 200 where the service's answer belongs is no photo
// and no activity record taken by the service.
TEST_F(FilesResourceTest, A200PageInPlaceOfTheServicesAnswerIsNoSuccess)
{
    const QString noJson = QStringLiteral("Unexpected answer from the service: no JSON");
    TRVXPhotos photos(session);
    service.Fail("Photos/Photo", "notjson");
    EXPECT_FALSE(photos.PutPhoto(QStringLiteral("PAGE.jpg"), error, RealJpeg()));
    EXPECT_EQ(error, noJson);
    // No reset is needed in between: a fault set with Fail applies to one answer, and the next
    // upload gets the normal one.
    EXPECT_TRUE(photos.PutPhoto(QStringLiteral("PAGE.jpg"), error, RealJpeg()));
    TRVXFileActivities activities(session);
    service.Fail("FileActivities/Activity", "notjson");
    EXPECT_FALSE(activities.PutActivity(QStringLiteral("FILE-1"), QStringLiteral("SiteAssessmentData"), 1, QDateTime(), error));
    EXPECT_EQ(error, noJson);
    service.Fail("Tokens/Token", "notjson");
    EXPECT_FALSE(session.GetToken(StandIn::User(), StandIn::Password(), code, error));
    // SetUp had signed this session in, so a failed sign-in must also drop the token from before.
    EXPECT_TRUE(session.Token().isEmpty());
}

TEST_F(FilesResourceTest, ListsAndDownloadsFilesInCallOrder)
{
    TRVXFiles files(session);
    ASSERT_TRUE(files.GetAssignedFiles(false, code, error)) << error.toStdString();
    EXPECT_EQ(service.Requests().back()["params"]["onlyOpenFiles"], "false");
    ASSERT_EQ(files.fileDescriptors.size(), 2u);
    EXPECT_EQ(files.fileDescriptors[1]->id, "FILE-2");
    EXPECT_EQ(files.fileDescriptors[1]->FileType(), "SiteAssessmentData");
    EXPECT_EQ(files.fileDescriptors[1]->clientInfo->company, "Elm Street Laundry");

    ASSERT_TRUE(files.GetFile(QStringLiteral("FILE-2"), code, error));
    EXPECT_EQ(service.Requests().back()["params"]["enableMultiInstallerMode"], "true");
    // This failed request sits between two good ones to show that it adds no entry: the list below
    // holds 2 files, not 3.
    EXPECT_FALSE(files.GetFile(QStringLiteral("FILE-9"), code, error));
    EXPECT_EQ(code, 404);
    ASSERT_TRUE(files.GetFile(QStringLiteral("FILE-1"), code, error));
    ASSERT_EQ(files.files.size(), 2);
    // FILE-2 was fetched first and so comes first. The position follows the calls and not the ids
    // or the service's own list.
    EXPECT_TRUE(files.files[0].contains("Elm Street Laundry"));
    EXPECT_TRUE(files.files[1].contains("Harbor Bakery"));

    service.Fail("Files/AssignedFiles", "401");
    EXPECT_FALSE(files.GetAssignedFiles(true, code, error));
    EXPECT_EQ(error, kInvalidCredentialsText);
    // Both lists were filled by the calls above, so a refused listing must empty them and leave
    // nothing stale to work with.
    EXPECT_TRUE(files.fileDescriptors.empty() && files.files.isEmpty());
}

// A file's answer is checked as a JSON object without being built, and its root's identity is
// read with the check: what a built tree would give, a repeated "ID" with its last value.
TEST_F(FilesResourceTest, AFileAnswerIsCheckedAsAnObjectAndItsRootIdentityRead)
{
    const struct {
        const char* fault;
        QString error;
    } faults[] = {
        {"wrongkind", QStringLiteral("Unexpected answer from the service: expected a JSON object, found array")},
        {"empty", QStringLiteral("Unexpected answer from the service: an empty answer, expected a JSON object")},
        {"notjson", QStringLiteral("Unexpected answer from the service: no JSON, expected a JSON object")},
    };
    TRVXFiles files(session);
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.fault);
        service.Fail("Files/File", fault.fault);
        EXPECT_FALSE(files.GetFile(QStringLiteral("FILE-1"), code, error));
        EXPECT_EQ(error, fault.error);
    }
    // A refused answer adds to neither list, so a file and its identity stay at the same position
    // in both.
    EXPECT_TRUE(files.files.isEmpty() && files.rootIdentities.isEmpty());

    const char* id1 = "{F11E0001-0000-4000-8000-000000000001}";
    const char* id2 = "{F11E0002-0000-4000-8000-000000000001}";
    // The cases cover a nested "ID" after and before the root's own, a repeated "ID" where the
    // last one counts, a last "ID" that is a number, and an "ID" that only a nested object has.
    // The last two give a null identity: neither the earlier string nor the nested value may stand
    // in for it.
    const struct {
        std::string body;
        QUuid identity;
    } bodies[] = {
        {std::string(R"({"$typename":"IBF_File","ID":")") + id1 + R"(","Areas":[{"ID":")" + id2 + R"("}]})", QUuid::fromString(QLatin1String(id1))},
        {std::string(R"({"Areas":[{"ID":")") + id2 + R"("}],"ID":")" + id1 + R"("})", QUuid::fromString(QLatin1String(id1))},
        {std::string(R"({"ID":")") + id1 + R"(","ID":")" + id2 + R"("})", QUuid::fromString(QLatin1String(id2))},
        {std::string(R"({"ID":")") + id1 + R"(","ID":7})", QUuid()},
        {std::string(R"({"Building":{"ID":")") + id1 + R"("}})", QUuid()},
    };
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.body);
        service.SetAnswer("Files/File?id=FILE-1", body.body);
        ASSERT_TRUE(files.GetFile(QStringLiteral("FILE-1"), code, error)) << error.toStdString();
        EXPECT_EQ(files.rootIdentities.last(), body.identity);
        // The body must be kept exactly as it was sent. Parsing and writing it again would merge
        // the repeated keys.
        EXPECT_EQ(files.files.last().toStdString(), body.body);
        // The upload's answer is read the same way.
        const auto built = nlohmann::json::parse(body.body);
        const auto id = built.find("ID");
        // The parsed tree serves as the reference, since it also keeps the last of repeated keys.
        // The type is checked first because get<std::string>() throws on the number 7, where
        // ObjectID is expected to give an empty text.
        EXPECT_EQ(rvx::ObjectID(QByteArray::fromStdString(body.body)),
                  id != built.end() && id->is_string() ? QString::fromStdString(id->get<std::string>()) : QString());
    }
}

TEST_F(FilesResourceTest, UploadAnswersGiveTheirResultTextAndFileId)
{
    auto file = StoredFile();
    const QString localID = TRVXFiles::LocalFileID(*file);
    // 32 hex digits and 4 hyphens make 36 characters, so the id carries no braces.
    EXPECT_EQ(localID.size(), 36);
    EXPECT_EQ(localID, localID.toUpper());
    TRVXFiles files(session);
    QString fileID;

    // Neither done nor changed: nothing is sent.
    code = -1;
    // With nothing to send the call still succeeds and fills in the local id, but leaves the code
    // at the -1 it was given.
    EXPECT_TRUE(files.PostOrPutFile(*file, code, error, fileID));
    EXPECT_EQ(code, -1);
    EXPECT_EQ(fileID, localID);
    EXPECT_TRUE(service.Received("POST Files/PostOrPutFile").empty());

    // From here on the file has something to send. The loop expects markAsDone in each round, so
    // an upload that succeeded must not clear the mark.
    MarkFileAsDone(*file);
    struct Case {
        const char* fault;
        bool failedRoute;
        bool result;
        int code;
        QString text;
    };
    // A locked file, 409, counts as a success with a text on both routes, while 400 and 404 are
    // failures that keep their status. The 503 and 500 cases arrive as exceptions: their status
    // shows only in the text, and the code is -1.
    const Case cases[] = {
        {"", false, true, 200, QString()},
        // A 200 is the service taking the file only with the answer naming it.
        {"notjson", false, false, 200, QStringLiteral("Unexpected answer from the service: no JSON, expected a JSON object")},
        {"empty", false, false, 200,
         QStringLiteral("Unexpected answer from the service: an empty answer, expected a JSON object")},
        {"notjson", true, false, 200, QStringLiteral("Unexpected answer from the service: no JSON, expected a JSON object")},
        {"409", false, true, 409, QStringLiteral("File is locked")},
        {"400", false, false, 400, QStringLiteral("File upload failed: Bad Request")},
        {"404", false, false, 404, QString()},
        {"503", false, false, -1, QStringLiteral("REST Exception: HTTP/1.1 503 Service Unavailable")},
        {"500", true, false, -1, QStringLiteral("Exception: HTTP/1.1 500 Internal Server Error")},
        {"409", true, true, 409, QStringLiteral("File is locked")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + (c.failedRoute ? " failed route" : ""));
        const std::string route = c.failedRoute ? "Files/PutFailedFile" : "Files/PostOrPutFile";
        // An empty fault means that the service gives its normal answer.
        if (*c.fault)
            service.Fail(route, c.fault);
        // Both outputs are reset in each round, so that a value left by the previous case cannot
        // pass for a result of this one.
        code = -1;
        fileID.clear();
        const bool result = c.failedRoute ? files.PutFailedFile(*file, code, error, fileID)
                                          : files.PostOrPutFile(*file, code, error, fileID);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(error, c.text);
        // An answer without "ID" leaves the local id.
        EXPECT_EQ(fileID, localID);
        // The last request recorded is the upload just made, so a call that sent nothing would
        // show an older request here.
        const auto sent = service.Requests().back();
        EXPECT_EQ(sent["params"]["markAsDone"], "true");
        EXPECT_EQ(sent["params"]["isFileChanged"], "false");
        EXPECT_EQ(nlohmann::json::parse(sent["body"].get<std::string>())["$typename"], "IBF_File");
    }
}

// The service sends back what was uploaded, under the id it lists the file with, and leaves the
// other files as they were.
TEST_F(FilesResourceTest, AnUploadedFileIsWhatTheServiceSendsNext)
{
    TRVXFiles files(session);
    ASSERT_TRUE(files.GetFile(QStringLiteral("FILE-1"), code, error)) << error.toStdString();
    ASSERT_TRUE(files.GetFile(QStringLiteral("FILE-2"), code, error)) << error.toStdString();
    // Positions 0 and 1 hold the answers from before the upload. Fetching both again adds
    // positions 2 and 3 to the same list.
    const QByteArray otherBefore = files.files[1];
    auto body = nlohmann::json::parse(files.files[0].toStdString());
    ASSERT_EQ(body.value("$typename", ""), "IBF_File");
    body["Marker"] = "as uploaded";
    // The id is sent without braces and in upper case, the form that LocalFileID gives for
    // uploads: "{f11e0001-...}" becomes "F11E0001-...".
    const QString id = QUuid::fromString(QString::fromStdString(body["ID"].get<std::string>())).toString(QUuid::WithoutBraces).toUpper();
    // Sent through the session directly, because the body carries a marker that was added to the
    // JSON by hand. The parameters are joined with "&", since the address from WithToken already
    // has a query.
    const auto answer = session.Send(TRVXMethod::Post,
                                     session.WithToken(QStringLiteral("Files/PostOrPutFile")) + QStringLiteral("&id=") + id
                                         + QStringLiteral("&markAsDone=true&isFileChanged=true"),
                                     {}, QByteArray::fromStdString(body.dump()));
    ASSERT_EQ(answer.status, 200);

    ASSERT_TRUE(files.GetFile(QStringLiteral("FILE-1"), code, error));
    ASSERT_TRUE(files.GetFile(QStringLiteral("FILE-2"), code, error));
    // The uploaded file is compared by its marker, since dump() may order the keys differently
    // from the text first received. The other file was not touched and must match byte for byte.
    EXPECT_EQ(nlohmann::json::parse(files.files[2].toStdString()).value("Marker", ""), "as uploaded");
    EXPECT_EQ(files.files[3], otherBefore);
}

}
