// Case files through the synchronisation job against the stand-in: two files downloaded with
// their photos and merged, many files stored whole without a write per file, local edits uploaded (done files leave the device, the others stay until
// their downloaded version replaces them), the failed-file route after a refused upload only, a
// locked file, one the service did not answer for (or answered with a page that is not its answer)
// and one it refused kept with its edits and sent on the next run, activity records without an
// answer logged and their files named, a
// file whose upload cannot be made kept while the others go up, a run that fails or is cut off after
// the upload leaving every file on the device, and a downloaded file naming a foreign class refused;
// what the service took in a try is not sent again when the upload or the activity records are
// repeated, an upload record owed goes out only in the session of its user, and a file made on the
// device goes up.
#include "SyncJobFixture.h"

#include "app/CaseEdits.h"
#include "app/SignInCredentials.h"
#include "cloud/PendingActivities.h"
#include "cloud/RVXFileActivities.h"
#include "cloud/RVXFiles.h"
#include "cloud/RVXPhotos.h"
#include "cloud/SyncJobStore.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <set>
#include <sqlite3.h>

namespace {

const std::vector<S> kDownload = {S::rvxssConnect, S::rvxssGetPrograms, S::rvxssGetFiles, S::rvxssGetPhotos,
                                  S::rvxssPostDownloadActivities, S::rvxssDisConnect};
const std::vector<S> kUpload = {S::rvxssConnect, S::rvxssPostPhotos, S::rvxssPostFiles, S::rvxssPostUploadActivities,
                                S::rvxssDisConnect};
// A whole synchronisation as the Synchronize screen runs it, without the catalogue and logos.
const std::vector<S> kRoundTrip = {S::rvxssConnect,          S::rvxssGetUser,       S::rvxssPostPhotos,
                                   S::rvxssPostFiles,        S::rvxssPostUploadActivities, S::rvxssGetDefinitions,
                                   S::rvxssGetPrograms,      S::rvxssGetFiles,      S::rvxssPostDownloadActivities,
                                   S::rvxssGetPhotos,        S::rvxssDisConnect};

// The service's file FILE-n as it sends it, but referring to an object of the named class.
std::string FileReferringTo(const std::string& typeName, int n = 2)
{
    const std::string reference = std::string(R"({"$reference":"single","class":"IBF_File","member":"Building",)")
                                  + R"("$id":"1","$typename":")" + typeName
                                  + R"(","key":"{0BADF00D-0000-4000-8000-000000000001}"})";
    return R"({"$typename":"IBF_File","ID":"{F11E000)" + std::to_string(n) + R"(-0000-4000-8000-000000000001}","FileID":"x",)"
           R"("ToDo":[)" + reference + "]}";
}

class SyncFilesTest : public SyncJobTest {
protected:
    std::shared_ptr<TIBF_File> FileOf(const QString& company)
    {
        for (const auto& file : Files())
            if (file->ClientInfo() && file->ClientInfo()->Company() == company)
                return file;
        return nullptr;
    }
    // The user renames the file's item, as on the inventory screen.
    void EditItem(const std::shared_ptr<TIBF_File>& file, const QString& name)
    {
        app.App().SetCurrentFile(file);
        file->Areas().At(0)->AreaItems().At(0)->SetName(name);
        app.App().SaveAnchor();
        app.App().SetCurrentFile(nullptr);
        ASSERT_TRUE(IsFileModified(*file));
    }
    std::vector<nlohmann::json> Uploads(const std::string& route = "POST Files/PostOrPutFile")
    {
        return service.Received(route);
    }
    // How often the file was offered to the upload route.
    int UploadsOf(const TIBF_File& file)
    {
        const auto uploads = Uploads();
        return int(std::count_if(uploads.begin(), uploads.end(), [&](const nlohmann::json& upload) {
            return upload["params"]["id"] == TRVXFiles::LocalFileID(file).toStdString();
        }));
    }
    // The file ids of the activity records sent, in order.
    QStringList ActivityFileIDs()
    {
        QStringList ids;
        for (const auto& record : Uploads("PUT FileActivities/Activity"))
            ids.append(QString::fromStdString(nlohmann::json::parse(record["body"].get<std::string>())["fileID"]));
        return ids;
    }
    // The upload records owed, as the store has them.
    std::vector<TPendingActivity> OwedRecords()
    {
        app.App().StartupObject().ReloadSettings();
        return PendingUploadActivities(*Settings()->SyncState());
    }
    static std::string ItemName(const nlohmann::json& upload)
    {
        const auto graph = nlohmann::json::parse(upload["body"].get<std::string>());
        return graph["Areas"][0]["AreaItems"][0]["Name"];
    }
    QStringList Photos() const
    {
        return QDir(app.documents.filePath(QStringLiteral("QIRA/Photos"))).entryList(QDir::Files, QDir::Name);
    }
    void ExpectNoFailure(const RecordedEvents& events)
    {
        EXPECT_TRUE(events.Matching(QStringLiteral("end")).filter(QStringLiteral("failed")).isEmpty())
            << events.lines.join(u'\n').toStdString();
        EXPECT_TRUE(lastError.isEmpty()) << lastError.toStdString();
    }
};

TEST_F(SyncFilesTest, DownloadsTwoFilesWithTheirPhotosAndMergesThemInPlace)
{
    const RecordedEvents events = Run(kDownload);
    ExpectNoFailure(events);
    // A long download counts its files.
    EXPECT_EQ(events.Matching(QStringLiteral("progress GetFiles")),
              (QStringList{"progress GetFiles ok: (1 of 2)", "progress GetFiles ok: (2 of 2)"}));
    const auto files = Files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]->ClientInfo()->Company(), "Harbor Bakery");
    EXPECT_EQ(files[1]->Areas().At(0)->AreaItems().At(0)->ItemCount(), NInt(4));
    ASSERT_TRUE(files[0]->_Program());
    EXPECT_EQ(files[0]->_Program()->Title(), "Small Business Lighting");
    for (const auto& file : files) {
        ASSERT_TRUE(GetFileState(*file));
        EXPECT_FALSE(GetFileState(*file)->MarkedAsDone());
    }
    EXPECT_TRUE(Settings()->SyncState()->IsFilesDownloaded());
    EXPECT_TRUE(Settings()->SyncState()->IsPhotosDownloaded());

    // The shop front both files show is fetched once; the draft's page is no photo or PDF.
    EXPECT_EQ(Photos(), (QStringList{"AGREEMENT-1.pdf", "AGREEMENT-2.pdf", "FRONT.jpg", "ITEM-1.jpg", "ITEM-2.jpg",
                                     "ORDER-1-1.jpg", "ORDER-1-2.jpg", "ORDER-2-1.jpg", "ORDER-2-2.jpg"}));
    EXPECT_EQ(Uploads("GET Photos/Photo").size(), 9u);
    EXPECT_TRUE(QImage(app.documents.filePath(QStringLiteral("QIRA/Photos/ITEM-1.jpg"))).width() == 24);

    const auto activities = Uploads("PUT FileActivities/Activity");
    ASSERT_EQ(activities.size(), 2u);
    const auto first = nlohmann::json::parse(activities[0]["body"].get<std::string>());
    EXPECT_EQ(first["fileID"], "FILE-1");
    EXPECT_EQ(first["activity"], 0);
    EXPECT_EQ(first["fileType"], "SiteAssessmentData");
    EXPECT_EQ(first["userID"], "{5C0FFEE0-1111-4222-8333-944455556666}");
    EXPECT_TRUE(first["ActivityDateTime"].get<std::string>().ends_with("Z"));

    // A second download updates the same entities: no second copies, the list objects kept.
    const auto area = files[0]->Areas().At(0);
    const size_t areas = app.Objects().FindAll<TIBF_Area>().size();
    const size_t items = app.Objects().FindAll<TIBF_AreaItem>().size();
    service.ClearRequests();
    ExpectNoFailure(Run({S::rvxssConnect, S::rvxssGetFiles, S::rvxssGetPhotos}));
    EXPECT_EQ(Files().size(), 2u);
    EXPECT_EQ(app.Objects().FindAll<TIBF_Area>().size(), areas);
    EXPECT_EQ(app.Objects().FindAll<TIBF_AreaItem>().size(), items);
    EXPECT_EQ(app.Objects().FindAll<TFOFileState>().size(), 2u);
    EXPECT_TRUE(Uploads("GET Photos/Photo").empty());
}

int CountCommit(void* commits)
{
    ++*static_cast<std::atomic<int>*>(commits);
    return 0;  // the commit goes ahead
}

// Many downloaded files are stored as one is: each copy of the first file holds what it holds under
// identities of its own, with a state of its own, and the merge writes them without a transaction
// per file (which rewrote every file merged before it).
TEST_F(SyncFilesTest, ManyDownloadedFilesAreStoredWholeWithoutAWritePerFile)
{
    constexpr int kCopies = 10;
    TRVXToken session(service.Address());
    int code = 0;
    QString error;
    ASSERT_TRUE(session.GetToken(StandIn::User(), StandIn::Password(), code, error)) << error.toStdString();
    TRVXFiles served(session);
    ASSERT_TRUE(served.GetFile(QStringLiteral("FILE-1"), code, error)) << error.toStdString();
    // The first file's own identities are "{F11E0001-...}"; a copy numbers them as a file of its own.
    const QString original = QString::fromUtf8(served.files[0]);
    auto copyNumber = [](int n) { return QStringLiteral("{F11E%1-").arg(n, 4, 10, QLatin1Char('0')); };
    nlohmann::json listed = nlohmann::json::parse(R"([{"id":"FILE-1","fileInfo":{"fileType":"SiteAssessmentData"}}])");
    for (int n = 3; n < 3 + kCopies; ++n) {
        const std::string id = "COPY-" + std::to_string(n);
        service.SetAnswer("Files/File?id=" + id, QString(original).replace(copyNumber(1), copyNumber(n)).toStdString());
        listed.push_back({{"id", id}, {"fileInfo", {{"fileType", "SiteAssessmentData"}}}});
    }
    service.SetAnswer("Files/AssignedFiles", listed.dump());

    std::atomic<int> commits = 0;
    sqlite3_commit_hook(LocalDB->dbConnection().Database().getHandle(), &CountCommit, &commits);
    ExpectNoFailure(Run({S::rvxssConnect, S::rvxssGetFiles}));
    sqlite3_commit_hook(LocalDB->dbConnection().Database().getHandle(), nullptr, nullptr);
    EXPECT_LT(commits.load(), kCopies);

    const auto files = Files();
    ASSERT_EQ(files.size(), size_t(1 + kCopies));
    static const QRegularExpression ownIdentity(QStringLiteral("\\{F11E\\d{4}-"), QRegularExpression::CaseInsensitiveOption);
    auto describe = [](const TIBF_File& file) { return DescribeGraph(file).join(u'\n').replace(ownIdentity, QStringLiteral("{F11E----")).toStdString(); };
    const std::string first = describe(*files[0]);
    EXPECT_NE(first.find("Harbor Bakery"), std::string::npos);
    for (int n = 1; n <= kCopies; ++n) {
        EXPECT_EQ(files[size_t(n)]->ID(), QUuid::fromString(copyNumber(n + 2) + QStringLiteral("0000-4000-8000-000000000001}")));
        EXPECT_EQ(describe(*files[size_t(n)]), first) << n;
        EXPECT_TRUE(GetFileState(*files[size_t(n)])) << n;
    }
    EXPECT_EQ(app.Objects().FindAll<TFOFileState>().size(), size_t(1 + kCopies));
}

