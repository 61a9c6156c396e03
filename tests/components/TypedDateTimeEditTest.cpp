// The typed date and time editor: a value typed in the display format reads as typed, anything else
// reads as no value; the arrows step the part under the cursor; the calendar picks a day.
#include "components/TypedDateTimeEdit.h"
#include "support/TypeAsUser.h"

#include <QCalendarWidget>
#include <QSignalSpy>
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
        {Kind::Date, "dddd, MMMM d, yyyy", "Tuesday, April 5, 2027", {}, {}},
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
    QTRY_VERIFY(!edit.findChild<QCalendarWidget*>());

    edit.setReadOnly(true);
    edit.ShowCalendar();
    EXPECT_EQ(edit.findChild<QCalendarWidget*>(), nullptr);
}

}
