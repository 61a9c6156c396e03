// A file's life through the synchronisation job against the stand-in: a done file leaving the device
// takes only what no other file uses (a client record the service sent with two files stays with
// the other, which goes up with it; a change of it not yet taken survives the other's download, and
// each file goes up alone); an item made on the device stays newly created until the
// service has taken its file, so that one removed after a refused upload is never sent; a photo
// file that another file's note still shows survives the removal of a note and goes up.
#include "SyncJobFixture.h"

#include "app/CaseEdits.h"
#include "cloud/PendingActivities.h"
#include "model/json/AreaItemNotes.h"
#include "model/json/StageModels.h"

#include <optional>

namespace filelife {

const std::vector<S> kDownload = {S::rvxssConnect, S::rvxssGetPrograms, S::rvxssGetFiles, S::rvxssGetPhotos,
                                  S::rvxssPostDownloadActivities, S::rvxssDisConnect};
const std::vector<S> kUpload = {S::rvxssConnect, S::rvxssPostPhotos, S::rvxssPostFiles, S::rvxssPostUploadActivities,
                                S::rvxssDisConnect};

class SyncFileLifeTest : public SyncJobTest {
protected:
    // The service's file as it sends it now.
    nlohmann::json ServedFile(const std::string& id)
    {
        const auto signIn = service.control->Post("/rvx/v1/Tokens/Token",
                                                  nlohmann::json{{"userName", StandIn::User().toStdString()},
                                                                 {"passWord", StandIn::Password().toStdString()}}
                                                      .dump(),
                                                  "application/json");
        EXPECT_TRUE(signIn);
        const std::string token = nlohmann::json::parse(signIn->body)["token"];
        const auto served = service.control->Get(
            ("/rvx/v1/Files/File?id=" + id + "&accessToken=" + httplib::detail::encode_query_param(token)).c_str());
        EXPECT_TRUE(served && served->status == 200);
        return nlohmann::json::parse(served->body);
    }
    std::shared_ptr<TIBF_File> FileWithID(const QUuid& id)
    {
        for (const auto& file : Files())
            if (file->ID() == id)
                return file;
        return nullptr;
    }
    // The uploads of the file, as the service received them.
    std::vector<nlohmann::json> UploadsOf(const TIBF_File& file)
    {
        std::vector<nlohmann::json> bodies;
        for (const auto& upload : service.Received("POST Files/PostOrPutFile"))
            if (upload["params"]["id"] == file.ID().toString(QUuid::WithoutBraces).toUpper().toStdString())
                bodies.push_back(nlohmann::json::parse(upload["body"].get<std::string>()));
        return bodies;
    }
    void ExpectNoFailure(const RecordedEvents& events)
    {
        EXPECT_TRUE(events.Matching(QStringLiteral("end")).filter(QStringLiteral("failed")).isEmpty())
            << events.lines.join(u'\n').toStdString();
        EXPECT_TRUE(lastError.isEmpty()) << lastError.toStdString();
    }
    // The user renames the file's first item, as on the inventory screen.
    void Edit(const std::shared_ptr<TIBF_File>& file, const QString& name)
    {
        app.App().SetCurrentFile(file);
        file->Areas().At(0)->AreaItems().At(0)->SetName(name);
        app.App().SaveAnchor();
        app.App().SetCurrentFile(nullptr);
        ASSERT_TRUE(IsFileModified(*file));
    }
};

// Which of the two files sharing the client record is done and leaves: the first merged, or the
// last, whose client record names it as its file.
class SyncSharedClientTest : public SyncFileLifeTest, public ::testing::WithParamInterface<int> {};

TEST_P(SyncSharedClientTest, ADoneFileLeavesTheClientRecordItSharesToTheOtherFileWhichGoesUpWithIt)
{
    auto second = ServedFile("FILE-2");
    const auto first = ServedFile("FILE-1");
    second["ClientInfo"]["ID"] = first["ClientInfo"]["ID"];
    second["ClientInfo"]["Company"] = first["ClientInfo"]["Company"];
    service.SetAnswer("Files/File?id=FILE-2", second.dump());
    ExpectNoFailure(Run(kDownload));
    ASSERT_EQ(Files().size(), 2u);
    ASSERT_EQ(app.Objects().FindAll<TIBF_ClientInfo>().size(), 1u);

    const size_t doneIndex = size_t(GetParam());
    const auto done = Files()[doneIndex];
    const auto open = Files()[1 - doneIndex];
    Edit(done, QStringLiteral("Done edit"));
    MarkFileAsDone(*done);
    Edit(open, QStringLiteral("Open edit"));
    service.ClearRequests();

    ExpectNoFailure(Run(kUpload));
    // The service took both; nothing is told as not sent and no record stays owed.
    EXPECT_TRUE(lastNotices.empty()) << (lastNotices.empty() ? std::string() : FileNoticeLabel(lastNotices[0]).toStdString());
    EXPECT_TRUE(PendingUploadActivities(*Settings()->SyncState()).empty());
    ASSERT_EQ(UploadsOf(*done).size(), 1u);
    const auto openUploads = UploadsOf(*open);
    ASSERT_EQ(openUploads.size(), 1u);
    EXPECT_EQ(openUploads[0]["ClientInfo"]["Company"], "Harbor Bakery");

    const auto files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->ID(), open->ID());
    ASSERT_TRUE(files[0]->ClientInfo());
    EXPECT_EQ(files[0]->ClientInfo()->Company(), "Harbor Bakery");
    EXPECT_EQ(files[0]->ClientInfo()->_File()->ID(), open->ID());
    EXPECT_FALSE(app.Objects().Find<TIBF_File>(done->ID()));

