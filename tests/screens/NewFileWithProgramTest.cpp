// New File Setup on real widgets, reached as Home reaches it: the stored programs with their
// allocations, the default operating schedule of each choice, the custom hours refused below 1,
// Create File making a current new local file and returning to Home, Cancel leaving nothing.
#include "ScheduleScreensFixture.h"

#include "app/ProgramCaches.h"
#include "components/CorvaneButton.h"
#include "components/UCorvaneEdit.h"
#include "model/json/StageModels.h"
#include "screens/newfile/NewFileWithProgram.h"
#include "screens/start/Home.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace {

// Drives the New File screen with real widgets, from stored programs to the finished file. The
// constructor builds Home and the screen, a test stores its programs, and Enter then goes through
// Home's button, as the combo is checked right after it. The tests work the combo, list, radio
// buttons and hours edit, press Create or Cancel, and read the outcome from the anchor's files,
// the current file and the store.
class NewFileScreen : public ScheduleScreens {
protected:
    // The real Home opens the screen and answers its return; what Home opens next is a stand-in.
    NewFileScreen() : ScheduleScreens({V::CaseData, V::ClientInfo})
    {
        home = std::make_unique<THome>();
        screen = std::make_unique<TNewFileWithProgram>();
        screen->resize(1024, 768);
        screen->show();
        Navigation().InitializeControllers();
        // The user ID and name set here are what the create test expects in the history entry of
        // stage 1.
        App().StartupObject().Settings()->SetUserID(QStringLiteral("U-7"));
        App().StartupObject().Settings()->SetFullName(QStringLiteral("Field Tech"));
        App().SaveAnchor();
    }

    // Stored, and in the application's caches unless `cached` is false.
    std::shared_ptr<TIBF_Program> AddProgram(const QString& title, const QString& fundingSources = QString(), bool cached = true)
    {
        auto program = TBOBaseObject::Create<TIBF_Program>();
        program->SetTitle(title);
        // An empty argument leaves the funding sources unset instead of storing an empty text,
        // which gives a program without allocations.
        if (!fundingSources.isEmpty())
            program->SetFundingSources(fundingSources);
        program->SetClientInfoClassIDForNewFiles(QStringLiteral("ClientInfoSmallBusiness"));
        program->SetBuildingInfoClassIDForNewFiles(QStringLiteral("BuildingInfoSmallBusiness"));
        // The client and building expressions sit at different positions, 2 and 5, so the create
        // test can tell that each is copied to its own position.
        program->SetSExpressionsClientInfoForNewFiles(2, QStringLiteral("client-expression"));
        program->SetSExpressionsBuildingInfoForNewFiles(5, QStringLiteral("building-expression"));
        // Stored before the cache is loaded, because the load below takes what FindAll returns
        // from the store.
        fixture.Objects().Save(program);
        fixture.Objects().Flush();
        // Loads all stored programs, not just this one: a cached call made after an uncached one
        // would bring that earlier program into the cache too.
        if (cached)
            App().programCaches.Load(fixture.Objects().FindAll<TIBF_Program>());
        return program;
    }
    // Home's side bar New File button (hidden, so pressed the way a program can) presents the screen.
    void Enter()
    {
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE(Navigation().PresentView(V::Home));
        home->SideBarHome1->btnNewFile->click();
        ASSERT_EQ(Navigation().CurrentView(), V::NewFileWithProgram);
    }
    QStringList Allocations() const
    {
        QStringList names;
        for (int row = 0; row < screen->lbFundingSources->count(); ++row)
            names << screen->lbFundingSources->item(row)->text();
        return names;
    }
    std::shared_ptr<TIBF_File> OnlyFile()
    {
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. Any count but one gives null, so callers assert the pointer before using it.
        EXPECT_EQ(Anchor()->TransferFiles().Count(), 1);
        return Anchor()->TransferFiles().Count() == 1 ? Anchor()->TransferFiles().At(0) : nullptr;
    }

    // Members are destroyed in reverse order, so the screen goes before Home, and both go before
    // the base fixture.
    std::unique_ptr<THome> home;
    std::unique_ptr<TNewFileWithProgram> screen;
};

// The third name holds a comma, so splitting or joining the names without quotes would show up as
// a wrong allocation.
const QString kTwoSources = QStringLiteral(R"({"fundingSources":[{"name":"Utility Rebate"},{"name":"State"},{"name":"Tax, Credit"}]})");

