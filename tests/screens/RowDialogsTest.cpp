// The inventory's row dialogs on real widgets: area info (names unique without regard to case, a
// new area, the default schedule pushed to the items), the installation date text and dialog, the
// operating schedule and installer times dialogs, and the two controlled-items grids.
#include "RowDialogsFixture.h"

#include "app/CaseEdits.h"
#include "components/CorvaneButton.h"
#include "components/StyleBook.h"
#include "components/TypedDateTimeEdit.h"
#include "screens/common/SubViewFrame.h"
#include "screens/inventory/InstallationDateText.h"
#include "screens/inventory/SubControllerControlledItemsExisting.h"
#include "screens/inventory/SubControllerControlledItemsRecommended.h"
#include "screens/inventory/SubControllerInstallationDateTime.h"
#include "screens/inventory/SubControllerInstallerTimes.h"
#include "screens/inventory/SubControllerLVAreaInfo.h"
#include "screens/inventory/SubControllerOperatingSchedule.h"
#include "support/SpinArrows.h"
#include "support/TypeAsUser.h"
#include "support/WaitFor.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QSpinBox>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace {

// Works the inventory's row dialogs the way a user does, by typing, clicking and tapping Done, and
// checks the entities they wrote, the messages they raised and the data they returned. Each dialog
// test calls AddFile and then Open, which hands the dialog its DTO, hooks up the results list if
// one is given and presents it over the fixture's parent. Results come back through OnClose, so a
// test that needs the returned DTO sets its own handler, which replaces the one from Open. A
// closed dialog goes away by itself some time later, which is why some tests hold it in a QPointer
// and wait for null.
template <class Dialog>
Dialog* Open(QWidget& parent, typename Dialog::DTO dto, std::vector<TDialogResult>* results = nullptr)
{
    auto* dialog = new Dialog(&parent);
    // Set before Present, so the controls can be filled from it; the tests read them straight
    // after Open returns.
    dialog->dto = std::move(dto);
    // The handler keeps the pointer, so the caller's vector has to live until the dialog has
    // closed.
    if (results)
        dialog->OnClose = [results](TSubControllerBase&, TDialogResult result) { results->push_back(result); };
    dialog->Present(&parent);
    return dialog;
}

// Clicks the real button instead of calling the dialog, so a Done that is refused leaves the
// dialog open as it does for the user.
void TapDone(TSubControllerBase& dialog) { QTest::mouseClick(dialog.view->btnDone, Qt::LeftButton); }

// The first key replaces the selected text, and each key passes through the field's own input
// checks. An empty text sends no keys and leaves the old content, so tests that want a field empty
// call clear().
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// ---- Installation date text

TEST(InstallationDateText, EachFormWritesAndReadsBack)
{
    const QDate day(2021, 10, 19);
    // The value counts days from 30 December 1899, so a whole number is a date at midnight and a
    // value below 1 is a time alone; the text leaves out the part that is zero. 08:30:15.250 is
    // 30615.25 s / 86400, about 0.354343 days, and is written without a date.
    const struct {
        TDateTime value;
        QString text;
    } cases[] = {
        {TDateTime{}, QString()},
        {TDateTime::FromQDateTime(QDateTime(day, QTime(14, 5))), QStringLiteral("2021-10-19 14:05:00.000")},
        {TDateTime::FromQDateTime(QDateTime(day, QTime(0, 0))), QStringLiteral("2021-10-19")},
        {TDateTime::FromQDateTime(QDateTime(QDate(1899, 12, 30), QTime(8, 30, 15, 250))), QStringLiteral("08:30:15.250")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(InstallationDateTimeToText(c.value), c.text);
        const auto read = InstallationDateTimeFromText(c.text);
        // Empty text must read back as the empty value, not as a failure, so the first case needs
        // a result here too.
        ASSERT_TRUE(read.has_value());
        // 1e-9 of a day is about 0.09 ms, so a value that is off by a single millisecond fails.
        EXPECT_NEAR(read->days, c.value.days, 1e-9);
    }
    // Reading also takes the "T" between date and time, though writing uses a space. Text in
    // another form gives no value at all, so a caller can tell it from an empty date.
    EXPECT_NEAR(InstallationDateTimeFromText(QStringLiteral("2021-10-19T14:05:00.000"))->days, cases[1].value.days, 1e-9);
    EXPECT_FALSE(InstallationDateTimeFromText(QStringLiteral("19.10.2021")).has_value());
}

// Gives the suite its name. GoogleTest makes a new object for each test, so files, messages and
// engines do not carry over from one to the next.
class RowDialogs : public RowDialogsFixture {};

// ---- Area info

TEST_F(RowDialogs, AreaNamesAreUniqueWithoutRegardToCase)
{
    AddFile();
    // The one case that really renames the kitchen stands last, since the refused cases before it
    // expect the name still to be "Kitchen".
    const struct {
        QString name;
        bool accepted;
    } cases[] = {
        {QStringLiteral("Kitchen"), true},  // its own name
        {QStringLiteral("office"), false},
        {QStringLiteral("Office"), false},
        {QStringLiteral("Back Office"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        messages.messages.clear();
        std::vector<TDialogResult> results;
        // The QPointer turns null when the dialog is deleted. A refused dialog is still open after
        // Done and has to be cancelled, while an accepted one may or may not be gone by then.
        QPointer dialog = Open<TSubControllerLVAreaInfo>(parent, {kitchen, {}}, &results);
        Type(dialog->edtAreaName, c.name);
        TapDone(*dialog);
        EXPECT_EQ(results.size(), c.accepted ? 1u : 0u);
        EXPECT_EQ(messages.messages, c.accepted ? QStringList() : QStringList{TCaseEdits::kAreaNameTaken});
        EXPECT_EQ(kitchen->Name(), c.accepted ? c.name : QStringLiteral("Kitchen"));
        if (dialog)
            dialog->Cancel();
        // OnClose still points to this pass's results, so the dialog has to be gone before the
        // vector is.
        ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); })) << "the dialog stays open";
    }
}

