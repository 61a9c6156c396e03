// The technician opens a downloaded file, adds an operating schedule "Office" of 2600 hours through
// the schedule screens, makes it the file's default, goes Home and synchronises: the file the
// stand-in receives, read back as a case file, holds the schedule and the default.
#include "RoadSteps.h"

#include "app/OperatingScheduleSelection.h"
#include "components/FOListView.h"

namespace {

using V = TViewEnum;

class FieldDaySchedules : public FieldDay {};

TEST_F(FieldDaySchedules, ANewDefaultScheduleReachesTheServiceAtTheNextSynchronisation)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    const QString company = road::Titles(Find<TFOListView>(QString())).value(0);
    ASSERT_FALSE(company.isEmpty());
    ASSERT_TRUE(road::OpenFile(*this, company));
    const auto file = application->CurrentFile();
    ASSERT_TRUE(file);
    ASSERT_EQ(file->ClientInfo()->Company(), company);

    // The overview's schedules tile: a new schedule made the default.
    ASSERT_TRUE(road::AddDefaultSchedule(*this, QStringLiteral("Office"), QStringLiteral("2600")))
        << messages.messages.join(u'\n').toStdString();

    // The overview names it as the default.
    EXPECT_EQ(TextOf(QStringLiteral("lblOperatingScheduleDefault")), "Default: Office");

    ASSERT_TRUE(Navigation().Home());
    ASSERT_TRUE(OpenSynchronize());
    NewRoutes();
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    ASSERT_TRUE(WaitForSyncEnd()) << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Complete");

    const auto sent = UploadedFile(file->ID());
    ASSERT_TRUE(sent) << "the file was not uploaded";
    EXPECT_EQ(sent->Default_Operating_Schedule(), NDouble(2600));
    QStringList schedules;
    for (const auto& schedule : sent->Operating_Schedules().ToVector())
        schedules << schedule->Name() + u' ' + NullableFloatToStr(schedule->HoursPerYear());
    EXPECT_TRUE(schedules.contains(QStringLiteral("Office 2600"))) << schedules.join(u',').toStdString();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
}

}
