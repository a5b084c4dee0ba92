// The clock screens as views: the time box, the returned time, every clock
// label of the timer following the clock, the hot areas, and the launcher
// opening both screens.
#include "timing/screens/clockface.h"
#include "timing/screens/countdownscreen.h"
#include "timing/screens/timerscreen.h"
#include "timing/screens/timingscreens.h"

#include "core/contestvalues.h"
#include "core/testsupport/stagehome.h"
#include "core/ui/launcher.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagestyle.h"
#include "input/linkfactory.h"
#include "input/serialframes.h"
#include "input/seriallink.h"
#include "input/tests/ptypair.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

using namespace qs;
using qs::test::StageHome;

class TestTimingScreens : public QObject
{
    Q_OBJECT

private slots:
    void timeBox_data();
    void timeBox();
    void countdownReturnsItsLabel();
    void timerLabelsAndAreas();
    void launcherOpensBoth();
    void displayFramesOnTheCountdownPort_data();
    void displayFramesOnTheCountdownPort();
    void displayFramesReadBackOnAPseudoTerminal();
    void countdownStatesLookApart_data();
    void countdownStatesLookApart();
};

// Typing 75:00 must raise the invalid-time warning and clear the box, leaving the target that
// start then shows as 00:30.
void TestTimingScreens::timeBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("label"); // after "开始"
    QTest::addColumn<bool>("warned");
    QTest::newRow("05:00") << "05:00"
                           << "05:00" << false;
    QTest::newRow("75:00") << "75:00"
                           << "00:30" << true;
}

// The time box exists only after prepare.
void TestTimingScreens::timeBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, label);
    QFETCH(bool, warned);
    StageHome home(StageHome::Rows::Shipped);
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"));
    home.open();
    ManualClock clock;
    TF_djs screen(*home.context, &clock);
    screen.prepare();
    QVERIFY(screen.timeBox());
    screen.timeBox()->setText(typed);
    screen.MEKeyPress();
    QCOMPARE(home.dialogs.said(QStringLiteral("时间输入无效！")), warned);
    // Mask blanks and the colon are stripped, so a cleared box reads as empty.
    QCOMPARE(screen.timeBox()->text().remove(QLatin1Char('_')).remove(QLatin1Char(':')).isEmpty(), warned);
    screen.runCommand(QStringLiteral("开始"));
    QCOMPARE(screen.clockLabel()->text(), label);
}

// With a 00:02 preset, one poll after 5 s steps to the end, and 返回 writes 时间到 into TimerStart.
void TestTimingScreens::countdownReturnsItsLabel()
{
    StageHome home(StageHome::Rows::Shipped);
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"));
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSCZ"), QStringLiteral("00:02"));
    TDM &dm = home.open();
    ManualClock clock;
    TF_djs screen(*home.context, &clock);
    screen.prepare();
    screen.runCommand(QStringLiteral("开始"));
    clock.advanceMs(5000);
    screen.countdown().poll();
    QCOMPARE(screen.clockLabel()->text(), QStringLiteral("时间到"));
    screen.runCommand(QStringLiteral("返回"));
    QCOMPARE(dm.TimerStart, QStringLiteral("时间到"));
}

// The UPDATE places module 11's 计时 row at row 1, column 2, width 240, and the screen is then
// expected to have two clock labels. The 必答题 round gives 00:03, so a 5-second poll leaves both
// labels at -00:02 overtime.
void TestTimingScreens::timerLabelsAndAreas()
{
    StageHome home(StageHome::Rows::Shipped);
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"));
    // Two clock labels: both follow the clock.
    QVERIFY(home.exec(QStringLiteral("UPDATE SX SET Hang = 1, Lie = 2, WIDTH = 240 WHERE GNMK = '11' AND SXName = '计时'")));
    QVERIFY(home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, dtsj) VALUES (1, '必答题', '00:03')")));
    TDM &dm = home.open();
    dm.CurrentRound.RoundName = QStringLiteral("必答题");
    ManualClock clock;
    TF_JSQ screen(*home.context, &clock);
    screen.prepare(QStringLiteral("计时器"));
    QCOMPARE(screen.clockLabels().size(), 2);
    clock.advanceMs(5000);
    screen.timer().poll();
    for (StageLabel *l : screen.clockLabels())
        QCOMPARE(l->text(), QStringLiteral("-00:02"));
    // Every clock sits in its frame, which shows the overtime.
    QCOMPARE(screen.clockFrames().size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(screen.clockFrames()[i]->frame(), StageFrame::Alert);
        StageLabel *l = screen.clockLabels()[i];
        // The ink band is in the label's coordinates, so it is mapped into the stage's coordinates
        // before it is compared with the frame's geometry.
        QVERIFY(screen.clockFrames()[i]->geometry().contains(inkBand(l).translated(l->mapTo(screen.stage(), QPoint()))));
    }
    QCOMPARE(screen.area(1)->geometry(), QRect(160, 160, 649, 385));
    // Areas are numbered from 0, so area 2 is Label3. Its reset shows 00:03 with the warning frame
    // and writes 00:03 to TimerStart.
    screen.clickArea(2); // Label3
    QCOMPARE(screen.clockLabels().first()->text(), QStringLiteral("00:03"));
    QCOMPARE(screen.clockFrames().first()->frame(), StageFrame::Warn); // 3 s left, warning at 10
    QCOMPARE(dm.TimerStart, QStringLiteral("00:03"));
    // Label1 restarts the timer, one second leaves 00:02, and Label4 records that in TimerStart.
    screen.clickArea(0); // Label1
    clock.advanceMs(1000);
    screen.timer().poll();
    screen.clickArea(3); // Label4
    QCOMPARE(dm.TimerStart, QStringLiteral("00:02"));
}

