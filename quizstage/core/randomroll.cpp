/*
 * Holds the candidates, a running flag and the last number shown. start() must precede tick(), and
 * each tick makes exactly one call to the injected or default draw function.
 */
#include "randomroll.h"

#include <QRandomGenerator>

namespace qs {

RandomRoll::RandomRoll(Draw draw)
    : m_draw(std::move(draw))
{
    // The default draw passes the bound as qint64, so maxInclusive + 1 cannot overflow at INT_MAX.
    if (!m_draw)
        m_draw = [](int maxInclusive) { return int(QRandomGenerator::global()->bounded(qint64(maxInclusive) + 1)); };
}

void RandomRoll::start(const QList<RollCandidate> &candidates)
{
    m_list = candidates;
    m_running = true;
}

bool RandomRoll::tick()
{
    if (!m_running || m_list.isEmpty())
        return false;
    // Only the last candidate bounds the draw, and a last number below 1 makes every tick fail.
    // The first candidate carrying the drawn number decides the outcome.
    const int last = m_list.constLast().number;
    if (last < 1)
        return false;
    const int n = m_draw(last);
    for (const RollCandidate &c : std::as_const(m_list)) {
        if (c.number == n) {
            if (!c.eligible || n == 0)
                return false;
            const QString text = QString::number(n);
            // Drawing the number already shown returns false, so the result reports only real
            // changes.
            if (text == m_shown)
                return false;
            m_shown = text;
            return true;
        }
    }
    return false;
}

} // namespace qs
