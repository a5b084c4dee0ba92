// Scoring decisions: "加分"/"减分" with the round's ratio and the scoring
// mode, the score panel, the non-blocking 600 ms send sequence to handsets,
// keypad confirmations, and all-answer collection and judging.
#include "quizrig.h"

#include "quiz/logic/allanswerround.h"
#include "quiz/logic/handsetsender.h"

#include <QSignalSpy>
#include <QTest>

using namespace qs;

// Each test builds a QuizRig whose recorder, hardware log, dialogs, sounds and scheduler capture
// what the session does, so outcomes are read from those logs.
class TestScoring : public QObject
{
    Q_OBJECT

private slots:
    void addAndDeduct_data();
    void addAndDeduct();
    void contestantWithoutGroup();
    void scoreCommandShowsAndHides();
    void sendsFollowOneAnotherWithoutBlocking();
    void keypadConfirmation_data();
    void keypadConfirmation();
    void groupWithoutHandset();
    void allAnswerJudging_data();
    void allAnswerJudging();
    void allAnswerCollection();
    void allAnswerDigits();
    void failedRecordIsTold();
    void indicatorLayout_data();
    void indicatorLayout();
};

// When recorded, the amount is points times ratio: 10 × 1.5 = 15 is shown as "成绩：15.00", and a
// deduct of 10 × 1.0 shows -10.00. Scoring mode 1 in category 8 records 4 × 0.5 = 2. Scoring mode
// 2, category 6 and non-numeric points record nothing and keep 0.00, yet the sound still plays.
void TestScoring::addAndDeduct_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("scoringMode");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("points");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("sound");

    QTest::newRow("add 10 x 1.5") << "0" << 0 << "加分"
                                  << "10" << 1.5 << true << 15.0 << "成绩：15.00"
                                  << "加分.wav";
    QTest::newRow("deduct") << "1" << 0 << "减分"
                            << "10" << 1.0 << true << 10.0 << "成绩：-10.00"
                            << "减分.wav";
    QTest::newRow("averaged") << "8" << 1 << "加分"
                              << "4" << 0.5 << true << 2.0 << "成绩：2.00"
                              << "加分.wav";
    QTest::newRow("ratio sum records nothing") << "0" << 2 << "加分"
                                               << "10" << 1.0 << false << 0.0 << "成绩：0.00"
                                               << "加分.wav";
    QTest::newRow("category 6 records nothing") << "6" << 0 << "加分"
                                                << "10" << 1.0 << false << 0.0 << "成绩：0.00"
                                                << "加分.wav";
    QTest::newRow("points not a number") << "0" << 0 << "加分"
                                         << "ab" << 1.0 << false << 0.0 << "成绩：0.00"
                                         << "加分.wav";
}

// The answer timer is started first so the test can check that add and deduct stop it. The panel
// names the contestant as "5号台" with the resulting total.
void TestScoring::addAndDeduct()
{
    QFETCH(QString, category);
    QFETCH(int, scoringMode);
    QFETCH(QString, command);
    QFETCH(QString, points);
    QFETCH(double, ratio);
    QFETCH(bool, recorded);
    QFETCH(double, amount);
    QFETCH(QString, total);
    QFETCH(QString, sound);

    QuizRig r(rigSettings(), category);
    QuestionConfig c = r.session->config();
    c.scoring.scoringMode = scoringMode;
    r.session->setConfig(c);
    r.store.round.ScoreRatio = ratio;
    r.session->setContestant(QStringLiteral("5"));
    r.session->setPoints(points);
    r.session->prepareAnswerTimer();
    r.session->runCommand(QStringLiteral("计时"));
    QVERIFY(r.timer().isRunning());

    QVERIFY(r.session->runCommand(command));
    QCOMPARE(r.recorder.calls.size(), recorded ? 1 : 0);
    if (recorded) {
        const auto &call = r.recorder.calls.first();
        QCOMPARE(call.group, 5);
        QCOMPARE(call.roundName, QStringLiteral("抢答题"));
        QCOMPARE(call.category, category.toInt());
        QCOMPARE(call.subtract, command == QStringLiteral("减分"));
        QCOMPARE(call.amount, amount);
    }
    QCOMPARE(r.takeSounds(), QStringList {sound});
    QCOMPARE(r.session->scores().panel(), (ScorePanel {true, QStringLiteral("5号台"), total}));
    QVERIFY(!r.timer().isRunning());
}

