// The home screen on real widgets: the files newest first with their rows, the counts and the word
// filter, the done badge, Delete only for new local files, directions and opening a file.
#include "app/AppFixture.h"
#include "app/CaseLookups.h"
#include "app/CaseEdits.h"
#include "app/PartedItemNotes.h"
#include "app/ScriptedMessageService.h"
#include "components/FOListView.h"
#include "components/MultiDetailAppearanceU.h"
#include "components/PartNavigationHeader.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"
#include "orm/AreaItemStrings.h"
#include "platform/rtti/Object.h"
#include "proposal/MeasuresEngine.h"
#include "screens/start/Home.h"
#include "screens/start/OpenViewUrl.h"
#include "shell/SearchHeaders.h"
#include "support/ReadableTexts.h"
#include "support/WaitFor.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using V = TViewEnum;

// A file of the device as a test describes it; what is not said is a downloaded file in progress.
struct FileSpec {
    explicit FileSpec(QString company, double modifiedDay = 46000) : company(std::move(company)), modifiedDay(modifiedDay) {}
    FileSpec& At(QString streetText, QString cityText, QString zipText)
    {
        street = std::move(streetText);
        city = std::move(cityText);
        zip = std::move(zipText);
        return *this;
    }
    FileSpec& InState(TEnumFileState value)
    {
        state = value;
        return *this;
    }
    FileSpec& MarkedAsDone()
    {
        markedAsDone = true;
        return *this;
    }
    FileSpec& NewAndLocal()
    {
        newAndLocal = true;
        return *this;
    }
    FileSpec& AssessedOn(TDateTime value)
    {
        assessment = value;
        return *this;
    }

    QString company;
    double modifiedDay;
    QString street;
    QString city;
    QString zip;
    TEnumFileState state = TEnumFileState::InProgress;
    bool markedAsDone = false;
    bool newAndLocal = false;
    TDateTime assessment;
};

class HomeScreen : public ::testing::Test {
protected:
    HomeScreen()
    {
        fixture.RegisterScreens({V::CaseData, V::ClientInfo, V::Synchronize, V::Account, V::NewFileWithProgram});
        home = std::make_unique<THome>();
        home->resize(1024, 768);
        auto settings = TBOBaseObject::Create<TFOSettings>();
        settings->SetUserID(QStringLiteral("U-7"));
        settings->SetUsername(QStringLiteral("fieldtech"));
        settings->SetLastSync(TDateTime::FromQDateTime(QDateTime(QDate(2026, 12, 3), QTime(14, 5, 9))));
        fixture.Objects().Save(settings);
        fixture.Objects().Flush();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        App().presentationController.InitializeControllers();
        home->show();
    }
    ~HomeScreen() override { SetUrlOpener({}); }

    TFOApplication& App() { return fixture.App(); }
    TPresentationController& Navigation() { return App().presentationController; }
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        return std::dynamic_pointer_cast<TIBF_UserExtension>(App().StartupObject().AnchorObject());
    }
    TFOListView& List() { return *home->FOListView1; }

    std::shared_ptr<TIBF_File> AddFile(const FileSpec& spec)
    {
        auto file = TBOBaseObject::Create<TIBF_File>();
        file->SetFileState(spec.state);
        file->SetLastModifiedDate(TDateTime{spec.modifiedDay});
        JSONModel_FileConfigItems config;
        config.GetEnsuredStage(1)->assessmentDateTime = spec.assessment;
        file->SetConfiguration(config.ToString());
        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        client->SetCompany(spec.company);
        client->SetStreetAddress1(spec.street);
        client->SetCity(spec.city);
        client->SetZip(spec.zip);
        client->SetState(QStringLiteral("MN"));
        client->Set_File(file);
        file->SetClientInfo(client);
        Anchor()->TransferFiles().Add(file);
        App().SaveAnchor();  // the file state refers to the id the store gives
        auto state = GetOrCreateFileState(*file);
        state->SetMarkedAsDone(spec.markedAsDone);
        state->SetIsNewAndLocal(spec.newAndLocal);
        App().SaveAnchor();
        return file;
    }
    // Not stored: the caller saves the anchor.
    std::shared_ptr<TIBF_ToDo> AddToDo(const std::shared_ptr<TIBF_File>& file, bool completed)
    {
        auto toDo = TBOBaseObject::Create<TIBF_ToDo>();
        toDo->SetCompleted(completed);
        toDo->SetBacklink(file);
        file->ToDo().Add(toDo);
        return toDo;
    }
    void EnterHome() { ASSERT_TRUE(Navigation().PresentView(V::Home)); }
    // Every object read anew from the store, as after a restart.
    void Restart()
    {
        fixture.Objects().Clear();
        App().StartupObject().ClearForAccountChange();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        App().RehashFiles();  // as start-up does before Home
    }
    QString Summary(int row) { return List().Items()[row]->DataText(QStringLiteral("TextBottom")); }

    QStringList Companies()
    {
        QStringList names;
        for (int row = 0; row < List().Items().Count(); ++row)
            names << List().Items()[row]->Text;
        return names;
    }
    QStringList TagTexts(int row)
    {
        QStringList texts;
        for (const auto& tag : *List().Items()[row]->TagData(QStringLiteral("TagObject")))
            texts << static_cast<const TFOTagInstanceDataTag&>(*tag).Text;
        return texts;
    }
    void Tap(int row, const QString& button)
    {
        List().EnsureObjectLayout();
        const QRectF where = List().ObjectRect(row, button);
        ASSERT_FALSE(where.isEmpty()) << button.toStdString();
        QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
    }
    bool InfoStripShows(const QString& text)
    {
        return home->SearchInfoHeader1->isVisible() && home->SearchInfoHeader1->lblText->text() == text;
    }

    AppFixture fixture;
    ScriptedMessageService messages;
    std::unique_ptr<THome> home;
};

