/*
 * QtScheduler hands each task to a single-shot precise timer tied to m_context; ManualScheduler
 * queues each task with a due time and a serial, and advanceMs runs them earliest first, serial
 * breaking ties.
 */
#include "scheduler.h"

#include <QTimer>
#include <algorithm>

namespace qs {

void QtScheduler::callAfter(int delayMs, Task task)
{
    QTimer::singleShot(std::max(0, delayMs), Qt::PreciseTimer, &m_context, std::move(task));
}

void ManualScheduler::callAfter(int delayMs, Task task)
{
    m_pending.push_back({m_nowMs + std::max(0, delayMs), m_nextOrder++, std::move(task)});
}

void ManualScheduler::advanceMs(qint64 ms)
{
    const qint64 until = m_nowMs + std::max<qint64>(0, ms);
    for (;;) {
        auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Entry &a, const Entry &b) {
            return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
        });
        if (next == m_pending.end() || next->dueMs > until)
            break;
        m_nowMs = next->dueMs;
        // The task is moved out and erased before it runs, since it may call callAfter and grow
        // m_pending.
        Task task = std::move(next->task);
        m_pending.erase(next);
        task();
    }
    m_nowMs = until;
}

} // namespace qs
