// The results statistics on a small contest: four tables, the two settings
// and the workbook read back.
#include "backoffice/results.h"
#include "core/contestdb.h"
#include "core/testsupport/testhome.h"

#include <QTest>

using namespace qs;
using qs::test::TestHome;

class TestResults : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    QSqlDatabase db() const { return m_home->db(); }

private slots:
    void init()
    {
        m_home = std::make_unique<TestHome>(TestHome::Rows::Shipped);
        m_home->open();
        const QStringList rows {
            "INSERT INTO sttx (txno, sttx, lb) VALUES (1, '必答题', 0), (2, '才艺', 6), (3, '表决', 7)",
            // Group 4 never scored: no row on the score sheet.
            "INSERT INTO groupname (groupno, groupname, FenShu) VALUES (2, '二队', 90), (10, '十队', 90), (3, '三队', 80),"
            " (4, '四队', 85)",
            "INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, FS, JJF, lb) VALUES (2, '二队', 1, '必答题', 60, 0, 0),"
            " (2, '二队', 2, '最后得分', 90, 0, 0), (10, '十队', 3, '最后得分', 90, 0, 0), (3, '三队', 4, '最后得分', 80, 0, 0)",
            // Judges 1 and 3 (2 was deleted): each score is in the judge's own column.
            "INSERT INTO PingWei (BH, name) VALUES (1, '张'), (3, '李')",
        };
        for (const QString &sql : rows)
            QVERIFY2(m_home->exec(sql), qPrintable(m_home->lastError));
        QVERIFY(ContestDatabase::ensurePersonColumns(db()));
        // The deleted judge 2's column still holds stale scores.
        QVERIFY(ContestDatabase::addNumberedColumn(db(), QStringLiteral("XS_BSXM"), 2, QStringLiteral("REAL")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, lb, \"1\", \"2\", \"3\", high, low, FS) "
                                            "VALUES (2, '二队', 5, '才艺', 6, 9.5, 1, 8.5, 9.5, 8.5, 9)")));
        // The audience: members 1, 2 and 5 (3 and 4 were deleted).
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO gz (bh, name) VALUES (1, 'a'), (2, 'b'), (5, 'e')")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO TP_XM (BH, TX, PFDX, TP_SZ, RICH_MEMO) VALUES "
                                            "(1, '表决', '1', 'A.赞成,B.反对,C.弃权,D.另议', '方案一'), "
                                            "(2, '表决', '2', 'A.赞成,B.反对,C.弃权,D.另议', '方案二')")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO TP_BSXM (bh1, bsxm, GZBH, GZDA) VALUES (1, '表决', '1', 'AB'), "
                                            "(1, '表决', '2', ''), (1, '表决', '5', 'B')")));
    }
    void cleanup() { m_home.reset(); }

    void roundScoresAndRanking()
    {
        const SheetTable scores = resultsTable(db(), ResultsMode::RoundScores, QString(), 2);
        QCOMPARE(scores.rowTexts(0), (QStringList {"编号", "名称", "必答题", "才艺", "表决", "最后得分", "排名"}));
        // Equal finals share the rank; numbers order numerically (2 before 10).
        QCOMPARE(scores.rowTexts(1), (QStringList {"2", "二队", "60", "9", "0", "90", "1"}));
        QCOMPARE(scores.rowTexts(2), (QStringList {"10", "十队", "0", "0", "0", "90", "1"}));
        // A group that never scored has its row and its rank: no gap.
        QCOMPARE(scores.rowTexts(3), (QStringList {"4", "四队", "0", "0", "0", "85", "2"}));
        QCOMPARE(scores.rowTexts(4), (QStringList {"3", "三队", "0", "0", "0", "80", "3"}));
        QCOMPARE(scores.rowCount(), 5);

        const SheetTable ranking = resultsTable(db(), ResultsMode::Ranking, QString(), 2);
        QCOMPARE(ranking.rowTexts(0), (QStringList {"名次", "编号", "名称", "最后得分"}));
        QCOMPARE(ranking.rowTexts(1), (QStringList {"1", "2", "二队", "90"}));
        QCOMPARE(ranking.rowTexts(2), (QStringList {"2", "10", "十队", "90"}));
        QCOMPARE(ranking.rowTexts(3), (QStringList {"3", "4", "四队", "85"}));
        QCOMPARE(ranking.rowTexts(4), (QStringList {"4", "3", "三队", "80"}));
    }

    void judgeScores()
    {
        QCOMPARE(resultsRounds(db(), ResultsMode::JudgeScores), QStringList {"才艺"});
        const SheetTable table = resultsTable(db(), ResultsMode::JudgeScores, QString(), 2);
        QCOMPARE(table.rowTexts(0),
                 (QStringList {"编号", "名称", "比赛环节", "评委1(张)", "评委2(李)", "最高分", "最低分", "平均分"}));
        QCOMPARE(table.rowTexts(1), (QStringList {"2", "二队", "才艺", "9.5", "8.5", "9.5", "8.5", "9"}));
        // No scoring round: the titles only.
        QVERIFY(m_home->exec(QStringLiteral("DELETE FROM sttx WHERE lb = 6")));
        QCOMPARE(resultsTable(db(), ResultsMode::JudgeScores, QString(), 2).rowCount(), 1);
    }

    void audienceVotes()
    {
        const SheetTable table = resultsTable(db(), ResultsMode::AudienceVotes, QString(), 2);
        // One column per option of the items (four), the item's title as its name.
        QCOMPARE(table.rowTexts(0), (QStringList {"编号", "名称", "选项A", "选项B", "选项C", "选项D", "弃权数"}));
        // AB counts for A and B; member 5 is counted; an empty ballot abstains.
        QCOMPARE(table.rowTexts(1), (QStringList {"1", "方案一", "1", "2", "0", "0", "1"}));
        // Nobody voted: everybody abstains.
        QCOMPARE(table.rowTexts(2), (QStringList {"2", "方案二", "0", "0", "0", "0", "3"}));
    }

    void settings()
    {
        QString error;
        QVERIFY(writeResultsDecimals(db(), QStringLiteral("3")));
        QVERIFY(writeResultsAggregation(db(), 1));
        for (const QString &bad : {QStringLiteral(""), QStringLiteral("a"), QStringLiteral("12"), QStringLiteral("-1")}) {
            QVERIFY(!writeResultsDecimals(db(), bad, &error));
            QCOMPARE(error, QStringLiteral("只能输入数字"));
        }
        const std::optional<ResultsSettings> s = readResultsSettings(db());
        QVERIFY(s);
        QCOMPARE(s->decimals, 3);
        QCOMPARE(s->aggregation, 1);
    }

    // The workbook holds the table's cells, numbers as numbers; "全部导出"
    // a sheet per mode and per scoring or voting round.
    void workbook()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("成绩.xlsx"));
        DiskSheetFiles files;
        const SheetTable table = resultsTable(db(), ResultsMode::RoundScores, QString(), 2);
        QVERIFY(files.write(path, resultsSheet(table, QStringLiteral("成绩"))).ok());
        const SheetReadResult read = files.read(path);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.table.rowTexts(1), table.rowTexts(1));
        QVERIFY(read.table.cell(1, 0).isNumber());
        QVERIFY(!read.table.cell(1, 1).isNumber());
        QVERIFY(!read.table.cell(0, 0).isNumber());

        const QList<SheetPage> pages = allResultsPages(db(), 2);
        QStringList names;
        for (const SheetPage &p : pages)
            names << p.layout.name;
        QCOMPARE(names, (QStringList {"选手成绩明细", "选手成绩排名", "才艺", "表决"}));
    }
};

QTEST_MAIN(TestResults)
#include "tst_results.moc"
