#include "components/TypedDateTimeEdit.h"

#include "app/MessageService.h"
#include "components/StyleBook.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {

// The long date may also be typed without its weekday.
const QString kAfterWeekday = QStringLiteral(", ");
const QString kWeekdayField = QStringLiteral("dddd") + kAfterWeekday;

// The runs of letters or digits in `text`, as (start, length): the parts of a date or time.
std::vector<std::pair<int, int>> PartsOfTypedValue(const QString& text)
{
    std::vector<std::pair<int, int>> parts;
    for (int at = 0; at < text.size();) {
        if (!text[at].isLetterOrNumber()) {
            ++at;
            continue;
        }
        const int start = at;
        while (at < text.size() && text[at].isLetterOrNumber())
            ++at;
        parts.emplace_back(start, at - start);
    }
    return parts;
}

// The letter of each field of a display format, in order ('d', 'M', 'y', 'h', 'm', 's', 'A', ...).
QString FieldLettersOfFormat(const QString& format)
{
    QString letters;
    for (const auto& [start, length] : PartsOfTypedValue(format))
        letters += format[start];
    return letters;
}

// A tap on the calendar outside its year box ends the typing of the year and then acts as it
// would otherwise (the month name opens the month list), rather than only ending the typing. It
// watches the calendar's window, which gets each tap before any of its widgets does. A year typed
// on the keys turns the page only then: a tap on the days that did so picks none, as the day under
// the finger is no longer the one it was aimed at.
class TYearBoxEnder final : public QObject {
public:
    TYearBoxEnder(QCalendarWidget& calendar, QSpinBox& yearBox, QWidget& days)
        : QObject(&calendar), calendar(calendar), yearBox(yearBox), days(days)
    {
        calendar.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress || !yearBox.isVisible() || !yearBox.hasFocus())
            return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (yearBox.rect().contains(yearBox.mapFromGlobal(at)))
            return false;
        const int yearShown = calendar.yearShown();
        yearBox.clearFocus();
        return calendar.yearShown() != yearShown && days.rect().contains(days.mapFromGlobal(at));
    }

private:
    QCalendarWidget& calendar;
    QSpinBox& yearBox;
    QWidget& days;
};

// How long the typing of a year rests before the page turns to it.
constexpr int kYearTypingPauseMs = 600;

// The days follow the year as its arrows step it; a year typed on the keys is taken when its
// typing ends or rests with a whole year typed, so that the page does not run through the years
// its first digits spell.
void TurnPageWithYearArrows(QCalendarWidget& calendar, QSpinBox& yearBox)
{
    yearBox.setKeyboardTracking(false);
    QObject::connect(&yearBox, &QSpinBox::valueChanged, &calendar, [&calendar](int year) {
        if (year != calendar.yearShown())
            calendar.setCurrentPage(year, calendar.monthShown());
    });
    auto* pause = new QTimer(&yearBox);
    pause->setSingleShot(true);
    pause->setInterval(kYearTypingPauseMs);
    QObject::connect(pause, &QTimer::timeout, &yearBox, [&yearBox] {
        if (yearBox.hasAcceptableInput() && yearBox.cleanText().trimmed().size() >= 4)
            yearBox.interpretText();
    });
    QObject::connect(yearBox.findChild<QLineEdit*>(), &QLineEdit::textEdited, pause, qOverload<>(&QTimer::start));
}

// Where the calendar opens: under the editor, or over it when only there it fits, and moved left
// or up as far as it must to lie whole within the editor's window (the screen of a tablet or phone).
QPoint CalendarPlace(const QWidget& edit, QSize size)
{
    const QWidget& window = *edit.window();
    const QRect area(window.mapToGlobal(QPoint()), window.size());
    const QPoint below = edit.mapToGlobal(QPoint(0, edit.height()));
    const QPoint above = edit.mapToGlobal(QPoint(0, -size.height()));
    QPoint at = below.y() + size.height() <= area.bottom() + 1 || above.y() < area.top() ? below : above;
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    return at;
}

// The year box is laid over the year button as wide as it asks to be, which in a large font runs
// past the calendar's edge and cuts off part of its up arrow: shown, it is moved back within the
// calendar's width, so both arrows show as wide as the style makes them.
class TYearBoxInside final : public QObject {
public:
    explicit TYearBoxInside(QSpinBox& yearBox) : QObject(&yearBox) { yearBox.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QWidget*>(watched); box && box->parentWidget()) {
                const int beyond = box->geometry().right() - box->parentWidget()->rect().right();
                if (beyond > 0)
                    box->move(std::max(0, box->x() - beyond), box->y());
            }
        return false;
    }
};

}

