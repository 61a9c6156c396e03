/*
 * Converts a TDateTime to text and back, choosing the form by whether the value has a day, a time
 * of day or both. Both directions go through QDateTime and treat 1899-12-30 as the day that means
 * "no date". A time alone is therefore written without a day and is placed on that day again when
 * read.
 */
#include "screens/inventory/InstallationDateText.h"

#include <cmath>

namespace {
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss.zzz");
const QDate kEpoch(1899, 12, 30);
}

QString InstallationDateTimeToText(TDateTime value)
{
    // Tested before the split: zero falls on the epoch day and would otherwise be written as the
    // time 00:00:00.000.
    if (value.days == 0)
        return {};
    const QDateTime clock = value.ToQDateTime();
    if (clock.date() == kEpoch)
        return clock.time().toString(kTimeFormat);
    if (clock.time() == QTime(0, 0))
        return clock.date().toString(kDateFormat);
    return clock.toString(kDateFormat + QLatin1Char(' ') + kTimeFormat);
}

std::optional<TDateTime> InstallationDateTimeFromText(const QString& text)
{
    QString trimmed = text.trimmed();
    // The ISO letter between date and time reads as the blank this program writes.
    if (trimmed.size() > 10 && trimmed.at(10) == QLatin1Char('T'))
        trimmed[10] = QLatin1Char(' ');
    if (trimmed.isEmpty())
        return TDateTime{};
    // Seconds and milliseconds may be left out when read: a shorter time is still a time.
    static const QStringList timeFormats{kTimeFormat, QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm")};
    // A format has to match the whole text: "2024-03-05 14:30" fails with seconds and is taken in
    // the third round as a date with time.
    for (const QString& timeFormat : timeFormats) {
        const QDateTime both = QDateTime::fromString(trimmed, kDateFormat + QLatin1Char(' ') + timeFormat);
        if (both.isValid())
            return TDateTime::FromQDateTime(both);
        const QTime time = QTime::fromString(trimmed, timeFormat);
        if (time.isValid())
            return TDateTime::FromQDateTime(QDateTime(kEpoch, time));
    }
    const QDate day = QDate::fromString(trimmed, kDateFormat);
    if (day.isValid())
        return TDateTime::FromQDateTime(QDateTime(day, QTime(0, 0)));
    return std::nullopt;
}