// A file that does not arrive fails the stage after its repetition: nothing of the answer is
// merged and no file counts as downloaded.
TEST_F(SyncFilesTest, AFileThatDoesNotArriveMergesNothing)
{
    service.Fail("Files/File", "500", 4);
    const RecordedEvents events = Run({S::rvxssConnect, S::rvxssGetFiles, S::rvxssPostDownloadActivities});
    EXPECT_TRUE(events.lines.contains(
        "progress GetFiles -: The file Harbor Bakery, 1 Dock St (Site Assessment, file 1001) could not be downloaded: "
        "Exception: HTTP/1.1 500 Internal Server Error"))
        << events.lines.join(u'\n').toStdString();
    EXPECT_EQ(events.lines.last(), "end GetFiles after GetFiles failed");
    EXPECT_TRUE(Files().empty());
    EXPECT_TRUE(app.Objects().FindAll<TIBF_File>().empty());
    EXPECT_FALSE(Settings()->SyncState()->IsFilesDownloaded());
    EXPECT_TRUE(Uploads("PUT FileActivities/Activity").empty());
}

// The activity report may fail without stopping anything: the run ends as a success, so it
// must not carry the report's error text either.
// Activity records the service does not answer are failed records: each try is logged, each stage's
// end keeps why it failed (the session renewal before it does not wipe that), the stages stay
// ignorable, and the files whose records were not taken are named for the completion, a file that
// had nothing to send only for its record.
TEST_F(SyncFilesTest, ActivityRecordsWithoutAnAnswerAreLoggedAsFailedAndTheirFilesNamed)
{
    Run(kDownload);
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Sent edit"));
    service.ClearRequests();
    service.Fail("FileActivities/Activity", "close", 100);
    const RecordedEvents events = Run(kRoundTrip);
    EXPECT_EQ(lastFailure, TSyncFailure::None);
    EXPECT_TRUE(lastError.isEmpty()) << lastError.toStdString();
    for (const char* stage : {"PostUploadActivities", "PostDownloadActivities"}) {
        const QStringList told = events.Matching(QStringLiteral("progress %1 -").arg(stage));
        EXPECT_EQ(told.filter(QStringLiteral("Exception: REST request failed")).size(), 2) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("progress %1 -: Operation Failed repeatedly. Issue can be ignored. Continuing...").arg(stage)));
    }
    ASSERT_EQ(events.failedEnds.size(), 2) << events.lines.join(u'\n').toStdString();
    for (const QString& end : events.failedEnds)
        EXPECT_TRUE(end.contains(QStringLiteral("Activities: Exception: REST request failed"))) << end.toStdString();
    // Each stage's two tries stopped at its first record; the records of both files are named.
    EXPECT_EQ(Uploads("PUT FileActivities/Activity").size(), 4u);
    std::map<TSyncFileOutcome, QStringList> named;
    for (const auto& notice : lastNotices)
        named[notice.outcome].append(notice.file);
    named[TSyncFileOutcome::DownloadNotRecorded].sort();
    EXPECT_EQ(named[TSyncFileOutcome::DownloadNotRecorded],
              (QStringList{"Elm Street Laundry, 1 Dock St", "Harbor Bakery, 1 Dock St"}));
    EXPECT_EQ(named[TSyncFileOutcome::UploadNotRecorded], QStringList{"Elm Street Laundry, 1 Dock St"});
    EXPECT_EQ(named[TSyncFileOutcome::ActivityNotRecorded], QStringList{"Harbor Bakery, 1 Dock St"});
    EXPECT_EQ(lastNotices.size(), 4u);
    EXPECT_EQ(FileOf(QStringLiteral("Elm Street Laundry"))->Areas().At(0)->AreaItems().At(0)->Name(), "Sent edit");
}

// A done and changed file the service refuses twice: its copy goes to the failed files, it keeps its
// change and marks through the download of the same run, the other file goes up, the completion
// names it with the reason, and the next synchronisation offers it again.
TEST_F(SyncFilesTest, ARefusedFileKeepsItsChangeThroughTheDownloadAndIsOfferedAgain)
{
    Run(kDownload);
    const auto files = Files();
    const QString refused = files[0]->ClientInfo()->Company();
    const QString other = files[1]->ClientInfo()->Company();
    EditItem(files[0], QStringLiteral("Refused edit"));
    MarkFileAsDone(*files[0]);
    EditItem(files[1], QStringLiteral("Sent edit"));
    service.ClearRequests();
    service.Fail("Files/PostOrPutFile", "400", 2);

    const RecordedEvents events = Run(kRoundTrip);
    ExpectNoFailure(events);
    const auto failed = Uploads("POST Files/PutFailedFile");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(ItemName(failed[0]), "Refused edit");
    ASSERT_EQ(lastNotices.size(), 1u);
    EXPECT_EQ(lastNotices[0].outcome, TSyncFileOutcome::HandedToFailedFiles);
    EXPECT_EQ(lastNotices[0].reason, "Bad Request");
    EXPECT_TRUE(lastNotices[0].file.startsWith(refused)) << lastNotices[0].file.toStdString();
    // The stage line names the file as the completion does, with its type.
    EXPECT_TRUE(events.stageLines.contains(FileNoticeLabel(lastNotices[0])
                                           + QStringLiteral(": refused by the service (Bad Request); a copy goes to its failed files")))
        << events.stageLines.join(u'\n').toStdString();
    EXPECT_EQ(Uploads("PUT FileActivities/Activity").size(), 2u);  // the other file's upload and download
    ASSERT_EQ(Files().size(), 2u);
    const auto kept = FileOf(refused);
    EXPECT_EQ(kept->Areas().At(0)->AreaItems().At(0)->Name(), "Refused edit");
    EXPECT_TRUE(IsFileModified(*kept));
    EXPECT_TRUE(IsFileReadOnly(*kept));
    EXPECT_FALSE(IsFileModified(*FileOf(other)));

    service.ClearRequests();
    ExpectNoFailure(Run(kUpload));
    EXPECT_TRUE(lastNotices.empty());
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(ItemName(uploads[0]), "Refused edit");
    EXPECT_EQ(uploads[0]["params"]["markAsDone"], "true");
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(Files()[0]->ClientInfo()->Company(), other);
}

TEST_F(SyncFilesTest, APhotoAnswerThatIsNoPictureIsNotWritten)
{
    service.SetPhoto("ITEM-1.jpg", "<html>not a picture</html>");
    service.SetPhoto("AGREEMENT-2.pdf", std::string("\xFF\xD8\xFF\xE0", 4));
    ExpectNoFailure(Run(kDownload));
    EXPECT_EQ(Photos(), (QStringList{"AGREEMENT-1.pdf", "FRONT.jpg", "ITEM-2.jpg", "ORDER-1-1.jpg", "ORDER-1-2.jpg",
                                     "ORDER-2-1.jpg", "ORDER-2-2.jpg"}));
}

TEST_F(SyncFilesTest, UploadsAnEditedFileMarkedDoneAndRemovesItFromTheDevice)
{
    Run(kDownload);
    auto bakery = FileOf(QStringLiteral("Harbor Bakery"));
    EditItem(bakery, QStringLiteral("Troffer, relamped"));
    MarkFileAsDone(*bakery);
    service.ClearRequests();

    const RecordedEvents events = Run(kUpload);
    ExpectNoFailure(events);
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const QString bakeryID = TRVXFiles::LocalFileID(*bakery);
    EXPECT_EQ(uploads[0]["params"]["id"], bakeryID.toStdString());
    EXPECT_EQ(uploads[0]["params"]["markAsDone"], "true");
    EXPECT_EQ(uploads[0]["params"]["isFileChanged"], "true");
    EXPECT_EQ(ItemName(uploads[0]), "Troffer, relamped");

    // Every referred photo is offered; the service already holds them.
    EXPECT_EQ(Uploads("PUT Photos/Photo").size(), 9u);
    const auto activities = Uploads("PUT FileActivities/Activity");
    ASSERT_EQ(activities.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(activities[0]["body"].get<std::string>())["fileID"], bakeryID.toStdString());
    EXPECT_EQ(nlohmann::json::parse(activities[0]["body"].get<std::string>())["activity"], 1);

    // The done file leaves with its state; the laundry, not done, stays until its download.
    const auto files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->ClientInfo()->Company(), "Elm Street Laundry");
    EXPECT_EQ(app.Objects().FindAll<TIBF_File>().size(), 1u);
    EXPECT_EQ(app.Objects().FindAll<TFOFileState>().size(), 1u);
    EXPECT_EQ(Settings()->FileStates().Count(), 1);
    EXPECT_FALSE(app.Objects().Find<TIBF_File>(bakery->ID()));
}

// Only changed, the laundry goes up as changed; the bakery, neither done nor changed, is counted
// as sent without a request and given an upload activity under its own id. Both stay on the device,
// no longer marked as changed, until the download replaces them with the service's version.
TEST_F(SyncFilesTest, AChangedFileThatIsNotDoneGoesUpAsChangedAndStaysUntilItsDownload)
{
    Run(kDownload);
    auto laundry = FileOf(QStringLiteral("Elm Street Laundry"));
    EditItem(laundry, QStringLiteral("Dryer lights"));
    service.ClearRequests();
    ExpectNoFailure(Run(kUpload));
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["params"]["markAsDone"], "false");
    EXPECT_EQ(uploads[0]["params"]["isFileChanged"], "true");
    EXPECT_EQ(ItemName(uploads[0]), "Dryer lights");
    EXPECT_EQ(Uploads("PUT FileActivities/Activity").size(), 2u);
    ASSERT_EQ(Files().size(), 2u);
    laundry = FileOf(QStringLiteral("Elm Street Laundry"));
    EXPECT_EQ(laundry->Areas().At(0)->AreaItems().At(0)->Name(), "Dryer lights");
    EXPECT_FALSE(IsFileModified(*laundry));

    // Sent once: the next upload sends nothing; the download brings the service's copy in place.
    service.ClearRequests();
    ExpectNoFailure(Run({S::rvxssConnect, S::rvxssPostFiles, S::rvxssGetFiles}));
    EXPECT_TRUE(Uploads().empty());
    ASSERT_EQ(Files().size(), 2u);
    EXPECT_EQ(FileOf(QStringLiteral("Elm Street Laundry"))->Areas().At(0)->AreaItems().At(0)->Name(), "Dryer lights");
    EXPECT_EQ(app.Objects().FindAll<TIBF_File>().size(), 2u);
}

