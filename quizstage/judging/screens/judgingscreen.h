#pragma once
// TF_BS, the scoring round (screen code 10, "演唱比赛"): a group performs
// while its description shows, optionally timed; the judges score on their
// keypads ("KTB-60型评分器" through the keypad library, "KTB-60A" network
// keypads on UDP port 1234); the operator reveals the highest and lowest
// scores and stores the average or total as the group's round score.
// Everything is run from the menu panel at the bottom (group numbers,
// menu captions, the round list); Esc closes.
#include "judgesview.h"
#include "judging/logic/judgedrounds.h"
#include "judging/logic/judgepanel.h"
#include "judging/logic/judgingtimer.h"

#include "core/clock/monotonicclock.h"
#include "core/clock/scheduler.h"
#include "core/ui/stagescreen.h"

#include <memory>

class QComboBox;
class QTextBrowser;

namespace qs {

class JudgingLinks;
class PictureButton;
class StageLabel;
class StagePanel;

class TF_BS : public StageScreen
{
    Q_OBJECT
public:
    // Our own setting: [QS_JUDGING] QS_BLIND_SCORING=1 hides the judges'
    // scores ("已评") until every judge scored or "评分" is pressed again.
    static QString blindSection() { return QStringLiteral("QS_JUDGING"); }
    static QString blindKey() { return QStringLiteral("QS_BLIND_SCORING"); }
    static QString noGroupsMessage() { return QStringLiteral("没有选手！"); }

    explicit TF_BS(StageContext &context, MonotonicClock *clock = nullptr, QWidget *parent = nullptr);
    ~TF_BS() override;

    // Lays the screen out for the function module; false (after telling
    // the operator) when there is no group.
    bool prepare(const QString &functionName);
    int inp(const QString &functionName);

    // The menu: "返回", "复位", "计时", "评分", "最高分", "最低分", "平均分",
    // "总分", "成绩", "分数", "最后得分".
    void menuClick(const QString &caption);
    void selectGroup(int group);
    void chooseRound(const QString &round);
    // The judges' labels follow the panel (after scores arrived).
    void refreshJudges();

    JudgePanel &panel() { return *m_panel; }
    JudgingTimer &timer() { return *m_timer; }
    JudgingLinks *links() const { return m_links.get(); }
    const JudgesView &judgesView() const { return m_judgesView; }
    QString round() const { return m_round; }
    bool isMenuShown() const;
    // Keeps the menu panel up whatever the pointer does (the tour's pictures).
    void pinMenu(bool pinned);
    QStringList resultLines() const;
    QStringList finalLines() const;
    QString timerText() const;
    bool judgesShown() const;
    QString description() const;
    void pointerAt(const QPoint &stagePos) override;

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void buildMenu();
    void showOnly(QWidget *panel);
    void showStoredScores();
    void showResult(const QString &caption);
    void showResultsPanel();
    void toggleFinalPanel();
    void showTimer();
    void showDescription();

    ElapsedMonotonicClock m_ownClock;
    QtScheduler m_scheduler;
    std::unique_ptr<JudgePanel> m_panel;
    std::unique_ptr<JudgedRounds> m_rounds;
    std::unique_ptr<JudgingTimer> m_timer;
    std::unique_ptr<JudgingLinks> m_links;
    MonotonicClock *m_clock;
    QString m_key = QStringLiteral("10");
    QString m_round;
    int m_category = 6;

    StagePanel *m_menu = nullptr;
    QRect m_menuBand;
    bool m_menuPinned = false;
    QComboBox *m_roundList = nullptr;
    QTextBrowser *m_description = nullptr;
    StagePanel *m_descriptionPanel = nullptr;
    StagePanel *m_timerPanel = nullptr;
    StageLabel *m_timerLabel = nullptr;
    StagePanel *m_judgesPanel = nullptr;
    JudgesView m_judgesView;
    StagePanel *m_resultPanel = nullptr;
    QList<StageLabel *> m_resultLines;
    QList<StageLabel *> m_valueLines;
    QLabel *m_resultPhoto = nullptr;
    bool m_photoSwitch = false;
    bool m_captionSwitch = false;
    int m_resultLineCount = 5;
    QList<StageLabel *> m_items;
    QList<StageLabel *> m_points;
    StagePanel *m_resultsPanel = nullptr;
    StagePanel *m_finalPanel = nullptr;
    QList<StageLabel *> m_finalLabels;
    QWidget *m_lamp = nullptr;
};

} // namespace qs
