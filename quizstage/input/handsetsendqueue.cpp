/*
 * Runs queued items one at a time off the scheduler. push appends and pumps, and pump takes items
 * until the queue is held, waiting or inside a callback. A frame or pause ends in a scheduled wait
 * whose callback pumps again. A query keeps its match and reply open until offer sees a matching
 * event or its wait times out. A shared generation counter, bumped by cancel, by offer and on
 * destruction, voids scheduled callbacks; idleChanged fires only when idleness flips.
 */
#include "handsetsendqueue.h"

#include <QPointer>

namespace qs {

HandsetSendQueue::HandsetSendQueue(Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

HandsetSendQueue::~HandsetSendQueue() { ++*m_generation; }

void HandsetSendQueue::frame(Write write, Done done, int pauseMs)
{
    Item item;
    item.type = Item::Type::Frame;
    item.write = std::move(write);
    item.done = std::move(done);
    // A negative pause takes pauseMs() as it is when the item is queued; 0 moves straight on to
    // the next item.
    item.waitMs = pauseMs < 0 ? m_pauseMs : pauseMs;
    push(std::move(item));
}

void HandsetSendQueue::query(Write ask, Match match, Reply reply, int timeoutMs)
{
    Item item;
    item.type = Item::Type::Query;
    item.write = std::move(ask);
    item.match = std::move(match);
    item.reply = std::move(reply);
    item.waitMs = timeoutMs < 0 ? m_pauseMs : timeoutMs;
    push(std::move(item));
}

void HandsetSendQueue::step(std::function<void()> action)
{
    Item item;
    item.type = Item::Type::Step;
    item.action = std::move(action);
    push(std::move(item));
}

void HandsetSendQueue::pause(int ms)
{
    Item item;
    item.type = Item::Type::Pause;
    item.waitMs = ms < 0 ? m_pauseMs : ms;
    push(std::move(item));
}

void HandsetSendQueue::push(Item item)
{
    m_items.push_back(std::move(item));
    // Settling before pumping makes an idle queue report busy first, even when the item runs and
    // finishes inside this call.
    settleIdle();
    pump();
}

void HandsetSendQueue::pump()
{
    QPointer<HandsetSendQueue> self(this);
    while (self && !m_held && !m_waiting && !m_running && !m_items.empty()) {
        Item item = std::move(m_items.front());
        m_items.pop_front();
        // m_running also stops re-entry: a callback that queues more lands in push, whose pump
        // returns at once, so the new item waits its turn in this loop.
        m_running = true;
        switch (item.type) {
        case Item::Type::Step:
            if (item.action)
                item.action();
            break;
        case Item::Type::Pause:
            if (item.waitMs > 0)
                wait(item.waitMs, {});
            break;
        case Item::Type::Frame: {
            const quint64 generation = *m_generation;
            const bool ok = item.write ? item.write() : false;
            if (item.done)
                item.done(ok);
            // A callback that cancelled the queue ends the pause too.
            if (self && item.waitMs > 0 && *m_generation == generation)
                wait(item.waitMs, {});
            break;
        }
        case Item::Type::Query: {
            const quint64 generation = *m_generation;
            const bool ok = item.write ? item.write() : false;
            // A failed write, or a write that deleted or cancelled the queue, answers nullopt at
            // once and opens no wait.
            if (!ok || !self || *m_generation != generation) {
                if (item.reply)
                    item.reply(std::nullopt);
                break;
            }
            if (!self)
                return;
            m_queryOpen = true;
            m_match = std::move(item.match);
            m_reply = std::move(item.reply);
            // Take a 600 ms time-out and a matching event at 200 ms: offer bumps the generation,
            // so this callback returns at 600 ms without acting.
            wait(item.waitMs, [this] { endQuery(std::nullopt); });
            break;
        }
        }
        if (!self)
            return;
        m_running = false;
    }
    if (self)
        settleIdle();
}

void HandsetSendQueue::wait(int ms, std::function<void()> then)
{
    m_waiting = true;
    // The weak pointer lets the callback see a destroyed queue before touching it; the captured
    // generation voids it after any cancel or offer.
    const std::weak_ptr<quint64> alive = m_generation;
    const quint64 generation = *m_generation;
    m_scheduler.callAfter(ms, [this, alive, generation, then = std::move(then)] {
        const auto g = alive.lock();
        if (!g || *g != generation)
            return;
        m_waiting = false;
        QPointer<HandsetSendQueue> self(this);
        if (then)
            then();
        if (self)
            pump();
    });
}

void HandsetSendQueue::endQuery(const std::optional<HandsetEvent> &reply)
{
    // State is cleared before the reply runs, so a reply that queues a new query or cancels finds
    // no leftover match or reply.
    Reply done = std::move(m_reply);
    m_reply = {};
    m_match = {};
    m_queryOpen = false;
    if (!done)
        return;
    // Items the reply queues wait for the pump, behind those already queued.
    m_running = true;
    QPointer<HandsetSendQueue> self(this);
    done(reply);
    if (self)
        m_running = false;
}

void HandsetSendQueue::offer(const HandsetEvent &event)
{
    // Events arriving with no query open, or that don't match, are ignored, so every arriving
    // event can be offered.
    if (!m_queryOpen || !m_match || !m_match(event))
        return;
    ++*m_generation; // the time-out no longer applies
    m_waiting = false;
    QPointer<HandsetSendQueue> self(this);
    endQuery(event);
    if (self)
        pump();
}

void HandsetSendQueue::hold() { m_held = true; }

void HandsetSendQueue::resume()
{
    if (!m_held)
        return;
    m_held = false;
    // hold() only stops pump from taking the next item; a wait under way still runs out, and its
    // pump stops until resume.
    pump();
}

void HandsetSendQueue::cancel()
{
    // Bumping the generation voids the pending wait, so a dropped query never gets its reply, not
    // even nullopt; from inside a callback, pump settles idleness.
    ++*m_generation;
    m_items.clear();
    m_waiting = false;
    m_queryOpen = false;
    m_match = {};
    m_reply = {};
    if (!m_running)
        settleIdle();
}

void HandsetSendQueue::settleIdle()
{
    const bool now = idle();
    if (now == m_wasIdle)
        return;
    m_wasIdle = now;
    emit idleChanged(now);
}

} // namespace qs
