// A technician looks through a file the service handed out as new, before touching anything: the
// inventory with its switches flipped and an item's info closed with Done, the proposals, the schedules, the notes, the drawings and
// the documents, each left without a change. The file stays as it was downloaded (new, its measures
// and proposals still without a list, not marked for upload), and the next synchronisation sends
// nothing.
#include "RoadSteps.h"

#include "app/CaseHelpers.h"
#include "cloud/RVXFiles.h"
#include "cloud/RVXToken.h"
#include "components/Switch.h"
#include "orm/CorvaneJsonSerializer.h"

#include <QTcpServer>

namespace {

using V = TViewEnum;

class UntouchedFileDay : public FieldDay {
public:
    // The service's first file as it hands it out, made new (the sample file is in progress); it
    // has neither measures nor proposals.
    bool ServeFirstFileAsNew()
    {
        TRVXToken session(service.Address());
        int code = 0;
        QString error;
        TRVXFiles served(session);
        if (!session.GetToken(StandIn::User(), StandIn::Password(), code, error)
            || !served.GetFile(QStringLiteral("FILE-1"), code, error))
            return false;
        auto file = nlohmann::json::parse(served.files[0].toStdString());
        if (file.contains("FileMeasures") || file.contains("FileProposals") || file["FileState"] != "InProgress")
            return false;
        file["FileState"] = "New";
        service.SetAnswer("Files/File?id=FILE-1", file.dump());
        return true;
    }
    static std::string GraphOf(const std::shared_ptr<TIBF_File>& file) { return TCorvaneJsonSerializer().ToJson(file); }
    // Where two graphs part, with some of what follows in each; empty when they are the same.
    static std::string Difference(const std::string& was, const std::string& now)
    {
        if (was == now)
            return {};
        const size_t at = size_t(std::mismatch(was.begin(), was.end(), now.begin(), now.end()).first - was.begin());
        const size_t from = at < 80 ? 0 : at - 80;
        return "was ..." + was.substr(from, 240) + "\nnow ..." + now.substr(from, 240);
    }
    // Flips the switch and back.
    bool FlipTwice(const QString& name)
    {
        auto* toggle = Find<TSwitch>(name);
        if (!toggle || !toggle->isVisible() || !toggle->isEnabled())
            return false;
        const bool was = toggle->IsChecked();
        QTest::mouseClick(toggle, Qt::LeftButton);
        const bool flipped = toggle->IsChecked() != was;
        QTest::mouseClick(toggle, Qt::LeftButton);
        return flipped && toggle->IsChecked() == was;
    }
    // From the area's rows, the item's info opened and closed with Done.
    bool DoneOnItemInfo(const QString& area, const QString& item)
    {
        if (!road::LookAtArea(*this, area)
            || !road::TapRow(road::Inventory(*this)->lvAddItemsInArea, item, QStringLiteral("ButtonRight"))
            || !road::TapMenu(*this, QStringLiteral("Item Info")))
            return false;
        QPointer<TSubControllerItemInfo> info = CurrentScreen()->findChild<TSubControllerItemInfo*>();
        if (!info)
            return false;
        QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
        return WaitFor([&] { return info.isNull(); }, 5000) && Click(QStringLiteral("btnAddItemsBack"));
    }
};

// An overview tile, the screen it opens, and what is looked at there before its back button.
struct Look {
    const char* tile;
    V view;
    std::function<bool(UntouchedFileDay&)> look;
};

TEST_F(UntouchedFileDay, ScreensLeftWithoutAChangeLeaveANewFileAsDownloaded)
{
    ASSERT_TRUE(ServeFirstFileAsNew());
    ASSERT_TRUE(road::SignInFirstTime(*this)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    const auto file = application->CurrentFile();
    ASSERT_EQ(file->FileState(), TEnumFileState::New);
    ASSERT_FALSE(file->FileMeasures().HasValue());
    ASSERT_FALSE(file->FileProposals().HasValue());
    ASSERT_FALSE(IsFileModified(*file));
    const std::string downloaded = GraphOf(file);

    // A port held here keeps the report page, and with it the browser engine, out of this program.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    road::ProposalScreen(*this)->Controller().reportServicePort = holder.serverPort();

    const std::vector<Look> looks = {
        {"btnInventory", V::ListViewDisplay,
         [](UntouchedFileDay& day) {
             return day.FlipTwice(QStringLiteral("swAllShowArea")) && day.FlipTwice(QStringLiteral("swAllShowExisting"))
                    && day.FlipTwice(QStringLiteral("swAllShowRecommended"))
                    && day.DoneOnItemInfo(QStringLiteral("Kitchen"), QStringLiteral("Wall Timer"));
         }},
        {"btnProposals", V::EditProposalNew, nullptr},
        {"btnOperatingSchedules", V::OperatingSchedules, nullptr},
        {"btnReadNotes", V::MeasuresAndNotes, nullptr},
        {"btnOrphanChecklist", V::Drawings, nullptr},
        {"btnDocuments", V::Attachments, nullptr},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.tile);
        ASSERT_TRUE(Click(QLatin1String(look.tile)) && WaitForView(look.view));
        if (look.look)
            EXPECT_TRUE(look.look(*this));
        ASSERT_TRUE(Click(QStringLiteral("btnLeft")) && WaitForView(V::CaseData));
        EXPECT_EQ(Difference(downloaded, GraphOf(file)), "");
    }
    ASSERT_TRUE(Navigation().Home() && WaitForView(V::Home));

    EXPECT_EQ(file->FileState(), TEnumFileState::New);
    EXPECT_FALSE(file->FileMeasures().HasValue());
    EXPECT_FALSE(file->FileProposals().HasValue());
    EXPECT_FALSE(IsFileModified(*file));
    EXPECT_EQ(Difference(downloaded, GraphOf(file)), "");

    service.ClearRequests();
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    EXPECT_FALSE(UploadedFile(file->ID())) << "a file nobody changed was uploaded";
}

}