// Opens with stored values and reads the labels, then types over the fields and reads the entity.
// The area shown is width times depth, 10 x 20 = 200, and a stored count of 0 is shown as 1.
TEST_F(RowDialogs, AreaInfoShowsTheAreaAndWritesItsFields)
{
    AddFile();
    kitchen->SetWidth(NDouble(10));
    kitchen->SetDepth(NDouble(20));
    kitchen->SetAreaCount(NInt(0));
    auto* dialog = Open<TSubControllerLVAreaInfo>(parent, {kitchen, {}});
    EXPECT_EQ(dialog->view->lblTitle->text(), QStringLiteral("Area Info"));
    EXPECT_EQ(dialog->lblSquareFootage->text(), QStringLiteral("200"));
    EXPECT_EQ(dialog->lblAreaCount->text(), QStringLiteral("1"));
    // Made of characters the field takes, yet not a number: Done empties the width instead of
    // keeping the earlier 10 or reading the 1.2 at its start. In the height field the "x" is
    // dropped as it is typed, which leaves 9.
    Type(dialog->edtWidth, QStringLiteral("1.2.3"));
    Type(dialog->edtDepth, QStringLiteral("12.5"));
    Type(dialog->edtHeight, QStringLiteral("x9"));  // only digits, "." and "-" are taken
    TapDone(*dialog);
    EXPECT_FALSE(kitchen->Width().HasValue());
    EXPECT_EQ(kitchen->Depth().GetValueOrDefault(), 12.5);
    EXPECT_EQ(kitchen->Height().GetValueOrDefault(), 9);
    EXPECT_TRUE(IsModified());
}

// A null area in the DTO asks for a new one, and the string beside it is the name the dialog
// starts with. The area is made on Done and handed back in the DTO; until then the file has no
// trace of it, as the cancelled dialog at the end shows.
TEST_F(RowDialogs, ANewAreaIsTheFilesLastAndCreatedInItsStage)
{
    AddFile();
    std::vector<TDialogResult> results;
    std::shared_ptr<TIBF_Area> made;
    auto* dialog = Open<TSubControllerLVAreaInfo>(parent, {nullptr, QStringLiteral("Storage")}, &results);
    // Takes the place of the handler from Open, so results stays empty here. The dialog's DTO is
    // read as it closes, while the dialog surely still exists.
    dialog->OnClose = [&](TSubControllerBase&, TDialogResult) { made = dialog->dto.area; };
    EXPECT_EQ(dialog->edtAreaName->text(), QStringLiteral("Storage"));
    EXPECT_EQ(dialog->lblAreaCount->text(), QStringLiteral("1"));
    Type(dialog->edtHoursPerYear, QStringLiteral("8760"));
    TapDone(*dialog);
    ASSERT_TRUE(made);
    EXPECT_EQ(file->Areas().ToVector().back(), made);
    EXPECT_FALSE(made->CompareID().Value().isNull());
    EXPECT_EQ(made->Default_Operating_Schedule().GetValueOrDefault(), 8760);
    EXPECT_TRUE(messages.questions.isEmpty());  // a new area has no items to ask about
    const auto history = JSONModel_AreaHistoryItems::FromString(made->History().GetValueOrDefault());
    // GetEnsuredStage is also what the fixture uses to make a stage, so finding one proves little;
    // it is the state hisCreatedArea that shows the dialog recorded the new area in the file's
    // last stage.
    EXPECT_EQ(history->GetEnsuredStage(App().GetLastFileStageID())->state, JSONModel_AreaHistoryItemState::hisCreatedArea);

    // Cancel on a new area makes none.
    const auto before = file->Areas().ToVector().size();
    auto* cancelled = Open<TSubControllerLVAreaInfo>(parent, {nullptr, QStringLiteral("Attic")});
    cancelled->Cancel();
    EXPECT_EQ(file->Areas().ToVector().size(), before);
}

// Runs once with the question answered yes and once with no. The area takes the new default in
// both passes; the answer decides only whether items that had the old default follow it.
TEST_F(RowDialogs, AChangedDefaultScheduleIsPushedToTheItemsThatUsedTheOldOne)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        // A new file for each pass, since the first one leaves the kitchen and its troffers at
        // 8760.
        AddFile();
        kitchen->SetDefault_Operating_Schedule(NDouble(4000));
        // Differs from the old default of 4000, so the timer counts as set on its own and keeps
        // 2000 whatever the answer is. The troffers have 4000 from AddFile and go to 8760 on yes.
        timer->SetOperating_Schedule(NDouble(2000));
        messages.answers = {yes};
        messages.questions.clear();
        std::vector<TDialogResult> results;
        auto* dialog = Open<TSubControllerLVAreaInfo>(parent, {kitchen, {}}, &results);
        Type(dialog->edtHoursPerYear, QStringLiteral("8760"));
        TapDone(*dialog);
        ASSERT_EQ(messages.questions.size(), 1);
        // The file has no named schedules, so both the old and the new hours are called "Manual
        // Entry" in the question.
        EXPECT_EQ(messages.questions[0],
                  TSubControllerLVAreaInfo::ScheduleChangedQuestion(QStringLiteral("Manual Entry"), 4000,
                                                                    QStringLiteral("Manual Entry"), 8760));
        EXPECT_EQ(results, std::vector{TDialogResult::Done});
        EXPECT_EQ(kitchen->Default_Operating_Schedule().GetValueOrDefault(), 8760);
        EXPECT_EQ(troffer->Operating_Schedule().GetValueOrDefault(), yes ? 8760 : 4000);
        EXPECT_EQ(timer->Operating_Schedule().GetValueOrDefault(), 2000);
    }

    // Clearing the hours removes the default without asking.
    messages.questions.clear();
    auto* cleared = Open<TSubControllerLVAreaInfo>(parent, {kitchen, {}});
    // Cleared directly, because Type with an empty text would leave the hours in place.
    cleared->edtHoursPerYear->clear();
    TapDone(*cleared);
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_FALSE(kitchen->Default_Operating_Schedule().HasValue());
}

// ---- Installation date/time and operating schedule

