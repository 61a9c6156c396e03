/*
 * Keeps named stopwatches in a vector, searched by name and guarded by one mutex, so threads can
 * share a meter. Start notes the time, Stop adds the difference to that entry's total, and
 * GetResults formats the totals. A name must have been started before it is stopped.
 */
#include "orm/PerformanceMeasurement.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

TPerfomanceMeter::TPerfomanceMeter()
{
    // Room for 128 stopwatches up front, so that adding one seldom moves the entries while the
    // lock is held.
    m_entries.reserve(128);
}

// The steady clock does not jump when the system time is set, but its origin is arbitrary, so only
// differences between two results mean anything.
double TPerfomanceMeter::NowInDays()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count() / kSecondsPerDay;
}

void TPerfomanceMeter::Start(const QString& name)
{
    const double now = NowInDays();
    std::lock_guard lock(m_mutex);
    for (auto& [entryName, entry] : m_entries)
        if (entryName == name) {
            // A known name keeps its total and call count; only the start moves.
            entry.startTime = now;
            return;
        }
    m_entries.push_back({name, TPerfomanceEntry{now, 0, 0}});
}

void TPerfomanceMeter::Stop(const QString& name)
{
    // Read before taking the lock, so that waiting for another thread is not added to the measured
    // step.
    const double now = NowInDays();
    std::lock_guard lock(m_mutex);
    for (auto& [entryName, entry] : m_entries)
        if (entryName == name) {
            entry.cumulativeTime += now - entry.startTime;
            ++entry.timesCalled;
            return;
        }
    throw std::logic_error(("TPerfomanceMeter: was not started with name " + name).toStdString());
}

void TPerfomanceMeter::GetResults(QStringList& data) const
{
    data.clear();
    std::lock_guard lock(m_mutex);
    for (const auto& [name, entry] : m_entries) {
        // A stopwatch started but not yet stopped has no calls, and the average below would divide
        // by zero.
        if (entry.timesCalled <= 0) {
            data.append(name + QStringLiteral(": not called"));
            continue;
        }
        // Three calls totalling 75.5 seconds give 75500 ms and the line "name: 01:15.500, Calls:
        // 3, Avg: 25.1667".
        const double seconds = entry.cumulativeTime * kSecondsPerDay;
        const qint64 milliseconds = qint64(std::llround(seconds * 1000.0));
        // Minutes within the hour, as a time of day would show them.
        const QString time = QStringLiteral("%1:%2.%3")
                                 .arg((milliseconds / 60000) % 60, 2, 10, QLatin1Char('0'))
                                 .arg((milliseconds / 1000) % 60, 2, 10, QLatin1Char('0'))
                                 .arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
        data.append(QStringLiteral("%1: %2, Calls: %3, Avg: %4")
                        .arg(name, time)
                        .arg(entry.timesCalled)
                        .arg(QLocale::c().toString(seconds / entry.timesCalled, 'f', 4)));
    }
}

void TPerfomanceMeter::Clear()
{
    std::lock_guard lock(m_mutex);
    // This drops the names as well, so a stopwatch running at this moment makes its later Stop
    // throw.
    m_entries.clear();
}

TPerfomanceMeter& PerformanceMeter()
{
    // Made on first use; the language guarantees one construction even when several threads arrive
    // together.
    static TPerfomanceMeter meter;
    return meter;
}
