// The typed date and time editor: a value typed in the display format reads as typed, anything else
// reads as no value; the arrows step the day or the hour until the user puts the cursor in another
// part, then that part; the calendar picks a day with finger-sized year arrows, its days follow the
// month and year it names, a tap after the year arrows acts at once and the day tapped is the day
// taken.
#include "components/TypedDateTimeEdit.h"
#include "components/StyleBook.h"
#include "support/CalendarTaps.h"
#include "support/SpinArrows.h"
#include "support/TypeAsUser.h"
#include "support/WaitFor.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Kind = TTypedDateTimeEdit::Kind;

TEST(TypedDateTimeEdit, ReadsWhatIsTypedInTheFormatShownAndNothingElse)
{
    const struct {
        Kind kind;
        const char* format;
        const char* typed;
        QDate date;  // invalid: not read
        QTime time;
    } cases[] = {
        {Kind::Date, "M/d/yyyy", "04/05/2027", {2027, 4, 5}, {}},
        {Kind::Date, "M/d/yyyy", "4/5/2027", {2027, 4, 5}, {}},
        {Kind::Date, "M/d/yyyy", "12/31/2026", {2026, 12, 31}, {}},
        {Kind::Date, "M/d/yyyy", "13/5/2027", {}, {}},
        {Kind::Date, "M/d/yyyy", "2/30/2027", {}, {}},
        {Kind::Date, "M/d/yyyy", "4/5/27", {}, {}},
        {Kind::Date, "M/d/yyyy", "", {}, {}},
        {Kind::Date, "dddd, MMMM d, yyyy", "Monday, April 5, 2027", {2027, 4, 5}, {}},
        {Kind::Date, "dddd, MMMM d, yyyy", "April 5, 2027", {2027, 4, 5}, {}},
        // The weekday follows the date: a stale one does not stop it being read.
        {Kind::Date, "dddd, MMMM d, yyyy", "Tuesday, April 5, 2027", {2027, 4, 5}, {}},
        {Kind::Date, "dddd, MMMM d, yyyy", "Someday, April 5, 2027", {}, {}},
        {Kind::Time, "h:mm AP", "10:45 PM", {}, {22, 45}},
        {Kind::Time, "h:mm AP", "10:45 am", {}, {10, 45}},
        {Kind::Time, "h:mm AP", "12:00 AM", {}, {0, 0}},
        {Kind::Time, "h:mm AP", "22:45", {}, {}},
        {Kind::Time, "h:mm AP", "10:45", {}, {}},
        {Kind::Time, "HH:mm:ss", "22:45:10", {}, {22, 45, 10}},
        {Kind::Time, "HH:mm:ss", "22:45", {}, {}},
    };
    for (const auto& row : cases) {
        TTypedDateTimeEdit edit(row.kind, QString::fromLatin1(row.format));
        edit.setDate(QDate(2026, 12, 15));
        edit.setTime(QTime(7, 0));
        edit.show();
        TypeAsUser(&edit, QString::fromLatin1(row.typed));
        const bool read = row.kind == Kind::Date ? row.date.isValid() : row.time.isValid();
        EXPECT_EQ(edit.IsReadable(), read) << row.typed;
        EXPECT_EQ(edit.date(), row.date) << row.typed;
        EXPECT_EQ(edit.time(), row.time) << row.typed;
        // What cannot be read stays as typed, so the user sees what to mend.
        EXPECT_EQ(edit.text(), QString::fromLatin1(row.typed));
        if (!read) {
            EXPECT_TRUE(edit.UnreadableMessage().contains(row.kind == Kind::Date ? "date" : "time")) << row.typed;
        }
    }
}