TEST_F(RowDialogs, InstallationTimeReturnsThePickedValueOnlyOnDone)
{
    AddFile();
    TSubControllerInstallationDateTimeDTO result;
    auto* dialog = Open<TSubControllerInstallationDateTime>(parent, {TDateTime{}, QStringLiteral("LED Panel"), false});
    // Reads the DTO as the dialog closes; it is not used once the dialog may have been deleted.
    dialog->OnClose = [&](TSubControllerBase&, TDialogResult) { result = dialog->dto; };
    EXPECT_EQ(dialog->view->lblTitle->text(), QStringLiteral("Installation Date/Time for LED Panel"));
    const TDateTime before = TDateTime::Now();
    QTest::mouseClick(dialog->btnNow, Qt::LeftButton);
    TapDone(*dialog);
    EXPECT_TRUE(result.doChange);
    // 1.0 / 86400 is one second in days. It allows for a picked time that has lost its fraction of
    // a second and so lies just before the moment noted above.
    EXPECT_GE(result.installationDateTime.days, before.days - 1.0 / 86400);

    auto* cancelled = Open<TSubControllerInstallationDateTime>(parent, {result.installationDateTime, {}, false});
    // result still has doChange true from the first dialog, so the check below passes only if this
    // handler has run and the dialog returned false.
    cancelled->OnClose = [&](TSubControllerBase&, TDialogResult) { result = cancelled->dto; };
    // Gives the dialog a change to throw away; a click on the background has to count as Cancel
    // even then.
    cancelled->DEInstallationDate->setDate(QDate(2001, 1, 1));
    QTest::mouseClick(cancelled->background(), Qt::LeftButton, {}, QPoint(2, 2));  // beside the frame
    EXPECT_FALSE(result.doChange);
}

// On a phone held upright (480 x 854) the dialog lies on the screen with each of its controls whole;
// a row never given a date shows its date empty, not the day count's first day; a time of day
// without a date shows its time alone.
TEST_F(RowDialogs, InstallationTimeFitsANarrowScreenAndShowsADateNeverSetEmpty)
{
    AddFile();
    // Installed before the dialog is opened, so the controls are measured at their styled sizes
    // and not at the platform's.
    StyleBook::Install(parent.window());
    parent.resize(480, 854);
    int closed = 0;
    auto* dialog = Open<TSubControllerInstallationDateTime>(parent, {TDateTime{}, QStringLiteral("LED Panel"), false});
    dialog->OnClose = [&](TSubControllerBase&, TDialogResult) { ++closed; };
    ASSERT_TRUE(WaitFor([&] { return dialog->view->isVisible(); }));
    const QWidget* pickers[] = {dialog->DEInstallationDate, dialog->TEInstallationTime, dialog->btnNow};
    // The three pickers and the two buttons must lie inside both the screen and the dialog's
    // frame. Only the pickers are also held to their minimum size hint, since a control can lie
    // inside the frame and still be squeezed.
    const QWidget* controls[] = {pickers[0], pickers[1], pickers[2], dialog->view->btnDone, dialog->view->btnCancel};
    for (const QWidget* control : controls) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Brings the control's corner into the parent's coordinates, whatever widgets lie between
        // them, so that it can be compared with the 480 x 854 screen.
        const QRect onScreen(control->mapTo(&parent, QPoint()), control->size());
        EXPECT_TRUE(parent.rect().contains(onScreen)) << "at x " << onScreen.left() << ".." << onScreen.right();
        EXPECT_TRUE(QRect(dialog->view->mapTo(&parent, QPoint()), dialog->view->size()).contains(onScreen));
        if (std::find(std::begin(pickers), std::end(pickers), control) != std::end(pickers)) {
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << "cut short";
        }
    }
    EXPECT_EQ(dialog->DEInstallationDate->text(), QString());
    EXPECT_EQ(closed, 0);
    dialog->Cancel();

    // Day zero with 14:05 is about 0.587 days. The date field has to treat the whole part 0 as no
    // date, while the time field still shows its time.
    const TDateTime timeAlone = TDateTime::FromQDateTime(QDateTime(QDate(1899, 12, 30), QTime(14, 5)));
    auto* timeOnly = Open<TSubControllerInstallationDateTime>(parent, {timeAlone, QStringLiteral("LED Panel"), false});
    EXPECT_EQ(timeOnly->DEInstallationDate->text(), QString());
    EXPECT_EQ(timeOnly->TEInstallationTime->text(), QStringLiteral("14:05:00"));
    timeOnly->Cancel();
}

// A row without a date, looked at and closed with Done, is left as it was: Done closes quietly and
// returns no change, whether it had no value at all or a time of day alone. Once its time is changed,
// or a date it had is erased, Done asks for a date and the dialog stays open.
TEST_F(RowDialogs, InstallationTimeDoneOnADateLeftUnsetChangesNothingUnlessTheTimeWasChanged)
{
    AddFile();
    // The 400 ms are not seen in the time field, which shows 14:05:00. A dialog that compared the
    // shown text with the opened value would take the lost fraction for a change and ask for a
    // date.
    const TDateTime timeAlone = TDateTime::FromQDateTime(QDateTime(QDate(1899, 12, 30), QTime(14, 5, 0, 400)));
    const TDateTime dated = TDateTime::FromQDateTime(QDateTime(QDate(2026, 3, 4), QTime(10, 30)));
    const struct {
        const char* name;
        TDateTime opened;
        const char* typedDate;  // null: left as shown
        const char* typedTime;
        bool closesUnchanged;
    } cases[] = {
        {"never set, looked at", TDateTime{}, nullptr, nullptr, true},
        {"a time alone, looked at", timeAlone, nullptr, nullptr, true},
        {"never set, a time typed", TDateTime{}, nullptr, "09:15:00", false},
        {"a time alone, changed", timeAlone, nullptr, "14:06:00", false},
        {"a date erased", dated, "", nullptr, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        messages.messages.clear();
        // Empty until the dialog closes, which keeps "still open" apart from "closed without a
        // change".
        std::optional<TSubControllerInstallationDateTimeDTO> result;
        auto* dialog = Open<TSubControllerInstallationDateTime>(parent, {row.opened, QStringLiteral("LED Panel"), false});
        dialog->OnClose = [&](TSubControllerBase&, TDialogResult) { result = dialog->dto; };
        // A null pointer leaves the field alone, while an empty string is typed and so erases the
        // date. The last case needs that difference.
        if (row.typedDate)
            TypeAsUser(dialog->DEInstallationDate, QString::fromLatin1(row.typedDate));
        if (row.typedTime)
            TypeAsUser(dialog->TEInstallationTime, QString::fromLatin1(row.typedTime));
        TapDone(*dialog);
        if (row.closesUnchanged) {
            EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.value(0).toStdString();
            ASSERT_TRUE(result.has_value());
            EXPECT_FALSE(result->doChange);
        } else {
            ASSERT_EQ(messages.messages.size(), 1);
            EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("Please type a date"))) << messages.messages[0].toStdString();
            EXPECT_FALSE(result.has_value());
            // Closed within this pass because OnClose writes to result, which ends with it.
            dialog->Cancel();
        }
    }
}

