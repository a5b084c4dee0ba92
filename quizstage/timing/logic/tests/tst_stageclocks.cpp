// The countdown and the timer on a manual monotonic clock: every tick's label
// and sounds, the ends they never pass, pause and restart, the time box, and
// the settings read from a contest folder.
#include "timing/logic/clocksettings.h"
#include "timing/logic/stageclocks.h"

#include "core/clock/monotonicclock.h"
#include "core/sound.h"
#include "core/testsupport/testhome.h"

#include <QTemporaryDir>
#include <QTest>

using namespace qs;
using qs::test::TestHome;

namespace {

// Records every value sent to the hardware display, in order, so a test can compare the whole
// sequence of seconds the clock pushed out.
struct RecordingDisplay : TimerDisplay
{
    void showSeconds(int seconds) override { shown << seconds; }
    QList<int> shown;
};

// Sound files that exist, so the clocks play them.
struct SoundFiles
{
    // Creates three empty files in a temporary directory. The clocks play a sound only when its
    // file exists, so these make the warning, time-up and alarm sounds show up in the recording.
    SoundFiles()
    {
        warn = touch(QStringLiteral("warn.wav"));
        up = touch(QStringLiteral("up.wav"));
        alarm = touch(QStringLiteral("alarm.wav"));
    }
    // Opening the file for writing creates it empty. The full path is returned because that is
    // what the clocks are given and what RecordingSound records.
    QString touch(const QString &name)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        return f.fileName();
    }
    // Turns a played path back into a short word for the expected lines. An unknown path comes
    // back unchanged, so a stray sound still shows in a failed comparison.
    QString name(const QString &file) const
    {
        if (file == warn)
            return QStringLiteral("warn");
        if (file == up)
            return QStringLiteral("up");
        if (file == alarm)
            return QStringLiteral("alarm");
        return file;
    }
    // Declared before the paths so the directory exists when the constructor body calls touch.
    // QTemporaryDir removes the files when the fixture is destroyed.
    QTemporaryDir dir;
    QString warn, up, alarm;
};

// Runs `ticks` seconds, one line per tick: the label and the sounds played.
template <typename Clock> QStringList run(ManualClock &clock, Clock &c, RecordingSound &sound, const SoundFiles &files, int ticks)
{
    // Clearing the record before each second means a line lists only that tick's sounds. Advancing
    // exactly 1000 ms and then polling gives one step per line, and the label is read after the
    // step.
    QStringList lines;
    for (int i = 0; i < ticks; ++i) {
        sound.played.clear();
        clock.advanceMs(1000);
        c.poll();
        QString line = c.label();
        for (const QString &f : sound.played)
            line += QLatin1Char(' ') + files.name(f);
        lines << line;
    }
    return lines;
}

} // namespace

class TestStageClocks : public QObject
{
    Q_OBJECT

private slots:
    void countdownTicks_data();
    void countdownTicks();
    void countdownNeverPassesItsEnd_data();
    void countdownNeverPassesItsEnd();
    void timeBox_data();
    void timeBox();
    void adjustNeverBelowZero();
    void lateWakeUpCatchesUpEverySecond();
    void timerTicks_data();
    void timerTicks();
    void timerRestartClearsOvertime();
    void phasesForTheLook_data();
    void phasesForTheLook();
    void settingsFromTheContest_data();
    void settingsFromTheContest();
};

// Counting down from 00:12 with a warning at 10: the first tick is silent, and every tick from
// 00:10 on warns. The end tick shows 时间到 with the warning file, which is also the end sound. One
// extra tick is silent because the clock has stopped. The display gets 11 down to 0, twelve
// values, and nothing for the extra tick. Counting up to 00:03 lies wholly inside the warning.
void TestStageClocks::countdownTicks_data()
{
    QTest::addColumn<bool>("countUp");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("display");

    QTest::newRow("down 00:12, warn from 00:10, end sound alone")
        << false << "00:12"
        << QStringList {"00:11",      "00:10 warn", "00:09 warn", "00:08 warn", "00:07 warn",  "00:06 warn", "00:05 warn",
                        "00:04 warn", "00:03 warn", "00:02 warn", "00:01 warn", "时间到 warn", "时间到"}
        << QList<int> {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    QTest::newRow("up to 00:03, all within the warning")
        << true << "00:03" << QStringList {"00:01 warn", "00:02 warn", "时间到 warn", "时间到", "时间到"} << QList<int> {1, 2, 3};
}

// Before start, a count-up clock shows 00:00 and a countdown shows its preset. After the run the
// clock must have stopped on its own.
void TestStageClocks::countdownTicks()
{
    QFETCH(bool, countUp);
    QFETCH(QString, preset);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, display);
    SoundFiles files;
    ManualClock clock;
    RecordingSound sound;
    RecordingDisplay shown;
    // The braces fill countUp, preset, a 10-second warning and the warning sound, in the struct's
    // field order.
    CountdownClock c(clock, sound, &shown, {countUp, preset, 10, files.warn});
    QCOMPARE(c.label(), countUp ? QStringLiteral("00:00") : preset);
    c.start();
    QCOMPARE(run(clock, c, sound, files, expected.size()), expected);
    QCOMPARE(shown.shown, display);
    QVERIFY(!c.isRunning());
}

