// The scoreboard and ranking screens over a real contest folder.
#include "core/sheets/sheetfiles.h"
#include "core/testsupport/stagehome.h"
#include "scoring/screens/rankingscreen.h"
#include "scoring/screens/scoreboardscreen.h"

#include <QFileInfo>
#include <QGraphicsView>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace qs;
using qs::test::StageHome;

namespace {

// Group i gets ID and number i, the name "第i组" and the total 100 - i, so group 1 leads with 99 and
// the totals fall by one.
void addGroups(StageHome &home, int count)
{
    for (int i = 1; i <= count; ++i)
        QVERIFY(home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (?, ?, ?, ?)"),
                          {i, i, QStringLiteral("第%1组").arg(i), 100 - i}));
}

// The numbers from..to inclusive, as text.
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
        // An unreadable bold value must not stop the board from building.
        home.setting(QStringLiteral("JF_XS"), QStringLiteral("JF_XS_ZBZMDF_ZBBOLD"), QStringLiteral("----"));
        home.open();
        ScoreboardScreen screen(*home.context);
        screen.build();
        screen.show();
        // Ten cards a page with the default layout: the first page holds groups 1 to 10.
        QCOMPARE(screen.shownNumbers(), range(1, 10));
        // Group 1's 99 shows with one decimal when XG is 1.
        QCOMPARE(screen.shownScores().first(), QStringLiteral("99.0"));
        // PageDown and Down both page forward: 11 to 20, then 21 to 25.
        QTest::keyClick(&screen, Qt::Key_PageDown);
        QTest::keyClick(&screen, Qt::Key_Down);
        QCOMPARE(screen.shownNumbers(), range(21, 25));
        // On the last page PageDown stays there.
        QTest::keyClick(&screen, Qt::Key_PageDown);
        QCOMPARE(screen.shownNumbers(), range(21, 25));
        QTest::keyClick(&screen, Qt::Key_PageUp);
        QCOMPARE(screen.shownNumbers(), range(11, 20));

        // A click on a number shows the group's stored total again.
        QVERIFY(home.exec(QStringLiteral("UPDATE groupname SET FenShu = 15 WHERE groupno = 11")));
        // Group 11 heads the page shown, so its new total appears in the first score.
        screen.refreshGroup(11);
        QCOMPARE(screen.shownScores().first(), QStringLiteral("15.0"));
    }

    void rankingList_data()
    {
        QTest::addColumn<bool>("numbers");
        QTest::newRow("numbers shown") << true;
        // The hall column is filled or left blank by JF_PM_Visible.
        QTest::newRow("numbers hidden") << false;
    }
    void rankingList()
    {
        QFETCH(bool, numbers);
        StageHome home;
        addGroups(home, 20);
        // Totals of 120.004 and 119.996 both show as 120 and share rank 1, and the next group gets
        // rank 2, so no rank is skipped.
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
        // The header and the last of the 13 rows are drawn on the first page.
        QVERIFY(screen.rowShown(0) && screen.rowShown(13));
        // Thirteen groups a page: page two holds groups 14 to 20 in rows 1 to 7.
        QTest::keyClick(&screen, Qt::Key_PageDown);
        QCOMPARE(screen.rowTexts(1).at(1), QStringLiteral("第14组"));
        QCOMPARE(screen.rowTexts(8), (QStringList {"", "", "", ""}));
        // Rows past the last group are blank: nothing drawn there.
        QVERIFY(screen.rowShown(7) && !screen.rowShown(8) && !screen.rowShown(13));
        // From the last page, PageDown stays.
        QTest::keyClick(&screen, Qt::Key_PageDown);
        QCOMPARE(screen.rowTexts(1).at(1), QStringLiteral("第14组"));
        QTest::keyClick(&screen, Qt::Key_PageUp);
        QCOMPARE(screen.rowTexts(1).at(1), QStringLiteral("第1组"));
    }

    void rankingTableAndExport()
    {
        StageHome home;
        // Three groups, one question type, and round scores for group 2 only.
        addGroups(home, 3);
        QVERIFY(home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx) VALUES (1, '必答题')")));
        QVERIFY(home.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bsxm, FS, JJF) VALUES (2, '必答题', 98, 0), "
                                         "(2, '最后得分', 98, 0)")));
        // "0" selects the round table instead of the list.
        home.setting(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF"), QStringLiteral("0"));
        home.open();
        RankingScreen screen(*home.context);
        screen.build();
        screen.show();
        QTableWidget *grid = screen.roundGrid();
        QVERIFY(grid);
        // The header is the grid's own (gold) header; one row per group, also
        // for a group that never scored, so that no rank is missing.
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("必答题"));
        QStringList ranks;
        for (int r = 0; r < grid->rowCount(); ++r)
            ranks << grid->item(r, 0)->text() + QLatin1Char(':') + grid->item(r, 4)->text();
        ranks.sort();
        QCOMPARE(ranks, (QStringList {"1:1", "2:2", "3:3"}));

        const QString file = home.path() + QStringLiteral("/成绩.xlsx");
        // The queued answer stands in for the file dialog's choice.
        home.dialogs.fileAnswers.push_back(file);
        screen.exportScores();
        DiskSheetFiles files;
        const SheetReadResult back = files.read(file);
        QVERIFY2(back.ok(), qPrintable(back.error));
        // Row 5 of the written sheet holds group 1 with its stored total of 99 and rank 1.
        QCOMPARE(back.table.rowTexts(5), (QStringList {"1", "第1组", "99", "1"}));

        // A failed write says so.
        home.dialogs.fileAnswers.push_back(file + QStringLiteral("/x.xlsx"));
        screen.exportScores();
        QVERIFY(!home.dialogs.messages.empty());
        QVERIFY(home.dialogs.texts().last().contains(QStringLiteral("x.xlsx")));
    }

    // The round table pages a board's worth of whole rows at a time.
    void rankingTablePages()
    {
        StageHome home;
        // Forty groups, each with a final round score of 100 - g.
        addGroups(home, 40);
        QVERIFY(home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx) VALUES (1, '必答题')")));
        for (int g = 1; g <= 40; ++g)
            QVERIFY(
                home.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bsxm, FS, JJF) VALUES (?, '最后得分', ?, 0)"), {g, 100 - g}));
        home.setting(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF"), QStringLiteral("0"));
        home.open();
        RankingScreen screen(*home.context);
        screen.build();
        screen.show();
        QTableWidget *grid = screen.roundGrid();
        QCOMPARE(grid->rowCount(), 40);
        // The board ends above the command band and holds whole rows.
        QVERIFY(grid->geometry().bottom() < 709);
        // Whole rows that fit below the header, e.g. a 500-high grid, a 30-high header and 40-high
        // rows give 11.
        const int perPage = (grid->height() - grid->horizontalHeader()->height()) / grid->rowHeight(0);
        QVERIFY(perPage > 5 && perPage < 40);
        QCOMPARE(grid->rowAt(0), 0);
        QTest::keyClick(&screen, Qt::Key_PageDown);
        // One PageDown scrolls by exactly one page of rows.
        QCOMPARE(screen.firstTableRow(), perPage);
        QCOMPARE(grid->rowAt(0), perPage);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&screen, Qt::Key_PageDown);
        // Paging past the end stops where the last page is full, at 40 - perPage rather than at a
        // multiple of perPage.
        QCOMPARE(screen.firstTableRow(), 40 - perPage); // the last page is full
        QTest::keyClick(&screen, Qt::Key_PageUp);
        // From there PageUp moves back one full page.
        QCOMPARE(screen.firstTableRow(), 40 - 2 * perPage);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&screen, Qt::Key_PageUp);
        // Paging up stops at the first row.
        QCOMPARE(screen.firstTableRow(), 0);
    }

    // A click off the stage (the border around a centred stage, the
    // letterbox of a scaled one), the corner square and Esc close either
    // standings screen, and the music it started stops with it.
    void closingStopsTheMusic_data()
    {
        // Five ways for each screen: off a centred stage, on a letterbox, the corner, Esc, and a
        // click on the stage, which must not close it.
        QTest::addColumn<bool>("ranking");
        QTest::addColumn<bool>("scaled");
        QTest::addColumn<QString>("how");
        for (const bool ranking : {false, true}) {
            const char *name = ranking ? "ranking" : "scoreboard";
            QTest::addRow("%s, off a centred stage", name) << ranking << false << "off";
            QTest::addRow("%s, on the letterbox", name) << ranking << true << "off";
            QTest::addRow("%s, corner", name) << ranking << false << "corner";
            QTest::addRow("%s, Esc", name) << ranking << false << "esc";
            QTest::addRow("%s, on the stage: stays", name) << ranking << true << "on";
        }
    }
    void closingStopsTheMusic()
    {
        QFETCH(bool, ranking);
        QFETCH(bool, scaled);
        QFETCH(QString, how);
        StageHome home;
        addGroups(home, 3);
        const QString music = home.path() + QStringLiteral("/music.wav");
        // An empty file is enough for playMusic's existence check.
        QFile(music).open(QIODevice::WriteOnly);
        home.setting(ranking ? QStringLiteral("JF_PM") : QStringLiteral("JF_XS"),
                     ranking ? QStringLiteral("JF_PM_YY") : QStringLiteral("JF_XS_JF_YY"), music);
        if (scaled)
            home.setting(StageScreen::scaleSection(), StageScreen::scaleKey(), QStringLiteral("1"));
        home.open();
        std::unique_ptr<StandingsScreen> screen;
        if (ranking) {
            auto *r = new RankingScreen(*home.context);
            r->build();
            screen.reset(r);
        } else {
            auto *b = new ScoreboardScreen(*home.context);
            b->build();
            screen.reset(b);
        }
        // The music starts in build, before the screen is shown.
        QCOMPARE(home.sound.current, music);
        screen->markOpen();
        screen->show();
        // A 1280 x 1024 display leaves a border around the centred stage; a 1920 x 1080 one
        // letterboxes the scaled stage.
        const QSize display = scaled ? QSize(1920, 1080) : QSize(1280, 1024);
        screen->setGeometry(QRect(QPoint(0, 0), display));
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QSignalSpy finished(screen.get(), &StageScreen::finished);
        auto *view = screen->findChild<QGraphicsView *>();
        // On a scaled stage the clicks go to the view's viewport.
        QWidget *surface = scaled ? view->viewport() : static_cast<QWidget *>(screen.get());
        if (how == QLatin1String("off")) {
            // x = 40 lies left of the stage in both layouts.
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, 500));
        } else if (how == QLatin1String("on")) {
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(960, 540)); // the stage's middle
        } else if (how == QLatin1String("corner")) {
            // (1000, 750) in stage coordinates lies within the corner square from (924, 668) to
            // (1023, 767).
            QTest::mouseClick(screen->stage()->childAt(QPoint(1000, 750)), Qt::LeftButton);
        } else {
            QTest::keyClick(screen.get(), Qt::Key_Escape);
        }
        const bool closes = how != QLatin1String("on");
        // QTRY_COMPARE waits, so a close that lands after the click is still counted.
        QTRY_COMPARE(finished.size(), closes ? 1 : 0);
        QCOMPARE(screen->isOpen(), !closes);
        // A closed screen leaves no sound playing; one that stays open keeps its music.
        QCOMPARE(home.sound.current, closes ? QString() : music);
    }

    // Without music of its own a closing screen leaves the caller's sound alone.
    void closingWithoutMusicKeepsTheSound()
    {
        // No music setting, so the screen starts none of its own.
        StageHome home;
        addGroups(home, 2);
        home.open();
        ScoreboardScreen screen(*home.context);
        screen.build();
        home.sound.PlaySound(QStringLiteral("caller.wav"));
        screen.markOpen();
        screen.closeScreen();
        QVERIFY(!screen.isOpen());
        QCOMPARE(home.sound.current, QStringLiteral("caller.wav"));
    }
};

// QTEST_MAIN runs every private slot as a test.
QTEST_MAIN(TestStandingsScreens)
#include "tst_standingsscreens.moc"
