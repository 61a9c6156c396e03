// CPU clocks and the median the benches report: the calling thread's or the whole process's CPU
// time in milliseconds, which what the machine's other programs take does not inflate.
#pragma once

#include <algorithm>
#include <time.h>
#include <vector>

inline double CpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
inline double ThreadCpuMs() { return CpuMs(CLOCK_THREAD_CPUTIME_ID); }
inline double ProcessCpuMs() { return CpuMs(CLOCK_PROCESS_CPUTIME_ID); }

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
