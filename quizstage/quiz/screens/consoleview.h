#pragma once
// The buzzer console ("抢答器" mode of the question screen), a view over
// BuzzerConsole and the session: Panel5 over the whole stage with its
// background, the timer (Label1), the contestant's number (Label4) and score
// (Label3), and the control bar (RzPanel1) with the captions "计时" … "复位",
// the round selector (ComboBox2), the contestant box (ComboBox3, "全选" for
// all groups), the points box (Label2) and the contestant grid. The stage
// look: the chosen round on a cream band, who won (number and group name)
// or fouled on a card of its own, the clock on a frame that changes with
// its state, the control bar on dark glass.
#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSqlDatabase;
class QWidget;

namespace qs {

class BuzzerConsole;
class GroupDirectory;
class ProgramFolder;
class QuestionSession;
class ScoreRecorder;
class Settings;
class StageLabel;
class StagePanel;
struct TimerLabel;

class ConsoleView : public QObject
{
    Q_OBJECT
public:
    using CommandSink = std::function<void(const QString &command)>;

    // `runCommand` takes "预备", "违例", "加分", "减分", "复位" (the screen's
    // RunCommand).
    ConsoleView(QWidget *stage, QSqlDatabase db, const Settings &settings, const ProgramFolder &folder, QuestionSession &session,
                ScoreRecorder &recorder, GroupDirectory &groups, CommandSink runCommand, QObject *parent = nullptr);
    ~ConsoleView() override;

    BuzzerConsole &console() const { return *m_console; }
    QFrame *panel() const { return m_panel; }
    QLabel *timerLabel() const { return m_timer; }            // Label1
    QLabel *numberLabel() const { return m_number; }          // Label4
    QLabel *scoreLabel() const { return m_score; }            // Label3
    QComboBox *roundBox() const { return m_rounds; }          // ComboBox2
    QComboBox *contestantBox() const { return m_contestant; } // ComboBox3
    QLineEdit *pointsBox() const { return m_points; }         // Label2
    QList<StageLabel *> captions() const { return m_captions; }
    // The grid: number and score label of each group, in cell order.
    QList<QLabel *> gridNumbers() const { return m_gridNumbers; }
    QList<QLabel *> gridScores() const { return m_gridScores; }
    StagePanel *controlBar() const { return m_bar; } // RzPanel1
    StagePanel *clockPanel() const { return m_clockPanel; }
    StagePanel *pickPanel() const { return m_pickPanel; } // who won or fouled
    QLabel *pickLabel() const { return m_pickText; }      // group name, or "犯规"
    QLabel *roundLabel() const { return m_roundText; }    // the chosen round

    // The control bar shows while the pointer is in its band (from its top
    // to the bottom of the stage) and hides otherwise.
    void setPointerY(int stageY);

private:
    void buildBar(QSqlDatabase db, const Settings &settings, const ProgramFolder &folder);
    void buildGrid(QSqlDatabase db);
    void fillRounds(QSqlDatabase db);
    void showTimerLabel(const TimerLabel &label);
    void refresh();
    void showClockState();
    void fitBig(QLabel *label);

    QuestionSession &m_session;
    std::unique_ptr<BuzzerConsole> m_console;
    CommandSink m_runCommand;
    QFrame *m_panel = nullptr;
    StagePanel *m_bar = nullptr;
    StagePanel *m_clockPanel = nullptr;
    StagePanel *m_pickPanel = nullptr;
    StagePanel *m_roundBand = nullptr;
    QLabel *m_pickText = nullptr;
    QLabel *m_roundText = nullptr;
    QMap<int, QString> m_groupNames;
    QColor m_timerColor;
    QColor m_scoreColor;
    QLabel *m_timer = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_score = nullptr;
    QComboBox *m_rounds = nullptr;
    QComboBox *m_contestant = nullptr;
    QLineEdit *m_points = nullptr;
    QList<StageLabel *> m_captions;
    QList<QLabel *> m_gridNumbers;
    QList<QLabel *> m_gridScores;
    int m_numberSizePt = 40;
    int m_timerSizePt = 100;
    int m_scoreSizePt = 100;
};

} // namespace qs
