#pragma once
// Deferred calls for sequences that wait between steps (the 600 ms pauses
// between sends to handsets) without blocking the event loop. QtScheduler
// runs them from the event loop; ManualScheduler lets tests move time.
#include <QObject>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace qs {

class Scheduler
{
public:
    using Task = std::function<void()>;
    virtual ~Scheduler() = default;
    // Runs `task` once, `delayMs` from now, on this thread. Tasks due at the
    // same time run in the order they were scheduled.
    virtual void callAfter(int delayMs, Task task) = 0;
};

// Single-shot precise QTimers; pending tasks die with the scheduler.
class QtScheduler : public Scheduler
{
public:
    void callAfter(int delayMs, Task task) override;

private:
    QObject m_context;
};

class ManualScheduler : public Scheduler
{
public:
    void callAfter(int delayMs, Task task) override;
    // Moves time on, running every task that falls due, in time order
    // (tasks scheduled by a task run too when they fall due in the window).
    void advanceMs(qint64 ms);
    qint64 nowMs() const { return m_nowMs; }
    int pendingCount() const { return int(m_pending.size()); }

private:
    struct Entry
    {
        qint64 dueMs;
        quint64 order;
        Task task;
    };
    std::vector<Entry> m_pending;
    qint64 m_nowMs = 0;
    quint64 m_nextOrder = 0;
};

} // namespace qs
