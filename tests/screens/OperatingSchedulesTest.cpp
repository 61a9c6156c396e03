// The operating schedules screens on real widgets: the list with its counts, default marks and
// filter, Make Default, Remove of ticked rows of the filtered list (only those, and the file marked
// for upload), New with its checks, View/Edit storing each completed field and saving on leaving
// with the question about the items' hours, and a read-only file.
#include "ScheduleScreensFixture.h"

#include "app/CaseEdits.h"
#include "components/CorvaneButton.h"
#include "components/PartNavigationHeader.h"
#include "components/UCorvaneEdit.h"
#include "screens/common/SideBarAddRemove.h"
#include "screens/schedules/NewOperatingSchedule.h"
#include "screens/schedules/OperatingSchedulesScreen.h"
#include "screens/schedules/ViewEditOperatingSchedule.h"
#include "shell/MessageDialog.h"
#include "support/DrawnTexts.h"
#include "support/ReadableTexts.h"
#include "support/RedPixels.h"
#include "shell/SearchHeaders.h"
#include "shell/ToolHeaders.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

class OperatingSchedulesScreen : public ScheduleScreens {
protected:
    OperatingSchedulesScreen()
    {
        list = std::make_unique<TOperatingSchedulesScreen>();
        newSchedule = std::make_unique<TNewOperatingSchedule>();
        viewEdit = std::make_unique<TViewEditOperatingSchedule>();
        list->resize(1024, 768);
        list->show();
        Navigation().InitializeControllers();
        OpenFile();
    }

    // Entered from the file overview, as its schedules tile does.
    void EnterList()
    {
        ASSERT_TRUE(Navigation().PresentView(V::CaseData));
        ASSERT_TRUE(Navigation().PresentView(V::OperatingSchedules));
    }
    TFOListView& Rows() { return *list->FOListView1; }
    QStringList RowTexts()
    {
        QStringList texts;
        for (int row = 0; row < Rows().Items().Count(); ++row)
            texts << Rows().Items()[row]->Text;
        return texts;
    }
    QString Count() const { return list->SearchHeader1->lblCount->text(); }
    // The notice under the strip, empty while it is hidden.
    QString Notice() const { return list->lblNoRows->isVisible() ? list->lblNoRows->text() : QString(); }
    TCorvaneImageButton& RemoveButton() { return *list->SideBarAddRemove1->btnRemove; }
    void Filter(const QString& text) { list->SearchHeader1->edtSearch->setText(text); }

    // New Operating Schedule, entered from the list's Add.
    void AddWith(const QString& name, const QString& hours)
    {
        QTest::mouseClick(list->SideBarAddRemove1->btnAdd, Qt::LeftButton);
        ASSERT_EQ(Navigation().CurrentView(), V::NewOperatingSchedule);
        newSchedule->edtScheduleName->setText(name);
        newSchedule->edtHoursPerYear->setText(hours);
        QTest::mouseClick(newSchedule->btnContinue, Qt::LeftButton);
    }

    std::unique_ptr<TOperatingSchedulesScreen> list;
    std::unique_ptr<TNewOperatingSchedule> newSchedule;
    std::unique_ptr<TViewEditOperatingSchedule> viewEdit;
};

TEST_F(OperatingSchedulesScreen, CountsAndNoticesFollowTheFileAndTheFilter)
{
    EnterList();
    EXPECT_EQ(Count(), "0 Items");
    EXPECT_EQ(Notice(), "There are no operating schedules in this file yet. By default it will use Manual Entry (2400 hours per year).");
    EXPECT_FALSE(RemoveButton().isEnabled());

    AddSchedule(QStringLiteral("Office"), 2600);
    EnterList();
    EXPECT_EQ(Count(), "1 operating schedule");
    EXPECT_EQ(Notice(), QString());

    AddSchedule(QStringLiteral("Warehouse"), 8760.5);
    EnterList();
    EXPECT_EQ(Count(), "2 operating schedules");
    EXPECT_EQ(list->NavigationHeader1->lblSubTitle->text(), "Harbor Bakery");
    // The hours are searched as the list shows them.
    Filter(QStringLiteral("8760.5"));
    EXPECT_EQ(RowTexts(), QStringList({"Warehouse"}));
    EXPECT_EQ(Count(), "Showing 1 of 2 operating schedules");
    Filter(QStringLiteral("laundry"));
    EXPECT_EQ(Count(), "Showing 0 of 2 operating schedules");
    EXPECT_EQ(Notice(), "No items match your criteria.");
    EXPECT_EQ(Rows().Items().Count(), 0);
}