    // The next run sends nothing again.
    service.ClearRequests();
    ExpectNoFailure(Run(kUpload));
    EXPECT_TRUE(service.Received("POST Files/PostOrPutFile").empty());
}

INSTANTIATE_TEST_SUITE_P(DoneFile, SyncSharedClientTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "FirstMerged" : "LastMerged"; });

// A change of the shared client made for one file, not yet taken by the service, meets a download of
// the other file either in the run whose upload of the changed file is refused (after it) or in a
// run before that upload. Either way the device keeps what was typed, the log tells the service's
// values it did not take, and every upload of the changed file carries that value and its own file
// alone, although the other file's download links the client record to that file.
class SyncSharedClientChangeTest : public SyncFileLifeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SyncSharedClientChangeTest, SurvivesTheOtherFilesDownloadAndGoesUpWithItsOwnFileOnly)
{
    const bool downloadFirst = GetParam();
    auto first = ServedFile("FILE-1");
    auto second = ServedFile("FILE-2");
    second["ClientInfo"]["ID"] = first["ClientInfo"]["ID"];
    second["ClientInfo"]["Company"] = first["ClientInfo"]["Company"];
    for (auto* served : {&first, &second})
        (*served)["ClientInfo"]["PhoneCell"] = "617-555-0100";
    service.SetAnswer("Files/File?id=FILE-1", first.dump());
    service.SetAnswer("Files/File?id=FILE-2", second.dump());
    ExpectNoFailure(Run(kDownload));
    ASSERT_EQ(app.Objects().FindAll<TIBF_ClientInfo>().size(), 1u);
    // The record links to the file merged last; the other file's download links it to that one.
    const auto files = Files();
    const auto changed = files[0]->ClientInfo()->_File();
    ASSERT_TRUE(changed);
    const auto other = files[0]->ID() == changed->ID() ? files[1] : files[0];
    const QString typed = QStringLiteral("617-555-0199");
    app.App().SetCurrentFile(changed);
    changed->ClientInfo()->SetPhoneCell(typed);
    ASSERT_TRUE(CaseEdits().StoreClientInfo(changed, *changed->ClientInfo()));
    app.App().SetCurrentFile(nullptr);
    ASSERT_TRUE(IsFileModified(*changed));

