#pragma once
// What goes out to the handsets, one item after another on the scheduler,
// never blocking the event loop:
//   frame: write now, then the handset pause (600 ms) before the next item;
//   query: send, then wait for the matching reply or the time-out, whichever
//          comes first (replies are offered by the hub as they arrive);
//   step:  a plain action between items;
//   pause: a wait before the next item (a display's pause before its frame).
// Every sender of the program (the question screen's score sends, the round
// menu's walks, the main window's score displays) queues here.
//
// hold() stops the queue where it is (the port was taken over by another
// screen); resume() carries on. cancel() (the screen closes) drops every
// item not yet done: their callbacks never run.
#include "core/clock/scheduler.h"
#include "handsetevent.h"

#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace qs {

class HandsetSendQueue : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPauseMs = 600;

    using Write = std::function<bool()>;
    using Done = std::function<void(bool ok)>;
    using Match = std::function<bool(const HandsetEvent &)>;
    using Reply = std::function<void(const std::optional<HandsetEvent> &)>;

    explicit HandsetSendQueue(Scheduler &scheduler, QObject *parent = nullptr);
    ~HandsetSendQueue() override;

    void setPauseMs(int ms) { m_pauseMs = qMax(0, ms); }
    int pauseMs() const { return m_pauseMs; }

    // Runs `write` when its turn comes, calls `done` with its result, then
    // waits the pause (-1: pauseMs()) before the next item.
    void frame(Write write, Done done = {}, int pauseMs = -1);
    // Runs `ask`; a false result answers nullopt at once. Otherwise the
    // first offered event for which `match` holds answers, or nullopt after
    // `timeoutMs` (-1: pauseMs()).
    void query(Write ask, Match match, Reply reply, int timeoutMs = -1);
    // Runs `action` when its turn comes; no pause after it.
    void step(std::function<void()> action);
    // Waits `ms` (-1: pauseMs()) before the next item.
    void pause(int ms = -1);

    // An event from the handsets: answers the waiting query when it matches.
    void offer(const HandsetEvent &event);

    void hold();
    void resume();
    bool isHeld() const { return m_held; }
    void cancel();

    bool idle() const { return m_items.empty() && !m_waiting && !m_running; }
    int pending() const { return int(m_items.size()) + (m_waiting || m_running ? 1 : 0); }

signals:
    void idleChanged(bool idle);

private:
    struct Item
    {
        enum class Type { Frame, Query, Step, Pause } type = Type::Step;
        Write write;
        Done done;
        Match match;
        Reply reply;
        std::function<void()> action;
        int waitMs = 0;
    };

    void push(Item item);
    void pump();
    void wait(int ms, std::function<void()> then);
    void endQuery(const std::optional<HandsetEvent> &reply);
    void settleIdle();

    Scheduler &m_scheduler;
    int m_pauseMs = kPauseMs;
    std::deque<Item> m_items;
    bool m_waiting = false; // a pause or a query's wait is under way
    bool m_running = false; // an item's callback runs
    bool m_held = false;
    bool m_wasIdle = true;
    // The query waiting for its reply.
    Match m_match;
    Reply m_reply;
    bool m_queryOpen = false;
    // Scheduled callbacks compare this: a cancelled or destroyed queue
    // ignores them.
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);
};

} // namespace qs