TEST_F(HomeScreen, ListsTheFilesNewestFirstWithTheirStateAndAssessmentDate)
{
    const TDateTime assessed = TDateTime::FromQDateTime(QDateTime(QDate(2026, 11, 20), QTime(9, 30)));
    AddFile(FileSpec(QStringLiteral("Old Mill"), 46000).At(QStringLiteral("1 Mill Rd"), QStringLiteral("Albany"), QStringLiteral("12207")));
    AddFile(FileSpec(QStringLiteral("New Depot"), 46010).InState(TEnumFileState::New));
    AddFile(FileSpec(QStringLiteral("Done Bakery"), 46005)
                .At(QStringLiteral("5 Oven St"), QStringLiteral("Troy"), QStringLiteral("12180"))
                .InState(TEnumFileState::New)
                .MarkedAsDone()
                .AssessedOn(assessed));
    EnterHome();

    EXPECT_EQ(Companies(), QStringList({"New Depot", "Done Bakery", "Old Mill"}));
    EXPECT_EQ(List().Items()[0]->DataText(QStringLiteral("det2")), QStringLiteral(", "));
    EXPECT_EQ(List().Items()[2]->DataText(QStringLiteral("det1")), QStringLiteral("1 Mill Rd"));
    EXPECT_EQ(List().Items()[2]->DataText(QStringLiteral("det2")), QStringLiteral("Albany, 12207"));
    EXPECT_EQ(TagTexts(0), QStringList({"NEW", "  Site Assessment Date: not assigned"}));
    // Marked as done on the device wins over the file's own state.
    EXPECT_EQ(TagTexts(1), QStringList({"DONE", "  Site Assessment Date: 11/20/2026 9:30:00 AM"}));
    EXPECT_EQ(TagTexts(2).first(), QStringLiteral("IN PROGRESS"));
    EXPECT_EQ(List().Items()[2]->DataText(QStringLiteral("TextBottom")),
              QStringLiteral("0 Items    0 Areas    0 Measures  0 Proposals    0 Notes    0 Open To Dos"));

    EXPECT_TRUE(home->SideBarHome1->badge->isVisible());
    EXPECT_EQ(home->SideBarHome1->lblBadgeText->text(), QStringLiteral("1"));
    EXPECT_EQ(home->SideBarHome1->lblLastSyncDate->text(), QStringLiteral("12/3/2026"));
    EXPECT_EQ(home->SideBarHome1->lblLastSyncTime->text(), QStringLiteral("2:05:09 PM"));
    EXPECT_EQ(home->lblFileCount->text(), QStringLiteral("3 Files"));
    EXPECT_FALSE(home->SearchInfoHeader1->isVisible());
}


