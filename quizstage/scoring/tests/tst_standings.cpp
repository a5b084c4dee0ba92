// The scoreboard's pages, the ranking, the round table and the export, on
// real contest databases and a real workbook.
#include "core/settings.h"
#include "core/sheets/sheetfiles.h"
#include "scoretestdb.h"
#include "scoring/standings.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace qs;
using qs::test::ScoreTestDb;

namespace {

// Reads the groups. On failure it prints the error and returns an empty list, so a caller's size
// comparison fails visibly.
QList<StandingGroup> groupsOf(const ScoreTestDb &db)
{
    QString error;
    const auto groups = readStandingGroups(db.db(), &error);
    if (!groups)
        qWarning("%s", qPrintable(error));
    return groups.value_or(QList<StandingGroup>());
}

// Adds groups 1..count named 第N组; a count of 0 adds none.
void addGroups(const ScoreTestDb &db, int count)
{
    for (int i = 1; i <= count; ++i)
        db.addGroup(i, QStringLiteral("第%1组").arg(i));
}

void setTotal(const ScoreTestDb &db, int groupNo, double total)
{
    db.exec(QStringLiteral("UPDATE groupname SET FenShu = ? WHERE groupno = ?"), {total, groupNo});
}

QList<int> numbers(const QList<StandingGroup> &groups)
{
    QList<int> out;
    for (const StandingGroup &g : groups)
        out << g.groupNo;
    return out;
}

// An inclusive range: range(11, 12) is {11, 12}; from > to gives an empty list.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

} // namespace

class TestStandings : public QObject
{
    Q_OBJECT

private slots:
    void boardPaging_data();
    void boardPaging();
    void boardSettingsThatDoNotConvert();
    void ranks_data();
    void ranks();
    void rankingPageEndsOnStage_data();
    void rankingPageEndsOnStage();
    void roundTable();
    void exportReadBack();
    void exportFailureLeavesNoFile();
};

// Each row is a group count, the keys pressed and the group numbers then on screen. Pages hold 10
// groups: with 25, two downs start at 21 and show 21..25, and one up returns to 11..20. Page Down
// on the last page, or with exactly one page, stays put. Page Up on the first page also stays put.
void TestStandings::boardPaging_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("keys"); // D = Page Down, U = Page Up
    QTest::addColumn<QList<int>>("shown");

    QTest::newRow("12 first page") << 12 << "" << range(1, 10);
    QTest::newRow("12 second page") << 12 << "D" << range(11, 12);
    QTest::newRow("12 down at the end stays") << 12 << "DD" << range(11, 12);
    QTest::newRow("12 back") << 12 << "DDU" << range(1, 10);
    QTest::newRow("25 two downs") << 25 << "DD" << range(21, 25);
    QTest::newRow("25 two downs and up") << 25 << "DDU" << range(11, 20);
    QTest::newRow("25 up on the first page") << 25 << "U" << range(1, 10);
    QTest::newRow("exactly one page") << 10 << "D" << range(1, 10);
    QTest::newRow("no groups") << 0 << "DU" << QList<int>();
}

void TestStandings::boardPaging()
{
    QFETCH(int, groups);
    QFETCH(QString, keys);
    QFETCH(QList<int>, shown);

    ScoreTestDb db;
    addGroups(db, groups);
    const QList<StandingGroup> all = groupsOf(db);
    QCOMPARE(all.size(), groups);
    // The pager knows only the count and the page size; pageOf cuts the page's slice out of the
    // full list.
    StandingPager pager(int(all.size()), BoardLayout().perPage());
    for (QChar key : keys)
        key == QLatin1Char('D') ? pager.pageDown() : pager.pageUp();
    QCOMPARE(numbers(pageOf(all, pager)), shown);

    // Page N is N - 1 Page Downs from the first.
    StandingPager byNumber(int(all.size()), BoardLayout().perPage());
    // Rows with an Up are skipped because the Down count alone gives no page number for them. "12
    // down at the end stays" asks for page 3 of 2 and expects 11..12, so showPage past the end
    // shows the last page.
    byNumber.showPage(keys.count(QLatin1Char('D')) + 1);
    if (!keys.contains(QLatin1Char('U')))
        QCOMPARE(numbers(pageOf(all, byNumber)), shown);
}

// Writes values that do not convert ("两", "x"), a "0" and a visible flag of "0". It expects a 2 by
// 5 board, a row height of 38, numbers hidden and the list still on.
void TestStandings::boardSettingsThatDoNotConvert()
{
    ScoreTestDb db;
    const Settings settings {ProgramFolder(db.dir())};
    QVERIFY(settings.write({{QStringLiteral("JF_XS"), QStringLiteral("JF_XS_ZBZMDF_H"), QStringLiteral("两")},
                            {QStringLiteral("JF_XS"), QStringLiteral("JF_XS_ZBZMDF_L"), QStringLiteral("0")},
                            {QStringLiteral("JF_PM"), QStringLiteral("JF_PM_G"), QStringLiteral("x")},
                            {QStringLiteral("JF_PM"), QStringLiteral("JF_PM_Visible"), QStringLiteral("0")}}));
    const BoardLayout board = BoardLayout::fromSettings(Settings(ProgramFolder(db.dir())));
    QCOMPARE(board.rows, 2);
    QCOMPARE(board.columns, 5);
    const RankingLayout ranking = RankingLayout::fromSettings(Settings(ProgramFolder(db.dir())));
    QCOMPARE(ranking.rowHeight, 38);
    QCOMPARE(ranking.showNumbers, false);
    QCOMPARE(ranking.list, true);
}