    const auto expectOwnFileWithTyped = [&](const nlohmann::json& body) {
        EXPECT_EQ(body["ClientInfo"]["PhoneCell"], typed.toStdString());
        EXPECT_EQ(body["ClientInfo"]["File"], (nlohmann::json{{"$ref", 1}}));
        const std::string otherFile = other->ID().toString(QUuid::WithoutBraces).toUpper().toStdString();
        EXPECT_EQ(QString::fromStdString(body.dump()).toUpper().toStdString().find(otherFile), std::string::npos)
            << body.dump().size();
    };
    const auto expectKeptAndTold = [&](const RecordedEvents& events) {
        EXPECT_EQ(FileWithID(changed->ID())->ClientInfo()->PhoneCell(), typed);
        EXPECT_TRUE(IsFileModified(*FileWithID(changed->ID())));
        EXPECT_EQ(app.Objects().FindAll<TIBF_File>().size(), 2u);
        const QStringList told = events.Matching(QStringLiteral("progress GetFiles ok: ")).filter(QStringLiteral("client record"));
        ASSERT_EQ(told.size(), 1) << events.lines.join(u'\n').toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("keeps the changes made on this device, which are not sent yet; "
                                                    "the service's values of PhoneCell are not taken")))
            << told[0].toStdString();
    };
    const std::vector<S> refusedThenDownloaded = {S::rvxssConnect,  S::rvxssPostPhotos, S::rvxssPostFiles,
                                                  S::rvxssPostUploadActivities, S::rvxssGetPrograms,
                                                  S::rvxssGetFiles, S::rvxssPostDownloadActivities, S::rvxssDisConnect};
    if (downloadFirst)
        expectKeptAndTold(Run(kDownload));
    service.ClearRequests();
    service.Fail("Files/PostOrPutFile", "400", 2);
    const RecordedEvents refusedRun = Run(downloadFirst ? kUpload : refusedThenDownloaded);
    const auto refused = service.Received("POST Files/PostOrPutFile");
    ASSERT_EQ(refused.size(), 2u);
    const auto failed = service.Received("POST Files/PutFailedFile");
    ASSERT_EQ(failed.size(), 1u);
    for (const auto& upload : {refused[0], failed[0]})
        expectOwnFileWithTyped(nlohmann::json::parse(upload["body"].get<std::string>()));
    if (!downloadFirst)
        expectKeptAndTold(refusedRun);

    service.ClearRequests();
    ExpectNoFailure(Run(kUpload));
    const auto sent = UploadsOf(*changed);
    ASSERT_EQ(sent.size(), 1u);
    expectOwnFileWithTyped(sent[0]);
    // Taken: the next download brings the service's copy, and no other file inside it.
    ExpectNoFailure(Run(kDownload));
    EXPECT_FALSE(IsFileModified(*FileWithID(changed->ID())));
    EXPECT_EQ(app.Objects().FindAll<TIBF_File>().size(), 2u);
    EXPECT_EQ(Files().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Order, SyncSharedClientChangeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "DownloadThenRefusedUpload" : "RefusedUploadThenDownload"; });

// A service copy of a file that carries another file whole inside its client record (as uploads once
// sent it) brings only its own file: on an empty device the other file is no row that no list shows,
// and the client record links to the file downloaded.
TEST_F(SyncFileLifeTest, AnotherFileInsideADownloadedClientRecordMakesNoRow)
{
    auto carried = ServedFile("FILE-2");
    // Numbered after the carrying document's objects, as a writer numbers one document.
    const std::function<void(nlohmann::json&)> renumber = [&](nlohmann::json& value) {
        if (value.is_object()) {
            for (const char* key : {"$id", "$ref"})
                if (value.contains(key) && value[key].is_number_integer())
                    value[key] = value[key].get<int>() + 1000;
            value.erase("$selfcontained");
        }
        if (value.is_structured())
            for (auto& element : value)
                renumber(element);
    };
    renumber(carried);
    auto carrying = ServedFile("FILE-1");
    carrying["ClientInfo"]["File"] = carried;
    service.SetAnswer("Files/File?id=FILE-1", carrying.dump());
    service.SetAnswer("Files/AssignedFiles",
                      R"([{"id":"FILE-1","fileInfo":{"fileId":"1001","fileType":"SiteAssessmentData"}}])");

    ExpectNoFailure(Run(kDownload));
    const auto files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(app.Objects().FindAll<TIBF_File>().size(), 1u);
    EXPECT_EQ(app.Objects().FindAll<TIBF_Area>().size(), size_t(files[0]->Areas().Count()));
    ASSERT_TRUE(files[0]->ClientInfo() && files[0]->ClientInfo()->_File());
    EXPECT_EQ(files[0]->ClientInfo()->_File()->ID(), files[0]->ID());
    EXPECT_EQ(files[0]->FileID(), "1001");
}

// An item's state as the service received it in the upload, by name; none when it was not sent.
std::optional<JSONModel_AreaItemObjectState> SentItemState(const nlohmann::json& upload, const QString& name)
{
    for (const auto& area : upload["Areas"])
        for (const auto& item : area["AreaItems"])
            if (item.value("Name", "") == name.toStdString())
                return JSONModel_AreaItemHistoryItems::FromString(QString::fromStdString(item["History"].get<std::string>()))->itemState;
    return std::nullopt;
}

JSONModel_AreaItemObjectState StateOf(const TIBF_AreaItem& item)
{
    return JSONModel_AreaItemHistoryItems::FromString(item.History().GetValueOrDefault())->itemState;
}

