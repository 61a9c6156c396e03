// Named stopwatches that add up how long a step took and how often it ran (the entity-graph
// reader times the parsing of each document with the global one).
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <mutex>
#include <vector>

struct TPerfomanceEntry {
    double startTime = 0;       // days
    double cumulativeTime = 0;  // days
    qint32 timesCalled = 0;
};

class TPerfomanceMeter {
public:
    TPerfomanceMeter();

    // Starts the stopwatch of that name, making it when missing.
    void Start(const QString& name);
    // Adds the time since its start and counts one call; throws std::logic_error when the
    // stopwatch was never started.
    void Stop(const QString& name);
    // One line per stopwatch in the order they were made: "name: not called", or
    // "name: nn:ss.zzz, Calls: n, Avg: 0.0000" (the average in seconds).
    void GetResults(QStringList& data) const;
    void Clear();

private:
    static double NowInDays();

    mutable std::mutex m_mutex;
    std::vector<std::pair<QString, TPerfomanceEntry>> m_entries;
};

// The one meter of the program; the Welcome screen clears it each time it is entered.
TPerfomanceMeter& PerformanceMeter();
