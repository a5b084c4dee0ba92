// The judges' scoring screens on the demo contest, offscreen: the scoring
// round's panels and menu, scores arriving from stand-in keypads, the
// score display, a group's sheet and the judge introduction.
#include "judging/screens/judgedisplayscreen.h"
#include "judging/screens/judgeintroscreen.h"
#include "judging/screens/judgingscreen.h"
#include "judging/screens/judgingscreens.h"
#include "judging/screens/scoresheetscreen.h"

#include "judging/logic/judginglinks.h"

#include "core/clock/monotonicclock.h"
#include "core/testsupport/stagehome.h"
#include "core/ui/launcher.h"
#include "core/ui/stagelabel.h"
#include "input/linkfactory.h"
#include "input/udpdatagrams.h"

#include <QSqlQuery>
#include <QTest>

using namespace qs;
using qs::test::StageHome;

namespace {
// Returns the first column of the first row. A failed query or an empty result gives an invalid
// QVariant, which the tests use to read back what a screen stored.
QVariant valueOf(StageHome &home, const QString &sql)
{
    QSqlQuery q(home.db());
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// The module name that every TF_BS test prepares with.
const QString kModule = QStringLiteral("演唱比赛");

// Score i goes to keypad 101 + i, then the judges view is refreshed once. Example: {9, 8} gives
// keypad 101 a 9 and keypad 102 an 8.
void scoreAll(TF_BS &screen, const QList<double> &scores)
{
    for (int i = 0; i < scores.size(); ++i)
        screen.panel().takeKeypadScore(101 + i, scores[i]);
    screen.refreshJudges();
}
} // namespace

class TestJudgingScreens : public QObject
{
    Q_OBJECT

private slots:
    void registersEveryCode();
    void noGroupsClosesWithAMessage();
    void menuSwitchesPanels();
    void averageShowsFiveLinesAndStores();
    void tooFewJudgesIsTold();
    void menuBandFallsBackToThePanel();
    void udpDigitsReachTheLabel();
    void keypadPortTakenIsANotice();
    void displayShowsHighestWithDropCountZero();
    void sheetWithoutRows();
    void introductionWithoutJudges();
    void introductionWithMoreJudgesThanButtons();
};

// Registration must succeed, and the launcher must then know each of the four codes listed.
void TestJudgingScreens::registersEveryCode()
{
    StageHome home(StageHome::Rows::Demo);
    home.open();
    QVERIFY(registerJudgingScreens(home.context->launcher));
    for (ScreenCode c :
         {ScreenCode::JudgesScoring, ScreenCode::JudgeScoreDisplay, ScreenCode::ScoreDisplay, ScreenCode::JudgeIntroduction})
        QVERIFY(home.context->launcher.hasCode(c));
}

// With groupname emptied before open, prepare fails and the dialogs record "没有选手！".
void TestJudgingScreens::noGroupsClosesWithAMessage()
{
    StageHome home(StageHome::Rows::Demo);
    QVERIFY(home.exec(QStringLiteral("DELETE FROM groupname")));
    home.open();
    TF_BS screen(*home.context);
    QVERIFY(!screen.prepare(kModule));
    QVERIFY(home.dialogs.said(QStringLiteral("没有选手！")));
}

void TestJudgingScreens::menuSwitchesPanels()
{
    StageHome home(StageHome::Rows::Demo);
    home.open();
    ManualClock clock;
    // The manual clock makes the timer move only when advanceMs is called.
    TF_BS screen(*home.context, &clock);
    QVERIFY(screen.prepare(kModule));
    QCOMPARE(screen.round(), QStringLiteral("才艺展示"));
    screen.selectGroup(2);
    QVERIFY(screen.description().contains(QStringLiteral("快板")));
    QVERIFY(screen.panel().isAccepting());
    screen.menuClick(QStringLiteral("计时"));
    QCOMPARE(screen.timerText(), QStringLiteral("00:00"));
    // After 2000 ms and a poll, the timer text reads "00:02". "评分" then shows the judges and stops
    // the timer.
    clock.advanceMs(2000);
    screen.timer().poll();
    QCOMPARE(screen.timerText(), QStringLiteral("00:02"));
    screen.menuClick(QStringLiteral("评分"));
    QVERIFY(screen.judgesShown());
    QVERIFY(!screen.timer().isRunning());
    scoreAll(screen, {9, 8});
    // Judge 1's score of 9 is shown with three decimals.
    QCOMPARE(screen.judgesView().scoreLabel(1)->text(), QStringLiteral("9.000"));
    // "最后得分" hides the judges and lists the groups, starting with group 2. "复位" leaves that list
    // non-empty.
    screen.menuClick(QStringLiteral("最后得分"));
    QVERIFY(!screen.judgesShown());
    QCOMPARE(screen.finalLines().first(), QStringLiteral("2号\t蓝天卫士队"));
    screen.menuClick(QStringLiteral("复位"));
    QVERIFY(screen.finalLines().size() > 0);
}

void TestJudgingScreens::averageShowsFiveLinesAndStores()
{
    StageHome home(StageHome::Rows::Demo);
    QVERIFY(home.exec(QStringLiteral("UPDATE admin SET QLT = 1")));
    home.open();
    TF_BS screen(*home.context);
    QVERIFY(screen.prepare(kModule));
    screen.selectGroup(1);
    screen.menuClick(QStringLiteral("评分"));
    // With QLT = 1, the expected 8.60 is the mean of the three middle scores, (9.0 + 8.8 + 8.0) /
    // 3. The same value is stored in FenShu for group 1, compared within 1e-5.
    scoreAll(screen, {9.5, 9.0, 8.8, 8.0, 7.0});
    screen.menuClick(QStringLiteral("最高分"));
    QCOMPARE(screen.resultLines(), (QStringList {"最高分", "9.500"}));
    screen.menuClick(QStringLiteral("平均分"));
    QCOMPARE(screen.resultLines(), (QStringList {"1号", "红星安全队", "才艺展示", "评委平均分", "8.60"}));
    QVERIFY(qAbs(valueOf(home, QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = 1")).toDouble() - 8.6) < 1e-5);
}

void TestJudgingScreens::tooFewJudgesIsTold()
{
    StageHome home(StageHome::Rows::Demo);
    // With QLT = 2 and four scores, "平均分" gives only the notice "评委打分人数不够！". No message box
    // appears and the result stays empty.
    QVERIFY(home.exec(QStringLiteral("UPDATE admin SET QLT = 2")));
    home.open();
    TF_BS screen(*home.context);
    QVERIFY(screen.prepare(kModule));
    screen.selectGroup(1);
    screen.menuClick(QStringLiteral("评分"));
    scoreAll(screen, {9, 8, 7, 6});
    screen.menuClick(QStringLiteral("平均分"));
    QCOMPARE(home.dialogs.texts(QStringLiteral("notice")), QStringList {QStringLiteral("评委打分人数不够！")});
    QVERIFY(home.dialogs.boxes().isEmpty());
    QVERIFY(screen.resultLines().isEmpty());
}

void TestJudgingScreens::menuBandFallsBackToThePanel()
{
    StageHome home(StageHome::Rows::Demo);
    // A panel that reaches the bottom edge leaves no band between its top
    // and 768 minus its height.
    QVERIFY(home.exec(QStringLiteral("UPDATE SX SET TOP = 600, HEIGHT = 168 WHERE GNMK = '10' AND SXName = '菜单面板'")));
    home.open();
    TF_BS screen(*home.context);
    QVERIFY(screen.prepare(kModule));
    // y 300 lies above the panel top of 600 and hides the menu; y 650 lies inside the panel and
    // shows it.
    screen.pointerAt(QPoint(500, 300));
    QVERIFY(!screen.isMenuShown());
    screen.pointerAt(QPoint(500, 650));
    QVERIFY(screen.isMenuShown());
}

void TestJudgingScreens::udpDigitsReachTheLabel()
{
    StageHome home(StageHome::Rows::Demo);
    // Setting the model "KTB-60A" makes prepare open a UDP link on kHandsetUdpPort through the
    // injected links.
    home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH"), QStringLiteral("KTB-60A"));
    home.open();
    FakeLinks links;
    home.context->setLinks(&links);
    TF_BS screen(*home.context);
    QVERIFY(screen.prepare(kModule));
    QVERIFY(links.udpAt(0));
    QCOMPARE(links.udpAt(0)->opens.value(0), kHandsetUdpPort);
    screen.selectGroup(3);
    screen.menuClick(QStringLiteral("评分"));
    QByteArray keys;
    QVERIFY(judgeKeysForText(QStringLiteral("9.5"), keys));
    // The digit keys for "9.5" sent from keypad 102 appear as "9.500" on judge label 2, just as
    // keypad 101 maps to label 1.
    links.udpAt(0)->inject(judgeDatagram(JudgeDatagram::Digits, 102, keys));
    QCOMPARE(screen.judgesView().scoreLabel(2)->text(), QStringLiteral("9.500"));
}

void TestJudgingScreens::keypadPortTakenIsANotice()
{
    StageHome home(StageHome::Rows::Demo);
    home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH"), QStringLiteral("KTB-60A"));
    home.open();
    FakeLinks links;
    // Opening the UDP link fails, yet prepare still succeeds. QTRY_VERIFY waits, because the
    // message may arrive after prepare returns.
    links.udpFailOpen = true;
    home.context->setLinks(&links);
    TF_BS screen(*home.context);
    QVERIFY(screen.prepare(kModule));
    QTRY_VERIFY(!home.dialogs.messages.empty());
}

void TestJudgingScreens::displayShowsHighestWithDropCountZero()
{
    StageHome home(StageHome::Rows::Demo);
    QVERIFY(home.exec(QStringLiteral("UPDATE admin SET QLT = 0")));
    home.open();
    TF_PF screen(*home.context);
    screen.prepare(QStringLiteral("才艺展示"), 2, QStringLiteral("评委打分"));
    // Keypads 101 to 104 send 6, 7, 8 and 9. With QLT = 0 all four count: the highest is 9.000 and
    // the average is 30 / 4 = 7.50. The 7.5 is stored in FS of XS_BSXM for group 2 and 才艺展示.
    for (int j = 1; j <= 4; ++j)
        screen.panel().takeDigits(100 + j, QString::number(5 + j));
    screen.menuClick(QStringLiteral("最高分"));
    QCOMPARE(screen.resultLines(), (QStringList {"最高分", "9.000"}));
    screen.menuClick(QStringLiteral("平均得分"));
    QCOMPARE(screen.resultLines(), (QStringList {"才艺展示得分", "7.50"}));
    QCOMPARE(valueOf(home, QStringLiteral("SELECT FS FROM XS_BSXM WHERE bh1 = 2 AND bsxm = '才艺展示'")).toDouble(), 7.5);
    // On this screen y 740 shows the menu and y 400 hides it.
    screen.pointerAt(QPoint(500, 740));
    QVERIFY(screen.isMenuShown());
    screen.pointerAt(QPoint(500, 400));
    QVERIFY(!screen.isMenuShown());
}

void TestJudgingScreens::sheetWithoutRows()
{
    StageHome home(StageHome::Rows::Demo);
    // Group 4 has no XS_BSXM rows and a FenShu of 12. The sheet still has a first row valued 0.00
    // and ends with the final score "最后得分\t12.00".
    QVERIFY(home.exec(QStringLiteral("DELETE FROM XS_BSXM WHERE bh1 = 4")));
    QVERIFY(home.exec(QStringLiteral("UPDATE groupname SET FenShu = 12 WHERE groupno = 4")));
    home.open();
    TF_DF screen(*home.context);
    screen.prepare(4, QStringLiteral("成绩"));
    const QStringList lines = screen.sheetLines();
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines.first().section('\t', 1), QStringLiteral("0.00"));
    QCOMPARE(lines.last(), QStringLiteral("最后得分\t12.00"));
    // Switching to group 1 updates group() and shows its demo introduction.
    screen.showGroup(1);
    QCOMPARE(screen.group(), 1);
    QVERIFY(!screen.introduction().isEmpty());
}

void TestJudgingScreens::introductionWithoutJudges()
{
    StageHome home(StageHome::Rows::Demo);
    // With PingWei emptied there are no buttons, the introduction is empty and the photo stays
    // hidden.
    QVERIFY(home.exec(QStringLiteral("DELETE FROM PingWei")));
    home.open();
    TF_PWJS screen(*home.context);
    screen.prepare(QStringLiteral("评委"));
    QCOMPARE(screen.buttonCount(), 0);
    QVERIFY(screen.introduction().isEmpty());
    QVERIFY(!screen.photoShown());
}

void TestJudgingScreens::introductionWithMoreJudgesThanButtons()
{
    StageHome home(StageHome::Rows::Demo);
    // Ten judges, numbered 6 to 15, are added to the demo ones. Only 12 buttons are made, but
    // showJudge reaches judge 12 by number, and an unknown number leaves the shown introduction as
    // it was.
    for (int n = 6; n <= 15; ++n)
        QVERIFY(home.exec(QStringLiteral("INSERT INTO PingWei (BH, name, JIESHAO) VALUES (?, ?, ?)"),
                          {n, QStringLiteral("评委%1").arg(n), QStringLiteral("介绍%1").arg(n)}));
    home.open();
    TF_PWJS screen(*home.context);
    screen.prepare(QStringLiteral("评委"));
    QCOMPARE(screen.buttonCount(), 12);
    screen.showJudge(12);
    QCOMPARE(screen.introduction(), QStringLiteral("介绍12"));
    screen.showJudge(99); // no such judge: nothing changes
    QCOMPARE(screen.introduction(), QStringLiteral("介绍12"));
}

QTEST_MAIN(TestJudgingScreens)
#include "tst_judgingscreens.moc"