TEST_F(NewFileScreen, WithoutProgramsOnlyCancelLeadsOnAndLeavesNothing)
{
    Enter();
    EXPECT_EQ(screen->cbProgram->count(), 0);
    EXPECT_FALSE(screen->btnContinue->isEnabled());
    QTest::mouseClick(screen->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitForView(V::Home));
    EXPECT_EQ(Anchor()->TransferFiles().Count(), 0);
    // Counts files in the store as well, since a file that was stored but not attached to the
    // anchor would escape the check above.
    EXPECT_EQ(fixture.Objects().Count(TIBF_File::StaticClassInfo()), 0);
}

TEST_F(NewFileScreen, TheChosenProgramShowsItsAllocationsFromTheCache)
{
    AddProgram(QStringLiteral("Small Business Lighting"), kTwoSources);
    AddProgram(QStringLiteral("Homes"));  // no allocations
    // Must be added last: a later cached call would reload the cache with this program in it.
    AddProgram(QStringLiteral("Schools"), kTwoSources, false);
    Enter();
    ASSERT_EQ(screen->cbProgram->count(), 3);
    // The expected order is that of adding; sorted by title, Homes would come first.
    EXPECT_EQ(screen->cbProgram->currentText(), "Small Business Lighting");
    EXPECT_EQ(Allocations(), QStringList({"Utility Rebate", "State", "Tax, Credit"}));
    screen->cbProgram->setCurrentIndex(1);
    EXPECT_TRUE(Allocations().isEmpty());
    EXPECT_EQ(screen->Controller().SelectedProgram()->Title(), "Homes");
    screen->cbProgram->setCurrentIndex(2);  // allocations named, but not in the cache
    EXPECT_TRUE(Allocations().isEmpty());
    // The default choice on entry: 12 hours per day, custom hours off.
    EXPECT_TRUE(screen->rb12->isChecked());
    EXPECT_FALSE(screen->edtHoursPerYear->isEnabled());
    // A tap on a choice's caption chooses it, as a tap on its round button does.
    QTest::mouseClick(screen->findChild<QLabel*>(QStringLiteral("rbCustomCaption")), Qt::LeftButton);
    EXPECT_TRUE(screen->rbCustom->isChecked());
    EXPECT_TRUE(screen->edtHoursPerYear->isEnabled());
    // Typed key by key so that the edit handles every character: the point and the x are dropped,
    // and 1, 2, 5, 0 remain.
    QTest::keyClicks(screen->edtHoursPerYear, QStringLiteral("12.5x0"));
    EXPECT_EQ(screen->edtHoursPerYear->text(), "1250");  // digits only
    QTest::mouseClick(screen->findChild<QLabel*>(QStringLiteral("rb24Caption")), Qt::LeftButton);
    EXPECT_TRUE(screen->rb24->isChecked());
    EXPECT_FALSE(screen->edtHoursPerYear->isEnabled());
    // Going back to a preset disables the edit but keeps the number typed there.
    EXPECT_EQ(screen->edtHoursPerYear->text(), "1250");
}

