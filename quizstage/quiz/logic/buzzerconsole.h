#pragma once
// The buzzer console ("抢答器" mode of the question screen) as data: the
// contestant grid with numbers and scores, the round selector, the number
// label (Label4), the score label (Label3) and which of the score and timer
// labels shows. Buzz-in, timing and scoring go through the QuestionSession,
// whose CurrentRound.ScreenMode is "抢答器".
#include "buzzinmachine.h"
#include "consolelayout.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace qs {

class GroupDirectory;
class QuestionSession;
class ScoreRecorder;

// A row of sttx for the round selector.
struct ConsoleRound
{
    QString name;            // sttx
    QString category;        // lb
    QString points;          // fz
    QString answerTime;      // dtsj
    double scoreRatio = 1.0; // jfb
};

// What the console's big clock tells the hall; each state has its own look.
enum class ConsoleClock {
    Idle,        // set, not running
    Countdown,   // "3, 2, 1" before buzzing opens
    Open,        // buzzing open, its window running
    Running,     // the answer time running
    LastSeconds, // ten seconds or less left on a running clock
    TimeUp,      // "时间到"
};

// Who the console names under its clock.
enum class ConsolePick {
    None,
    Winner, // an accepted buzz
    Foul,   // an early press judged or called
};

class BuzzerConsole : public QObject
{
    Q_OBJECT
public:
    BuzzerConsole(QuestionSession &session, ScoreRecorder &recorder, GroupDirectory &groups, QObject *parent = nullptr);

    // Builds the grid from element "抢答器" (module "1010") in a bar of
    // `barWidth`; scores are groupname.FenShu as plain decimals.
    void buildGrid(const TShuXing &element, int barWidth);
    const QList<ConsoleCell> &cells() const { return m_cells; }
    QString scoreText(int group) const { return m_scores.value(group); }

    // ComboBox2: the rounds of categories 0-8; the first is selected without
    // being applied.
    void setRounds(const QList<ConsoleRound> &rounds);
    const QList<ConsoleRound> &rounds() const { return m_rounds; }
    int currentRound() const { return m_currentRound; }
    // ComboBox2Change: the round becomes CurrentRound (name, category,
    // points, answer time, score ratio), the foul list is cleared and the
    // round prepared: category "4" runs the timer, "0" arms buzz-in, others
    // set up the answer timer.
    void selectRound(int index);

    // Applies the round shown in the selector if it was not applied yet: the
    // first round is shown from the start without being chosen, and "计时"
    // or "抢答" then work on it rather than on no round at all.
    void applyShownRound();
    bool shownRoundApplied() const { return m_appliedRound == m_currentRound && m_currentRound >= 0; }

    // A click on a number of the grid.
    void selectContestant(int group);
    // Label5 "计时": the timer shows instead of the score.
    void timingClicked();
    // Label6 "暂停": switches the timer unless it shows "时间到" or "00:00".
    void pauseClicked();

    QString numberText() const { return m_number; }           // Label4
    QString scoreLabelText() const { return m_score; }        // Label3
    bool scoreLabelVisible() const { return m_scoreVisible; } // Label3 shown, Label1 hidden
    ConsoleClock clockState() const { return m_clock; }
    ConsolePick pick() const { return m_pick; }
    int pickedGroup() const { return m_pickedGroup; }
    // Seconds a running clock has left, when known.
    std::optional<int> secondsLeft() const;

signals:
    void changed();
    void gridScoreChanged(int group, const QString &score);

private:
    void showContestant(int group, ContestantEvent event);
    void updateClock();

    QuestionSession &m_session;
    ScoreRecorder &m_recorder;
    GroupDirectory &m_groups;
    QList<ConsoleCell> m_cells;
    QMap<int, QString> m_scores;
    QList<ConsoleRound> m_rounds;
    int m_currentRound = -1;
    int m_appliedRound = -1;
    ConsoleClock m_clock = ConsoleClock::Idle;
    ConsolePick m_pick = ConsolePick::None;
    int m_pickedGroup = 0;
    QString m_number;
    QString m_score;
    bool m_scoreVisible = false;
};

} // namespace qs
