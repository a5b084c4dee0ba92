/*
 * Exercises ScoreBook against a fresh ScoreTestDb in every test. It covers round scores and
 * adjustments, totals under the sum, average and ratio-sum modes, and the final-score row and
 * FenShu kept equal to the total. It also covers the journal, resets, removal of rounds and
 * groups, rollback when any step fails, changes inside a caller's transaction, and score
 * formatting from the admin row. Most tests trace a small worked example by hand and compare the
 * stored FS, JJF, FenShu and journal entries with it.
 */
#include "scoring/scorebook.h"
#include "scoring/scoretransaction.h"

#include "scoretestdb.h"

#include <QDateTime>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace qs;
using qs::test::ScoreTestDb;

class TestScoreBook : public QObject
{
    Q_OBJECT

private:
    // The final-score row and FenShu hold the group's total.
    static void verifyInvariant(const ScoreTestDb &t, const ScoreBook &book, int groupNo)
    {
        bool ok = false;
        const double total = book.CalcGroupTotal(groupNo, &ok);
        QVERIFY(ok);
        QCOMPARE(t.finalScore(groupNo).toDouble(), total);
        QCOMPARE(t.fenShu(groupNo).toDouble(), total);
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bh1 = ? AND bsxm = '最后得分'"), {groupNo}).toInt(),
                 1);
        // The final row's bh2 is one past the number of sttx rows, so with 5 rounds it is 6.
        QCOMPARE(t.value(QStringLiteral("SELECT bh2 FROM XS_BSXM WHERE bh1 = ? AND bsxm = '最后得分'"), {groupNo}).toInt(),
                 t.value(QStringLiteral("SELECT COUNT(*) FROM sttx")).toInt() + 1);
    }

