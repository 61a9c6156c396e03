// A field technician's first day: signing in on a fresh device, the first synchronisation, Home,
// and the Synchronize screen run again; a wrong password, a download that fails and a Synchronize
// run that fails, each told to the user and none counted as synchronised.
#include "FieldDay.h"

namespace {

using V = TViewEnum;

bool IsSet(const TDateTime& time)
{
    return time != TDateTime();
}

TEST_F(FieldDay, FirstSignInSynchronisesAndLeadsHomeThenSynchronizeRunsAgain)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    EXPECT_FALSE(Find<QLineEdit>(QStringLiteral("edtUsername"))->isEnabled());
    EXPECT_FALSE(Navigation().PresentView(V::Home));  // no leaving while the run goes on
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();

    auto settings = Settings();
    EXPECT_TRUE(settings->IsUserAndPasswordCorrect());
    EXPECT_TRUE(settings->SyncState()->IsFirstSyncDone());
    EXPECT_TRUE(IsSet(settings->LastSync()));
    EXPECT_TRUE(settings->LastSyncLog().GetValueOrDefault().contains(QStringLiteral("Processing step 10 of 10")));
    const auto firstRun = NewRoutes();
    for (const std::string route : {"POST Tokens/Token", "GET Users/User", "GET AreaItemTypes/MappingGroups",
                                    "GET Programs/AssignedPrograms", "GET AreaItems/AreaItemsForUserAsZIP",
                                    "GET Files/AssignedFiles", "PUT FileActivities/Activity", "GET Photos/Photo",
                                    "DELETE Tokens/Token"})
        EXPECT_TRUE(Holds(firstRun, route)) << route;
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();

    // Home lists the stand-in's two case files; the filter narrows them and gives them back.
    EXPECT_EQ(TextOf(QStringLiteral("lblFileCount")), "2 Files");
    ASSERT_TRUE(TypeInto(QStringLiteral("edtSearch"), QStringLiteral("laundry elm")));
    EXPECT_EQ(TextOf(QStringLiteral("lblFileCount")), "Showing 1 of 2 Files");
    ASSERT_TRUE(TypeInto(QStringLiteral("edtSearch"), QString()));
    EXPECT_EQ(TextOf(QStringLiteral("lblFileCount")), "2 Files");

    ASSERT_TRUE(OpenSynchronize());
    EXPECT_EQ(TextOf(QStringLiteral("Memo1")).section(u'\n', 0, 0), "There are no Done files to sync with Nimbrel.");
    EXPECT_TRUE(TextOf(QStringLiteral("memStatus")).isEmpty());
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    EXPECT_FALSE(Navigation().PresentView(V::Home));
    ASSERT_TRUE(WaitForSyncEnd()) << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Complete");
    EXPECT_EQ(TextOf(QStringLiteral("lblStep")), "Processing step 14 of 14");
    EXPECT_EQ(TextOf(QStringLiteral("lblProgress")), "Disconnected from server\r\n");
    const auto secondRun = NewRoutes();
    EXPECT_EQ(secondRun.front(), "POST Tokens/Token");
    EXPECT_TRUE(Holds(secondRun, "GET AreaItems/AreaItemsForUserAsZIP"));
    EXPECT_TRUE(Holds(secondRun, "GET Files/AssignedFiles"));
    EXPECT_EQ(secondRun.back(), "DELETE Tokens/Token");
    EXPECT_TRUE(Settings()->LastSyncLog().GetValueOrDefault().startsWith(QStringLiteral("User: fieldtech\n")));
    // Only "Close This Window" is left to tap.
    EXPECT_FALSE(Find(QStringLiteral("btnOk"))->isVisible());
    EXPECT_FALSE(Find(QStringLiteral("btnCancel"))->isVisible());

    ASSERT_TRUE(Click(QStringLiteral("btnCloseThisWindow")));
    ASSERT_TRUE(WaitForView(V::Home)) << messages.messages.join(u'\n').toStdString();
}

