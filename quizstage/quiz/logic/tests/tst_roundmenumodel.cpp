// The round menu's buttons and what a round choice writes into CurrentRound.
#include "contestfixture.h"

#include "quiz/logic/roundmenumodel.h"

#include <QtTest>

using namespace qs;

// Each test fills a fixture database with rounds and runs the menu functions on it. menuRounds
// reads the rows, roundButtonNames turns them into captions, and chooseRound writes the chosen
// round into a stred and returns where to go.
class TestRoundMenuModel : public QObject
{
    Q_OBJECT

private slots:
    // Rounds are added out of order and the buttons come back ordered by each round's first
    // argument. The three category-3 rounds share one button, captioned with the given risk title
    // and placed where the first of them falls (order 2). With PPT mode on, no category-3 round is
    // listed.
    void riskRoundsShareOneButtonAndTheGridTakesTheFirstNames()
    {
        test::ContestFixture f;
        QVERIFY(f.ok);
        QVERIFY(f.addRound(5, QStringLiteral("抢答题"), 0));
        QVERIFY(f.addRound(2, QStringLiteral("风险一"), 3));
        QVERIFY(f.addRound(1, QStringLiteral("必答题"), 1));
        QVERIFY(f.addRound(3, QStringLiteral("风险二"), 3));
        QVERIFY(f.addRound(4, QStringLiteral("选组题"), 2));
        QVERIFY(f.addRound(6, QStringLiteral("风险三"), 3));
        QVERIFY(f.addRound(7, QStringLiteral("快答题"), 4));
        const QStringList names = roundButtonNames(menuRounds(f.db(), false), QStringLiteral("风险题"));
        QCOMPARE(names, (QStringList {"必答题", "风险题", "选组题", "抢答题", "快答题"}));
        // PPT mode lists no risk rounds.
        QCOMPARE(roundButtonNames(menuRounds(f.db(), true), QStringLiteral("风险题")),
                 (QStringList {"必答题", "选组题", "抢答题", "快答题"}));
    }