// With an empty contestant box "加分" plays no sound. Contestant 99 gets the sound but no record,
// and the panel stays hidden even though showPanel was called earlier.
void TestScoring::contestantWithoutGroup()
{
    QuizRig r;
    r.session->scores().showPanel();
    r.session->setPoints(QStringLiteral("10"));
    r.session->runCommand(QStringLiteral("加分"));
    QVERIFY(r.sound.played.isEmpty()); // an empty box does nothing
    r.session->setContestant(QStringLiteral("99"));
    r.session->runCommand(QStringLiteral("加分"));
    QCOMPARE(r.takeSounds(), QStringList {QStringLiteral("加分.wav")});
    QVERIFY(r.recorder.calls.isEmpty());
    QVERIFY(!r.session->scores().panel().visible);
}

// A stored total of 12.345 shows with two decimals as 12.35. "成绩" stops the running timer, and
// category "1" keeps the timer panel hidden. A second "成绩" hides the score panel again.
void TestScoring::scoreCommandShowsAndHides()
{
    QuizRig r(rigSettings(), QStringLiteral("1"));
    r.recorder.totals[3] = 12.345;
    r.session->setContestant(QStringLiteral("3"));
    r.session->prepareAnswerTimer();
    r.session->runCommand(QStringLiteral("计时"));
    r.session->runCommand(QStringLiteral("成绩"));
    QCOMPARE(r.session->scores().panel(), (ScorePanel {true, QStringLiteral("3号台"), QStringLiteral("成绩：12.35")}));
    QVERIFY(!r.timer().isRunning());
    QVERIFY(!r.timer().panelVisible()); // category "1" hides the timer
    r.session->runCommand(QStringLiteral("成绩"));
    QVERIFY(!r.session->scores().panel().visible);
}

// "加分" for 5 and at once for 6 with KTB-50: every send waits 600 ms after
// the one before; the command itself returns without any.
void TestScoring::sendsFollowOneAnotherWithoutBlocking()
{
    // Both "加分" calls record at once, but neither sends before returning. Each send lands exactly
    // 600 ms after the one before: at 599 ms nothing has gone out, at 600 ms one more frame has.
    // Afterwards 6000 ms bring no resend and the sender is idle.
    QuizRig r;
    r.session->setPoints(QStringLiteral("10"));
    r.session->setContestant(QStringLiteral("5"));
    r.session->runCommand(QStringLiteral("加分"));
    r.session->setContestant(QStringLiteral("6"));
    r.session->runCommand(QStringLiteral("加分"));
    QCOMPARE(r.recorder.calls.size(), 2);
    QVERIFY(r.hardware.log.isEmpty());
    QVERIFY(!r.session->sender().idle());

    QStringList sent;
    for (int i = 0; i < 2; ++i) {
        r.scheduler.advanceMs(599);
        QCOMPARE(r.hardware.log.size(), i);
        r.scheduler.advanceMs(1);
        QCOMPARE(r.hardware.log.size(), i + 1);
    }
    // Each changed total is sent once.
    QCOMPARE(r.hardware.take(), (QStringList {"display 105 10", "display 106 10"}));
    r.scheduler.advanceMs(6000);
    QVERIFY(r.hardware.log.isEmpty());
    QVERIFY(r.session->sender().idle());
    QVERIFY(r.dialogs.messages.empty());
}

void TestScoring::keypadConfirmation_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("warnings");
    const QStringList warning {QStringLiteral("105号无硬件或发送数据失败!")};
    QTest::newRow("成绩, confirmed") << "成绩" << true << QStringList();
    QTest::newRow("成绩, no answer") << "成绩" << false << warning;
    // "加分" sends the new total once, its confirmation checked.
    QTest::newRow("加分, no answer") << "加分" << false << warning;
    QTest::newRow("加分, confirmed") << "加分" << true << QStringList();
}

