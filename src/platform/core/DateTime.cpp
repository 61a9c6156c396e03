#include "platform/core/DateTime.h"

#include <cmath>
#include <utility>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
}

TDateTime TDateTime::FromQDateTime(const QDateTime& dt)
{
    const qint64 day = kEpoch.daysTo(dt.date());
    const qint64 ms = dt.time().msecsSinceStartOfDay();
    // Before the epoch the fraction counts forward from the (negative) whole day, as the day-count form has it.
    return TDateTime{day >= 0 ? day + double(ms) / kMsPerDay : day - double(ms) / kMsPerDay};
}

namespace {
// Whole day and milliseconds into it; a fraction that rounds up to a full day carries over.
std::pair<QDate, int> SplitDays(double days)
{
    const double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    QDate date = kEpoch.addDays(qint64(whole));
    if (ms >= kMsPerDay) {
        date = date.addDays(1);
        ms -= kMsPerDay;
    }
    return {date, int(ms)};
}
}

QDate TDateTime::Date() const
{
    return SplitDays(days).first;
}

QTime TDateTime::Time() const
{
    return QTime::fromMSecsSinceStartOfDay(SplitDays(days).second);
}

// Built from day and clock time, never by adding milliseconds, so a change to summer time on that
// day does not shift the clock.
QDateTime TDateTime::ToQDateTime() const
{
    const auto [date, ms] = SplitDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms));
}

TDateTime TDateTime::Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

QString TDateTime::ToIsoText() const
{
    return ToQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