TEST_F(OperatingSchedulesScreen, RowsMarkEverySchedulOfTheDefaultHoursAndOfferMakeDefaultToTheOthers)
{
    file->SetDefault_Operating_Schedule(2600.0);
    AddSchedule(QStringLiteral("Office"), 2600);
    AddSchedule(QStringLiteral("Shop"), 2600);
    AddSchedule(QStringLiteral("Yard"), 4368);
    AddSchedule(QStringLiteral("Imported"), NDouble());
    EnterList();
    EXPECT_EQ(RowTexts(), QStringList({"Office [Default]", "Shop [Default]", "Yard", "Imported"}));
    const std::vector<bool> offered = {false, false, true, true};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Rows().Items()[row]->ButtonData(kMakeDefaultButton)->Visible, offered[size_t(row)]) << row;
    EXPECT_EQ(Rows().Items()[2]->DataText(QStringLiteral("det1")), "Hours Per Year: 4368");
    EXPECT_EQ(Rows().Items()[3]->DataText(QStringLiteral("det1")), "Hours Per Year: not set");
}

// On a phone held upright every label reads whole, and a name longer than its row's lines ends there
// in an ellipsis (the schedule's own screen shows it whole) instead of stopping after a word.
TEST_F(OperatingSchedulesScreen, OnAPhoneHeldUprightTextsReadWholeOrEndInAnEllipsis)
{
    const QString longName = QStringLiteral("Business hours, weekdays and Saturday mornings until noon");
    AddSchedule(longName, 3000);
    AddSchedule(QStringLiteral("Yard"), 4368);
    list->resize(480, 854);
    EnterList();
    // The layout settles in the event loop; a text cut for longer than that stays cut.
    (void)WaitFor([&] { return readabletexts::CutTexts(*list).isEmpty(); }, 3000);
    const QStringList cut = readabletexts::CutTexts(*list);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();

    const QStringList shown = drawntexts::Shown(Rows());
    ASSERT_TRUE(shown.contains(QStringLiteral("Yard"))) << shown.join(u'|').toStdString();
    QStringList nameLines;
    for (const QString& text : shown)
        if (!text.isEmpty() && longName.contains(QString(text).remove(QChar(0x2026)).trimmed()))
            nameLines << text;
    const QString name = nameLines.join(u' ');
    ASSERT_FALSE(name.isEmpty()) << shown.join(u'|').toStdString();
    if (name != longName) {
        EXPECT_TRUE(name.endsWith(QChar(0x2026))) << name.toStdString() << " in " << shown.join(u'|').toStdString();
        EXPECT_TRUE(longName.startsWith(name.chopped(1).trimmed())) << name.toStdString();
    }
}

TEST_F(OperatingSchedulesScreen, MakeDefaultStoresTheHoursAndMovesTheMark)
{
    file->SetDefault_Operating_Schedule(2600.0);
    AddSchedule(QStringLiteral("Office"), 2600);
    const auto yard = AddSchedule(QStringLiteral("Yard"), 4368, 1200);
    ClearModifiedMark();
    EnterList();
    Tap(Rows(), 1, kMakeDefaultButton);
    EXPECT_EQ(file->Default_Operating_Schedule(), NDouble(4368));
    EXPECT_EQ(file->Default_Operating_ScheduleInPeak(), NDouble(1200));
    EXPECT_EQ(App().currentOperatingSchedule, yard);
    EXPECT_TRUE(IsFileModified(*file));
    ASSERT_TRUE(WaitFor([&] { return RowTexts() == QStringList({"Office", "Yard [Default]"}); }));

    // The stored file carries the new default.
    fixture.Objects().Clear();
    App().StartupObject().CheckAnchorObject();
    EXPECT_EQ(Anchor()->TransferFiles().At(0)->Default_Operating_Schedule(), NDouble(4368));
}

