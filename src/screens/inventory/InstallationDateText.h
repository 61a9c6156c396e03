// The text form of an installation date-time kept in the measures: empty for no date, a date with
// a time of day, a whole day, or a time alone. One writer and one reader, so what the screen
// writes reads back to the same value.
#pragma once

#include "platform/core/DateTime.h"

#include <QString>
#include <optional>

// 0 gives "", a whole day "yyyy-mm-dd", a time without date "hh:nn:ss.zzz", anything else
// "yyyy-mm-dd hh:nn:ss.zzz" (24-hour clock, local time, no zone letter).
QString InstallationDateTimeToText(TDateTime value);
// Reads the four forms above; empty text is 0. Text in none of them gives no value.
std::optional<TDateTime> InstallationDateTimeFromText(const QString& text);