// A file the service no longer lists leaves the device at the download, unless it holds work the
// service has not received.
TEST_F(SyncFilesTest, AFileNoLongerListedLeavesAtTheDownloadUnlessItHoldsUnsentWork)
{
    Run(kDownload);
    EditItem(FileOf(QStringLiteral("Harbor Bakery")), QStringLiteral("Unsent edit"));
    service.SetAnswer("Files/AssignedFiles", "[]");
    ExpectNoFailure(Run({S::rvxssConnect, S::rvxssGetFiles}));
    const auto files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->ClientInfo()->Company(), "Harbor Bakery");
    EXPECT_EQ(files[0]->Areas().At(0)->AreaItems().At(0)->Name(), "Unsent edit");
    EXPECT_EQ(app.Objects().FindAll<TIBF_File>().size(), 1u);
    EXPECT_EQ(app.Objects().FindAll<TFOFileState>().size(), 1u);
}

// Refused twice, with a session renewal between, the file goes to the failed-file route; when
// that route fails as well, nothing is removed and the files after it are not tried.
TEST_F(SyncFilesTest, ARefusedUploadGoesToTheFailedFileRouteAndNothingIsLostWhenThatFailsToo)
{
    Run(kDownload);
    // The first file on the device is refused; the second is never offered.
    const auto files = Files();
    auto first = files[0];
    auto second = files[1];
    EditItem(first, QStringLiteral("First edit"));
    EditItem(second, QStringLiteral("Second edit"));

    service.ClearRequests();
    service.Fail("Files/PostOrPutFile", "400", 4);
    service.Fail("Files/PutFailedFile", "500", 2);
    RecordedEvents events = Run({S::rvxssConnect, S::rvxssPostFiles});
    EXPECT_TRUE(events.lines.contains("progress PostFiles -: File upload failed: Bad Request"))
        << events.lines.join(u'\n').toStdString();
    EXPECT_TRUE(events.lines.contains("progress PostFiles -: Retrying to send file"));
    const QString firstID = TRVXFiles::LocalFileID(*first);
    EXPECT_TRUE(events.lines.contains("progress PostFiles -: Retry failed for fileID: " + firstID
                                      + ". Posting to FailedFile controller. Error was: File upload failed: Bad Request"));
    EXPECT_EQ(events.lines.last(), "end PostFiles after PostFiles failed");
    // The session renewal between the attempts does not wipe out why the run stopped.
    EXPECT_EQ(lastError.toStdString(), "Exception: HTTP/1.1 500 Internal Server Error");
    // The run stopped at a file the service refused, not at an unreachable service.
    EXPECT_EQ(lastFailure, TSyncFailure::FileRefused);
    // The refused file, and the changed file the stopped run left unsent.
    ASSERT_EQ(lastNotices.size(), 2u);
    EXPECT_EQ(lastNotices[0].outcome, TSyncFileOutcome::Refused);
    EXPECT_EQ(lastNotices[0].reason, "Bad Request");
    EXPECT_EQ(lastNotices[1].outcome, TSyncFileOutcome::NotReached);
    EXPECT_EQ(lastNotices[1].id, second->ID());
    EXPECT_TRUE(events.lines.contains("progress PostFiles -: Posting to FailedFile controller failed with message: "
                                      "Exception: HTTP/1.1 500 Internal Server Error"));
    // The stage itself was repeated once after a renewal; the second file was never offered.
    EXPECT_EQ(Uploads().size(), 4u);
    for (const auto& upload : Uploads())
        EXPECT_EQ(upload["params"]["id"], firstID.toStdString());
    ASSERT_EQ(Files().size(), 2u);
    EXPECT_EQ(Files()[0]->Areas().At(0)->AreaItems().At(0)->Name(), "First edit");
    EXPECT_TRUE(IsFileModified(*Files()[0]));
    EXPECT_EQ(app.Objects().FindAll<TFOFileState>().size(), 2u);

    // The failed-file route takes a copy: the run goes on, the first file stays with its changes and
    // gets no upload activity.
    service.ClearFaults();
    service.ClearRequests();
    service.Fail("Files/PostOrPutFile", "400", 2);
    events = Run(kUpload);
    ExpectNoFailure(events);
    EXPECT_TRUE(events.lines.contains("progress PostFiles ok: Posting to FailedFile controller was successful"));
    const auto failed = Uploads("POST Files/PutFailedFile");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(ItemName(failed[0]), "First edit");
    const auto activities = Uploads("PUT FileActivities/Activity");
    ASSERT_EQ(activities.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(activities[0]["body"].get<std::string>())["fileID"],
              TRVXFiles::LocalFileID(*second).toStdString());
    // The completion names the refused file and where it went.
    ASSERT_EQ(lastNotices.size(), 1u);
    EXPECT_EQ(lastNotices[0].outcome, TSyncFileOutcome::HandedToFailedFiles);
    EXPECT_TRUE(lastNotices[0].file.startsWith(first->ClientInfo()->Company())) << lastNotices[0].file.toStdString();
    ASSERT_EQ(Files().size(), 2u);
    EXPECT_EQ(Files()[0]->Areas().At(0)->AreaItems().At(0)->Name(), "First edit");
    EXPECT_TRUE(IsFileModified(*Files()[0]));
}

// A file the service stored is not sent again when the upload is repeated or run again, whether it
// went up before the file that is refused (with its copy for the failed files) or after it: it
// loses its mark as soon as the service has it (marked done, it leaves the device then), a
// repetition of the stage sends only the files the service has not taken, and each file the
// service took gets one upload record: in that run, or, when the upload stops for good before
// the records go out, in the next one (also once the file has left the device), named until then
// as stored with its activity not yet recorded. A file after the one refused for good is not
// reached, and goes up next time. A record owed from an earlier run goes out before the files, so
// that a refusal that goes on run after run does not hold it back.
struct RepeatedUpload {
    const char* name;
    bool refusedFirst;
    int refusedTries;  // tries of the stage in which the refused file and its failed-file copy are refused
    bool takenDone = false;
    bool refusedAgain = false;  // the refusal goes on in the next run
};

class SyncRepeatedUploadTest : public SyncFilesTest, public ::testing::WithParamInterface<RepeatedUpload> {};