TEST_F(NewFileScreen, CreateFileMakesACurrentNewLocalFileAndReturnsToHome)
{
    const auto program = AddProgram(QStringLiteral("Small Business Lighting"), kTwoSources);
    Enter();
    screen->rb24->setChecked(true);
    // Rows 0 and 2 are ticked and row 1 is skipped, so "State" must be missing from the stored
    // selection.
    screen->lbFundingSources->item(0)->setCheckState(Qt::Checked);
    screen->lbFundingSources->item(2)->setCheckState(Qt::Checked);
    QTest::mouseClick(screen->btnContinue, Qt::LeftButton);

    const auto file = OnlyFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(App().CurrentFile(), file);
    EXPECT_EQ(App().CurrentProgram(), program);
    EXPECT_EQ(file->FileType(), TEnumFileType::SiteAssessmentData);
    EXPECT_EQ(file->FileState(), TEnumFileState::New);
    ASSERT_EQ(file->Operating_Schedules().Count(), 1);
    EXPECT_EQ(file->Operating_Schedules().At(0)->Name(), "On for 24 hours per day");
    // 8736 is 24 hours times 364 days, that is 52 full weeks, not the 8760 hours of a 365-day
    // year.
    EXPECT_EQ(file->Operating_Schedules().At(0)->HoursPerYear(), NDouble(8736));
    EXPECT_EQ(file->Default_Operating_Schedule(), NDouble(8736));
    // No value at all is expected here, which differs from a stored zero.
    EXPECT_FALSE(file->Default_Operating_ScheduleInPeak().HasValue());
    // Each name is put in quotes and joined by a comma without a space, which keeps "Tax, Credit"
    // one name.
    EXPECT_EQ(file->SelectedFundingSources(), NString(QStringLiteral("\"Utility Rebate\",\"Tax, Credit\"")));
    EXPECT_EQ(file->ClientInfo()->ClassIdentifier(), NString(QStringLiteral("ClientInfoSmallBusiness")));
    EXPECT_EQ(file->ClientInfo()->SExpressions(2), NString(QStringLiteral("client-expression")));
    EXPECT_TRUE(file->ClientInfo()->Company().isEmpty());
    EXPECT_EQ(file->BuildingInfo()->ClassIdentifier(), NString(QStringLiteral("BuildingInfoSmallBusiness")));
    EXPECT_EQ(file->BuildingInfo()->SExpressions(5), NString(QStringLiteral("building-expression")));
    EXPECT_TRUE(file->FileID().isEmpty());
    const auto config = JSONModel_FileConfigItems::FromString(file->Configuration().GetValueOrDefault());
    ASSERT_TRUE(config->GetLast());
    EXPECT_EQ(config->GetLast()->stageID, 1);
    // The time of creation cannot be foreseen, so it is only checked to differ from the default,
    // unset value.
    EXPECT_NE(config->GetLast()->assessmentDateTime, TDateTime());
    const auto history = JSONModel_FileHistoryItems::FromString(file->History().GetValueOrDefault());
    EXPECT_EQ(history->GetEnsuredStage(1)->userID, "U-7");
    EXPECT_EQ(history->GetEnsuredStage(1)->fullName, "Field Tech");
    ASSERT_TRUE(GetFileState(*file));
    EXPECT_TRUE(GetFileState(*file)->IsNewAndLocal().GetValueOrDefault());
    EXPECT_EQ(screen->cbProgram->count(), 0);
    // Home answers the modal return with the new file's client information, its overview beneath.
    ASSERT_TRUE(WaitForView(V::ClientInfo));
    EXPECT_EQ(Navigation().ViewStack().back(), V::CaseData);
    EXPECT_EQ(App().CurrentFile(), file);

    // Drops the loaded objects and looks the anchor up again, so the checks below read what was
    // stored, not the instances used above.
    fixture.Objects().Clear();
    App().StartupObject().CheckAnchorObject();
    const auto stored = OnlyFile();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Operating_Schedules().Count(), 1);
    EXPECT_EQ(stored->_Program()->Title(), "Small Business Lighting");
}

TEST_F(NewFileScreen, CustomHoursMustBeANumberOfAtLeastOne)
{
    AddProgram(QStringLiteral("Homes"));
    Enter();
    screen->rbCustom->setChecked(true);
    for (const auto& [typed, message] : std::vector<std::pair<QString, QString>>{
             {"", "Hours per Year must not be empty"}, {"0", "Hours per Year must be greater than or equal 1."}}) {
        // The list gathers messages, so without clearing it the second round would also see the
        // first round's message.
        messages.messages.clear();
        screen->edtHoursPerYear->setText(typed);
        QTest::mouseClick(screen->btnContinue, Qt::LeftButton);
        // Comparing the whole list also proves that one press gives exactly one message.
        EXPECT_EQ(messages.messages, QStringList({message}));
    }
    EXPECT_EQ(Anchor()->TransferFiles().Count(), 0);
    EXPECT_EQ(Navigation().CurrentView(), V::NewFileWithProgram);

    // The same visit goes on after two refusals: a valid number is enough to create the file.
    screen->edtHoursPerYear->setText(QStringLiteral("2600"));
    QTest::mouseClick(screen->btnContinue, Qt::LeftButton);
    const auto file = OnlyFile();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Operating_Schedules().At(0)->Name(), "Custom");
    EXPECT_EQ(file->Default_Operating_Schedule(), NDouble(2600));
    // With nothing ticked the selection reads as empty text; GetValueOrDefault makes a missing
    // value and an empty one look alike.
    EXPECT_EQ(file->SelectedFundingSources().GetValueOrDefault(), "");
}

}