TEST(TypedDateTimeEdit, TheArrowsStepThePartUnderTheCursor)
{
    TTypedDateTimeEdit date(Kind::Date, QStringLiteral("M/d/yyyy"));
    date.setDate(QDate(2027, 1, 31));
    date.show();
    QSignalSpy edited(&date, &TTypedDateTimeEdit::Edited);
    auto* field = date.findChild<QLineEdit*>();
    field->setCursorPosition(0);
    QTest::keyClick(&date, Qt::Key_Up);
    EXPECT_EQ(date.date(), QDate(2027, 2, 28));
    field->setCursorPosition(field->text().size());
    QTest::keyClick(&date, Qt::Key_Down);
    EXPECT_EQ(date.date(), QDate(2026, 2, 28));
    EXPECT_EQ(edited.count(), 2);

    TTypedDateTimeEdit time(Kind::Time, QStringLiteral("h:mm AP"));
    time.setTime(QTime(10, 45));
    time.show();
    auto* timeField = time.findChild<QLineEdit*>();
    timeField->setCursorPosition(0);
    QTest::keyClick(&time, Qt::Key_Up);
    EXPECT_EQ(time.time(), QTime(11, 45));
    timeField->setCursorPosition(timeField->text().size());
    QTest::keyClick(&time, Qt::Key_Up);
    EXPECT_EQ(time.time(), QTime(23, 45));
    EXPECT_EQ(time.text(), QStringLiteral("11:45 PM"));

    // Text that cannot be read is not stepped.
    TypeAsUser(&time, QStringLiteral("25:00 PM"));
    QTest::keyClick(&time, Qt::Key_Up);
    EXPECT_EQ(time.text(), QStringLiteral("25:00 PM"));
}

// Until the user puts the cursor somewhere, the arrows step the day and the hour: a value shown, a
// value typed, a value stepped and the editor entered by Tab choose no part.
TEST(TypedDateTimeEdit, TheArrowsStepTheDayAndTheHourUntilTheUserChoosesAPart)
{
    const struct {
        Kind kind;
        const char* format;
        const char* shown;
        const char* up;  // after the first up arrow
        const char* down;  // after the value typed (March 5, 2027 or 9:30) and the down arrow
        const char* lastUp;  // after the cursor is put at the end and the up arrow
    } cases[] = {
        {Kind::Time, "h:mm AP", "9:00 AM", "10:00 AM", "8:30 AM", "8:30 PM"},
        {Kind::Time, "HH:mm:ss", "09:00:00", "10:00:00", "08:30:00", "08:30:01"},
        {Kind::Date, "M/d/yyyy", "12/31/2026", "1/1/2027", "3/4/2027", "3/4/2028"},
        {Kind::Date, "dddd, MMMM d, yyyy", "Thursday, December 31, 2026", "Friday, January 1, 2027",
         "Thursday, March 4, 2027", "Saturday, March 4, 2028"},
    };
    for (const auto& row : cases) {
        const QString format = QString::fromLatin1(row.format);
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* edit = new TTypedDateTimeEdit(row.kind, format, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(edit);
        const auto showFirstValue = [&] {
            if (row.kind == Kind::Date)
                edit->setDate(QDate(2026, 12, 31));
            else
                edit->setTime(QTime(9, 0));
        };
        showFirstValue();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_EQ(edit->text(), QString::fromLatin1(row.shown));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Up);
        EXPECT_EQ(edit->text(), QString::fromLatin1(row.up)) << row.format;
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Down);
        EXPECT_EQ(edit->text(), QString::fromLatin1(row.up)) << row.format;

        TypeAsUser(edit, row.kind == Kind::Date ? QLocale::c().toString(QDate(2027, 3, 5), format)
                                                : QLocale::c().toString(QTime(9, 30), format));
        QTest::keyClick(edit, Qt::Key_Down);
        EXPECT_EQ(edit->text(), QString::fromLatin1(row.down)) << row.format;

        // The cursor put in the last part: that part is stepped, until a new value is shown.
        QTest::keyClick(edit->findChild<QLineEdit*>(), Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Up);
        EXPECT_EQ(edit->text(), QString::fromLatin1(row.lastUp)) << row.format;
        showFirstValue();
        QTest::keyClick(edit, Qt::Key_Up);
        EXPECT_EQ(edit->text(), QString::fromLatin1(row.up)) << row.format;
    }
}

