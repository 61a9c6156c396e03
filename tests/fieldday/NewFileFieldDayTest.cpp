// A technician makes a file on the device (New File Setup, reached as Home's New File button reaches
// it) and synchronises at once, before any edit: while the service does not take the upload the file
// stays on the device, still made here; the next synchronisation sends it as the device made it.
#include "FieldDay.h"
#include "RoadSteps.h"

namespace {

using V = TViewEnum;
class NewFileDay : public FieldDay {
public:
    // The file as the store holds it now; null once it has left the device.
    std::shared_ptr<TIBF_File> Stored(const QUuid& id)
    {
        Settings();
        return LocalDB->ObjectManager().Find<TIBF_File>(id);
    }
};

TEST_F(NewFileDay, AFileMadeOnTheDeviceGoesUpAtTheNextSynchronisation)
{
    ASSERT_TRUE(road::SignInFirstTime(*this)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(Navigation().PresentView(V::NewFileWithProgram) && WaitForView(V::NewFileWithProgram));
    ASSERT_TRUE(Click(QStringLiteral("btnContinue")));
    ASSERT_TRUE(WaitForView(V::ClientInfo));
    const auto made = application->CurrentFile();
    ASSERT_TRUE(made);
    const QUuid id = made->ID();

    service.ClearRequests();
    service.Fail("Files/PostOrPutFile", "500", 100);
    ASSERT_TRUE(Navigation().Home() && OpenSynchronize() && Click(QStringLiteral("btnOk")) && WaitForSyncEnd());
    EXPECT_EQ(TextOf(QStringLiteral("Label1")), "Sync finished: 1 file not sent");
    ASSERT_TRUE(Stored(id)) << "the file left the device before the service had it";
    EXPECT_TRUE(GetFileState(*Stored(id))->IsNewAndLocal().GetValueOrDefault());

    service.ClearFaults();
    service.ClearRequests();
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(id);
    ASSERT_TRUE(uploaded) << "the file made on the device was not sent";
    EXPECT_EQ(service.Received("POST Files/PostOrPutFile").size(), 1u);
    ASSERT_EQ(uploaded->Operating_Schedules().Count(), 1);
    EXPECT_EQ(uploaded->Operating_Schedules().At(0)->Name(), "On for 12 hours per day");
}

}