TEST_P(SyncRepeatedUploadTest, AFileTheServiceStoredIsNotSentAgain)
{
    const RepeatedUpload& row = GetParam();
    Run(kDownload);
    const auto files = Files();
    const auto refused = files[row.refusedFirst ? 0 : 1];
    const auto taken = files[row.refusedFirst ? 1 : 0];
    EditItem(refused, QStringLiteral("Refused edit"));
    EditItem(taken, QStringLiteral("Taken edit"));
    if (row.takenDone)
        MarkFileAsDone(*taken);
    service.ClearRequests();
    service.FailAfter(row.refusedFirst ? 0 : 1, "Files/PostOrPutFile", "400", 2 * row.refusedTries);
    service.Fail("Files/PutFailedFile", "500", row.refusedTries);

    RecordedEvents events = Run(kUpload);
    const bool refusedForGood = row.refusedTries == 2;
    // The upload stops at the file refused for good: a file after it is never offered.
    const bool takenInRun = !(refusedForGood && row.refusedFirst);
    EXPECT_EQ(lastFailure, refusedForGood ? TSyncFailure::FileRefused : TSyncFailure::None)
        << events.lines.join(u'\n').toStdString();
    EXPECT_EQ(UploadsOf(*taken), takenInRun ? 1 : 0);
    // Refused twice in each try of the stage, and taken by its last try when the refusal ends.
    EXPECT_EQ(UploadsOf(*refused), refusedForGood ? 4 : 3);
    const QString takenID = TRVXFiles::LocalFileID(*taken);
    const QString refusedID = TRVXFiles::LocalFileID(*refused);
    // Each file the service took has one upload record, in the order it was taken.
    QStringList records;
    if (!refusedForGood)
        records = row.refusedFirst ? QStringList{refusedID, takenID} : QStringList{takenID, refusedID};
    EXPECT_EQ(ActivityFileIDs(), records);
    std::vector<std::pair<TSyncFileOutcome, QUuid>> notices;
    for (const auto& notice : lastNotices)
        notices.emplace_back(notice.outcome, notice.id);
    using O = TSyncFileOutcome;
    const decltype(notices) expected =
        !refusedForGood ? decltype(notices){}
        : takenInRun    ? decltype(notices){{O::Refused, refused->ID()}, {O::UploadNotRecorded, taken->ID()}}
                        : decltype(notices){{O::Refused, refused->ID()}, {O::NotReached, taken->ID()}};
    EXPECT_EQ(notices, expected) << events.lines.join(u'\n').toStdString();
    const bool takenLeft = row.takenDone && takenInRun;
    ASSERT_EQ(Files().size(), takenLeft ? 1u : 2u);
    if (!takenLeft) {
        EXPECT_EQ(IsFileModified(*FileOf(taken->ClientInfo()->Company())), !takenInRun);
    }
    EXPECT_EQ(IsFileModified(*FileOf(refused->ClientInfo()->Company())), refusedForGood);

    service.ClearFaults();
    service.ClearRequests();
    if (row.refusedAgain) {
        // The refused file is the only one left to send, and is refused for good again: the record
        // owed from the earlier run still goes out, once, and is no longer named.
        service.Fail("Files/PostOrPutFile", "400", 4);
        service.Fail("Files/PutFailedFile", "500", 2);
        events = Run(kUpload);
        EXPECT_EQ(lastFailure, TSyncFailure::FileRefused);
        EXPECT_EQ(ActivityFileIDs(), QStringList{takenID}) << events.lines.join(u'\n').toStdString();
        ASSERT_EQ(lastNotices.size(), 1u);
        EXPECT_EQ(lastNotices[0].outcome, TSyncFileOutcome::Refused);
        EXPECT_EQ(lastNotices[0].id, refused->ID());
        service.ClearFaults();
        service.ClearRequests();
    }
    ExpectNoFailure(Run(kUpload));
    EXPECT_TRUE(lastNotices.empty());
    EXPECT_EQ(UploadsOf(*taken), takenInRun ? 0 : 1);
    EXPECT_EQ(UploadsOf(*refused), refusedForGood ? 1 : 0);
    // Every file has its one upload record of this run or the one it still owed.
    EXPECT_EQ(ActivityFileIDs().count(takenID), row.refusedAgain ? 0 : 1);
    EXPECT_EQ(ActivityFileIDs().count(refusedID), 1);
    // The record owed went out once: a file that stays gets only this run's record.
    service.ClearRequests();
    ExpectNoFailure(Run(kUpload));
    EXPECT_EQ(ActivityFileIDs().count(takenID), row.takenDone ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SyncRepeatedUploadTest,
    ::testing::Values(RepeatedUpload{"TakenFirstRefusedThroughTheRepetition", false, 2},
                      RepeatedUpload{"TakenFirstRefusedInTheFirstTry", false, 1},
                      RepeatedUpload{"RefusedFirstInTheFirstTry", true, 1},
                      RepeatedUpload{"TakenFirstMarkedDoneRefusedThroughTheRepetition", false, 2, true},
                      RepeatedUpload{"RefusedThroughTheRepetitionBeforeAFileMarkedDone", true, 2, true},
                      RepeatedUpload{"TakenFirstMarkedDoneRefusedIntoTheNextRun", false, 2, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Activity records with one the service does not record: a record that fails holds back the ones
// after it only when the failure is not its own (too many requests), a repetition of the stage sends
// only the records not recorded yet, and the files named as not recorded are exactly those whose
// record the service did not take, whether the record it took came before the one that failed or
// after it; they stay owed for the next run. A record the service refuses for good is named as
// refused, is no longer owed and holds up none after it; a time-out, "too early" or "too many
// requests" is no such refusal.
struct RecordFault {
    const char* name;
    int passing;         // records answered before the failures
    int failures;        // records that fail then
    QList<int> sent;     // the files whose records reach the service, in order (0: the first file)
    QList<int> missing;  // the files named as not recorded
    const char* fault = "500";
    QList<int> refused = {};  // of those, the files whose record the service refused for good
};

class SyncActivityRecordTest : public SyncFilesTest, public ::testing::WithParamInterface<RecordFault> {};

TEST_P(SyncActivityRecordTest, TheRepetitionSendsOnlyWhatWasNotRecordedAndCountsTruly)
{
    const RecordFault& row = GetParam();
    Run(kDownload);
    const auto files = Files();
    EditItem(files[0], QStringLiteral("First edit"));
    EditItem(files[1], QStringLiteral("Second edit"));
    service.ClearRequests();
    service.FailAfter(row.passing, "FileActivities/Activity", row.fault, row.failures);

    const RecordedEvents events = Run(kUpload);
    EXPECT_EQ(lastFailure, TSyncFailure::None);
    QStringList sent;
    for (int n : row.sent)
        sent.append(TRVXFiles::LocalFileID(*files[size_t(n)]));
    EXPECT_EQ(ActivityFileIDs(), sent) << events.lines.join(u'\n').toStdString();
    QStringList missing;
    QStringList owed;
    for (int n : row.missing) {
        missing.append(files[size_t(n)]->ClientInfo()->Company());
        if (!row.refused.contains(n))
            owed.append(TRVXFiles::LocalFileID(*files[size_t(n)]));
    }
    QStringList named;
    for (const auto& notice : lastNotices) {
        const bool refused = std::any_of(row.refused.begin(), row.refused.end(),
                                         [&](int n) { return files[size_t(n)]->ID() == notice.id; });
        EXPECT_EQ(notice.outcome, refused ? TSyncFileOutcome::ActivityRefused : TSyncFileOutcome::UploadNotRecorded);
        EXPECT_EQ(notice.reason, refused ? QStringLiteral("Bad Request") : QString());
        named.append(notice.file.section(u',', 0, 0));
    }
    EXPECT_EQ(named, missing);
    app.App().StartupObject().ReloadSettings();
    QStringList stillOwed;
    for (const auto& record : PendingUploadActivities(*Settings()->SyncState()))
        stillOwed.append(record.fileID);
    EXPECT_EQ(stillOwed, owed);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, SyncActivityRecordTest,
    ::testing::Values(RecordFault{"RecordedThenFailingInBothTries", 1, 2, {0, 1, 1}, {1}},
                      RecordFault{"RecordedThenFailingOnce", 1, 1, {0, 1, 1}, {}},
                      RecordFault{"FailingOnceThenRecorded", 0, 1, {0, 1, 0}, {}},
                      RecordFault{"FailingInBothTries", 0, 4, {0, 1, 0, 1}, {0, 1}},
                      RecordFault{"TooManyRequestsInBothTries", 0, 2, {0, 0}, {0, 1}, "429"},
                      RecordFault{"TimedOutOnce", 0, 1, {0, 1, 0}, {}, "408"},
                      RecordFault{"TooEarlyAfterARecord", 1, 2, {0, 1, 1}, {1}, "425"},
                      RecordFault{"RefusedForGoodThenTheNextRecorded", 0, 1, {0, 1}, {0}, "400", {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The service's ids of the user and the file of each activity record sent, in order.
std::vector<std::pair<std::string, std::string>> ActivityUsersAndFiles(StandIn& service)
{
    std::vector<std::pair<std::string, std::string>> sent;
    for (const auto& record : service.Received("PUT FileActivities/Activity")) {
        const auto body = nlohmann::json::parse(record["body"].get<std::string>());
        sent.emplace_back(body.value("userID", ""), body.value("fileID", ""));
    }
    return sent;
}

// An upload record belongs to the user whose run stored the file: another user's sign-in sends
// nothing of it, and it goes out, once, when its user signs in again.
// A record kept before records knew their user is the user's whom the store named when it was kept.
TEST_F(SyncFilesTest, AnOwedRecordGoesOutOnlyInTheSessionOfItsUser)
{
    Run(kDownload);
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Sent edit"));
    service.Fail("FileActivities/Activity", "500", 100);
    Run(kUpload);
    const std::string userA = Settings()->UserID().GetValueOrDefault().toStdString();
    ASSERT_FALSE(userA.empty());
    const auto storeAndReload = [&](const std::function<void(TFOSettings&)>& change) {
        const auto settings = Settings();
        change(*settings);
        app.Objects().SaveOrUpdate(settings);
        app.Objects().Flush();
        app.App().StartupObject().ReloadSettings();
    };
    std::set<std::string> owedOfA;
    storeAndReload([&](TFOSettings& settings) {
        auto owed = PendingUploadActivities(*settings.SyncState());
        for (const auto& record : owed) {
            EXPECT_EQ(record.userID.toStdString(), userA);
            owedOfA.insert(record.fileID.toStdString());
        }
        TPendingActivity kept = owed.front();
        kept.fileID = QStringLiteral("FILE-KEPT");
        kept.userID.clear();
        owed.push_back(kept);
        owedOfA.insert("FILE-KEPT");
        SetPendingUploadActivities(*settings.SyncState(), owed);
        // As a store from before records knew their user.
        settings.SyncState()->SetAreOwnersSettled(NBool());
    });
    ASSERT_EQ(owedOfA.size(), 3u);

    const std::string userB = "{B0000000-0000-4000-8000-00000000000B}";
    service.AddAccount("second-tech", "second-pass", userB);
    service.ClearFaults();
    storeAndReload([](TFOSettings& settings) {
        settings.SetUsername(QStringLiteral("second-tech"));
        settings.SetPassword(QStringLiteral("second-pass"));
    });
    // The device is the first user's while that user's work is unsent: the second user's run signs
    // out right after signing in, and neither the files nor their records go out.
    service.ClearRequests();
    const RecordedEvents events = Run(kUpload);
    EXPECT_EQ(lastFailure.kind, TSyncFailure::AnotherUsersWork);
    EXPECT_EQ(service.Routes(), (std::vector<std::string>{"POST Tokens/Token", "DELETE Tokens/Token"}));
    EXPECT_TRUE(lastNotices.empty()) << events.lines.join(u'\n').toStdString();
    std::set<std::string> stillOwed;
    for (const auto& record : OwedRecords()) {
        EXPECT_EQ(record.userID.toStdString(), userA);
        stillOwed.insert(record.fileID.toStdString());
    }
    EXPECT_EQ(stillOwed, owedOfA);

    service.ClearFaults();
    service.ClearRequests();
    storeAndReload([](TFOSettings& settings) {
        settings.SetUsername(StandIn::User());
        settings.SetPassword(StandIn::Password());
    });
    ExpectNoFailure(Run(kUpload));
    std::multiset<std::string> sentForA;
    for (const auto& [user, file] : ActivityUsersAndFiles(service)) {
        EXPECT_EQ(user, userA) << file;
        sentForA.insert(file);
    }
    EXPECT_EQ(sentForA, std::multiset<std::string>(owedOfA.begin(), owedOfA.end()));
    EXPECT_TRUE(OwedRecords().empty());
}

// A store that names no user (as an older store, or a clear of the device stopped half-way, leaves
// it) cannot tell whose its unsent work is: no user's sign-in takes it, neither the first nor the
// next, and nothing of it is sent under anybody's name. The work stays on the device as it is, and
// a record kept before it knew its user stays without one.
TEST_F(SyncFilesTest, UnsentWorkOnAStoreThatNamesNoUserGoesUpUnderNobodysName)
{
    Run(kDownload);
    const auto edited = FileOf(QStringLiteral("Elm Street Laundry"));
    EditItem(edited, QStringLiteral("Kept edit"));
    {
        const auto settings = Settings();
        TPendingActivity kept;
        kept.fileID = QStringLiteral("FILE-OLD");
        kept.fileType = QStringLiteral("SiteAssessmentData");
        kept.file = syncjob::NoticeOf(*edited, TSyncFileOutcome::ActivityNotRecorded);
        SetPendingUploadActivities(*settings->SyncState(), {kept});
        settings->SyncState()->SetAreOwnersSettled(NBool());
        settings->SetUserID(NString());
        settings->SetFullName(NString());
        app.Objects().SaveOrUpdate(settings);
        app.Objects().Flush();
    }
    service.AddAccount("second-tech", "second-pass", "{B0000000-0000-4000-8000-00000000000B}");
    for (const auto& [name, password] : {std::pair{QStringLiteral("second-tech"), QStringLiteral("second-pass")},
                                         {StandIn::User(), StandIn::Password()}}) {
        SCOPED_TRACE(name.toStdString());
        const auto settings = Settings();
        settings->SetUsername(name);
        settings->SetPassword(password);
        app.Objects().SaveOrUpdate(settings);
        app.Objects().Flush();
        service.ClearRequests();
        const RecordedEvents events = Run(kUpload);
        ASSERT_EQ(lastFailure.kind, TSyncFailure::AnotherUsersWork) << events.lines.join(u'\n').toStdString();
        // Told with someone to sign in as, not an empty name.
        EXPECT_FALSE(lastFailure.deviceUser.trimmed().isEmpty());
        EXPECT_NE(lastFailure.deviceUser, name);
        EXPECT_TRUE(Uploads().empty());
        EXPECT_TRUE(ActivityUsersAndFiles(service).empty());
        EXPECT_TRUE(service.Received("PUT Photos/Photo").empty());
        const auto owed = OwedRecords();
        ASSERT_EQ(owed.size(), 1u);
        EXPECT_EQ(owed[0].fileID, "FILE-OLD");
        EXPECT_TRUE(owed[0].userID.isEmpty());
        EXPECT_TRUE(Settings()->UserID().GetValueOrDefault().isEmpty());
        const auto kept = FileOf(QStringLiteral("Elm Street Laundry"));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->Areas().At(0)->AreaItems().At(0)->Name(), "Kept edit");
        EXPECT_TRUE(IsFileModified(*kept));
    }
}

// The store may hold its user's id in another form than the service's answer (lower case, without
// braces): that user's sign-in finds the work its own, and the run sends the edited file and the
// record owed.
struct UserIdForm {
    const char* name;
    QString (*form)(const QString& serviceForm);
};

class SyncUserIdFormTest : public SyncFilesTest, public ::testing::WithParamInterface<UserIdForm> {};

TEST_P(SyncUserIdFormTest, TheStoreUsersWorkGoesUpWhateverFormItsIdIsWrittenIn)
{
    Run(kDownload);
    const QString serviceForm = Settings()->UserID().GetValueOrDefault();
    const QString stored = GetParam().form(serviceForm);
    ASSERT_NE(stored, serviceForm);
    const auto file = FileOf(QStringLiteral("Elm Street Laundry"));
    EditItem(file, QStringLiteral("Edit under another form"));
    {
        const auto settings = Settings();
        settings->SetUserID(NString(stored));
        TPendingActivity owed;
        owed.fileID = QStringLiteral("FILE-OWED");
        owed.fileType = QStringLiteral("SiteAssessmentData");
        owed.file = syncjob::NoticeOf(*file, TSyncFileOutcome::UploadNotRecorded);
        owed.userID = stored;
        SetPendingUploadActivities(*settings->SyncState(), {owed});
        app.Objects().SaveOrUpdate(settings);
        app.Objects().Flush();
    }
    service.ClearRequests();
    const RecordedEvents events = Run(kUpload);
    ExpectNoFailure(events);
    ASSERT_EQ(Uploads().size(), 1u) << events.lines.join(u'\n').toStdString();
    EXPECT_EQ(ItemName(Uploads()[0]), "Edit under another form");
    const QStringList records = ActivityFileIDs();
    EXPECT_TRUE(records.contains(QStringLiteral("FILE-OWED"))) << records.join(u' ').toStdString();
    EXPECT_TRUE(records.contains(TRVXFiles::LocalFileID(*file))) << records.join(u' ').toStdString();
    EXPECT_TRUE(lastNotices.empty());
    EXPECT_TRUE(OwedRecords().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SyncUserIdFormTest,
    ::testing::Values(UserIdForm{"LowerCase", [](const QString& id) { return id.toLower(); }},
                      UserIdForm{"WithoutBraces", [](const QString& id) { return id.mid(1, id.size() - 2); }},
                      UserIdForm{"LowerCaseWithoutBraces",
                                 [](const QString& id) { return id.mid(1, id.size() - 2).toLower(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// An upload's record owed from an earlier run and the record of the file's next upload are each a
// try of their own: the older one failing once before the files holds back neither, and each
// reaches the service dated at its own upload, not at its sending.
TEST_F(SyncFilesTest, TwoRecordsOfOneFileEachReachTheServiceDatedAtTheirOwnUpload)
{
    Run(kDownload);
    const auto file = FileOf(QStringLiteral("Elm Street Laundry"));
    const std::string fileID = TRVXFiles::LocalFileID(*file).toStdString();
    EditItem(file, QStringLiteral("First edit"));
    service.Fail("FileActivities/Activity", "500", 100);
    const QDateTime firstStart = QDateTime::currentDateTimeUtc();
    Run(kUpload);
    const QDateTime firstEnd = QDateTime::currentDateTimeUtc();
    const auto owed = OwedRecords();
    ASSERT_EQ(std::count_if(owed.begin(), owed.end(),
                            [&](const TPendingActivity& record) { return record.fileID.toStdString() == fileID; }),
              1);
    service.ClearFaults();
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Second edit"));
    // The second run starts on a later clock time than the first ended.
    ASSERT_TRUE(WaitFor([&] { return QDateTime::currentDateTimeUtc() > firstEnd.addMSecs(5); }));
    service.Fail("FileActivities/Activity", "500", 1);
    service.ClearRequests();
    const QDateTime secondStart = QDateTime::currentDateTimeUtc();
    const RecordedEvents events = Run(kUpload);
    const QDateTime secondEnd = QDateTime::currentDateTimeUtc();
    const std::string log = events.lines.join(u'\n').toStdString();
    ExpectNoFailure(events);

    // The file's records as the service received them, with their dates. The run's first record (of
    // this file or the other one) failed; the service took the rest, so none stays owed.
    std::vector<QDateTime> before;
    std::vector<QDateTime> after;
    bool uploaded = false;
    for (const auto& request : service.Requests()) {
        const std::string route = request["method"].get<std::string>() + " " + request["route"].get<std::string>();
        if (route == "POST Files/PostOrPutFile" && request["params"]["id"] == fileID) {
            EXPECT_EQ(ItemName(request), "Second edit");
            uploaded = true;
        } else if (route == "PUT FileActivities/Activity") {
            const auto body = nlohmann::json::parse(request["body"].get<std::string>());
            if (body["fileID"] == fileID)
                (uploaded ? after : before)
                    .push_back(QDateTime::fromString(QString::fromStdString(body["ActivityDateTime"]), Qt::ISODateWithMs));
        }
    }
    ASSERT_TRUE(uploaded) << log;
    const auto within = [](const QDateTime& date, const QDateTime& from, const QDateTime& to) {
        return date.isValid() && from.addMSecs(-1) <= date && date <= to.addMSecs(1);
    };
    // The owed record, dated at the first upload, before the second upload or after it (when the
    // failure fell on it); the new record, dated at the second upload, after it; each sent until taken.
    std::vector<QDateTime> all = before;
    all.insert(all.end(), after.begin(), after.end());
    ASSERT_GE(all.size(), 2u) << log;
    ASSERT_LE(all.size(), 3u) << log;
    ASSERT_FALSE(after.empty()) << log;
    EXPECT_TRUE(within(after.back(), secondStart, secondEnd)) << after.back().toString(Qt::ISODateWithMs).toStdString();
    for (size_t i = 0; i + 1 < all.size(); ++i)
        EXPECT_TRUE(within(all[i], firstStart, firstEnd)) << all[i].toString(Qt::ISODateWithMs).toStdString();
    EXPECT_TRUE(OwedRecords().empty());
    EXPECT_TRUE(lastNotices.empty()) << log;
}

// Records owed from an earlier run go out before the files under lines of their own, not as the
// files' upload; each is a try of its own there, in the records' stage and in its repetition, and
// each still owed is named with why it was not recorded; the records' stage tells that it failed.
TEST_F(SyncFilesTest, RecordsOwedFromAnEarlierRunAreLoggedOnTheirOwnEachTriedAndToldWithTheirCause)
{
    Run(kDownload);
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Sent edit"));
    service.Fail("FileActivities/Activity", "500", 100);
    Run(kUpload);
    const auto owed = OwedRecords();
    ASSERT_EQ(owed.size(), 2u);

    service.ClearRequests();
    const RecordedEvents events = Run(kUpload);
    const QString log = events.lines.join(u'\n');
    const auto firstLine = [&](const QString& start) {
        return std::find_if(events.lines.begin(), events.lines.end(),
                            [&](const QString& line) { return line.startsWith(start); })
               - events.lines.begin();
    };
    const auto ownStep = firstLine(QStringLiteral("start PostUploadActivities after PostFiles"));
    const auto ownFailure = firstLine(QStringLiteral("progress PostUploadActivities -: ") + FileNoticeLabel(owed[0].file)
                                      + QStringLiteral(": its upload record was not recorded: "));
    const auto filesUpload = firstLine(QStringLiteral("progress PostFiles ok: (1 of 2)"));
    EXPECT_LT(ownStep, ownFailure) << log.toStdString();
    EXPECT_LT(ownFailure, filesUpload) << log.toStdString();
    EXPECT_LT(filesUpload, events.lines.size()) << log.toStdString();
    EXPECT_TRUE(events.Matching(QStringLiteral("progress PostFiles -")).isEmpty()) << log.toStdString();
    EXPECT_TRUE(events.Matching(QStringLiteral("end PostUploadActivities after PostFiles failed")).isEmpty());
    EXPECT_EQ(events.Matching(QStringLiteral("end PostUploadActivities after PostUploadActivities")),
              QStringList{QStringLiteral("end PostUploadActivities after PostUploadActivities failed")});
    // Both before the files, in the records' stage and in its repetition: the first one failing
    // holds back neither.
    const QStringList both{owed[0].fileID, owed[1].fileID};
    EXPECT_EQ(ActivityFileIDs(), both + both + both);
    ASSERT_EQ(lastNotices.size(), 2u);
    for (const auto& notice : lastNotices)
        EXPECT_EQ(notice.cause, TSyncCause(TSyncFailure::ServiceError, QStringLiteral("500 Internal Server Error")))
            << FileNoticeLabel(notice).toStdString();
    EXPECT_EQ(OwedRecords().size(), 2u);
}

// An upload the service takes while an earlier upload's record of the same file is still owed gets a
// record of its own, sent after it: the service records both uploads, the new one dated after the
// old one's record went out, and nothing stays owed.
TEST_F(SyncFilesTest, AnUploadGetsItsOwnRecordWhileAnEarlierOneOfItsFileIsOwed)
{
    Run(kDownload);
    const auto file = FileOf(QStringLiteral("Elm Street Laundry"));
    const std::string fileID = TRVXFiles::LocalFileID(*file).toStdString();
    EditItem(file, QStringLiteral("First edit"));
    service.Fail("FileActivities/Activity", "500", 100);
    Run(kUpload);
    const auto owed = OwedRecords();
    ASSERT_EQ(std::count_if(owed.begin(), owed.end(),
                            [&](const TPendingActivity& record) { return record.fileID.toStdString() == fileID; }),
              1);
    service.ClearFaults();
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Second edit"));
    service.ClearRequests();

    ExpectNoFailure(Run(kUpload));
    // The file's requests in order: its owed record, its upload, the upload's own record.
    std::vector<std::string> ofFile;
    std::vector<std::string> dates;
    for (const auto& request : service.Requests()) {
        const std::string route = request["method"].get<std::string>() + " " + request["route"].get<std::string>();
        if (route == "POST Files/PostOrPutFile" && request["params"]["id"] == fileID) {
            ofFile.push_back(ItemName(request));
        } else if (route == "PUT FileActivities/Activity") {
            const auto body = nlohmann::json::parse(request["body"].get<std::string>());
            if (body["fileID"] != fileID)
                continue;
            ofFile.push_back("upload record " + std::to_string(body["activity"].get<int>()));
            dates.push_back(body["ActivityDateTime"]);
        }
    }
    EXPECT_EQ(ofFile, (std::vector<std::string>{"upload record 1", "Second edit", "upload record 1"}));
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_LE(dates[0], dates[1]);
    EXPECT_TRUE(OwedRecords().empty());
    EXPECT_TRUE(lastNotices.empty());
}

// A file made on the device goes up at the next synchronisation, edited or not, also when an
// earlier version left it marked only as made here; it leaves the device only once the service
// holds it. When its upload does not go through, it stays, still made here, with a notice.
class SyncMadeHereTest : public SyncFilesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SyncMadeHereTest, AFileMadeOnTheDeviceGoesUpOrStaysWithANotice)
{
    const bool markedModified = GetParam();
    Run(kDownload);
    const auto program = app.Objects().FindAll<TIBF_Program>().front();
    const auto made = CaseEdits().CreateFile(program, QStringLiteral("On for 12 hours per day"), 4368, QString());
    app.App().SetCurrentFile(nullptr);
    ASSERT_TRUE(GetFileState(*made)->IsNewAndLocal().GetValueOrDefault());
    ASSERT_TRUE(IsFileModified(*made));
    if (!markedModified) {
        GetFileState(*made)->SetIsModified(false);
        app.App().SaveAnchor();
    }
    auto onDevice = [&] {
        for (const auto& file : Files())
            if (file->ID() == made->ID())
                return file;
        return std::shared_ptr<TIBF_File>();
    };

    service.ClearRequests();
    service.Fail("Files/PostOrPutFile", "500", 2);
    RecordedEvents events = Run(kRoundTrip);
    ExpectNoFailure(events);
    EXPECT_EQ(UploadsOf(*made), 2);
    ASSERT_EQ(lastNotices.size(), 1u);
    EXPECT_EQ(lastNotices[0].outcome, TSyncFileOutcome::NotSent);
    const auto kept = onDevice();
    ASSERT_TRUE(kept) << events.lines.join(u'\n').toStdString();
    EXPECT_TRUE(GetFileState(*kept)->IsNewAndLocal().GetValueOrDefault());

    service.ClearRequests();
    events = Run(kRoundTrip);
    ExpectNoFailure(events);
    EXPECT_TRUE(lastNotices.empty());
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["params"]["id"], TRVXFiles::LocalFileID(*made).toStdString());
    EXPECT_EQ(uploads[0]["params"]["isFileChanged"], "true");
    EXPECT_EQ(uploads[0]["params"]["markAsDone"], "false");
    EXPECT_EQ(nlohmann::json::parse(uploads[0]["body"].get<std::string>())["Operating_Schedules"][0]["Name"],
              "On for 12 hours per day");
    EXPECT_EQ(ActivityFileIDs().count(TRVXFiles::LocalFileID(*made)), 1);
    // The service holds it now; it does not list it among the user's open files, so it leaves.
    EXPECT_FALSE(onDevice());
    EXPECT_EQ(Files().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Marks, SyncMadeHereTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "MarkedModified" : "MadeHereOnly"; });

// A locked file is not taken by the service: it stays on the device with its edits and marks,
// the other file's transfer data is removed, and the next run sends it.
TEST_F(SyncFilesTest, ALockedFileKeepsItsEditsAndIsSentOnTheNextRun)
{
    Run(kDownload);
    auto bakery = FileOf(QStringLiteral("Harbor Bakery"));
    EditItem(bakery, QStringLiteral("Locked edit"));
    MarkFileAsDone(*bakery);
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Sent edit"));
    service.ClearRequests();
    service.Fail("Files/PostOrPutFile", "409", 1);

    RecordedEvents events = Run(kUpload);
    ExpectNoFailure(events);
    const auto kept = FileOf(QStringLiteral("Harbor Bakery"));
    ASSERT_TRUE(kept);
    ASSERT_EQ(lastNotices.size(), 1u);
    EXPECT_EQ(lastNotices[0].outcome, TSyncFileOutcome::Locked);
    // The stage line names the file as the completion does: two files may share a company.
    EXPECT_TRUE(events.lines.contains("progress PostFiles ok: " + FileNoticeLabel(lastNotices[0]) + ": File is locked"))
        << events.lines.join(u'\n').toStdString();
    EXPECT_EQ(lastNotices[0].file, QStringLiteral("Harbor Bakery, 1 Dock St"));
    EXPECT_EQ(lastNotices[0].number, kept->FileID());
    EXPECT_EQ(kept->Areas().At(0)->AreaItems().At(0)->Name(), "Locked edit");
    EXPECT_TRUE(IsFileModified(*kept));
    EXPECT_TRUE(IsFileReadOnly(*kept));
    EXPECT_FALSE(IsFileModified(*FileOf(QStringLiteral("Elm Street Laundry"))));
    EXPECT_EQ(app.Objects().FindAll<TFOFileState>().size(), 2u);
    EXPECT_EQ(Uploads("PUT FileActivities/Activity").size(), 1u);

    // A download in the same run does not replace the unsent edits, and says so naming the file.
    const QString label = FileNoticeLabel(lastNotices[0]);
    events = Run({S::rvxssConnect, S::rvxssGetFiles});
    ExpectNoFailure(events);
    EXPECT_TRUE(std::any_of(events.lines.begin(), events.lines.end(), [&](const QString& line) {
        return line.endsWith(label + QStringLiteral(": the changes on this device are not sent yet; the downloaded version is not taken"));
    })) << events.lines.join(u'\n').toStdString();
    EXPECT_EQ(FileOf(QStringLiteral("Harbor Bakery"))->Areas().At(0)->AreaItems().At(0)->Name(), "Locked edit");
    ASSERT_EQ(Files().size(), 2u);

    service.ClearRequests();
    ExpectNoFailure(Run(kUpload));
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(ItemName(uploads[0]), "Locked edit");
    EXPECT_EQ(uploads[0]["params"]["markAsDone"], "true");
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(Files()[0]->ClientInfo()->Company(), "Elm Street Laundry");
}

// No usable answer to the upload on any try (a server error, a dropped connection, a time-out, a
// session the service does not take) is no refusal of the document: both files stay with their
// changes and marks, none goes to the failed-file route, every line says why, the completion names
// them, and the next run sends each once.
class SyncUploadFaultTest : public SyncFilesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SyncUploadFaultTest, AFileWithoutAUsableAnswerStaysWithItsChangesAndGoesUpNextTime)
{
    Run(kDownload);
    auto bakery = FileOf(QStringLiteral("Harbor Bakery"));
    EditItem(bakery, QStringLiteral("Done edit"));
    MarkFileAsDone(*bakery);
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Open edit"));
    service.ClearRequests();
    service.Fail("Files/PostOrPutFile", GetParam(), 100);

    RecordedEvents events = Run(kRoundTrip);
    ExpectNoFailure(events);
    EXPECT_EQ(Uploads().size(), 4u);
    EXPECT_TRUE(Uploads("POST Files/PutFailedFile").empty());
    const QStringList told = events.Matching(QStringLiteral("progress PostFiles"));
    EXPECT_EQ(told.filter(QStringLiteral(": not sent, the changes stay on this device: ")).size(), 2)
        << told.join(u'\n').toStdString();
    for (const QString& line : told)
        EXPECT_FALSE(line.endsWith(QStringLiteral(": "))) << line.toStdString();
    ASSERT_EQ(lastNotices.size(), 2u);
    for (const auto& notice : lastNotices)
        EXPECT_EQ(notice.outcome, TSyncFileOutcome::NotSent);
    ASSERT_EQ(Files().size(), 2u);
    const auto done = FileOf(QStringLiteral("Harbor Bakery"));
    EXPECT_EQ(done->Areas().At(0)->AreaItems().At(0)->Name(), "Done edit");
    EXPECT_TRUE(IsFileReadOnly(*done));
    EXPECT_TRUE(IsFileModified(*done));
    const auto open = FileOf(QStringLiteral("Elm Street Laundry"));
    EXPECT_EQ(open->Areas().At(0)->AreaItems().At(0)->Name(), "Open edit");
    EXPECT_TRUE(IsFileModified(*open));

    service.ClearFaults();
    service.ClearRequests();
    events = Run(kRoundTrip);
    ExpectNoFailure(events);
    EXPECT_TRUE(lastNotices.empty());
    QStringList sent;
    for (const auto& upload : Uploads())
        sent.append(QString::fromStdString(ItemName(upload)));
    sent.sort();
    EXPECT_EQ(sent, (QStringList{"Done edit", "Open edit"}));
    // The service lists both files again: the device holds its copies, nothing marked.
    ASSERT_EQ(Files().size(), 2u);
    for (const auto& file : Files())
        EXPECT_FALSE(IsFileModified(*file) || IsFileReadOnly(*file)) << file->ClientInfo()->Company().toStdString();
    EXPECT_EQ(FileOf(QStringLiteral("Elm Street Laundry"))->Areas().At(0)->AreaItems().At(0)->Name(), "Open edit");
}

// "notjson" and "empty": a 200 whose body is not the service's answer naming the file (a page of a
// proxy or a captive portal) is no upload.
INSTANTIATE_TEST_SUITE_P(Answers, SyncUploadFaultTest, ::testing::Values("500", "close", "slow", "401", "notjson", "empty"));

// An expired session during the upload is named in every line, also when the failed-file route
// meets it after a refusal, so the run's "Failed:" says why.
TEST_F(SyncFilesTest, ASessionRefusedDuringTheUploadIsNamedInEveryLine)
{
    Run(kDownload);
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Open edit"));
    service.Fail("Files/PostOrPutFile", "400", 4);
    service.Fail("Files/PutFailedFile", "401", 4);
    const RecordedEvents events = Run(kUpload);
    const QString refused = QStringLiteral("The session was not accepted: the service answered 401 Unauthorized after a "
                                           "sign-in it had accepted");
    EXPECT_TRUE(events.lines.contains("progress PostFiles -: Posting to FailedFile controller failed with message: " + refused))
        << events.lines.join(u'\n').toStdString();
    EXPECT_EQ(lastError, refused);
    EXPECT_EQ(lastFailure, TSyncFailure::FileRefused);
    EXPECT_TRUE(IsFileModified(*FileOf(QStringLiteral("Elm Street Laundry"))));
}

// A run that fails after the upload leaves every file on the device as it was (the file sent keeps
// its changes, no longer marked: the service has them); each failed try is told with its reason;
// the next run without the fault sends nothing again and brings both files from the service once.
struct AfterUploadFault {
    const char* route;
    const char* kind;
    const char* reason;
    TSyncCause failure;
};

class SyncAfterUploadFaultTest : public SyncFilesTest, public ::testing::WithParamInterface<AfterUploadFault> {};

TEST_P(SyncAfterUploadFaultTest, LeavesEveryFileOnTheDevice)
{
    const AfterUploadFault& fault = GetParam();
    Run(kDownload);
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Sent edit"));
    std::map<QString, QStringList> before;
    for (const auto& file : Files())
        before[file->ClientInfo()->Company()] = DescribeGraph(*file);
    service.ClearRequests();
    service.Fail(fault.route, fault.kind, 100);

    const RecordedEvents events = Run(kRoundTrip);
    EXPECT_EQ(lastFailure, fault.failure);
    EXPECT_EQ(events.Matching(QStringLiteral("progress")).filter(QString::fromLatin1(fault.reason)).size(), 2)
        << events.lines.join(u'\n').toStdString();
    EXPECT_EQ(Uploads().size(), 1u);
    const auto files = Files();
    ASSERT_EQ(files.size(), 2u);
    for (const auto& file : files)
        EXPECT_EQ(DescribeGraph(*file), before[file->ClientInfo()->Company()]) << file->ClientInfo()->Company().toStdString();

    service.ClearFaults();
    service.ClearRequests();
    ExpectNoFailure(Run(kRoundTrip));
    EXPECT_TRUE(Uploads().empty());
    EXPECT_EQ(Uploads("GET Files/File").size(), 2u);
    ASSERT_EQ(Files().size(), 2u);
    EXPECT_EQ(FileOf(QStringLiteral("Elm Street Laundry"))->Areas().At(0)->AreaItems().At(0)->Name(), "Sent edit");
}

INSTANTIATE_TEST_SUITE_P(
    Stages, SyncAfterUploadFaultTest,
    ::testing::Values(
        AfterUploadFault{"ValueListTypes", "notjson", "Unexpected answer from the service: no JSON", TSyncFailure::UnusableAnswer},
        AfterUploadFault{"Files/AssignedFiles", "500", "500 Internal Server Error",
                         {TSyncFailure::ServiceError, "500 Internal Server Error"}},
        AfterUploadFault{"Files/File", "close", "REST request failed",
                         TSyncCause(TSyncFailure::Unreachable)
                             .WithDownload("Harbor Bakery, 1 Dock St (Site Assessment, file 1001)")}));

// Each failed exchange is read once, where it failed, as one cause: the stage line, the run's plain
// failure and the log's "Failed:" line name that cause and no other. A run that stops before the
// upload names the changed file it left on the device. Besides the stand-in's route faults (`route`
// and `kind`): "folder", the photo `route` on the device is a folder; "foreign", the service's answer
// `route` is a file that refers to an object of another kind.
struct ExchangeFault {
    const char* route;
    const char* kind;
    TSyncCause cause;
    const char* logged;  // what the log's "Failed:" line says
    bool renewed = true;  // the failed stage renews the session and is tried again
};

class SyncExchangeFaultTest : public SyncFilesTest, public ::testing::WithParamInterface<ExchangeFault> {
protected:
    void Arrange(const ExchangeFault& fault)
    {
        const std::string kind = fault.kind;
        if (kind == "folder") {
            const QString photo = app.documents.filePath(QStringLiteral("QIRA/Photos/") + QString::fromLatin1(fault.route));
            ASSERT_TRUE(QFile::remove(photo));
            ASSERT_TRUE(QDir().mkpath(photo));
        } else if (kind == "foreign") {
            // The route ends in the file's number.
            service.SetAnswer(fault.route, FileReferringTo("TFOSettings", fault.route[std::strlen(fault.route) - 1] - '0'));
        } else {
            service.Fail(fault.route, fault.kind, 100);
        }
    }
};

TEST_P(SyncExchangeFaultTest, IsToldAsItsOneCauseOnTheStageLineAndInTheLog)
{
    const ExchangeFault& fault = GetParam();
    Run(kDownload);
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Open edit"));
    Arrange(fault);

    QString plain;
    const RecordedEvents events = Run(kRoundTrip, [&](TRVXSyncThread& job) { plain = job.ErrorPlainText(); });
    const QString sentence = SyncFailureSentence(fault.cause);
    EXPECT_EQ(lastFailure, fault.cause) << SyncFailureSentence(lastFailure).toStdString();
    EXPECT_EQ(plain, sentence);
    EXPECT_TRUE(events.stageLines.contains(sentence)) << events.stageLines.join(u'\n').toStdString();
    ASSERT_FALSE(events.failedEnds.isEmpty());
    EXPECT_TRUE(events.failedEnds.last().contains(QString::fromLatin1(fault.logged))) << events.failedEnds.last().toStdString();
    for (const QString& end : events.failedEnds)
        EXPECT_FALSE(end.endsWith(QStringLiteral(": "))) << end.toStdString();
    EXPECT_EQ(!events.lines.filter(QStringLiteral("Renew token and retry operation...")).isEmpty(), fault.renewed)
        << events.lines.join(u'\n').toStdString();
    // No line blames what did not happen.
    for (TSyncFailure other : {TSyncFailure::Unreachable, TSyncFailure::SignInRefused, TSyncFailure::SessionRefused,
                               TSyncFailure::UnusableAnswer, TSyncFailure::Stopped}) {
        if (other == fault.cause.kind)
            continue;
        for (const QString& line : events.stageLines)
            EXPECT_FALSE(line.contains(SyncFailurePhrase(other), Qt::CaseInsensitive)) << line.toStdString();
    }
    for (const QString& line : events.lines) {
        EXPECT_FALSE(fault.cause.kind != TSyncFailure::SignInRefused && line.contains(kInvalidCredentialsText))
            << line.toStdString();
        // A transport's failure reads as words, not as the client's name for it.
        EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("REST request failed: \\w+$")))) << line.toStdString();
    }
    // Stopped before the upload (at a photo): the changed file is named as left on the device;
    // stopped after it: nothing is, the file went up.
    const bool beforeUpload = !fault.cause.photo.isEmpty();
    ASSERT_EQ(lastNotices.size(), beforeUpload ? 1u : 0u);
    if (beforeUpload) {
        EXPECT_EQ(lastNotices[0].outcome, TSyncFileOutcome::NotReached);
        EXPECT_TRUE(FileNoticeLabel(lastNotices[0]).startsWith(QStringLiteral("Elm Street Laundry"))) ;
        EXPECT_EQ(lastNotices[0].id, FileOf(QStringLiteral("Elm Street Laundry"))->ID());
    }
}

const TSyncCause kServerError(TSyncFailure::ServiceError, QStringLiteral("500 Internal Server Error"));

INSTANTIATE_TEST_SUITE_P(
    Causes, SyncExchangeFaultTest,
    ::testing::Values(
        ExchangeFault{"Files/AssignedFiles", "close", TSyncFailure::Unreachable,
                      "Exception: REST request failed: the connection broke before the whole answer arrived"},
        ExchangeFault{"Files/AssignedFiles", "slow", TSyncFailure::Unreachable,
                      "Exception: REST request failed: the service did not answer within 3 seconds"},
        ExchangeFault{"PUT Photos/Photo", "500", kServerError.WithPhoto(QStringLiteral("ITEM-1.jpg")),
                      "Photo ITEM-1.jpg: Exception: HTTP/1.1 500 Internal Server Error"},
        ExchangeFault{"Files/AssignedFiles", "404", {TSyncFailure::ServiceError, "404 Not Found"},
                      "The service answered 404 Not Found"},
        // Every token request is answered 200: the service refuses the session, not the password,
        // on the first file's download, which is named.
        ExchangeFault{"Files/File", "401",
                      TSyncCause(TSyncFailure::SessionRefused)
                          .WithDownload("Harbor Bakery, 1 Dock St (Site Assessment, file 1001)"),
                      "The session was not accepted: the service answered 401 Unauthorized after a sign-in it had "
                      "accepted"},
        ExchangeFault{"Files/AssignedFiles", "notjson", TSyncFailure::UnusableAnswer,
                      "Unexpected answer from the service: no JSON"},
        // An answer larger than the client takes is still told by its status.
        ExchangeFault{"Files/AssignedFiles", "huge200", TSyncFailure::UnusableAnswer,
                      "Exception: the answer (200 OK) is larger than 64 MB"},
        ExchangeFault{"Files/AssignedFiles", "huge500", kServerError, "Exception: HTTP/1.1 500 Internal Server Error"},
        // The device's own faults and a file that cannot be merged name what failed.
        // The device's fault is no reason to renew the session nor to try the photos again.
        ExchangeFault{"ITEM-1.jpg", "folder",
                      TSyncCause(TSyncFailure::PhotoUnreadable)
                          .WithPhoto("the photo of the note \"Photo ITEM-1.jpg\" in Harbor Bakery, 1 Dock St (Site "
                                     "Assessment, file 1001)"),
                      "ITEM-1.jpg\" cannot be read", false},
        // One file's improper answer: the file is named, the others are not blamed.
        ExchangeFault{"Files/File?id=FILE-2", "notjson",
                      TSyncCause(TSyncFailure::UnusableAnswer)
                          .WithDownload("Elm Street Laundry, 1 Dock St (Site Assessment, file 1002)"),
                      "The file Elm Street Laundry, 1 Dock St (Site Assessment, file 1002) could not be downloaded: "
                      "Unexpected answer from the service: no JSON"},
        // Not the file sent up in the run, which the service then answers with. It ends the run at once.
        ExchangeFault{"Files/File?id=FILE-1", "foreign",
                      {TSyncFailure::DownloadUnmergeable, {}, {"Harbor Bakery, 1 Dock St (Site Assessment, file 1001)"}},
                      "The file Harbor Bakery, 1 Dock St (Site Assessment, file 1001) cannot be merged: The document holds a TFOSettings",
                      false}),
    [](const auto& info) {
        std::string name = std::string(info.param.route) + "_" + info.param.kind;
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// A service error on a sign-in is no wrong password, whether it answers the sign-in that opens the
// run or the renewal before a stage's repetition, between the two tries of a file or after an
// activity record that failed: the password stays taken as right (nothing asks for it, the next
// start goes to Home), no request goes out without a token, the run stops with the service's answer
// to the sign-in as its one cause (told as a renewal's where it was one), the renewal is logged as
// the connect stage's start and end, and what the service took before still has its record owed.
struct SignInFault {
    const char* name;
    std::string route;  // fails once, before the renewal that the service then answers with 500
    bool storedBefore;  // the changed file was taken before the sign-in failed
};

class SyncSignInFaultTest : public SyncFilesTest, public ::testing::WithParamInterface<SignInFault> {};

TEST_P(SyncSignInFaultTest, IsNoWrongPasswordAndSendsNothingWithoutAToken)
{
    const SignInFault& row = GetParam();
    Run(kDownload);
    auto settings = Settings();
    settings->SyncState()->SetIsFirstSyncDone(true);
    app.Objects().SaveOrUpdate(settings);
    app.Objects().Flush();
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Open edit"));
    service.ClearRequests();
    if (row.route.empty()) {
        service.Fail("POST Tokens/Token", "500", 10);
    } else {
        service.Fail(row.route, "500");
        service.FailAfter(1, "POST Tokens/Token", "500", 10);
    }

    QString plain;
    const RecordedEvents events = Run(kRoundTrip, [&](TRVXSyncThread& job) { plain = job.ErrorPlainText(); });
    TSyncCause answered(TSyncFailure::ServiceError, QStringLiteral("500 Internal Server Error"));
    answered.renewal = !row.route.empty();
    const QString logged = QString::fromLatin1(answered.renewal ? "Signing in again failed: " : "")
                           + QStringLiteral("Exception: HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(lastFailure, answered) << events.lines.join(u'\n').toStdString();
    EXPECT_EQ(lastError, logged);
    EXPECT_EQ(plain, SyncFailureSentence(answered));
    EXPECT_EQ(events.failedEnds.last(),
              QStringLiteral("%1: ").arg(events.Matching(QStringLiteral("end")).last().section(u' ', 1, 1)) + logged);
    if (answered.renewal) {
        // The renewal's own lines: its start, and its end failed with the sign-in's answer.
        EXPECT_EQ(events.Matching(QStringLiteral("start Connect")).size(), 2) << events.lines.join(u'\n').toStdString();
        EXPECT_TRUE(events.failedEnds.contains(QStringLiteral("Connect: ") + logged)) << events.failedEnds.join(u'\n').toStdString();
    }
    for (const QString& line : events.lines)
        EXPECT_FALSE(line.contains(kInvalidCredentialsText)) << line.toStdString();
    for (const auto& request : service.Requests()) {
        if (request["route"] == "Tokens/Token" && request["method"] == "POST")
            continue;
        EXPECT_FALSE(request["params"].value("accessToken", std::string()).empty()) << request.dump();
    }
    // The sign-in after the failed one is the last request: nothing follows it, no sign-out either.
    ASSERT_FALSE(service.Routes().empty());
    EXPECT_EQ(service.Routes().back(), "POST Tokens/Token");
    EXPECT_TRUE(Settings()->IsUserAndPasswordCorrect());
    EXPECT_TRUE(StoredSignInCredentials(*Settings()));
    // The changed file stays with its changes, or, taken before, is named with its record owed.
    const auto open = FileOf(QStringLiteral("Elm Street Laundry"));
    EXPECT_EQ(IsFileModified(*open), !row.storedBefore);
    if (row.storedBefore) {
        // Each record still owed is named with it; one the service took before the renewal is not.
        const auto owed = OwedRecords();
        ASSERT_FALSE(owed.empty());
        for (const auto& record : owed)
            EXPECT_TRUE(std::any_of(lastNotices.begin(), lastNotices.end(), [&](const TSyncFileNotice& notice) {
                return notice.id == record.file.id && notice.outcome == record.file.outcome;
            })) << FileNoticeLabel(record.file).toStdString();
    } else {
        const auto named = std::find_if(lastNotices.begin(), lastNotices.end(),
                                        [&](const TSyncFileNotice& notice) { return notice.id == open->ID(); });
        ASSERT_NE(named, lastNotices.end());
        EXPECT_EQ(named->outcome, row.route == "Files/PostOrPutFile" ? TSyncFileOutcome::NotSent : TSyncFileOutcome::NotReached);
        // Not sent for want of a session: the failed sign-in is why, not the file's own answer.
        if (named->outcome == TSyncFileOutcome::NotSent)
            EXPECT_EQ(named->cause, answered);
    }

    app.App().StartupForAccountChange();
    ASSERT_FALSE(app.shown.views.empty());
    EXPECT_EQ(app.shown.views.back(), TViewEnum::Home);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, SyncSignInFaultTest,
    ::testing::Values(SignInFault{"TheFirstSignIn", "", false}, SignInFault{"TheRenewalBeforeARepetition", "Users/User", false},
                      SignInFault{"TheRenewalBetweenTheTriesOfAFile", "Files/PostOrPutFile", false},
                      SignInFault{"TheRenewalAfterAnActivityRecord", "FileActivities/Activity", true}),
    [](const auto& info) { return std::string(info.param.name); });

// An upload whose session the service refuses after a renewal it accepted keeps the file, and its
// notice names that cause.
TEST_F(SyncFilesTest, AnUploadWhoseSessionIsRefusedNamesThatCauseForItsFile)
{
    Run(kDownload);
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Open edit"));
    service.Fail("Files/PostOrPutFile", "401", 100);
    const RecordedEvents events = Run(kUpload);
    ASSERT_EQ(lastNotices.size(), 1u);
    EXPECT_EQ(lastNotices[0].outcome, TSyncFileOutcome::NotSent);
    EXPECT_EQ(lastNotices[0].cause, TSyncFailure::SessionRefused);
    EXPECT_TRUE(events.stageLines.filter(QStringLiteral(": not sent, the changes stay on this device: ")
                                         + SyncFailureSentence(TSyncFailure::SessionRefused))
                    .size()
                == 1)
        << events.stageLines.join(u'\n').toStdString();
    EXPECT_TRUE(IsFileModified(*FileOf(QStringLiteral("Elm Street Laundry"))));
}

// A store with no room for the downloaded files undoes their merge: the run ends as a full storage
// that names the files and says that the copies on the device are kept, as they are: the objects in
// memory (those the screens hold) show the device's copy again, a later save does not write the
// service's version over it, and the next synchronisation downloads it.
TEST_F(SyncFilesTest, AFullStorageDuringTheDownloadNamesTheFilesAndKeepsTheDevicesCopies)
{
    Run(kDownload);
    // The service's copy of a file gets a name too long for the store's last free room.
    const auto signIn = service.control->Post(
        "/rvx/v1/Tokens/Token", nlohmann::json{{"userName", "fieldtech"}, {"passWord", "field-pass"}}.dump(), "application/json");
    ASSERT_TRUE(signIn);
    const std::string token = nlohmann::json::parse(signIn->body)["token"];
    const auto copy = service.control->Get(("/rvx/v1/Files/File?id=FILE-2&accessToken=" + httplib::detail::encode_query_param(token)).c_str());
    ASSERT_TRUE(copy);
    auto graph = nlohmann::json::parse(copy->body);
    const std::string serviceName = "Renamed on the service " + std::string(200000, 'x');
    graph["Areas"][0]["AreaItems"][0]["Name"] = serviceName;
    service.SetAnswer("Files/File?id=FILE-2", graph.dump());
    // What the screens hold: the anchor with its files and their items, as loaded now.
    const auto anchor = std::static_pointer_cast<TIBF_UserExtension>(app.App().StartupObject().AnchorObject());
    const auto itemNames = [&] {
        QStringList names;
        for (const auto& file : anchor->TransferFiles().ToVector())
            for (const auto& area : file->Areas().ToVector())
                for (const auto& item : area->AreaItems().ToVector())
                    names.append(item->Name());
        return names;
    };
    const QStringList before = itemNames();
    ASSERT_FALSE(before.contains(QString::fromStdString(serviceName)));
    service.ClearRequests();

    db::Connection& store = LocalDB->dbConnection();
    const int pages = store.Database().execAndGet("PRAGMA page_count").getInt();
    store.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    QString plain;
    Run({S::rvxssConnect, S::rvxssGetFiles, S::rvxssPostDownloadActivities},
        [&](TRVXSyncThread& job) { plain = job.ErrorPlainText(); });
    store.Execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    EXPECT_EQ(lastFailure.kind, TSyncFailure::DownloadStorageFull) << lastError.toStdString();
    ASSERT_EQ(lastFailure.files.size(), 2);
    EXPECT_EQ(plain, QStringLiteral("The storage of this device is full: the downloaded files %1 could not be stored, "
                                    "and any copies of them already on this device are kept.")
                         .arg(lastFailure.files.join(QStringLiteral("; "))));
    EXPECT_EQ(lastFailure.files.filter(QStringLiteral("Elm Street Laundry")).size(), 1);
    EXPECT_TRUE(Uploads("PUT FileActivities/Activity").empty());
    // Before any reload: the objects in memory are the device's copies.
    EXPECT_EQ(itemNames(), before);
    EXPECT_EQ(anchor, app.App().StartupObject().AnchorObject());
    for (const auto& file : anchor->TransferFiles().ToVector())
        EXPECT_FALSE(app.Objects().IsObjectChanged(*file)) << file->ClientInfo()->Company().toStdString();
    // An ordinary save writes nothing of the service's version.
    app.App().SaveAnchor();
    QStringList stored;
    for (const auto& file : Files())
        for (const auto& area : file->Areas().ToVector())
            for (const auto& item : area->AreaItems().ToVector())
                stored.append(item->Name());
    EXPECT_EQ(stored, before);

    // With room again, the next synchronisation downloads it, with its record.
    service.ClearRequests();
    ExpectNoFailure(Run(kDownload));
    const auto laundry = FileOf(QStringLiteral("Elm Street Laundry"));
    QStringList names;
    for (const auto& area : laundry->Areas().ToVector())
        for (const auto& item : area->AreaItems().ToVector())
            names.append(item->Name());
    EXPECT_TRUE(names.contains(QString::fromStdString(serviceName)));
    EXPECT_EQ(Uploads("PUT FileActivities/Activity").size(), 2u);
}

// A file whose upload cannot be made on the device (a damaged history text) is reported and kept
// with its work; the other file still goes up and the run goes on.
TEST_F(SyncFilesTest, AFileThatCannotBeMadeIntoItsUploadStaysAndTheOthersGoUp)
{
    Run(kDownload);
    auto bakery = FileOf(QStringLiteral("Harbor Bakery"));
    EditItem(bakery, QStringLiteral("Damaged edit"));
    app.App().SetCurrentFile(bakery);
    bakery->Areas().At(0)->SetHistory(NString(QStringLiteral("{damaged")));
    app.App().SaveAnchor();
    app.App().SetCurrentFile(nullptr);
    EditItem(FileOf(QStringLiteral("Elm Street Laundry")), QStringLiteral("Sent edit"));
    service.ClearRequests();

    const RecordedEvents events = Run(kUpload);
    ExpectNoFailure(events);
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(ItemName(uploads[0]), "Sent edit");
    const auto kept = FileOf(QStringLiteral("Harbor Bakery"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Areas().At(0)->AreaItems().At(0)->Name(), "Damaged edit");
    EXPECT_TRUE(IsFileModified(*kept));
    ASSERT_EQ(lastNotices.size(), 1u);
    EXPECT_EQ(lastNotices[0].outcome, TSyncFileOutcome::NotPrepared);
    EXPECT_FALSE(events.Matching("progress PostFiles ok: " + FileNoticeLabel(lastNotices[0]) + ": not sent: ").isEmpty())
        << events.lines.join(u'\n').toStdString();
}

// A downloaded graph may name only classes that belong to a case file: a reference that would
// create a settings row (or an anchor) refuses the file, and the run ends naming it.
TEST_F(SyncFilesTest, ADownloadedFileNamingAForeignClassIsRefused)
{
    const std::pair<const char*, const char*> foreigners[] = {{"TFOSettings", "TFOSettings"},
                                                              {"IBF_UserExtension", "TIBF_UserExtension"}};
    for (const auto& [foreign, className] : foreigners) {
        SCOPED_TRACE(foreign);
        service.SetAnswer("Files/File?id=FILE-2", FileReferringTo(foreign));
        app.App().StartupObject().CheckAnchorObject();
        const qint64 settingsRows = app.Objects().Count(TFOSettings::StaticClassInfo());
        const qint64 anchors = app.Objects().Count(TIBF_UserExtension::StaticClassInfo());
        const RecordedEvents events = Run({S::rvxssConnect, S::rvxssGetFiles, S::rvxssPostDownloadActivities});
        EXPECT_EQ(lastError, QStringLiteral("The file Elm Street Laundry, 1 Dock St (Site Assessment, file 1002) cannot be "
                                            "merged: The document holds a %1, which is not accepted here").arg(QString::fromLatin1(className)));
        EXPECT_EQ(events.lines.last(), "end GetFiles after Connect failed") << events.lines.join(u'\n').toStdString();
        EXPECT_EQ(app.Objects().Count(TFOSettings::StaticClassInfo()), settingsRows);
        EXPECT_EQ(app.Objects().Count(TIBF_UserExtension::StaticClassInfo()), anchors);
        // What was merged before the refused file stays.
        ASSERT_EQ(Files().size(), 1u);
        EXPECT_EQ(Files()[0]->ClientInfo()->Company(), "Harbor Bakery");
    }
}

}
