/*
 * Turns the question timer's label, the panel visibility and the buzz phase into a BuzzDisplay of
 * text, look and caption. secondsLeftOf and buzzDisplayOf are pure functions over plain facts.
 * BuzzLookTracker gathers those facts from a QuestionSession whenever the label, the panel
 * visibility or the phase changes, and emits displayChanged only when the result differs from the
 * last one.
 */
#include "buzzlook.h"

#include "buzzinmachine.h"
#include "questionsession.h"

#include "core/clock/clocktext.h"

namespace qs {

std::optional<int> secondsLeftOf(const TimerLabel &label, BuzzPhase phase, TimingDirection direction, const QString &target)
{
    // Contestant numbers and prompts carry no seconds.
    if (label.kind != TimerLabelKind::Time)
        return std::nullopt;
    const std::optional<int> shown = clockSeconds(label.text);
    if (!shown)
        return std::nullopt;
    // In the buzz window and in count-down the label itself is the time left. In count-up it is
    // the target minus the shown time, floored at 0. For example, a target of "01:00" with "00:45"
    // shown leaves 15.
    if (phase == BuzzPhase::Open || direction == TimingDirection::Down)
        return *shown;
    const std::optional<int> end = clockSeconds(target);
    if (!end)
        return std::nullopt;
    return std::max(0, *end - *shown);
}

BuzzDisplay buzzDisplayOf(const BuzzFacts &facts)
{
    BuzzDisplay d;
    // A hidden panel yields the default BuzzDisplay, whatever the label holds.
    if (!facts.panelVisible)
        return d;
    d.text = facts.label.text;
    switch (facts.label.kind) {
    case TimerLabelKind::ReadyCount:
        d.look = BuzzLook::Countdown;
        d.caption = QStringLiteral("预备");
        break;
    case TimerLabelKind::Time:
        // The last-seconds look wins over both the buzz-window look and the answer-time look.
        d.look = facts.secondsLeft && *facts.secondsLeft <= kLastSeconds ? BuzzLook::LastSeconds
            : facts.phase == BuzzPhase::Open                             ? BuzzLook::BuzzWindow
                                                                         : BuzzLook::AnswerTime;
        d.caption = facts.phase == BuzzPhase::Open ? QStringLiteral("抢答") : QStringLiteral("答题");
        break;
    case TimerLabelKind::Contestant:
        // A foul judged at once ends the question; an accepted buzz gives
        // the floor.
        if (facts.phase == BuzzPhase::Finished) {
            d.look = BuzzLook::Foul;
            d.caption = QStringLiteral("犯规");
        } else {
            d.look = BuzzLook::Winner;
            d.caption = facts.groupName;
        }
        break;
    // A time-up prompt gets no caption.
    case TimerLabelKind::Prompt:
        d.look = BuzzLook::TimeUp;
        break;
    }
    return d;
}

BuzzLookTracker::BuzzLookTracker(QuestionSession &session, std::function<QString(int)> groupName, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_groupName(std::move(groupName))
{
    QuestionTimer &timer = session.timer();
    connect(&timer, &QuestionTimer::labelChanged, this, &BuzzLookTracker::update);
    connect(&timer, &QuestionTimer::panelVisibleChanged, this, &BuzzLookTracker::update);
    connect(&session.buzz(), &BuzzInMachine::phaseChanged, this, &BuzzLookTracker::update);
    // Calling update once here makes the display reflect the session's state from the start.
    update();
}

void BuzzLookTracker::update()
{
    QuestionTimer &timer = m_session.timer();
    BuzzFacts facts;
    facts.label = timer.label();
    facts.panelVisible = timer.panelVisible();
    facts.phase = m_session.buzz().phase();
    const QuizStateRef state = m_session.state();
    facts.secondsLeft = secondsLeftOf(facts.label, facts.phase, m_session.config().buzz.direction,
                                      state.round ? state.round->BuzzTime : QString());
    // A group name is looked up only for contestant labels and only when a lookup function was
    // given. A label that is not a number leaves the name empty.
    if (facts.label.kind == TimerLabelKind::Contestant && m_groupName) {
        bool ok = false;
        const int group = facts.label.text.trimmed().toInt(&ok);
        if (ok)
            facts.groupName = m_groupName(group).trimmed();
    }
    const BuzzDisplay next = buzzDisplayOf(facts);
    // Identical displays are not re-emitted.
    if (next == m_display)
        return;
    m_display = next;
    emit displayChanged(m_display);
}

} // namespace qs