// A tap on an arrow of an empty date shows today, as the calendar starts there, and the next tap
// steps from it; an empty time, and a read-only date, stay as they are.
TEST(TypedDateTimeEdit, TheArrowsOfAnEmptyDateStartFromToday)
{
    const struct {
        QStyle::SubControl arrow;
        int nextDays;  // the day the second tap shows, from today
    } arrows[] = {{QStyle::SC_SpinBoxUp, 1}, {QStyle::SC_SpinBoxDown, -1}};
    for (const auto& [arrow, nextDays] : arrows) {
        SCOPED_TRACE(arrow == QStyle::SC_SpinBoxUp ? "up" : "down");
        TTypedDateTimeEdit date(Kind::Date, QStringLiteral("M/d/yyyy"));
        date.show();
        ASSERT_TRUE(date.IsEmpty());
        QSignalSpy edited(&date, &TTypedDateTimeEdit::Edited);
        const QPoint tap = SpinArrowRect(date, arrow).center();
        const QDate before = QDate::currentDate();
        QTest::mouseClick(&date, Qt::LeftButton, {}, tap);
        const QDate today = QDate::currentDate();  // a tap across midnight may show either day
        EXPECT_TRUE(date.date() == before || date.date() == today) << date.text().toStdString();
        EXPECT_EQ(edited.count(), 1);
        const QDate shown = date.date();
        QTest::mouseClick(&date, Qt::LeftButton, {}, tap);
        EXPECT_EQ(date.date(), shown.addDays(nextDays));
        EXPECT_EQ(edited.count(), 2);
    }

    TTypedDateTimeEdit time(Kind::Time, QStringLiteral("h:mm AP"));
    TTypedDateTimeEdit readOnly(Kind::Date, QStringLiteral("M/d/yyyy"));
    readOnly.setReadOnly(true);
    for (TTypedDateTimeEdit* edit : {&time, &readOnly}) {
        edit->show();
        QSignalSpy edited(edit, &TTypedDateTimeEdit::Edited);
        QTest::mouseClick(edit, Qt::LeftButton, {}, SpinArrowRect(*edit, QStyle::SC_SpinBoxUp).center());
        EXPECT_TRUE(edit->IsEmpty());
        EXPECT_EQ(edited.count(), 0);
    }
}

TEST(TypedDateTimeEdit, TheCalendarPicksADayAndAReadOnlyEditorOpensNone)
{
    TTypedDateTimeEdit edit(Kind::Date, QStringLiteral("dddd, MMMM d, yyyy"));
    edit.setDate(QDate(2027, 4, 5));
    edit.show();
    QSignalSpy edited(&edit, &TTypedDateTimeEdit::Edited);
    edit.findChild<QAction*>(QStringLiteral("pickDate"))->trigger();
    auto* calendar = edit.findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2027, 4, 5));
    emit calendar->clicked(QDate(2027, 4, 9));
    EXPECT_EQ(edit.text(), QStringLiteral("Friday, April 9, 2027"));
    EXPECT_EQ(edited.count(), 1);
    ASSERT_TRUE(WaitFor([&] { return !edit.findChild<QCalendarWidget*>(); }));

    edit.setReadOnly(true);
    edit.ShowCalendar();
    EXPECT_EQ(edit.findChild<QCalendarWidget*>(), nullptr);
}

