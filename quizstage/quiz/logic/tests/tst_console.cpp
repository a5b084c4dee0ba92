// The buzzer console: the contestant grid layout, the round selector, the
// number and score labels, and "加分" for one group or "全选".
#include "quizrig.h"

#include "quiz/logic/buzzerconsole.h"
#include "quiz/logic/consolelayout.h"

#include <QTest>

using namespace qs;

namespace {

TShuXing gridElement(int rows, int cols)
{
    TShuXing e;
    e.Rows = rows;
    e.Cols = cols;
    e.Width = 60;
    e.Height = 40;
    e.ColGap = 10; // LJ
    e.RowGap = 30; // HJ
    e.Top = 100;
    return e;
}

QList<int> numbers(int count)
{
    QList<int> out;
    for (int i = 1; i <= count; ++i)
        out << i;
    return out;
}

struct ConsoleRig : QuizRig
{
    ConsoleRig()
    {
        store.round.ScreenMode = QStringLiteral("抢答器");
        console = std::make_unique<BuzzerConsole>(*session, recorder, groups);
        console->setRounds({{QStringLiteral("必答题"), QStringLiteral("1"), QStringLiteral("20"), QStringLiteral("01:00"), 1.0},
                            {QStringLiteral("抢答题"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("00:30"), 2.0}});
    }
    std::unique_ptr<BuzzerConsole> console;
};

} // namespace

class TestConsole : public QObject
{
    Q_OBJECT

private slots:
    void twelveGroupsOnTwoByEight();
    void fewGroupsAreCentred();
    void noGridWithoutRowsOrGroups_data();
    void noGridWithoutRowsOrGroups();
    void roundSelection();
    void winnerShownWithGridScore();
    void addToAllGroups();
    void timingWorksWithTheShownRound();
    void clockStatesAndPicks();
    void foulIsNotAWin();
};

void TestConsole::twelveGroupsOnTwoByEight()
{
    const QList<ConsoleCell> cells = consoleGridLayout(gridElement(2, 8), 1000, numbers(12));
    QCOMPARE(cells.size(), 16);
    QList<int> row0, row1;
    int empty = 0;
    for (const ConsoleCell &c : cells) {
        if (!c.group)
            ++empty;
        else
            (c.row == 0 ? row0 : row1) << *c.group;
    }
    QCOMPARE(row0, (QList<int> {1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(row1, (QList<int> {9, 10, 11, 12}));
    QCOMPARE(empty, 4);
    // first left = (1000 - 8 x 60 - 7 x 10) / 2 = 225
    QCOMPARE(cells.at(0).numberRect, QRect(225, 100, 60, 40));
    const ConsoleCell &c = cells.at(8 + 3); // row 1, column 3: group 12
    QCOMPARE(*c.group, 12);
    QCOMPARE(c.numberRect, QRect(225 + 3 * 70, 100 + 70, 60, 40));
    QCOMPARE(c.scoreRect, c.numberRect.translated(0, 40));
    QVERIFY(!cells.at(15).group);
}

void TestConsole::fewGroupsAreCentred()
{
    const QList<ConsoleCell> cells = consoleGridLayout(gridElement(2, 8), 1000, numbers(3));
    QCOMPARE(cells.size(), 6);
    // three columns: (1000 - 180 - 20) / 2 = 400
    QCOMPARE(cells.at(0).numberRect.left(), 400);
    QCOMPARE(cells.at(2).numberRect.left(), 400 + 2 * 70);
    QVERIFY(!cells.at(3).group);
}

void TestConsole::noGridWithoutRowsOrGroups_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("groups");
    QTest::newRow("no rows") << 0 << 8 << 12;
    QTest::newRow("no columns") << 2 << 0 << 12;
    QTest::newRow("no groups") << 2 << 8 << 0;
}

void TestConsole::noGridWithoutRowsOrGroups()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, groups);
    QVERIFY(consoleGridLayout(gridElement(rows, cols), 1000, numbers(groups)).isEmpty());
}

void TestConsole::roundSelection()
{
    ConsoleRig r;
    QCOMPARE(r.console->currentRound(), 0);
    QCOMPARE(r.phase(), BuzzPhase::Reset); // the first item is not applied

    r.console->selectRound(0); // category 1: the answer time shows
    QCOMPARE(r.phase(), BuzzPhase::Answering);
    QCOMPARE(r.timer().label().text, QStringLiteral("01:00"));
    QCOMPARE(r.session->points(), QStringLiteral("20"));
    QCOMPARE(r.store.round.RoundName, QStringLiteral("必答题"));

    r.console->selectRound(1); // category 0: armed for "预备"
    QCOMPARE(r.phase(), BuzzPhase::Shown);
    QCOMPARE(r.store.round.ScoreRatio, 2.0);
    r.session->runCommand(QStringLiteral("预备"));
    QCOMPARE(r.phase(), BuzzPhase::ReadyCountdown);
}

void TestConsole::winnerShownWithGridScore()
{
    ConsoleRig r;
    r.recorder.totals[7] = 12.5;
    r.console->buildGrid(gridElement(2, 8), 1000);
    QCOMPARE(r.console->scoreText(7), QStringLiteral("12.50")); // the score format, as after "加分"
    r.console->selectRound(1);
    r.session->runCommand(QStringLiteral("预备"));
    r.advanceSeconds(3);
    r.session->serialPress(7);
    QCOMPARE(r.console->numberText(), QStringLiteral("7"));
    QCOMPARE(r.console->scoreLabelText(), QStringLiteral("12.50"));
    QCOMPARE(r.session->contestant(), QStringLiteral("7"));

    r.console->selectContestant(3);
    QCOMPARE(r.session->contestant(), QStringLiteral("3"));
    QVERIFY(r.console->scoreLabelVisible());
    r.console->timingClicked();
    QVERIFY(!r.console->scoreLabelVisible());
}

// "全选" with points 5 in a round of ratio 2: every group rises by 10 and its
// grid score follows; the sends go out one after another.
void TestConsole::addToAllGroups()
{
    ConsoleRig r;
    r.groups = FixedGroupDirectory::numbered(4);
    r.console->buildGrid(gridElement(1, 8), 1000);
    r.console->selectRound(1);
    r.session->setContestant(QStringLiteral("全选"));
    r.session->runCommand(QStringLiteral("加分"));
    QCOMPARE(r.recorder.calls.size(), 4);
    for (int g = 1; g <= 4; ++g) {
        QCOMPARE(r.recorder.calls.at(g - 1).group, g);
        QCOMPARE(r.recorder.calls.at(g - 1).amount, 10.0);
        QCOMPARE(r.recorder.calls.at(g - 1).roundName, QStringLiteral("抢答题"));
        QCOMPARE(r.console->scoreText(g), QStringLiteral("10.00"));
    }
    QCOMPARE(r.takeSounds(), QStringList {QStringLiteral("加分.wav")});
    r.hardware.log.clear();
    r.scheduler.advanceMs(4 * 600);
    QCOMPARE(r.hardware.take(), (QStringList {"display 101 10", "display 102 10", "display 103 10", "display 104 10"}));
    QVERIFY(!r.session->scores().panel().visible);
}

// The selector shows its first round from the start; "计时" times that
// round, not no round at all, and applying it again does not restart it.
void TestConsole::timingWorksWithTheShownRound()
{
    ConsoleRig r;
    QVERIFY(!r.console->shownRoundApplied());
    r.console->timingClicked();
    QVERIFY(r.console->shownRoundApplied());
    QCOMPARE(r.store.round.RoundName, QStringLiteral("必答题"));
    QCOMPARE(r.session->points(), QStringLiteral("20"));
    QVERIFY(r.timer().isRunning());
    r.advanceSeconds(2);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:58"));
    r.console->applyShownRound();
    QVERIFY(r.timer().isRunning());
    QCOMPARE(r.timer().label().text, QStringLiteral("00:58"));
}

// Each state of the big clock is its own: set, "3, 2, 1", the buzz window,
// the winner, the answer time running, its last ten seconds, time up.
void TestConsole::clockStatesAndPicks()
{
    ConsoleRig r;
    r.console->buildGrid(gridElement(1, 8), 1000);
    r.console->selectRound(1); // buzz-in
    QCOMPARE(r.console->clockState(), ConsoleClock::Idle);
    QCOMPARE(r.console->pick(), ConsolePick::None);
    r.session->runCommand(QStringLiteral("预备"));
    QCOMPARE(r.console->clockState(), ConsoleClock::Countdown);
    r.advanceSeconds(3);
    QCOMPARE(r.phase(), BuzzPhase::Open);
    QCOMPARE(r.console->clockState(), ConsoleClock::Open);
    r.advanceSeconds(6); // 00:09 left of the window
    QCOMPARE(r.console->clockState(), ConsoleClock::LastSeconds);
    r.session->serialPress(7);
    QCOMPARE(r.console->pick(), ConsolePick::Winner);
    QCOMPARE(r.console->pickedGroup(), 7);
    QCOMPARE(r.console->clockState(), ConsoleClock::Idle);
    r.console->timingClicked(); // the winner answers: 00:30
    QCOMPARE(r.console->clockState(), ConsoleClock::Running);
    QCOMPARE(r.console->pick(), ConsolePick::Winner); // still named while answering
    r.advanceSeconds(19);
    QCOMPARE(r.console->clockState(), ConsoleClock::Running);
    r.advanceSeconds(1); // 00:10
    QCOMPARE(r.console->clockState(), ConsoleClock::LastSeconds);
    r.advanceSeconds(10);
    QCOMPARE(r.console->clockState(), ConsoleClock::TimeUp);
    // A new buzz-in forgets the winner.
    r.session->runCommand(QStringLiteral("预备"));
    QCOMPARE(r.console->pick(), ConsolePick::None);
}

void TestConsole::foulIsNotAWin()
{
    ConsoleRig r;
    r.console->selectRound(1);
    r.session->runCommand(QStringLiteral("预备"));
    r.session->serialPress(4); // during "3, 2, 1": judged at once
    QCOMPARE(r.console->pick(), ConsolePick::Foul);
    QCOMPARE(r.console->pickedGroup(), 4);
    QCOMPARE(r.console->numberText(), QStringLiteral("4"));
}

QTEST_GUILESS_MAIN(TestConsole)
#include "tst_console.moc"
