// A date or time-of-day editor that takes the value as typed in its display format: the text is
// free while the user types and is read only when asked, so a half-typed value is never taken. The
// arrows step the day or the hour, or the part the user has put the cursor in, and show today in an
// empty date, and on text that cannot be read say how to type it; a long date shows the weekday
// of the date read. A date editor also has a calendar to pick from, which starts at today too,
// opens within the editor's window and draws the days of the month and year it names.
#pragma once

#include "platform/core/DateTime.h"

#include <QAbstractSpinBox>
#include <QDate>
#include <QTime>

class TTypedDateTimeEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    enum class Kind { Date, Time };
    TTypedDateTimeEdit(Kind kind, const QString& displayFormat, QWidget* parent = nullptr);

    Kind kind() const { return editorKind; }
    const QString& displayFormat() const { return format; }
    // Shows the value in the display format; an invalid value shows empty text.
    void setDate(QDate date);
    // Shows the day of a day-count value. The count's first day stands for no day (a value never
    // set, or a time of day alone) and shows empty.
    void SetDayOf(TDateTime value);
    void setTime(QTime time);
    // The value the text reads as; invalid when the text is empty or cannot be read.
    QDate date() const;
    QTime time() const;
    bool IsEmpty() const;
    // The text reads as a value (empty text is no value).
    bool IsReadable() const;
    // Refuses the text that cannot be read, saying how to type the value.
    QString UnreadableMessage() const;

    QSize sizeHint() const override;
    // No narrower than the hint: a value cut short cannot be read.
    QSize minimumSizeHint() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;
    // Opens the calendar under the editor, or over it where only there it fits, within the editor's
    // window (dates only).
    void ShowCalendar();
    // The calendar numbers its weeks in a column before the days (off unless asked for).
    void SetWeekNumbers(bool shown) { weekNumbers = shown; }

signals:
    // A value was stepped or picked from the calendar, or the typing ended (Return, focus left).
    void Edited();

protected:
    StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the text, which leaves the cursor where the user has put it, or nowhere chosen.
    void ShowText(const QString& text);
    // The field of the display format that the arrows step: the one the cursor is in once the user
    // has put it somewhere, else the day or the hour.
    int SteppedField() const;

    const Kind editorKind;
    const QString format;
    bool weekNumbers = false;
    // The user has moved the cursor within the text since it last changed (a tap, the arrow keys);
    // the text typed or a new value shown chooses no part.
    bool cursorPlaced = false;
    // The cursor moves because the editor itself moved it.
    bool movingCursor = false;
    QString textAtCursorMove;
    // The arrows were refused on text that cannot be read: the press that did it steps no more.
    bool refusedThisPress = false;
};