TTypedDateTimeEdit::TTypedDateTimeEdit(Kind kind, const QString& displayFormat, QWidget* parent)
    : QAbstractSpinBox(parent), editorKind(kind), format(displayFormat)
{
    setKeyboardTracking(false);
    lineEdit()->setPlaceholderText(displayFormat);
    connect(lineEdit(), &QLineEdit::cursorPositionChanged, this, [this] {
        // A move over the same text puts the cursor in a part; typing makes new parts.
        const QString shown = lineEdit()->text();
        if (!movingCursor)
            cursorPlaced = shown == textAtCursorMove;
        textAtCursorMove = shown;
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        // The long date read from the text shows the weekday it falls on.
        if (format.startsWith(kWeekdayField) && date().isValid())
            setDate(date());
        emit Edited();
    });
    if (kind == Kind::Date) {
        QAction* pick = lineEdit()->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
        pick->setObjectName(QStringLiteral("pickDate"));
        connect(pick, &QAction::triggered, this, &TTypedDateTimeEdit::ShowCalendar);
    }
}

void TTypedDateTimeEdit::setDate(QDate date)
{
    ShowText(date.isValid() ? QLocale::c().toString(date, format) : QString());
    cursorPlaced = false;
}

void TTypedDateTimeEdit::SetDayOf(TDateTime value)
{
    const QDate day = value.Date();
    setDate(day == TDateTime{}.Date() ? QDate() : day);
}

void TTypedDateTimeEdit::setTime(QTime time)
{
    ShowText(time.isValid() ? QLocale::c().toString(time, format) : QString());
    cursorPlaced = false;
}

void TTypedDateTimeEdit::ShowText(const QString& text)
{
    const QScopedValueRollback moving(movingCursor, true);
    lineEdit()->setText(text);
}

QDate TTypedDateTimeEdit::date() const
{
    if (editorKind != Kind::Date)
        return {};
    QString text = lineEdit()->text().trimmed();
    if (!format.startsWith(kWeekdayField))
        return QLocale::c().toDate(text, format);
    // The weekday follows the date: one left over from the date before (only the day typed over)
    // is no reason to refuse the date typed after it.
    for (int day = 1; day <= 7; ++day) {
        const QString weekday = QLocale::c().dayName(day) + kAfterWeekday;
        if (text.startsWith(weekday, Qt::CaseInsensitive)) {
            text.remove(0, weekday.size());
            break;
        }
    }
    return QLocale::c().toDate(text, format.mid(kWeekdayField.size()));
}

QTime TTypedDateTimeEdit::time() const
{
    if (editorKind != Kind::Time)
        return {};
    return QLocale::c().toTime(lineEdit()->text().trimmed(), format);
}

bool TTypedDateTimeEdit::IsEmpty() const
{
    return lineEdit()->text().trimmed().isEmpty();
}

bool TTypedDateTimeEdit::IsReadable() const
{
    return editorKind == Kind::Date ? date().isValid() : time().isValid();
}

QString TTypedDateTimeEdit::UnreadableMessage() const
{
    const bool isDate = editorKind == Kind::Date;
    const QString what = isDate ? QStringLiteral("date") : QStringLiteral("time");
    const QString example = isDate ? QLocale::c().toString(QDate::currentDate(), format)
                                   : QLocale::c().toString(QTime(14, 30), format);
    if (IsEmpty())
        return QStringLiteral("Please type a %1 like %2.").arg(what, example);
    return QStringLiteral("\"%1\" is not a valid %2. Please type it like %3.").arg(lineEdit()->text().trimmed(), what, example);
}

QSize TTypedDateTimeEdit::sizeHint() const
{
    // Wide enough for the longest value of the format (a long September Wednesday, or a two-digit
    // month and day), the two arrows and the calendar's button, each a finger wide.
    const QStringList widest = editorKind == Kind::Date
        ? QStringList{QLocale::c().toString(QDate(2027, 9, 29), format), QLocale::c().toString(QDate(2027, 12, 29), format)}
        : QStringList{QLocale::c().toString(QTime(22, 58, 58), format)};
    int text = 0;
    for (const QString& value : widest)
        text = std::max(text, fontMetrics().horizontalAdvance(value));
    // (A line edit's button is 4 pixels wider than high.)
    const int buttons = 2 * StyleBook::kFingerSide + (editorKind == Kind::Date ? StyleBook::kFingerSide + 4 : 0);
    QSize hint = QAbstractSpinBox::sizeHint();
    hint.setWidth(std::max(hint.width(), text + buttons + 12));
    return hint;
}

QSize TTypedDateTimeEdit::minimumSizeHint() const
{
    return sizeHint();
}

QValidator::State TTypedDateTimeEdit::validate(QString&, int&) const
{
    // Every keystroke stays as typed; the text is read when the value is asked for.
    return QValidator::Intermediate;
}