// With keypad models set, one "keypad 105 …" frame goes out at once. A confirmation from 105
// within the next 600 ms suppresses the warning; without it the failure appears as a notice. The
// further 2000 ms prove there is no retry.
void TestScoring::keypadConfirmation()
{
    QFETCH(QString, command);
    QFETCH(bool, confirm);
    QFETCH(QStringList, warnings);

    BuzzSettings s = rigSettings();
    s.model = QStringLiteral("KTB-35型抢答器");
    s.votingModel = QStringLiteral("KTB-70表决器");
    QuizRig r(s);
    r.recorder.totals[5] = 20;
    r.session->setContestant(QStringLiteral("5"));
    r.session->setPoints(QStringLiteral("10"));
    r.session->runCommand(command);
    QCOMPARE(r.hardware.log.size(), 1);
    QVERIFY(r.hardware.log.first().startsWith(QStringLiteral("keypad 105 ")));
    r.hardware.log.clear();
    r.scheduler.advanceMs(300);
    if (confirm)
        r.session->keypadConfirmed(105, 30);
    r.scheduler.advanceMs(300);
    r.scheduler.advanceMs(2000);
    QVERIFY(r.hardware.log.isEmpty()); // sent once
    QCOMPARE(r.dialogs.texts(), warnings);
    for (const auto &m : r.dialogs.messages)
        QCOMPARE(m.kind, QStringLiteral("notice")); // the notice line, never a box
    QVERIFY(r.session->sender().idle());
}

// Group 5's handset id is cleared, so after 600 ms a notice with noDeviceMessage appears and no
// frame is sent. The panel is hidden before the second "成绩" because "成绩" toggles it; otherwise
// that call would only hide the panel and send nothing.
void TestScoring::groupWithoutHandset()
{
    QuizRig r;
    r.groups.list[4].handsetId.reset();
    r.session->setContestant(QStringLiteral("5"));
    r.session->runCommand(QStringLiteral("成绩"));
    r.scheduler.advanceMs(600);
    QCOMPARE(r.dialogs.texts(QStringLiteral("notice")), QStringList {HandsetSender::noDeviceMessage()});
    QVERIFY(r.hardware.log.isEmpty());

    // A port that takes no frame says the same.
    r.dialogs.messages.clear();
    r.hardware.serialOpen = false;
    r.session->hideScorePanel();
    r.session->setContestant(QStringLiteral("6"));
    r.session->runCommand(QStringLiteral("成绩"));
    r.scheduler.advanceMs(600);
    QCOMPARE(r.dialogs.texts(QStringLiteral("notice")), QStringList {QStringLiteral("该选手无设备！")});
}

// The correct answer is "AB" and the ratio is 1.5. Group 1 answers fully and gets 10 and a total
// of 15.0. Group 2's "A" and group 3's silence count as wrong, giving 0 or, with deductWrong, -10
// and -15.0. Zero points are not recorded, hence 1 call against 3.
void TestScoring::allAnswerJudging_data()
{
    QTest::addColumn<bool>("deductWrong");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<int>("recordCalls");
    QTest::newRow("wrong costs nothing") << false << QStringList {"10", "0", "0"} << QStringList {"15.0", "0.0", "0.0"} << 1;
    QTest::newRow("wrong costs the points") << true << QStringList {"10", "-10", "-10"} << QStringList {"15.0", "-15.0", "-15.0"}
                                            << 3;
}

