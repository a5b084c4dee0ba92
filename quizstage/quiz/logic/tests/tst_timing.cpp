// The answer timer and the buzz window on a manual monotonic clock: ready
// countdown, count-down and count-up with warnings and time-up, late ticks
// that catch up in order, pause, and the timer display frames.
#include "quizrig.h"

#include <QSignalSpy>
#include <QTest>

using namespace qs;

namespace {

// One line per tick: the label, then "warn" and "up" for the sounds played.
QString describeTick(QuizRig &r)
{
    // Reads the label after a tick, then drains the sounds played since the last take, so each
    // call reports only what that tick caused; unknown files are appended by name.
    QString line = r.timer().label().text;
    for (const QString &f : r.takeSounds()) {
        if (f == QStringLiteral("等待提示音.wav"))
            line += QStringLiteral(" warn");
        else if (f == QStringLiteral("时间到.wav"))
            line += QStringLiteral(" up");
        else
            line += QLatin1Char(' ') + f;
    }
    return line;
}

} // namespace

class TestTiming : public QObject
{
    Q_OBJECT

private slots:
    void warningsAndTimeUp_data();
    void warningsAndTimeUp();
    void lateTickCatchesUpInOrder();
    void stepsFollowTheStartNotThePolls();
    void timerDisplayFrames();
    void readyCountdown_data();
    void readyCountdown();
    void buzzWindowRunsOut();
    void pauseAndResume();
    void timingCommandPerPhase();
    void labelWithoutTimeDoesNotCount();
    void missingWarningFileIsSilent();
    void realClockWakesTheTimer();
    void qtSchedulerRunsInOrder();
};

// Each row gives the direction, the answer time and the expected line for every tick until the
// timer stops.
void TestTiming::warningsAndTimeUp_data()
{
    QTest::addColumn<bool>("countUp");
    QTest::addColumn<QString>("answerTime");
    QTest::addColumn<QStringList>("expected");

    // Count-down from 00:30, threshold 00:10: the warning plays on the ticks
    // that show 00:10 ... 00:00, time is up on the last.
    QStringList down;
    // Counting down from 00:30 the first tick shows 00:29 and the last 00:00; s <= 10 gives 11
    // warnings (00:10 through 00:00).
    for (int s = 29; s >= 0; --s) {
        QString line = clockText(s);
        if (s <= 10)
            line += QStringLiteral(" warn");
        down << line;
    }
    down.last() += QStringLiteral(" up");
    QTest::newRow("count-down") << false << "00:30" << down;

    QStringList up;
    // Counting up to 01:00 the warning starts when 10 s or less remain: s = 50 through 60, again
    // 11 ticks.
    for (int s = 1; s <= 60; ++s) {
        QString line = clockText(s);
        if (60 - s <= 10)
            line += QStringLiteral(" warn");
        up << line;
    }
    up.last() += QStringLiteral(" up");
    QTest::newRow("count-up") << true << "01:00" << up;
}

void TestTiming::warningsAndTimeUp()
{
    QFETCH(bool, countUp);
    QFETCH(QString, answerTime);
    QFETCH(QStringList, expected);

    BuzzSettings s = rigSettings();
    s.direction = countUp ? TimingDirection::Up : TimingDirection::Down;
    QuizRig r(s, QStringLiteral("1"));
    r.store.round.AnswerTime = answerTime;
    r.session->prepareAnswerTimer();
    // Before the start the label reads 00:00 when counting up and the full answer time when
    // counting down; the panel is hidden and nothing runs.
    QCOMPARE(r.timer().label().text, countUp ? QStringLiteral("00:00") : answerTime);
    QVERIFY(!r.timer().panelVisible());
    QVERIFY(!r.timer().isRunning());
    r.session->runCommand(QStringLiteral("计时"));
    QVERIFY(r.timer().isRunning());

    QStringList ticks;
    // The cap of 100 ticks ends the loop if the timer never stops.
    while (r.timer().isRunning() && ticks.size() < 100) {
        r.advanceSeconds(1);
        ticks << describeTick(r);
    }
    // The tick of time-up also shows "时间到" at once.
    QVERIFY(ticks.last().startsWith(QStringLiteral("时间到")));
    // The time-up tick shows "时间到" in place of the final reading; putting back what the clock
    // would read lets the whole list be compared.
    ticks.last().replace(QStringLiteral("时间到"), countUp ? answerTime : QStringLiteral("00:00"));
    QCOMPARE(ticks, expected);
    QCOMPARE(ticks.filter(QStringLiteral("warn")).size(), 11);
    QCOMPARE(r.phase(), BuzzPhase::Finished);
    // After time-up the label is a Prompt, both in kind and in style.
    QCOMPARE(r.timer().label(), (TimerLabel {QStringLiteral("时间到"), TimerLabelKind::Prompt}));
    QCOMPARE(r.timer().label().style(), TimerLabelStyle::Prompt);
}

