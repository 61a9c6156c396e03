// The file overview on real widgets: what each kind of file offers in the side bar, the tile texts,
// the stage and state line, the default schedule, building info ok or x, tiles and dialogs that are
// not built yet, a read-only file and undoing its done mark, the to-do list and the assessment date.
#include "CaseFileScreenFixture.h"

#include "app/CaseEdits.h"
#include "app/PartedItemNotes.h"
#include "components/CorvaneButton.h"
#include "components/PartNavigationHeader.h"
#include "screens/casefile/CaseDataDialogs.h"
#include "screens/casefile/CaseFileTexts.h"
#include "components/TypedDateTimeEdit.h"
#include "screens/casefile/SubControllerAssessmentDateTime.h"
#include "screens/notes/PhotoView.h"
#include "screens/notes/SubControllerPhotos.h"
#include "screens/FakeCamera.h"
#include "app/AppFolders.h"
#include "support/ReadableTexts.h"
#include "support/TypeAsUser.h"

#include <QDir>
#include <QFont>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>

namespace {

using T = TEnumFileType;

// Month and day count from 1 and the seconds are zero, so a result equals a stored time only if
// that falls on the full minute.
TDateTime At(int year, int month, int day, int hour, int minute)
{
    return TDateTime::FromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

// A dialog standing in for one that other screens build.
class StandInDialog final : public TSubControllerBase {
public:
    using TSubControllerBase::TSubControllerBase;
};

class OverviewScreen : public CaseFileScreens {
protected:
    // A file without stages, stored and not marked modified, open on the overview.
    std::shared_ptr<TIBF_File> OpenStoredFileWithoutStages()
    {
        const auto file = AddFile();
        file->SetConfiguration(QString());
        App().SaveAnchor();
        // The flag is cleared after the configuration was changed and saved and before the file
        // opens, so a later IsModified() tells only of what happened from the opening on.
        GetFileState(*file)->SetIsModified(false);
        Open(file);
        return file;
    }
    // A stored program, set on the file.
    void GiveProgram(const std::shared_ptr<TIBF_File>& file, bool usesRecommendations)
    {
        auto program = TBOBaseObject::Create<TIBF_Program>();
        program->SetTitle(QStringLiteral("Small Business Lighting"));
        program->SetUsesRecommendations(usesRecommendations);
        // The program is saved and flushed on its own before the file refers to it. SaveAnchor()
        // then stores the file with that reference.
        fixture.Objects().Save(program);
        fixture.Objects().Flush();
        file->Set_Program(program);
        App().SaveAnchor();
    }
    QStringList ToDoTexts()
    {
        // Rows are read in display order, with open tasks ahead of completed ones, so the result
        // also shows how the list is sorted.
        QStringList texts;
        auto& list = Overview().ToDoList();
        for (int row = 0; row < list.rowCount(); ++row)
            texts << list.data(list.index(row, TToDoListModel::TaskColumn), Qt::DisplayRole).toString();
        return texts;
    }
    bool StruckOut(int row)
    {
        auto& list = Overview().ToDoList();
        return list.data(list.index(row, TToDoListModel::TaskColumn), Qt::FontRole).value<QFont>().strikeOut();
    }
    // Ticks or unticks a row's box as a click on it does.
    bool Tick(int row, bool ticked)
    {
        auto& list = Overview().ToDoList();
        // The result is what setData returns: false means the model refused the tick.
        return list.setData(list.index(row, TToDoListModel::TaskColumn), ticked ? Qt::Checked : Qt::Unchecked,
                            Qt::CheckStateRole);
    }
    void SaveToDo(const QString& text)
    {
        // The first button opens the editor and btnAddToDo saves what it holds, so the text has to
        // be set between the two clicks.
        Click(overview->btnAddToDoItem);
        overview->memToDo->setPlainText(text);
        Click(overview->btnAddToDo);
    }
    TSubControllerAssessmentDateTime* OpenAssessmentDate()
    {
        Click(overview->btnCallClient);
        // The result is null when no dialog opened or when another kind is open, so callers check
        // it before use.
        return dynamic_cast<TSubControllerAssessmentDateTime*>(Overview().OpenDialog());
    }
};

TEST_F(OverviewScreen, EachKindOfFileOffersItsOwnSideBarAndTiles)
{
    struct Case {
        T type;
        bool recommendations;
        bool checklist;
        bool materialList;
        QString items;
        QString proposals;
        QString stage;
    };
    // The first two rows differ only in the recommendations flag, which decides the checklist for
    // a site assessment. The installation, callback and inspection rows have the flag too and
    // still get no checklist. The material list goes by the type: both installation kinds and the
    // callback have it.
    const Case cases[] = {
        {T::SiteAssessmentData, true, true, false, "Items (0/0)", "This file has no proposals.", "SITE ASSESSMENT"},
        {T::SiteAssessmentData, false, false, false, "Items (0/0)", "This file has no proposals.", "SITE ASSESSMENT"},
        {T::InstallationData, true, false, true, "Items (0)", "Report", "INSTALLATION"},
        {T::InstallationDataNoTransformations, true, false, true, "Items (0)", "Report", "INSTALLATION"},
        {T::CallbackNoTransformations, true, false, true, "Items (0)", "Report", "CALLBACK"},
        {T::VerificationData, true, false, false, "Items (0)", "Report", "INSPECTION"},
        {T::ConsolidatedProposalData, true, true, false, "Items (0)", "Report", "CONSOLIDATED PROPOSAL"},
    };
    for (const Case& c : cases) {
        // The trace names the row in each failure message of this pass, since the checks below are
        // the same lines for all rows.
        SCOPED_TRACE(StageCaption(c.type).toStdString() + (c.recommendations ? " with" : " without") + " recommendations");
        const auto file = AddFile(c.type);
        GiveProgram(file, c.recommendations);
        Open(file);
        // Both the controller's data and the real button are checked, so a failure shows whether
        // the decision or its display went wrong.
        EXPECT_EQ(Shown().checklist.visible, c.checklist);
        EXPECT_EQ(overview->SideBarCaseData1->btnCreateMeasure->isVisible(), c.checklist);
        EXPECT_EQ(Shown().materialList.visible, c.materialList);
        EXPECT_EQ(overview->SideBarCaseData1->btnMaterialList->isVisible(), c.materialList);
        EXPECT_EQ(overview->lblItems->text(), c.items);
        EXPECT_EQ(overview->lblProposals->text(), c.proposals);
        // Four blanks separate the caption from IN PROGRESS. A new file has five, as the next test
        // expects.
        EXPECT_EQ(overview->NavigationHeader1->lblSubSubTitle->text(), c.stage + "    IN PROGRESS");
        EXPECT_FALSE(overview->SideBarCaseData1->btnCreateProposal->isVisible());
    }
}

TEST_F(OverviewScreen, ShowsTheClientTheProgramAndTheStateOfTheFile)
{
    const auto file = AddFile(T::SiteAssessmentData, TEnumFileState::New);
    file->ClientInfo()->SetSuiteOrUnit(QStringLiteral("Suite 4"));
    Open(file);
    EXPECT_EQ(overview->NavigationHeader1->lblTitle->text(), "File Overview");
    EXPECT_EQ(overview->NavigationHeader1->lblSubTitle->text(), "Harbor Bakery");
    // The state follows the caption with five blanks.
    EXPECT_EQ(overview->NavigationHeader1->lblSubSubTitle->text(), "SITE ASSESSMENT     NEW");
    EXPECT_EQ(overview->lblTitle->text(), "Harbor Bakery");
    // The suite gets a line of its own between the street and the city. Files without one go
    // straight from 1 Dock St to Boston.
    EXPECT_EQ(overview->lblDetails->text(), "1 Dock St\nSuite 4\nBoston, 02110\nPhone 555-0100\n\n\n1042");
    EXPECT_EQ(overview->lblProgram->text(), "No program selected");
    EXPECT_EQ(overview->lblFundingSources->text(), "No program selected");

    GiveProgram(file, false);
    // The stored comma text shows as a list of names.
    file->SetSelectedFundingSources(QStringLiteral(R"("Utility Rebate","Tax, Credit",Grant)"));
    Revisit();
    EXPECT_EQ(overview->lblProgram->text(), "Small Business Lighting");
    // Three names are stored, not four: the comma inside the quotes belongs to the name "Tax,
    // Credit". The label drops the quotes and joins the names with a comma and a blank, so that
    // boundary can no longer be seen.
    EXPECT_EQ(overview->lblFundingSources->text(), "Utility Rebate, Tax, Credit, Grant");
    // Called directly with no client, the function still returns the line breaks around its second
    // argument.
    EXPECT_EQ(AddressBlock(nullptr, QStringLiteral("7")), "\n\n7\n");
}

// The notes tile counts a photo note and a text note parted with their item once each while their
// copies read alike, each changed copy on its own, and still the notes of a deleted area's items.
TEST_F(OverviewScreen, TheNotesTileCountsAPartedNoteOnceAndANoteOfARemovedItem)
{
    const auto file = AddFile();
    const PartedItem parted = PartItemWithNotes(App(), file);
    Open(file);
    // The copies on the parted items still read alike, so the photo note and the text note count
    // once each, which makes 2.
    EXPECT_EQ(overview->lblNotes->text(), "Notes Summary (2)");
    ChangeNoteOn(file, *parted.changed, true, QStringLiteral("Lens cracked, hall"));
    Revisit();
    // One copy of one note now reads differently and counts beside the unchanged text: 2 becomes
    // 3.
    EXPECT_EQ(overview->lblNotes->text(), "Notes Summary (3)");
    ChangeNoteOn(file, *parted.changed, false, QStringLiteral("Ballast hums, hall"));
    // The item that carries both changed notes goes with its area. The count must still rise from
    // 3 to 4, because the second changed copy adds one and neither is dropped with the item.
    App().RemoveArea(file, parted.changed->Area());
    Revisit();
    EXPECT_EQ(overview->lblNotes->text(), "Notes Summary (4)");
}

TEST_F(OverviewScreen, TheDefaultScheduleLineNamesTheLastScheduleWithTheDefaultHours)
{
    const auto file = AddFile();
    Open(file);
    EXPECT_EQ(overview->lblOperatingSchedules->text(), "Operating Schedules (0)");
    EXPECT_EQ(overview->lblOperatingScheduleDefault->text(), "Default not set.");

    for (const auto& [name, hours] : {std::pair{"Office", 2500.0}, {"Night", 4000.0}, {"Shop", 2500.0}, {"Unset", -1.0}}) {
        auto schedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
        schedule->SetName(QString::fromLatin1(name));
        // A negative number only marks the schedule to be left without hours. The setter is
        // skipped, so the value stays unset instead of becoming -1 or 0.
        if (hours >= 0)
            schedule->SetHoursPerYear(hours);
        schedule->Set_File(file);
        file->Operating_Schedules().Add(schedule);
    }
    file->SetDefault_Operating_Schedule(2500.0);
    Revisit();
    EXPECT_EQ(overview->lblOperatingSchedules->text(), "Operating Schedules (4)");
    // Office and Shop both have 2500 hours. Shop comes later in the file's list and is the one
    // named; Night with 4000 does not match.
    EXPECT_EQ(overview->lblOperatingScheduleDefault->text(), "Default: Shop");
    // Without default hours the file's default counts as 0, which no schedule without hours matches.
    file->SetDefault_Operating_Schedule(NDouble());
    Revisit();
    EXPECT_EQ(overview->lblOperatingScheduleDefault->text(), "Default not set.");
}

// On a phone held upright every text of the overview reads whole, the default schedule's name too.
TEST_F(OverviewScreen, OnAPhoneHeldUprightEveryTextReadsWhole)
{
    const auto file = AddFile();
    auto schedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
    schedule->SetName(QStringLiteral("Business hours, weekdays and Saturday mornings"));
    schedule->SetHoursPerYear(3000.0);
    schedule->Set_File(file);
    file->Operating_Schedules().Add(schedule);
    file->SetDefault_Operating_Schedule(3000.0);
    // The narrow size is set before the file opens, so the first fill already has to fit it.
    overview->resize(480, 854);
    Open(file);
    // The long text must really be in the label first; otherwise finding no cut text would prove
    // nothing.
    ASSERT_EQ(overview->lblOperatingScheduleDefault->text(), "Default: Business hours, weekdays and Saturday mornings");
    // The layout settles in the event loop; a text cut for longer than that stays cut.
    (void)WaitFor([&] { return readabletexts::CutTexts(*overview).isEmpty(); }, 3000);
    // The result of the wait is dropped and the texts are measured again, so a failure lists the
    // texts that are cut and not just a timeout.
    const QStringList cut = readabletexts::CutTexts(*overview);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();

    // A long name and street take more lines in the client block and widen nothing: the screen keeps
    // the narrowest width it takes with short ones.
    const int narrowest = overview->width();
    file->ClientInfo()->SetCompany(QStringLiteral("Riverside Community Laundry and Dry Cleaning Cooperative"));
    file->ClientInfo()->SetStreetAddress1(QStringLiteral("1200 North Industrial Parkway, Building C, Loading Dock 4"));
    App().SaveAnchor();
    Revisit();
    ASSERT_EQ(overview->lblTitle->text(), "Riverside Community Laundry and Dry Cleaning Cooperative");
    (void)WaitFor([&] { return overview->width() == narrowest && readabletexts::CutTexts(*overview->clientBlock).isEmpty(); }, 3000);
    // A label that wraps needs more height only. One that does not wrap raises the layout's
    // minimum width and would push the screen beyond the width measured with the short texts.
    EXPECT_EQ(overview->width(), narrowest);
    const QStringList cutLong = readabletexts::CutTexts(*overview->clientBlock);
    EXPECT_TRUE(cutLong.isEmpty()) << cutLong.join(u'\n').toStdString();

    // So does a long program name.
    file->ClientInfo()->SetCompany(QStringLiteral("Harbor Bakery"));
    // With the short company name and street back in place, the program title is the only long
    // text left in the block, so a failure below points to it.
    file->ClientInfo()->SetStreetAddress1(QStringLiteral("1 Dock St"));
    auto program = TBOBaseObject::Create<TIBF_Program>();
    program->SetTitle(QStringLiteral("Small Business Lighting and Refrigeration Retrofit Program 2026"));
    fixture.Objects().Save(program);
    fixture.Objects().Flush();
    file->Set_Program(program);
    App().SaveAnchor();
    Revisit();
    ASSERT_EQ(overview->lblProgram->text(), program->Title());
    (void)WaitFor([&] { return overview->width() == narrowest && readabletexts::CutTexts(*overview->clientBlock).isEmpty(); }, 3000);
    EXPECT_EQ(overview->width(), narrowest);
    const QStringList cutProgram = readabletexts::CutTexts(*overview->clientBlock);
    EXPECT_TRUE(cutProgram.isEmpty()) << cutProgram.join(u'\n').toStdString();
}

TEST_F(OverviewScreen, BuildingInfoIsOkWhenAnyOfItsFactsIsFilledIn)
{
    const auto file = AddFile();
    Open(file);
    EXPECT_EQ(overview->lblBuildingInfo->text(), "Building Info (x)");
    // Each pass sets a fresh building info with at most one fact, which shows that every one of
    // the four is enough alone. An object with nothing filled in still gives x. A total area of
    // 0.0 gives ok, because what counts is that a value is present and not its size.
    const std::vector<std::pair<std::function<void(TIBF_BuildingInfo&)>, QString>> cases = {
        {[](TIBF_BuildingInfo&) {}, "Building Info (x)"},
        {[](TIBF_BuildingInfo& b) { b.SetYearBuilt(1987); }, "Building Info (ok)"},
        {[](TIBF_BuildingInfo& b) { b.SetTotalArea(0.0); }, "Building Info (ok)"},
        {[](TIBF_BuildingInfo& b) { b.SetFacilityLabel(QStringLiteral("Bakery")); }, "Building Info (ok)"},
        {[](TIBF_BuildingInfo& b) { b.SetBuildingType(QStringLiteral("Retail")); }, "Building Info (ok)"},
    };
    for (const auto& [fill, text] : cases) {
        auto building = TBOBaseObject::Create<TIBF_BuildingInfo>();
        fill(*building);
        file->SetBuildingInfo(building);
        Revisit();
        EXPECT_EQ(overview->lblBuildingInfo->text(), text);
    }
}

TEST_F(OverviewScreen, WhatIsNotBuiltStaysVisibleAndDisabledAndWhatIsBuiltLeadsThere)
{
    Open(AddFile());
    // Registered here: client info, building info, drawings; not: inventory, proposals, notes, documents, schedules.
    for (QWidget* notBuilt : std::initializer_list<QWidget*>{overview->btnInventory, overview->lblItems, overview->btnProposals,
                                                             overview->btnReadNotes, overview->btnDocuments,
                                                             overview->btnOperatingSchedules}) {
        // Being visible and being enabled are checked apart, since a missing screen may grey a
        // tile out but must not hide it.
        EXPECT_TRUE(notBuilt->isVisible()) << notBuilt->objectName().toStdString();
        EXPECT_FALSE(notBuilt->isEnabled()) << notBuilt->objectName().toStdString();
    }
    const auto* bar = overview->SideBarCaseData1;
    // A side-bar dialog is offered exactly when it can be opened.
    const std::pair<const TCorvaneImageButton*, TCaseDataDialog> dialogs[] = {
        {bar->btnNotesAndMeasures, TCaseDataDialog::FileNotes}, {bar->btnPhotoNotes, TCaseDataDialog::FilePhotos}};
    for (const auto& [button, dialog] : dialogs) {
        EXPECT_TRUE(button->isVisible());
        // The expected state is read from the registered openers, so the check holds whether or
        // not a dialog has one.
        EXPECT_EQ(button->isEnabled(), bool(CaseDataDialogOpener(dialog))) << button->objectName().toStdString();
    }
    EXPECT_TRUE(bar->btnCaseComplete->isEnabled());
    EXPECT_TRUE(bar->btnOrphanChecklist->isEnabled());
    EXPECT_EQ(bar->btnOrphanChecklist->text(), "Drawings");

    // The handler is called directly because Qt delivers no mouse clicks to a disabled widget. The
    // refusal has to come from the code behind the tile.
    overview->lblItems->onClick();  // a click that reaches a disabled tile anyway leads nowhere
    EXPECT_EQ(Navigation().CurrentView(), V::CaseData);
    Click(overview->lblBuildingInfo);
    EXPECT_EQ(Navigation().CurrentView(), V::BuildingInfo);
    // The first tile led away to the building info, so the overview must be shown again before the
    // next tile can be clicked.
    Revisit();
    Click(overview->btnClientInfo);
    EXPECT_EQ(Navigation().CurrentView(), V::ClientInfo);
}

TEST_F(OverviewScreen, ADialogWithAnOpenerIsOfferedAndTheOverviewIsRefreshedWhenItCloses)
{
    const auto file = AddFile();
    QString titleGiven;
    // The openers are replaced before the file opens, as that is when the buttons are enabled or
    // disabled. An empty opener means the dialog cannot be opened, which leaves btnPhotoNotes
    // disabled below.
    Overview().dialogOpeners = [&](TCaseDataDialog dialog) -> TCaseDataDialogOpener {
        if (dialog != TCaseDataDialog::FileNotes)
            return {};
        return [&](QObject* owner, const TIBF_File& opened) {
            // Reading the company here shows that the opener is handed the file that is open on
            // the overview.
            titleGiven = opened.ClientInfo()->Company();
            return new StandInDialog(owner);
        };
    };
    Open(file);
    EXPECT_TRUE(overview->SideBarCaseData1->btnNotesAndMeasures->isEnabled());
    EXPECT_FALSE(overview->SideBarCaseData1->btnPhotoNotes->isEnabled());
    Click(overview->SideBarCaseData1->btnNotesAndMeasures);
    auto* dialog = Overview().OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(titleGiven, "Harbor Bakery");

    // What the dialog changed shows as soon as it closes.
    file->ClientInfo()->SetCompany(QStringLiteral("Harbor Bakery & Cafe"));
    dialog->Done();
    // There is no wait before this check: the refresh has to happen within Done() itself.
    EXPECT_EQ(overview->lblTitle->text(), "Harbor Bakery & Cafe");
    // OpenDialog() may still return the closed dialog for a moment, so its end is waited for.
    EXPECT_TRUE(WaitFor([&] { return Overview().OpenDialog() == nullptr; }));
}

TEST_F(OverviewScreen, AReadOnlyFileShowsItsDataRefusesEditsAndUndoingTheMarkOpensItAgain)
{
    const auto file = AddFile();
    AddToDo(file, QStringLiteral("Photograph the boiler"), false);
    MarkFileAsDone(*file);
    // Every dialog gets an opener, so a disabled button below can only be due to the file being
    // read-only and not to a dialog that is missing.
    Overview().dialogOpeners = [](TCaseDataDialog) -> TCaseDataDialogOpener {
        return [](QObject* owner, const TIBF_File&) { return new StandInDialog(owner); };
    };
    Open(file);
    const auto* bar = overview->SideBarCaseData1;
    EXPECT_EQ(overview->NavigationHeader1->lblSubSubTitle->text(), "SITE ASSESSMENT    DONE");
    EXPECT_EQ(bar->btnCaseComplete->text(), "Undo Mark File as Done");
    EXPECT_FALSE(overview->btnAddToDoItem->isEnabled());
    EXPECT_FALSE(overview->btnCallClient->isEnabled());
    EXPECT_FALSE(bar->btnNotesAndMeasures->isEnabled());
    EXPECT_EQ(ToDoTexts(), QStringList{"Photograph the boiler"});
    // The tick box looks as on any file: a tap tells why it stays as it is.
    messages.messages.clear();
    EXPECT_TRUE(Overview().ToDoList().flags(Overview().ToDoList().index(0, TToDoListModel::TaskColumn)) & Qt::ItemIsUserCheckable);
    // The tick is refused in three ways that are checked one by one: setData returns false, one
    // message gives the reason, and the to-do stays open.
    EXPECT_FALSE(Tick(0, true));
    EXPECT_EQ(messages.messages, QStringList{TCaseEdits::Refusal(file.get())});
    EXPECT_FALSE(file->ToDo().At(0)->Completed());
    EXPECT_FALSE(Overview().ToDoList().CanEdit(0));
    // These handlers are called past their disabled buttons, because they must refuse by
    // themselves. The file keeps its single to-do and, further down, no date dialog opens.
    Overview().NewToDoClicked();
    Overview().SaveToDoClicked(QStringLiteral("sneaked in"));
    EXPECT_EQ(file->ToDo().Count(), 1);
    Overview().AssessmentDateClicked();
    EXPECT_EQ(Overview().OpenDialog(), nullptr);

    Click(bar->btnCaseComplete);
    EXPECT_FALSE(GetFileState(*file)->MarkedAsDone());
    // Undoing works on the spot. The same button leads to the completion screen when the file is
    // not marked, but here the overview stays.
    EXPECT_EQ(Navigation().CurrentView(), V::CaseData);
    EXPECT_EQ(bar->btnCaseComplete->text(), "Mark File as Done");
    EXPECT_EQ(overview->NavigationHeader1->lblSubSubTitle->text(), "SITE ASSESSMENT    IN PROGRESS");
    EXPECT_TRUE(overview->btnAddToDoItem->isEnabled());
    EXPECT_TRUE(overview->btnCallClient->isEnabled());
    EXPECT_TRUE(bar->btnNotesAndMeasures->isEnabled());
    // The list accepts ticks again without the file being reopened.
    EXPECT_TRUE(Tick(0, true));
}

TEST_F(OverviewScreen, AFileDownloadedAsDoneStaysReadOnlyAfterUndo)
{
    // Done is the state AddFile gives the file here, whereas the test above sets a mark with
    // MarkFileAsDone. The click on Undo does not lift this state, so the caption and the disabled
    // button stay as they were.
    const auto file = AddFile(T::SiteAssessmentData, TEnumFileState::Done);
    Open(file);
    Click(overview->SideBarCaseData1->btnCaseComplete);
    EXPECT_EQ(overview->SideBarCaseData1->btnCaseComplete->text(), "Undo Mark File as Done");
    EXPECT_FALSE(overview->btnAddToDoItem->isEnabled());
}

TEST_F(OverviewScreen, ToDosListOpenOnesFirstAndAreAddedEditedAndTicked)
{
    const auto file = AddFile();
    Open(file);
    EXPECT_TRUE(overview->findChild<QLabel*>(QStringLiteral("lblNoToDo"))->isVisible());
    EXPECT_FALSE(overview->sbToDoItems->isVisible());

    AddToDo(file, QStringLiteral("A"), false);
    AddToDo(file, QStringLiteral("B"), true);
    AddToDo(file, QStringLiteral("C"), false);
    Revisit();
    EXPECT_FALSE(overview->findChild<QLabel*>(QStringLiteral("lblNoToDo"))->isVisible());
    // The file's order is A, B, C, but the completed B is shown last. From here on row 1 is C,
    // which is At(2) in the file's own list.
    EXPECT_EQ(ToDoTexts(), (QStringList{"A", "C", "B"}));
    EXPECT_FALSE(StruckOut(0));
    EXPECT_TRUE(StruckOut(2));
    EXPECT_TRUE(Overview().ToDoList().CanEdit(1));
    // A completed task cannot be edited even though the file itself can.
    EXPECT_FALSE(Overview().ToDoList().CanEdit(2));

    // A tick strikes the task out at once; it moves to the completed ones at the next fill.
    ASSERT_TRUE(Tick(0, true));
    EXPECT_TRUE(file->ToDo().At(0)->Completed());
    EXPECT_TRUE(StruckOut(0));
    // The rows keep their places under the user's finger: A is completed now but stays in row 0
    // until the list is filled again.
    EXPECT_EQ(ToDoTexts(), (QStringList{"A", "C", "B"}));

    // Editing C, then Cancel, leaves it; editing and saving changes it in its place in the list.
    Overview().EditToDoClicked(1);
    // Page 1 holds the editor. The add button is disabled while it is open, so no second entry can
    // be started over the first.
    EXPECT_EQ(overview->tcToDo->currentIndex(), 1);
    EXPECT_FALSE(overview->btnAddToDoItem->isEnabled());
    EXPECT_EQ(overview->memToDo->toPlainText(), "C");
    overview->memToDo->setPlainText(QStringLiteral("changed"));
    Click(overview->btnCancelToDo);
    // The edit is looked up at position 2 of the file's list, where C lies, and not at display row
    // 1.
    EXPECT_EQ(file->ToDo().At(2)->Task(), "C");
    EXPECT_TRUE(overview->btnAddToDoItem->isEnabled());
    Overview().EditToDoClicked(1);
    overview->memToDo->setPlainText(QStringLiteral("C, checked twice"));
    Click(overview->btnAddToDo);
    EXPECT_EQ(file->ToDo().At(2)->Task(), "C, checked twice");
    // Saving fills the list again, and only now does the ticked A move down. The completed tasks
    // keep the file's order, A before B.
    EXPECT_EQ(ToDoTexts(), (QStringList{"C, checked twice", "A", "B"}));

    // A new task, also an empty one, goes to the end of the file's list; the file is stored on leaving.
    SaveToDo(QStringLiteral("Measure the cooler"));
    SaveToDo(QString());
    // The two new tasks are At(3) and At(4) in the file, yet they are shown above A and B because
    // they are open.
    EXPECT_EQ(ToDoTexts(), (QStringList{"C, checked twice", "Measure the cooler", "", "A", "B"}));
    // A task made by the editor must point back to its file, just as the list points to the task.
    EXPECT_EQ(file->ToDo().At(3)->Backlink(), file);
    ASSERT_TRUE(Navigation().PresentView(V::Home));
    EXPECT_TRUE(IsModified(*file));
    // Clearing the object manager drops the objects held in memory, and the anchor is then fetched
    // again. What follows is therefore read from the database and not from the objects the test
    // has just changed.
    LocalDB->ObjectManager().Clear();
    App().StartupObject().CheckAnchorObject();
    const auto stored = Anchor()->TransferFiles().At(0);
    // Three tasks were added by the test and two through the editor, the empty one included.
    EXPECT_EQ(stored->ToDo().Count(), 5);
    EXPECT_TRUE(stored->ToDo().At(0)->Completed());
}

TEST_F(OverviewScreen, TheAssessmentDateIsStoredInTheLastStageAndReopensWithTheNewDate)
{
    const auto file = OpenStoredFileWithoutStages();

    // A click beside the dialog stores nothing.
    auto* dialog = OpenAssessmentDate();
    ASSERT_NE(dialog, nullptr);
    // The point lies in the corner of the background, outside the dialog's view, which covers only
    // half the width and height.
    QTest::mouseClick(dialog->background(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(file->Configuration().GetValueOrDefault().isEmpty());
    EXPECT_FALSE(IsModified(*file));
    // The old dialog must be gone before the next click, or OpenDialog() could still return it.
    ASSERT_TRUE(WaitFor([&] { return Overview().OpenDialog() == nullptr; }));

    // An empty configuration gets one entry, for stage 0, with the date and time as typed.
    dialog = OpenAssessmentDate();
    ASSERT_NE(dialog, nullptr);
    // Dividing a QSize rounds each side to a whole number, so a width of 481 would expect 241.
    EXPECT_EQ(dialog->view->size(), overview->size() / 2);
    EXPECT_FALSE(dialog->view->btnCancel->isVisible());
    TypeAsUser(dialog->DateEdit1, QStringLiteral("12/15/2026"));
    TypeAsUser(dialog->TimeEdit1, QStringLiteral("9:30 AM"));
    Click(dialog->view->btnDone);
    auto config = JSONModel_FileConfigItems::FromString(file->Configuration().GetValueOrDefault());
    // The size is asserted, not just expected, because the next lines read the first entry.
    ASSERT_EQ(config->stages.size(), 1u);
    EXPECT_EQ(config->stages[0]->stageID, 0);
    EXPECT_EQ(config->stages[0]->assessmentDateTime, At(2026, 12, 15, 9, 30));
    EXPECT_TRUE(IsModified(*file));
    ASSERT_TRUE(WaitFor([&] { return Overview().OpenDialog() == nullptr; }));

    // The same visit's second opening starts from the new date, and only the last stage changes.
    JSONModel_FileConfigItems two;
    two.GetEnsuredStage(1)->assessmentDateTime = At(2026, 1, 2, 8, 0);
    two.GetEnsuredStage(2)->assessmentDateTime = At(2026, 12, 15, 9, 30);
    // The file now holds two stages that the dialog did not write. Reopening must pick up the
    // later entry with 9:30 on December 15 and not the first one from January 2.
    file->SetConfiguration(two.ToString());
    dialog = OpenAssessmentDate();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->PickedDateTime(), At(2026, 12, 15, 9, 30));
    // Only the time is changed. The date has to come through from the opened value, which gives
    // December 15 at 14:00.
    dialog->TimeEdit1->setTime(QTime(14, 0));
    dialog->Done();
    // The text is parsed again because the earlier result is a separate object that does not
    // follow the file.
    config = JSONModel_FileConfigItems::FromString(file->Configuration().GetValueOrDefault());
    ASSERT_EQ(config->stages.size(), 2u);
    EXPECT_EQ(config->stages[0]->assessmentDateTime, At(2026, 1, 2, 8, 0));
    EXPECT_EQ(config->stages[1]->assessmentDateTime, At(2026, 12, 15, 14, 0));
}

// Typed as the user types them, the date and time are stored exactly; a value that cannot be read
// is refused with a message, the dialog stays open and nothing is stored.
TEST_F(OverviewScreen, TheTypedAssessmentDateIsStoredAsTypedOrRefused)
{
    const auto file = OpenStoredFileWithoutStages();
    auto* dialog = OpenAssessmentDate();
    ASSERT_NE(dialog, nullptr);
    // The last column is what the message must contain. For a trailing X or a month of 13 that is
    // the value as typed, and for an empty time, where there is nothing to quote, it is the word
    // time. 13/05 must be refused and not turned round into May 13.
    const struct {
        const char* date;
        const char* time;
        const char* refused;
    } unreadable[] = {{"04/05/2027", "10:45 PMX", "10:45 PMX"}, {"13/05/2027", "10:45 PM", "13/05/2027"}, {"4/5/2027", "", "time"}};
    for (const auto& row : unreadable) {
        messages.messages.clear();
        // The same dialog serves all rows, so both fields are typed anew each time and no bad
        // value is carried over from the row before.
        TypeAsUser(dialog->DateEdit1, QString::fromLatin1(row.date));
        TypeAsUser(dialog->TimeEdit1, QString::fromLatin1(row.time));
        Click(dialog->view->btnDone);
        // Exactly one message must appear, and the assert also guards the access to the first one
        // below.
        ASSERT_EQ(messages.messages.size(), 1) << row.date << " " << row.time;
        EXPECT_TRUE(messages.messages[0].contains(QString::fromLatin1(row.refused))) << messages.messages[0].toStdString();
        // Comparing the pointers shows that the dialog stayed open and was not closed and replaced
        // by a new one.
        EXPECT_EQ(Overview().OpenDialog(), dialog);
        EXPECT_TRUE(file->Configuration().GetValueOrDefault().isEmpty());
        EXPECT_FALSE(IsModified(*file));
    }
    messages.messages.clear();
    TypeAsUser(dialog->DateEdit1, QStringLiteral("04/05/2027"));
    TypeAsUser(dialog->TimeEdit1, QStringLiteral("10:45 PM"));
    Click(dialog->view->btnDone);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'\n').toStdString();
    const auto config = JSONModel_FileConfigItems::FromString(file->Configuration().GetValueOrDefault());
    ASSERT_EQ(config->stages.size(), 1u);
    // 04/05 is read month first, as April 5. Read the other way round it would still be a valid
    // date, May 4, so only the comparison can tell. 10:45 PM becomes 22:45.
    EXPECT_EQ(config->stages[0]->assessmentDateTime, At(2027, 4, 5, 22, 45));
}

// A done file's photos can still be looked at: Photo Notes opens its dialog without a word, a tap
// on a photo shows it, its delete mark says why it stays, and Done writes nothing.
TEST_F(OverviewScreen, PhotoNotesOfADoneFileOpenToBeLookedAt)
{
    // Locals are destroyed in reverse order, so the rig, declared first, outlives the others in
    // this test.
    FakeCameraRig cameras;
    const auto file = AddFile();
    QImage picture(32, 24, QImage::Format_RGB32);
    // A QImage made from a size alone has undefined pixels, so it is filled before it is saved.
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QDir(GetPhotosFolder()).filePath(QStringLiteral("roof.jpg")), "JPG"));
    const QString notes = QStringLiteral(R"({"photoNotes":[{"id":"P1","hash":"","text":"flat roof","photoPath":"portal://roof.jpg",)"
                                         R"("lastChangedDateTime":"2026-03-04T10:00:00.000Z","isReadOnly":false}],"textNotes":[]})");
    file->SetFileNotes(notes);
    MarkFileAsDone(*file);
    App().SaveAnchor();
    // Marking and saving come first and the flag is cleared after them, so IsModified() at the end
    // can only report a change made while the photos were looked at.
    GetFileState(*file)->SetIsModified(false);
    fixture.Objects().SaveOrUpdate(App().StartupObject().Settings());
    fixture.Objects().Flush();
    Open(file);

