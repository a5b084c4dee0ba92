/*
 * Adds the judging screens' tour stops. Each stop builds a screen for the stage context, sets up a
 * scene through the screen's public calls and runs the screen modally. The scene uses group 1,
 * sample scores, menu captions or a manual clock. The TF_BS and TF_PF stops hold a Scratch for
 * their whole run, so database writes made during the stop are rolled back when it returns.
 */
#include "judgingtour.h"

#include "judgedisplayscreen.h"
#include "judgeintroscreen.h"
#include "judgingscreen.h"
#include "scoresheetscreen.h"

#include "judging/logic/judgepanel.h"

#include "core/clock/monotonicclock.h"
#include "core/contestvalues.h"
#include "core/ui/stagetour.h"

#include <QSqlDatabase>

namespace qs {

namespace {

// Whatever a stop writes is rolled back when it ends.
class Scratch
{
public:
    explicit Scratch(StageContext &context)
        : m_db(context.db())
    {
        // If no transaction could be started, the destructor does nothing.
        m_open = m_db.transaction();
    }
    ~Scratch()
    {
        if (m_open)
            m_db.rollback();
    }

private:
    // QSqlDatabase is a handle to the context's connection, so the transaction and rollback act on
    // that shared connection.
    QSqlDatabase m_db;
    bool m_open = false;
};

const QString kModule = QStringLiteral("演唱比赛");

// The demo's judges score group 1.
void scoreGroupOne(TF_BS &screen)
{
    screen.selectGroup(1);
    const QList<double> scores {9.5, 9.0, 8.8, 8.0, 7.0};
    // Judge i gets the i-th sample score through its keypad id, and judges beyond the fifth get
    // 8.5.
    for (int i = 0; i < screen.panel().judges().size(); ++i)
        screen.panel().takeKeypadScore(screen.panel().judges().at(i).keypadId.toInt(), scores.value(i, 8.5));
    // The labels are redrawn after the scores are taken.
    screen.refreshJudges();
}

} // namespace

void addJudgingTourStops(StageTour &tour)
{
    tour.add(QStringLiteral("40-judges-description"), [](StageContext &context) {
        Scratch scratch(context);
        TF_BS screen(context);
        // prepare fails, after telling the operator, when there are no groups.
        if (!screen.prepare(kModule))
            return;
        screen.selectGroup(1);
        screen.runModal();
    });
    tour.add(QStringLiteral("41-judges-panel"), [](StageContext &context) {
        Scratch scratch(context);
        TF_BS screen(context);
        if (!screen.prepare(kModule))
            return;
        scoreGroupOne(screen);
        // "评分" brings up the judges' panel with the scores just taken, and pinning keeps the menu
        // visible whatever the pointer does.
        screen.menuClick(QStringLiteral("评分"));
        screen.pinMenu(true);
        screen.runModal();
    });
    tour.add(QStringLiteral("42-judges-result"), [](StageContext &context) {
        Scratch scratch(context);
        TF_BS screen(context);
        if (!screen.prepare(kModule))
            return;
        scoreGroupOne(screen);
        screen.menuClick(QStringLiteral("评分"));
        // "平均分" acts only while the judges show, which is why "评分" comes first.
        screen.menuClick(QStringLiteral("平均分"));
        screen.runModal();
    });
    tour.add(QStringLiteral("42-judges-timer"), [](StageContext &context) {
        Scratch scratch(context);
        ManualClock clock;
        TF_BS screen(context, &clock);
        if (!screen.prepare(kModule))
            return;
        screen.menuClick(QStringLiteral("计时"));
        // The manual clock is moved on 12 s and the timer polled, so the stop shows the running
        // timer without real waiting.
        clock.advanceMs(12000);
        screen.timer().poll();
        screen.runModal();
    });
    tour.add(QStringLiteral("43-judges-final"), [](StageContext &context) {
        Scratch scratch(context);
        TF_BS screen(context);
        if (!screen.prepare(kModule))
            return;
        scoreGroupOne(screen);
        screen.menuClick(QStringLiteral("评分"));
        screen.menuClick(QStringLiteral("平均分"));
        // The final sheet is opened after the average has been stored for the round.
        screen.menuClick(QStringLiteral("最后得分"));
        screen.runModal();
    });
    tour.add(QStringLiteral("44-judges-display"), [](StageContext &context) {
        Scratch scratch(context);
        TF_PF screen(context);
        screen.prepare(QStringLiteral("才艺展示"), 2, QStringLiteral("评委打分"));
        const QStringList digits {"9.5", "9", "8.5", "8", "9.2"};
        for (int i = 0; i < screen.panel().judges().size(); ++i)
            screen.panel().takeDigits(screen.panel().judges().at(i).keypadId.toInt(), digits.value(i, QStringLiteral("8")));
        screen.refreshJudges();
        screen.menuClick(QStringLiteral("最高分"));
        screen.pointerAt(QPoint(512, 740));
        screen.runModal();
    });
    tour.add(QStringLiteral("45-score-display"), [](StageContext &context) {
        TF_DF screen(context);
        screen.prepare(1, QStringLiteral("成绩"));
        screen.runModal();
    });
    // Both scoring previews point at the judges' panel stop.
    tour.addPreview(QStringLiteral("scoring-1"), QStringLiteral("41-judges-panel"));
    tour.addPreview(QStringLiteral("scoring-2"), QStringLiteral("41-judges-panel"));
    tour.addPreview(QStringLiteral("score-display"), QStringLiteral("45-score-display"));
    tour.add(QStringLiteral("46-judge-intro"), [](StageContext &context) {
        TF_PWJS screen(context);
        screen.prepare(QStringLiteral("评委"));
        screen.runModal();
    });
}

} // namespace qs