std::shared_ptr<TIBF_AreaItem> ItemNamed(const TIBF_File& file, const QString& name)
{
    for (const auto& area : file.Areas().ToVector())
        for (const auto& item : area->AreaItems().ToVector())
            if (item->Name() == name)
                return item;
    return nullptr;
}

TEST_F(SyncFileLifeTest, AnItemMadeOnTheDeviceStaysNewlyCreatedUntilTheServiceTakesItsFile)
{
    ExpectNoFailure(Run(kDownload));
    auto file = Files()[0];
    app.App().SetCurrentFile(file);
    for (const QString& name : {QStringLiteral("Made here, removed"), QStringLiteral("Made here, kept")}) {
        TAreaItemAddition addition;
        addition.area = file->Areas().At(0);
        addition.source = file->Areas().At(0)->AreaItems().At(0);
        ASSERT_TRUE(CaseEdits().AddItemToArea(file, addition));
        addition.added->SetName(name);
        app.App().SaveAnchor();
    }
    app.App().SetCurrentFile(nullptr);

    service.ClearRequests();
    service.Fail("Files/PostOrPutFile", "500", 2);
    ExpectNoFailure(Run(kUpload));
    ASSERT_EQ(lastNotices.size(), 1u);
    EXPECT_EQ(lastNotices[0].outcome, TSyncFileOutcome::NotSent);
    // The refused upload named them active; the device keeps them newly created.
    ASSERT_FALSE(UploadsOf(*file).empty());
    EXPECT_EQ(SentItemState(UploadsOf(*file).back(), QStringLiteral("Made here, kept")), JSONModel_AreaItemObjectState::iosActive);
    file = FileWithID(file->ID());
    const auto removed = ItemNamed(*file, QStringLiteral("Made here, removed"));
    ASSERT_TRUE(removed);
    EXPECT_EQ(StateOf(*removed), JSONModel_AreaItemObjectState::iosNewlyCreated);

    // Never taken by the service: removed for good, and not sent as a deletion.
    app.App().SetCurrentFile(file);
    app.App().RemoveAreaItem(file, removed);
    app.App().SetCurrentFile(nullptr);
    EXPECT_FALSE(app.Objects().Find<TIBF_AreaItem>(removed->ID()));
    service.ClearRequests();
    ExpectNoFailure(Run(kUpload));
    EXPECT_TRUE(lastNotices.empty());
    const auto uploads = UploadsOf(*file);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(SentItemState(uploads[0], QStringLiteral("Made here, removed")), std::nullopt);
    EXPECT_EQ(SentItemState(uploads[0], QStringLiteral("Made here, kept")), JSONModel_AreaItemObjectState::iosActive);
    // Taken now: the device's copy is active, as the service has it, until its download replaces it.
    const auto kept = ItemNamed(*FileWithID(file->ID()), QStringLiteral("Made here, kept"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(StateOf(*kept), JSONModel_AreaItemObjectState::iosActive);
}

TEST_F(SyncFileLifeTest, APhotoAnotherFilesNoteShowsStaysWhenOneNoteGoesAndGoesUpWithThatFile)
{
    ExpectNoFailure(Run(kDownload));
    const QString front = app.documents.filePath(QStringLiteral("QIRA/Photos/FRONT.jpg"));
    ASSERT_TRUE(QFile::exists(front));
    auto removeFrontNote = [&](const std::shared_ptr<TIBF_File>& file) {
        TAreaItemNoteHelper notes;
        notes.FromJson(file->FileNotes().GetValueOrDefault());
        ASSERT_EQ(notes.GetPhotoNotes().size(), 1u);
        app.App().SetCurrentFile(file);
        ASSERT_TRUE(CaseEdits().StorePhotoNotes(file, TNotesTargetType::nttFile, notes, {notes.GetPhotoNotes()[0]}, {}));
        app.App().SetCurrentFile(nullptr);
    };
    const auto files = Files();
    removeFrontNote(files[0]);
    EXPECT_TRUE(QFile::exists(front));

    service.ClearRequests();
    ExpectNoFailure(Run(kUpload));
    EXPECT_TRUE(lastNotices.empty());
    QStringList offered;
    for (const auto& photo : service.Received("PUT Photos/Photo"))
        offered << QString::fromStdString(nlohmann::json::parse(photo["body"].get<std::string>())["name"]);
    EXPECT_TRUE(offered.contains(QStringLiteral("FRONT.jpg"))) << offered.join(u' ').toStdString();

    // The last note that shows it takes the photo file with it.
    removeFrontNote(FileWithID(files[1]->ID()));
    EXPECT_FALSE(QFile::exists(front));
}

}
