#pragma once
// The buzz-in view of the question screen, a thin view over the session's
// signals: the timer disc (P_QDJSTS with Lbl_PPTQDH) in the look of the
// moment and the number, time or prompt style of settings section HJ_JM
// (ready count, time, the winning or fouling contestant's number with the
// group's name or "犯规", "时间到"), the foul list (six slots) on its card,
// and the two link lamps (Shape1 "连接", Shape2 "设备").
#include <QFont>
#include <QObject>
#include <functional>

class QLabel;
class QWidget;

namespace qs {

class BuzzLookTracker;
class PortLamp;
class QuestionLinks;
class QuestionSession;
class ProgramFolder;
class Settings;
class StageLabel;
class StagePanel;
class TimerDisc;

class BuzzPanel : public QObject
{
    Q_OBJECT
public:
    // `groupName` gives a group's name by number, for the winner's disc.
    BuzzPanel(QWidget *stage, const Settings &settings, const ProgramFolder &folder, QuestionSession &session,
              QuestionLinks *links, std::function<QString(int)> groupName = {}, QObject *parent = nullptr);
    ~BuzzPanel() override;

    TimerDisc *timerPanel() const { return m_disc; }
    QLabel *timerLabel() const;
    const BuzzLookTracker &look() const { return *m_look; }
    PortLamp *linkLamp() const { return m_linkLamp; }
    PortLamp *deviceLamp() const { return m_deviceLamp; }
    // The numbers of the foul list, on their card (foulCard).
    QLabel *foulList() const { return m_fouls; }
    StagePanel *foulCard() const { return m_foulCard; }

private:
    void showFouls();
    void showLamps();

    QuestionSession &m_session;
    QuestionLinks *m_links;
    BuzzLookTracker *m_look = nullptr;
    TimerDisc *m_disc = nullptr;
    StagePanel *m_foulCard = nullptr;
    QLabel *m_fouls = nullptr;
    PortLamp *m_linkLamp = nullptr;
    PortLamp *m_deviceLamp = nullptr;
};

// The score panel (P_XianFen): "n号台" and "成绩：…", or a foul, on a
// stage frame.
class ScorePanelView : public QObject
{
    Q_OBJECT
public:
    ScorePanelView(QWidget *stage, QuestionSession &session, const Settings &settings, QObject *parent = nullptr);
    StagePanel *panel() const { return m_panel; }
    QLabel *line1() const;
    QLabel *line2() const;

private:
    void layoutLines();

    StagePanel *m_panel = nullptr;
    StageLabel *m_line1 = nullptr;
    StageLabel *m_line2 = nullptr;
    QFont m_base;
    int m_color = 0;
};

} // namespace qs
