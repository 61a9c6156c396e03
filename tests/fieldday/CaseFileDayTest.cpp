// A day on one case file: opened from Home by tapping it, the assessment date set, the client's phone
// changed, an electricity utility added, a to-do added and ticked, the file marked done, undone and
// marked done again; the next synchronisation uploads it, and the case file the stand-in received,
// read back with the entity-graph reader, holds every one of these changes.
#include "FieldDay.h"
#include "RoadSteps.h"

#include "components/FOListView.h"
#include "model/json/StageModels.h"


namespace {

using V = TViewEnum;
class CaseFileDay : public FieldDay {};

TEST_F(CaseFileDay, TheChangesOfADayOnAFileReachTheServiceWithTheNextSynchronisation)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();

    // Open the first file of Home's list as the user does.
    ASSERT_TRUE(filescreens::OpenFileFromHome(CurrentScreen(), 0));
    ASSERT_TRUE(WaitForView(V::CaseData));
    const auto file = application->CurrentFile();
    ASSERT_TRUE(file);
    const QString company = file->ClientInfo()->Company();
    EXPECT_EQ(TextOf(QStringLiteral("lblTitle")), company);

    // The assessment date.
    ASSERT_TRUE(road::SetAssessmentDate(*this, QDateTime(QDate(2026, 12, 16), QTime(10, 15))));

    // The overview's Client Info button and Building Info tile: the client's phone, an electricity utility.
    ASSERT_TRUE(Click(QStringLiteral("btnClientInfo")));
    ASSERT_TRUE(WaitForView(V::ClientInfo));
    ASSERT_TRUE(filescreens::ChangeClientPhone(CurrentScreen(), QStringLiteral("617-555-0142")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    ASSERT_TRUE(Click(QStringLiteral("btnBuildingInfo")));
    ASSERT_TRUE(WaitForView(V::BuildingInfo));
    ASSERT_TRUE(filescreens::AddUtility(CurrentScreen(), QStringLiteral("Electricity"), QStringLiteral("North Grid Power"),
                                        QStringLiteral("0.152")));
    ASSERT_TRUE(WaitForView(V::CaseData));

    // A to-do, added and ticked.
    ASSERT_TRUE(road::AddToDo(*this, QStringLiteral("Check the cooler door seal")));

    // Done, undone, and done again.
    ASSERT_TRUE(Click(QStringLiteral("btnCaseComplete")));
    ASSERT_TRUE(WaitForView(V::CaseComplete));
    EXPECT_EQ(TextOf(QStringLiteral("lblIssues")), "No issues can be found. You are in the clear.");
    ASSERT_TRUE(Click(QStringLiteral("btnContinue")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    EXPECT_EQ(Find<QAbstractButton>(QStringLiteral("btnCaseComplete"))->text(), "Undo Mark File as Done");
    ASSERT_TRUE(Click(QStringLiteral("btnCaseComplete")));
    EXPECT_EQ(Find<QAbstractButton>(QStringLiteral("btnCaseComplete"))->text(), "Mark File as Done");
    ASSERT_TRUE(road::MarkFileAsDone(*this));

    // Home, then Synchronize.
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")));
    ASSERT_TRUE(WaitForView(V::Home));
    NewRoutes();
    ASSERT_TRUE(OpenSynchronize());
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    ASSERT_TRUE(WaitForSyncEnd()) << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Complete");
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();

    std::string markAsDone;
    const auto uploaded = UploadedFile(file->ID(), &markAsDone);
    ASSERT_TRUE(uploaded) << "the file was not uploaded";
    EXPECT_EQ(markAsDone, "true");
    EXPECT_EQ(uploaded->ClientInfo()->Company(), company);
    EXPECT_EQ(uploaded->ClientInfo()->PhoneCell(), QStringLiteral("617-555-0142"));
    ASSERT_EQ(uploaded->Utilities().Count(), 1);
    const auto electricity = uploaded->Utilities().At(0);
    EXPECT_EQ(electricity->FuelType(), QStringLiteral("Electricity"));
    EXPECT_EQ(electricity->Name(), QStringLiteral("North Grid Power"));
    EXPECT_EQ(electricity->UnitCost(), NDouble(0.152));
    const auto config = JSONModel_FileConfigItems::FromString(uploaded->Configuration().GetValueOrDefault());
    ASSERT_TRUE(config->GetLast());
    EXPECT_EQ(config->GetLast()->assessmentDateTime,
              TDateTime::FromQDateTime(QDateTime(QDate(2026, 12, 16), QTime(10, 15))));
    ASSERT_EQ(uploaded->ToDo().Count(), 1);
    EXPECT_EQ(uploaded->ToDo().At(0)->Task(), "Check the cooler door seal");
    EXPECT_TRUE(uploaded->ToDo().At(0)->Completed());
}

}