// The year typed over the calendar's year button has arrows a finger can take, with the year
// readable between them.
TEST(TypedDateTimeEdit, TheCalendarsYearArrowsTakeAFinger)
{
    TTypedDateTimeEdit edit(Kind::Date, QStringLiteral("M/d/yyyy"));
    edit.setStyleSheet(StyleBook::StyleSheet());
    edit.setDate(QDate(2027, 4, 5));
    edit.show();
    edit.ShowCalendar();
    auto* calendar = edit.findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    QTest::mouseClick(calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton")), Qt::LeftButton);
    auto* year = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    ASSERT_NE(year, nullptr);
    ASSERT_TRUE(WaitFor([&] { return year->isVisible(); }));
    const auto area = [&](QStyle::SubControl part) { return SpinArrowRect(*year, part); };
    for (const QStyle::SubControl arrow : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
        EXPECT_GE(area(arrow).width(), 44);
        EXPECT_GE(area(arrow).height(), 44);
        EXPECT_TRUE(year->rect().contains(area(arrow))) << year->width() << " x " << year->height();
    }
    EXPECT_GE(area(QStyle::SC_SpinBoxEditField).width(), year->fontMetrics().horizontalAdvance(QStringLiteral("2027")));
    EXPECT_FALSE(area(QStyle::SC_SpinBoxUp).intersects(area(QStyle::SC_SpinBoxDown)));
    EXPECT_TRUE(calendar->rect().contains(QRect(year->mapTo(calendar, QPoint()), year->size())))
        << "the year box ends at " << year->mapTo(calendar, QPoint(year->width(), 0)).x() << " of " << calendar->width();
    calendar->close();
}

// After the year arrows, the first tap on the month name ends the year's typing, keeping the year
// stepped, and opens the month list, as it does without the year typed.
TEST(TypedDateTimeEdit, AfterTheYearArrowsTheFirstTapOnTheMonthNameOpensTheMonthList)
{
    TTypedDateTimeEdit edit(Kind::Date, QStringLiteral("M/d/yyyy"));
    edit.setStyleSheet(StyleBook::StyleSheet());
    edit.setDate(QDate(2027, 4, 5));
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.ShowCalendar();
    auto* calendar = edit.findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calendar));
    // Taps reach the calendar's window as a finger's do, not its widgets directly.
    const auto tap = [calendar](QWidget* target, QPoint at) {
        QTest::mouseClick(calendar->windowHandle(), Qt::LeftButton, {}, target->mapTo(calendar, at));
    };
    auto* yearButton = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    auto* year = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_TRUE(yearButton && year && month);
    tap(yearButton, yearButton->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return year->isVisible(); }));
    tap(year, SpinArrowRect(*year, QStyle::SC_SpinBoxUp).center());
    EXPECT_EQ(year->value(), 2028);
    ASSERT_TRUE(year->hasFocus()) << "the year is being typed";

    // The month list runs its own loop until it is closed: it is looked for while it is open.
    bool listed = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* list = qobject_cast<QMenu*>(QApplication::activePopupWidget()); list && list->isVisible()) {
            listed = true;
            list->close();
        }
    });
    watch.start();
    tap(month, month->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed; }));
    watch.stop();
    EXPECT_FALSE(year->isVisible());
    EXPECT_EQ(calendar->yearShown(), 2028);
    calendar->close();
}

// A calendar opened on the editor, shown and ready for taps; null when none opened.
QCalendarWidget* OpenCalendar(TTypedDateTimeEdit& edit)
{
    edit.setStyleSheet(StyleBook::StyleSheet());
    edit.show();
    edit.activateWindow();
    if (!QTest::qWaitForWindowActive(&edit))
        return nullptr;
    edit.ShowCalendar();
    auto* calendar = edit.findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    return calendar && QTest::qWaitForWindowExposed(calendar) ? calendar : nullptr;
}

// The days drawn follow the month chosen from the list and the year the arrows step to, in either
// order, and the day tapped is the day taken: March 2025 begins on a Saturday, March 2026 on a
// Sunday, so a grid left on 2026 shows its 12th where 2025 has its 13th.
TEST(TypedDateTimeEdit, TheCalendarsDaysFollowTheMonthListAndTheYearArrows)
{
    for (const bool monthFirst : {true, false}) {
        SCOPED_TRACE(monthFirst ? "month list, then year arrows" : "year arrows, then month list");
        TTypedDateTimeEdit edit(Kind::Date, QStringLiteral("M/d/yyyy"));
        edit.SetWeekNumbers(true);
        edit.setDate(QDate(2026, 4, 5));
        QCalendarWidget* calendar = OpenCalendar(edit);
        ASSERT_NE(calendar, nullptr);
        const CalendarTaps taps(*calendar);
        if (monthFirst) {
            ASSERT_TRUE(taps.ChooseMonth(QStringLiteral("March")));
        }
        ASSERT_TRUE(taps.StepYear(+1));
        ASSERT_TRUE(taps.StepYear(-2));
        EXPECT_EQ(taps.YearBox()->value(), 2025);
        if (!monthFirst) {
            ASSERT_TRUE(taps.ChooseMonth(QStringLiteral("March")));
        }
        EXPECT_EQ(taps.WeekdayOfFirstDrawn(), Qt::Saturday) << "the days drawn are not those of March 2025";
        ASSERT_TRUE(taps.TapDay(12));
        ASSERT_TRUE(WaitFor([&] { return !edit.findChild<QCalendarWidget*>(); }));
        EXPECT_EQ(edit.date(), QDate(2025, 3, 12)) << edit.text().toStdString();
    }
}