    messages.messages.clear();
    TCorvaneImageButton* button = overview->SideBarCaseData1->btnPhotoNotes;
    // On a done file the notes button is disabled, as a test above shows, but photos remain open
    // to view.
    EXPECT_TRUE(button->isEnabled());
    Click(button);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'|').toStdString();
    auto* photos = dynamic_cast<TSubControllerFilePhotos*>(Overview().OpenDialog());
    ASSERT_TRUE(photos);
    QTableWidget& grid = *photos->sgNotes;
    ASSERT_EQ(grid.item(0, TSubControllerFilePhotos::NoteColumn)->text(), "flat roof");
    // The click goes to the viewport because that is where a table receives its mouse events, and
    // visualItemRect() gives its position in the same coordinates.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(0, TSubControllerFilePhotos::NoteColumn)).center());
    EXPECT_FALSE(photos->imgPhoto->Image().isNull()) << "the photo is shown";
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(grid.item(0, TSubControllerFilePhotos::GlyphColumn)).center());
    // The list was empty until this tap, so the single refusal also shows that opening the dialog
    // and viewing the photo gave no message.
    EXPECT_EQ(messages.messages, QStringList{TCaseEdits::Refusal(file.get())});
    photos->Done();
    ASSERT_TRUE(WaitFor([&] { return !Overview().OpenDialog(); }));
    // OpenDialog() being null does not mean that the object is destroyed. This call runs the
    // deletions queued by deleteLater() now and not at some later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the dialog's camera goes before the test camera
    // The text is compared as a whole, so even writing the same notes back in another layout would
    // fail.
    EXPECT_EQ(file->FileNotes().GetValueOrDefault(), notes);
    EXPECT_FALSE(IsModified(*file));
}

}
