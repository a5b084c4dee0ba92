#pragma once
// What the hall reads from the timer disc, one look per moment of a
// question: the ready count ("3, 2, 1"), the buzz window or the answer time
// running, its last ten seconds, the winner (number and group name), a foul
// judged at once (number and "犯规"), time up. BuzzLookTracker follows a
// session's timer and buzz-in and keeps the look current for a view.
#include "questiontimer.h"

#include "buzzsettings.h"
#include "core/contestvalues.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace qs {

class QuestionSession;

enum class BuzzLook {
    Hidden,      // the disc is not shown
    Countdown,   // "3", "2", "1" of the ready phase
    BuzzWindow,  // buzzing open, its time running
    AnswerTime,  // the answer time (running or held)
    LastSeconds, // ten seconds or fewer left of either
    Winner,      // an accepted buzz: the number and the group's name
    Foul,        // an early press judged at once: the number and "犯规"
    TimeUp,      // "时间到"
};

// Seconds left under which a running clock turns to its last-seconds look.
inline constexpr int kLastSeconds = 10;

struct BuzzDisplay
{
    BuzzLook look = BuzzLook::Hidden;
    QString text;    // the big text: count, time, number, prompt
    QString caption; // the line under it: "抢答", "答题", the group's name, "犯规"
    bool operator==(const BuzzDisplay &) const = default;
};

// The facts a look is made from.
struct BuzzFacts
{
    TimerLabel label;
    bool panelVisible = false;
    BuzzPhase phase = BuzzPhase::Reset;
    QString groupName;              // of the contestant the label names; "" when unknown
    std::optional<int> secondsLeft; // of a time label
};

BuzzDisplay buzzDisplayOf(const BuzzFacts &facts);

// Seconds left of a time label: counting down, the label itself; counting
// up, the target less the label (the buzz window always counts down).
std::optional<int> secondsLeftOf(const TimerLabel &label, BuzzPhase phase, TimingDirection direction, const QString &target);

class BuzzLookTracker : public QObject
{
    Q_OBJECT
public:
    // `groupName` gives a group's name by number ("" when it has none).
    BuzzLookTracker(QuestionSession &session, std::function<QString(int)> groupName, QObject *parent = nullptr);

    const BuzzDisplay &display() const { return m_display; }

signals:
    void displayChanged(const qs::BuzzDisplay &display);

private:
    void update();

    QuestionSession &m_session;
    std::function<QString(int)> m_groupName;
    BuzzDisplay m_display;
};

} // namespace qs
