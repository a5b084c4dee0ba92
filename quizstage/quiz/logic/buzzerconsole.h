#pragma once
// The buzzer console ("抢答器" mode of the question screen) as data: the
// contestant grid with numbers and scores, the round selector, the number
// label (Label4), the score label (Label3) and which of the score and timer
// labels shows. Buzz-in, timing and scoring go through the QuestionSession,
// whose CurrentRound.ScreenMode is "抢答器".
#include "consolelayout.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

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

    // A click on a number of the grid.
    void selectContestant(int group);
    // Label5 "计时": the timer shows instead of the score.
    void timingClicked();
    // Label6 "暂停": switches the timer unless it shows "时间到" or "00:00".
    void pauseClicked();

    QString numberText() const { return m_number; }           // Label4
    QString scoreLabelText() const { return m_score; }        // Label3
    bool scoreLabelVisible() const { return m_scoreVisible; } // Label3 shown, Label1 hidden

signals:
    void changed();
    void gridScoreChanged(int group, const QString &score);

private:
    void showContestant(int group);

    QuestionSession &m_session;
    ScoreRecorder &m_recorder;
    GroupDirectory &m_groups;
    QList<ConsoleCell> m_cells;
    QMap<int, QString> m_scores;
    QList<ConsoleRound> m_rounds;
    int m_currentRound = -1;
    QString m_number;
    QString m_score;
    bool m_scoreVisible = false;
};

} // namespace qs