QAbstractSpinBox::StepEnabled TTypedDateTimeEdit::stepEnabled() const
{
    // An empty date takes the arrows (they start from today); on text that cannot be read they say
    // why, once for each press.
    if (isReadOnly() || refusedThisPress)
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

void TTypedDateTimeEdit::focusInEvent(QFocusEvent* event)
{
    // Coming in by Tab selects the text, which puts the cursor at its end: the user chose no part.
    const QScopedValueRollback moving(movingCursor, true);
    QAbstractSpinBox::focusInEvent(event);
}

int TTypedDateTimeEdit::SteppedField() const
{
    const QString fields = FieldLettersOfFormat(format);
    if (!cursorPlaced) {
        const auto formatParts = PartsOfTypedValue(format);
        for (int n = 0; n < int(formatParts.size()); ++n) {
            const auto [start, length] = formatParts[size_t(n)];
            const QChar letter = format[start];
            // The day of the month, not the weekday's name; the hour in either clock.
            if (editorKind == Kind::Date ? letter == u'd' && length <= 2 : letter == u'h' || letter == u'H')
                return n;
        }
    }
    const auto parts = PartsOfTypedValue(lineEdit()->text());
    const int cursor = lineEdit()->cursorPosition();
    int part = 0;
    for (int n = 0; n < int(parts.size()); ++n)
        if (parts[size_t(n)].first <= cursor)
            part = n;
    // The long date typed without its weekday has one part fewer than its format.
    return part + std::max(0, int(fields.size()) - int(parts.size()));
}

void TTypedDateTimeEdit::mousePressEvent(QMouseEvent* event)
{
    refusedThisPress = false;
    QAbstractSpinBox::mousePressEvent(event);
}

void TTypedDateTimeEdit::keyPressEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat())
        refusedThisPress = false;
    QAbstractSpinBox::keyPressEvent(event);
}

void TTypedDateTimeEdit::stepBy(int steps)
{
    if (stepEnabled() == StepNone)
        return;
    if (!IsReadable() && !(editorKind == Kind::Date && IsEmpty())) {
        // Set first: the arrow's repeat stops here, also while the message is up.
        refusedThisPress = true;
        MessageService().ShowMessage(UnreadableMessage());
        return;
    }
    const QString fields = FieldLettersOfFormat(format);
    const int field = SteppedField();
    const QChar letter = field < fields.size() ? fields[field] : QChar();
    const QScopedValueRollback moving(movingCursor, true);
    if (editorKind == Kind::Date) {
        const QDate shown = date();
        const QDate stepped = !shown.isValid()  ? QDate::currentDate()
                              : letter == u'M' ? shown.addMonths(steps)
                              : letter == u'y' ? shown.addYears(steps)
                                               : shown.addDays(steps);
        ShowText(QLocale::c().toString(stepped, format));
    } else {
        const int seconds = letter == u'h' || letter == u'H' ? 3600
            : letter == u'm'                                ? 60
            : letter == u's'                                ? 1
            : letter == u'A' || letter == u'a'              ? 12 * 3600
                                                            : 60;
        ShowText(QLocale::c().toString(time().addSecs(seconds * steps), format));
    }
    // The cursor stays in the part it stepped.
    // Shown again in full, the long date has its weekday back in front.
    const auto stepped = PartsOfTypedValue(lineEdit()->text());
    const int at = std::min(field, int(stepped.size()) - 1);
    if (at >= 0)
        lineEdit()->setCursorPosition(stepped[size_t(at)].first);
    emit Edited();
}

void TTypedDateTimeEdit::ShowCalendar()
{
    if (editorKind != Kind::Date || isReadOnly() || !isEnabled())
        return;
    auto* calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    // Seven columns of days only, unless the weeks are asked for: their numbers leave the days less
    // room for a finger.
    calendar->setVerticalHeaderFormat(weekNumbers ? QCalendarWidget::ISOWeekNumbers : QCalendarWidget::NoVerticalHeader);
    const QDate shown = date();
    calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    const auto picked = [this, calendar](QDate day) {
        setDate(day);
        calendar->close();
        emit Edited();
    };
    connect(calendar, &QCalendarWidget::clicked, this, picked);
    connect(calendar, &QCalendarWidget::activated, this, picked);
    // Placed for the size its style gives it, which it takes on when it is polished and shown.
    calendar->ensurePolished();
    calendar->adjustSize();
    calendar->move(CalendarPlace(*this, calendar->size()));
    calendar->show();
    calendar->move(CalendarPlace(*this, calendar->size()));
    auto* yearBox = calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    auto* days = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    if (yearBox && days) {
        new TYearBoxEnder(*calendar, *yearBox, *days->viewport());
        new TYearBoxInside(*yearBox);
        TurnPageWithYearArrows(*calendar, *yearBox);
    }
}
