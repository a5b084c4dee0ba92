/*
 * Drives the "score" command against a temporary contest database built by ScoreTestDb, then
 * checks the exit code, the printed text and what was stored. Most tests call runScoreCommand
 * directly with the sub-command as the first argument and capture stdout and stderr as strings.
 * The reset tests go through runCommand with the score registrar, so their arguments start with
 * "score" and the output comes back as lines. Exit codes follow one scheme throughout: 0 for
 * success, 1 for a refused or failed run, and 2 for a usage error. After each command the tests
 * read the database, the journal and the backup folder, which also checks that refused commands
 * leave everything as it was.
 */
#include "admincommandrun.h"
#include "commands/score.h"

#include "core/settings.h"
#include "core/sheets/sheetfiles.h"

#include "core/testsupport/lockholder.h"
#include "scoring/tests/scoretestdb.h"

#include <QTextStream>
#include <QtTest>

using namespace qs;
using qs::test::ScoreTestDb;

namespace {

// Holds one call's exit code plus everything it printed to stdout and stderr. out and err are
// compared as whole strings, newlines included.
struct Result
{
    int code = 0;
    QString out;
    QString err;
};

// The two QTextStreams write into r.out and r.err, so whatever runScoreCommand prints ends up in
// the returned Result.
Result run(const QStringList &args)
{
    Result r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = runScoreCommand(args, out, err);
    return r;
}

} // namespace