// onModal records each screen's class name instead of running it and returns 0. The test expects
// the countdown opened first, then the timer, with OpenFunction returning 11.
void TestTimingScreens::launcherOpensBoth()
{
    StageHome home(StageHome::Rows::Shipped);
    home.open();
    QStringList opened;
    home.presenter.onModal = [&](StageScreen &s) {
        opened << s.metaObject()->className();
        return 0;
    };
    ScreenLauncher launcher(*home.context);
    QVERIFY(registerTimingScreens(launcher));
    QVERIFY(launcher.openCommand(MenuFunction::Countdown));
    QCOMPARE(launcher.OpenFunction(QString(), QStringLiteral("1"), QStringLiteral("计时器")), 11);
    QCOMPARE(opened, (QStringList {"qs::TF_djs", "qs::TF_JSQ"}));
}

// A KTB-50 model gets a port, and two seconds send two frames. A port that fails to open sends
// nothing and raises no dialog. Another model gets no port at all.
void TestTimingScreens::displayFramesOnTheCountdownPort_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("failOpen");
    QTest::addColumn<int>("frames");
    QTest::newRow("KTB-50") << "KTB-50型抢答器" << false << 2;
    QTest::newRow("KTB-50, port fails: silent") << "KTB-50型抢答器" << true << 0;
    QTest::newRow("other model: no port") << "KTB-35型抢答器" << false << 0;
}

void TestTimingScreens::displayFramesOnTheCountdownPort()
{
    QFETCH(QString, model);
    QFETCH(bool, failOpen);
    QFETCH(int, frames);
    StageHome home(StageHome::Rows::Shipped);
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"));
    home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH"), model);
    home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), QStringLiteral("COM3"));
    TDM &dm = home.open();
    FakeLinks links;
    links.serialFailOpen = failOpen;
    home.makeContext(dm, &links);
    ManualClock clock;
    TF_djs screen(*home.context, &clock);
    screen.prepare();
    screen.runCommand(QStringLiteral("开始"));
    clock.advanceMs(2000);
    screen.countdown().poll();
    // links.serial is null when no port was made. QTRY_COMPARE keeps the event loop running until
    // the paced writes arrive or the wait runs out.
    QTRY_COMPARE(links.serial ? links.serial->writes.size() : 0, frames);
    if (frames) {
        QCOMPARE(links.serial->opens.first().baudRate, 19200);
        // The first frame goes to unit QDQ_JSPH with 29, one second down from the shipped 00:30.
        QCOMPARE(links.serial->writes.first(), scoreDisplayFrame(dm.ShengYin.QDQ_JSPH, 29));
    }
    QVERIFY(home.dialogs.texts().isEmpty());
}

