#pragma once
// The question board's random roll: while it runs (a 10 ms timer in the
// screen), each tick draws a number from 0 to the last question's number and
// shows it when it names a question not yet asked. Draws of 0, of numbers
// without a question and of asked questions leave the number shown as it was.
#include "questionboard.h"

#include <QList>
#include <QString>
#include <functional>

namespace qs {

class RandomRoll
{
public:
    // Draws a uniform integer in 0..maxInclusive.
    using Draw = std::function<int(int maxInclusive)>;

    // Without a draw function the system's random generator is used.
    explicit RandomRoll(Draw draw = Draw());

    // Starts rolling over this list (the board's list, read now).
    void start(const QList<BoardQuestion> &list);
    void stop() { m_running = false; }
    bool isRunning() const { return m_running; }

    // One tick; returns true when the number shown changed.
    bool tick();

    // The number shown; empty before the first hit.
    QString shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }

private:
    Draw m_draw;
    QList<BoardQuestion> m_list;
    bool m_running = false;
    QString m_shown;
};

} // namespace qs
