// The completion screen on real widgets: the client's block, "No issues" only when nothing is open,
// otherwise the open to-dos and incomplete utilities listed (and the file can still be finished),
// confirming marks the file as done on the device and Cancel changes nothing.
#include "CaseFileScreenFixture.h"

#include "components/CorvaneButton.h"

#include <QPlainTextEdit>

namespace {

// A test builds a file through the fixture, opens it on the overview and goes to the completion
// screen by the side-bar button. It then reads the widgets or the controller's Shown() data. Tests
// that leave by Continue or Cancel wait for CaseData to return before they read the file's state
// and the side-bar caption, so the result is judged after the whole round trip.
class Completion : public CaseFileScreens {
protected:
    // From the overview's side bar, as the user goes.
    void EnterCompletion(const std::shared_ptr<TIBF_File>& file)
    {
        Open(file);
        Click(overview->SideBarCaseData1->btnCaseComplete);
        // A failed ASSERT returns only from this helper. The calling test goes on, so further
        // failures there can stem from this one.
        ASSERT_EQ(Navigation().CurrentView(), V::CaseComplete);
    }
    // The cost is an NDouble, so a test can pass NDouble() for a cost that was never entered as
    // well as a real 0.0.
    void AddUtility(const std::shared_ptr<TIBF_File>& file, const QString& fuel, const QString& vendor, NDouble unitCost)
    {
        auto utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetFuelType(fuel);
        utility->SetName(vendor);
        utility->SetUnitCost(unitCost);
        // The link is made on both sides: the utility names its file, and the file's list holds
        // the utility.
        utility->Set_File(file);
        file->Utilities().Add(utility);
    }
    bool BackOnOverview()
    {
        return WaitFor([&] { return Navigation().CurrentView() == V::CaseData; });
    }
};

TEST_F(Completion, NothingOpenSaysNoIssuesAndConfirmingMarksTheFileDone)
{
    const auto file = AddFile();
    AddToDo(file, QStringLiteral("Done already"), true);
    AddUtility(file, QStringLiteral("Electricity"), QStringLiteral("City Power"), 0.14);
    // A file without a state row gets one when it is marked.
    RemoveFileState(*file);
    EnterCompletion(file);
    EXPECT_EQ(complete->lblTitle->text(), "Harbor Bakery");
    // Two blank lines stand between the phone and 1042, and a line break closes the text. The
    // overview's label shows the same block without that last break.
    EXPECT_EQ(complete->memDetails->toPlainText(), "1 Dock St\nBoston, 02110\nPhone 555-0100\n\n\n1042\n");
    EXPECT_EQ(complete->lblIssues->text(), "No issues can be found. You are in the clear.");

    Click(complete->btnContinue);
    ASSERT_TRUE(BackOnOverview());
    const auto state = GetFileState(*file);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->MarkedAsDone());
    // An unset value and false both pass here.
    EXPECT_FALSE(state->IsNewAndLocal().GetValueOrDefault());
    EXPECT_EQ(overview->SideBarCaseData1->btnCaseComplete->text(), "Undo Mark File as Done");
}

TEST_F(Completion, OpenToDosAndIncompleteUtilitiesAreListedAndTheFileCanStillBeFinished)
{
    const auto file = AddFile();
    AddToDo(file, QStringLiteral("Photograph the boiler"), false);
    AddToDo(file, QStringLiteral("Done already"), true);
    AddToDo(file, QString(), false);
    AddUtility(file, QStringLiteral("Electricity"), QStringLiteral("City Power"), 0.14);
    AddUtility(file, QStringLiteral("Gas"), QString(), NDouble());
    AddUtility(file, QStringLiteral("Water"), QStringLiteral("Bay Water"), 0.0);
    EnterCompletion(file);
    // To-dos come before utilities. The completed to-do and the Electricity utility, which has a
    // vendor and a cost of 0.14, are left out. A cost of 0.0 is reported as not set, just like the
    // empty one.
    EXPECT_EQ(complete->Controller().Shown().openIssues,
              (QStringList{"Open to do: Photograph the boiler", "Open to do: (no text)",
                           "Gas utility: unit cost not set, vendor not set", "Water utility: unit cost not set"}));
    EXPECT_EQ(complete->lblIssues->text(), complete->Controller().Shown().openIssues.join(u'\n'));
    EXPECT_TRUE(complete->btnContinue->isEnabled());
    Click(complete->btnContinue);
    ASSERT_TRUE(BackOnOverview());
    EXPECT_TRUE(GetFileState(*file)->MarkedAsDone());
}

TEST_F(Completion, CancelLeavesTheFileAsItWas)
{
    const auto file = AddFile();
    EnterCompletion(file);
    Click(complete->btnCancel);
    ASSERT_TRUE(BackOnOverview());
    EXPECT_FALSE(GetFileState(*file)->MarkedAsDone());
    EXPECT_EQ(overview->SideBarCaseData1->btnCaseComplete->text(), "Mark File as Done");
}

TEST_F(Completion, AFileWithoutClientShowsNoClient)
{
    const auto file = AddFile();
    file->SetClientInfo(nullptr);
    EnterCompletion(file);
    // With a null client, both the title and the block must come out empty, the 1042 line
    // included.
    EXPECT_TRUE(complete->lblTitle->text().isEmpty());
    EXPECT_TRUE(complete->memDetails->toPlainText().isEmpty());
}

}
