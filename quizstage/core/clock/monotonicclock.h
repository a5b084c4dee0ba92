#pragma once
// The clock the question timer counts on: monotonic milliseconds, so a
// changed wall clock or a busy event loop neither stretches nor skips a
// second. Tests drive ManualClock.
#include <QElapsedTimer>
#include <QtGlobal>

namespace qs {

class MonotonicClock
{
public:
    virtual ~MonotonicClock() = default;
    virtual qint64 nowMs() const = 0;
};

// QElapsedTimer (CLOCK_MONOTONIC / QueryPerformanceCounter).
class ElapsedMonotonicClock : public MonotonicClock
{
public:
    ElapsedMonotonicClock();
    qint64 nowMs() const override;

private:
    QElapsedTimer m_timer;
};

class ManualClock : public MonotonicClock
{
public:
    qint64 nowMs() const override { return m_nowMs; }
    void advanceMs(qint64 ms) { m_nowMs += ms; }
    void setNowMs(qint64 ms) { m_nowMs = ms; }

private:
    qint64 m_nowMs = 0;
};

} // namespace qs
