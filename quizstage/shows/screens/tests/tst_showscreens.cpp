// The show screens on a test contest: introductions, the draw, the award
// ceremony, rules and intermission pages, slides and sub-menus.
#include "core/media/presentationsource.h"
#include "core/media/presentationviewer.h"
#include "core/media/videopanel.h"
#include "core/testsupport/stagehome.h"
#include "core/ui/commandbar.h"
#include "core/ui/operatorhelp.h"
#include "core/ui/stagelabel.h"
#include "shows/logic/draw.h"
#include "shows/screens/awardscreens.h"
#include "shows/screens/drawscreen.h"
#include "shows/screens/introscreen.h"
#include "shows/screens/pagescreens.h"
#include "shows/screens/showkit.h"
#include "shows/screens/showscreens.h"
#include "shows/screens/slidescreen.h"
#include "shows/screens/submenuscreen.h"

#include <QBuffer>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

using namespace qs;
using qs::test::StageHome;
using qs::test::TestHome;

namespace {

// Sends one key press straight to the screen. The screen is marked never to appear on a real
// display and is shown first if hidden, so it can take events in a headless run. `text` carries
// the typed character alongside the key code.
void press(StageScreen &screen, int key, const QString &text = QString())
{
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    if (!screen.isVisible())
        screen.show();
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&screen, &event);
}

// Encodes a 60×80 image of a single colour as JPEG bytes, for the Pic column.
QByteArray jpeg(QColor color)
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void addGroups(TestHome &home, int n, const QList<double> &scores = {})
{
    // Groups are numbered 1..n, named "第i队", with score scores[i-1] or 0 when the list is shorter.
    // Group 2 gets an empty picture for the no-photo case. The others get a JPEG whose hue steps
    // 30 degrees per group, so group 3 has hue 90.
    for (int i = 1; i <= n; ++i)
        home.exec(
            QStringLiteral(
                "INSERT INTO groupname (ID, groupno, groupname, FenShu, JIESHAO, Pic, Pic_LX) VALUES (?, ?, ?, ?, ?, ?, 1)"),
            {i, i, QStringLiteral("第%1队").arg(i), scores.value(i - 1, 0.0), QStringLiteral("第%1队的介绍").arg(i),
             i == 2 ? QVariant(QByteArray()) : QVariant(jpeg(QColor::fromHsv((i * 30) % 360, 200, 200)))});
}

// Processes whose command line names `program`.
int processesRunning(const QString &program)
{
    int n = 0;
    // Scans every /proc directory entry. Entries whose cmdline cannot be opened are skipped, and a
    // match is a substring of the raw command line.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(program.toLocal8Bit()))
            ++n;
    }
    return n;
}

void numberGrid(TestHome &home, int rows, int cols)
{
    // Module 7's "编号" attribute sets the number grid. Panel width 64 and gap 12 are the figures
    // introNumbers_data uses for the expected left edge.
    home.exec(QStringLiteral("UPDATE SX SET Hang = ?, Lie = ?, WIDTH = 64, LJ = 12 WHERE GNMK = '7' AND SXName = '编号'"),
              {rows, cols});
}

} // namespace

// Each slot builds a fresh StageHome with the shipped rows, changes the database, opens it, and
// drives one show screen either directly or through the launcher.
class TestShowScreens : public QObject
{
    Q_OBJECT

private slots:
    void introNumbers_data();
    void introNumbers();
    void introShowsChosenContestant();
    void introWithoutContestants();
    void introOpensThroughTheLauncher();
    void drawEnterTwiceFreezesAndStores();
    void drawWithoutContestants();
    void awardsListAndLevels();
    void awardKeysAndMenu();
    void awardsWithoutPrizes();
    void awardSettingThatDoesNotConvert();
    void winnersStepByStep();
    void rulesPage();
    void flashIntermissionSilencesMusic();
    void subMenuOpensAndCloses();
    void subMenuWithoutMenuCanBeLeft();
    void presentationLeaves();
    void presentationWithoutLibreOffice();
};

