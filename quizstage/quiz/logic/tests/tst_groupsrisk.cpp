// Question groups, risk bands and putting asked questions back, on a real
// contest database.
#include "contestfixture.h"

#include "core/contestvalues.h"
#include "core/settings.h"
#include "quiz/logic/groupselection.h"
#include "quiz/logic/questionreset.h"
#include "quiz/logic/riskbands.h"

#include <QtTest>

using namespace qs;

namespace {
// Collects the captions of visible tiles in tile order, so hidden slots drop out and the result
// can be compared with the expected group order whatever the grid size.
QStringList visibleCaptions(const GroupSelection &s)
{
    QStringList out;
    for (const GroupTile &t : s.tiles())
        if (t.visible)
            out << t.caption;
    return out;
}

// riskBandLine is tab-separated, and section from field 3 to the end keeps only the tile numbers:
// "5\t30分题\t1\t1 2 3" gives "1 2 3".
QString tileText(const RiskBand &band) { return riskBandLine(band).section(QLatin1Char('\t'), 3); }

// Three risk rounds of 16, 16 and 10 questions, "20分题" with ratio 1.5.
void addRiskRounds(test::ContestFixture &f)
{
    // The rounds are added out of order (3, 5, 4) so that the bands must come back ordered by that
    // first argument, giving 10分题, 20分题, 30分题, not insertion order.
    QVERIFY(f.addRound(3, QStringLiteral("10分题"), 3, QString(), 10));
    QVERIFY(f.addRound(5, QStringLiteral("30分题"), 3, QString(), 30));
    QVERIFY(f.addRound(4, QStringLiteral("20分题"), 3, QString(), 20, QStringLiteral("00:45"), 1.5));
    // A category-0 round: readRiskBands leaves it out, so only the three category-3 rounds become
    // bands.
    QVERIFY(f.addRound(1, QStringLiteral("抢答题"), 0));
    // 16 questions exactly fill a band of capacity 16; 30分题's 10 leave part of its band empty.
    QVERIFY(f.addQuestions(QStringLiteral("10分题"), 16));
    QVERIFY(f.addQuestions(QStringLiteral("20分题"), 16));
    QVERIFY(f.addQuestions(QStringLiteral("30分题"), 10));
    QVERIFY(f.addQuestions(QStringLiteral("抢答题"), 5));
}
} // namespace

class TestGroupsRisk : public QObject
{
    Q_OBJECT

private slots:
    void groupsListOnlyRealGroups()
    {
        test::ContestFixture f;
        QVERIFY(f.ok);
        // All of the groups that should be listed come from this one round, and the checks below
        // also rule out groups from other rounds.
        QVERIFY(f.addRound(1, QStringLiteral("选组"), 2));
        QVERIFY(f.addQuestions(QStringLiteral("选组"), 3, 5));
        QVERIFY(f.addQuestions(QStringLiteral("选组"), 2, 1, 10));
        QVERIFY(f.addQuestions(QStringLiteral("选组"), 2, 2, 20));
        QVERIFY(f.addQuestions(QStringLiteral("选组"), 2, 12, 30)); // 12 sorts after 5 (numbers, not text)
        // Phantom groups: the title page, questions without a group (0,
        // NULL, blank) and another round's group.
        QVERIFY(f.addQuestion(QStringLiteral("选组"), 9999, 7));
        // Question 40 carries group 0, which must not appear as a group.
        QVERIFY(f.addQuestion(QStringLiteral("选组"), 40, 0));
        // Raw inserts store NULL and a single space in xz; both count as having no group and must
        // be skipped like 0.
        QVERIFY(f.exec(QStringLiteral("INSERT INTO question (tx, stno, xz, haveselect) VALUES (?, 41, NULL, 0)"),
                       {QStringLiteral("选组")}));
        QVERIFY(f.exec(QStringLiteral("INSERT INTO question (tx, stno, xz, haveselect) VALUES (?, 42, ' ', 0)"),
                       {QStringLiteral("选组")}));
        // Group 9 belongs to another round and must not appear in 选组's list.
        QVERIFY(f.addRound(2, QStringLiteral("其他"), 2));
        QVERIFY(f.addQuestions(QStringLiteral("其他"), 1, 9));

        bool ok = false;
        // Groups come out in numeric order; 7 (only on the title page), 0, NULL, blank and 9 are
        // all absent.
        QCOMPARE(roundQuestionGroups(f.db(), QStringLiteral("选组"), &ok), (QStringList {"1", "2", "5", "12"}));
        QVERIFY(ok);
        // An unknown round gives an empty list but still sets ok, so empty is not treated as a
        // failure.
        QVERIFY(roundQuestionGroups(f.db(), QStringLiteral("没有"), &ok).isEmpty());
        QVERIFY(ok);
        QVERIFY(roundExists(f.db(), QStringLiteral("选组")));
        QVERIFY(!roundExists(f.db(), QStringLiteral("没有")));
    }