// A year typed on the keyboard takes effect when its typing ends: a tap on the days that ends it
// turns the page to that year and picks nothing, as the day under the finger changed; the next tap
// picks the day drawn there.
TEST(TypedDateTimeEdit, ATapThatEndsATypedYearTurnsThePageAndPicksNoDay)
{
    TTypedDateTimeEdit edit(Kind::Date, QStringLiteral("M/d/yyyy"));
    edit.setDate(QDate(2026, 3, 5));
    QCalendarWidget* calendar = OpenCalendar(edit);
    ASSERT_NE(calendar, nullptr);
    const CalendarTaps taps(*calendar);
    taps.Tap(taps.YearButton(), taps.YearButton()->rect().center());
    ASSERT_TRUE(WaitFor([&] { return taps.YearBox()->hasFocus(); }));
    QTest::keyClick(taps.YearBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(taps.YearBox(), QStringLiteral("2025"));
    EXPECT_EQ(taps.WeekdayOfFirstDrawn(), Qt::Sunday) << "March 2026 is drawn while the year is typed";
    ASSERT_TRUE(taps.TapDay(12));
    EXPECT_EQ(edit.date(), QDate(2026, 3, 5));
    ASSERT_EQ(edit.findChild<QCalendarWidget*>(), calendar) << "the tap that turned the page closed the calendar";
    EXPECT_EQ(taps.WeekdayOfFirstDrawn(), Qt::Saturday);
    ASSERT_TRUE(taps.TapDay(12));
    ASSERT_TRUE(WaitFor([&] { return !edit.findChild<QCalendarWidget*>(); }));
    EXPECT_EQ(edit.date(), QDate(2025, 3, 12));
}


// A whole year typed turns the page once the typing rests, as the arrows turn it, with no Return
// and no tap; its first digits alone turn nothing.
TEST(TypedDateTimeEdit, AYearTypedTurnsThePageWhenTheTypingRests)
{
    TTypedDateTimeEdit edit(Kind::Date, QStringLiteral("M/d/yyyy"));
    edit.setDate(QDate(2026, 3, 5));
    QCalendarWidget* calendar = OpenCalendar(edit);
    ASSERT_NE(calendar, nullptr);
    const CalendarTaps taps(*calendar);
    taps.Tap(taps.YearButton(), taps.YearButton()->rect().center());
    ASSERT_TRUE(WaitFor([&] { return taps.YearBox()->hasFocus(); }));
    QTest::keyClick(taps.YearBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(taps.YearBox(), QStringLiteral("20"));
    EXPECT_FALSE(WaitFor([&] { return calendar->yearShown() != 2026; }, 1500)) << "the page ran to year " << calendar->yearShown();
    QTest::keyClicks(taps.YearBox(), QStringLiteral("31"));
    ASSERT_TRUE(WaitFor([&] { return calendar->yearShown() == 2031; }, 5000)) << "the page stays on " << calendar->yearShown();
    EXPECT_EQ(calendar->monthShown(), 3);
    EXPECT_TRUE(taps.YearBox()->hasFocus()) << "the year can still be typed on";
    EXPECT_EQ(edit.date(), QDate(2026, 3, 5)) << "turning the page picks no day";
    calendar->close();
}

}
