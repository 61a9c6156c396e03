#include "platform/core/DateTime.h"

#include <cmath>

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

QDateTime TDateTime::ToQDateTime() const
{
    const double whole = std::trunc(days);
    const qint64 ms = std::llround(std::fabs(days - whole) * kMsPerDay);
    QDateTime dt(kEpoch.addDays(qint64(whole)), QTime(0, 0));
    return dt.addMSecs(ms);
}

TDateTime TDateTime::Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

QString TDateTime::ToIsoText() const
{
    return ToQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