// Each row checks that 暂停 cannot push a clock past its end. After time-up, pause must not restart
// it. After 复位 the label reads 00:00 in both directions, so pause resumes only when counting up,
// giving 00:02 two ticks later. A 00:00 target ends as soon as it starts.
void TestStageClocks::countdownNeverPassesItsEnd_data()
{
    QTest::addColumn<bool>("countUp");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("before"); // the command before "暂停"
    QTest::addColumn<QString>("label");  // the label two seconds after "暂停"

    QTest::newRow("down: pause after time-up") << false << "00:02"
                                               << "end"
                                               << "时间到";
    QTest::newRow("down: pause after reset") << false << "00:02"
                                             << "复位"
                                             << "00:00";
    QTest::newRow("down: 00:00 target ends at once") << false << "00:00"
                                                     << "开始"
                                                     << "时间到";
    QTest::newRow("up: 00:00 target ends at once") << true << "00:00"
                                                   << "开始"
                                                   << "时间到";
    QTest::newRow("up: pause after reset runs") << true << "00:05"
                                                << "复位"
                                                << "00:02";
}

// The "end" case runs three ticks against a two-second target, so it is certainly past time-up
// before the pause.
void TestStageClocks::countdownNeverPassesItsEnd()
{
    QFETCH(bool, countUp);
    QFETCH(QString, target);
    QFETCH(QString, before);
    QFETCH(QString, label);
    SoundFiles files;
    ManualClock clock;
    RecordingSound sound;
    CountdownClock c(clock, sound, nullptr, {countUp, QStringLiteral("00:30"), 10, files.warn});
    QVERIFY(c.setTarget(target));
    c.start();
    if (before == QLatin1String("end"))
        run(clock, c, sound, files, 3);
    else if (before == QStringLiteral("复位"))
        c.reset();
    c.pause();
    run(clock, c, sound, files, 2);
    QCOMPARE(c.label(), label);
    // "开始" again restores the digits and counts from the target.
    c.start();
    // Only a 00:00 target is already time-up on a fresh start; any other target brings the digits
    // back.
    QCOMPARE(c.label() == CountdownClock::TimeUpText, target == QStringLiteral("00:00"));
}

// 75 minutes and 60 seconds are out of range. The mask's blank placeholder "_" leaves digits
// missing, so that text is rejected too, as is empty text.
void TestStageClocks::timeBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("05:00") << "05:00" << true;
    QTest::newRow("59:59") << "59:59" << true;
    QTest::newRow("75:00") << "75:00" << false;
    QTest::newRow("00:60") << "00:60" << false;
    QTest::newRow("mask blanks") << "0_:3_" << false;
    QTest::newRow("empty") << "" << false;
}

// Empty braces give the default settings with preset 00:30. A rejected text therefore leaves a
// 30-second target, and start shows 00:30.
void TestStageClocks::timeBox()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    ManualClock clock;
    RecordingSound sound;
    CountdownClock c(clock, sound, nullptr, {});
    QCOMPARE(c.setTarget(text), valid);
    c.start();
    QCOMPARE(c.label(), valid ? text : QStringLiteral("00:30"));
}

// From 00:25 with no ticks: +10 while stopped is ignored; once running, +10 gives 00:35 and two
// -10s give 00:15. The next -10 gives 00:05, and a further -10 would reach -5, so the clock stops
// at zero showing time-up.
void TestStageClocks::adjustNeverBelowZero()
{
    SoundFiles files;
    ManualClock clock;
    RecordingSound sound;
    CountdownClock c(clock, sound, nullptr, {false, QStringLiteral("00:25"), 3, files.warn});
    c.adjust(10); // not running: nothing
    QCOMPARE(c.label(), QStringLiteral("00:25"));
    c.start();
    c.adjust(10);
    QCOMPARE(c.label(), QStringLiteral("00:35"));
    c.adjust(-10);
    c.adjust(-10);
    QCOMPARE(c.label(), QStringLiteral("00:15"));
    c.adjust(-10);
    c.adjust(-10);
    QCOMPARE(c.label(), CountdownClock::TimeUpText);
    QVERIFY(!c.isRunning());
}