// Totals are compared as shown with `decimals`, and equal shown totals share a rank. Ranks are
// dense: after two groups at rank 1 the next is 2, not 3. Examples from the rows: 90.004 and
// 89.996 both show 90 at 2 decimals; 85.499 shows "85.5", with no trailing zero. With 0 decimals,
// -2.5 shows -3 and 2.5 shows 3. With 1 decimal, 14.96 shows 15.
void TestStandings::ranks_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QList<double>>("totals"); // groups 1, 2, 3 ...
    QTest::addColumn<QStringList>("expected"); // "group:shown:rank" in list order

    QTest::newRow("hidden decimals") << 2 << QList<double> {90.004, 89.996, 80} << QStringList {"1:90:1", "2:90:1", "3:80:2"};
    QTest::newRow("ties by group number") << 2 << QList<double> {90, 95, 95} << QStringList {"2:95:1", "3:95:1", "1:90:2"};
    QTest::newRow("shortest text") << 2 << QList<double> {85.5, 85.499, 100} << QStringList {"3:100:1", "1:85.5:2", "2:85.5:2"};
    QTest::newRow("no decimals, half away from zero")
        << 0 << QList<double> {-2.5, 2.5, 3} << QStringList {"2:3:1", "3:3:1", "1:-3:2"};
    QTest::newRow("one decimal") << 1 << QList<double> {15, 14.96} << QStringList {"1:15:1", "2:15:1"};
}

void TestStandings::ranks()
{
    QFETCH(int, decimals);
    QFETCH(QList<double>, totals);
    QFETCH(QStringList, expected);

    ScoreTestDb db;
    addGroups(db, int(totals.size()));
    for (int i = 0; i < totals.size(); ++i)
        setTotal(db, i + 1, totals[i]);
    QStringList got;
    for (const RankedGroup &g : rankGroups(groupsOf(db), decimals))
        got << QStringLiteral("%1:%2:%3").arg(g.groupNo).arg(g.shown).arg(g.rank);
    QCOMPARE(got, expected);
}

// The expected counts fit every row's bottom on a stage 768 high. A header row comes first and
// each row takes height + gap, so row k ends at top + k * (height + gap) + height. The count is
// capped by `rows` and is at least 1. Example: 0 + 15 * 48 + 48 = 768 still fits, giving 15.
void TestStandings::rankingPageEndsOnStage_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("perPage");

    // 80 + 13 * 48 + 38 = 742 ends on the stage, row 14 would end at 790.
    QTest::newRow("defaults") << 80 << 10 << 38 << 102 << 13;
    QTest::newRow("fewer rows asked") << 80 << 10 << 38 << 10 << 10;
    QTest::newRow("last row exactly at 768") << 0 << 0 << 48 << 100 << 15;
    QTest::newRow("header alone fills the stage") << 700 << 10 << 100 << 5 << 1;
}

void TestStandings::rankingPageEndsOnStage()
{
    QFETCH(int, top);
    QFETCH(int, gap);
    QFETCH(int, height);
    QFETCH(int, rows);
    QFETCH(int, perPage);
    RankingLayout layout;
    layout.top = top;
    layout.rowGap = gap;
    layout.rowHeight = height;
    layout.rows = rows;
    QCOMPARE(layout.rowsPerPage(), perPage);

    // With 20 groups and the default layout every group is reachable.
    if (QByteArray(QTest::currentDataTag()) == "defaults") {
        StandingPager pager(20, layout.rowsPerPage());
        QVERIFY(pager.pageDown());
        QCOMPARE(pager.first(), 13);
        QVERIFY(!pager.pageDown());
    }
}