private slots:
    void workedExample()
    {
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("红队"), 50);
        for (int i = 1; i <= 5; ++i)
            t.addRound(i, QStringLiteral("第%1轮").arg(i));
        ScoreBook book(t.db());
        QVERIFY(book.AddRoundScore(1, QStringLiteral("第1轮"), 0, false, 10));
        QVERIFY(book.AddRoundScore(1, QStringLiteral("第2轮"), 0, false, 20));
        QVERIFY(book.AddAdjustment(1, QStringLiteral("第1轮"), 0, true, 5));

        // An empty format string; only the averaging mode matters for these checks.
        ScoreBook averaged(t.db(), ScoreSettings {int(ScoreMode::Average), {}});
        // Sum mode: 10 + 20 - 5 plus the base of 50 gives 75.
        QCOMPARE(book.CalcGroupTotal(1), 75.0);
        QCOMPARE(averaged.CalcGroupTotal(1), 5.0); // (30 - 5) / 5, base left out
        QCOMPARE(book.GetGroupScore(1), 75.0);
        QCOMPARE(t.finalScore(1).toDouble(), 75.0);
        // Five rounds, so the final row's number is 5 + 1.
        QCOMPARE(t.value(QStringLiteral("SELECT bh2 FROM XS_BSXM WHERE bsxm = '最后得分'")).toInt(), 6);
        // Round rows: one per round, the adjustment on the first round's row.
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM")).toInt(), 3);
        QCOMPARE(t.value(QStringLiteral("SELECT JJF FROM XS_BSXM WHERE bsxm = '第1轮'")).toDouble(), -5.0);
        QCOMPARE(t.value(QStringLiteral("SELECT bh2 FROM XS_BSXM WHERE bsxm = '第2轮'")).toInt(), 2);
        QCOMPARE(t.value(QStringLiteral("SELECT name FROM XS_BSXM WHERE bsxm = '第2轮'")).toString(), QStringLiteral("红队"));

        // The final-score row never counts, whatever it holds.
        t.exec(QStringLiteral("UPDATE XS_BSXM SET FS = 999, JJF = 7 WHERE bsxm = '最后得分'"));
        QCOMPARE(book.CalcGroupTotal(1), 75.0);

        // Averaged bookkeeping writes the averaged total.
        QVERIFY(averaged.AddRoundScore(1, QStringLiteral("第3轮"), 0, false, 5));
        QCOMPARE(t.fenShu(1).toDouble(), 6.0);
        QCOMPARE(t.finalScore(1).toDouble(), 6.0);
    }

    // With no sttx rows the average is 0 and still reported as ok, and scores on an unknown round
    // do not change that.
    void averageWithoutRoundsIsZero()
    {
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"), 50);
        ScoreBook book(t.db(), ScoreSettings {int(ScoreMode::Average), {}});
        bool ok = false;
        QCOMPARE(book.CalcGroupTotal(1, &ok), 0.0);
        QVERIFY(ok);
        QVERIFY(book.AddRoundScore(1, QStringLiteral("无此环节"), 0, false, 10));
        QCOMPARE(book.CalcGroupTotal(1), 0.0);
        QCOMPARE(t.fenShu(1).toDouble(), 0.0);
        // No rounds, so the final row's number is 0 + 1.
        QCOMPARE(t.value(QStringLiteral("SELECT bh2 FROM XS_BSXM WHERE bsxm = '最后得分'")).toInt(), 1);
        // The round is unknown: its row has no round number.
        QVERIFY(t.value(QStringLiteral("SELECT bh2 FROM XS_BSXM WHERE bsxm = '无此环节'")).isNull());
        QVERIFY(std::isfinite(book.CalcGroupTotal(1)));
    }

    // Ratio sum weighs each round by its ratio and, like every mode but the
    // plain sum, averages the total over the rounds.
    void ratioSumWeightsRoundsAndAveragesThem()
    {
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"), 10);
        t.addRound(1, QStringLiteral("Round A"), 0, 1.5);
        t.addRound(2, QStringLiteral("Round B"), 1, 0.5);
        ScoreBook book(t.db(), ScoreSettings {int(ScoreMode::RatioSum), QStringLiteral("0.0")});
        // Only the plain sum leaves totals unaveraged.
        QVERIFY(book.averagedTotals());
        QVERIFY(ScoreBook(t.db(), ScoreSettings {int(ScoreMode::Average), {}}).averagedTotals());
        QVERIFY(!ScoreBook(t.db(), ScoreSettings {int(ScoreMode::Sum), {}}).averagedTotals());

        // Lookups ignore the case of Latin letters; an unknown round weighs 0.
        QCOMPARE(book.GetRoundRatio(QStringLiteral("round a")), 1.5);
        QCOMPARE(book.GetRoundRatio(QStringLiteral("Round C")), 0.0);
        QCOMPARE(book.GetRoundRatio(QStringLiteral("Round A ")), 0.0); // whole values, no trimming

        // AddRoundScore does not apply the ratio; the caller weighs the amount itself, 10 * 1.5 =
        // 15 here and 10 * 0.5 = 5 below.
        QVERIFY(book.AddRoundScore(1, QStringLiteral("ROUND A"), 0, false, 10 * book.GetRoundRatio(QStringLiteral("ROUND A"))));
        QVERIFY(book.AddRoundScore(1, QStringLiteral("Round B"), 1, false, 10 * book.GetRoundRatio(QStringLiteral("Round B"))));
        QCOMPARE(book.CalcGroupTotal(1), (15.0 + 5.0) / 2); // the base score is left out
        QCOMPARE(t.fenShu(1).toDouble(), 10.0);
        // The row is found again under another spelling of the name.
        QVERIFY(book.AddRoundScore(1, QStringLiteral("round a"), 0, false, 1));
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bsxm = 'Round A'")).toInt(), 1);
        QCOMPARE(book.formatScore(t.fenShu(1).toDouble()), QStringLiteral("10.5"));
    }

    void subtractAndCategories()
    {
        ScoreTestDb t;
        t.addGroup(2, QStringLiteral("B"));
        // Two sttx rows share a name in categories 0 and 3, numbered 1 and 2.
        t.addRound(1, QStringLiteral("抢答"), 0);
        t.addRound(2, QStringLiteral("抢答"), 3);
        ScoreBook book(t.db());
        // Subtracting first creates the row with a negative score.
        QVERIFY(book.AddRoundScore(2, QStringLiteral("抢答"), 0, true, 10));
        QCOMPARE(t.value(QStringLiteral("SELECT FS FROM XS_BSXM WHERE bsxm = '抢答' AND lb = 0")).toDouble(), -10.0);
        QVERIFY(book.AddRoundScore(2, QStringLiteral("抢答"), 0, false, 25));
        QVERIFY(book.AddRoundScore(2, QStringLiteral("抢答"), 0, true, -5)); // minus a negative adds
        // Trace: -10, then +25 gives 15, then minus -5 gives 20.
        QCOMPARE(t.value(QStringLiteral("SELECT FS FROM XS_BSXM WHERE bsxm = '抢答' AND lb = 0")).toDouble(), 20.0);
        // Same name, other category: its own row with that category's number.
        QVERIFY(book.AddRoundScore(2, QStringLiteral("抢答"), 3, false, 7));
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bsxm = '抢答'")).toInt(), 2);
        QCOMPARE(t.value(QStringLiteral("SELECT bh2 FROM XS_BSXM WHERE bsxm = '抢答' AND lb = 3")).toInt(), 2);
        // 20 in category 0 plus 7 in category 3, base 0.
        QCOMPARE(t.fenShu(2).toDouble(), 27.0);
        verifyInvariant(t, book, 2);
    }

    // Adjustments go to JJF on the same round row as FS scores; a first adjustment creates that
    // row with FS 0.
    void adjustments()
    {
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"), 3);
        t.addRound(1, QStringLiteral("R"), 0);
        ScoreBook book(t.db());
        QVERIFY(book.AddAdjustment(1, QStringLiteral("R"), 0, false, 4));
        QCOMPARE(t.value(QStringLiteral("SELECT FS FROM XS_BSXM WHERE bsxm = 'R'")).toDouble(), 0.0);
        QCOMPARE(t.value(QStringLiteral("SELECT JJF FROM XS_BSXM WHERE bsxm = 'R'")).toDouble(), 4.0);
        QVERIFY(book.AddRoundScore(1, QStringLiteral("R"), 0, false, 10));
        QVERIFY(book.AddAdjustment(1, QStringLiteral("R"), 0, true, 1.5));
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bsxm = 'R'")).toInt(), 1);
        // +4, then subtract 1.5, gives 2.5.
        QCOMPARE(t.value(QStringLiteral("SELECT JJF FROM XS_BSXM WHERE bsxm = 'R'")).toDouble(), 2.5);
        QCOMPARE(t.fenShu(1).toDouble(), 10 + 2.5 + 3);
        // A row a hand edit left without values counts as 0 and takes the
        // next change.
        t.exec(QStringLiteral("UPDATE XS_BSXM SET FS = NULL, JJF = NULL WHERE bsxm = 'R'"));
        QVERIFY(book.AddAdjustment(1, QStringLiteral("R"), 0, false, 1));
        // After the nulls only the +1 adjustment and the base of 3 remain: 1 + 3.
        QCOMPARE(t.fenShu(1).toDouble(), 4.0);
    }

    void invariantAfterEveryChange()
    {
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"), 20);
        t.addGroup(2, QStringLiteral("B"), 0);
        t.addRound(1, QStringLiteral("R1"), 0, 1);
        t.addRound(2, QStringLiteral("R2"), 4, 2);
        ScoreBook sum(t.db());
        ScoreBook averaged(t.db(), ScoreSettings {int(ScoreMode::Average), {}});
        struct Change
        {
            int group;
            const char *round;
            int category;
            bool adjust;
            bool subtract;
            double amount;
            bool averaged;
        };
        // Field order: group, round, category, adjust, subtract, amount, averaged. The list covers
        // an unknown round ("R9"), other letter case ("r1"), a zero amount, a huge amount and both
        // modes.
        const Change changes[] = {
            {1, "R1", 0, false, false, 10, false}, {2, "R2", 4, false, false, 3.25, false}, {1, "R2", 4, true, true, 0.1, false},
            {1, "R1", 0, false, true, 0.2, false}, {2, "R9", 0, true, false, 1, false},     {1, "R1", 0, false, false, 0, true},
            {2, "R2", 4, false, true, 7, true},    {1, "r1", 0, true, false, 1e6, false},
        };
        for (const Change &c : changes) {
            const QString round = QString::fromUtf8(c.round);
            ScoreBook &book = c.averaged ? averaged : sum;
            QVERIFY(c.adjust ? book.AddAdjustment(c.group, round, c.category, c.subtract, c.amount)
                             : book.AddRoundScore(c.group, round, c.category, c.subtract, c.amount));
            verifyInvariant(t, book, c.group);
        }
        // Rounds added later change the averaged total and move the final
        // row's number at the next change; a sheet edited by hand shows too.
        t.addRound(3, QStringLiteral("R3"), 0);
        t.exec(QStringLiteral("UPDATE XS_BSXM SET FS = FS + 30 WHERE bh1 = 2 AND bsxm = 'R2'"));
        QVERIFY(averaged.AddRoundScore(2, QStringLiteral("R3"), 0, false, 3));
        verifyInvariant(t, averaged, 2);
        // Group 2's R2 row holds 3.25 - 7 + 30 from the hand edit, R9 holds a JJF of 1 and R3
        // holds 3. Dividing by the three sttx rounds gives 30.25 / 3, and the unknown round's
        // points still count in the sum.
        QCOMPARE(t.fenShu(2).toDouble(), (3.25 - 7 + 30 + 1 + 3) / 3);
    }

    void namesWithQuotes()
    {
        ScoreTestDb t;
        // Quotes, semicolons and a comment marker in names must pass through every lookup and
        // write as plain text.
        const QString group = QStringLiteral("O'Neil \"队\"; DROP TABLE groupname; --");
        const QString round = QStringLiteral("It's the \"final\" round'");
        t.addGroup(1, group, 0);
        t.addRound(1, round, 2, 2);
        ScoreBook book(t.db());
        // Lookups return round numbers and kinds as text.
        QCOMPARE(book.GetRoundNo(round), QStringLiteral("1"));
        QCOMPARE(book.GetRoundKind(round), QStringLiteral("2"));
        QCOMPARE(book.GetRoundNoOfKind(round, 2), QStringLiteral("1"));
        // The round exists but not in kind 0, so no number is returned.
        QCOMPARE(book.GetRoundNoOfKind(round, 0), QString());
        QCOMPARE(book.GetRoundRatio(round), 2.0);
        QCOMPARE(book.GetGroupName(1), group);
        QVERIFY2(book.AddRoundScore(1, round, 2, false, 4), qPrintable(book.lastError()));
        QCOMPARE(t.value(QStringLiteral("SELECT name FROM XS_BSXM WHERE bsxm = ?"), {round}).toString(), group);
        // Sum mode with base 0: the 4 is stored as given, without the round's ratio of 2.
        QCOMPARE(t.fenShu(1).toDouble(), 4.0);
        QCOMPARE(book.ReadJournal().value(0).round, round);
    }

    // A missing group or round is not a failure: ok stays true and the results are empty text or
    // 0.
    void lookupsWithoutMatch()
    {
        ScoreTestDb t;
        ScoreBook book(t.db());
        bool ok = false;
        QCOMPARE(book.GetGroupName(9, &ok), QString());
        QVERIFY(ok);
        QCOMPARE(book.GetGroupScore(9, &ok), 0.0);
        QVERIFY(ok);
        QCOMPARE(book.GetRoundKind(QStringLiteral("x")), QString());
        QCOMPARE(book.GetRoundNo(QStringLiteral("x")), QString());
        QCOMPARE(book.GetRoundRatio(QStringLiteral("x")), 0.0);
    }

    // Scoring a number that has no groupname row still writes its round row and final row, and
    // creates no groupname row.
    void groupWithoutGroupnameRow()
    {
        ScoreTestDb t;
        t.addRound(1, QStringLiteral("R"));
        ScoreBook book(t.db());
        QVERIFY(book.AddRoundScore(7, QStringLiteral("R"), 0, false, 5));
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bh1 = 7")).toInt(), 2);
        // The name is empty, not missing.
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bh1 = 7 AND name = ''")).toInt(), 2);
        QCOMPARE(t.finalScore(7).toDouble(), 5.0);
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM groupname")).toInt(), 0);
    }

    // The final-score row's name is refused as a round, like a non-finite amount.
    void refusedInput_data()
    {
        QTest::addColumn<QString>("round");
        QTest::addColumn<double>("amount");
        QTest::newRow("nan") << QStringLiteral("R") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("infinite") << QStringLiteral("R") << -std::numeric_limits<double>::infinity();
        QTest::newRow("final-score row as round") << QStringLiteral("最后得分") << 5.0;
    }
    void refusedInput()
    {
        QFETCH(QString, round);
        QFETCH(double, amount);
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"), 1);
        t.addRound(1, QStringLiteral("R"));
        ScoreBook book(t.db());
        QVERIFY(!book.AddRoundScore(1, round, 0, false, amount));
        QVERIFY(!book.lastError().isEmpty());
        QVERIFY(!book.AddAdjustment(1, round, 0, false, amount));
        // Neither refused call leaves a sheet row or a journal entry.
        QCOMPARE(t.dump(QStringLiteral("XS_BSXM")), QStringList());
        QCOMPARE(t.journalCount(), 0);
    }

    // A failure at any step leaves the sheet, the totals and the journal as
    // they were, and the connection usable.
    void failureRollsBackEverything_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<bool>("adjustment");
        // Each data row makes a different step fail: inserting the new round row, updating the
        // final row, writing FenShu, writing the journal, or reading groupname at all.
        QTest::newRow("round row insert") << QStringLiteral(
            "CREATE TRIGGER boom BEFORE INSERT ON XS_BSXM WHEN NEW.bsxm = 'R2' BEGIN SELECT RAISE(ABORT, 'boom'); END")
                                          << false;
        QTest::newRow("final row update") << QStringLiteral(
            "CREATE TRIGGER boom BEFORE UPDATE OF bh2 ON XS_BSXM BEGIN SELECT RAISE(ABORT, 'boom'); END")
                                          << false;
        QTest::newRow("FenShu update") << QStringLiteral(
            "CREATE TRIGGER boom BEFORE UPDATE ON groupname BEGIN SELECT RAISE(ABORT, 'boom'); END")
                                       << true;
        QTest::newRow("journal insert") << QStringLiteral(
            "CREATE TRIGGER boom BEFORE INSERT ON qs_score_journal BEGIN SELECT RAISE(ABORT, 'boom'); END")
                                        << false;
        QTest::newRow("groupname table gone") << QStringLiteral("ALTER TABLE groupname RENAME TO groupname_gone") << true;
    }
    void failureRollsBackEverything()
    {
        QFETCH(QString, trigger);
        QFETCH(bool, adjustment);
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"), 5);
        t.addRound(1, QStringLiteral("R1"));
        t.addRound(2, QStringLiteral("R2"));
        ScoreBook book(t.db());
        QVERIFY(book.AddRoundScore(1, QStringLiteral("R1"), 0, false, 10));
        const QStringList sheet = t.dump(QStringLiteral("XS_BSXM"));
        const QStringList journal = t.dump(QStringLiteral("qs_score_journal"));
        const QStringList groups = t.dump(QStringLiteral("groupname"));
        t.exec(trigger);

        // Setup left FenShu at 5 + 10 = 15; each failing call tries to change R2 by 3.
        const bool done = adjustment ? book.AddAdjustment(1, QStringLiteral("R2"), 0, false, 3)
                                     : book.AddRoundScore(1, QStringLiteral("R2"), 0, true, 3);
        QVERIFY(!done);
        QVERIFY(!book.lastError().isEmpty());

        t.exec(QStringLiteral("DROP TRIGGER IF EXISTS boom"));
        // Puts the table back under its name so the dumps can be compared.
        if (t.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'groupname_gone'")).toInt())
            t.exec(QStringLiteral("ALTER TABLE groupname_gone RENAME TO groupname"));
        QCOMPARE(t.dump(QStringLiteral("XS_BSXM")), sheet);
        QCOMPARE(t.dump(QStringLiteral("qs_score_journal")), journal);
        QCOMPARE(t.dump(QStringLiteral("groupname")), groups);

        // No transaction was left open: the next change goes through.
        QVERIFY2(book.AddRoundScore(1, QStringLiteral("R2"), 0, false, 1), qPrintable(book.lastError()));
        // 5 + 10 + 1 = 16. The journal holds only the first change and this one.
        QCOMPARE(t.fenShu(1).toDouble(), 16.0);
        verifyInvariant(t, book, 1);
        QCOMPARE(t.journalCount(), 2);
    }

    void journalEntries()
    {
        ScoreTestDb t;
        t.addGroup(3, QStringLiteral("C"));
        t.addRound(1, QStringLiteral("R"), 5);
        ScoreBook book(t.db());
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(book.AddRoundScore(3, QStringLiteral("R"), 5, true, 2.5, QStringLiteral("减分")));
        QVERIFY(book.AddAdjustment(3, QStringLiteral("R"), 5, false, 1));
        bool ok = false;
        const QList<ScoreJournalEntry> log = book.ReadJournal(&ok);
        QVERIFY(ok);
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].groupNo, 3);
        QCOMPARE(log[0].round, QStringLiteral("R"));
        QCOMPARE(log[0].category, std::optional<int>(5));
        QCOMPARE(log[0].field, QStringLiteral("FS"));
        // A subtraction is journalled as a negative amount.
        QCOMPARE(log[0].amount, -2.5);
        QCOMPARE(log[0].cause, QStringLiteral("减分"));
        QCOMPARE(log[1].field, QStringLiteral("JJF"));
        QCOMPARE(log[1].amount, 1.0);
        // Without a cause, an adjustment is journalled as "AddAdjustment".
        QCOMPARE(log[1].cause, QStringLiteral("AddAdjustment"));
        QVERIFY(log[0].id < log[1].id);
        const QDateTime at = QDateTime::fromString(log[0].at, Qt::ISODateWithMs);
        QVERIFY2(at.isValid() && at >= before && at <= QDateTime::currentDateTime().addSecs(1), qPrintable(log[0].at));
        // The time must carry a zone: '+' or 'Z', or a '-' past index 10, where the date's own
        // hyphens cannot be.
        QVERIFY(log[0].at.contains(QLatin1Char('+')) || log[0].at.contains(QLatin1Char('Z'))
                || log[0].at.lastIndexOf(QLatin1Char('-')) > 10);
    }

    // A reset puts every contestant back at its base score and wipes its
    // rows (only contestants' rows, or the whole sheet), journals one entry
    // per contestant, and no change from before it can be taken back.
    void resets_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("rowsLeft");
        // Number 9 has no groupname row, so a contestants-only reset keeps its one row.
        QTest::newRow("contestants: a number without one keeps its rows") << int(ScoreReset::Contestants) << 1;
        QTest::newRow("whole sheet") << int(ScoreReset::WholeSheet) << 0;
    }
    void resets()
    {
        QFETCH(int, which);
        QFETCH(int, rowsLeft);
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"), 100);
        t.addGroup(2, QStringLiteral("B"), 50);
        t.addRound(1, QStringLiteral("R"));
        ScoreBook book(t.db());
        // Group 1 is at 100 + 10 = 110, and group 2 at 50 - 70 = -20.
        QVERIFY(book.AddRoundScore(1, QStringLiteral("R"), 0, false, 10));
        QVERIFY(book.AddRoundScore(2, QStringLiteral("R"), 0, true, 70));
        t.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bsxm, FS) VALUES (9, 'gone', 'R', 4)"));

        QVERIFY2(book.ResetScores(ScoreReset(which), QStringLiteral("成绩复位")), qPrintable(book.lastError()));
        QCOMPARE(t.fenShu(1).toDouble(), 100.0);
        QCOMPARE(t.fenShu(2).toDouble(), 50.0);
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM")).toInt(), rowsLeft);
        const QList<ScoreJournalEntry> log = book.ReadJournal();
        QCOMPARE(log.size(), 4);
        QCOMPARE(log[2].groupNo, 1);
        QCOMPARE(log[2].field, ScoreBook::resetField());
        // A reset entry holds the move back to the base: 110 to 100 is -10, and -20 to 50 is +70.
        QCOMPARE(log[2].amount, -10.0);
        QCOMPARE(log[2].category, std::optional<int>());
        QCOMPARE(log[2].cause, QStringLiteral("成绩复位"));
        QCOMPARE(log[3].groupNo, 2);
        QCOMPARE(log[3].amount, 70.0);

        // Neither the reset nor what it wiped can be taken back.
        QVERIFY(!book.UndoCandidate());
        QCOMPARE(book.lastCause(), ScoreFailureCause::Refused);
        QVERIFY(!book.Undo(1));
        // Entry 1 is a change from before the reset and entry 3 is the reset itself; both are
        // refused.
        QVERIFY(!book.Undo(3));
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM")).toInt(), rowsLeft);
        // After the reset the sheet goes on as before.
        QVERIFY(book.AddRoundScore(1, QStringLiteral("R"), 0, false, 5));
        QCOMPARE(t.fenShu(1).toDouble(), 105.0);
        verifyInvariant(t, book, 1);
        // Entry 5 is the change made after the reset, and it can still be undone.
        QVERIFY(book.Undo(5));
        QCOMPARE(t.fenShu(1).toDouble(), 100.0);
    }
    void resetRollsBackWhole()
    {
        // The journal refuses the second contestant's entry: the first keeps
        // its score and its rows too.
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"), 100);
        t.addGroup(2, QStringLiteral("B"), 50);
        t.addRound(1, QStringLiteral("R"));
        ScoreBook book(t.db());
        QVERIFY(book.AddRoundScore(1, QStringLiteral("R"), 0, false, 10));
        QVERIFY(book.AddRoundScore(2, QStringLiteral("R"), 0, false, 20));
        const QStringList sheet = t.dump(QStringLiteral("XS_BSXM"));
        const QStringList groups = t.dump(QStringLiteral("groupname"));
        const QStringList journal = t.dump(QStringLiteral("qs_score_journal"));
        t.exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON qs_score_journal WHEN NEW.groupno = 2 "
                              "BEGIN SELECT RAISE(ABORT, 'boom'); END"));
        QVERIFY(!book.ResetScores(ScoreReset::WholeSheet, QStringLiteral("数据复位")));
        QVERIFY(!book.lastError().isEmpty());
        QCOMPARE(t.dump(QStringLiteral("XS_BSXM")), sheet);
        QCOMPARE(t.dump(QStringLiteral("groupname")), groups);
        QCOMPARE(t.dump(QStringLiteral("qs_score_journal")), journal);
    }
    // A round leaves the sheet: its rows go, every total follows the new
    // number of rounds, and only changes of that round can no longer be
    // taken back. Clearing the sheet leaves each contestant its total.
    void roundRemovalAndClearedSheet_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("afterRemoval");
        QTest::addColumn<double>("afterClear");
        // Before removal, group 1 holds R1 10 and R2 30. Removing R2 leaves sum 100 + 10 = 110,
        // while average and ratio sum give 10 / 1 = 10. Clearing the sheet leaves the base of 100
        // in sum mode and 0 in the averaged modes.
        QTest::newRow("sum") << int(ScoreMode::Sum) << 110.0 << 100.0;
        QTest::newRow("average") << int(ScoreMode::Average) << 10.0 << 0.0;
        QTest::newRow("ratio sum") << int(ScoreMode::RatioSum) << 10.0 << 0.0;
    }
    void roundRemovalAndClearedSheet()
    {
        QFETCH(int, mode);
        QFETCH(double, afterRemoval);
        QFETCH(double, afterClear);
        ScoreTestDb t;
        // Mode under test, two decimals.
        t.setAdmin(mode, 2);
        t.addGroup(1, QStringLiteral("A"), 100);
        t.addGroup(2, QStringLiteral("B"), 100);
        t.addRound(1, QStringLiteral("R1"));
        t.addRound(2, QStringLiteral("R2"));
        const std::optional<ScoreSettings> settings = ScoreSettings::fromAdminRow(t.db());
        QVERIFY(settings);
        ScoreBook book(t.db(), *settings);
        QVERIFY(book.ChangeRound(ScoreField::Score, 1, QStringLiteral("R1"), 0, 10, QStringLiteral("t")));
        QVERIFY(book.ChangeRound(ScoreField::Score, 1, QStringLiteral("R2"), 0, 30, QStringLiteral("t")));
        // The sttx row goes first, so totals are recomputed over the one remaining round.
        t.exec(QStringLiteral("DELETE FROM sttx WHERE sttx = 'R2'"));
        QVERIFY2(book.RemoveRoundRows(QStringLiteral("R2"), QStringLiteral("删除环节")), qPrintable(book.lastError()));
        QCOMPARE(t.fenShu(1).toDouble(), afterRemoval);
        verifyInvariant(t, book, 1);
        verifyInvariant(t, book, 2);
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bsxm = 'R2'")).toInt(), 0);
        // Entry 2 changed R2, whose rows are gone; entry 1, on R1, can still be undone.
        QVERIFY(!book.Undo(2));
        QVERIFY2(book.Undo(1), qPrintable(book.lastError()));
        QVERIFY(book.ChangeRound(ScoreField::Score, 2, QStringLiteral("R1"), 0, 5, QStringLiteral("t")));

        QVERIFY2(book.ClearSheet(QStringLiteral("复位")), qPrintable(book.lastError()));
        QCOMPARE(t.fenShu(1).toDouble(), afterClear);
        QCOMPARE(t.fenShu(2).toDouble(), afterClear);
        QCOMPARE(t.finalScore(2).toDouble(), afterClear);
        // Clearing keeps only final-score rows; each of them holds its group's total.
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bsxm <> '最后得分'")).toInt(), 0);
        QVERIFY(!book.UndoCandidate());
        const QList<ScoreJournalEntry> log = book.ReadJournal();
        QCOMPARE(log.last().cause, QStringLiteral("复位"));
        QCOMPARE(log.last().field, ScoreBook::resetField());
    }

    void removeAndRenameGroupRows()
    {
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"), 100);
        // Both groups are named "A", so only the group number can tell their rows apart.
        t.addGroup(2, QStringLiteral("A"), 100);
        t.addRound(1, QStringLiteral("R"));
        ScoreBook book(t.db());
        QVERIFY(book.AddRoundScore(1, QStringLiteral("R"), 0, false, 10));
        QVERIFY(book.AddRoundScore(2, QStringLiteral("R"), 0, false, 20));
        // Found by number: the namesake's rows keep their name.
        QVERIFY(book.RenameGroupRows(1, QStringLiteral("新名")));
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE name = '新名'")).toInt(), 2);
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bh1 = 2 AND name = 'A'")).toInt(), 2);
        QVERIFY(book.RemoveGroupRows(1, QStringLiteral("删除选手")));
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bh1 = 1")).toInt(), 0);
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bh1 = 2")).toInt(), 2);
        const QList<ScoreJournalEntry> log = book.ReadJournal();
        QCOMPARE(log.last().field, ScoreBook::resetField());
        // The removal is journalled as the total's move from 110 to 0.
        QCOMPARE(log.last().amount, -110.0);
        QVERIFY(!book.Undo(1));
    }

    // Screens that write a round row themselves refresh the totals inside
    // their own transaction: rolled back, nothing of it stays.
    void refreshInsideCallerTransaction()
    {
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"), 2);
        t.addRound(1, QStringLiteral("评分"), 6, 1);
        ScoreBook book(t.db());
        ScoreBook averaged(t.db(), ScoreSettings {int(ScoreMode::Average), {}});
        {
            ScoreTransaction outer(t.db());
            QVERIFY(outer.isOpen());
            // No transaction was open before, so this one is the outermost.
            QVERIFY(!outer.isNested());
            t.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, lb, FS) VALUES (1, 'A', 1, '评分', 6, 8.5)"));
            QVERIFY(book.RefreshGroupTotal(1));
            QVERIFY(book.AppendJournal(1, QStringLiteral("评分"), 6, QStringLiteral("FS"), 8.5, QStringLiteral("评委")));
            QVERIFY(book.AddRoundScore(1, QStringLiteral("评分"), 6, false, 1)); // nests
            // 8.5 from the hand-written row, +1, plus the base of 2.
            QCOMPARE(t.fenShu(1).toDouble(), 11.5);
            outer.rollback();
        }
        QCOMPARE(t.dump(QStringLiteral("XS_BSXM")), QStringList());
        // addGroup stored FenShu 0, and the rollback restores it.
        QCOMPARE(t.fenShu(1).toDouble(), 0.0);
        QCOMPARE(t.journalCount(), 0);

        // Committed, the final row appended here has no category.
        {
            ScoreTransaction outer(t.db());
            t.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, lb, FS) VALUES (1, 'A', 1, '评分', 6, 8.5)"));
            QVERIFY(averaged.RefreshGroupTotal(1));
            QVERIFY(outer.commit());
        }
        // Averaged over the single round, with the base left out: 8.5 / 1.
        QCOMPARE(t.fenShu(1).toDouble(), 8.5);
        QVERIFY(t.value(QStringLiteral("SELECT lb FROM XS_BSXM WHERE bsxm = '最后得分'")).isNull());

        // Inside a transaction opened through Qt as well.
        QVERIFY(t.db().transaction());
        QVERIFY(averaged.AddRoundScore(1, QStringLiteral("评分"), 6, false, 1));
        QVERIFY(t.db().rollback());
        QCOMPARE(t.fenShu(1).toDouble(), 8.5);
        // Only RefreshGroupTotal ran in the committed block, and it journals nothing, so the count
        // is still 0 after this rollback.
        QCOMPARE(t.journalCount(), 0);
    }

    void duplicatesLeftByHandEdits()
    {
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"));
        t.addRound(1, QStringLiteral("R"));
        t.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bsxm, lb, FS) VALUES (1, 'R', 0, 1), (1, 'R', 0, 2), "
                              "(1, '最后得分', 0, 0), (1, '最后得分', 0, 0)"));
        ScoreBook book(t.db());
        QVERIFY(book.AddRoundScore(1, QStringLiteral("R"), 0, false, 10));
        // The points land once, on the first row; every final row shows the total.
        QCOMPARE(t.value(QStringLiteral("SELECT group_concat(FS) FROM XS_BSXM WHERE bsxm = 'R'")).toString(),
                 QStringLiteral("11.0,2.0"));
        QCOMPARE(t.value(QStringLiteral("SELECT group_concat(FS) FROM XS_BSXM WHERE bsxm = '最后得分'")).toString(),
                 QStringLiteral("13.0,13.0"));
        QCOMPARE(t.fenShu(1).toDouble(), 13.0);
    }

    void formats_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // Halves round away from zero: 12.5 gives 13 and -2.5 gives -3.
        QTest::newRow("XG 0 rounds up") << 0 << 12.5 << QStringLiteral("13");
        QTest::newRow("XG 0 negative half") << 0 << -2.5 << QStringLiteral("-3");
        QTest::newRow("XG 2 whole") << 2 << 7.0 << QStringLiteral("7.00");
        QTest::newRow("XG 1") << 1 << 15.0 << QStringLiteral("15.0");
        // 2.68 even though the nearest double to 2.675 lies just below it.
        QTest::newRow("XG 2 half") << 2 << 2.675 << QStringLiteral("2.68");
    }
    void formats()
    {
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(QString, shown);
        ScoreTestDb t;
        t.setAdmin(0, decimals);
        const std::optional<ScoreSettings> s = ScoreSettings::fromAdminRow(t.db());
        QVERIFY(s);
        QCOMPARE(ScoreBook(t.db(), *s).formatScore(value), shown);
    }

    // Without an admin row the defaults are two decimals and mode 0. With XG 0 the format is "0.",
    // read from the same row.
    void adminRowMissing()
    {
        ScoreTestDb t;
        const std::optional<ScoreSettings> s = ScoreSettings::fromAdminRow(t.db());
        QVERIFY(s);
        QCOMPARE(s->scoreFormat, QStringLiteral("0.00"));
        QCOMPARE(s->scoringMode, 0);
        t.setAdmin(1, 0);
        QCOMPARE(ScoreSettings::fromAdminRow(t.db())->scoreFormat, QStringLiteral("0."));
        QCOMPARE(ScoreSettings::fromAdminRow(t.db())->scoringMode, 1);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestScoreBook)
#include "tst_scorebook.moc"
