#include "buzzerconsole.h"

#include "buzzinmachine.h"
#include "questionsession.h"
#include "questiontimer.h"
#include "quizports.h"

namespace qs {

BuzzerConsole::BuzzerConsole(QuestionSession &session, ScoreRecorder &recorder, GroupDirectory &groups, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_recorder(recorder)
    , m_groups(groups)
{
    connect(&m_session.buzz(), &BuzzInMachine::contestantPicked, this,
            [this](int group, ContestantEvent) { showContestant(group); });
    connect(&m_session.scores(), &ScoreDesk::groupTotalChanged, this, [this](int group, const QString &total) {
        // With "全选" every group passes here in turn; Label3 keeps the last.
        m_scores[group] = total;
        m_score = total;
        emit gridScoreChanged(group, total);
        emit changed();
    });
}

void BuzzerConsole::buildGrid(const TShuXing &element, int barWidth)
{
    QList<int> numbers;
    m_scores.clear();
    for (const GroupEntry &g : m_groups.groups()) {
        numbers << g.number;
        m_scores[g.number] = QString::number(m_recorder.groupScore(g.number));
    }
    m_cells = consoleGridLayout(element, barWidth, numbers);
    emit changed();
}

void BuzzerConsole::setRounds(const QList<ConsoleRound> &rounds)
{
    m_rounds = rounds;
    m_currentRound = rounds.isEmpty() ? -1 : 0;
    emit changed();
}

void BuzzerConsole::selectRound(int index)
{
    if (index < 0 || index >= m_rounds.size())
        return;
    m_currentRound = index;
    const ConsoleRound &r = m_rounds.at(index);
    // The selected round is the one scored: its name and ratio go with it.
    stred &round = *m_session.state().round;
    round.RoundName = r.name;
    round.Category = r.category;
    round.Points = r.points;
    round.AnswerTime = r.answerTime;
    round.ScoreRatio = r.scoreRatio;
    m_session.setPoints(r.points);
    m_session.clearFouls();
    if (isCategory(r.category, RoundCategory::Quick))
        m_session.startQuickAnswer();
    else if (isCategory(r.category, RoundCategory::BuzzIn))
        m_session.prepareBuzzIn();
    else
        m_session.prepareAnswerTimer();
    m_scoreVisible = false;
    emit changed();
}

void BuzzerConsole::showContestant(int group)
{
    m_number = QString::number(group);
    m_score = m_scores.value(group);
    emit changed();
}

void BuzzerConsole::selectContestant(int group)
{
    m_session.setContestant(QString::number(group));
    m_number = QString::number(group);
    m_score = m_scores.value(group);
    m_scoreVisible = true;
    emit changed();
}

void BuzzerConsole::timingClicked()
{
    m_scoreVisible = false;
    m_session.runCommand(QStringLiteral("计时"));
    emit changed();
}

void BuzzerConsole::pauseClicked()
{
    const QString shown = m_session.timer().label().text;
    if (shown == QStringLiteral("时间到") || shown == QStringLiteral("00:00"))
        return;
    m_session.runCommand(QStringLiteral("计时暂停"));
}

} // namespace qs
