#pragma once
// The question screen's share of the stage bulletin: the round and the
// question once the stage shows it (with the answer and the next question
// for the host only), and from the buzz-in and timing logic the clock, the
// winner of the floor and the press order with its gaps.
#include <QList>
#include <QObject>
#include <QString>

namespace qs {

class QuestionSession;
class StageBulletin;
struct PressRecord;
struct QuestionRow;
struct StageBulletinState;

// The stage shows `row` of `round`; `next` is the question after it in the
// list (nullptr: none known, as in random order).
void publishQuestion(StageBulletin &bulletin, const QString &round, const QuestionRow &row, const QuestionRow *next);
// The question screen closed: the round stays, the question and its clock go.
void clearQuestion(StageBulletin &bulletin);
// The press order's groups and gaps from the first press.
void fillPressOrder(StageBulletinState &state, const QList<PressRecord> &presses);

// Follows a question session's timer label, its running state, the accepted
// buzz and the press order for as long as it lives.
class SessionBulletin : public QObject
{
public:
    SessionBulletin(QuestionSession &session, StageBulletin &bulletin, QObject *parent = nullptr);

private:
    void publishTimer();
    void publishPresses();

    QuestionSession &m_session;
    StageBulletin &m_bulletin;
};

} // namespace qs