// Typed as the user types them, the date and time return exactly; what cannot be read is refused
// with a message and the dialog stays open without a value.
TEST_F(RowDialogs, InstallationTimeTakesTheTypedValueOrRefusesIt)
{
    AddFile();
    TSubControllerInstallationDateTimeDTO result;
    int closed = 0;
    auto* dialog = Open<TSubControllerInstallationDateTime>(parent, {TDateTime{}, QStringLiteral("LED Panel"), false});
    dialog->OnClose = [&](TSubControllerBase&, TDialogResult) {
        result = dialog->dto;
        ++closed;
    };
    // April has no 31st day; the second row lacks the weekday and gives its time on a twelve-hour
    // clock; the third has a good time but no date. The accepted form is the one typed further
    // down, "Monday, April 5, 2027" and "22:45:10".
    const struct {
        const char* date;
        const char* time;
    } unreadable[] = {{"Monday, April 31, 2027", "22:45:10"}, {"April 5, 2027", "10:45 PM"}, {"", "22:45:10"}};
    for (const auto& row : unreadable) {
        messages.messages.clear();
        TypeAsUser(dialog->DEInstallationDate, QString::fromLatin1(row.date));
        TypeAsUser(dialog->TEInstallationTime, QString::fromLatin1(row.time));
        TapDone(*dialog);
        // One message for each tap on Done, even where neither field is in the accepted form.
        EXPECT_EQ(messages.messages.size(), 1) << row.date << " " << row.time;
        EXPECT_EQ(closed, 0);
        EXPECT_FALSE(dialog->IsClosed());
    }
    // The same dialog is used on after three refusals, so they must leave nothing behind that
    // stops a good value.
    messages.messages.clear();
    TypeAsUser(dialog->DEInstallationDate, QStringLiteral("Monday, April 5, 2027"));
    TypeAsUser(dialog->TEInstallationTime, QStringLiteral("22:45:10"));
    TapDone(*dialog);
    EXPECT_TRUE(messages.messages.isEmpty());
    ASSERT_EQ(closed, 1);
    EXPECT_TRUE(result.doChange);
    EXPECT_EQ(result.installationDateTime, TDateTime::FromQDateTime(QDateTime(QDate(2027, 4, 5), QTime(22, 45, 10))));
}

// Only the day typed over the shown date: the arrows step the date read, with its own weekday; text
// that cannot be read has the arrows say why, as Done does, and leave it as typed.
TEST_F(RowDialogs, InstallationDateArrowsStepTheTypedDayOrSayWhyNot)
{
    AddFile();
    const TDateTime shown = TDateTime::FromQDateTime(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    // Finds a character's place by moving right, pixel by pixel, until the field reports the
    // wanted cursor position, then clicks one pixel further. No font width is assumed. A double
    // click selects the word there, a single click just sets the cursor.
    const auto tapAt = [](TTypedDateTimeEdit* edit, int position, bool twice) {
        auto* field = edit->findChild<QLineEdit*>();
        int x = 0;
        while (x < field->width() && field->cursorPositionAt(QPoint(x, field->height() / 2)) < position)
            ++x;
        const QPoint at(x + 1, field->height() / 2);
        twice ? QTest::mouseDClick(field, Qt::LeftButton, {}, at) : QTest::mouseClick(field, Qt::LeftButton, {}, at);
    };
    // Clicks the middle of the arrow's drawn area, so the step goes through the mouse handling and
    // not through a call to stepUp or stepDown.
    const auto tapArrow = [](TTypedDateTimeEdit* edit, QStyle::SubControl arrow) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, SpinArrowRect(*edit, arrow).center());
    };
    const struct {
        QStyle::SubControl arrow;
        const char* stepped;
    } arrows[] = {{QStyle::SC_SpinBoxUp, "Sunday, December 6, 2026"}, {QStyle::SC_SpinBoxDown, "Friday, December 4, 2026"}};
    for (const auto& row : arrows) {
        SCOPED_TRACE(row.stepped);
        messages.messages.clear();
        auto* dialog = Open<TSubControllerInstallationDateTime>(parent, {shown, QStringLiteral("LED Panel"), false});
        TTypedDateTimeEdit* date = dialog->DEInstallationDate;
        ASSERT_EQ(date->text(), QStringLiteral("Thursday, December 17, 2026"));
        // The 17 starts at index 19 and the added 1 puts the click between its digits. The double
        // click must select the day alone, without the comma, or the 5 would replace more than the
        // day.
        tapAt(date, date->text().indexOf(QStringLiteral("17")) + 1, true);
        ASSERT_EQ(date->findChild<QLineEdit*>()->selectedText(), QStringLiteral("17"));
        // The field now reads "Thursday, December 5, 2026", though that day is a Saturday. The
        // arrows go by the day typed and correct the weekday: up gives Sunday the 6th, down gives
        // Friday the 4th.
        QTest::keyClicks(date, QStringLiteral("5"));
        tapArrow(date, row.arrow);
        EXPECT_EQ(date->text(), QString::fromLatin1(row.stepped));
        EXPECT_TRUE(messages.messages.isEmpty());
        dialog->Cancel();
    }

    auto* dialog = Open<TSubControllerInstallationDateTime>(parent, {shown, QStringLiteral("LED Panel"), false});
    TTypedDateTimeEdit* date = dialog->DEInstallationDate;
    // A single click sets the cursor before the 17 without selecting it, so the typed 05 is put in
    // front and makes 0517, which is no day.
    tapAt(date, date->text().indexOf(QStringLiteral("17")), false);
    QTest::keyClicks(date, QStringLiteral("05"));
    const QString typed = QStringLiteral("Thursday, December 0517, 2026");
    ASSERT_EQ(date->text(), typed);
    messages.messages.clear();
    for (const QStyle::SubControl arrow : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown})
        tapArrow(date, arrow);
    EXPECT_EQ(date->text(), typed);
    TapDone(*dialog);
    // One message from each of the two arrows and one from Done. The first is checked for the
    // typed text, and the other two are compared so that all three say the same.
    ASSERT_EQ(messages.messages.size(), 3);
    EXPECT_TRUE(messages.messages[0].contains(typed)) << messages.messages[0].toStdString();
    EXPECT_EQ(messages.messages[0], messages.messages[2]) << "the arrows say what Done says";
    EXPECT_EQ(messages.messages[1], messages.messages[2]);
    EXPECT_FALSE(dialog->IsClosed());
    dialog->Cancel();
}