TEST_F(OperatingSchedulesScreen, RemoveTakesOnlyTheTickedSchedulesOfTheFilteredListAndMarksTheFile)
{
    AddSchedule(QStringLiteral("Office"), 2600);
    AddSchedule(QStringLiteral("Warehouse"), 8760);
    AddSchedule(QStringLiteral("Office Annex"), 3000);
    AddSchedule(QStringLiteral("Warehouse Cooler"), 8000);
    file->SetDefault_Operating_Schedule(8760.0);
    ClearModifiedMark();
    EnterList();
    Filter(QStringLiteral("warehouse"));
    ASSERT_EQ(RowTexts(), QStringList({"Warehouse [Default]", "Warehouse Cooler"}));
    EXPECT_FALSE(RemoveButton().isEnabled());
    Tap(Rows(), 1, kScheduleCheckbox);
    EXPECT_EQ(Rows().Items()[1]->ButtonData(kScheduleCheckbox)->ForegroundGlyph, "U");
    EXPECT_TRUE(RemoveButton().isEnabled());
    Tap(Rows(), 0, kScheduleCheckbox);
    Tap(Rows(), 0, kScheduleCheckbox);  // ticked and unticked again: stays
    QTest::mouseClick(&RemoveButton(), Qt::LeftButton);

    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(ScheduleNames(), QStringList({"Office", "Warehouse", "Office Annex"}));
    EXPECT_EQ(fixture.Objects().Count(TIBF_OperatingSchedule::StaticClassInfo()), 3);
    EXPECT_TRUE(IsFileModified(*file));
    EXPECT_EQ(file->Default_Operating_Schedule(), NDouble(8760));
    // The strip's filter still applies; no tick is left.
    EXPECT_EQ(RowTexts(), QStringList({"Warehouse [Default]"}));
    EXPECT_EQ(Count(), "Showing 1 of 3 operating schedules");
    EXPECT_FALSE(RemoveButton().isEnabled());
}

TEST_F(OperatingSchedulesScreen, NewScheduleChecksTheNameThenTheHours)
{
    AddSchedule(QStringLiteral("Office"), 2600);
    EnterList();

    AddWith(QStringLiteral("Office"), QStringLiteral("100"));
    EXPECT_TRUE(!newSchedule->layoutError->isHidden());
    EXPECT_EQ(newSchedule->lblError->text(), "An operating schedule with the same name already exists. Please choose another name.");
    newSchedule->edtScheduleName->clear();
    QTest::mouseClick(newSchedule->btnContinue, Qt::LeftButton);
    EXPECT_EQ(newSchedule->lblError->text(), "The operating schedule name must not be empty. Please enter a name.");

    // Hours that are no number of at least 1 are refused with the reason; nothing is added.
    const std::vector<std::pair<QString, QString>> refused = {
        {"", "Hours per Year must not be empty"},
        {"2,600", "Hours per Year is not a valid floating point number"},
        {"0", "Hours per Year must be greater than or equal 1."},
        {"-40", "Hours per Year must be greater than or equal 1."},
    };
    newSchedule->edtScheduleName->setText(QStringLiteral("office"));  // another letter case is another name
    for (const auto& [hours, message] : refused) {
        messages.messages.clear();
        newSchedule->edtHoursPerYear->setText(hours);
        QTest::mouseClick(newSchedule->btnContinue, Qt::LeftButton);
        EXPECT_EQ(messages.messages, QStringList({message})) << hours.toStdString();
    }
    EXPECT_EQ(ScheduleNames(), QStringList({"Office"}));
    EXPECT_EQ(Navigation().CurrentView(), V::NewOperatingSchedule);

    ClearModifiedMark();
    newSchedule->edtHoursPerYear->setText(QStringLiteral("2600.5"));
    QTest::mouseClick(newSchedule->btnContinue, Qt::LeftButton);
    ASSERT_TRUE(WaitForView(V::OperatingSchedules));
    EXPECT_EQ(ScheduleNames(), QStringList({"Office", "office"}));
    EXPECT_EQ(file->Operating_Schedules().At(1)->HoursPerYear(), NDouble(2600.5));
    EXPECT_FALSE(file->Operating_Schedules().At(1)->HoursPerYearInPeak().HasValue());
    EXPECT_TRUE(IsFileModified(*file));
    EXPECT_EQ(RowTexts(), QStringList({"Office", "office"}));

    // The next visit starts empty, without the error strip.
    QTest::mouseClick(list->SideBarAddRemove1->btnAdd, Qt::LeftButton);
    EXPECT_FALSE(!newSchedule->layoutError->isHidden());
    EXPECT_TRUE(newSchedule->edtScheduleName->text().isEmpty());
}