// Rounds 1 必答题, 2 抢答题, 3 必答题 and 4 风险题 give the columns 抢答题, 必答题, 风险题, ordered by each name's
// highest number (2, 3, 4). A cell adds FS and JJF over every row of that name. For group 2, 必答题
// is 10 + 0 + 5 + 0.5 = 15.5 and 抢答题 is 20 - 0.25 = 19.75. Group 9's 风险题 is 0.1 + 0.2 = 0.3. A
// round with no rows shows 0.
void TestStandings::roundTable()
{
    ScoreTestDb db;
    db.setAdmin(0, 2);
    db.addRound(1, QStringLiteral("必答题"));
    db.addRound(2, QStringLiteral("抢答题"));
    db.addRound(3, QStringLiteral("必答题"), 1); // the same name again: ordered by its highest number
    db.addRound(4, QStringLiteral("风险题"));
    for (int no : {10, 2, 9})
        db.addGroup(no, QStringLiteral("第%1组").arg(no));
    const QString insert = QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, FS, JJF) VALUES (?, ?, ?, ?, ?, ?)");
    // Group 2: two rows of one round name add up; no row for 风险题.
    db.exec(insert, {2, "第2组", 1, "必答题", 10, 0});
    db.exec(insert, {2, "第2组", 3, "必答题", 5, 0.5});
    db.exec(insert, {2, "第2组", 2, "抢答题", 20, -0.25});
    db.exec(insert, {2, "第2组", 5, "最后得分", 35.25, 0});
    db.exec(insert, {10, "第10组", 2, "抢答题", 35.25, 0});
    db.exec(insert, {10, "第10组", 5, "最后得分", 35.25, 0});
    // The name comes from groupname (the sheet may hold an older one); a
    // number without a group keeps the sheet's name and ranks 0.
    db.exec(insert, {9, "旧名字", 4, "风险题", 0.1, 0.2});
    db.exec(insert, {11, "外组", 5, "最后得分", 0.1, 0});
    db.exec(insert, {9, "第9组", 5, "最后得分", 0.3, 0});
    setTotal(db, 2, 35.25);
    setTotal(db, 10, 35.25);
    setTotal(db, 9, 0.3);

    QString error;
    const std::optional<RoundTable> table = readRoundTable(db.db(), 2, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->header, (QStringList {"编号", "名称", "抢答题", "必答题", "风险题", "最后得分", "排名"}));
    QCOMPARE(table->rows.size(), 4);
    // Equal final scores by group number as a number: 2 before 10.
    QCOMPARE(table->rows[0], (QStringList {"2", "第2组", "19.75", "15.5", "0", "35.25", "1"}));
    QCOMPARE(table->rows[1], (QStringList {"10", "第10组", "35.25", "0", "0", "35.25", "1"}));
    QCOMPARE(table->rows[2], (QStringList {"9", "第9组", "0", "0", "0.3", "0.3", "2"}));
    QCOMPARE(table->rows[3], (QStringList {"11", "外组", "0", "0", "0", "0.1", "0"}));
}

// Groups 2 and 3 both show 90 at 2 decimals, so they tie at rank 1 in group-number order; group 1
// ranks 2. The sheet stores the unrounded totals, 90.004 and 89.996. The title sits in cell (0,0),
// rows 1 to 3 are empty, the header is on row 4 and the three groups fill rows 5 to 7, giving 8
// rows.
void TestStandings::exportReadBack()
{
    ScoreTestDb db;
    addGroups(db, 3);
    setTotal(db, 1, 80);
    setTotal(db, 2, 90.004);
    setTotal(db, 3, 89.996);
    const QList<RankedGroup> ranking = rankGroups(groupsOf(db), 2);
    const QString path = db.dir() + QStringLiteral("/排名.xlsx");
    DiskSheetFiles files;
    const SheetWriteResult written = exportRanking(files, path, ranking, QStringLiteral("某某单位"));
    QVERIFY2(written.ok(), qPrintable(written.error));

    const SheetReadResult back = files.read(path);
    QVERIFY2(back.ok(), qPrintable(back.error));
    const SheetTable &t = back.table;
    QCOMPARE(t.text(0, 0), QStringLiteral("            某某单位******知识竞赛"));
    for (int r = 1; r < 4; ++r)
        QVERIFY(t.cell(r, 0).isEmpty());
    QCOMPARE(t.rowTexts(4), (QStringList {"号台", "组名", "成绩", "排名"}));
    QCOMPARE(t.rowCount(), 8);
    const QList<int> order {2, 3, 1};
    const QList<double> stored {90.004, 89.996, 80};
    const QList<int> rank {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(t.cell(5 + i, 0).isNumber());
        QCOMPARE(int(t.cell(5 + i, 0).number()), order[i]);
        QCOMPARE(t.text(5 + i, 1), QStringLiteral("第%1组").arg(order[i]));
        QVERIFY(t.cell(5 + i, 2).isNumber());
        QCOMPARE(t.cell(5 + i, 2).number(), stored[i]);
        QCOMPARE(int(t.cell(5 + i, 3).number()), rank[i]);
    }
}

void TestStandings::exportFailureLeavesNoFile()
{
    ScoreTestDb db;
    addGroups(db, 2);
    // The folder is a plain file: nothing can be written below it.
    QFile blocker(db.dir() + QStringLiteral("/blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = blocker.fileName() + QStringLiteral("/排名.xlsx");
    DiskSheetFiles files;
    const SheetWriteResult written = exportRanking(files, path, rankGroups(groupsOf(db), 2), QStringLiteral("X"));
    QVERIFY(!written.ok());
    // The error names the target file, and no partial file is left at the path.
    QVERIFY(written.error.contains(QStringLiteral("排名.xlsx")));
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(TestStandings)
#include "tst_standings.moc"