// The year typed over the calendar's year button has its two arrows as wide as each other, a
// popup's finger, all of it on the calendar to be seen and tapped.
TEST_F(RowDialogs, InstallationDateCalendarsYearArrowsAreAlike)
{
    AddFile();
    StyleBook::Install(parent.window());
    const TDateTime shown = TDateTime::FromQDateTime(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    auto* dialog = Open<TSubControllerInstallationDateTime>(parent, {shown, QStringLiteral("LED Panel"), false});
    dialog->DEInstallationDate->ShowCalendar();
    auto* calendar = dialog->DEInstallationDate->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_TRUE(calendar);
    // The visible region that is measured below means something only once the popup is on the
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    // The year's button and spin box belong to Qt's own calendar and are found by the object names
    // Qt gives them. The click swaps the button for the spin box, so its visibility is waited for.
    QTest::mouseClick(calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton")), Qt::LeftButton);
    auto* year = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    ASSERT_TRUE(year);
    ASSERT_TRUE(WaitFor([&] { return year->isVisible(); }));
    // What of each arrow the calendar shows: its area, less what the calendar's edge or a
    // neighbour covers.
    const auto seen = [&](QStyle::SubControl arrow) {
        const QRect area = SpinArrowRect(*year, arrow);
        const QRect onCalendar = QRect(year->mapTo(calendar, area.topLeft()), area.size()).intersected(calendar->rect());
        return year->visibleRegion().intersected(QRect(year->mapFrom(calendar, onCalendar.topLeft()), onCalendar.size())).boundingRect();
    };
    const QRect up = seen(QStyle::SC_SpinBoxUp), down = seen(QStyle::SC_SpinBoxDown);
    EXPECT_EQ(up.width(), down.width());
    // With both widths equal, this one comparison holds for the down arrow too.
    EXPECT_EQ(up.width(), StyleBook::kPopupFingerSide);
    EXPECT_EQ(up.height(), down.height());
    calendar->close();
    dialog->Cancel();
}

// The schedule box follows the hours field by value. 3000 opens as "Office Hours" and 8760 ends as
// "Always On", though 8, 87 and 876 on the way match no schedule; 1234 matches none either and
// falls back to "Manual Entry".
TEST_F(RowDialogs, OperatingScheduleFollowsTheNamedSchedules)
{
    AddFile();
    for (const auto& [name, hours] : {std::pair{"Office Hours", 3000.0}, std::pair{"Always On", 8760.0}}) {
        auto schedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
        schedule->SetName(QString::fromLatin1(name));
        schedule->SetHoursPerYear(NDouble(hours));
        file->Operating_Schedules().Add(schedule);
    }
    TSubControllerOperatingScheduleDTO result;
    auto* dialog = Open<TSubControllerOperatingSchedule>(parent, {3000, 500, QStringLiteral("LED Troffer"), false});
    dialog->OnClose = [&](TSubControllerBase&, TDialogResult) { result = dialog->dto; };
    EXPECT_EQ(dialog->cbOperatingSchedules->currentText(), QStringLiteral("Office Hours"));
    EXPECT_EQ(dialog->edtHoursPerYear->text(), QStringLiteral("3000"));
    Type(dialog->edtHoursPerYear, QStringLiteral("8760"));
    EXPECT_EQ(dialog->cbOperatingSchedules->currentText(), QStringLiteral("Always On"));
    Type(dialog->edtHoursPerYear, QStringLiteral("1234"));
    EXPECT_EQ(dialog->cbOperatingSchedules->currentText(), QStringLiteral("Manual Entry"));
    // Opened with 500 peak hours; an emptied field returns 0 and not the value it had.
    dialog->edtPeakHoursPerYear->clear();
    TapDone(*dialog);
    EXPECT_TRUE(result.doChange);
    EXPECT_EQ(result.operatingHoursPerYear, 1234);
    EXPECT_EQ(result.operatingHoursPerYearInPeak, 0);
}

// ---- Installer times

TEST_F(RowDialogs, InstallerTimesListTheUserAndTheInstallersAndStoreValidTimes)
{
    // AddFile writes a configuration without installers, so they are put into its last stage and
    // the text is stored again before the dialog reads it.
    AddFile(FT::InstallationDataNoTransformations);
    auto config = JSONModel_FileConfigItems::FromString(file->Configuration().GetValueOrDefault());
    auto installers = std::make_unique<JSONModel_InstallerIDs>();
    // One installer has a full name and one has none, to cover both forms of the display name:
    // "Ann Lee (alee)" and plain "bob".
    for (const auto& [fullName, name, id] : {std::tuple{"Ann Lee", "alee", "I-1"}, std::tuple{"", "bob", "I-2"}}) {
        auto installer = std::make_unique<JSONModel_InstallerID>();
        std::tie(installer->fullName, installer->name, installer->id) = std::tuple(QString::fromLatin1(fullName),
                                                                                    QString::fromLatin1(name), QString::fromLatin1(id));
        installers->items.push_back(std::move(installer));
    }
    config->GetEnsuredStage(config->GetLastStageID())->installerIDs = std::move(installers);
    file->SetConfiguration(config->ToString());

    std::vector<TDialogResult> results;
    auto* dialog = Open<TSubControllerInstallerTimes>(parent, {file, troffer}, &results);
    EXPECT_EQ(dialog->view->lblTitle->text(), QStringLiteral("Installer Times for LED Troffer @ Harbor Bakery"));
    QTableWidget& grid = *dialog->sgItems;
    // The signed-in user comes first, then the two installers in their stored order.
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("Field Tech (fieldtech)"));
    EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("Ann Lee (alee)"));
    EXPECT_EQ(grid.item(2, 0)->text(), QStringLiteral("bob"));
    EXPECT_EQ(grid.item(0, 1)->text(), QStringLiteral("0.00"));
    // An ID that is neither the user's nor an installer's still gets a text to show.
    EXPECT_EQ(dialog->InstallerDisplayName(QStringLiteral("X-9")), QStringLiteral("Unknown Installer"));

    // A comma is not taken as a decimal sign. Done names the text and stays open, so the same
    // dialog can be corrected and closed below.
    grid.item(0, 1)->setText(QStringLiteral("1,5"));
    TapDone(*dialog);
    EXPECT_TRUE(results.empty());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].startsWith(QStringLiteral("The value 1,5 does not contain a valid time.")));

    // Column 1 holds hours and column 2 minutes. They are stored side by side, as a duration of
    // 1.5 and 30 minutes, and are not added up.
    grid.item(0, 1)->setText(QStringLiteral("1.5"));
    grid.item(0, 2)->setText(QStringLiteral("30"));
    const TDateTime before = TDateTime::Now();
    TapDone(*dialog);
    EXPECT_EQ(results, std::vector{TDialogResult::Done});
    const auto history = JSONModel_AreaItemHistoryItems::FromString(troffer->History().GetValueOrDefault());
    const auto& records = history->GetEnsuredStage(App().GetLastFileStageID())->timeRecords;
    // Each row is stored, including the two left at zero, and in the grid's order; that is why the
    // user's record is found at index 0.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->userID, QStringLiteral("U-7"));
    EXPECT_EQ(records[0]->duration, 1.5);
    EXPECT_EQ(records[0]->durationMinutes, 30);
    // Allows one second, as a day fraction, for a date stored without its fraction of a second.
    EXPECT_GE(records[0]->date.days, before.days - 1.0 / 86400);
    EXPECT_EQ(records[1]->date.days, 0);  // untouched rows keep their date
    EXPECT_TRUE(IsModified());
}