void TestShowScreens::introNumbers_data()
{
    // Each row gives the contestants inserted, the grid's rows and columns, how many numbers
    // should show, and the first panel's x. That x is (1024 − cols·64 − (cols−1)·12)/2; for 8
    // columns it is (1024 − 512 − 84)/2 = 214.
    QTest::addColumn<int>("contestants");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("firstLeft");
    QTest::newRow("12 on 8 columns, 2 rows") << 12 << 2 << 8 << 12 << (1024 - 8 * 64 - 7 * 12) / 2;
    // A 1×8 grid holds only the first 8 of 12 contestants.
    QTest::newRow("12 on 8 columns, 1 row") << 12 << 1 << 8 << 8 << (1024 - 8 * 64 - 7 * 12) / 2;
    // With 20 columns but only 6 contestants, the row is centred on the 6 panels shown: (1024 −
    // 384 − 60)/2 = 290.
    QTest::newRow("20 columns for 6") << 6 << 1 << 20 << 6 << (1024 - 6 * 64 - 5 * 12) / 2;
}

void TestShowScreens::introNumbers()
{
    QFETCH(int, contestants);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, shown);
    QFETCH(int, firstLeft);
    StageHome home(TestHome::Rows::Shipped);
    addGroups(home, contestants);
    numberGrid(home, rows, cols);
    home.open();
    TF_XSJE screen(*home.context);
    screen.prepare(QStringLiteral("选手"));
    QStringList expected;
    for (int i = 1; i <= shown; ++i)
        expected << QString::number(i);
    QCOMPARE(screen.shownNumbers(), expected);
    // The row is centred.
    QList<QFrame *> panels;
    // Panels are the frames carrying a "tag" property that are visible within the stage; the
    // smallest x among them is the row's left edge.
    for (QFrame *f : screen.stage()->findChildren<QFrame *>())
        if (f->property("tag").isValid() && f->isVisibleTo(screen.stage()))
            panels << f;
    // Starts at the stage width so that std::min finds the leftmost panel.
    int left = 1024;
    for (QFrame *f : panels)
        left = std::min(left, f->x());
    QCOMPARE(left, firstLeft);
    // The title is the module's display name, not its screen code.
    QCOMPARE(screen.titleText(), QStringLiteral("选手介绍"));
}

void TestShowScreens::introShowsChosenContestant()
{
    StageHome home(TestHome::Rows::Shipped);
    addGroups(home, 4);
    // Group 4's picture bytes are not an image, so its photo cannot decode.
    home.exec(QStringLiteral("UPDATE groupname SET Pic = ? WHERE groupno = 4"), {QByteArray("broken picture")});
    home.open();
    TF_XSJE screen(*home.context);
    screen.prepare(QStringLiteral("选手"));
    // After prepare, the first contestant is current and its photo is shown.
    QCOMPARE(screen.currentNumber(), 1);
    QVERIFY(screen.photoShown());
    QVERIFY(screen.showNumber(3));
    QCOMPARE(screen.introductionText(), QStringLiteral("第3队的介绍"));
    QVERIFY(screen.photoShown());
    // No photo: the cell is empty, not the previous contestant's.
    QVERIFY(screen.showNumber(2));
    QCOMPARE(screen.introductionText(), QStringLiteral("第2队的介绍"));
    QVERIFY(!screen.photoShown());
    // A photo that does not decode: empty as well.
    QVERIFY(screen.showNumber(4));
    QVERIFY(!screen.photoShown());
    // A number with no contestant returns false and leaves contestant 4 current, which the PageUp
    // below depends on.
    QVERIFY(!screen.showNumber(9));
    // Presenter remote keys step; Esc closes.
    press(screen, Qt::Key_PageUp);
    QCOMPARE(screen.currentNumber(), 3);
    press(screen, Qt::Key_Right);
    QCOMPARE(screen.currentNumber(), 4);
    press(screen, Qt::Key_PageDown); // the last stays
    QCOMPARE(screen.currentNumber(), 4);
    // markOpen comes before Esc so that isOpen afterwards shows the key closed the screen.
    screen.markOpen();
    press(screen, Qt::Key_Escape);
    QVERIFY(!screen.isOpen());
}

void TestShowScreens::introWithoutContestants()
{
    StageHome home(TestHome::Rows::Shipped);
    home.open();
    TF_XSJE screen(*home.context);
    screen.prepare(QStringLiteral("选手"));
    QCOMPARE(screen.shownNumbers(), QStringList());
    // With no contestants, currentNumber is -1 and next() reports there is none.
    QCOMPARE(screen.currentNumber(), -1);
    QVERIFY(!screen.photoShown());
    QCOMPARE(screen.introductionText(), QString());
    QVERIFY(!screen.next());
    // A double click on the background closes.
    const auto catchers = screen.stage()->findChildren<StageCatcher *>();
    QVERIFY(!catchers.isEmpty());
    screen.markOpen();
    QTest::mouseDClick(catchers.first(), Qt::LeftButton);
    QVERIFY(!screen.isOpen());
}

