#pragma once
// The buzz-in view of the question screen, a thin view over the session's
// signals: the timer panel (P_QDJSTS) with its label (Lbl_PPTQDH) in the
// number, time or prompt style of settings section HJ_JM (ready count,
// time, the winning or fouling contestant's number, "时间到"), the foul list
// (six slots) and the two link lamps (Shape1, Shape2).
#include <QObject>

class QFrame;
class QLabel;
class QWidget;

namespace qs {

class QuestionLinks;
class QuestionSession;
class ProgramFolder;
class Settings;
struct TimerLabel;

class BuzzPanel : public QObject
{
    Q_OBJECT
public:
    BuzzPanel(QWidget *stage, const Settings &settings, const ProgramFolder &folder, QuestionSession &session,
              QuestionLinks *links, QObject *parent = nullptr);

    QFrame *timerPanel() const { return m_panel; }
    QLabel *timerLabel() const { return m_label; }
    QFrame *linkLamp() const { return m_linkLamp; }
    QFrame *deviceLamp() const { return m_deviceLamp; }
    QLabel *foulList() const { return m_fouls; }

private:
    void showLabel(const TimerLabel &label);
    void showFouls();
    void showLamps();

    QuestionSession &m_session;
    QuestionLinks *m_links;
    QFrame *m_panel = nullptr;
    QLabel *m_label = nullptr;
    QLabel *m_fouls = nullptr;
    QFrame *m_linkLamp = nullptr;
    QFrame *m_deviceLamp = nullptr;
    struct Style
    {
        QString font;
        int sizePt = 66;
        int color = 0xFF;
    };
    Style m_styles[3];
    bool m_bold = true;
};

// The score panel (P_XianFen): "n号台" and "成绩：…", or a foul.
class ScorePanelView : public QObject
{
    Q_OBJECT
public:
    ScorePanelView(QWidget *stage, QuestionSession &session, const Settings &settings, QObject *parent = nullptr);
    QFrame *panel() const { return m_panel; }
    QLabel *line1() const { return m_line1; }
    QLabel *line2() const { return m_line2; }

private:
    void layoutLines();

    QFrame *m_panel = nullptr;
    QLabel *m_line1 = nullptr;
    QLabel *m_line2 = nullptr;
};

} // namespace qs
