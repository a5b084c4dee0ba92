#pragma once
// A one-second step on a monotonic clock, for every clock on the stage.
// While it runs, step k falls due k whole seconds after the start, and poll()
// delivers every step that is due, in order, once each. A late wake-up (a
// busy machine, a modal dialog) thus neither drifts nor skips a second: the
// steps it missed still run, one after another. Starting again restarts the
// one-second grid from that moment.
#include <QObject>
#include <QTimer>

namespace qs {

class MonotonicClock;

class SecondStepper : public QObject
{
    Q_OBJECT
public:
    static constexpr int StepMs = 1000;
    // A clock that jumps further than this (a suspended machine) catches up
    // this many steps and drops the rest.
    static constexpr int MaxCatchUpSteps = 3600;

    explicit SecondStepper(MonotonicClock &clock, QObject *parent = nullptr);

    void start();
    void stop();
    void toggle();
    bool isRunning() const { return m_running; }
    // Delivers every step due by now (the built-in wake-up calls it at each
    // second; tests call it after moving a ManualClock).
    void poll();

signals:
    // One whole second has passed while running. The receiver acts on it
    // synchronously; stopping (or restarting) there ends the catch-up.
    void stepDue();
    void runningChanged(bool running);

private:
    void armWakeUp();

    MonotonicClock &m_clock;
    QTimer m_wakeUp;
    bool m_running = false;
    bool m_polling = false;
    quint64 m_run = 0; // changes on every start and stop
    qint64 m_startMs = 0;
    qint64 m_stepsDone = 0;
};

} // namespace qs