// The seconds go out on a real serial device (a pseudo-terminal given as
// QDQ_COM) to unit QDQ_JSPH, and handsim's frame reader reads them back.
void TestTimingScreens::displayFramesReadBackOnAPseudoTerminal()
{
    // The pseudo-terminal's slave path is given as QDQ_COM with display unit 6, and the frames are
    // read back from the other end.
    test::PtyPair pty;
    QVERIFY(pty.isValid());
    StageHome home(StageHome::Rows::Shipped);
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"));
    home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH"), QStringLiteral("KTB-50型抢答器"));
    home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), pty.slavePath());
    home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_JSPH"), QStringLiteral("6"));
    TDM &dm = home.open();
    DeviceLinks links(dm.folder(), home.dialogs);
    home.makeContext(dm, &links);
    ManualClock clock;
    QStringList seen;
    {
        TF_djs screen(*home.context, &clock);
        screen.prepare();
        screen.timeBox()->setText(QStringLiteral("00:12"));
        screen.MEKeyPress();
        screen.runCommand(QStringLiteral("开始"));
        SentFrameReader reader; // handsim's reader of what the program sends
        // readBack pumps events so the paced writes go out, and collects decoded frames until it
        // has `frames` of them or the time runs out.
        auto readBack = [&](int frames, int timeoutMs = 10000) {
            QElapsedTimer waited;
            waited.start();
            while (seen.size() < frames && waited.elapsed() < timeoutMs) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                for (const SentFrame &f : reader.feed(pty.read(1, 50)))
                    seen << describe(f);
            }
        };
        // From 00:12, each second must bring one frame: 11, 10, then 9.
        for (int s = 1; s <= 3; ++s) {
            clock.advanceMs(1000);
            screen.countdown().poll();
            readBack(s);
        }
        // Paused, the display gets nothing more (the frames are paced a
        // few hundred milliseconds apart: two seconds would show one).
        screen.runCommand(QStringLiteral("暂停"));
        clock.advanceMs(3000);
        screen.countdown().poll();
        // The wait asks for a fourth frame, which must not come once the clock is paused.
        readBack(4, 2000);
    }
    QCOMPARE(seen, (QStringList {"score 6 11", "score 6 10", "score 6 9"}));
    QVERIFY(home.dialogs.texts().isEmpty());
}

// An empty tsColor leaves the shipped value, so time-up uses the alert frame's own text colour.
// "$0000FF00" is expected back as QColor(0, 255, 0).
void TestTimingScreens::countdownStatesLookApart_data()
{
    QTest::addColumn<QString>("tsColor"); // "" leaves the shipped colour
    QTest::addColumn<QColor>("timeUpText");
    QTest::newRow("shipped time-up colour") << QString() << QColor(stageFrameText(StageFrame::Alert));
    QTest::newRow("organiser's colour") << "$0000FF00" << QColor(0, 255, 0);
}

// Idle, running, the last seconds and time up: each its own look; the text
// fits its frame; a colour the organiser set is kept.
void TestTimingScreens::countdownStatesLookApart()
{
    QFETCH(QString, tsColor);
    QFETCH(QColor, timeUpText);
    StageHome home(StageHome::Rows::Shipped);
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"));
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSCZ"), QStringLiteral("00:12"));
    if (!tsColor.isEmpty())
        home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_TSCOLOR"), tsColor);
    home.open();
    ManualClock clock;
    TF_djs screen(*home.context, &clock);
    screen.prepare();
    struct Look
    {
        StageFrame frame;
        QColor text;
    };
    // A look is the frame kind plus the caption's WindowText colour.
    auto look = [&] { return Look {screen.clockFrame()->frame(), screen.clockLabel()->palette().color(QPalette::WindowText)}; };
    // fits requires the caption to sit inside the clock frame, with its text no wider and its line
    // no taller than the caption's contents.
    auto fits = [&] {
        StageLabel *l = screen.clockLabel();
        const QRect box = QFontMetrics(l->font()).boundingRect(l->text());
        return l->parentWidget() == screen.clockFrame() && box.width() <= l->contentsRect().width()
            && QFontMetrics(l->font()).height() <= l->contentsRect().height();
    };
    const Look idle = look();
    QVERIFY(fits());
    screen.runCommand(QStringLiteral("开始"));
    const Look running = look();
    QCOMPARE(running.frame, StageFrame::Glass);
    // Before start the clock stands still, so its digits are dimmed and their colour differs from
    // the running one.
    QVERIFY(idle.text != running.text); // a clock standing still is dimmed
    clock.advanceMs(2000);
    // Two seconds from 00:12 gives 00:10, the first of the last seconds, which brings the warning
    // frame and colour.
    screen.countdown().poll(); // 00:10: the last seconds
    const Look last = look();
    QCOMPARE(last.frame, StageFrame::Warn);
    QVERIFY(last.text != running.text);
    QVERIFY(fits());
    clock.advanceMs(10000);
    screen.countdown().poll();
    QCOMPARE(screen.clockLabel()->text(), QStringLiteral("时间到"));
    const Look over = look();
    QCOMPARE(over.frame, StageFrame::Alert);
    QCOMPARE(over.text, timeUpText);
    QVERIFY(fits());
    // The frame stays on the stage, above the command band.
    QVERIFY(QRect(0, 0, 1024, 709).contains(screen.clockFrame()->geometry()));
    // Starting again after time-up returns to the plain glass frame.
    screen.runCommand(QStringLiteral("开始"));
    QCOMPARE(look().frame, StageFrame::Glass);
}

QTEST_MAIN(TestTimingScreens)
#include "tst_timingscreens.moc"
