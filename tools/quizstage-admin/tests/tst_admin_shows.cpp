// "draw", "prizes" and "awards": the draw, the prize table and the award
// levels of a contest folder, line by line.
#include "admincommandrun.h"
#include "commandtable.h"

#include "core/testsupport/testhome.h"

#include <QTest>

using namespace qs;
using qs::test::TestHome;

namespace qs::admin {
// Registers draw, prizes and awards, and run() passes it to runCommand.
void registerShowCommands(CommandTable &table);
}

namespace {

using Result = admin::test::CommandResult;

Result run(const QStringList &args) { return admin::test::runCommand({admin::registerShowCommands}, args); }

// Eight groups; scores put them in the order 3, 2, 5, 6, 1, 4, 7, 8 (2 and 5
// tie, 7 and 8 tie); three prize rows.
void fillContest(TestHome &home)
{
    // Scores by group number 1 to 8. Sorted high to low, with ties in group-number order, they
    // give 3 (90), 2 and 5 (80), 6 (60), 1 (50), 4 (30), then 7 and 8 (10).
    const QList<double> scores {50, 80, 90, 30, 80, 60, 10, 10};
    for (int i = 1; i <= 8; ++i)
        home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (?, ?, ?, ?)"),
                  {i, i, QStringLiteral("第%1队").arg(i), scores.at(i - 1)});
    // Three prize levels taking 1, 2 and 3 groups. These are the rows the prizes list prints back.
    home.exec(
        QStringLiteral("INSERT INTO jp (id, bh, jx, sl, jp) VALUES (1, 1, '一等奖', 1, '奖杯'), (2, 2, '二等奖', 2, '奖牌'), "
                       "(3, 3, '三等奖', 3, '证书')"));
}

} // namespace

class TestAdminShows : public QObject
{
    Q_OBJECT

private slots:
    void drawStoresAndShows();
    void drawShowWithoutDraw();
    void prizesList();
    void prizesSet_data();
    void prizesSet();
    void awardsInRankingOrder();
    void usage();
};

// Each draw line is position, group number and that group's name, and the set check makes sure all
// eight groups appear exactly once. draw show prints the stored draw back, the same seed repeats
// it, and a new draw with seed 10 replaces it.
void TestAdminShows::drawStoresAndShows()
{
    TestHome home(TestHome::Rows::Shipped);
    fillContest(home);
    const Result first = run({QStringLiteral("draw"), home.path(), QStringLiteral("--seed"), QStringLiteral("9")});
    QCOMPARE(first.code, 0);
    QCOMPARE(first.lines.size(), 8);
    QSet<QString> groups;
    for (int p = 0; p < 8; ++p) {
        const QStringList f = first.lines.at(p).split(QLatin1Char('\t'));
        QCOMPARE(f.size(), 3);
        QCOMPARE(f.at(0), QString::number(p + 1));
        QCOMPARE(f.at(2), QStringLiteral("第%1队").arg(f.at(1)));
        groups << f.at(1);
    }
    QCOMPARE(groups.size(), 8);
    QCOMPARE(run({QStringLiteral("draw"), QStringLiteral("show"), home.path()}).lines, first.lines);
    // The same seed draws the same order.
    QCOMPARE(run({QStringLiteral("draw"), home.path(), QStringLiteral("--seed"), QStringLiteral("9")}).lines, first.lines);
    const Result other = run({QStringLiteral("draw"), home.path(), QStringLiteral("--seed"), QStringLiteral("10")});
    QVERIFY(other.lines != first.lines);
    QCOMPARE(run({QStringLiteral("draw"), QStringLiteral("show"), home.path()}).lines, other.lines);
}

void TestAdminShows::drawShowWithoutDraw()
{
    TestHome home(TestHome::Rows::Shipped);
    fillContest(home);
    // Without a stored draw, draw show fails with 1 and prints nothing.
    const Result r = run({QStringLiteral("draw"), QStringLiteral("show"), home.path()});
    QCOMPARE(r.code, 1);
    QVERIFY(r.lines.isEmpty());
}