// takeAnswer is given the timer label's text as the answer time. The table has a title column plus
// one column per group, so 4 columns for three groups. Judging hides the indicators, shows the
// score panel in their place, stops the timer and sets store.allAnswer to 1.
void TestScoring::allAnswerJudging()
{
    QFETCH(bool, deductWrong);
    QFETCH(QStringList, points);
    QFETCH(QStringList, totals);
    QFETCH(int, recordCalls);

    QuizRig r(rigSettings(), QStringLiteral("5"));
    r.groups = FixedGroupDirectory::numbered(3);
    QuestionConfig c = r.session->config();
    c.deductWrong = deductWrong;
    c.scoring.scoreFormat = QStringLiteral("0.0"); // totals as the contest formats scores, never "00"
    r.session->setConfig(c);
    r.store.round.AnswerText = QStringLiteral("AB");
    r.store.round.ScoreRatio = 1.5;
    r.session->resetAllAnswer();
    r.session->prepareAnswerTimer();
    r.session->runCommand(QStringLiteral("计时"));
    QVERIFY(r.session->allAnswer().indicatorsVisible());
    QVERIFY(r.session->allAnswer().takeAnswer(101, QStringLiteral("AB"), r.timer().label().text));
    r.session->keypadAnswer(102, QStringLiteral("A"));
    // group 3 sends nothing

    r.session->judgeAllAnswers();
    AllAnswerRound &a = r.session->allAnswer();
    QCOMPARE(a.columnCount(), 4);
    QStringList titles, shownPoints, shownTotals;
    for (int row = 0; row < AllAnswerRound::RowCount; ++row)
        titles << a.cell(row, 0);
    QCOMPARE(titles, (QStringList {"号台", "选项", "答案", "得分", "成绩"}));
    for (int q = 1; q <= 3; ++q) {
        QCOMPARE(a.cell(AllAnswerRound::GroupRow, q), QString::number(q));
        shownPoints << a.cell(AllAnswerRound::PointsRow, q);
        shownTotals << a.cell(AllAnswerRound::TotalRow, q);
    }
    QCOMPARE(a.cell(AllAnswerRound::ChoicesRow, 1), QStringLiteral("A\nB\n"));
    QCOMPARE(a.cell(AllAnswerRound::AnswerRow, 1), QStringLiteral("AB"));
    QCOMPARE(a.cell(AllAnswerRound::AnswerRow, 2), QString());
    QCOMPARE(shownPoints, points);
    QCOMPARE(shownTotals, totals);
    QCOMPARE(r.recorder.calls.size(), recordCalls);
    QCOMPARE(r.recorder.calls.first().amount, 15.0);
    QVERIFY(!a.indicatorsVisible());
    QVERIFY(r.session->scores().panel().visible); // the result table in its place
    QVERIFY(!r.timer().isRunning());
    QCOMPARE(r.store.allAnswer, 1);

    // "答案" again shows the same and records nothing more.
    r.session->judgeAllAnswers();
    QCOMPARE(r.recorder.calls.size(), recordCalls);
    QCOMPARE(a.cell(AllAnswerRound::PointsRow, 1), points.first());

    // A new question starts over.
    r.session->resetAllAnswer();
    QVERIFY(!a.judged());
    QCOMPARE(a.cell(AllAnswerRound::ChoicesRow, 1), QString());
}

// A change the score routine could not store is told to the operator with
// what was not recorded and why; the panel keeps the stored total.
void TestScoring::failedRecordIsTold()
{
    // The failing recorder leads to one warning naming group, round and the 10 × 1.5 = 15 not
    // stored. The panel keeps the stored 20.00 instead of 35.
    QuizRig r(rigSettings(), QStringLiteral("0"));
    r.recorder.totals[5] = 20;
    r.recorder.failing = true;
    r.store.round.ScoreRatio = 1.5;
    r.session->setContestant(QStringLiteral("5"));
    r.session->setPoints(QStringLiteral("10"));
    QVERIFY(r.session->runCommand(QStringLiteral("加分")));
    QCOMPARE(r.dialogs.messages.size(), size_t(1));
    QCOMPARE(r.dialogs.messages.front().kind, QStringLiteral("warning"));
    QCOMPARE(r.dialogs.messages.front().text,
             QStringLiteral("分数未记录：5号台「抢答题」加15分\n原因：数据库被占用\n显示的是数据库中保存的成绩。"));
    QCOMPARE(r.session->scores().panel(), (ScorePanel {true, QStringLiteral("5号台"), QStringLiteral("成绩：20.00")}));

    // Points beyond what a total may hold are not taken either.
    r.recorder.failing = false;
    // 1e308 × 1.5 exceeds the double range, so the deduct is refused with "超出范围" and reaches no
    // record call; calls stays at the 1 left by the failed add.
    r.session->setPoints(QStringLiteral("1e308"));
    QVERIFY(r.session->runCommand(QStringLiteral("减分")));
    QCOMPARE(r.recorder.calls.size(), 1);
    QCOMPARE(r.dialogs.messages.size(), size_t(2));
    QVERIFY(r.dialogs.messages.back().text.contains(QStringLiteral("超出范围")));

    // "答案" in an all-answer round: each group not recorded is told.
    QuizRig a(rigSettings(), QStringLiteral("5"));
    a.groups = FixedGroupDirectory::numbered(2);
    a.recorder.failing = true;
    a.store.round.AnswerText = QStringLiteral("A");
    a.session->resetAllAnswer();
    a.session->keypadAnswer(101, QStringLiteral("A"));
    a.session->keypadAnswer(102, QStringLiteral("A"));
    a.session->judgeAllAnswers();
    QCOMPARE(a.recorder.calls.size(), 2);
    QCOMPARE(a.dialogs.messages.size(), size_t(2));
    QVERIFY(a.dialogs.messages.back().text.startsWith(QStringLiteral("分数未记录：2号台「抢答题」加")));
    QCOMPARE(a.session->allAnswer().cell(AllAnswerRound::TotalRow, 1), QStringLiteral("0.00"));
}