// The machine was busy: the clock jumped 3 s between two wake-ups. The three
// seconds are still counted one by one, each with its warning and display
// frame, and the time-up of a longer jump happens exactly once.
void TestTiming::lateTickCatchesUpInOrder()
{
    QuizRig r(rigSettings(), QStringLiteral("1"));
    r.store.round.AnswerTime = QStringLiteral("00:12");
    r.session->prepareAnswerTimer();
    r.session->runCommand(QStringLiteral("计时"));
    r.advanceSeconds(1);
    QCOMPARE(describeTick(r), QStringLiteral("00:11"));
    // Cleared so that only the frames sent during the jump are compared.
    r.hardware.log.clear();

    QStringList labels;
    // Collecting every labelChanged shows the steps in between, not just the last label.
    connect(&r.timer(), &QuestionTimer::labelChanged, &r.timer(), [&labels](const TimerLabel &l) { labels << l.text; });
    // One 3000 ms jump from 00:11 yields three separate steps, each at or under the 00:10
    // threshold, so each plays the warning and sends its own frame to unit 4.
    r.advanceMs(3000);
    QCOMPARE(labels, (QStringList {"00:10", "00:09", "00:08"}));
    QCOMPARE(r.takeSounds(), QStringList(3, QStringLiteral("等待提示音.wav")));
    QCOMPARE(r.hardware.take(), (QStringList {"display 4 10", "display 4 9", "display 4 8"}));

    labels.clear();
    // 20.5 s past 00:08: eight steps down to 00:00, then the time-up label, 9 labels in all; eight
    // warnings, and the time-up sound exactly once and last.
    r.advanceMs(20'500);
    QCOMPARE(labels.size(), 9); // 00:07 ... 00:00, then "时间到"
    QCOMPARE(labels.last(), QStringLiteral("时间到"));
    const QStringList sounds = r.takeSounds();
    QCOMPARE(sounds.count(QStringLiteral("时间到.wav")), 1);
    QCOMPARE(sounds.last(), QStringLiteral("时间到.wav"));
    QCOMPARE(sounds.count(QStringLiteral("等待提示音.wav")), 8);
    QVERIFY(!r.timer().isRunning());
    // Once stopped, later seconds bring no more labels.
    r.advanceSeconds(5);
    QCOMPARE(labels.size(), 9);
}

// Wake-ups at odd moments neither add nor lose a step: step k comes k whole
// seconds after the start.
void TestTiming::stepsFollowTheStartNotThePolls()
{
    QuizRig r(rigSettings(), QStringLiteral("1"));
    r.session->prepareAnswerTimer();
    // The clock moves 250 ms before the start; the steps must be measured from the start, not from
    // clock zero.
    r.clock.advanceMs(250);
    r.session->runCommand(QStringLiteral("计时"));
    QCOMPARE(r.timer().label().text, QStringLiteral("00:30"));
    // 999 ms after the start no step is due; 1 ms more brings the first.
    r.advanceMs(999);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:30"));
    r.advanceMs(1);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:29"));
    // At 2.5 s after the start only step 2 is due; step 3 waits until 2999 + 1 ms.
    r.advanceMs(1500);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:28"));
    r.advanceMs(499);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:28"));
    r.advanceMs(1);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:27"));
    // A poll with no time passed adds no step.
    r.session->timer().poll();
    QCOMPARE(r.timer().label().text, QStringLiteral("00:27"));
}

void TestTiming::timerDisplayFrames()
{
    BuzzSettings s = rigSettings();
    // With this model each frame goes to both the display and the keypad of unit 7.
    s.timerDisplayUnit = 7;
    s.model = QStringLiteral("KTB-35型抢答器");
    QuizRig r(s, QStringLiteral("1"));
    r.session->prepareAnswerTimer();
    // Preparing already sends the starting value 30.
    QCOMPARE(r.hardware.take(), (QStringList {"display 7 30", "keypad 7 30"}));
    r.session->runCommand(QStringLiteral("计时"));
    r.advanceSeconds(1);
    // Starting sends the 30 frames again, then the first step sends 29.
    QCOMPARE(r.hardware.take(), (QStringList {"display 7 30", "keypad 7 30", "display 7 29", "keypad 7 29"}));
}

void TestTiming::readyCountdown_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("openAfter");
    // Mode 1 shows 3, 2, 1 and opens after 3 s; mode 2 shows only "1" and opens after 1 s; both
    // then show the 00:15 buzz window.
    QTest::newRow("3, 2, 1") << 1 << QStringList {"3", "2", "1", "00:15"}
                             << QStringList {"display 4 3", "display 4 2", "display 4 1", "display 4 15"} << 3;
    QTest::newRow("beep") << 2 << QStringList {"1", "00:15"} << QStringList {"display 4 1", "display 4 15"} << 1;
}