// ---- Controlled items

TEST_F(RowDialogs, AnExistingControlOffersLiveItemsAndKeepsEmptyCountsEmpty)
{
    AddFile();
    // Marked as deleted in its history but still in the office's list, so the dialog has to leave
    // it out by its state.
    auto gone = AddItem(office, QStringLiteral("Removed Lamp"), 1, QStringLiteral("HASH-GONE"));
    JSONModel_AreaItemHistoryItems deleted;
    deleted.itemState = JSONModel_AreaItemObjectState::iosDeleted;
    gone->SetHistory(NString(deleted.ToString()));
    // An item without a count has no upper limit to offer, so its link must end up without a count
    // too.
    auto noCount = AddItem(office, QStringLiteral("Exit Sign"), {}, QStringLiteral("HASH-EXIT"));
    auto storage = AddArea(QStringLiteral("Old Storage"), 3);  // removed, with an area's own history
    JSONModel_AreaHistoryItems storageHistory;
    storageHistory.itemState = JSONModel_AreaItemObjectState::iosDeleted;
    storageHistory.GetEnsuredStage(1);
    storage->SetHistory(NString(storageHistory.ToString()));
    // This lamp has no mark of its own; it has to be left out because the area it is in was
    // removed.
    AddItem(storage, QStringLiteral("Shelf Lamp"), 1, QStringLiteral("HASH-SHELF"));
    auto link = TBOBaseObject::Create<TIBF_ControlAreaItem>();
    link->SetControl(timer);
    link->SetAreaItemLinkID(cfl->ID());  // stored without a count
    timer->ControlledItems().Add(link);
    // Saved before opening, so the dialog starts from a file that already has one link to show as
    // ticked.
    App().SaveAnchor();

    auto* dialog = Open<TSubControllerControlledItemsExisting>(parent, {file, timer});
    EXPECT_EQ(dialog->view->lblTitle->text(), QStringLiteral("Controlled Items of [Kitchen] - Wall Timer"));
    QTableWidget& grid = *dialog->sgControlledItems;
    ASSERT_EQ(grid.rowCount(), 3);  // not the timer itself, nothing removed
    EXPECT_EQ(grid.item(0, 2)->text(), QStringLiteral("[Office] - CFL Fixture"));  // ticked first
    EXPECT_EQ(grid.item(0, 1)->text(), QString());
    EXPECT_EQ(grid.item(1, 2)->text(), QStringLiteral("[Kitchen] - LED Troffer"));  // then the control's area
    EXPECT_EQ(grid.item(2, 2)->text(), QStringLiteral("[Office] - Exit Sign"));

    // Quantities: never more than the item holds, never below one.
    const struct {
        QString typed;
        QString kept;
    } quantities[] = {{QStringLiteral("5"), QStringLiteral("2")}, {QStringLiteral("0"), QStringLiteral("1")},
                      {QStringLiteral("-2"), QStringLiteral("1")}, {QStringLiteral("two"), QStringLiteral("1")}};
    // Row 1 is the troffers, of which there are 2, so 5 is brought down to 2. 0, -2 and the
    // unreadable "two" all end at 1. The cell is corrected as soon as its text is set, and the
    // last 1 is the count linked below.
    for (const auto& q : quantities) {
        grid.item(1, 1)->setText(q.typed);
        EXPECT_EQ(grid.item(1, 1)->text(), q.kept) << q.typed.toStdString();
    }
    dialog->CellTapped(1, 0);  // tick the troffers
    dialog->CellTapped(2, 0);  // tick the exit sign without typing
    // Filters after the ticks are set, so two ticked rows are out of sight when Done is tapped.
    // Done must store from the whole list and not from the rows shown, or it would drop their
    // links.
    dialog->edtSearch->setText(QStringLiteral("troffer"));
    EXPECT_EQ(grid.rowCount(), 1);
    TapDone(*dialog);

    // Looked up by item ID, so the order in which the links are stored does not matter.
    std::map<QUuid, NInt> counts;
    for (const auto& stored : timer->ControlledItems().ToVector())
        counts[stored->AreaItemLinkID()] = stored->ControlledCount();
    ASSERT_EQ(counts.size(), 3u);  // hidden by the filter, still linked
    // The CFL link came without a count and was not touched. Writing a 1 or the item's 6 here
    // would change data that the user only looked at.
    EXPECT_FALSE(counts[cfl->ID()].HasValue());
    EXPECT_EQ(counts[troffer->ID()].GetValueOrDefault(), 1);
    EXPECT_FALSE(counts[noCount->ID()].HasValue());
    EXPECT_TRUE(IsModified());
}

