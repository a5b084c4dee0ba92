/*
 * Writes the question screen's part of the stage bulletin. publishQuestion sets the round and the
 * question's texts as plain text and empties the winner and press order. clearQuestion empties the
 * question, its clock and the presses but keeps the round. SessionBulletin keeps the clock and the
 * press order in step with a QuestionSession through its signals. Every change goes through
 * StageBulletin::update with a lambda that edits StageBulletinState, and each lambda touches only
 * the fields it names.
 */
#include "questionbulletin.h"

#include "buzzinmachine.h"
#include "pressorder.h"
#include "questionrow.h"
#include "questionsession.h"
#include "questiontimer.h"

#include "core/stagebulletin.h"

#include <QTextDocumentFragment>

namespace qs {

namespace {

// Text that Qt::mightBeRichText takes for markup is parsed as an HTML fragment and flattened;
// anything else is only trimmed. The second trim drops whitespace that the markup left at the
// ends.
QString plainText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!Qt::mightBeRichText(trimmed))
        return trimmed;
    return QTextDocumentFragment::fromHtml(trimmed).toPlainText().trimmed();
}

} // namespace

void publishQuestion(StageBulletin &bulletin, const QString &round, const QuestionRow &row, const QuestionRow *next)
{
    // A round's title page is not a question.
    const bool titlePage = row.number == 9999;
    // A title page gets number 0 and empty question and answer texts, but nextQuestion is still
    // filled from `next`. Winner and press order are emptied so a new question never shows the
    // previous question's buzz.
    bulletin.update([&](StageBulletinState &s) {
        s.round = round;
        s.questionNumber = titlePage ? 0 : row.number;
        s.questionText = titlePage ? QString() : plainText(row.question);
        s.answerText = titlePage ? QString() : plainText(row.answer);
        s.nextQuestion = next ? plainText(next->question) : QString();
        s.winnerGroup = 0;
        s.winnerName.clear();
        s.pressOrder.clear();
        s.pressGapsMs.clear();
    });
}

void clearQuestion(StageBulletin &bulletin)
{
    // Unlike publishQuestion this also empties timerText and timerRunning, and leaves `round`
    // untouched.
    bulletin.update([](StageBulletinState &s) {
        s.questionNumber = 0;
        s.questionText.clear();
        s.answerText.clear();
        s.nextQuestion.clear();
        s.timerText.clear();
        s.timerRunning = false;
        s.winnerGroup = 0;
        s.winnerName.clear();
        s.pressOrder.clear();
        s.pressGapsMs.clear();
    });
}

void fillPressOrder(StageBulletinState &state, const QList<PressRecord> &presses)
{
    state.pressOrder.clear();
    state.pressGapsMs.clear();
    state.winnerGroup = 0;
    for (const PressRecord &p : presses) {
        if (!state.pressOrder.isEmpty())
            state.pressGapsMs.append(int(p.atMs - presses.first().atMs));
        state.pressOrder.append(p.group);
        // Only the earliest Won press sets the winner; with no Won press winnerGroup stays 0.
        if (p.verdict == PressVerdict::Won && state.winnerGroup == 0)
            state.winnerGroup = p.group;
    }
    // The name comes from the group list of whoever reads the bulletin.
    state.winnerName.clear();
}

SessionBulletin::SessionBulletin(QuestionSession &session, StageBulletin &bulletin, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_bulletin(bulletin)
{
    // All three timer signals lead to the same publishTimer. The two calls at the end make the
    // bulletin match the session's state at construction, before any signal arrives.
    QuestionTimer *timer = &session.timer();
    connect(timer, &QuestionTimer::labelChanged, this, &SessionBulletin::publishTimer);
    connect(timer, &QuestionTimer::runningChanged, this, &SessionBulletin::publishTimer);
    connect(timer, &QuestionTimer::panelVisibleChanged, this, &SessionBulletin::publishTimer);
    connect(&session, &QuestionSession::pressOrderChanged, this, &SessionBulletin::publishPresses);
    publishTimer();
    publishPresses();
}

void SessionBulletin::publishTimer()
{
    const QuestionTimer &timer = m_session.timer();
    const TimerLabel &label = timer.label();
    // The label also names a buzzing contestant; the clock is its time.
    if (label.kind == TimerLabelKind::Contestant)
        return;
    // A hidden panel publishes empty text, and the clock counts as running only while some text is
    // shown.
    const QString text = timer.panelVisible() ? label.text : QString();
    const bool running = timer.isRunning();
    m_bulletin.update([&](StageBulletinState &s) {
        s.timerText = text;
        s.timerRunning = running && !text.isEmpty();
    });
}

void SessionBulletin::publishPresses()
{
    // The presses are copied out before the lambda runs, so the lambda works on this snapshot.
    const QList<PressRecord> presses = m_session.pressOrder().presses();
    m_bulletin.update([&](StageBulletinState &s) { fillPressOrder(s, presses); });
}

} // namespace qs