void TestTiming::readyCountdown()
{
    QFETCH(int, mode);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, frames);
    QFETCH(int, openAfter);

    BuzzSettings s = rigSettings();
    s.mode = BuzzMode(mode);
    QuizRig r(s);
    // Preparing leaves the question Shown; "预备" starts the countdown.
    r.session->prepareBuzzIn();
    QCOMPARE(r.phase(), BuzzPhase::Shown);
    QStringList seen;
    connect(&r.timer(), &QuestionTimer::labelChanged, &r.timer(), [&seen](const TimerLabel &l) { seen << l.text; });
    r.session->runCommand(QStringLiteral("预备"));
    QCOMPARE(r.phase(), BuzzPhase::ReadyCountdown);
    QCOMPARE(r.takeSounds(), QStringList {QStringLiteral("321开始抢答.WAV")});
    // The beep hides the timer panel until buzzing opens.
    QCOMPARE(r.timer().panelVisible(), mode == 1);

    // One second before openAfter the countdown still runs; the last second opens buzzing.
    r.advanceSeconds(openAfter - 1);
    QCOMPARE(r.phase(), BuzzPhase::ReadyCountdown);
    r.advanceSeconds(1);
    QCOMPARE(r.phase(), BuzzPhase::Open);
    QCOMPARE(seen, labels);
    QCOMPARE(r.hardware.take(), frames);
    QVERIFY(r.timer().panelVisible());
    QCOMPARE(r.timer().label().style(), TimerLabelStyle::Time);
    // The buzz window's length is stored as BuzzTime.
    QCOMPARE(r.store.round.BuzzTime, QStringLiteral("00:15"));
}

void TestTiming::buzzWindowRunsOut()
{
    BuzzSettings s = rigSettings();
    s.mode = BuzzMode::Free;
    s.direction = TimingDirection::Up; // the buzz window counts down whatever the direction
    QuizRig r(s);
    r.store.round.ScreenMode = QStringLiteral("NOT");
    // allAnswer starts at 1 so the check below shows that the window's time-up sets it to 0.
    r.store.allAnswer = 1;
    QSignalSpy timeUp(&r.buzz(), &BuzzInMachine::timeUp);
    r.session->prepareBuzzIn();
    QCOMPARE(r.phase(), BuzzPhase::Open);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:15"));
    // 14 s into the 15 s window the label reads 00:01; the 15th second finishes the phase and
    // emits timeUp once.
    r.advanceSeconds(14);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:01"));
    r.advanceSeconds(1);
    QCOMPARE(r.phase(), BuzzPhase::Finished);
    QCOMPARE(r.timer().label().text, QStringLiteral("时间到"));
    QCOMPARE(timeUp.count(), 1);
    QCOMPARE(r.store.allAnswer, 0);
    // A key press after time-up no longer changes the phase.
    r.session->serialPress(3);
    QCOMPARE(r.phase(), BuzzPhase::Finished);
}

void TestTiming::pauseAndResume()
{
    QuizRig r(rigSettings(), QStringLiteral("1"));
    r.session->prepareAnswerTimer();
    r.session->runCommand(QStringLiteral("计时"));
    r.advanceSeconds(2);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:28"));
    // "计时暂停" toggles: the first run stops the timer, the second resumes it, and the label holds
    // while paused.
    r.session->runCommand(QStringLiteral("计时暂停"));
    QVERIFY(!r.timer().isRunning());
    r.advanceSeconds(10);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:28"));
    // After the resume a whole second is needed for the next step: neither the paused time nor the
    // 400 ms before resuming counts.
    r.advanceMs(400);
    r.session->runCommand(QStringLiteral("计时暂停"));
    r.advanceMs(999);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:28"));
    r.advanceMs(1);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:27"));
}