    void groupsFillTilesAndPicksOpenTheirScreen_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("disappear");
        QTest::addColumn<int>("target");
        // Category 2 opens the question board with either disappear setting; category 4 goes
        // straight to the question screen.
        QTest::newRow("pick a group, board") << 2 << QStringLiteral("不消失") << int(GroupPickTarget::QuestionBoard);
        QTest::newRow("pick a group, 消失") << 2 << QStringLiteral("消失") << int(GroupPickTarget::QuestionBoard);
        QTest::newRow("quick answer") << 4 << QStringLiteral("不消失") << int(GroupPickTarget::QuestionScreen);
    }
    void groupsFillTilesAndPicksOpenTheirScreen()
    {
        QFETCH(int, category);
        QFETCH(QString, disappear);
        QFETCH(int, target);
        test::ContestFixture f;
        const QString round = QStringLiteral("选组");
        // The round's disappear setting comes from the data row and decides whether a picked tile
        // vanishes.
        QVERIFY(f.addRound(1, round, category, QString(), 10, QStringLiteral("00:30"), 1, disappear));
        for (int g : {1, 2, 5})
            QVERIFY(f.addQuestions(round, 3, g, g * 10));

        // The grid holds a fixed 3 x 5 = 15 tiles before any round is activated.
        GroupSelection s(f.db(), 3, 5);
        QCOMPARE(s.tileCount(), 15);
        s.activate(round);
        // Groups 1, 2, 5 on 3 x 5: the first three tiles, the rest hidden.
        QCOMPARE(visibleCaptions(s), (QStringList {"1", "2", "5"}));
        QVERIFY(s.tile(0).visible && s.tile(1).visible && s.tile(2).visible && !s.tile(3).visible);

        // Starts with stale values 1000 and 7 so the checks show that pick overwrote both fields.
        stred current;
        current.RoundName = round;
        current.Category = QString::number(category);
        current.GroupFilter = QStringLiteral("1000");
        current.PickedNumber = QStringLiteral("7");
        // Tile 1 holds group 2: the pick sets GroupFilter to "2" and PickedNumber to "1".
        QCOMPARE(int(s.pick(1, current)), target);
        QCOMPARE(current.GroupFilter, QStringLiteral("2"));
        QCOMPARE(current.PickedNumber, QStringLiteral("1"));
        // In 消失 mode the picked tile is hidden and its caption cleared; otherwise it stays as it
        // was.
        const bool gone = disappear == QStringLiteral("消失");
        QCOMPARE(s.tile(1).visible, !gone);
        QCOMPARE(s.tile(1).caption.isEmpty(), gone);
        // A hidden or empty tile opens nothing and leaves the filter alone.
        QCOMPARE(s.pick(4, current), GroupPickTarget::Nothing);
        // An index past the 15 tiles returns Nothing just like a hidden tile.
        QCOMPARE(s.pick(99, current), GroupPickTarget::Nothing);
        QCOMPARE(current.GroupFilter, QStringLiteral("2"));
        // The next activation brings the picked tile back.
        s.activate(round);
        // Activation rebuilds the tiles from the database, so a tile hidden by a pick reappears.
        QCOMPARE(visibleCaptions(s), (QStringList {"1", "2", "5"}));
    }

    void riskBandsInTxnoOrderWithGapsAndCapacity()
    {
        test::ContestFixture f;
        addRiskRounds(f);
        // Question 9999 is a title page: band 2 still has exactly 10 tiles.
        QVERIFY(f.addQuestion(QStringLiteral("30分题"), 9999)); // a title page is no tile
        QVERIFY(f.markAsked(QStringLiteral("20分题"), 3));

        bool ok = false;
        // The capacity is passed in; here 16 matches the largest round.
        const QList<RiskBand> bands = readRiskBands(f.db(), 16, &ok);
        QVERIFY(ok);
        QCOMPARE(bands.size(), 3);
        QCOMPARE(bands[0].round.name, QStringLiteral("10分题"));
        QCOMPARE(bands[1].round.name, QStringLiteral("20分题"));
        QCOMPARE(bands[2].round.name, QStringLiteral("30分题"));
        QCOMPARE(bands[0].tiles.size(), 16);
        QCOMPARE(bands[2].tiles.size(), 10);
        // Question 3 asked: its tile is hidden and keeps its place.
        QVERIFY(bands[1].tiles[2].asked);
        // The asked question keeps its slot, so tile 3 still holds number 4 and later numbers do
        // not shift left.
        QCOMPARE(bands[1].tiles[3].number, 4);
        // Fields are the round's first argument, its name, its ratio and the tiles, with "-" in
        // place of an asked number.
        QCOMPARE(riskBandLine(bands[1]), QStringLiteral("4\t20分题\t1.5\t1 2 - 4 5 6 7 8 9 10 11 12 13 14 15 16"));
        // A default ratio prints as "1".
        QCOMPARE(riskBandLine(bands[2]), QStringLiteral("5\t30分题\t1\t1 2 3 4 5 6 7 8 9 10"));
        // At most H x L tiles.
        QCOMPARE(tileText(readRiskBands(f.db(), 5).at(0)), QStringLiteral("1 2 3 4 5"));
        // With capacity 0 the band still exists but carries no tiles.
        QCOMPARE(readRiskBands(f.db(), 0).at(0).tiles.size(), 0);
    }

    void riskPickUsesTheBandsOwnRow()
    {
        test::ContestFixture f;
        addRiskRounds(f);
        // Another row of the same name with another ratio (a copied round):
        // only the band's own row counts.
        QVERIFY(f.addRound(9, QStringLiteral("20分题 "), 0, QString(), 99, QStringLiteral("00:10"), 7));
        // Called without the ok pointer.
        const QList<RiskBand> bands = readRiskBands(f.db(), 16);
        stred round;
        round.RoundName = QStringLiteral("风险题");
        round.GroupFilter = QStringLiteral("4");
        // Copies the band's own round into the target, replacing 风险题 and filter 4; the "20分题 " row
        // with ratio 7 and points 99 must not leak in.
        pickRiskQuestion(bands[1].round, 5, round);
        QCOMPARE(round.PickedNumber, QStringLiteral("5"));
        QCOMPARE(round.RoundName, QStringLiteral("20分题"));
        QCOMPARE(round.Category, QStringLiteral("3"));
        QCOMPARE(round.ScoreRatio, 1.5);
        QCOMPARE(round.Points, QStringLiteral("20"));
        QCOMPARE(round.AnswerTime, QStringLiteral("00:45"));
        // The group filter is reset to 1000 whatever it held before.
        QCOMPARE(round.GroupFilter, QStringLiteral("1000"));
    }

    void riskLayoutFromSettings_data()
    {
        QTest::addColumn<QString>("top1");
        QTest::addColumn<int>("bandHeight");
        QTest::addColumn<int>("problems");
        // 2 x TOP1 + (H - 1)(HJ + G) + G with H 2, HJ 30, G 50.
        QTest::newRow("catalogue 200: 530-px bands") << QStringLiteral("200") << 530 << 2;
        // 2 x 10 + (2 - 1)(30 + 50) + 50 = 150.
        QTest::newRow("new contest 10") << QStringLiteral("10") << 150 << 0;
        // "1O" has a letter O and does not parse, and the result matches the 200 row, so the
        // fallback gives 530-px bands too.
        QTest::newRow("mistyped takes the default") << QStringLiteral("1O") << 530 << 2;
        QTest::newRow("empty takes the default") << QString() << 530 << 2;
    }
    void riskLayoutFromSettings()
    {
        QFETCH(QString, top1);
        QFETCH(int, bandHeight);
        QFETCH(int, problems);
        test::ContestFixture f;
        addRiskRounds(f);
        // Writes the top offset, then a fresh Settings on the same folder reads it back for the
        // layout.
        const Settings settings(f.folder);
        QVERIFY(settings.write(QStringLiteral("HJ_FXT"), QStringLiteral("HJ_FXT_TH_TOP1"), top1));
        const RiskLayout l = readRiskLayout(Settings(f.folder));
        QCOMPARE(l.bandHeight(), bandHeight);
        // Two rows of eight tiles give a capacity of 16 per band.
        QCOMPARE(l.capacity(), 16);
        // Bands start at x 90, are 840 wide and stack with no gap: band 1 begins one band height
        // below band 0's top of 150.
        QCOMPARE(l.band(1), QRect(90, 150 + bandHeight, 840, bandHeight));
        QCOMPARE(l.caption(0).size(), QSize(180, 60));
        // The 180 x 60 caption is centred vertically on its band.
        QCOMPARE(l.caption(0).center().y(), l.band(0).center().y());
        // The eighth column ends at 90 + 350 + 7 x 65 + 50 = 945: 855 into the band.
        QCOMPARE(l.tile(0, 7).right() + 1 - l.band(0).left(), 855);
        // Tile index 8 wraps to the second row's first column: x 90 + 350 = 440, and y drops by HJ
        // 30 + G 50 = 80.
        QCOMPARE(l.tile(1, 8).topLeft(), QPoint(440, l.band(1).top() + l.tileTop + 80));
        // Each problem line names the setting key; with 530-px bands two lines come back, the
        // first naming 20分题.
        const QStringList lines = riskLayoutProblems(l, riskRounds(f.db()));
        QCOMPARE(lines.size(), problems);
        for (const QString &line : lines)
            QVERIFY2(line.contains(QStringLiteral("HJ_FXT_TH_TOP1")), qPrintable(line));
        if (problems)
            QVERIFY2(lines.first().contains(QStringLiteral("20分题")), qPrintable(lines.first()));
        // Three two-row bands of a new contest end at 600.
        if (top1 == QStringLiteral("10"))
            QCOMPARE(l.band(2).bottom() + 1, 600);
    }

    void resetAskedQuestions_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<int>("reset");
        QTest::addColumn<QList<int>>("stillAsked");
        // An empty list resets every asked question of R: 2, 3 and 5, so 3.
        QTest::newRow("all") << QList<int> {} << 3 << QList<int> {};
        // Only 2 was asked; 4 was not, and the duplicate 4 is not counted twice, so 1 reset and 3
        // and 5 stay asked.
        QTest::newRow("some") << QList<int> {2, 4, 4} << 1 << QList<int> {3, 5};
        // Neither 1 nor the nonexistent 77 was asked, so nothing changes.
        QTest::newRow("none asked") << QList<int> {1, 77} << 0 << QList<int> {2, 3, 5};
    }
    void resetAskedQuestions()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(int, reset);
        QFETCH(QList<int>, stillAsked);
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 1));
        QVERIFY(f.addRound(2, QStringLiteral("S"), 1));
        QVERIFY(f.addQuestions(QStringLiteral("R"), 5));
        QVERIFY(f.addQuestions(QStringLiteral("S"), 5));
        for (int n : {2, 3, 5}) {
            QVERIFY(f.markAsked(QStringLiteral("R"), n));
            QVERIFY(f.markAsked(QStringLiteral("S"), n));
        }
        QString error;
        // The return value is the number of questions put back.
        QCOMPARE(qs::resetAskedQuestions(f.db(), QStringLiteral("R"), numbers, &error), reset);
        for (int n = 1; n <= 5; ++n) {
            QCOMPARE(f.asked(QStringLiteral("R"), n), stillAsked.contains(n) ? 1 : 0);
            QCOMPARE(f.asked(QStringLiteral("S"), n), QList<int>({2, 3, 5}).contains(n) ? 1 : 0); // other rounds untouched
        }
    }

    void resetFailsWholeOnAReadOnlyFile()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 1));
        QVERIFY(f.addQuestions(QStringLiteral("R"), 3));
        QVERIFY(f.markAsked(QStringLiteral("R"), 2));
        // query_only makes SQLite refuse writes, so the reset must fail.
        QVERIFY(f.exec(QStringLiteral("PRAGMA query_only = 1"), {}));
        QString error;
        // Failure returns -1 with a message in error.
        QCOMPARE(qs::resetAskedQuestions(f.db(), QStringLiteral("R"), {}, &error), -1);
        QVERIFY(!error.isEmpty());
        QVERIFY(f.exec(QStringLiteral("PRAGMA query_only = 0"), {}));
        // Writes are allowed again, yet question 2 is still asked: the failed reset changed
        // nothing.
        QCOMPARE(f.asked(QStringLiteral("R"), 2), 1);
    }
};

QTEST_GUILESS_MAIN(TestGroupsRisk)
#include "tst_groupsrisk.moc"
