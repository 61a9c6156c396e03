// The milliseconds since the moment a starter names in QIRA_PROBE_T0 (nanoseconds of the real-time
// clock, taken just before it started this process), so that timings of different processes count
// from their own start; -1 without it.
#pragma once

#include <QString>

#include <ctime>

inline double MsSinceProcessStart()
{
    bool named = false;
    const qint64 startNs = qEnvironmentVariable("QIRA_PROBE_T0").toLongLong(&named);
    if (!named)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(qint64(now.tv_sec) * 1000000000 + now.tv_nsec - startNs) / 1e6;
}