TEST_F(OperatingSchedulesScreen, AnEmptyNameBesideAnEmptyNamedScheduleIsADuplicate)
{
    AddSchedule(QString(), 100);
    EnterList();
    AddWith(QString(), QStringLiteral("100"));
    EXPECT_EQ(newSchedule->lblError->text(), "An operating schedule with the same name already exists. Please choose another name.");
}

// Cancel of a new schedule reads as every dialog's Cancel does: its caption red, not only its outline.
TEST_F(OperatingSchedulesScreen, NewSchedulesCancelIsCaptionedInRed)
{
    EnterList();
    QTest::mouseClick(list->SideBarAddRemove1->btnAdd, Qt::LeftButton);
    ASSERT_TRUE(WaitForView(V::NewOperatingSchedule));
    EXPECT_GT(RedPixels(newSchedule->btnCancel, 4), 10);
    EXPECT_EQ(RedPixels(newSchedule->btnContinue, 4), 0);
}

TEST_F(OperatingSchedulesScreen, LeavingNewWithoutHoursStaysUntilCancelWasPressed)
{
    EnterList();
    QTest::mouseClick(list->SideBarAddRemove1->btnAdd, Qt::LeftButton);
    QTest::mouseClick(newSchedule->ToolHeader1->btnSwitchCase, Qt::LeftButton);  // All Files
    EXPECT_EQ(messages.messages, QStringList({"Hours per Year must not be empty"}));
    EXPECT_EQ(Navigation().CurrentView(), V::NewOperatingSchedule);

    // The refused switch to Home keeps the way back: Cancel leads to the list again.
    QTest::mouseClick(newSchedule->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitForView(V::OperatingSchedules));
    EXPECT_TRUE(ScheduleNames().isEmpty());
    // Cancel of the earlier visit still lets this one go without hours.
    QTest::mouseClick(list->SideBarAddRemove1->btnAdd, Qt::LeftButton);
    QTest::mouseClick(newSchedule->ToolHeader1->btnSwitchCase, Qt::LeftButton);
    EXPECT_EQ(Navigation().CurrentView(), V::Home);
    EXPECT_EQ(messages.messages.size(), 1);
}

TEST_F(OperatingSchedulesScreen, ViewEditSavesOnLeavingAndAsksOnceWhenTheHoursChanged)
{
    const auto office = AddSchedule(QStringLiteral("Office"), 2600);
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->Set_File(file);
    file->Areas().Add(area);
    std::vector<std::shared_ptr<TIBF_AreaItem>> items;
    for (const NDouble hours : {NDouble(2600), NDouble(4368), NDouble()}) {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetOperating_Schedule(hours);
        item->SetArea(area);
        area->AreaItems().Add(item);
        items.push_back(item);
    }
    App().SaveAnchor();
    EnterList();

    // Only the name: saved, no question.
    Tap(Rows(), 0, kEditScheduleButton);
    ASSERT_EQ(Navigation().CurrentView(), V::ViewEditOperatingSchedule);
    EXPECT_EQ(viewEdit->edtHoursPerYear->text(), "2600");
    viewEdit->edtScheduleName->setText(QStringLiteral("Front Office"));
    QTest::mouseClick(viewEdit->NavigationHeader1->btnLeft, Qt::LeftButton);
    ASSERT_TRUE(WaitForView(V::OperatingSchedules));
    EXPECT_EQ(office->Name(), "Front Office");
    EXPECT_TRUE(messages.questions.isEmpty());

    // Hours that are refused keep the user on the screen with the reason.
    Tap(Rows(), 0, kEditScheduleButton);
    viewEdit->edtHoursPerYear->setText(QStringLiteral("0"));
    QTest::mouseClick(viewEdit->NavigationHeader1->btnLeft, Qt::LeftButton);
    EXPECT_EQ(messages.messages, QStringList({"Hours per Year must be greater than or equal 1."}));
    EXPECT_EQ(Navigation().CurrentView(), V::ViewEditOperatingSchedule);
    EXPECT_EQ(office->HoursPerYear(), NDouble(2600));

    // New hours: saved, asked once; Yes moves the items of the old hours.
    viewEdit->edtHoursPerYear->setText(QStringLiteral("3000"));
    messages.answers = {true};
    QTest::mouseClick(viewEdit->NavigationHeader1->btnLeft, Qt::LeftButton);
    ASSERT_TRUE(WaitForView(V::OperatingSchedules));
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(messages.questions[0], "The default operating schedule has changed from \r\n2600 hours per year\r\nto\r\n3000 hours "
                                     "per year\r\n\r\nDo you want to apply this change to all items that used the old "
                                     "operating schedules hours per year?");
    EXPECT_EQ(office->HoursPerYear(), NDouble(3000));
    EXPECT_EQ(items[0]->Operating_Schedule(), NDouble(3000));
    EXPECT_EQ(items[1]->Operating_Schedule(), NDouble(4368));
    EXPECT_FALSE(items[2]->Operating_Schedule().HasValue());

    // No leaves the items as they are.
    Tap(Rows(), 0, kEditScheduleButton);
    viewEdit->edtHoursPerYear->setText(QStringLiteral("3100"));
    messages.answers = {false};
    QTest::mouseClick(viewEdit->ToolHeader1->btnSwitchCase, Qt::LeftButton);
    EXPECT_EQ(Navigation().CurrentView(), V::Home);
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(office->HoursPerYear(), NDouble(3100));
    EXPECT_EQ(items[0]->Operating_Schedule(), NDouble(3000));
    fixture.Objects().Clear();
    App().StartupObject().CheckAnchorObject();
    EXPECT_EQ(Anchor()->TransferFiles().At(0)->Operating_Schedules().At(0)->HoursPerYear(), NDouble(3100));
}

