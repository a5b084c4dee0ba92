#pragma once
// How busy the process is while the test's event loop runs: a check that a
// link waiting for a lost device is idle, not a measure of speed.
#include <QElapsedTimer>
#include <QTest>

#include <time.h>

namespace qs::test {

inline double processCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop for `ms` and returns the process's CPU time (all
// threads) as a share of the time that passed: near 0 when idle, 1 or more
// when a thread spins.
inline double cpuShareWhileWaiting(int ms)
{
    const double before = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(ms);
    return (processCpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
}

} // namespace qs::test