void TestTiming::timingCommandPerPhase()
{
    BuzzSettings s = rigSettings();
    s.mode = BuzzMode::Free;
    QuizRig r(s);
    r.session->prepareBuzzIn();
    // 5 s into the 15 s window the label reads 00:10.
    r.advanceSeconds(5);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:10"));
    // Buzzing open: "计时" restarts the buzz window.
    r.session->runCommand(QStringLiteral("计时"));
    QCOMPARE(r.timer().label().text, QStringLiteral("00:15"));
    QCOMPARE(r.phase(), BuzzPhase::Open);

    // Key 6 gives the floor and stops the buzz timer.
    r.session->serialPress(6);
    QCOMPARE(r.phase(), BuzzPhase::Answering);
    QVERIFY(!r.timer().isRunning());
    // The floor is given: "计时" runs the answer time.
    r.session->runCommand(QStringLiteral("计时"));
    QCOMPARE(r.timer().label(), (TimerLabel {QStringLiteral("00:30"), TimerLabelKind::Time}));
    // BuzzTime becomes the answer time, 00:30.
    QCOMPARE(r.store.round.BuzzTime, QStringLiteral("00:30"));
    r.advanceSeconds(1);
    QCOMPARE(r.timer().label().text, QStringLiteral("00:29"));
}

// A pause switched on while the label holds a contestant number has nothing
// to count: the timer stops instead of counting garbage.
void TestTiming::labelWithoutTimeDoesNotCount()
{
    BuzzSettings s = rigSettings();
    s.mode = BuzzMode::Free;
    QuizRig r(s);
    r.session->prepareBuzzIn();
    // Key 5 puts the contestant number "05" in the label.
    r.session->serialPress(5);
    r.session->runCommand(QStringLiteral("计时暂停"));
    // The toggle starts the stopped timer; its first step finds no time in the label, so it stops
    // and the label stays.
    QVERIFY(r.timer().isRunning());
    r.advanceSeconds(1);
    QVERIFY(!r.timer().isRunning());
    QCOMPARE(r.timer().label().text, QStringLiteral("05"));
    QCOMPARE(r.phase(), BuzzPhase::Answering);
}

void TestTiming::missingWarningFileIsSilent()
{
    QuizRig r(rigSettings(), QStringLiteral("1"));
    // Without the warning file only the time-up sound plays, and no media stop is requested.
    QFile::remove(r.home.filePath(QStringLiteral("sound/等待提示音.wav")));
    QSignalSpy stopMedia(&r.buzz(), &BuzzInMachine::mediaStopRequested);
    r.store.round.AnswerTime = QStringLiteral("00:03");
    r.session->prepareAnswerTimer();
    r.session->runCommand(QStringLiteral("计时"));
    r.advanceSeconds(3);
    QCOMPARE(r.takeSounds(), QStringList {QStringLiteral("时间到.wav")});
    QCOMPARE(stopMedia.count(), 0);
    QCOMPARE(r.phase(), BuzzPhase::Finished);
}

// On the real monotonic clock the timer wakes itself at each second.
void TestTiming::realClockWakesTheTimer()
{
    ElapsedMonotonicClock clock;
    RecordingBuzzHardware hardware;
    QuestionTimer timer(clock, hardware);
    int steps = 0;
    // Counts stepDue emissions; QTRY_VERIFY_WITH_TIMEOUT processes events for up to 20 s until two
    // have arrived.
    connect(&timer, &QuestionTimer::stepDue, &timer, [&steps] { ++steps; });
    timer.start();
    QTRY_VERIFY_WITH_TIMEOUT(steps >= 2, 20000);
    timer.stop();
}

void TestTiming::qtSchedulerRunsInOrder()
{
    QtScheduler scheduler;
    QStringList ran;
    // The 0 ms call runs before both 30 ms calls, and the two with equal delays keep the order
    // they were added in.
    scheduler.callAfter(30, [&ran] { ran << QStringLiteral("b"); });
    scheduler.callAfter(0, [&ran] { ran << QStringLiteral("a"); });
    scheduler.callAfter(30, [&ran] { ran << QStringLiteral("c"); });
    QVERIFY(ran.isEmpty()); // nothing runs inside callAfter
    QTRY_COMPARE_WITH_TIMEOUT(ran, (QStringList {"a", "b", "c"}), 20000);
}

QTEST_GUILESS_MAIN(TestTiming)
#include "tst_timing.moc"