// Covers the grid for a control that is itself a recommendation: which rows it offers, how typed
// percentages are corrected, and which targets Done writes to the engine and the file.
TEST_F(RowDialogs, ARecommendedControlRefusesPercentagesThatAreNotFinite)
{
    AddFile();
    RecommendForTroffers();
    const QString sensor = engine->AppendAddItem(ItemText(QStringLiteral("Occupancy Sensor"), 25), measure);
    engine->AppendAreaTargetCount(sensor, measure, AreaID(1), 1);

    TSubControllerControlledItemsRecommendedDTO dto;
    // A plain pointer to the fixture's engine, which therefore must not be replaced while the
    // dialog is open.
    dto.measureEngine = engine.get();
    dto.currentFile = file;
    dto.controlname = QStringLiteral("Occupancy Sensor");
    dto.controlMeasureID = measure;
    dto.controlTransformationID = sensor;
    dto.controlAreaID = AreaID(1);
    dto.controlAreaName = QStringLiteral("Kitchen");
    dto.controlClassIdentifier = QStringLiteral("Control");
    auto* dialog = Open<TSubControllerControlledItemsRecommended>(parent, dto);
    QTableWidget& grid = *dialog->sgControlledItems;
    QStringList names;
    for (int row = 0; row < grid.rowCount(); ++row)
        names << grid.item(row, 2)->text();
    // The troffers are offered as their panel recommendation, the sensor not at all.
    EXPECT_EQ(names, (QStringList{QStringLiteral("[Kitchen] - Driver"), QStringLiteral("[Kitchen] - LED Panel"),
                                  QStringLiteral("[Office] - CFL Fixture")}));
    // Taken from the names just checked and good for the rest of the test, since no filter changes
    // the rows.
    const int panelRow = int(names.indexOf(QStringLiteral("[Kitchen] - LED Panel")));
    EXPECT_EQ(grid.item(panelRow, 1)->text(), QStringLiteral("25"));  // the control's own default
    // Values past the ends are held to 0 and 100. "nan" and "inf" have to be caught apart from
    // that, because a comparison with NaN is false and would let it through the limits. 12.5
    // stands last, so it is the value stored on Done.
    const struct {
        QString typed;
        QString kept;
    } percentages[] = {{QStringLiteral("150"), QStringLiteral("100")}, {QStringLiteral("-5"), QStringLiteral("0")},
                       {QStringLiteral("nan"), QStringLiteral("0")},   {QStringLiteral("NAN"), QStringLiteral("0")},
                       {QStringLiteral("inf"), QStringLiteral("0")},   {QStringLiteral("12.5"), QStringLiteral("12.5")}};
    for (const auto& p : percentages) {
        grid.item(panelRow, 1)->setText(p.typed);
        EXPECT_EQ(grid.item(panelRow, 1)->text(), p.kept) << p.typed.toStdString();
    }
    // One for each of the three texts that are not finite; 150 and -5 are corrected without a
    // word.
    EXPECT_EQ(messages.messages.size(), 3);
    dialog->CellTapped(panelRow, 0);
    // Ticked without typing, so it takes the control's own 25.
    dialog->CellTapped(int(names.indexOf(QStringLiteral("[Office] - CFL Fixture"))), 0);
    TapDone(*dialog);

    const AreaTarget* target = engine->GetOccurence(sensor, measure, AreaID(1));
    // Two taps, two targets; the driver was offered but not ticked. The size has to be right
    // before the elements are read by index.
    ASSERT_EQ(target->controlTargets.size(), 2u);
    const ControlTarget& onPanel = *target->controlTargets[0];
    // A recommended item is named by its transformation ID, while the CFL fixture, which has no
    // recommendation, is named by its hash together with its area.
    EXPECT_EQ(onPanel.filter->filterMode, QStringLiteral("transformation"));
    EXPECT_EQ(onPanel.filter->transformationID, panel);
    EXPECT_EQ(onPanel.controlSavingsPercentage, 12.5);
    const ControlTarget& onCfl = *target->controlTargets[1];
    EXPECT_EQ(onCfl.filter->filterMode, QStringLiteral("hash"));
    EXPECT_EQ(onCfl.filter->filterHash, QStringLiteral("HASH-CFL"));
    EXPECT_EQ(onCfl.areaCompareID, AreaID(2));
    EXPECT_EQ(onCfl.controlSavingsPercentage, 25);
    EXPECT_TRUE(std::isfinite(onPanel.controlSavingsPercentage));
    // The targets must also have reached the file's stored measures, not just the engine's
    // objects.
    EXPECT_TRUE(file->FileMeasures().GetValueOrDefault().contains(QStringLiteral("controlTargets")));
}