// With an answer time of "00:02", a second keypad answer from 103 replaces the first, and an
// unknown handset is refused. Once two seconds pass store.allAnswer drops to 0 and later answers
// are ignored. After judging no answer is taken, and category "0" collects none at all.
void TestScoring::allAnswerCollection()
{
    QuizRig r(rigSettings(), QStringLiteral("5"));
    r.store.round.ScreenMode = QStringLiteral("NOT");
    r.store.round.AnswerTime = QStringLiteral("00:02");
    AllAnswerRound &a = r.session->allAnswer();
    r.session->resetAllAnswer();
    r.session->prepareAnswerTimer();
    r.session->runCommand(QStringLiteral("计时"));

    r.session->keypadAnswer(103, QStringLiteral("C"));
    r.session->keypadAnswer(103, QStringLiteral("BD")); // replaces
    QCOMPARE(a.cell(AllAnswerRound::ChoicesRow, 3), QStringLiteral("B\nD\n"));
    QVERIFY(a.columns().at(2).answered);
    QVERIFY(!a.takeAnswer(999, QStringLiteral("A"), QString())); // no such handset

    r.advanceSeconds(2); // time is up: AllAnswer 0
    QCOMPARE(r.store.allAnswer, 0);
    r.session->keypadAnswer(101, QStringLiteral("A"));
    QCOMPARE(a.cell(AllAnswerRound::ChoicesRow, 1), QString());

    // After judging the table stands.
    r.session->judgeAllAnswers();
    QVERIFY(!a.takeAnswer(101, QStringLiteral("A"), QString()));
    QCOMPARE(a.cell(AllAnswerRound::ChoicesRow, 1), QString());

    // Only category "5" collects.
    QuizRig other(rigSettings(), QStringLiteral("0"));
    other.session->resetAllAnswer();
    QVERIFY(!other.session->allAnswer().takeAnswer(101, QStringLiteral("A"), QString()));
}

// The "数字" display shows keys A and C as 1 and 3, but judging compares the keys "AC", so group 1
// gets full points, 10.
void TestScoring::allAnswerDigits()
{
    QuizRig r(rigSettings(), QStringLiteral("5"));
    QuestionConfig c = r.session->config();
    c.choiceDisplay = choiceDisplayOf(QStringLiteral("数字"));
    r.session->setConfig(c);
    r.store.round.AnswerText = QStringLiteral("AC");
    r.session->resetAllAnswer();
    r.session->keypadAnswer(101, QStringLiteral("AC"));
    QCOMPARE(r.session->allAnswer().cell(AllAnswerRound::ChoicesRow, 1), QStringLiteral("1\n3\n"));
    r.session->judgeAllAnswers(); // judged on the keys, whatever the display
    QCOMPARE(r.session->allAnswer().cell(AllAnswerRound::PointsRow, 1), QStringLiteral("10"));
}

// Each rect is (Left + col × ColGap, Top + row × RowGap, Width, Height), with col = index % perRow
// and row = index / perRow. Index 5 at four per row gives col 1, row 1, so (140, 75). With perRow
// 0 everything stays in one row: index 9 gives 100 + 360.
void TestScoring::indicatorLayout_data()
{
    QTest::addColumn<int>("perRow");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("first") << 4 << 0 << QRect(100, 50, 30, 20);
    QTest::newRow("row 0, col 3") << 4 << 3 << QRect(100 + 3 * 40, 50, 30, 20);
    QTest::newRow("row 1, col 1") << 4 << 5 << QRect(140, 50 + 25, 30, 20);
    QTest::newRow("no DS: one row") << 0 << 9 << QRect(100 + 9 * 40, 50, 30, 20);
}

void TestScoring::indicatorLayout()
{
    QFETCH(int, perRow);
    QFETCH(int, index);
    QFETCH(QRect, expected);
    TShuXing e;
    e.Left = 100;
    e.Top = 50;
    e.ColGap = 40; // LJ
    e.RowGap = 25; // HJ
    e.Width = 30;
    e.Height = 20;
    e.DS = perRow;
    QCOMPARE(allAnswerIndicatorRect(e, index, 12), expected);
}

// The tests run under a core application only; every view, timer and device is recorded by the
// rig, so no window is opened.
QTEST_GUILESS_MAIN(TestScoring)
#include "tst_scoring.moc"