// On a phone held upright a row's visit date and counts read whole: the tags and the counts take
// the row's width, the counts on as many lines as their room holds, none cut off.
TEST_F(HomeScreen, OnAPhoneHeldUprightTheVisitDateAndTheCountsReadWhole)
{
    const TDateTime assessed = TDateTime::FromQDateTime(QDateTime(QDate(2026, 11, 20), QTime(9, 30)));
    const auto file = AddFile(FileSpec(QStringLiteral("Elm Street Laundry")).AssessedOn(assessed));
    AddToDo(file, false);
    App().SaveAnchor();
    home->resize(480, 854);
    EnterHome();
    ASSERT_EQ(List().Items().Count(), 1);
    List().EnsureObjectLayout();
    const auto& rows = static_cast<const TFOPresetItemObjects&>(*List().ItemAppearance());

    const QRectF counts = List().ObjectRect(0, QStringLiteral("TextBottom"));
    const QRect wrapped = QFontMetrics(rows.TextBottom->Font)
                              .boundingRect(QRect(0, 0, int(counts.width()), 10000), rows.TextBottom->WordWrap ? Qt::TextWordWrap : 0, Summary(0));
    EXPECT_LE(wrapped.width(), counts.width()) << Summary(0).toStdString();
    EXPECT_LE(wrapped.height(), counts.height()) << Summary(0).toStdString();

    // The state pill, then the visit's pill in the room left beside it, wrapped where it wraps,
    // above the counts.
    const auto& pills = rows.Tag->AppearanceData;
    QFont pillFont = *pills.Font;
    pillFont.setPixelSize(10);
    const QFontMetricsF pillMetrics(pillFont);
    const QRectF tags = List().ObjectRect(0, QStringLiteral("TagObject"));
    const QStringList tagTexts = TagTexts(0);
    ASSERT_EQ(tagTexts.size(), 2);
    ASSERT_TRUE(tagTexts[1].contains(QStringLiteral("11/20/2026")));
    const qreal stateWidth = pillMetrics.horizontalAdvance(tagTexts[0]) + 2 * pills.EdgeRadius + pills.Gap;
    const qreal room = tags.width() - stateWidth - 2 * pills.EdgeRadius;
    const QRectF visit = pillMetrics.boundingRect(QRectF(0, 0, room, 1000), pills.WordWrap ? Qt::TextWordWrap : 0, tagTexts[1]);
    EXPECT_LE(visit.width(), room) << tagTexts[1].toStdString();
    EXPECT_LE(tags.top() + visit.height(), counts.top()) << tagTexts[1].toStdString();

    // The header's subtitle and every other label of the screen read whole too.
    ASSERT_EQ(home->NavigationHeader1->lblSubTitle->text(), "All Files Currently Loaded on The Device");
    // The layout settles in the event loop; a text cut for longer than that stays cut.
    (void)WaitFor([&] { return readabletexts::CutTexts(*home).isEmpty(); }, 3000);
    const QStringList cut = readabletexts::CutTexts(*home);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

TEST_F(HomeScreen, FilesChangedAtOneMomentComeInOneOrderWhateverOrderTheyAreListedIn)
{
    AddFile(FileSpec(QStringLiteral("Alder Barn"), 46003));
    AddFile(FileSpec(QStringLiteral("Birch Hall"), 46003));
    AddFile(FileSpec(QStringLiteral("Cedar Shop"), 46001));
    EnterHome();
    const QStringList shown = Companies();
    EXPECT_EQ(shown.last(), QStringLiteral("Cedar Shop"));

    auto& listed = Anchor()->TransferFiles().MutableItems();
    std::reverse(listed.begin(), listed.end());
    ASSERT_TRUE(Navigation().PresentView(V::Account));
    EnterHome();

    EXPECT_EQ(Companies(), shown);
}
// Home lists the file changed last first whatever the change was, a to-do ticked or an item's
// count, and so again after a restart; the change puts a new file in progress.
TEST_F(HomeScreen, TheFileChangedLastComesFirstWhateverWasChangedAlsoAfterARestart)
{
    const auto mill = AddFile(FileSpec(QStringLiteral("Old Mill"), 46000).InState(TEnumFileState::New));
    auto toDo = TBOBaseObject::Create<TIBF_ToDo>();
    toDo->SetTask(QStringLiteral("Photograph the meter"));
    toDo->SetBacklink(mill);
    mill->ToDo().Add(toDo);
    const auto depot = AddFile(FileSpec(QStringLiteral("New Depot"), 46010).InState(TEnumFileState::New));
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->Set_File(depot);
    depot->Areas().Add(area);
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetName(QStringLiteral("Lamp"));
    item->SetItemCount(NInt(2));
    item->SetArea(area);
    area->AreaItems().Add(item);
    App().SaveAnchor();

    // The file as the store gives it now (a restart reads every file anew).
    const auto fileOf = [&](const QString& company) {
        for (const auto& file : Anchor()->TransferFiles().ToVector())
            if (file->ClientInfo()->Company() == company)
                return file;
        throw std::logic_error("no such file");
    };
    struct Case {
        const char* change;
        QString company;
        std::function<TEditAnswer(const std::shared_ptr<TIBF_File>& file)> edit;
        QStringList order;
    };
    const std::vector<Case> cases = {
        {"a to-do ticked", QStringLiteral("Old Mill"),
         [](const std::shared_ptr<TIBF_File>& file) { return CaseEdits().TickToDo(file, *file->ToDo().At(0), true); },
         {"Old Mill", "New Depot"}},
        {"an item's count", QStringLiteral("New Depot"),
         [](const std::shared_ptr<TIBF_File>& file) {
             return CaseEdits().StoreMeasuresChangeIfAny(file, [&] {
                 file->Areas().At(0)->AreaItems().At(0)->SetItemCount(NInt(5));
                 return true;
             });
         },
         {"New Depot", "Old Mill"}},
    };
    // A store as the program leaves it: every identity hash settled by a start.
    Restart();
    EnterHome();
    ASSERT_EQ(Companies(), QStringList({"New Depot", "Old Mill"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const auto file = fileOf(c.company);
        App().SetCurrentFile(file);  // as opening it from Home does
        ASSERT_TRUE(c.edit(file));
        EnterHome();
        EXPECT_EQ(Companies(), c.order);
        EXPECT_EQ(TagTexts(0).first(), QStringLiteral("IN PROGRESS"));
        Restart();
        EnterHome();
        EXPECT_EQ(Companies(), c.order);
    }
}

TEST_F(HomeScreen, SummaryCountsOnlyOpenToDos)
{
    const auto file = AddFile(FileSpec(QStringLiteral("Harbor Bakery")));
    for (const bool completed : {false, true, false})
        AddToDo(file, completed);
    App().SaveAnchor();
    EnterHome();
    EXPECT_TRUE(List().Items()[0]->DataText(QStringLiteral("TextBottom")).endsWith(QStringLiteral("    2 Open To Dos")));
}

// A file's note count holds the note of a recommendation only where the recommendation stands: a
// fan added in a room whose room is deleted (its target kept) counts no note, one in a room that
// stands does; the file's own note counts either way.
TEST_F(HomeScreen, TheNoteCountLeavesOutTheNoteOfARecommendationThatStandsNowhere)
{
    const auto addFile = [&](const QString& company, double day, bool roomDeleted) {
        const auto file = AddFile(FileSpec(company, day));
        auto room = TBOBaseObject::Create<TIBF_Area>();
        room->SetName(QStringLiteral("Boiler room"));
        room->SetCompareID(QUuid::createUuid());
        room->Set_File(file);
        file->Areas().Add(room);
        file->SetFileNotes(NString(QStringLiteral(R"({"photoNotes":[],"textNotes":[{"id":"T1","hash":"","text":"gate code 4411"}]})")));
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
        App().SaveAnchor();
        if (roomDeleted)
            App().RemoveArea(file, room);
        App().SaveAnchor();
    };
    addFile(QStringLiteral("Harbor Bakery"), 46010, false);
    addFile(QStringLiteral("Elm Laundry"), 46000, true);
    EnterHome();
    const auto notesOf = [&](const QString& company) {
        const int row = int(Companies().indexOf(company));
        return row < 0 ? QString() : QRegularExpression(QStringLiteral("    (\\d+ Notes)    ")).match(Summary(row)).captured(1);
    };
    EXPECT_EQ(notesOf(QStringLiteral("Harbor Bakery")), QStringLiteral("2 Notes"));
    EXPECT_EQ(notesOf(QStringLiteral("Elm Laundry")), QStringLiteral("1 Notes"));
}

// A photo note and a text note parted with their item count once each on Home while their copies
// read alike; a changed copy counts on its own, and a note of a deleted area's item still counts.
TEST_F(HomeScreen, TheNoteCountHoldsANotePartedWithItsItemOnceUntilOneCopyIsChanged)
{
    const auto file = AddFile(FileSpec(QStringLiteral("Harbor Bakery")));
    const PartedItem parted = PartItemWithNotes(App(), file);
    const auto notes = [&] {
        EXPECT_TRUE(Navigation().PresentView(V::Account));
        EnterHome();
        return QRegularExpression(QStringLiteral("    (\\d+ Notes)    ")).match(Summary(0)).captured(1);
    };
    EXPECT_EQ(notes(), QStringLiteral("2 Notes"));
    ChangeNoteOn(file, *parted.kept, false, QStringLiteral("Ballast hums loudly"));
    EXPECT_EQ(notes(), QStringLiteral("3 Notes"));
    ChangeNoteOn(file, *parted.kept, true, QStringLiteral("Lens cracked, office"));
    App().RemoveArea(file, parted.kept->Area());
    App().SaveAnchor();
    EXPECT_EQ(notes(), QStringLiteral("4 Notes"));
}

// A parted note recaptioned as the notes summary's photo dialog stores it (the summary lists it
// once) stays one note on Home, read again from the store.
TEST_F(HomeScreen, ANotePartedWithItsItemRecaptionedFromTheSummaryStillCountsOnce)
{
    const auto file = AddFile(FileSpec(QStringLiteral("Harbor Bakery")));
    const PartedItem parted = PartItemWithNotes(App(), file);
    TAreaItemNoteHelper notes;
    notes.FromJson(file->AreaItemNotes().GetValueOrDefault());
    const QString listed = notes.GetPhotoNotesForHash(parted.kept->AreaItemHashID()).at(0)->id;
    ASSERT_TRUE(CaseEdits().RecaptionNote(file, TNotesTargetType::nttAreaItem, listed, QStringLiteral("Lens replaced"), true));
    Restart();
    EnterHome();
    ASSERT_EQ(Companies(), QStringList({"Harbor Bakery"}));
    EXPECT_EQ(QRegularExpression(QStringLiteral("    (\\d+ Notes)    ")).match(Summary(0)).captured(1), QStringLiteral("2 Notes"));
}

// Home fills its list again as the filter is typed and when it is entered again; a row made before
// a change of its file shows the file as it is after the change.
TEST_F(HomeScreen, ARowShownBeforeItsFileChangedShowsTheChangeWhenTheListIsFilledAgain)
{
    const auto file = AddFile(FileSpec(QStringLiteral("Harbor Bakery")).At(QStringLiteral("1 Dock Street"), QStringLiteral("Boston"), QStringLiteral("02110")));
    AddFile(FileSpec(QStringLiteral("Elm Laundry")));
    const auto toDo = AddToDo(file, false);
    App().SaveAnchor();
    EnterHome();
    home->edtSearch->setText(QStringLiteral("harbor"));  // filled again, nothing changed
    ASSERT_EQ(Companies(), QStringList({"Harbor Bakery"}));
    const auto summary = [&] { return List().Items()[0]->DataText(QStringLiteral("TextBottom")); };
    ASSERT_TRUE(summary().endsWith(QStringLiteral("    1 Open To Dos")));
    ASSERT_EQ(TagTexts(0), QStringList({"IN PROGRESS", "  Site Assessment Date: not assigned"}));

    const TDateTime assessed = TDateTime::FromQDateTime(QDateTime(QDate(2026, 11, 20), QTime(9, 30)));
    const struct {
        const char* change;
        std::function<void()> make;
        std::function<void()> check;
    } cases[] = {
        {"a to-do ticked", [&] { toDo->SetCompleted(true); },
         [&] { EXPECT_TRUE(summary().endsWith(QStringLiteral("    0 Open To Dos"))) << summary().toStdString(); }},
        {"the assessment date set",
         [&] {
             JSONModel_FileConfigItems config;
             config.GetEnsuredStage(1)->assessmentDateTime = assessed;
             file->SetConfiguration(config.ToString());
         },
         [&] { EXPECT_EQ(TagTexts(0).last(), QStringLiteral("  Site Assessment Date: 11/20/2026 9:30:00 AM")); }},
        {"marked as done on the device", [&] { MarkFileAsDone(*file); },
         [&] { EXPECT_EQ(TagTexts(0).first(), QStringLiteral("DONE")); }},
        {"its client's name changed", [&] { file->ClientInfo()->SetCompany(QStringLiteral("Harbor Bakery Two")); },
         [&] { EXPECT_EQ(Companies(), QStringList({"Harbor Bakery Two"})); }},
    };
    bool typed = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        // Filled again by the filter typed on, and by Home entered again, in turn.
        if ((typed = !typed)) {
            home->edtSearch->setText(home->edtSearch->text() == QStringLiteral("harbor") ? QStringLiteral("harbor b") : QStringLiteral("harbor"));
        } else {
            ASSERT_TRUE(Navigation().PresentView(V::Account));
            EnterHome();
        }
        ASSERT_EQ(List().Items().Count(), 1);
        c.check();
    }
}

TEST_F(HomeScreen, AFileWhoseDataCannotBeReadKeepsItsRowAndTheOthersShow)
{
    AddFile(FileSpec(QStringLiteral("Harbor Bakery"), 46000));
    const auto broken = AddFile(FileSpec(QStringLiteral("Broken Mill"), 46001));
    broken->SetConfiguration(QStringLiteral("{not json"));
    broken->SetFileMeasures(QStringLiteral("[oops"));
    App().SaveAnchor();
    EnterHome();
    ASSERT_EQ(List().Items().Count(), 2);
    EXPECT_EQ(home->lblFileCount->text(), QStringLiteral("2 Files"));
    EXPECT_TRUE(home->FOListView1->isEnabled());
    EXPECT_TRUE(Summary(1).endsWith(QStringLiteral("Open To Dos")));
    // Told once the row is made and the event that made it is over.
    EXPECT_TRUE(WaitFor([&] { return !messages.messages.isEmpty(); }));
}

// A row is made when the list first reads or draws it: after a write only the rows in view are
// made anew, so a file further down whose measures cannot be read says so only once its row is
// scrolled into view, and every row drawn shows its own file.
TEST_F(HomeScreen, AfterAWriteOnlyTheRowsInViewAreMadeAndARowScrolledIntoViewShowsItsOwnFile)
{
    constexpr int kFiles = 12;
    std::vector<std::shared_ptr<TIBF_File>> files;
    for (int f = 0; f < kFiles; ++f) {
        // Newest first: file f is in row f, with f open to-dos.
        files.push_back(AddFile(FileSpec(QStringLiteral("File %1").arg(f), 46100 - f)));
        for (int t = 0; t < f; ++t)
            AddToDo(files.back(), false);
    }
    files.back()->SetFileMeasures(QStringLiteral("[oops"));
    App().SaveAnchor();
    const auto drawn = [&] {
        List().repaint();
        QCoreApplication::processEvents();  // where a message would be told
    };
    EnterHome();
    drawn();
    files[1]->ToDo().At(0)->SetCompleted(true);
    ASSERT_TRUE(Navigation().PresentView(V::Account));
    EnterHome();
    drawn();
    EXPECT_TRUE(messages.messages.isEmpty());

    List().scrollToBottom();
    drawn();
    EXPECT_TRUE(WaitFor([&] { return !messages.messages.isEmpty(); }));
    const int top = List().indexAt(QPoint(1, 1)).row();
    ASSERT_GT(top, 1);
    for (int row = top; row < kFiles - 1; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(List().Items()[row]->Text, QStringLiteral("File %1").arg(row));
        EXPECT_TRUE(Summary(row).endsWith(QStringLiteral("    %1 Open To Dos").arg(row))) << Summary(row).toStdString();
    }
    // The file whose summary cannot be made keeps a usable row.
    EXPECT_EQ(List().Items()[kFiles - 1]->Text, QStringLiteral("File 11"));
    EXPECT_TRUE(Summary(kFiles - 1).isEmpty());
    EXPECT_TRUE(List().Items()[kFiles - 1]->ButtonData(kViewFileButton)->Visible);
    EXPECT_TRUE(Summary(1).endsWith(QStringLiteral("    0 Open To Dos")));
}

// Rows made as the list reads or draws them write nothing, so the rows kept stay kept: also on a
// store read anew, whose lists load as the rows read them.
TEST_F(HomeScreen, MakingTheRowsWritesNothing)
{
    const auto file = AddFile(FileSpec(QStringLiteral("Harbor Bakery")));
    AddToDo(file, false);
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->Set_File(file);
    file->Areas().Add(area);
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetItemCount(NInt(2));
    item->SetArea(area);
    area->AreaItems().Add(item);
    AddFile(FileSpec(QStringLiteral("Elm Laundry")));
    App().SaveAnchor();
    Restart();
    EnterHome();
    const std::uint64_t writes = rtti::WritesSoFar();
    List().repaint();
    EXPECT_TRUE(Summary(0).startsWith(QStringLiteral("2 Items    1 Areas"))) << Summary(0).toStdString();
    EXPECT_TRUE(Summary(1).endsWith(QStringLiteral("0 Open To Dos")));
    EXPECT_EQ(rtti::WritesSoFar(), writes);
}

// No file yet and no synchronisation that succeeded (a first run that failed after Home's files
// arrived stamps no time): the last sync reads "never", not the day count's zero.
TEST_F(HomeScreen, WithoutFilesTheStripSaysSoAndTheBadgeIsHidden)
{
    App().StartupObject().Settings()->SetLastSync(TDateTime());
    EnterHome();
    EXPECT_EQ(home->lblFileCount->text(), QStringLiteral("0 Files"));
    EXPECT_TRUE(InfoStripShows(QStringLiteral("No files are downloaded.")));
    EXPECT_FALSE(home->SideBarHome1->badge->isVisible());
    EXPECT_EQ(List().Items().Count(), 0);
    EXPECT_EQ(home->SideBarHome1->lblLastSyncDate->text(), QStringLiteral("never"));
    EXPECT_EQ(home->SideBarHome1->lblLastSyncTime->text(), QString());
}

TEST_F(HomeScreen, TheFilterMatchesEveryWordInAnyOrderAndCaseAndTellsTheCounts)
{
    AddFile(FileSpec(QStringLiteral("Harbor Bakery")).At(QStringLiteral("1 Dock Street"), QStringLiteral("Boston"), QStringLiteral("02110")));
    EnterHome();
    EXPECT_EQ(home->lblFileCount->text(), QStringLiteral("1 File"));
    EXPECT_FALSE(home->btnClear->isVisible());

    home->edtSearch->setText(QStringLiteral("nothing"));
    EXPECT_EQ(home->lblFileCount->text(), QStringLiteral("Showing 0 of 1 Files"));
    EXPECT_TRUE(InfoStripShows(QStringLiteral("No files match your criteria.")));
    EXPECT_TRUE(home->btnClear->isVisible());

    AddFile(FileSpec(QStringLiteral("Elm Laundry")).At(QStringLiteral("9 Harbor Way"), QStringLiteral("Salem"), QStringLiteral("01970")));
    home->edtSearch->clear();
    EnterHome();
    // One word in the company, the other in the street, in the other order and another case.
    home->edtSearch->setText(QStringLiteral("DOCK harbor"));
    EXPECT_EQ(Companies(), QStringList({"Harbor Bakery"}));
    EXPECT_EQ(home->lblFileCount->text(), QStringLiteral("Showing 1 of 2 Files"));
    EXPECT_FALSE(home->SearchInfoHeader1->isVisible());

    QTest::mouseClick(home->btnClear, Qt::LeftButton);
    EXPECT_TRUE(home->edtSearch->text().isEmpty());
    EXPECT_EQ(home->lblFileCount->text(), QStringLiteral("2 Files"));
    EXPECT_FALSE(home->btnClear->isVisible());
}

TEST_F(HomeScreen, AFilterLeftInTheEditStillAppliesWhenHomeIsEnteredAgain)
{
    AddFile(FileSpec(QStringLiteral("Harbor Bakery")));
    AddFile(FileSpec(QStringLiteral("Elm Laundry")));
    EnterHome();
    home->edtSearch->setText(QStringLiteral("elm"));
    ASSERT_TRUE(Navigation().PresentView(V::Account));
    EXPECT_EQ(List().Items().Count(), 0);
    EnterHome();
    EXPECT_EQ(Companies(), QStringList({"Elm Laundry"}));
    EXPECT_EQ(home->lblFileCount->text(), QStringLiteral("Showing 1 of 2 Files"));
}

// Also in a row that showed a new local file before the list was filled again: the row shows
// nothing of that file.
TEST_F(HomeScreen, ADownloadedFileOffersNoDelete)
{
    AddFile(FileSpec(QStringLiteral("Harbor Bakery"), 46000));
    AddFile(FileSpec(QStringLiteral("Fresh Start"), 46001)
                .At(QStringLiteral("2 Pier Road"), QStringLiteral("Salem"), QStringLiteral("01970"))
                .InState(TEnumFileState::New)
                .NewAndLocal());
    EnterHome();
    ASSERT_TRUE(List().Items()[0]->ButtonData(kDeleteButton)->Visible);
    home->edtSearch->setText(QStringLiteral("harbor"));
    ASSERT_EQ(Companies(), QStringList({"Harbor Bakery"}));
    EXPECT_FALSE(List().Items()[0]->ButtonData(kDeleteButton)->Visible);
    EXPECT_EQ(List().Items()[0]->DataText(QStringLiteral("det1")), QString());
    EXPECT_EQ(TagTexts(0), QStringList({"IN PROGRESS", "  Site Assessment Date: not assigned"}));
    Tap(0, kDeleteButton);  // the hidden button's place still takes the tap
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(Anchor()->TransferFiles().Count(), 2);
}

TEST_F(HomeScreen, ANewLocalFileIsDeletedOnlyAfterConfirmation)
{
    AddFile(FileSpec(QStringLiteral("Harbor Bakery"), 46000));
    const auto local = AddFile(FileSpec(QStringLiteral("Fresh Start"), 46001).InState(TEnumFileState::New).NewAndLocal());
    EnterHome();
    ASSERT_EQ(Companies().first(), QStringLiteral("Fresh Start"));
    EXPECT_TRUE(List().Items()[0]->ButtonData(kDeleteButton)->Visible);

    messages.answers = {false};
    Tap(0, kDeleteButton);
    EXPECT_EQ(messages.questions, QStringList({"Do you want to delete the file and all its content?"}));
    EXPECT_EQ(messages.defaultOf["Do you want to delete the file and all its content?"], TDefaultAnswer::No);
    // A cancelled delete never comes, also not after the delete's delay.
    bool delayPassed = false;
    QTimer::singleShot(3 * TControllerHome::kDeleteDelayMs, [&] { delayPassed = true; });
    ASSERT_TRUE(WaitFor([&] { return delayPassed; }));
    EXPECT_EQ(Anchor()->TransferFiles().Count(), 2);

    home->edtSearch->setText(QStringLiteral("fresh"));
    messages.answers = {true};
    Tap(0, kDeleteButton);
    ASSERT_TRUE(WaitFor([&] { return Companies() == QStringList({"Harbor Bakery"}); }));
    EXPECT_TRUE(home->edtSearch->text().isEmpty());
    EXPECT_EQ(home->lblFileCount->text(), QStringLiteral("1 File"));
    EXPECT_EQ(App().CurrentFile(), nullptr);
    EXPECT_EQ(GetFileState(*local), nullptr);
    EXPECT_EQ(fixture.Objects().Count(TIBF_File::StaticClassInfo()), 1);
}

// Two files of one client share the record the service sent with them, which names the new local
// file as its own. A delete of that file the store refuses says why and leaves both files as they
// were, in memory and stored, also after a later save: the file keeps its client record, its state
// and its modified mark, and the other file is not marked. Once the store takes writes again the
// delete goes through and the record stays with the other file.
TEST_F(HomeScreen, ADeleteTheStoreRefusesLeavesBothFilesOfTheClientAsTheyWereAndSaysWhy)
{
    const auto kept = AddFile(FileSpec(QStringLiteral("Harbor Bakery"), 46000));
    const auto local = AddFile(FileSpec(QStringLiteral("Harbor Bakery"), 46001).InState(TEnumFileState::New).NewAndLocal());
    const QUuid keptID = kept->ID();
    const QUuid localID = local->ID();
    const auto client = local->ClientInfo();
    const QUuid clientID = client->ID();
    const auto ownRecord = kept->ClientInfo();
    kept->SetClientInfo(client);
    App().SaveAnchor();
    fixture.Objects().Remove(ownRecord);
    GetFileState(*local)->SetIsModified(true);  // changes not sent yet
    GetFileState(*kept)->SetIsModified(false);
    App().SaveAnchor();

    struct Files {
        std::shared_ptr<TIBF_File> kept;
        std::shared_ptr<TIBF_File> local;
    };
    const auto expectAsTheyWere = [&](const Files& files) {
        ASSERT_TRUE(files.kept && files.local);
        ASSERT_TRUE(files.local->ClientInfo());
        EXPECT_EQ(files.local->ClientInfo()->ID(), clientID);
        ASSERT_TRUE(files.kept->ClientInfo());
        EXPECT_EQ(files.kept->ClientInfo()->ID(), clientID);
        ASSERT_TRUE(files.local->ClientInfo()->_File());
        EXPECT_EQ(files.local->ClientInfo()->_File()->ID(), localID);
        const auto localState = GetFileState(*files.local);
        ASSERT_TRUE(localState);
        EXPECT_TRUE(localState->IsNewAndLocal().GetValueOrDefault());
        EXPECT_TRUE(localState->IsModified().GetValueOrDefault());
        EXPECT_FALSE(IsFileModified(*files.kept));
    };
    const auto storedFiles = [&] {
        Files files;
        for (const auto& file : Anchor()->TransferFiles().ToVector())
            (file->ID() == keptID ? files.kept : files.local) = file;
        return files;
    };

    EnterHome();
    ASSERT_EQ(Companies(), QStringList(2, QStringLiteral("Harbor Bakery")));
    db::Connection& store = LocalDB->dbConnection();
    store.Execute(QStringLiteral("PRAGMA query_only = ON"));
    messages.answers = {true};
    Tap(0, kDeleteButton);
    ASSERT_TRUE(WaitFor([&] { return !messages.messages.isEmpty(); }));
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("The file could not be deleted: attempt to write a readonly "
                                                            "database. It stays on this device as it was.")});
    EXPECT_EQ(Companies(), QStringList(2, QStringLiteral("Harbor Bakery")));
    EXPECT_EQ(home->lblFileCount->text(), QStringLiteral("2 Files"));
    EXPECT_TRUE(List().Items()[0]->ButtonData(kDeleteButton)->Visible);
    EXPECT_EQ(Anchor()->TransferFiles().Count(), 2);
    expectAsTheyWere({kept, local});

    store.Execute(QStringLiteral("PRAGMA query_only = OFF"));
    App().SaveAnchor();
    Restart();
    expectAsTheyWere(storedFiles());

    messages.messages.clear();
    EnterHome();
    messages.answers = {true};
    Tap(0, kDeleteButton);
    ASSERT_TRUE(WaitFor([&] { return Companies() == QStringList{QStringLiteral("Harbor Bakery")}; }));
    EXPECT_TRUE(messages.messages.isEmpty());
    Restart();
    const auto left = storedFiles();
    EXPECT_FALSE(left.local);
    ASSERT_TRUE(left.kept && left.kept->ClientInfo() && left.kept->ClientInfo()->_File());
    EXPECT_EQ(left.kept->ClientInfo()->ID(), clientID);
    EXPECT_EQ(left.kept->ClientInfo()->_File()->ID(), keptID);
}

