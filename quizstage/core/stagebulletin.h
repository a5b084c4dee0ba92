#pragma once
// What the stage shows right now, for listeners outside the stage (the
// venue web service's pages and API): the round, the question the hall can
// see, the timer, the winner of the floor and the open vote. Screens write
// it as they change what the hall sees; nothing here is shown before the
// stage shows it, except the fields marked "host only", which the operator's
// own pages may read. Lives on the UI thread; `changed` follows every
// update that changes it. Scores are not here: they live in the contest
// database, whose listeners watch it themselves.
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qs {

struct BulletinVote
{
    bool open = false;   // ballots are taken now
    QString round;       // the voting round's name
    QString item;        // the item's number as the stage shows it
    QString title;       // the item's title as plain text
    QStringList options; // in the stage's order
    bool multiple = false;
    int minChoices = 1;
    int maxChoices = 1;
    QMap<QString, int> counts; // option -> ballots naming it
    int ballots = 0;           // ballots cast
    int voters = 0;            // who may vote
    bool operator==(const BulletinVote &) const = default;
};

struct StageBulletinState
{
    QString round;          // the round on stage; empty on the title and menus
    int questionNumber = 0; // 0: no question on stage
    QString questionText;   // empty until the stage shows the question
    QString timerText;      // as the stage clock shows it; empty: no clock
    bool timerRunning = false;
    int winnerGroup = 0; // 0: nobody has the floor
    QString winnerName;
    QList<int> pressOrder;  // groups in press order (the first is the winner)
    QList<int> pressGapsMs; // gap of each press after the first
    std::optional<BulletinVote> vote;

    // Host only: never on a public page before the stage shows it.
    QString answerText;
    QString nextQuestion;

    bool operator==(const StageBulletinState &) const = default;
};

class StageBulletin : public QObject
{
    Q_OBJECT
public:
    explicit StageBulletin(QObject *parent = nullptr);

    const StageBulletinState &state() const { return m_state; }
    // Applies `change`; emits `changed` when the state differs afterwards.
    void update(const std::function<void(StageBulletinState &)> &change);
    // Back to nothing on stage (the title screen).
    void clear();
    // A stage clock's text and whether it runs; an empty text: no clock.
    void setTimer(const QString &text, bool running);

signals:
    void changed();

private:
    StageBulletinState m_state;
};

} // namespace qs