// A field completed on View/Edit (Return, or the field left) is stored at once, with the question
// about the items when the hours changed; leaving then asks nothing again. Hours that do not
// convert wait for the user, who is told when leaving.
TEST_F(OperatingSchedulesScreen, ViewEditStoresACompletedFieldAtOnceAndAsksOnlyThen)
{
    const auto office = AddSchedule(QStringLiteral("Office"), 2600);
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->Set_File(file);
    file->Areas().Add(area);
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetOperating_Schedule(2600.0);
    item->SetArea(area);
    area->AreaItems().Add(item);
    App().SaveAnchor();
    ClearModifiedMark();
    // The store's own copy, read afresh.
    const auto stored = [&](const auto& object) {
        fixture.Objects().Refresh(object);
        return object;
    };
    const auto complete = [](TCorvaneEdit* field, const QString& text) {
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    EnterList();
    Tap(Rows(), 0, kEditScheduleButton);
    ASSERT_EQ(Navigation().CurrentView(), V::ViewEditOperatingSchedule);

    complete(viewEdit->edtScheduleName, QStringLiteral("Front Office"));
    EXPECT_EQ(stored(office)->Name(), "Front Office");
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_TRUE(IsFileModified(*file));

    complete(viewEdit->edtHoursPerYear, QStringLiteral("abc"));
    EXPECT_EQ(stored(office)->HoursPerYear(), NDouble(2600));
    EXPECT_TRUE(messages.messages.isEmpty());

    messages.answers = {true};
    complete(viewEdit->edtHoursPerYear, QStringLiteral("3000"));
    EXPECT_EQ(stored(office)->HoursPerYear(), NDouble(3000));
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(stored(item)->Operating_Schedule(), NDouble(3000));
    QTest::mouseClick(viewEdit->NavigationHeader1->btnLeft, Qt::LeftButton);
    ASSERT_TRUE(WaitForView(V::OperatingSchedules));
    EXPECT_EQ(messages.questions.size(), 1);
}

// Back tapped while the hours field holds new hours completes the field as the button is pressed:
// the question about the items opens between the press and its release, and takes the release.
// Once it is answered, the screen is left; the one tap is enough, also when the question is
// answered before the release arrives.
TEST_F(OperatingSchedulesScreen, BackTappedFromChangedHoursLeavesOnceTheQuestionIsAnswered)
{
    const auto office = AddSchedule(QStringLiteral("Office"), 2600);
    viewEdit->resize(1024, 768);
    viewEdit->show();
    size_t depth = 0;  // of the way back, on the list
    const auto tapBackFromTypedHours = [&](const QString& hours) {
        EnterList();
        depth = Navigation().ViewStack().size();
        Tap(Rows(), 0, kEditScheduleButton);
        ASSERT_EQ(Navigation().CurrentView(), V::ViewEditOperatingSchedule);
        viewEdit->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewEdit.get()));
        viewEdit->edtHoursPerYear->setFocus();
        viewEdit->edtHoursPerYear->selectAll();
        QTest::keyClicks(viewEdit->edtHoursPerYear, hours);
        // Through the window, as a finger's press and release reach it.
        QWidget* back = viewEdit->NavigationHeader1->btnLeft;
        QTest::mouseClick(viewEdit->windowHandle(), Qt::LeftButton, {}, back->mapTo(viewEdit.get(), back->rect().center()));
    };

    TDialogMessageService dialogs;
    InstallMessageService(&dialogs);
    tapBackFromTypedHours(QStringLiteral("3000"));
    auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    InstallMessageService(&messages);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(office->HoursPerYear(), NDouble(3000));
    EXPECT_EQ(Navigation().CurrentView(), V::ViewEditOperatingSchedule) << "the question waits for its answer";
    QTest::mouseClick(question->button(QMessageBox::No), Qt::LeftButton);
    ASSERT_TRUE(WaitForView(V::OperatingSchedules));
    EXPECT_EQ(Navigation().ViewStack().size(), depth);

    // Answered at once: the release leaves, and only it.
    messages.answers = {false};
    tapBackFromTypedHours(QStringLiteral("3100"));
    ASSERT_TRUE(WaitForView(V::OperatingSchedules));
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(office->HoursPerYear(), NDouble(3100));
    QCoreApplication::processEvents();
    EXPECT_EQ(Navigation().CurrentView(), V::OperatingSchedules);
    EXPECT_EQ(Navigation().ViewStack().size(), depth);
    viewEdit->hide();
}