TEST_F(HomeScreen, DirectionsOpenTheMapsQueryWithTheAddressEncoded)
{
    AddFile(FileSpec(QStringLiteral("Harbor Bakery"))
                .At(QStringLiteral("12 Elm St #4 & 5+6"), QStringLiteral("Café Town"), QStringLiteral("55101")));
    EnterHome();
    QList<QUrl> opened;
    SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    Tap(0, kDirectionsButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toEncoded(),
              QByteArray("https://maps.google.com/?q=12%20Elm%20St%20%234%20%26%205%2B6+Caf%C3%A9%20Town+55101+MN"));
    EXPECT_TRUE(messages.messages.isEmpty());

    SetUrlOpener([](const QUrl&) { return false; });
    Tap(0, kDirectionsButton);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("The link could not be opened: https://maps.google.com/")));
}

TEST_F(HomeScreen, ViewFileOpensTheFileOverviewOnTheRowsFile)
{
    AddFile(FileSpec(QStringLiteral("Harbor Bakery"), 46000));
    const auto newest = AddFile(FileSpec(QStringLiteral("Elm Laundry"), 46001));
    EnterHome();
    Tap(0, kViewFileButton);
    EXPECT_FALSE(List().isEnabled());  // no second tap while the switch waits
    ASSERT_TRUE(WaitFor([&] { return Navigation().CurrentView() == V::CaseData; }));
    EXPECT_EQ(App().CurrentFile(), newest);

    // Back on Home every file context ends, and Back goes nowhere.
    App().isSynchronizing = true;
    EnterHome();
    EXPECT_EQ(App().CurrentFile(), nullptr);
    EXPECT_FALSE(App().isSynchronizing);
    EXPECT_TRUE(List().isEnabled());
    EXPECT_FALSE(Navigation().Back());
    EXPECT_EQ(Navigation().CurrentView(), V::Home);
}