void TestAdminShows::prizesList()
{
    TestHome home(TestHome::Rows::Shipped);
    fillContest(home);
    const Result r = run({QStringLiteral("prizes"), home.path()});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.lines,
             (QStringList {QStringLiteral("1\t一等奖\t1\t奖杯"), QStringLiteral("2\t二等奖\t2\t奖牌"),
                           QStringLiteral("3\t三等奖\t3\t证书")}));
}

void TestAdminShows::prizesSet_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("after");
    const QStringList unchanged {QStringLiteral("1\t一等奖\t1\t奖杯"), QStringLiteral("2\t二等奖\t2\t奖牌"),
                                 QStringLiteral("3\t三等奖\t3\t证书")};
    // Each file line is name, count and prize separated by tabs. The whole table is replaced and
    // numbered from 1, and a missing prize prints as empty.
    QTest::newRow("two rows") << QStringLiteral("特等奖\t1\t金杯\n纪念奖\t5\n").toUtf8() << 0
                              << QStringList {QStringLiteral("1\t特等奖\t1\t金杯"), QStringLiteral("2\t纪念奖\t5\t")};
    QTest::newRow("empty file empties") << QByteArray() << 0 << QStringList();
    QTest::newRow("empty name on line 2") << QStringLiteral("特等奖\t1\t金杯\n\t5\t笔\n").toUtf8() << 1 << unchanged;
    QTest::newRow("count not whole") << QStringLiteral("特等奖\tx\t金杯\n").toUtf8() << 1 << unchanged;
}

void TestAdminShows::prizesSet()
{
    QFETCH(QByteArray, file);
    QFETCH(int, code);
    QFETCH(QStringList, after);
    TestHome home(TestHome::Rows::Shipped);
    fillContest(home);
    // home.file writes the row's bytes to prizes.txt and returns its path. The list afterwards
    // must equal after in every case.
    const QString path = home.file(QStringLiteral("prizes.txt"), file);
    const Result r = run({QStringLiteral("prizes"), QStringLiteral("set"), home.path(), path});
    QCOMPARE(r.code, code);
    if (code != 0)
        QVERIFY(r.err.contains(QStringLiteral("line ")));
    QCOMPARE(run({QStringLiteral("prizes"), home.path()}).lines, after);
}

void TestAdminShows::awardsInRankingOrder()
{
    TestHome home(TestHome::Rows::Shipped);
    fillContest(home);
    const Result r = run({QStringLiteral("awards"), home.path()});
    QCOMPARE(r.code, 0);
    // Levels are handed out down the ranking. Level 1 takes one group (3), level 2 takes two (2,
    // 5) and level 3 takes three (6, 1, 4). Groups 7 and 8 are left over and print as level 4 with
    // an empty name.
    QCOMPARE(r.lines,
             (QStringList {
                 QStringLiteral("1\t一等奖\t3\t第3队"),
                 QStringLiteral("2\t二等奖\t2\t第2队"),
                 QStringLiteral("2\t二等奖\t5\t第5队"),
                 QStringLiteral("3\t三等奖\t6\t第6队"),
                 QStringLiteral("3\t三等奖\t1\t第1队"),
                 QStringLiteral("3\t三等奖\t4\t第4队"),
                 QStringLiteral("4\t\t7\t第7队"),
                 QStringLiteral("4\t\t8\t第8队"),
             }));
}

// Missing arguments and a non-numeric seed are usage errors (2). A folder that does not exist is a
// run-time failure (1).
void TestAdminShows::usage()
{
    QCOMPARE(run({QStringLiteral("draw")}).code, 2);
    QCOMPARE(run({QStringLiteral("draw"), QStringLiteral("x"), QStringLiteral("--seed"), QStringLiteral("y")}).code, 2);
    QCOMPARE(run({QStringLiteral("prizes"), QStringLiteral("set"), QStringLiteral("x")}).code, 2);
    QCOMPARE(run({QStringLiteral("awards")}).code, 2);
    QCOMPARE(run({QStringLiteral("awards"), QStringLiteral("/nonexistent/contest")}).code, 1);
}

QTEST_GUILESS_MAIN(TestAdminShows)
#include "tst_admin_shows.moc"