    // Only 演示一 and 抢答题 get buttons in normal mode. 演示二, of category 8 but with no file, gets none,
    // and 必答题, of category 1 but carrying a file, gets none either. The raw INSERT checks that a
    // NULL ppt column counts as no file. Choosing 演示一 sets ScreenMode "PPT" and copies its file
    // path.
    void presentationRoundsNeedTheirFile()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("演示一"), 8, QStringLiteral("C:\\show\\a.pptx")));
        QVERIFY(f.addRound(2, QStringLiteral("演示二"), 8));
        QVERIFY(f.addRound(3, QStringLiteral("必答题"), 1, QStringLiteral("C:\\show\\b.pptx")));
        QVERIFY(f.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb, ppt) VALUES (4, '抢答题', 0, NULL)")));
        const QList<RoundRow> rounds = menuRounds(f.db(), false);
        QCOMPARE(roundButtonNames(rounds, defaultRiskTitle()), (QStringList {"演示一", "抢答题"}));

        stred round;
        RoundChoice choice = chooseRound(rounds, QStringLiteral("演示一"), defaultRiskTitle(), round);
        QCOMPARE(choice.target, RoundTarget::PresentationQuestion);
        QCOMPARE(round.ScreenMode, QStringLiteral("PPT"));
        QCOMPARE(round.PptFile, QStringLiteral("C:\\show\\a.pptx"));

        // Chosen anyway (it is in the PPT-mode list): nothing opens.
        stred other;
        // 演示二 appears in the PPT-mode list, but choosing it targets Nothing and ScreenMode keeps
        // its default "NOT".
        choice = chooseRound(menuRounds(f.db(), true), QStringLiteral("演示二"), defaultRiskTitle(), other);
        QCOMPARE(choice.target, RoundTarget::Nothing);
        QCOMPARE(other.ScreenMode, QStringLiteral("NOT"));
    }

    void gridGrowsToShowEveryRound_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("storedSize");
        QTest::newRow("fits the stored grid") << 5 << 2 << 3 << 1 << true;
        QTest::newRow("demo: nine rounds, grid of six") << 9 << 3 << 3 << 1 << true;
        QTest::newRow("twelve: four rows") << 12 << 4 << 3 << 1 << true;
        QTest::newRow("twenty: a fourth column") << 20 << 5 << 4 << 1 << true;
        QTest::newRow("forty: smaller buttons") << 40 << 8 << 5 << 1 << false;
        QTest::newRow("two hundred: pages of the stored grid") << 200 << 2 << 3 << 34 << true;
        QTest::newRow("none") << 0 << 0 << 0 << 0 << true;
    }

    // The stored spec's first cell is (120, 250) at 240 by 100, in a 2 by 3 grid. Up to six rounds
    // use it unchanged. More rounds add rows, then a column, then shrink the tiles, but never
    // below kRoundTileMinScale. 200 rounds page the stored grid instead: ceil(200 / 6) = 34 pages.
    // Zero rounds give an empty plan.
    void gridGrowsToShowEveryRound()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, pages);
        QFETCH(bool, storedSize);
        const RoundGridSpec stored {120, 250, 240, 100, 30, 120, 2, 3};
        const QRect area(16, 100, 992, 600);
        const RoundGridPlan plan = planRoundGrid(stored, count, area);
        QCOMPARE(plan.rows, rows);
        QCOMPARE(plan.cols, cols);
        QCOMPARE(plan.pages, pages);
        QCOMPARE(plan.cells.size(), rows * cols);
        for (int i = 0; i < plan.cells.size(); ++i) {
            const QRect c = plan.cells[i];
            QCOMPARE(c.size() == QSize(240, 100), storedSize);
            QVERIFY(c.width() >= 240 * kRoundTileMinScale && c.height() >= 100 * kRoundTileMinScale);
            // Only a grid grown on a single page must keep each cell inside area; the stored grid
            // is taken as it is and not checked against area.
            if (count > 6 && pages == 1)
                QVERIFY2(area.contains(c), qPrintable(QStringLiteral("cell %1 leaves the area").arg(i)));
            // No two cells may overlap, whichever way the grid was sized.
            for (int j = 0; j < i; ++j)
                QVERIFY(!c.intersects(plan.cells[j]));
        }
        if (count > 0 && count <= 6) // the stored grid as it is
            QCOMPARE(plan.cells.first(), QRect(120, 250, 240, 100));
        if (pages == 1 && count > 0)
            QVERIFY(plan.pageSize() >= count);
    }

    void choiceFillsCurrentRound_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("groupFilter");
        QTest::addColumn<QString>("function");
        QTest::newRow("buzz-in") << 0 << int(RoundTarget::QuestionBoard) << "1000"
                                 << "";
        QTest::newRow("pick") << 1 << int(RoundTarget::QuestionBoard) << "1000"
                              << "";
        QTest::newRow("pick group") << 2 << int(RoundTarget::GroupSelection) << "7"
                                    << "";
        QTest::newRow("quick") << 4 << int(RoundTarget::GroupSelection) << "7"
                               << "";
        QTest::newRow("all answer") << 5 << int(RoundTarget::QuestionBoard) << "1000"
                                    << "";
        QTest::newRow("scoring") << 6 << int(RoundTarget::Function) << "7"
                                 << "演唱比赛";
        QTest::newRow("vote") << 7 << int(RoundTarget::Function) << "7"
                              << "观众投票";
    }
    // The category decides the target, the group filter and, for categories 6 and 7, the function
    // name. The name full of quotes and SQL comes back unchanged and still finds its row through
    // pointsOfRound and scorePanelRounds. Points 12.5 come back as the text "12.5" and the ratio
    // as the double 1.5.
    void choiceFillsCurrentRound()
    {
        QFETCH(int, category);
        QFETCH(int, target);
        QFETCH(QString, groupFilter);
        QFETCH(QString, function);
        test::ContestFixture f;
        // A name with quotes and SQL in it is just a name.
        const QString name = QStringLiteral("O'Neil \"杯\"'); DROP TABLE sttx; --");
        QVERIFY(f.addRound(7, name, category, QString(), 12.5, QStringLiteral("01:05"), 1.5));
        stred round;
        const RoundChoice choice = chooseRound(menuRounds(f.db(), false), name, defaultRiskTitle(), round);
        QCOMPARE(int(choice.target), target);
        QCOMPARE(choice.functionName, function);
        QCOMPARE(round.RoundName, name);
        QCOMPARE(round.Category, QString::number(category));
        QCOMPARE(round.Points, QStringLiteral("12.5"));
        QCOMPARE(round.AnswerTime, QStringLiteral("01:05"));
        QCOMPARE(round.ScoreRatio, 1.5);
        QCOMPARE(round.GroupFilter, groupFilter);
        QCOMPARE(pointsOfRound(f.db(), name), QStringLiteral("12.5"));
        QCOMPARE(scorePanelRounds(f.db()), QStringList {name});
    }

    // A lone category-3 round is listed under the caller's risk title, not its own name. Choosing
    // that title targets RiskQuestions and writes the title, not 风险一, as RoundName.
    void riskButton()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("风险一"), 3));
        stred round;
        const QList<RoundRow> rounds = menuRounds(f.db(), false);
        QCOMPARE(roundButtonNames(rounds, QStringLiteral("勇往直前")), QStringList {"勇往直前"});
        QCOMPARE(chooseRound(rounds, QStringLiteral("勇往直前"), QStringLiteral("勇往直前"), round).target,
                 RoundTarget::RiskQuestions);
        QCOMPARE(round.RoundName, QStringLiteral("勇往直前"));
    }
};

QTEST_GUILESS_MAIN(TestRoundMenuModel)
#include "tst_roundmenumodel.moc"