void TestShowScreens::introOpensThroughTheLauncher()
{
    StageHome home(TestHome::Rows::Shipped);
    addGroups(home, 3);
    home.open();
    // Registration must succeed before OpenFunction can dispatch "选手" to TF_XSJE.
    QVERIFY(registerShowScreens(home.context->launcher));
    QStringList numbers;
    // The onModal handler runs in place of the modal loop: it captures the numbers the screen
    // shows and returns 0 as its result.
    home.presenter.onModal = [&](StageScreen &s) {
        numbers = static_cast<TF_XSJE &>(s).shownNumbers();
        return 0;
    };
    QCOMPARE(home.context->launcher.OpenFunction(QString(), QString(), QStringLiteral("选手")), 7);
    // presenter.shown lists the class name of each screen run modally; here there is exactly one.
    QCOMPARE(home.presenter.shown, QStringList {QStringLiteral("qs::TF_XSJE")});
    QCOMPARE(numbers, (QStringList {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

void TestShowScreens::drawEnterTwiceFreezesAndStores()
{
    StageHome home(TestHome::Rows::Shipped);
    addGroups(home, 5);
    home.open();
    TF_XSCQ screen(*home.context, DrawShuffler(5));
    screen.prepare();
    // Before the first Enter, only the prompt shows and there is no table.
    QVERIFY(screen.promptShown());
    QCOMPARE(screen.shownRows(), QList<QStringList>());
    // Return starts the draw: the prompt hides, ticking begins and the header row "编号/名称" appears.
    press(screen, Qt::Key_Return);
    QVERIFY(!screen.promptShown());
    QVERIFY(screen.isTicking());
    QCOMPARE(screen.shownRows().first(), (QStringList {QStringLiteral("编号"), QStringLiteral("名称")}));
    for (int i = 0; i < 20; ++i)
        screen.tick();
    // The keypad's Enter stops the draw, freezing the header plus 5 rows, 6 in all.
    press(screen, Qt::Key_Enter); // the keypad's Enter stops it
    QVERIFY(!screen.isTicking());
    const QList<QStringList> frozen = screen.shownRows();
    QCOMPARE(frozen.size(), 6);
    // A tick after the freeze changes nothing.
    screen.tick();
    QCOMPARE(screen.shownRows(), frozen);
    // Stored as shown; it outlives the screen.
    const DrawOrder stored = *readStoredDraw(home.db());
    QCOMPARE(stored.size(), 5);
    for (int p = 0; p < 5; ++p) {
        QCOMPARE(frozen.at(p + 1).at(0), QString::number(p + 1));
        QCOMPARE(frozen.at(p + 1).at(1), stored.at(p).name);
    }
    // Other keys do nothing; Esc closes.
    press(screen, Qt::Key_A, QStringLiteral("a"));
    QVERIFY(!screen.isTicking());
    screen.markOpen();
    press(screen, Qt::Key_Escape);
    QVERIFY(!screen.isOpen());
}

void TestShowScreens::drawWithoutContestants()
{
    StageHome home(TestHome::Rows::Shipped);
    home.open();
    TF_XSCQ screen(*home.context);
    screen.prepare();
    // Toggling and ticking with no contestants leaves only the header row; the second toggle stops
    // the draw again.
    screen.toggle();
    screen.tick();
    QCOMPARE(screen.shownRows(), (QList<QStringList> {{QStringLiteral("编号"), QStringLiteral("名称")}}));
    screen.toggle();
}

void TestShowScreens::awardsListAndLevels()
{
    StageHome home(TestHome::Rows::Shipped);
    // Scores 50, 80, 90, 30, 80, 60, 10, 10, against three prizes with 1, 2 and 3 places.
    addGroups(home, 8, {50, 80, 90, 30, 80, 60, 10, 10});
    home.exec(
        QStringLiteral("INSERT INTO jp (id, bh, jx, sl, jp) VALUES (1, 1, '一等奖', 1, '奖杯'), (2, 2, '二等奖', 2, '奖牌'), "
                       "(3, 3, '三等奖', 3, '证书')"));
    home.open();
    TF_BJ screen(*home.context);
    screen.prepare();
    QVERIFY(screen.titleShown());
    // Header plus three prize rows.
    QCOMPARE(screen.shownTable().size(), 4);
    QCOMPARE(screen.shownTable().at(0), (QStringList {QStringLiteral("奖项"), QStringLiteral("数量"), QStringLiteral("奖品")}));
    QCOMPARE(screen.shownTable().at(2), (QStringList {QStringLiteral("二等奖"), QStringLiteral("2"), QStringLiteral("奖牌")}));
    QList<int> levels;
    for (const AwardLine &l : screen.levels())
        levels << l.level;
    // The sequence matches the scores ranked 90 | 80, 80 | 60, 50, 30 | 10, 10. The two groups
    // past the six places get level 4, which is P + 1 for P = 3.
    QCOMPARE(levels, (QList<int> {1, 2, 2, 3, 3, 3, 4, 4}));
    // One command entry per prize, in bh order, then "返回".
    QCOMPARE(
        screen.existingCommandBar()->names(),
        (QStringList {QStringLiteral("一等奖"), QStringLiteral("二等奖"), QStringLiteral("三等奖"), QStringLiteral("返回")}));
    // The menu: (P + 1) entries and P gaps, centred; shown only in the band.
    const TShuXing &style = home.dm->MenuButtonStyle;
    CommandBar *bar = screen.existingCommandBar();
    const int width = bar->button(0)->width();
    // Four buttons and three gaps centred on 1024: x = (1024 − 4w − 3·ColGap)/2.
    QCOMPARE(bar->button(0)->x(), (1024 - 4 * width - 3 * style.ColGap) / 2);
    // At y 300 the bar stays hidden; at y 730, inside the bottom band, it shows.
    screen.pointerAt(QPoint(500, 300));
    QVERIFY(!bar->isShown());
    screen.pointerAt(QPoint(500, 730));
    QVERIFY(bar->isShown());

    // Coming back from the winners prepares nothing again.
    home.presenter.onModal = [&](StageScreen &s) {
        auto &winners = static_cast<TF_FJ &>(s);
        if (winners.titleText() == QStringLiteral("二等奖"))
            return winners.shownWinners()
                    == QList<QStringList> {{QStringLiteral("2号台"), QStringLiteral("第2队")},
                                           {QStringLiteral("5号台"), QStringLiteral("第5队")}}
                ? 1
                : 2;
        return 0;
    };
    // chooseAward(2) opens the second prize's winners. Afterwards the table still has four rows,
    // so returning did not prepare it again.
    QVERIFY(screen.chooseAward(2));
    QCOMPARE(home.presenter.shown.last(), QStringLiteral("qs::TF_FJ"));
    QCOMPARE(screen.shownTable().size(), 4);
}

void TestShowScreens::awardKeysAndMenu()
{
    StageHome home(TestHome::Rows::Shipped);
    // Scores 3, 2, 1 against three single-place prizes, two of them named "优胜奖".
    addGroups(home, 3, {3, 2, 1});
    // Two prizes with the same name: each entry opens its own level.
    home.exec(QStringLiteral("INSERT INTO jp (id, bh, jx, sl, jp) VALUES (1, 1, '优胜奖', 1, ''), (2, 2, '优胜奖', 1, ''), "
                             "(3, 3, '纪念奖', 1, '')"));
    home.open();
    TF_BJ screen(*home.context);
    screen.prepare();
    QStringList opened;
    // Records the first winner's station from each winners screen opened, or an empty string if it
    // shows none.
    home.presenter.onModal = [&](StageScreen &s) {
        const auto winners = static_cast<TF_FJ &>(s).shownWinners();
        opened << (winners.isEmpty() ? QString() : winners.first().first());
        return 0;
    };
    // Key A opens the first prize (station 1). D finds no fourth entry, so it opens nothing.
    press(screen, Qt::Key_A, QStringLiteral("a"));
    press(screen, Qt::Key_D, QStringLiteral("d")); // three prize rows: nothing
    // Caption 1 is the second "优胜奖" and opens station 2, so entries with the same name still reach
    // different levels.
    QTest::mouseClick(screen.existingCommandBar()->caption(1), Qt::LeftButton);
    QCOMPARE(opened, (QStringList {QStringLiteral("1号台"), QStringLiteral("2号台")}));
    screen.markOpen();
    // Triggering "返回" closes the award screen.
    screen.existingCommandBar()->trigger(QStringLiteral("返回"));
    QVERIFY(!screen.isOpen());
}

void TestShowScreens::awardsWithoutPrizes()
{
    StageHome home(TestHome::Rows::Shipped);
    addGroups(home, 2);
    home.open();
    TF_BJ screen(*home.context);
    screen.prepare();
    // With no prizes, the table is only the header, there is no command bar and chooseAward(1)
    // fails.
    QCOMPARE(screen.shownTable().size(), 1);
    QVERIFY(!screen.existingCommandBar());
    QVERIFY(!screen.chooseAward(1));
    // Everyone gets level P + 1 = 1.
    for (const AwardLine &l : screen.levels())
        QCOMPARE(l.level, 1);
    screen.markOpen();
    press(screen, Qt::Key_Escape);
    QVERIFY(!screen.isOpen());
}

void TestShowScreens::awardSettingThatDoesNotConvert()
{
    StageHome home(TestHome::Rows::Shipped);
    addGroups(home, 2);
    home.exec(QStringLiteral("INSERT INTO jp (id, bh, jx, sl, jp) VALUES (1, 1, '一等奖', 1, '奖杯')"));
    // The top setting is not a number, the check setting is empty and the background names a
    // picture that does not exist.
    home.setting(QStringLiteral("JB_BJ"), QStringLiteral("JB_BJ_JP_TOP"), QStringLiteral("一百"));
    home.setting(QStringLiteral("JB_BJ"), QStringLiteral("JB_BJ_JP_CHK"), QString());
    home.setting(QStringLiteral("JB_BJ"), QStringLiteral("JB_BJ_BJ"), QStringLiteral("Res\\images\\没有的图.jpg"));
    home.open();
    TF_BJ screen(*home.context);
    screen.prepare(); // goes on
    // The failure is reported through the dialogs, and the prize row then has two columns: name
    // and count, without the prize.
    QVERIFY(home.dialogs.said(AwardSettings::failureText()));
    QCOMPARE(screen.shownTable().at(1), (QStringList {QStringLiteral("一等奖"), QStringLiteral("1")}));
}

void TestShowScreens::winnersStepByStep()
{
    StageHome home(TestHome::Rows::Shipped);
    addGroups(home, 3, {3, 2, 1});
    // One prize with three places; the step setting "1" makes winners appear one at a time.
    home.exec(QStringLiteral("INSERT INTO jp (id, bh, jx, sl, jp) VALUES (1, 1, '一等奖', 3, '')"));
    home.setting(QStringLiteral("JB_BJ"), AwardSettings::stepKey(), QStringLiteral("1"));
    home.open();
    // Levels must be assigned in the database before TF_FJ can list the winners of level 1.
    QVERIFY(assignAwardLevels(home.db(), 2));
    TF_FJ screen(*home.context);
    screen.prepare(QStringLiteral("一等奖"), 1);
    QCOMPARE(screen.titleText(), QStringLiteral("一等奖"));
    // Nothing shows until the first Return. revealNext then adds two more and returns false once
    // all three are shown.
    QCOMPARE(screen.shownWinners().size(), 0);
    press(screen, Qt::Key_Return);
    QCOMPARE(screen.shownWinners(), (QList<QStringList> {{QStringLiteral("1号台"), QStringLiteral("第1队")}}));
    QVERIFY(screen.revealNext());
    QVERIFY(screen.revealNext());
    QVERIFY(!screen.revealNext());
    QCOMPARE(screen.shownWinners().size(), 3);
}

void TestShowScreens::rulesPage()
{
    StageHome home(TestHome::Rows::Shipped);
    // The row names the missing "缺.jpg", so the screen must fall back to this shipped rules
    // picture.
    const QString builtIn = home.picture(QStringLiteral("Res/images/竞赛规则.jpg"));
    QString longText = QStringLiteral("<p>规则</p>");
    for (int i = 0; i < 80; ++i)
        longText += QStringLiteral("<p>第%1条</p>").arg(i);
    // 81 paragraphs, enough to scroll, stored as UTF-8 bytes with the viewer placed at 40,150,
    // 800×300.
    home.exec(QStringLiteral("INSERT INTO gz_read (show_title, gz, lx, show_bj, left_bj, top_bj, show_width, show_height) VALUES "
                             "('比赛规则', ?, '图文', 'Res\\images\\缺.jpg', 40, 150, 800, 300)"),
              {longText.toUtf8()});
    home.open();
    // Set before prepare, which must change the current round name to "起始界面" and RulesShown to 0.
    home.dm->TitleMode = QStringLiteral("另一页");
    home.dm->RulesShown = 1;
    TF_BSGZ screen(*home.context);
    screen.prepare(QStringLiteral("比赛规则"));
    QCOMPARE(QFileInfo(screen.backgroundFile()).canonicalFilePath(), QFileInfo(builtIn).canonicalFilePath());
    QCOMPARE(screen.viewer()->geometry(), QRect(40, 150, 800, 300));
    QVERIFY(screen.viewer()->toPlainText().contains(QStringLiteral("第79条")));
    QCOMPARE(home.dm->CurrentRound.RoundName, QStringLiteral("起始界面"));
    QCOMPARE(home.dm->RulesShown, 0);
    // PageDown scrolls by one kScrollStep; Down followed by Up returns to that same position.
    press(screen, Qt::Key_PageDown);
    QCOMPARE(screen.scrollPosition(), TF_BSGZ::kScrollStep);
    press(screen, Qt::Key_Down);
    press(screen, Qt::Key_Up);
    QCOMPARE(screen.scrollPosition(), TF_BSGZ::kScrollStep);
}

void TestShowScreens::flashIntermissionSilencesMusic()
{
    StageHome home(TestHome::Rows::Shipped);
    home.open();
    // Music is playing before the page opens, and prepare must silence it.
    home.sound.PlaySound(QStringLiteral("/title/music.wav"));
    TF_ZTXX screen(*home.context, TF_ZTXX::Kind::Flash);
    screen.prepare(home.folder.exePath() + QStringLiteral("Res/flash/没有.swf"));
    QCOMPARE(home.sound.current, QString());
    // The .swf does not exist, so nothing plays but the page stays open until Esc.
    QCOMPARE(screen.playing(), QString()); // nothing to play: the page stays up
    screen.markOpen();
    press(screen, Qt::Key_Escape);
    QVERIFY(!screen.isOpen());
}

void TestShowScreens::subMenuOpensAndCloses()
{
    StageHome home(TestHome::Rows::Shipped);
    addGroups(home, 2);
    // Hides every module-2 menu entry except 选手, 评委 and 返回.
    home.exec(QStringLiteral("UPDATE CaiDan SET IsShow = 0 WHERE GNMK = '2' AND CAIDANNAME NOT IN ('选手', '评委', '返回')"));
    home.open();
    QVERIFY(registerShowScreens(home.context->launcher));
    int judges = 0;
    // JudgeIntroduction is replaced by a counter, to show that choosing 评委 launches it.
    home.context->launcher.registerCode(ScreenCode::JudgeIntroduction, [&](StageContext &, const LaunchArgs &) { ++judges; });
    // The menu must list the three entries, hide them at y 300 and show them at y 740. It then
    // chooses each entry in turn. The result is 1 only if 返回 closed it; 9, 8 and 7 mark which
    // check failed. Choosing 选手 runs TF_XSJE modally, which falls through to 0.
    home.presenter.onModal = [&](StageScreen &s) {
        if (auto *menu = qobject_cast<TF_kcb *>(&s)) {
            if (menu->entries() != QStringList {QStringLiteral("选手"), QStringLiteral("评委"), QStringLiteral("返回")})
                return 9;
            menu->pointerAt(QPoint(500, 300));
            const bool hidden = !menu->entriesShown();
            menu->pointerAt(QPoint(500, 740));
            if (!hidden || !menu->entriesShown())
                return 8;
            menu->choose(QStringLiteral("选手"));
            menu->choose(QStringLiteral("评委"));
            menu->choose(QStringLiteral("返回"));
            return menu->isOpen() ? 7 : 1;
        }
        return 0;
    };
    // OpenFunction's result is the menu handler's 1 plus 1 here, and the shown list is the menu
    // followed by TF_XSJE.
    QCOMPARE(home.context->launcher.OpenFunction(QString(), QString(), QStringLiteral("功能菜单")), 2);
    QCOMPARE(home.presenter.shown, (QStringList {QStringLiteral("qs::TF_kcb"), QStringLiteral("qs::TF_XSJE")}));
    QCOMPARE(judges, 1);
}

void TestShowScreens::subMenuWithoutMenuCanBeLeft()
{
    StageHome home(TestHome::Rows::Shipped);
    // Deleting the "菜单" attribute leaves only "返回" on the menu.
    home.exec(QStringLiteral("DELETE FROM SX WHERE GNMK = '2' AND SXName = '菜单'"));
    home.open();
    TF_kcb screen(*home.context);
    screen.prepare(QStringLiteral("功能菜单"));
    QCOMPARE(screen.entries(), QStringList {QStringLiteral("返回")});
    screen.pointerAt(QPoint(500, 740));
    QVERIFY(screen.entriesShown());
    screen.markOpen();
    press(screen, Qt::Key_Escape);
    QVERIFY(!screen.isOpen());
    // markOpen is called again because Esc closed the screen; the second check covers the command
    // bar's own "返回".
    screen.markOpen();
    screen.existingCommandBar()->trigger(QStringLiteral("返回"));
    QVERIFY(!screen.isOpen());
}

void TestShowScreens::presentationLeaves()
{
    StageHome home(TestHome::Rows::Shipped);
    // A converter that never finishes by itself: leaving must stop it.
    const QString slow = home.file(QStringLiteral("slow-soffice.sh"), "#!/bin/sh\nsleep 60\n");
    QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QS_SOFFICE", slow.toLocal8Bit());
    // The file starts with the zip signature but holds no real presentation.
    const QString deck = home.file(QStringLiteral("Res/ppt/讲座.pptx"), "PK\x03\x04 not really");
    home.open();
    TF_PPT screen(*home.context);
    screen.prepare(deck);
    QCOMPARE(screen.backCaptions(), QStringList {QStringLiteral("返回")});
    // Waits until the source reports Converting and the script shows in /proc.
    QTRY_COMPARE(screen.viewer()->source()->state(), PresentationSource::State::Converting);
    QTRY_VERIFY(processesRunning(slow) > 0);
    screen.markOpen();
    // Esc closes the screen, the viewer is no longer busy and the script process must go away.
    press(screen, Qt::Key_Escape);
    QVERIFY(!screen.isOpen());
    QVERIFY(!screen.viewer()->isBusy());
    QTRY_COMPARE(processesRunning(slow), 0);
    // Unset so later tests do not find the script.
    qunsetenv("QS_SOFFICE");
}

// Slides that need converting, on a machine without LibreOffice (a search
// path without soffice): the operator's notice line says what is missing and
// which file; no box covers the stage.
void TestShowScreens::presentationWithoutLibreOffice()
{
    StageHome home(TestHome::Rows::Shipped);
    // PATH is saved and replaced by a directory holding only readme.txt, so no soffice can be
    // found. The scope guard restores it even when a check fails.
    const QByteArray path = qgetenv("PATH");
    qunsetenv("QS_SOFFICE");
    qputenv("PATH", QFile::encodeName(QFileInfo(home.file(QStringLiteral("empty/readme.txt"), "x")).absolutePath()));
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    const QString deck = home.file(QStringLiteral("Res/ppt/讲座.pptx"), "PK\x03\x04 not really");
    home.open();
    // The number of message boxes before prepare; it must be unchanged afterwards.
    const int boxes = int(home.dialogs.messages.size());
    TF_PPT screen(*home.context);
    // Prepared with the backslash path as the contest stores it, and the notice quotes that same
    // path.
    screen.prepare(QStringLiteral("Res\\ppt\\讲座.pptx"));
    QTRY_COMPARE(screen.viewer()->source()->state(), PresentationSource::State::Failed);
    QVERIFY(screen.operatorNotice());
    QCOMPARE(screen.operatorNotice()->told(),
             QStringList {QStringLiteral("打开文件失败! 未安装 LibreOffice（soffice），无法放映演示文稿：Res\\ppt\\讲座.pptx")});
    QCOMPARE(int(home.dialogs.messages.size()), boxes);
    // The deck stays on disk after the failed conversion.
    QVERIFY(QFileInfo::exists(deck));
}

QTEST_MAIN(TestShowScreens)
#include "tst_showscreens.moc"
