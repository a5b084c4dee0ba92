#pragma once
// How busy the process is while the test's event loop runs: a check that a
// link waiting for a lost device is idle, not a measure of speed.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QString>
#include <QTest>

#include <time.h>

namespace qs::test {

inline double processCpuSeconds()
{
    timespec t {};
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

// A link waiting for its lost device for 1.5 s: it uses a small share of
// one core (a loop on the dead port would use all of it) and reports
// nothing more than the one loss. Fails the running test otherwise; the
// caller returns when QTest::currentTestFailed().
inline void checkIdleWhileAway(const QSignalSpy &lost, const QSignalSpy &restored)
{
    const double cpuShare = cpuShareWhileWaiting(1500);
    qInfo("CPU while the device is away: %.1f %% of one core", cpuShare * 100);
    QVERIFY2(cpuShare < 0.3, qPrintable(QStringLiteral("CPU share %1").arg(cpuShare)));
    QCOMPARE(lost.size(), 1);
    QCOMPARE(restored.size(), 0);
}

} // namespace qs::test
