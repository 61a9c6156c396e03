// Day-count date-time: days since 1899-12-30 as a double, the fraction being the time of day.
#pragma once

#include <QDateTime>

struct TDateTime {
    double days = 0;

    friend bool operator==(TDateTime a, TDateTime b) { return a.days == b.days; }

    static TDateTime FromQDateTime(const QDateTime& dt);
    // The calendar day and the clock time the value stands for, without any zone conversion.
    QDate Date() const;
    QTime Time() const;
    // The same clock value as a local QDateTime.
    QDateTime ToQDateTime() const;
    static TDateTime Now();
    // "yyyy-mm-dd hh:nn:ss.zzz" with 24-hour time and three-digit milliseconds.
    QString ToIsoText() const;
};