TEST_F(HomeScreen, SideBarButtonsAndTheReturnFromTheNewFileScreen)
{
    EnterHome();
    QTest::mouseClick(home->SideBarHome1->btnSync, Qt::LeftButton);
    EXPECT_EQ(Navigation().CurrentView(), V::Synchronize);
    EnterHome();
    QTest::mouseClick(home->SideBarHome1->btnAccount, Qt::LeftButton);
    EXPECT_EQ(Navigation().CurrentView(), V::Account);
    EnterHome();
    EXPECT_FALSE(home->SideBarHome1->btnNewFile->isVisible());
    home->SideBarHome1->btnNewFile->click();
    ASSERT_EQ(Navigation().CurrentView(), V::NewFileWithProgram);
    ASSERT_TRUE(Navigation().BackFromModalView(std::any()));
    // The new file's client information comes next, with its overview beneath it.
    ASSERT_TRUE(WaitFor([&] { return Navigation().CurrentView() == V::ClientInfo; }));
    EXPECT_EQ(Navigation().ViewStack().back(), V::CaseData);
}

TEST_F(HomeScreen, AFileWithoutClientInformationGetsAnEmptyOneThatIsStored)
{
    auto file = TBOBaseObject::Create<TIBF_File>();
    Anchor()->TransferFiles().Add(file);
    App().SaveAnchor();
    EnterHome();
    ASSERT_NE(file->ClientInfo(), nullptr);
    EXPECT_EQ(List().Items()[0]->DataText(QStringLiteral("det2")), QStringLiteral(", "));
    EXPECT_EQ(fixture.Objects().Count(TIBF_ClientInfo::StaticClassInfo()), 1);
}

}