class TestAdminScore : public QObject
{
    Q_OBJECT

private slots:
    // Group 1 starts at 50. Adding 10 gives the printed 60.0, adding 20 makes 80, and adjust 5
    // with --subtract brings it to 75.0. The total, show and log checks below all follow from
    // these three entries plus one for group 2.
    void addAdjustShowTotalLog()
    {
        ScoreTestDb t;
        t.setAdmin(0, 1);
        t.addGroup(1, QStringLiteral("红队"), 50);
        // This name contains an apostrophe and must come back unchanged in "show".
        t.addGroup(2, QStringLiteral("O'Neil"), 0);
        for (int i = 1; i <= 5; ++i)
            t.addRound(i, QStringLiteral("第%1轮").arg(i), 0);
        const QString dir = t.dir();

        Result r = run({QStringLiteral("add"), dir, QStringLiteral("1"), QStringLiteral("第1轮"), QStringLiteral("0"),
                        QStringLiteral("10")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("1\t红队\t60.0\n"));
        QCOMPARE(r.err, QString());
        r = run({QStringLiteral("add"), dir, QStringLiteral("1"), QStringLiteral("第2轮"), QStringLiteral("0"),
                 QStringLiteral("20")});
        QCOMPARE(r.code, 0);
        r = run({QStringLiteral("adjust"), dir, QStringLiteral("1"), QStringLiteral("第1轮"), QStringLiteral("0"),
                 QStringLiteral("5"), QStringLiteral("--subtract")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("1\t红队\t75.0\n"));
        // A negative amount is a number, not an option.
        r = run({QStringLiteral("add"), dir, QStringLiteral("2"), QStringLiteral("第1轮"), QStringLiteral("0"),
                 QStringLiteral("-2.25")});
        QCOMPARE(r.code, 0);

        r = run({QStringLiteral("total"), dir, QStringLiteral("1")});
        QCOMPARE(r.code, 0);
        // total prints the number in short form: 75, not 75.0.
        QCOMPARE(r.out, QStringLiteral("75\n"));
        // No caller chooses how totals are kept: the contest's scoring mode does.
        r = run({QStringLiteral("total"), dir, QStringLiteral("1"), QStringLiteral("--averaged")});
        QCOMPARE(r.code, 2);
        // The first setAdmin value selects the scoring mode. With 1, the same entries give 5
        // instead of 75. It is set back to 0 so that show and log below read the summed totals.
        t.setAdmin(1, 1);
        r = run({QStringLiteral("total"), dir, QStringLiteral("1")});
        QCOMPARE(r.out, QStringLiteral("5\n"));
        t.setAdmin(0, 1);

        // show lists each group as number, name and total with one decimal, so group 2's -2.25
        // prints as -2.3.
        r = run({QStringLiteral("show"), dir});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("1\t红队\t75.0\n2\tO'Neil\t-2.3\n"));

        r = run({QStringLiteral("log"), dir});
        QCOMPARE(r.code, 0);
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // There are four entries in order: add, add, adjust, add. The adjust is therefore the
        // third line.
        QCOMPARE(lines.size(), 4);
        const QStringList third = lines[2].split(QLatin1Char('\t'));
        QCOMPARE(third.size(), 8);
        // Fields 2 to 7 are the group, the round, the fourth positional argument, the kind (JJF
        // for adjust), the signed amount (-5 for --subtract 5) and the source of the change.
        QCOMPARE(third[2], QStringLiteral("1"));
        QCOMPARE(third[3], QStringLiteral("第1轮"));
        QCOMPARE(third[4], QStringLiteral("0"));
        QCOMPARE(third[5], QStringLiteral("JJF"));
        QCOMPARE(third[6], QStringLiteral("-5"));
        QCOMPARE(third[7], QStringLiteral("quizstage-admin score adjust"));
        // The stage program sees what the tool wrote.
        QCOMPARE(t.fenShu(1).toDouble(), 75.0);
        // The final-score row holds the same 75 as FenShu.
        QCOMPARE(t.finalScore(1).toDouble(), 75.0);
    }

    void unknownGroupWarns()
    {
        ScoreTestDb t;
        t.addRound(1, QStringLiteral("R"), 0);
        // Group 9 does not exist, yet the change still goes through with code 0. stderr carries a
        // warning that names the group.
        const Result r = run(
            {QStringLiteral("add"), t.dir(), QStringLiteral("9"), QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("1")});
        QCOMPARE(r.code, 0);
        QVERIFY(r.err.contains(QStringLiteral("group 9")));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        // @DIR@ stands for the test folder, which exists only once usageErrors has built its
        // ScoreTestDb.
        const QString d = QStringLiteral("@DIR@");
        QTest::newRow("nothing") << QStringList() << 2;
        QTest::newRow("unknown sub-command") << QStringList {QStringLiteral("erase"), d} << 2;
        QTest::newRow("missing amount") << QStringList {QStringLiteral("add"), d, QStringLiteral("1"), QStringLiteral("R"),
                                                        QStringLiteral("0")}
                                        << 2;
        QTest::newRow("group not a number") << QStringList {QStringLiteral("add"), d,
                                                            QStringLiteral("x"),   QStringLiteral("R"),
                                                            QStringLiteral("0"),   QStringLiteral("1")}
                                            << 2;
        // nan is rejected like any other non-number.
        QTest::newRow("amount nan") << QStringList {QStringLiteral("add"), d,
                                                    QStringLiteral("1"),   QStringLiteral("R"),
                                                    QStringLiteral("0"),   QStringLiteral("nan")}
                                    << 2;
        QTest::newRow("unknown option") << QStringList {QStringLiteral("total"), d, QStringLiteral("1"),
                                                        QStringLiteral("--subtract")}
                                        << 2;
        QTest::newRow("no such folder") << QStringList {QStringLiteral("show"), QStringLiteral("/nonexistent/quizstage")} << 1;
        // 最后得分 names the final-score row, so it may not be used as a round. This is a refusal (1),
        // not a usage error.
        QTest::newRow("final-score row as round")
            << QStringList {QStringLiteral("add"), d, QStringLiteral("1"), QStringLiteral("最后得分"), QStringLiteral("0"),
                            QStringLiteral("1")}
            << 1;
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"));
        // Replaces the placeholder in every argument and runs. Every row must fail with a message,
        // print nothing on stdout and leave XS_BSXM empty.
        args.replaceInStrings(QStringLiteral("@DIR@"), t.dir());
        const Result r = run(args);
        QCOMPARE(r.code, code);
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(r.out, QString());
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM")).toInt(), 0);
    }

    // Totals stay finite: the change that would pass the limit is refused
    // and nothing is written.
    void hugeAmountsRefused()
    {
        // 1e308 is refused outright. Of the two adjusts of 600000000, the first makes the total
        // 6e8 and passes. The second would make 1.2e9 and is refused, so only one journal entry
        // exists and total prints 6e+08.
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"));
        t.addRound(1, QStringLiteral("R"), 0);
        const QStringList add {QStringLiteral("add"),  t.dir(), QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("0"),
                               QStringLiteral("1e308")};
        Result r = run(add);
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("nothing was changed")));
        r = run({QStringLiteral("adjust"), t.dir(), QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("0"),
                 QStringLiteral("600000000")});
        QCOMPARE(r.code, 0);
        r = run({QStringLiteral("adjust"), t.dir(), QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("0"),
                 QStringLiteral("600000000")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(t.journalCount(), 1);
        r = run({QStringLiteral("total"), t.dir(), QStringLiteral("1")});
        QCOMPARE(r.out, QStringLiteral("6e+08\n"));
    }

    // Another program holds the write lock: the command fails soon (at the
    // open's write check or at the change itself), says so and changes
    // nothing; the undo alike.
    void lockedDatabase()
    {
        // The add of 2 succeeds before the lock is taken. While LockHolder holds the database
        // file, both the add of 3 and the undo fail with 1 and "locked". After release there is
        // still one journal entry and FenShu is 2.
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"));
        t.addRound(1, QStringLiteral("R"), 0);
        QCOMPARE(run({QStringLiteral("add"), t.dir(), QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("0"),
                      QStringLiteral("2")})
                     .code,
                 0);
        qs::test::LockHolder other(ProgramFolder(t.dir()).databaseFile());
        QVERIFY(other.locked());
        Result r = run(
            {QStringLiteral("add"), t.dir(), QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("3")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("locked")), qPrintable(r.err));
        r = run({QStringLiteral("undo"), t.dir()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("locked")), qPrintable(r.err));
        other.release();
        QCOMPARE(t.journalCount(), 1);
        QCOMPARE(t.fenShu(1).toDouble(), 2.0);
    }

    // "成绩复位" from a script: the same routine as the contestant page,
    // backup first, then the scores exactly as "score show" prints them.
    void reset()
    {
        ScoreTestDb t;
        t.setAdmin(0, 1);
        t.addGroup(1, QStringLiteral("红队"), 100);
        t.addGroup(2, QStringLiteral("蓝队"), 80);
        t.addRound(1, QStringLiteral("R"), 0);
        const QString dir = t.dir();
        using admin::test::runCommand;
        QCOMPARE(runCommand({&admin::registerScoreCommands},
                            {QStringLiteral("score"), QStringLiteral("add"), dir, QStringLiteral("1"), QStringLiteral("R"),
                             QStringLiteral("0"), QStringLiteral("15")})
                     .code,
                 0);
        // This score row is written straight into XS_BSXM rather than through the tool, so reset
        // must also clear a row written outside it.
        t.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bsxm, FS) VALUES (2, '蓝队', 'R', -7)"));

        const admin::test::CommandResult r
            = runCommand({&admin::registerScoreCommands}, {QStringLiteral("score"), QStringLiteral("reset"), dir});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QString());
        const admin::test::CommandResult shown
            = runCommand({&admin::registerScoreCommands}, {QStringLiteral("score"), QStringLiteral("show"), dir});
        // reset prints the standings exactly as show does. Afterwards the groups are back at 100
        // and 80, XS_BSXM is empty, one .db backup exists and two journal entries carry the cause
        // 成绩复位.
        QCOMPARE(r.lines, shown.lines);
        QCOMPARE(r.lines, (QStringList {QStringLiteral("1\t红队\t100.0"), QStringLiteral("2\t蓝队\t80.0")}));
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM")).toInt(), 0);
        QCOMPARE(QDir(QDir(dir).filePath(QStringLiteral("Res/database/backup"))).entryList({QStringLiteral("*.db")}).size(), 1);
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM qs_score_journal WHERE cause = '成绩复位'")).toInt(), 2);
    }
    void resetRefused()
    {
        // No backup, no wipe: the page's message on stderr, exit 1, nothing
        // changed.
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("红队"), 100);
        // FenShu is set directly to 130, so the check below can see that the refused reset left it
        // alone.
        t.exec(QStringLiteral("UPDATE groupname SET FenShu = 130"));
        // A plain file at the backup folder's path makes the backup step fail.
        QFile blocker(QDir(t.dir()).filePath(QStringLiteral("Res/database/backup")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const admin::test::CommandResult r = admin::test::runCommand({&admin::registerScoreCommands},
                                                                     {QStringLiteral("score"), QStringLiteral("reset"), t.dir()});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("备份数据库失败！")), qPrintable(r.err));
        QVERIFY(r.lines.isEmpty());
        QCOMPARE(t.fenShu(1).toDouble(), 130.0);
        // reset without a folder is a usage error.
        const Result usage = run({QStringLiteral("reset")});
        QCOMPARE(usage.code, 2);
    }

    // Entry 1 adds 10 for group 1 and entry 2 adjusts group 2 by 7. undo with no number takes
    // entry 2, the latest, and writes entry 3 with the amount negated (-7) and the new total 0.00.
    void undo()
    {
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("红队"));
        t.addGroup(2, QStringLiteral("蓝队"));
        t.addRound(1, QStringLiteral("R"), 0);
        const QString dir = t.dir();
        QCOMPARE(
            run({QStringLiteral("add"), dir, QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("10")})
                .code,
            0);
        QCOMPARE(run({QStringLiteral("adjust"), dir, QStringLiteral("2"), QStringLiteral("R"), QStringLiteral("0"),
                      QStringLiteral("7")})
                     .code,
                 0);
        Result r = run({QStringLiteral("undo"), dir});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("3\tundo of 2\t2\t蓝队\tR\tJJF\t-7\t0.00\n"));
        QCOMPARE(t.fenShu(2).toDouble(), 0.0);
        // Twice: refused.
        r = run({QStringLiteral("undo"), dir, QStringLiteral("2")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("undone already")));
        // Undoing entry 3, which is itself an undo, is also refused.
        r = run({QStringLiteral("undo"), dir, QStringLiteral("3")});
        QCOMPARE(r.code, 1);
        // A later change of the same row depends on entry 1.
        QCOMPARE(
            run({QStringLiteral("add"), dir, QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("1")})
                .code,
            0);
        r = run({QStringLiteral("undo"), dir, QStringLiteral("1")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("entry 4")));
        // A non-numeric entry number is a usage error. After all the refusals the journal holds
        // only entries 1 to 4.
        r = run({QStringLiteral("undo"), dir, QStringLiteral("x")});
        QCOMPARE(r.code, 2);
        QCOMPARE(t.journalCount(), 4);
        r = run({QStringLiteral("log"), dir});
        QVERIFY(r.out.contains(QStringLiteral("\tundo of 2\n")));
    }

    void failedChangeReportsAndKeepsData()
    {
        ScoreTestDb t;
        t.addGroup(1, QStringLiteral("A"));
        // The trigger aborts every UPDATE of groupname, so the total cannot be written. The score
        // row and the journal entry must not survive either, and stderr carries the trigger's
        // message.
        t.exec(QStringLiteral("CREATE TRIGGER boom BEFORE UPDATE ON groupname BEGIN SELECT RAISE(ABORT, 'boom'); END"));
        const Result r = run(
            {QStringLiteral("add"), t.dir(), QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("3")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("nothing was changed")));
        QVERIFY(r.err.contains(QStringLiteral("boom")));
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM")).toInt(), 0);
        QCOMPARE(t.journalCount(), 0);
    }
    void standings()
    {
        // FenShu ends up as 89.004 for group 1, 90.004 for group 2, 89.996 for group 3 and 90.004
        // - i for every other group i, so group 25 has 65.004. board and ranking print rounded
        // values, while rounds prints the stored ones.
        ScoreTestDb t;
        t.setAdmin(0, 2);
        for (int i = 1; i <= 25; ++i) {
            t.addGroup(i, QStringLiteral("第%1组").arg(i));
            t.exec(QStringLiteral("UPDATE groupname SET FenShu = ? WHERE groupno = ?"), {i == 3 ? 89.996 : 90.004 - i, i});
        }
        t.exec(QStringLiteral("UPDATE groupname SET FenShu = 90.004 WHERE groupno = 2"));
        const QString dir = t.dir();
        QVERIFY(Settings(ProgramFolder(dir)).write(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_H"), QStringLiteral("10")));

        // Page 3 of 2 x 5 cards: groups 21-25; page 9 stays on the last page.
        for (const QString &page : {QStringLiteral("3"), QStringLiteral("9")}) {
            // Board pages hold ten groups in group-number order. Page 3 starts at group 21, whose
            // 69.004 prints as 69.00.
            const Result r = run({QStringLiteral("board"), dir, QStringLiteral("--page"), page});
            QCOMPARE(r.code, 0);
            const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 5);
            QCOMPARE(lines.first(), QStringLiteral("21\t第21组\t69.00"));
        }
        // Without --page all 25 groups print, still in group-number order rather than by score.
        Result r = run({QStringLiteral("board"), dir});
        QCOMPARE(r.out.count(QLatin1Char('\n')), 25);
        QVERIFY(r.out.startsWith(QStringLiteral("1\t第1组\t89.00\n2\t第2组\t90.00\n3\t第3组\t90.00\n")));

        // Ranks on the shown totals: 90.004 and 89.996 share rank 1, 89 is 2.
        r = run({QStringLiteral("ranking"), dir});
        QCOMPARE(r.code, 0);
        QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 25);
        // Ranks are dense. After the two groups shown as 90 comes group 1 at 89 with rank 2, and
        // group 25 at 65 ends at rank 24.
        QCOMPARE(lines.mid(0, 3), (QStringList {"2\t第2组\t90\t1", "3\t第3组\t90\t1", "1\t第1组\t89\t2"}));
        r = run({QStringLiteral("ranking"), dir, QStringLiteral("--page"), QStringLiteral("3")});
        lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.last(), QStringLiteral("25\t第25组\t65\t24"));

        // Every group has its row, with no score rows too.
        r = run({QStringLiteral("rounds"), dir});
        QCOMPARE(r.code, 0);
        lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The output is a header line plus 25 groups, with totals unrounded, such as 89.996.
        QCOMPARE(lines.size(), 26);
        QCOMPARE(lines.first(), QStringLiteral("编号\t名称\t最后得分\t排名"));
        QVERIFY(lines.contains(QStringLiteral("3\t第3组\t89.996\t1")));

        const QString file = dir + QStringLiteral("/排名.xlsx");
        // export writes the sheet and prints its path with native separators. Reading it back
        // gives 30 rows, with group 1 on row 7 at 89.004 and rank 2.
        r = run({QStringLiteral("export"), dir, file});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QDir::toNativeSeparators(file) + QLatin1Char('\n'));
        DiskSheetFiles files;
        const SheetReadResult back = files.read(file);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.table.rowCount(), 30);
        QCOMPARE(back.table.text(0, 0), QStringLiteral("            Velmora信息科技有限公司******知识竞赛"));
        QCOMPARE(back.table.rowTexts(7), (QStringList {"1", "第1组", "89.004", "2"}));

        // The parent of this path is the file just written, so the export cannot be created. It
        // fails with 1, the error names x.xlsx, and nothing goes to stdout.
        r = run({QStringLiteral("export"), dir, file + QStringLiteral("/x.xlsx")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("x.xlsx")));
        QCOMPARE(r.out, QString());
    }

    void standingsUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        // Every row expects exit 2 and a "usage:" message, even though D is no contest folder.
        QTest::newRow("board without DIR") << QStringList {"board"};
        QTest::newRow("page zero") << QStringList {"board", "D", "--page", "0"};
        QTest::newRow("page not a number") << QStringList {"ranking", "D", "--page", "x"};
        QTest::newRow("page missing") << QStringList {"ranking", "D", "--page"};
        QTest::newRow("unknown option") << QStringList {"ranking", "D", "--all"};
        // rounds takes no --page, unlike board and ranking.
        QTest::newRow("rounds with a page") << QStringList {"rounds", "D", "--page", "1"};
        QTest::newRow("export without FILE") << QStringList {"export", "D"};
    }
    void standingsUsage()
    {
        QFETCH(QStringList, args);
        const Result r = run(args);
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QStringLiteral("usage:")));
    }
};

QTEST_GUILESS_MAIN(TestAdminScore)
#include "tst_admin_score.moc"