// A done file's schedule is only shown: each field is drawn disabled, its first tap says why, typing
// and Return change nothing, and leaving asks and says nothing, also for a schedule without hours.
TEST_F(OperatingSchedulesScreen, ADoneFilesScheduleFieldsRefuseAtTheFirstTapAndLeavingSaysNothing)
{
    AddSchedule(QStringLiteral("Office"), 2600);
    AddSchedule(QStringLiteral("Night"), NDouble());
    MarkFileAsDone(*file);
    App().SaveAnchor();
    ClearModifiedMark();
    const QString refusal = TCaseEdits::Refusal(file.get());
    EnterList();
    for (const QString schedule : {QStringLiteral("Office"), QStringLiteral("Night")}) {
        SCOPED_TRACE(schedule.toStdString());
        Tap(Rows(), int(RowTexts().indexOf(QRegularExpression(QStringLiteral("^") + schedule))), kEditScheduleButton);
        ASSERT_EQ(Navigation().CurrentView(), V::ViewEditOperatingSchedule);
        ExpectDoneFieldsRefuseTaps({viewEdit->edtScheduleName, viewEdit->edtHoursPerYear}, refusal);
        messages.messages.clear();
        QTest::mouseClick(viewEdit->NavigationHeader1->btnLeft, Qt::LeftButton);
        ASSERT_TRUE(WaitForView(V::OperatingSchedules));
        EXPECT_TRUE(messages.messages.isEmpty());
    }
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(ScheduleNames(), (QStringList{QStringLiteral("Office"), QStringLiteral("Night")}));
    EXPECT_FALSE(IsFileModified(*file));
}

// A done file's list offers no Add and no Remove: a tick, which would only lead to Remove, and Make
// Default say why at their tap and change nothing.
TEST_F(OperatingSchedulesScreen, AReadOnlyFileOffersNoAddOrRemoveAndRefusesATickOrMakingDefault)
{
    AddSchedule(QStringLiteral("Office"), 2600);
    MarkFileAsDone(*file);
    EnterList();
    EXPECT_FALSE(list->SideBarAddRemove1->btnAdd->isEnabled());
    EXPECT_FALSE(RemoveButton().isEnabled());
    Tap(Rows(), 0, kScheduleCheckbox);
    EXPECT_TRUE(Rows().Items()[0]->ButtonData(kScheduleCheckbox)->ForegroundGlyph.isEmpty()) << "the schedule took a tick";
    EXPECT_FALSE(RemoveButton().isEnabled());
    const NDouble defaultBefore = file->Default_Operating_Schedule();
    Tap(Rows(), 0, kMakeDefaultButton);
    EXPECT_EQ(file->Default_Operating_Schedule(), defaultBefore);
    EXPECT_EQ(ScheduleNames(), QStringList{QStringLiteral("Office")});
    EXPECT_EQ(messages.messages,
              QStringList(2, QStringLiteral("This file is marked as done: it can be looked at but no longer changed.")));
}

}