// One poll after 3700 ms takes three whole steps (19, 18, 17). The leftover 700 ms is kept, so 300
// ms more completes the fourth second at 00:16. A jump of 60 s steps on only to 0, twenty display
// values in all. A zero warning and no sound file keep this silent.
void TestStageClocks::lateWakeUpCatchesUpEverySecond()
{
    ManualClock clock;
    RecordingSound sound;
    RecordingDisplay shown;
    CountdownClock c(clock, sound, &shown, {false, QStringLiteral("00:20"), 0, {}});
    c.start();
    clock.advanceMs(3700); // a stalled event loop
    c.poll();
    QCOMPARE(shown.shown, (QList<int> {19, 18, 17}));
    clock.advanceMs(300);
    c.poll();
    QCOMPARE(c.label(), QStringLiteral("00:16"));
    clock.advanceMs(60000); // far past the end: stops at it
    c.poll();
    QCOMPARE(shown.shown.size(), 20);
    QCOMPARE(shown.shown.last(), 0);
}

// A 5-second round with a 4-second warning warns once, on entering 00:04, then stays silent until
// 00:00 plays the time-up sound. Each overtime second after that alarms under a minus label. From
// 00:01 the time-up sound is the only sound at 00:00. Counting up to 00:03 warns on the ticks
// before the round time, plays time-up at 00:03 and keeps running.
void TestStageClocks::timerTicks_data()
{
    QTest::addColumn<bool>("countUp");
    QTest::addColumn<int>("roundSeconds");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("down from 00:05 into overtime")
        << false << 5 << QStringList {"00:04 warn", "00:03", "00:02", "00:01", "00:00 up", "-00:01 alarm", "-00:02 alarm"};
    QTest::newRow("down from 00:01: time-up replaces the warning") << false << 1 << QStringList {"00:00 up", "-00:01 alarm"};
    QTest::newRow("up to 00:03: time-up alone, runs on")
        << true << 3 << QStringList {"00:01 warn", "00:02 warn", "00:03 up", "00:04 warn"};
}

// The timer runs as soon as it is constructed; no start call precedes the ticks.
void TestStageClocks::timerTicks()
{
    QFETCH(bool, countUp);
    QFETCH(int, roundSeconds);
    QFETCH(QStringList, expected);
    SoundFiles files;
    ManualClock clock;
    RecordingSound sound;
    StageTimer t(clock, sound, {countUp, roundSeconds, 4, files.warn, files.up, files.alarm});
    QVERIFY(t.isRunning());
    QCOMPARE(run(clock, t, sound, files, expected.size()), expected);
}

// A 3-second round with a 2-second warning reaches -00:02 after five ticks. Reset stops it, clears
// the overtime and shows the round time. Restart counts from 00:03 again, and the warning fires
// again, so restart re-arms it. After toggle the test expects RecordingSound's current to be empty
// and the label to stay at -00:01 with no sounds.
void TestStageClocks::timerRestartClearsOvertime()
{
    SoundFiles files;
    ManualClock clock;
    RecordingSound sound;
    StageTimer t(clock, sound, {false, 3, 2, files.warn, files.up, files.alarm});
    run(clock, t, sound, files, 5);
    QCOMPARE(t.label(), QStringLiteral("-00:02"));
    t.reset(); // Label3
    QVERIFY(!t.isRunning());
    QVERIFY(!t.isOvertime());
    QCOMPARE(t.label(), QStringLiteral("00:03"));
    t.restart(); // Label1: counts and warns again
    QCOMPARE(run(clock, t, sound, files, 4), (QStringList {"00:02 warn", "00:01", "00:00 up", "-00:01 alarm"}));
    t.toggle(); // Label2
    QVERIFY(sound.current.isEmpty());
    QCOMPARE(run(clock, t, sound, files, 2), (QStringList {"-00:01", "-00:01"}));
}

