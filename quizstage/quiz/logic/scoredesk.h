#pragma once
// The score decisions of the question screen: the score panel ("成绩", a
// foul shown by "违例"), and "加分"/"减分", which record the question's points
// times the round's score ratio for the contestant in the contestant box
// through the score routines, play their sound, show the new total and send
// it to the group's handset. In the buzzer console "加分"/"减分" update the
// contestant grid instead of the panel, for one group or for "全选" (all).
#include "buzzsettings.h"
#include "quizstate.h"

#include <QObject>
#include <QString>
#include <optional>

namespace qs {

class GroupDirectory;
class HandsetSender;
class ProgramFolder;
class QuestionTimer;
class ScoreRecorder;
class Sound;

// The score panel P_XianFen: "5号台" / "成绩：15.00", or a foul.
struct ScorePanel
{
    bool visible = false;
    QString line1;
    QString line2;
    bool foul = false; // a foul ("违规") rather than a score
    bool operator==(const ScorePanel &) const = default;
};

// How totals are formed and shown (admin row): ScoringMode and ScoreFormat.
struct ScoringRules
{
    int scoringMode = 0;                          // 0 sum, 1 average, 2 ratio sum
    QString scoreFormat = QStringLiteral("0.00"); // "0." + decimals zeros
};

enum class ScoreChange { Add, Deduct };

class ScoreDesk : public QObject
{
    Q_OBJECT
public:
    ScoreDesk(QuizStateRef state, ScoreRecorder &recorder, GroupDirectory &groups, HandsetSender &sender, QuestionTimer &timer,
              Sound &sound, const ProgramFolder &folder, QObject *parent = nullptr);

    void setSettings(const BuzzSettings &settings) { m_settings = settings; }
    void setRules(const ScoringRules &rules) { m_rules = rules; }
    const ScoringRules &rules() const { return m_rules; }

    const ScorePanel &panel() const { return m_panel; }
    void hidePanel();
    // Shows the panel as it is (category "5": the result table in its place).
    void showPanel();

    // The group's score on the panel: contestant box text -> "n号台" and
    // "成绩：" + total; sends it to the handset; stops the timer. A box naming
    // no group hides the panel.
    void showScore(const QString &contestant);
    // "违例": the box's text and "违规"; stops the timer.
    void showFoul(const QString &contestant);
    // "成绩".
    void scoreCommand(const QString &contestant);
    // "加分"/"减分" on the question screen (modes "NOT" and "PPT").
    void changeScore(ScoreChange change, const QString &contestant, const QString &points);
    // "加分"/"减分" in the buzzer console: `contestant` is a group number or
    // "全选" (every group in turn). Each updated group's total is announced
    // through groupTotalChanged.
    void changeConsoleScore(ScoreChange change, const QString &contestant, const QString &points);

    // A total as the stage shows it (ScoreFormat).
    QString formatTotal(double total) const;
    static QString allGroupsText() { return QStringLiteral("全选"); }

signals:
    void panelChanged(const qs::ScorePanel &panel);
    // A group's new total after "加分"/"减分", in ScoreFormat.
    void groupTotalChanged(int group, const QString &total);
    // A change was not recorded (the score routine failed, or the points
    // are beyond what a total may hold): `message` says what and why, for
    // the operator. The total shown stays the stored one.
    void recordFailed(int group, const QString &message);

private:
    enum class Origin { Panel, ScoreChange };
    void showScore(const QString &contestant, Origin origin);
    void setPanel(const ScorePanel &panel);
    // Records points x ratio when the category and scoring mode call for it.
    void record(int group, ScoreChange change, const QString &points);
    void playChangeSound(ScoreChange change);
    // Categories "1" and "8": a change ends the timing.
    void stopTimerAfterChange();
    std::optional<int> groupNumber(const QString &contestant) const;
    QString category() const;

    QuizStateRef m_state;
    ScoreRecorder &m_recorder;
    GroupDirectory &m_groups;
    HandsetSender &m_sender;
    QuestionTimer &m_timer;
    Sound &m_sound;
    const ProgramFolder &m_folder;
    BuzzSettings m_settings;
    ScoringRules m_rules;
    ScorePanel m_panel;
};

// Points of the points box as a number; nullopt when it is not one or is
// beyond what a total may hold (kScoreLimit).
std::optional<double> pointsValue(const QString &points);

} // namespace qs