TEST_F(FieldDay, AWrongPasswordAndAFailedDownloadAreToldAndTheRetryRunsOnlyWhatIsMissing)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(QStringLiteral("not-the-password")));
    ASSERT_TRUE(WaitForWelcomeRunEnd());
    EXPECT_EQ(Navigation().CurrentView(), V::Welcome);
    // The service was reached: a wrong password is no missing connection.
    EXPECT_EQ(TextOf(QStringLiteral("lblStep2")), "Failed: The service did not accept the user name and password.\r\n"
                                                  "Try again or contact support.");
    EXPECT_FALSE(Navigation().PresentView(V::Home));  // a failed first run keeps the user here
    EXPECT_TRUE(IsSet(Settings()->LastSync()));  // every run stores its time, also one that failed
    EXPECT_EQ(NewRoutes(), std::vector<std::string>{"POST Tokens/Token"});

    // The right password, but the file list fails twice: the downloads before it stay done.
    service.Fail("Files/AssignedFiles", "500", 2);
    ASSERT_TRUE(TypeInto(QStringLiteral("edtPassword"), StandIn::Password()));
    ASSERT_TRUE(Click(QStringLiteral("btnFinalizeAccountSetup")));
    ASSERT_TRUE(WaitForWelcomeRunEnd());
    EXPECT_EQ(TextOf(QStringLiteral("lblStep2")), "Failed: Files not loaded\r\nTry again or contact support.");
    EXPECT_TRUE(Settings()->LastSyncLog().GetValueOrDefault().contains(QStringLiteral("Finally failed. Cannot ignore this error.")));
    NewRoutes();

    ASSERT_TRUE(Click(QStringLiteral("btnFinalizeAccountSetup")));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto retry = NewRoutes();
    EXPECT_TRUE(Holds(retry, "GET Files/AssignedFiles"));
    EXPECT_TRUE(Holds(retry, "GET Photos/Photo"));
    for (const std::string done : {"GET Users/User", "GET AreaItemTypes/MappingGroups", "GET Programs/AssignedPrograms",
                                   "GET AreaItems/AreaItemsForUserAsZIP"})
        EXPECT_FALSE(Holds(retry, done)) << done;
    EXPECT_TRUE(IsSet(Settings()->LastSync()));
    // Every attempt since the screen was first shown is in the log.
    EXPECT_EQ(Settings()->LastSyncLog().GetValueOrDefault().count(QStringLiteral("User: fieldtech")), 3);
}

TEST_F(FieldDay, ASynchronizeRunThatFailsShowsTheFailureAndStoresItsTime)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home));
    const TDateTime firstSync = Settings()->LastSync();
    ASSERT_TRUE(IsSet(firstSync));

    ASSERT_TRUE(OpenSynchronize());
    service.ClearRequests();
    service.Fail("Files/AssignedFiles", "500", 2);
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    ASSERT_TRUE(WaitForSyncEnd());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Failed");
    // In plain words on the completion; the technical text on the stage line and in the log.
    EXPECT_TRUE(TextOf(QStringLiteral("lblSuccess")).startsWith(QStringLiteral("The service answered 500 Internal Server Error.")))
        << TextOf(QStringLiteral("lblSuccess")).toStdString();
    EXPECT_TRUE(TextOf(QStringLiteral("lblProgress")).startsWith(QStringLiteral("Failed: ")));
    const auto settings = Settings();
    EXPECT_NE(settings->LastSync(), firstSync);
    EXPECT_TRUE(settings->LastSyncLog().GetValueOrDefault().contains(QStringLiteral("Finally failed. Cannot ignore this error.")));
    // The run stopped at the file list: nothing after it was asked for.
    const auto routes = NewRoutes();
    EXPECT_TRUE(Holds(routes, "GET Files/AssignedFiles"));
    EXPECT_FALSE(Holds(routes, "GET AreaItems/AreaItemsForUserAsZIP"));

    // Sync Now again on the same visit: the second run's lines follow the first's.
    ASSERT_TRUE(Click(QStringLiteral("btnOk")));
    ASSERT_TRUE(WaitForSyncEnd());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync Complete");
    EXPECT_EQ(Settings()->LastSyncLog().GetValueOrDefault().count(QStringLiteral("User: fieldtech")), 2);
    EXPECT_NE(Settings()->LastSync(), firstSync);
}

}