// What the screens draw each second: R running, L the last seconds, T time
// up (the countdown's "时间到", the timer's overtime or reached time).
void TestStageClocks::phasesForTheLook_data()
{
    // One letter at the start and one after each tick. For a 5-second countdown with a 2-second
    // warning the values are 5 R, 4 R, 3 R, 2 L, 1 L, then 0 and after it T. The last seconds are
    // therefore 1 to 2 left, and zero left is time-up. The timer counting up to 3 goes 0 R, 1 L, 2
    // L, 3 T, 4 T.
    QTest::addColumn<bool>("timer");
    QTest::addColumn<bool>("countUp");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected"); // at start, then after each tick
    QTest::newRow("countdown down 00:05, warn 2") << false << false << 5 << "RRRLLTT";
    QTest::newRow("countdown up to 00:04, warn 2") << false << true << 4 << "RRLLTT";
    QTest::newRow("timer down 00:04, warn 2") << true << false << 4 << "RRLLTTT";
    QTest::newRow("timer up to 00:03, warn 2") << true << true << 3 << "RLLTT";
}

// The first letter is read before any tick. The letter is taken from "RLT" by the Phase value cast
// to int, which relies on the enum order Running, LastSeconds, TimeUp.
void TestStageClocks::phasesForTheLook()
{
    QFETCH(bool, timer);
    QFETCH(bool, countUp);
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    ManualClock clock;
    RecordingSound sound;
    QString phases;
    if (timer) {
        StageTimer t(clock, sound, {countUp, seconds, 2, {}, {}, {}});
        for (int i = 0; i < expected.size(); ++i) {
            if (i) {
                clock.advanceMs(1000);
                t.poll();
            }
            phases += QStringLiteral("RLT").at(int(t.phase()));
        }
    } else {
        // CountdownClock has no phase(), so its letter is built from isTimeUp, checked first, and
        // then isInLastSeconds. The preset is written as "00:" plus two zero-padded digits, so
        // `seconds` must stay below 60.
        CountdownSettings settings;
        settings.countUp = countUp;
        settings.preset = QStringLiteral("00:%1").arg(seconds, 2, 10, QLatin1Char('0'));
        settings.warnSeconds = 2;
        CountdownClock c(clock, sound, nullptr, settings);
        c.start();
        for (int i = 0; i < expected.size(); ++i) {
            if (i) {
                clock.advanceMs(1000);
                c.poll();
            }
            phases += c.isTimeUp() ? QLatin1Char('T') : c.isInLastSeconds() ? QLatin1Char('L') : QLatin1Char('R');
        }
    }
    QCOMPARE(phases, expected);
}

// "01:30" becomes 90 seconds. A dtsj that does not parse as a time, and a missing round row, both
// fall back to the 00:45 preset.
void TestStageClocks::settingsFromTheContest_data()
{
    QTest::addColumn<QString>("dtsj");
    QTest::addColumn<int>("seconds");
    QTest::newRow("round time") << "01:30" << 90;
    QTest::newRow("bad time takes the preset") << "1分钟" << 45;
    QTest::newRow("no round takes the preset") << "" << 45;
}

// The warning is stored as "00:07" and read back as 7 seconds. The round row is inserted only for
// a non-empty dtsj, so the empty row tests a round with no row at all.
void TestStageClocks::settingsFromTheContest()
{
    QFETCH(QString, dtsj);
    QFETCH(int, seconds);
    TestHome home;
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSCZ"), QStringLiteral("00:45"));
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_DJSTS"), QStringLiteral("00:07"));
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"));
    if (!dtsj.isEmpty())
        QVERIFY(home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, dtsj) VALUES (1, '抢答题', ?)"), {dtsj}));
    // A BJ row for the module 限时计时 gives the timer its warning sound. The time-up sound is checked
    // only by the end of its file name.
    QVERIFY(home.exec(QStringLiteral("INSERT INTO BJ (GNMK, BJT, BJY) VALUES ('限时计时', 'a.jpg', 'Res\\SOUND\\w.wav')")));
    TDM &dm = home.open();
    const CountdownSettings c = readCountdownSettings(dm);
    QVERIFY(!c.countUp);
    QCOMPARE(c.preset, QStringLiteral("00:45"));
    QCOMPARE(c.warnSeconds, 7);
    const TimerSettings t = readTimerSettings(dm, QStringLiteral("限时计时"), QStringLiteral("抢答题"));
    QCOMPARE(t.roundSeconds, seconds);
    QCOMPARE(t.warnSeconds, 7);
    QVERIFY(t.timeUpSound.endsWith(QStringLiteral("时间到提示.WAV")));
}

QTEST_GUILESS_MAIN(TestStageClocks)
#include "tst_stageclocks.moc"
