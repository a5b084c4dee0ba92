/*
 * Wires the question screen's parts together and routes work to them. The constructor builds each
 * part, pushes the config into all of them, and forwards their record failures to the operator as
 * warnings. Commands from the content flow go to the part that owns them, as do presses, answers
 * and confirmations from the handsets. The session itself keeps the contestant box, the points box
 * and the current question's press order. The press order is logged and cleared whenever a new
 * question is prepared or the screen closes.
 */
#include "questionsession.h"

#include "buzzerreset.h"
#include "buzzinmachine.h"
#include "handsetsender.h"
#include "questiontimer.h"
#include "quizports.h"

#include "core/clock/monotonicclock.h"
#include "core/dialogs.h"

#include <QDateTime>
#include <QDebug>

namespace qs {

QuestionSession::QuestionSession(const QuestionServices &services, QuizStateRef state, const QuestionConfig &config,
                                 QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_config(config)
    , m_groups(services.groups)
    , m_clock(services.clock)
{
    // The timer is built first because BuzzInMachine and ScoreDesk hold references to it, and
    // ScoreDesk also to the sender. The members are declared in this same order, so destruction in
    // reverse removes those users before the timer and sender they refer to.
    m_timer = std::make_unique<QuestionTimer>(services.clock, services.hardware);
    m_buzz = std::make_unique<BuzzInMachine>(config.buzz, state, *m_timer, services.sound, services.hardware, services.folder);
    m_sender = std::make_unique<HandsetSender>(services.scheduler, services.hardware, services.dialogs);
    m_scores = std::make_unique<ScoreDesk>(state, services.recorder, services.groups, *m_sender, *m_timer, services.sound,
                                           services.folder);
    m_allAnswer = std::make_unique<AllAnswerRound>(state, services.recorder, services.groups);
    m_buzzerReset = std::make_unique<BuzzerReset>(services.hardware);
    // This pushes the settings to every part just built; the same call applies changed settings
    // later.
    setConfig(config);
    // A score that was not recorded is told to the operator, never dropped.
    Dialogs *dialogs = &services.dialogs;
    // Only the message is shown; the leading int of the failure signals is not used.
    const auto tell = [dialogs](int, const QString &message) { dialogs->warning(message); };
    connect(m_scores.get(), &ScoreDesk::recordFailed, this, tell);
    connect(m_allAnswer.get(), &AllAnswerRound::recordFailed, this, tell);
    // The event travels as an int and is turned back into a ContestantEvent in onContestantPicked.
    connect(m_buzz.get(), &BuzzInMachine::contestantPicked, this,
            [this](int group, ContestantEvent event) { onContestantPicked(group, int(event)); });
}

QuestionSession::~QuestionSession() = default;

void QuestionSession::setConfig(const QuestionConfig &config)
{
    m_config = config;
    m_buzz->setSettings(config.buzz);
    m_sender->setSettings(config.buzz);
    m_scores->setSettings(config.buzz);
    m_scores->setRules(config.scoring);
    m_allAnswer->setRules(config.scoring);
    m_allAnswer->setChoiceDisplay(config.choiceDisplay);
    m_allAnswer->setDeductWrong(config.deductWrong);
    m_buzzerReset->setSettings(config.buzz);
}

QString QuestionSession::category() const { return m_state.round->Category.trimmed(); }

bool QuestionSession::consoleMode() const { return isScreenMode(m_state.round->ScreenMode, ScreenMode::Console); }

void QuestionSession::setContestant(const QString &contestant)
{
    // The signal fires only on a real change, so the screen forwarding an edit back does not cause
    // a loop.
    if (m_contestant == contestant)
        return;
    m_contestant = contestant;
    emit contestantChanged(contestant);
}

void QuestionSession::setPoints(const QString &points)
{
    if (m_points == points)
        return;
    m_points = points;
    emit pointsChanged(points);
}

void QuestionSession::onContestantPicked(int group, int event)
{
    setContestant(QString::number(group));
    // The contestant box is set first, so the foul is shown for the group just picked.
    if (ContestantEvent(event) == ContestantEvent::FoulCalled)
        m_scores->showFoul(m_contestant);
}

// --- the content flow's seam ----------------------------------------------

void QuestionSession::clearFouls() { m_buzz->clearFouls(); }
void QuestionSession::prepareBuzzIn()
{
    // The previous presses are logged under the old label before the new label is formed. Example:
    // round "R" with PickedNumber "5" labels the new presses "R 5".
    closePressOrder();
    m_pressQuestion = m_state.round->RoundName + QLatin1Char(' ') + m_state.round->PickedNumber;
    m_buzz->prepareBuzzIn();
}
void QuestionSession::prepareAnswerTimer()
{
    // Answer timing also starts a fresh press order but keeps the current label.
    closePressOrder();
    m_buzz->prepareAnswerTimer();
}
void QuestionSession::startQuickAnswer() { m_buzz->startQuickAnswer(); }
void QuestionSession::stopTimer() { m_timer->stop(); }
void QuestionSession::hideTimerPanel() { m_timer->setPanelVisible(false); }
void QuestionSession::hideScorePanel() { m_scores->hidePanel(); }

void QuestionSession::resetAllAnswer() { m_allAnswer->rebuild(); }

void QuestionSession::judgeAllAnswers()
{
    // Timing stops, and the timer panel is hidden, before the answers are judged.
    m_timer->stop();
    m_timer->setPanelVisible(false);
    m_allAnswer->judge();
    // The result table takes the score panel's place.
    m_scores->showPanel();
}

bool QuestionSession::runCommand(const QString &command)
{
    // Commands match as exact strings; an unknown command returns false.
    if (command == QStringLiteral("预备")) {
        m_buzz->ready();
    } else if (command == QStringLiteral("违例")) {
        m_buzz->callFoul();
    } else if (command == QStringLiteral("计时")) {
        m_buzz->startTiming();
        // Only in the all-answer category does "计时" also show the answer indicators and hide the
        // score panel.
        if (isCategory(category(), RoundCategory::AllAnswer)) {
            m_allAnswer->showIndicators();
            m_scores->hidePanel();
        }
    } else if (command == QStringLiteral("计时暂停")) {
        m_buzz->togglePause();
    } else if (command == QStringLiteral("成绩")) {
        m_scores->scoreCommand(m_contestant);
    } else if (command == QStringLiteral("加分") || command == QStringLiteral("减分")) {
        // Both paths read the current contestant and points boxes, so those must be up to date
        // before the command runs.
        const ScoreChange change = command == QStringLiteral("加分") ? ScoreChange::Add : ScoreChange::Deduct;
        if (consoleMode())
            m_scores->changeConsoleScore(change, m_contestant, m_points);
        else
            m_scores->changeScore(change, m_contestant, m_points);
    } else {
        return false;
    }
    return true;
}

void QuestionSession::close()
{
    // Any pending press order is logged first; then timing, the reset ticking and pending handset
    // sends stop.
    closePressOrder();
    m_timer->stop();
    m_buzzerReset->stopTicking();
    m_sender->cancel();
}

// --- input ----------------------------------------------------------------

void QuestionSession::serialPress(int number)
{
    // The press is stamped with the monotonic clock on arrival, before the buzz machine gives its
    // verdict.
    const qint64 at = m_clock.nowMs();
    takePress(number, at, m_buzz->serialPress(number));
}

void QuestionSession::keypadBuzz(int handsetId)
{
    const qint64 at = m_clock.nowMs();
    // A handset that belongs to no group is dropped here and never reaches the buzz machine.
    if (const auto group = m_groups.groupOfHandset(handsetId))
        takePress(group->number, at, m_buzz->keypadPress(group->number, handsetId));
}

void QuestionSession::takePress(int group, qint64 atMs, std::optional<PressVerdict> verdict)
{
    // Only a buzz-in question has a press order.
    if (!verdict || !isCategory(category(), {RoundCategory::BuzzIn, RoundCategory::Presentation}))
        return;
    // This is reached only with a verdict and in a buzz-in or presentation round. Presses are kept
    // in call order.
    m_presses.add(group, atMs, *verdict);
    emit pressOrderChanged();
}

void QuestionSession::closePressOrder()
{
    if (m_presses.isEmpty())
        return;
    // An empty log path skips the write. A failed write is only warned about. In both cases the
    // presses are still cleared.
    if (!m_pressLog.isEmpty() && !appendPressLog(m_pressLog, QDateTime::currentDateTime(), m_pressQuestion, m_presses))
        qWarning().noquote() << "press order not logged to" << m_pressLog << ':' << m_pressQuestion << m_presses.text();
    m_presses.clear();
    emit pressOrderChanged();
}

void QuestionSession::keypadAnswer(int handsetId, const QString &keys)
{
    // The answer is stamped with the timer label's current text.
    m_allAnswer->takeAnswer(handsetId, keys, m_timer->label().text);
}

void QuestionSession::keypadConfirmed(int unit, double value) { m_sender->keypadConfirmed(unit, value); }

void QuestionSession::activated()
{
    // Activation notifies the buzzer reset and restarts its ticking, which close() stops.
    m_buzzerReset->activated();
    m_buzzerReset->startTicking();
}

} // namespace qs
