// The scoreboard and ranking screens over a real contest folder.
#include "core/sheets/sheetfiles.h"
#include "core/testsupport/stagehome.h"
#include "scoring/screens/rankingscreen.h"
#include "scoring/screens/scoreboardscreen.h"

#include <QFileInfo>
#include <QTableWidget>
#include <QtTest>

using namespace qs;
using qs::test::StageHome;

namespace {

void addGroups(StageHome &home, int count)
{
    for (int i = 1; i <= count; ++i)
        QVERIFY(home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (?, ?, ?, ?)"),
                          {i, i, QStringLiteral("第%1组").arg(i), 100 - i}));
}

QStringList range(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

} // namespace

class TestStandingsScreens : public QObject
{
    Q_OBJECT

private slots:
    void scoreboardPages()
    {
        StageHome home;
        addGroups(home, 25);
        QVERIFY(home.exec(QStringLiteral("INSERT OR REPLACE INTO admin (id, XG) VALUES (1, 1)")));
        home.setting(QStringLiteral("JF_XS"), QStringLiteral("JF_XS_ZBZMDF_ZBBOLD"), QStringLiteral("----"));
        home.open();
        ScoreboardScreen screen(*home.context);
        screen.build();
        screen.show();
        QCOMPARE(screen.shownNumbers(), range(1, 10));
        QCOMPARE(screen.shownScores().first(), QStringLiteral("99.0"));
        QTest::keyClick(&screen, Qt::Key_PageDown);
        QTest::keyClick(&screen, Qt::Key_Down);
        QCOMPARE(screen.shownNumbers(), range(21, 25));
        QTest::keyClick(&screen, Qt::Key_PageDown);
        QCOMPARE(screen.shownNumbers(), range(21, 25));
        QTest::keyClick(&screen, Qt::Key_PageUp);
        QCOMPARE(screen.shownNumbers(), range(11, 20));

        // A click on a number shows the group's stored total again.
        QVERIFY(home.exec(QStringLiteral("UPDATE groupname SET FenShu = 15 WHERE groupno = 11")));
        screen.refreshGroup(11);
        QCOMPARE(screen.shownScores().first(), QStringLiteral("15.0"));
    }

    void rankingList_data()
    {
        QTest::addColumn<bool>("numbers");
        QTest::newRow("numbers shown") << true;
        QTest::newRow("numbers hidden") << false;
    }
    void rankingList()
    {
        QFETCH(bool, numbers);
        StageHome home;
        addGroups(home, 20);
        QVERIFY(home.exec(QStringLiteral("UPDATE groupname SET FenShu = 119.996 WHERE groupno = 2")));
        QVERIFY(home.exec(QStringLiteral("UPDATE groupname SET FenShu = 120.004 WHERE groupno = 1")));
        home.setting(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_Visible"),
                     numbers ? QStringLiteral("1") : QStringLiteral("0"));
        home.open();
        RankingScreen screen(*home.context);
        screen.build();
        screen.show();
        // 102 rows asked, 13 end on the stage.
        QCOMPARE(screen.rowCount(), 14);
        const QString hall = numbers ? QStringLiteral("号台") : QString();
        QCOMPARE(screen.rowTexts(0), (QStringList {hall, "名称", "成绩", "名次"}));
        QCOMPARE(screen.rowTexts(1), (QStringList {numbers ? "1号" : "", "第1组", "120", "1"}));
        QCOMPARE(screen.rowTexts(2), (QStringList {numbers ? "2号" : "", "第2组", "120", "1"}));
        QCOMPARE(screen.rowTexts(3), (QStringList {numbers ? "3号" : "", "第3组", "97", "2"}));
        QTest::keyClick(&screen, Qt::Key_PageDown);
        QCOMPARE(screen.rowTexts(1).at(1), QStringLiteral("第14组"));
        QCOMPARE(screen.rowTexts(8), (QStringList {"", "", "", ""}));
        QTest::keyClick(&screen, Qt::Key_PageDown);
        QCOMPARE(screen.rowTexts(1).at(1), QStringLiteral("第14组"));
        QTest::keyClick(&screen, Qt::Key_PageUp);
        QCOMPARE(screen.rowTexts(1).at(1), QStringLiteral("第1组"));
    }

    void rankingTableAndExport()
    {
        StageHome home;
        addGroups(home, 3);
        QVERIFY(home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx) VALUES (1, '必答题')")));
        QVERIFY(home.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bsxm, FS, JJF) VALUES (2, '必答题', 98, 0), "
                                         "(2, '最后得分', 98, 0)")));
        home.setting(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF"), QStringLiteral("0"));
        home.open();
        RankingScreen screen(*home.context);
        screen.build();
        screen.show();
        QTableWidget *grid = screen.roundGrid();
        QVERIFY(grid);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("必答题"));
        QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("2"));

        const QString file = home.path() + QStringLiteral("/成绩.xlsx");
        home.dialogs.fileAnswers.push_back(file);
        screen.exportScores();
        DiskSheetFiles files;
        const SheetReadResult back = files.read(file);
        QVERIFY2(back.ok(), qPrintable(back.error));
        QCOMPARE(back.table.rowTexts(5), (QStringList {"1", "第1组", "99", "1"}));

        // A failed write says so.
        home.dialogs.fileAnswers.push_back(file + QStringLiteral("/x.xlsx"));
        screen.exportScores();
        QVERIFY(!home.dialogs.messages.empty());
        QVERIFY(home.dialogs.texts().last().contains(QStringLiteral("x.xlsx")));
    }
};

QTEST_MAIN(TestStandingsScreens)
#include "tst_standingsscreens.moc"
