// Drives a date editor's calendar as a finger does: every tap reaches the calendar's window at the
// place the part is drawn, never a widget directly, so the calendar's own handling of presses runs.
#pragma once

#include "support/SpinArrows.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

class CalendarTaps {
public:
    explicit CalendarTaps(QCalendarWidget& calendar) : calendar(calendar) {}

    QToolButton* YearButton() const { return calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton")); }
    QSpinBox* YearBox() const { return calendar.findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit")); }
    QToolButton* MonthButton() const { return calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")); }
    QTableView* Days() const { return calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")); }

    void Tap(QWidget* target, QPoint at) const
    {
        QTest::mouseClick(calendar.windowHandle(), Qt::LeftButton, {}, target->mapTo(&calendar, at));
    }
    // Opens the month list with a tap on the month's name and taps the month named `month` in it;
    // false when the list did not open or did not offer it.
    [[nodiscard]] bool ChooseMonth(const QString& month) const
    {
        // The list runs a loop of its own while it is open: it is looked for from a timer.
        bool chosen = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* list = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!list || !list->isVisible())
                return;
            watch.stop();
            for (QAction* action : list->actions())
                if (action->text() == month) {
                    QTest::mouseClick(list, Qt::LeftButton, {}, list->actionGeometry(action).center());
                    chosen = true;
                }
            if (!chosen)
                list->close();
        });
        watch.start();
        Tap(MonthButton(), MonthButton()->rect().center());
        const bool listClosed = WaitFor([] { return !qobject_cast<QMenu*>(QApplication::activePopupWidget()); });
        return listClosed && chosen;
    }
    // Taps the year to type it and then its arrows: `steps` up when positive, down when negative.
    [[nodiscard]] bool StepYear(int steps) const
    {
        if (!YearBox()->isVisible()) {
            Tap(YearButton(), YearButton()->rect().center());
            if (!WaitFor([&] { return YearBox()->isVisible(); }))
                return false;
        }
        const auto arrow = steps > 0 ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown;
        for (int step = 0; step < std::abs(steps); ++step)
            Tap(YearBox(), SpinArrowRect(*YearBox(), arrow).center());
        return true;
    }
    // The cell drawn with the day number `day` of the month shown, or an invalid index. The last
    // days of the month before and the first of the month after are drawn too: the shown month
    // runs from the first cell drawn as 1 to the cell before the next one.
    QModelIndex CellDrawnAs(int day) const
    {
        const QAbstractItemModel& model = *Days()->model();
        const int firstDayColumn = calendar.verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader ? 1 : 0;
        int firsts = 0;
        for (int row = 1; row < model.rowCount(); ++row)
            for (int column = firstDayColumn; column < model.columnCount(); ++column) {
                const QModelIndex cell = model.index(row, column);
                const int number = cell.data().toInt();
                firsts += number == 1 ? 1 : 0;
                if (firsts == 1 && number == day)
                    return cell;
            }
        return {};
    }
    // The weekday column (1 = Monday) under which the month's first day is drawn.
    int WeekdayOfFirstDrawn() const
    {
        const QModelIndex first = CellDrawnAs(1);
        const int offset = calendar.verticalHeaderFormat() != QCalendarWidget::NoVerticalHeader ? 1 : 0;
        const int firstColumnDay = int(calendar.firstDayOfWeek());
        return first.isValid() ? (firstColumnDay - 1 + first.column() - offset) % 7 + 1 : 0;
    }
    [[nodiscard]] bool TapDay(int day) const
    {
        const QModelIndex cell = CellDrawnAs(day);
        if (!cell.isValid())
            return false;
        Tap(Days()->viewport(), Days()->visualRect(cell).center());
        return true;
    }

private:
    QCalendarWidget& calendar;
};