// Percentages stored in the file (or brought by a download) out of 0-100 show held to it: the
// control's own default for what it does not control yet, and what it controls. Done after only
// looking leaves the stored file as it was.
TEST_F(RowDialogs, ARecommendedControlShowsStoredPercentagesHeldToZeroToAHundred)
{
    AddFile();
    RecommendForTroffers();
    // The default of 140 is out of range as well. The driver is not controlled yet, so its row
    // takes this default and shows 100.
    const QString sensor = engine->AppendAddItem(ItemText(QStringLiteral("Occupancy Sensor"), 140), measure);
    engine->AppendAreaTargetCount(sensor, measure, AreaID(1), 1);
    AreaTarget& target = *engine->GetOccurence(sensor, measure, AreaID(1));
    // Builds a target straight in the engine, past the dialog's limits. The mode decides where the
    // name goes: "hash" fills filterHash, and another mode fills transformationID.
    const auto controls = [&](const QString& mode, const QString& named, const QString& area, double percentage) {
        auto control = std::make_unique<ControlTarget>();
        control->controlSavingsPercentage = percentage;
        control->areaCompareID = area;
        control->filter = std::make_unique<Filter>();
        control->filter->filterMode = mode;
        (mode == QLatin1String("hash") ? control->filter->filterHash : control->filter->transformationID) = named;
        target.controlTargets.push_back(std::move(control));
    };
    controls(QStringLiteral("transformation"), panel, AreaID(1), -30);
    controls(QStringLiteral("hash"), QStringLiteral("HASH-CFL"), AreaID(2), 130);
    // Brings the engine's targets into the file and saves it before the text is noted, so that
    // both comparisons at the end start from an unchanged object.
    engine->UpdateFile();
    App().SaveAnchor();
    const NString measuresBefore = file->FileMeasures();

    TSubControllerControlledItemsRecommendedDTO dto;
    dto.measureEngine = engine.get();
    dto.currentFile = file;
    dto.controlMeasureID = measure;
    dto.controlTransformationID = sensor;
    dto.controlAreaID = AreaID(1);
    dto.controlClassIdentifier = QStringLiteral("Control");
    auto* dialog = Open<TSubControllerControlledItemsRecommended>(parent, dto);
    QTableWidget& grid = *dialog->sgControlledItems;
    QMap<QString, QString> shown;
    for (int row = 0; row < grid.rowCount(); ++row)
        shown[grid.item(row, 2)->text()] = grid.item(row, 1)->text();
    EXPECT_EQ(shown.value(QStringLiteral("[Kitchen] - LED Panel")), QStringLiteral("0"));
    EXPECT_EQ(shown.value(QStringLiteral("[Office] - CFL Fixture")), QStringLiteral("100"));
    EXPECT_EQ(shown.value(QStringLiteral("[Kitchen] - Driver")), QStringLiteral("100"));
    TapDone(*dialog);
    // The limits apply to what is shown. If Done wrote the cells back, the stored -30 would become
    // 0 and the 130 would become 100 though the user changed nothing.
    EXPECT_EQ(file->FileMeasures(), measuresBefore);
    EXPECT_FALSE(fixture.Objects().IsObjectChanged(*file));
}

// A done file's control dialogs open to be looked at: a tick or a value says why at its tap and
// changes nothing on screen, Done closes without a word, and the links, the targets and the stored
// file stay as they were.
TEST_F(RowDialogs, TheControlDialogsOfADoneFileTellWhyAtTheTapAndChangeNothing)
{
    AddFile();
    RecommendForTroffers();
    const QString sensor = engine->AppendAddItem(ItemText(QStringLiteral("Occupancy Sensor"), 25), measure);
    engine->AppendAreaTargetCount(sensor, measure, AreaID(1), 1);
    engine->UpdateFile();
    // Comes after the measures are in place and before the save, so the mark itself does not count
    // as a change later on.
    MarkFileAsDone(*file);
    App().SaveAnchor();
    const NString measuresBefore = file->FileMeasures();

    TSubControllerControlledItemsRecommendedDTO recommended;
    recommended.measureEngine = engine.get();
    recommended.currentFile = file;
    recommended.controlMeasureID = measure;
    recommended.controlTransformationID = sensor;
    recommended.controlAreaID = AreaID(1);
    recommended.controlClassIdentifier = QStringLiteral("Control");
    // Kept as functions so that each dialog opens only when its turn comes, after the one before
    // it has gone. Both are handled through their common base.
    const std::function<TSubControllerControlledItemsBase*()> opens[] = {
        [&] { return Open<TSubControllerControlledItemsExisting>(parent, {file, timer}); },
        [&] { return Open<TSubControllerControlledItemsRecommended>(parent, recommended); },
    };
    for (const auto& open : opens) {
        messages.messages.clear();
        QPointer<TSubControllerControlledItemsBase> dialog = open();
        QTableWidget& grid = *dialog->sgControlledItems;
        ASSERT_GT(grid.rowCount(), 0);
        const QString tickBefore = grid.item(0, 0)->text();
        for (int column : {0, 1}) {
            messages.messages.clear();
            // Clicks the cell itself instead of calling CellTapped, so the grid's own mouse
            // handling is covered too, including whether it would open an editor.
            const QRect cell = grid.visualItemRect(grid.item(0, column));
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
            // The messages are emptied before each click, so this asks for exactly one refusal
            // from the tick column and one from the value column.
            EXPECT_EQ(messages.messages, QStringList{TCaseEdits::Refusal(file.get())}) << column;
        }
        EXPECT_EQ(grid.item(0, 0)->text(), tickBefore);
        // The cell must neither allow editing nor have an editor open already, since either would
        // let a value be typed in spite of the refusal.
        EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsEditable);
        EXPECT_FALSE(grid.isPersistentEditorOpen(grid.item(0, 1)));
        messages.messages.clear();
        TapDone(*dialog);
        EXPECT_TRUE(messages.messages.isEmpty());
        ASSERT_TRUE(WaitFor([&] { return dialog.isNull(); })) << "the dialog stays open";
    }
    // The first dialog would have written links to the timer and the second targets to the engine,
    // so both places are checked besides the stored file.
    EXPECT_EQ(timer->ControlledItems().Count(), 0);
    EXPECT_TRUE(engine->GetOccurence(sensor, measure, AreaID(1))->controlTargets.empty());
    EXPECT_EQ(file->FileMeasures(), measuresBefore);
    EXPECT_FALSE(fixture.Objects().IsObjectChanged(*file));
}

}
