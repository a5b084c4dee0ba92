#pragma once
// A random roll over numbered candidates (the question board's numbers, a
// draw of contestants): while it runs (a fast timer in the screen), each
// tick draws a number from 0 to the last candidate's number and shows it when
// it names an eligible candidate. Draws of 0, of numbers without a candidate
// and of candidates not eligible (a question already asked) leave the number
// shown as it was.
#include <QList>
#include <QString>
#include <functional>

namespace qs {

struct RollCandidate
{
    int number = 0;
    bool eligible = true;
};

class RandomRoll
{
public:
    // Draws a uniform integer in 0..maxInclusive.
    using Draw = std::function<int(int maxInclusive)>;

    // Without a draw function the system's random generator is used.
    explicit RandomRoll(Draw draw = Draw());

    // Starts rolling over these candidates (in their order; the last one's
    // number bounds the draw).
    void start(const QList<RollCandidate> &candidates);
    void stop() { m_running = false; }
    bool isRunning() const { return m_running; }

    // One tick; returns true when the number shown changed.
    bool tick();

    // The number shown; empty before the first hit.
    QString shown() const { return m_shown; }
    void clearShown() { m_shown.clear(); }

private:
    Draw m_draw;
    QList<RollCandidate> m_list;
    bool m_running = false;
    QString m_shown;
};

} // namespace qs
