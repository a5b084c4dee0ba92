/*
 * Turns a monotonic clock into a grid of one-second steps: start records the origin, a single-shot
 * precise timer is armed for the next due second (at most a second away, at once if already due),
 * and poll emits stepDue for every whole second since the origin not yet delivered. m_run changes
 * on each start and stop, so a poll loop sees a receiver that stopped or restarted it and ends.
 */
#include "secondstepper.h"

#include "monotonicclock.h"

#include <algorithm>

namespace qs {

SecondStepper::SecondStepper(MonotonicClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
    m_wakeUp.setSingleShot(true);
    m_wakeUp.setTimerType(Qt::PreciseTimer);
    connect(&m_wakeUp, &QTimer::timeout, this, &SecondStepper::poll);
}

void SecondStepper::start()
{
    m_startMs = m_clock.nowMs();
    m_stepsDone = 0;
    ++m_run;
    const bool changed = !m_running;
    m_running = true;
    armWakeUp();
    if (changed)
        emit runningChanged(true);
}

void SecondStepper::stop()
{
    m_wakeUp.stop();
    if (!m_running)
        return;
    ++m_run;
    m_running = false;
    emit runningChanged(false);
}

void SecondStepper::toggle()
{
    if (m_running)
        stop();
    else
        start();
}

void SecondStepper::poll()
{
    if (!m_running || m_polling)
        return;
    m_polling = true;
    // Due steps are counted from the origin, not from the last wake-up: polls at 1400, 2800 and
    // 4200 ms give due 1, 2 and 4, so late polls never drift.
    const qint64 due = (m_clock.nowMs() - m_startMs) / StepMs;
    if (due - m_stepsDone > MaxCatchUpSteps)
        m_stepsDone = due - MaxCatchUpSteps;
    // A step may stop the stepper, or stop and start it again (which resets
    // the grid): either way the steps of the old run end here.
    const quint64 run = m_run;
    while (m_run == run && m_stepsDone < due) {
        ++m_stepsDone;
        emit stepDue();
    }
    m_polling = false;
    if (m_running)
        armWakeUp();
}

void SecondStepper::armWakeUp()
{
    const qint64 nextDue = m_startMs + (m_stepsDone + 1) * StepMs;
    m_wakeUp.start(int(std::clamp<qint64>(nextDue - m_clock.nowMs(), 0, StepMs)));
}

} // namespace qs
