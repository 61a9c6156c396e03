// A field technician's day in one case file: opened from Home, the client's phone changed on the
// client information screen, an electricity utility with vendor and unit cost added on the
// building information screen, and both changes in the file the next synchronisation uploads.
#include "FieldDay.h"
#include "FileScreenSteps.h"


#include <map>

namespace {

using V = TViewEnum;


TEST_F(FieldDay, TheClientsPhoneAndANewUtilityReachTheServiceWithTheNextSynchronisation)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(filescreens::OpenFileFromHome(CurrentScreen(), 0));
    ASSERT_TRUE(WaitForView(V::CaseData));
    const auto file = application->CurrentFile();
    ASSERT_TRUE(file);
    const QString fileID = file->ID().toString(QUuid::WithBraces).toUpper();

    // The overview's Client Info button and Building Info tile.
    ASSERT_TRUE(Click(QStringLiteral("btnClientInfo")));
    ASSERT_TRUE(WaitForView(V::ClientInfo));
    ASSERT_TRUE(filescreens::ChangeClientPhone(CurrentScreen(), QStringLiteral("617-555-0142")));
    ASSERT_TRUE(WaitForView(V::CaseData));

    ASSERT_TRUE(Click(QStringLiteral("btnBuildingInfo")));
    ASSERT_TRUE(WaitForView(V::BuildingInfo));
    ASSERT_TRUE(filescreens::AddUtility(CurrentScreen(), QStringLiteral("Electricity"), QStringLiteral("North Grid Power"),
                                        QStringLiteral("0.152")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();

    ASSERT_TRUE(Navigation().Home());
    ASSERT_TRUE(OpenSynchronize());
    NewRoutes();
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    ASSERT_TRUE(WaitForSyncEnd()) << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Complete");

    const auto uploaded = UploadedFile(file->ID());
    ASSERT_TRUE(uploaded) << "no upload of " << fileID.toStdString();
    ASSERT_TRUE(uploaded->ClientInfo());
    EXPECT_EQ(uploaded->ClientInfo()->PhoneCell(), QStringLiteral("617-555-0142"));
    ASSERT_EQ(uploaded->Utilities().Count(), 1);
    const auto electricity = uploaded->Utilities().At(0);
    EXPECT_EQ(electricity->FuelType(), QStringLiteral("Electricity"));
    EXPECT_EQ(electricity->Name(), QStringLiteral("North Grid Power"));
    EXPECT_EQ(electricity->UnitCost(), NDouble(0.152));
}

}
