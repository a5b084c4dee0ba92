/*
 * Keeps the buzzer console's view state in step with a QuestionSession. The constructor subscribes
 * to the buzz-in machine, the question timer and the score desk, and each handler updates cached
 * fields and emits changed(). Those fields are the picked contestant, the clock state and the
 * per-group score texts. buildGrid seeds the score map that the number and score labels read, so
 * it has to run once the groups are known. Choosing a round writes that row into the session's
 * current round and prepares the question according to its category.
 */
#include "buzzerconsole.h"

#include "buzzinmachine.h"
#include "questionsession.h"
#include "questiontimer.h"
#include "quizports.h"

#include "core/clock/clocktext.h"

namespace qs {

BuzzerConsole::BuzzerConsole(QuestionSession &session, ScoreRecorder &recorder, GroupDirectory &groups, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_recorder(recorder)
    , m_groups(groups)
{
    connect(&m_session.buzz(), &BuzzInMachine::contestantPicked, this,
            [this](int group, ContestantEvent event) { showContestant(group, event); });
    // Reset, Shown, ReadyCountdown and Open each begin a new buzz-in, so the previous pick is
    // dropped. Answering and Finished keep it, because accept() moves to Answering before it emits
    // contestantPicked. The clock is recomputed on every phase change because Open and Running
    // differ only by phase.
    connect(&m_session.buzz(), &BuzzInMachine::phaseChanged, this, [this](BuzzPhase phase) {
        // A new buzz-in forgets who won or fouled the last one.
        if (phase == BuzzPhase::Reset || phase == BuzzPhase::Shown || phase == BuzzPhase::ReadyCountdown
            || phase == BuzzPhase::Open) {
            m_pick = ConsolePick::None;
            m_pickedGroup = 0;
        }
        updateClock();
        emit changed();
    });
    connect(&m_session.timer(), &QuestionTimer::labelChanged, this, [this] {
        updateClock();
        emit changed();
    });
    connect(&m_session.timer(), &QuestionTimer::runningChanged, this, [this] {
        updateClock();
        emit changed();
    });
    // gridScoreChanged lets the grid refresh that one group's cell, while the shared score label
    // simply follows the latest total.
    connect(&m_session.scores(), &ScoreDesk::groupTotalChanged, this, [this](int group, const QString &total) {
        // With "全选" every group passes here in turn; Label3 keeps the last.
        m_scores[group] = total;
        m_score = total;
        emit gridScoreChanged(group, total);
        emit changed();
    });
}

// The score map is cleared and refilled from the recorder, so groups no longer in the directory
// lose their text. Group numbers go to consoleGridLayout in directory order.
void BuzzerConsole::buildGrid(const TShuXing &element, int barWidth)
{
    QList<int> numbers;
    m_scores.clear();
    for (const GroupEntry &g : m_groups.groups()) {
        numbers << g.number;
        m_scores[g.number] = m_session.scores().formatTotal(m_recorder.groupScore(g.number)); // one score format
    }
    m_cells = consoleGridLayout(element, barWidth, numbers);
    emit changed();
}

void BuzzerConsole::setRounds(const QList<ConsoleRound> &rounds)
{
    m_rounds = rounds;
    // The first row becomes current without touching the session; selectRound or applyShownRound
    // later writes it into the round.
    m_currentRound = rounds.isEmpty() ? -1 : 0;
    emit changed();
}

void BuzzerConsole::selectRound(int index)
{
    // An out-of-range index changes nothing and emits no changed().
    if (index < 0 || index >= m_rounds.size())
        return;
    m_currentRound = index;
    m_appliedRound = index;
    const ConsoleRound &r = m_rounds.at(index);
    // The selected round is the one scored: its name and ratio go with it.
    stred &round = *m_session.state().round;
    round.RoundName = r.name;
    round.Category = r.category;
    round.Points = r.points;
    round.AnswerTime = r.answerTime;
    round.ScoreRatio = r.scoreRatio;
    m_session.setPoints(r.points);
    // Early presses queued under the previous round never carry into this one.
    m_session.clearFouls();
    // Quick rounds run the clock at once, buzz-in rounds wait to be armed or opened, and all
    // others only show the answer time.
    if (isCategory(r.category, RoundCategory::Quick))
        m_session.startQuickAnswer();
    else if (isCategory(r.category, RoundCategory::BuzzIn))
        m_session.prepareBuzzIn();
    else
        m_session.prepareAnswerTimer();
    // Hiding the score label lets the timer label show for the new round.
    m_scoreVisible = false;
    emit changed();
}

void BuzzerConsole::applyShownRound()
{
    if (!shownRoundApplied() && m_currentRound >= 0)
        selectRound(m_currentRound);
}

void BuzzerConsole::showContestant(int group, ContestantEvent event)
{
    m_number = QString::number(group);
    m_score = m_scores.value(group);
    // FoulJudged and FoulCalled both show as Foul.
    m_pick = event == ContestantEvent::BuzzWon ? ConsolePick::Winner : ConsolePick::Foul;
    m_pickedGroup = group;
    emit changed();
}

std::optional<int> BuzzerConsole::secondsLeft() const
{
    const std::optional<int> shown = m_session.timer().labelSeconds();
    if (!shown)
        return std::nullopt;
    // The buzz window counts down; the answer time as the settings say
    // ("正计时" counts up to the round's answer time).
    const bool up = m_session.buzz().phase() != BuzzPhase::Open && m_session.config().buzz.direction == TimingDirection::Up;
    if (!up)
        return shown;
    const std::optional<int> target = clockSeconds(m_session.state().round->AnswerTime);
    // An answer time that does not parse leaves the remaining time unknown.
    if (!target)
        return std::nullopt;
    return *target - *shown;
}

void BuzzerConsole::updateClock()
{
    const QuestionTimer &timer = m_session.timer();
    const TimerLabel &label = timer.label();
    // Label kinds are checked before the running state, so the ready count shows as Countdown even
    // though ready() starts the timer. A stopped timer showing a contestant number falls through
    // to Idle.
    if (label.kind == TimerLabelKind::ReadyCount) {
        m_clock = ConsoleClock::Countdown;
    } else if (label.kind == TimerLabelKind::Prompt) {
        m_clock = ConsoleClock::TimeUp;
    } else if (timer.isRunning()) {
        const std::optional<int> left = secondsLeft();
        // For example, 9 seconds left gives LastSeconds, and 11 gives Open or Running.
        if (left && *left <= 10)
            m_clock = ConsoleClock::LastSeconds;
        else
            m_clock = m_session.buzz().phase() == BuzzPhase::Open ? ConsoleClock::Open : ConsoleClock::Running;
    } else {
        m_clock = ConsoleClock::Idle;
    }
}

void BuzzerConsole::selectContestant(int group)
{
    m_session.setContestant(QString::number(group));
    m_number = QString::number(group);
    m_score = m_scores.value(group);
    // Picking a contestant shows the score label in place of the timer.
    m_scoreVisible = true;
    emit changed();
}

void BuzzerConsole::timingClicked()
{
    // The round in the selector is applied first so "计时" works on it rather than on no round.
    applyShownRound();
    m_scoreVisible = false;
    m_session.runCommand(QStringLiteral("计时"));
    emit changed();
}

void BuzzerConsole::pauseClicked()
{
    const QString shown = m_session.timer().label().text;
    // Pausing is refused once time has run out or the label reads zero.
    if (shown == QStringLiteral("时间到") || shown == QStringLiteral("00:00"))
        return;
    m_session.runCommand(QStringLiteral("计时暂停"));
}

} // namespace qs
