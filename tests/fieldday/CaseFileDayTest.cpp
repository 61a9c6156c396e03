// A day on one case file: opened from Home by tapping it, the assessment date set, the client's phone
// changed, an electricity utility added, a to-do added and ticked, the file marked done, undone and
// marked done again; the next synchronisation uploads it, and the case file the stand-in received,
// read back with the entity-graph reader, holds every one of these changes.
#include "FieldDay.h"
#include "FileScreenSteps.h"

#include "components/FOListView.h"
#include "model/json/StageModels.h"

#include <QDateEdit>
#include <QTableView>
#include <QTimeEdit>

namespace {

using V = TViewEnum;
// The "View File" button of a Home row.
const QString kViewFile = QStringLiteral("ButtonRight");

class CaseFileDay : public FieldDay {
protected:
    // Taps a button of a Home row.
    bool TapRow(int row, const QString& button)
    {
        auto* list = CurrentScreen()->findChild<TFOListView*>();
        if (!list)
            return false;
        list->EnsureObjectLayout();
        const QRectF where = list->ObjectRect(row, button);
        if (where.isEmpty())
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
        return true;
    }
    // Ticks the box of the to-do list's first row with a click on it.
    bool TickFirstToDo()
    {
        auto* list = Find<QTableView>(QStringLiteral("sbToDoItems"));
        if (!list || list->model()->rowCount() == 0)
            return false;
        const QRect cell = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 12, cell.center().y()));
        return list->model()->index(0, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    bool WaitForDialogClosed()
    {
        return WaitFor([&] { return !Find<QDateEdit>(QStringLiteral("DateEdit1")); }, 10000);
    }
};

TEST_F(CaseFileDay, TheChangesOfADayOnAFileReachTheServiceWithTheNextSynchronisation)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();

    // Open the first file of Home's list as the user does.
    ASSERT_TRUE(TapRow(0, kViewFile));
    ASSERT_TRUE(WaitForView(V::CaseData));
    const auto file = application->CurrentFile();
    ASSERT_TRUE(file);
    const QString company = file->ClientInfo()->Company();
    EXPECT_EQ(TextOf(QStringLiteral("lblTitle")), company);

    // The assessment date.
    ASSERT_TRUE(Click(QStringLiteral("btnCallClient")));
    ASSERT_TRUE(WaitFor([&] { return Find<QDateEdit>(QStringLiteral("DateEdit1")) != nullptr; }, 10000));
    Find<QDateEdit>(QStringLiteral("DateEdit1"))->setDate(QDate(2026, 12, 16));
    Find<QTimeEdit>(QStringLiteral("TimeEdit1"))->setTime(QTime(10, 15));
    ASSERT_TRUE(Click(QStringLiteral("btnDone")));
    ASSERT_TRUE(WaitForDialogClosed());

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
    ASSERT_TRUE(Click(QStringLiteral("btnAddToDoItem")));
    auto* memo = Find<QPlainTextEdit>(QStringLiteral("memToDo"));
    ASSERT_TRUE(memo);
    QTest::keyClicks(memo, QStringLiteral("Check the cooler door seal"));
    ASSERT_TRUE(Click(QStringLiteral("btnAddToDo")));
    ASSERT_TRUE(TickFirstToDo());

    // Done, undone, and done again.
    ASSERT_TRUE(Click(QStringLiteral("btnCaseComplete")));
    ASSERT_TRUE(WaitForView(V::CaseComplete));
    EXPECT_EQ(TextOf(QStringLiteral("lblIssues")), "No issues can be found. You are in the clear.");
    ASSERT_TRUE(Click(QStringLiteral("btnContinue")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    EXPECT_EQ(Find<QAbstractButton>(QStringLiteral("btnCaseComplete"))->text(), "Undo Mark File as Done");
    ASSERT_TRUE(Click(QStringLiteral("btnCaseComplete")));
    EXPECT_EQ(Find<QAbstractButton>(QStringLiteral("btnCaseComplete"))->text(), "Mark File as Done");
    ASSERT_TRUE(Click(QStringLiteral("btnCaseComplete")));
    ASSERT_TRUE(WaitForView(V::CaseComplete));
    ASSERT_TRUE(Click(QStringLiteral("btnContinue")));
    ASSERT_TRUE(WaitForView(V::CaseData));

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
