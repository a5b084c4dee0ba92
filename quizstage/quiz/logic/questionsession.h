#pragma once
// The question screen's buzz-in, timing and scoring logic in one place, for
// the screen (TF_STN) to drive and render. It owns the parts and routes the
// screen's commands and the hardware's input to them:
//
//   timer()      QuestionTimer   the one-second timer, its label and panel
//   buzz()       BuzzInMachine   BuzzPhase, presses, fouls, answer timing
//   scores()     ScoreDesk       score panel, "加分"/"减分"/"成绩"
//   allAnswer()  AllAnswerRound  keypad answers of category "5", result table
//   sender()     HandsetSender   scores to handsets, 600 ms apart
//   buzzerReset() BuzzerReset    reset frames to the wired buzzers
//
// It is the content flow's QuestionControl: clearFouls() ... close() are the
// seam the flow calls. CurrentRound, BuzzPhase and AllAnswer are the data module's
// (QuizStateRef): the flow and this logic change them in turn.
#include "allanswerround.h"
#include "buzzsettings.h"
#include "pressorder.h"
#include "questioncontrol.h"
#include "quizstate.h"
#include "scoredesk.h"

#include <QObject>
#include <QString>
#include <memory>

namespace qs {

class BuzzHardware;
class BuzzInMachine;
class BuzzerReset;
class Dialogs;
class GroupDirectory;
class HandsetSender;
class MonotonicClock;
class ProgramFolder;
class QuestionTimer;
class Scheduler;
class ScoreRecorder;
class Sound;

struct QuestionServices
{
    MonotonicClock &clock;
    Scheduler &scheduler;
    Sound &sound;
    BuzzHardware &hardware;
    ScoreRecorder &recorder;
    GroupDirectory &groups;
    Dialogs &dialogs;
    const ProgramFolder &folder;
};

struct QuestionConfig
{
    BuzzSettings buzz;                                    // from ShengYin
    ScoringRules scoring;                                 // ScoringMode, ScoreFormat
    ChoiceDisplay choiceDisplay = ChoiceDisplay::Letters; // HJ_JM_ST_FS_XSFS
    bool deductWrong = false;                             // "View" of element "共答选手编号" (module "26")
};

class QuestionSession : public QObject, public QuestionControl
{
    Q_OBJECT
public:
    QuestionSession(const QuestionServices &services, QuizStateRef state, const QuestionConfig &config,
                    QObject *parent = nullptr);
    ~QuestionSession() override;

    void setConfig(const QuestionConfig &config);
    const QuestionConfig &config() const { return m_config; }

    QuestionTimer &timer() { return *m_timer; }
    BuzzInMachine &buzz() { return *m_buzz; }
    ScoreDesk &scores() { return *m_scores; }
    AllAnswerRound &allAnswer() { return *m_allAnswer; }
    HandsetSender &sender() { return *m_sender; }
    BuzzerReset &buzzerReset() { return *m_buzzerReset; }
    // The presses of the current question, in the order taken.
    const PressOrder &pressOrder() const { return m_presses; }
    // Where each question's press order is logged (empty: not logged).
    void setPressLog(const QString &file) { m_pressLog = file; }

    // The contestant box (ComboBox1; ComboBox3 in the console, where it may
    // read "全选"): the group "加分"/"减分"/"成绩" apply to. The buzz-in logic
    // sets it; the screen forwards the operator's edits.
    QString contestant() const { return m_contestant; }
    void setContestant(const QString &contestant);
    // The points box (ME4; Label2 in the console).
    QString points() const { return m_points; }
    void setPoints(const QString &points);

    bool consoleMode() const;
    QuizStateRef state() const { return m_state; }

    // --- the content flow's seam (QuestionControl) ---
    void clearFouls() override;
    void prepareBuzzIn() override;
    void prepareAnswerTimer() override;
    void startQuickAnswer() override;
    void stopTimer() override;
    void hideTimerPanel() override;
    void hideScorePanel() override;
    void resetAllAnswer() override;
    void judgeAllAnswers() override;
    // "预备", "计时", "计时暂停", "成绩", "加分", "减分", "违例"; false for
    // any other command.
    bool runCommand(const QString &command) override;
    void close() override;
    QString pressOrderText() const override { return m_presses.text(); }

    // --- input, on this object's thread, in arrival order ---
    // A decoded press of the wired buzzers (contestant number, or the host's
    // unit number).
    void serialPress(int number);
    // Keypad record '7' from hardware number `handsetId`; looked up in the
    // group list, ignored when no group has that handset.
    void keypadBuzz(int handsetId);
    // Keypad record '5' with the keys pressed ("AB").
    void keypadAnswer(int handsetId, const QString &keys);
    // Keypad record '8' with status '1'.
    void keypadConfirmed(int unit, double value);
    // FormActivate.
    void activated() override;

signals:
    void contestantChanged(const QString &contestant);
    void pressOrderChanged();
    void pointsChanged(const QString &points);

private:
    void onContestantPicked(int group, int event);
    void takePress(int group, qint64 atMs, std::optional<PressVerdict> verdict);
    // Logs the question's press order and starts a new one.
    void closePressOrder();
    QString category() const;

    QuizStateRef m_state;
    QuestionConfig m_config;
    GroupDirectory &m_groups;
    MonotonicClock &m_clock;
    PressOrder m_presses;
    QString m_pressLog;
    QString m_pressQuestion;
    std::unique_ptr<QuestionTimer> m_timer;
    std::unique_ptr<BuzzInMachine> m_buzz;
    std::unique_ptr<HandsetSender> m_sender;
    std::unique_ptr<ScoreDesk> m_scores;
    std::unique_ptr<AllAnswerRound> m_allAnswer;
    std::unique_ptr<BuzzerReset> m_buzzerReset;
    QString m_contestant;
    QString m_points;
};

} // namespace qs
