// Buzz-in: the press tables of wired buzzers and keypads, early presses
// judged at once or queued, the foul list, the winner's announcement and the
// hardware feedback.
#include "quizrig.h"

#include "quiz/logic/buzzerreset.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace qs;

namespace {

// This equals hostUnit in rigSettings, so a wired press with this number is the host's.
const int host = 10;

// Joins the non-empty foul slots in slot order. For example, slots "3", "5", "8" plus three empty
// ones give "3,5,8", and no fouls give an empty string.
QString joinedFouls(const BuzzInMachine &buzz)
{
    QStringList out;
    for (const QString &s : buzz.foulSlots())
        if (!s.isEmpty())
            out << s;
    return out.join(QLatin1Char(','));
}

// Brings a fresh question to `phase` the way the show does.
void reach(QuizRig &r, int phase)
{
    const BuzzMode mode = r.buzz().settings().mode;
    if (phase == 0)
        return;
    r.session->prepareBuzzIn();
    if (phase >= 2 && (mode == BuzzMode::ReadyCountdown || mode == BuzzMode::ReadyBeep))
        r.session->runCommand(QStringLiteral("预备"));
    if (phase >= 3) {
        if (mode == BuzzMode::ReadyCountdown)
            r.advanceSeconds(3);
        else if (mode == BuzzMode::ReadyBeep)
            r.advanceSeconds(1);
        else if (mode == BuzzMode::HostOpens)
            r.session->serialPress(host);
    }
    if (phase == 4)
        r.session->serialPress(7);
    if (phase == 6)
        r.advanceSeconds(15);
    QCOMPARE(int(r.phase()), phase);
    r.sound.played.clear();
    r.hardware.log.clear();
}

} // namespace

class TestBuzzIn : public QObject
{
    Q_OBJECT

private slots:
    void pressTable_data();
    void pressTable();
    void hostPressRunsReady();
    void queuedEarlyPressesAndFoulCommand();
    void earlyPressJudgedAtOnce();
    void foulListHoldsSix();
    void firstOfTwoPressesWins();
    void announcement_data();
    void announcement();
    void hardwareFeedback_data();
    void hardwareFeedback();
    void keypadOfNoGroupIsIgnored();
    void resetFrames();
    void pressOrderKeepsEveryPress();
    void pressOrderLoggedPerQuestion();
};

void TestBuzzIn::pressTable_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("phase");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("expectedPhase");
    QTest::addColumn<QString>("expectedContestant");
    QTest::addColumn<QString>("expectedFouls");

    // The rule strings go through earlyPressRuleOf. Row names read as mode/phase: "1/2 early,
    // queued" is mode 1 at phase 2, where contestant 3 is kept as a foul and the phase stays at 2.
    const QString at = QStringLiteral("先判"), later = QStringLiteral("后判");
    const QString c0 = QStringLiteral("0");
    // Wired buzzers.
    QTest::newRow("1/1 host runs ready") << 1 << at << c0 << 1 << false << host << 2 << ""
                                         << "";
    QTest::newRow("2/1 host runs ready") << 2 << at << c0 << 1 << false << host << 2 << ""
                                         << "";
    // In a ready mode, a contestant press before "预备" changes nothing.
    QTest::newRow("1/1 contestant ignored") << 1 << at << c0 << 1 << false << 3 << 1 << ""
                                            << "";
    QTest::newRow("1/2 early, judged") << 1 << at << c0 << 2 << false << 3 << 6 << "3"
                                       << "";
    QTest::newRow("2/2 early, judged") << 2 << at << c0 << 2 << false << 3 << 6 << "3"
                                       << "";
    // Under the queue rule an early press neither ends the question nor names a contestant; it
    // only fills a foul slot.
    QTest::newRow("1/2 early, queued") << 1 << later << c0 << 2 << false << 3 << 2 << ""
                                       << "3";
    // In mode 2 the host's number pressed during the ready phase is queued as a foul like any
    // other, giving "10".
    QTest::newRow("2/2 host early, queued") << 2 << later << c0 << 2 << false << host << 2 << ""
                                            << "10";
    QTest::newRow("1/3 accepted") << 1 << at << c0 << 3 << false << 3 << 4 << "3"
                                  << "";
    QTest::newRow("2/3 accepted") << 2 << later << c0 << 3 << false << 3 << 4 << "3"
                                  << "";
    QTest::newRow("3/1 host opens") << 3 << at << c0 << 1 << false << host << 3 << ""
                                    << "";
    QTest::newRow("3/1 early, judged") << 3 << at << c0 << 1 << false << 3 << 6 << "3"
                                       << "";
    QTest::newRow("3/1 early, queued") << 3 << later << c0 << 1 << false << 3 << 1 << ""
                                       << "3";
    QTest::newRow("3/3 accepted") << 3 << at << c0 << 3 << false << 3 << 4 << "3"
                                  << "";
    // Once a HostOpens question is open, the host's number wins like a contestant's.
    QTest::newRow("3/3 host accepted") << 3 << at << c0 << 3 << false << host << 4 << "10"
                                       << "";
    QTest::newRow("4/3 accepted") << 4 << at << c0 << 3 << false << 3 << 4 << "3"
                                  << "";
    // At phase 4 contestant 7 already holds the question, so another press leaves both the phase
    // and the contestant unchanged.
    QTest::newRow("1/4 locked") << 1 << at << c0 << 4 << false << 3 << 4 << "7"
                                << "";
    QTest::newRow("3/4 locked") << 3 << at << c0 << 4 << false << 3 << 4 << "7"
                                << "";
    QTest::newRow("4/4 locked") << 4 << at << c0 << 4 << false << 3 << 4 << "7"
                                << "";
    // After the buzz window has run out, presses change nothing.
    QTest::newRow("1/6 finished") << 1 << at << c0 << 6 << false << 3 << 6 << ""
                                  << "";
    // An unprepared question ignores presses.
    QTest::newRow("1/0 not prepared") << 1 << at << c0 << 0 << false << 3 << 0 << ""
                                      << "";
    // Keypads (handset 100 + number).
    QTest::newRow("keypad 1/1 host, no ready") << 1 << at << c0 << 1 << true << host << 1 << ""
                                               << "";
    // Keypad rows call keypadBuzz with 100 + number. The row above shows that a keypad host press
    // does not start the ready phase, unlike a wired one.
    QTest::newRow("keypad 1/2 early, judged") << 1 << at << c0 << 2 << true << 3 << 6 << "3"
                                              << "";
    QTest::newRow("keypad 2/2 early, queued") << 2 << later << c0 << 2 << true << 3 << 2 << ""
                                              << "3";
    QTest::newRow("keypad 1/3 accepted") << 1 << at << c0 << 3 << true << 3 << 4 << "3"
                                         << "";
    QTest::newRow("keypad 3/1 host opens") << 3 << at << c0 << 1 << true << host << 3 << ""
                                           << "";
    QTest::newRow("keypad 3/1 early, queued") << 3 << later << c0 << 1 << true << 3 << 1 << ""
                                              << "3";
    QTest::newRow("keypad 3/1 early, judged") << 3 << at << c0 << 1 << true << 3 << 6 << "3"
                                              << "";
    QTest::newRow("keypad 3/3 accepted") << 3 << at << c0 << 3 << true << 3 << 4 << "3"
                                         << "";
    QTest::newRow("keypad 4/3 accepted") << 4 << at << c0 << 3 << true << 3 << 4 << "3"
                                         << "";
    QTest::newRow("keypad 4/3 category 8") << 4 << at << "8" << 3 << true << 3 << 4 << "3"
                                           << "";
    // In a category "1" round the keypad press is ignored and the phase stays at 3, whereas
    // category "8" in the row above accepts it.
    QTest::newRow("keypad 4/3 category 1 ignored") << 4 << at << "1" << 3 << true << 3 << 3 << ""
                                                   << "";
    QTest::newRow("keypad 1/4 locked") << 1 << at << c0 << 4 << true << 3 << 4 << "7"
                                       << "";
}

// Each row builds a fresh rig with its mode, rule and round category, brings it to the row's phase
// and makes one wired or keypad press. It then checks the phase, the contestant and the joined
// foul list.
void TestBuzzIn::pressTable()
{
    QFETCH(int, mode);
    QFETCH(QString, rule);
    QFETCH(QString, category);
    QFETCH(int, phase);
    QFETCH(bool, keypad);
    QFETCH(int, number);
    QFETCH(int, expectedPhase);
    QFETCH(QString, expectedContestant);
    QFETCH(QString, expectedFouls);

    BuzzSettings s = rigSettings();
    s.mode = BuzzMode(mode);
    s.earlyPresses = earlyPressRuleOf(rule);
    QuizRig r(s, category);
    reach(r, phase);
    // The contestant is cleared so the check sees only this press. At phase 4 it is kept, so the
    // locked rows can show that 7, set by reach, stays.
    if (phase != 4)
        r.session->setContestant(QString());

    if (keypad)
        r.session->keypadBuzz(100 + number);
    else
        r.session->serialPress(number);

    QCOMPARE(int(r.phase()), expectedPhase);
    QCOMPARE(r.session->contestant(), expectedContestant);
    QCOMPARE(joinedFouls(r.buzz()), expectedFouls);
}

void TestBuzzIn::hostPressRunsReady()
{
    QuizRig r;
    r.session->prepareBuzzIn();
    // In the default ready-countdown mode, a host press at phase 1 does what "预备" does: it plays
    // the ready sound and shows "3" as a ready count.
    r.session->serialPress(host);
    QCOMPARE(r.phase(), BuzzPhase::ReadyCountdown);
    QCOMPARE(r.takeSounds(), QStringList {QStringLiteral("321开始抢答.WAV")});
    QCOMPARE(r.timer().label(), (TimerLabel {QStringLiteral("3"), TimerLabelKind::ReadyCount}));
    QCOMPARE(joinedFouls(r.buzz()), QString()); // not also an early press
}

// "后判": three contestants press during "3, 2, 1"; each is queued once and
// cannot win; "违例" announces them in press order, then disables itself.
void TestBuzzIn::queuedEarlyPressesAndFoulCommand()
{
    BuzzSettings s = rigSettings();
    s.earlyPresses = EarlyPressRule::Queue;
    QuizRig r(s);
    QSignalSpy enabled(&r.buzz(), &BuzzInMachine::foulCommandEnabledChanged);
    r.session->prepareBuzzIn();
    r.session->runCommand(QStringLiteral("预备"));
    // Contestant 3 presses twice but the foul list keeps one entry per contestant, in first-press
    // order.
    for (int n : {3, 5, 3, 8})
        r.session->serialPress(n);
    QCOMPARE(joinedFouls(r.buzz()), QStringLiteral("3,5,8"));
    QVERIFY(r.buzz().foulCommandEnabled());
    QCOMPARE(r.phase(), BuzzPhase::ReadyCountdown);

    r.advanceSeconds(3);
    QCOMPARE(r.phase(), BuzzPhase::Open);
    // Fouled contestant 5 cannot win once the window opens, so the phase stays Open until the
    // unfouled 2 presses.
    r.session->serialPress(5);
    QCOMPARE(r.phase(), BuzzPhase::Open);
    r.session->serialPress(2);
    QCOMPARE(r.phase(), BuzzPhase::Answering);
    QCOMPARE(r.session->contestant(), QStringLiteral("2"));
    r.sound.played.clear();

    // Each "违例" names the next queued contestant, shows a 违规 score panel and plays that group's fg
    // sound. After the third call the command turns off, so the spy saw two changes: on at the
    // first foul and off now.
    for (const char *expected : {"3", "5", "8"}) {
        QVERIFY(r.session->runCommand(QStringLiteral("违例")));
        QCOMPARE(r.session->contestant(), QString::fromLatin1(expected));
        QCOMPARE(r.session->scores().panel(), (ScorePanel {true, QString::fromLatin1(expected), QStringLiteral("违规"), true}));
    }
    QCOMPARE(r.takeSounds(), (QStringList {QStringLiteral("fg03.wav"), QStringLiteral("fg05.wav"), QStringLiteral("fg08.wav")}));
    QVERIFY(!r.buzz().foulCommandEnabled());
    QCOMPARE(enabled.count(), 2);
    QCOMPARE(enabled.last().at(0).toBool(), false);
    QVERIFY(r.recorder.calls.isEmpty()); // no points taken by "违例"

    // With the list used up, a further "违例" plays nothing.
    r.session->runCommand(QStringLiteral("违例"));
    QVERIFY(r.sound.played.isEmpty());
}

// "先判": a press during the countdown ends the question; later presses do
// nothing until it is prepared again.
void TestBuzzIn::earlyPressJudgedAtOnce()
{
    QuizRig r;
    r.session->prepareBuzzIn();
    r.session->runCommand(QStringLiteral("预备"));
    r.advanceSeconds(1);
    r.sound.played.clear();
    r.hardware.log.clear();
    // One second into the countdown the press ends the question. The timer stops, the label shows
    // the group padded to two digits as "04", the fg sound plays and the hardware gets one display
    // frame.
    r.session->serialPress(4);

    QCOMPARE(r.phase(), BuzzPhase::Finished);
    QVERIFY(!r.timer().isRunning());
    QCOMPARE(r.timer().label(), (TimerLabel {QStringLiteral("04"), TimerLabelKind::Contestant}));
    QCOMPARE(r.takeSounds(), QStringList {QStringLiteral("fg04.wav")});
    QCOMPARE(r.hardware.take(), QStringList {QStringLiteral("display 4 4")});
    QCOMPARE(r.session->contestant(), QStringLiteral("4"));

    // Neither later presses nor passing time change a finished question.
    r.session->serialPress(5);
    r.advanceSeconds(5);
    QCOMPARE(r.phase(), BuzzPhase::Finished);
    QCOMPARE(r.session->contestant(), QStringLiteral("4"));
    QVERIFY(r.sound.played.isEmpty());

    // "复位": the question starts over.
    r.session->clearFouls();
    // After clearFouls, preparing again and running the full 3 s countdown lets 5 win with an
    // ordinary press.
    r.session->prepareBuzzIn();
    r.session->runCommand(QStringLiteral("预备"));
    r.advanceSeconds(3);
    r.session->serialPress(5);
    QCOMPARE(r.phase(), BuzzPhase::Answering);
    QCOMPARE(r.session->contestant(), QStringLiteral("5"));
}

void TestBuzzIn::foulListHoldsSix()
{
    BuzzSettings s = rigSettings();
    s.earlyPresses = EarlyPressRule::Queue;
    QuizRig r(s);
    r.session->prepareBuzzIn();
    r.session->runCommand(QStringLiteral("预备"));
    // There are seven early presses under the queue rule. The slots fill with 1 to 6, and press 7
    // finds no free slot.
    for (int n = 1; n <= 7; ++n)
        r.session->serialPress(n);
    QCOMPARE(r.buzz().foulSlots(), (QStringList {"1", "2", "3", "4", "5", "6"}));

    // The seventh was not kept: it may still win.
    r.advanceSeconds(3);
    // Fouled 6 leaves the phase Open, while 7, which was not kept, wins.
    r.session->serialPress(6);
    QCOMPARE(r.phase(), BuzzPhase::Open);
    r.session->serialPress(7);
    QCOMPARE(r.phase(), BuzzPhase::Answering);

    QSignalSpy enabled(&r.buzz(), &BuzzInMachine::foulCommandEnabledChanged);
    // clearFouls empties all six slots without removing them and turns the command off with a
    // single signal.
    r.session->clearFouls();
    QCOMPARE(r.buzz().foulSlots(), QStringList(6, QString()));
    QCOMPARE(enabled.count(), 1);
    QVERIFY(!r.buzz().foulCommandEnabled());
}

// Two presses decoded from one receive event: the first is judged first and
// wins; the second finds BuzzPhase 4.
void TestBuzzIn::firstOfTwoPressesWins()
{
    BuzzSettings s = rigSettings();
    // Free mode opens the window on prepareBuzzIn, with no ready step, so the first press wins at
    // once.
    s.mode = BuzzMode::Free;
    QuizRig r(s);
    r.session->prepareBuzzIn();
    r.sound.played.clear();
    r.hardware.log.clear();
    r.session->serialPress(3);
    // The second press arrives in phase 4 and adds no sound or hardware frame.
    r.session->serialPress(9);
    QCOMPARE(r.buzz().winner(), std::optional<int>(3));
    QCOMPARE(r.takeSounds(), QStringList {QStringLiteral("cg03.wav")});
    QCOMPARE(r.hardware.take(), QStringList {QStringLiteral("display 4 3")});
    QCOMPARE(r.store.round.BuzzTime, QStringLiteral("00:30"));
}

void TestBuzzIn::announcement_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("label");
    // Groups below 10 are zero-padded, so 5 gives "05" and 12 stays "12".
    QTest::newRow("5") << 5 << "05";
    QTest::newRow("12") << 12 << "12";
}

void TestBuzzIn::announcement()
{
    QFETCH(int, group);
    QFETCH(QString, label);
    BuzzSettings s = rigSettings();
    s.mode = BuzzMode::Free;
    QuizRig r(s);
    r.session->prepareBuzzIn();
    r.sound.played.clear();
    r.session->serialPress(group);
    // The announcement path is given with backslashes and resolved through the program folder. The
    // next check shows the played path ends with forward slashes.
    QCOMPARE(r.sound.played, QStringList {r.folder.resolve(QStringLiteral("Res\\Sound\\cg") + label + QStringLiteral(".wav"))});
    QVERIFY(r.sound.played.first().endsWith(QStringLiteral("Res/Sound/cg") + label + QStringLiteral(".wav")));
    QCOMPARE(r.timer().label(), (TimerLabel {label, TimerLabelKind::Contestant}));
    QCOMPARE(r.timer().label().style(), TimerLabelStyle::Number);
}

void TestBuzzIn::hardwareFeedback_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("failure");
    QTest::addColumn<bool>("foul");
    QTest::addColumn<QStringList>("expected");

    const QString k35 = QStringLiteral("KTB-35型抢答器");
    // Only the model for which isKtb35() holds gets extra frames. It always gets the keypad frame,
    // then accepted or rejected for handset 105 only when the matching success or failure signal
    // is on. The other models send just the display frame, even on a foul.
    QTest::newRow("KTB-50 winner") << "KTB-50型抢答器" << true << true << false << QStringList {"display 4 5"};
    QTest::newRow("KTB-40 winner") << "KTB-40型抢答器" << true << true << false << QStringList {"display 4 5"};
    QTest::newRow("KTB-50 foul") << "KTB-50型抢答器" << true << true << true << QStringList {"display 4 5"};
    QTest::newRow("KTB-35 winner") << k35 << true << true << false << QStringList {"display 4 5", "keypad 4 5", "accepted 105"};
    QTest::newRow("KTB-35 winner, no success signal")
        << k35 << false << true << false << QStringList {"display 4 5", "keypad 4 5"};
    QTest::newRow("KTB-35 foul") << k35 << true << true << true << QStringList {"display 4 5", "keypad 4 5", "rejected 105"};
    QTest::newRow("KTB-35 foul, no failure signal") << k35 << true << false << true << QStringList {"display 4 5", "keypad 4 5"};
}

void TestBuzzIn::hardwareFeedback()
{
    QFETCH(QString, model);
    QFETCH(bool, success);
    QFETCH(bool, failure);
    QFETCH(bool, foul);
    QFETCH(QStringList, expected);

    BuzzSettings s = rigSettings();
    s.model = model;
    s.keypadSuccess = success;
    s.keypadFailure = failure;
    QuizRig r(s);
    // Phase 2, under the judge-at-once rule of rigSettings, turns the press into a foul; phase 3
    // makes it a win.
    reach(r, foul ? 2 : 3);
    if (s.isKtb35())
        r.session->keypadBuzz(105);
    else
        r.session->serialPress(5);
    QCOMPARE(r.hardware.take(), expected);
}

void TestBuzzIn::keypadOfNoGroupIsIgnored()
{
    QuizRig r;
    reach(r, 3);
    // Handset 999 maps to none of the twelve groups, so nothing changes and no sound plays.
    r.session->keypadBuzz(999);
    QCOMPARE(r.phase(), BuzzPhase::Open);
    QVERIFY(r.sound.played.isEmpty());
}

void TestBuzzIn::resetFrames()
{
    QuizRig r;
    // Activating the session sends one reset frame for the configured model.
    r.session->activated();
    QCOMPARE(r.hardware.take(), QStringList {QStringLiteral("reset ktb50")});
    // The default model sends no further frame in 30 one-second ticks.
    for (int i = 0; i < 30; ++i)
        r.session->buzzerReset().secondTick();
    QVERIFY(r.hardware.log.isEmpty());

    BuzzSettings s = rigSettings();
    s.model = QStringLiteral("KTB-40型抢答器");
    r.setSettings(s);
    r.session->activated();
    QCOMPARE(r.hardware.take(), QStringList {QStringLiteral("reset ktb40")});
    // The second model repeats its reset: it is silent for ten ticks and sends the frame again on
    // the eleventh.
    for (int i = 0; i < 10; ++i)
        r.session->buzzerReset().secondTick();
    QVERIFY(r.hardware.log.isEmpty());
    r.session->buzzerReset().secondTick();
    QCOMPARE(r.hardware.take(), QStringList {QStringLiteral("reset ktb40")});

    s.model = QStringLiteral("KTB-35型抢答器");
    r.setSettings(s);
    // The model for which isKtb35() holds sends no reset on activation.
    r.session->activated();
    QVERIFY(r.hardware.log.isEmpty());
    r.session->close();
}

// "后判": early presses during "3, 2, 1" are fouls; after the window opens the
// first press wins and the later ones stay in the order with their gaps; the
// host's unit is not a contestant's press.
void TestBuzzIn::pressOrderKeepsEveryPress()
{
    BuzzSettings s = rigSettings();
    s.earlyPresses = EarlyPressRule::Queue;
    QuizRig r(s);
    QSignalSpy changed(r.session.get(), &QuestionSession::pressOrderChanged);
    r.session->prepareBuzzIn();
    r.session->serialPress(host); // starts the ready phase
    // The early press comes 500 ms after the host's, yet it is listed at +0 ms. Offsets therefore
    // start at the first contestant press, and the host's press is not recorded.
    r.advanceMs(500);
    r.session->serialPress(5);
    r.advanceSeconds(3);
    QCOMPARE(r.phase(), BuzzPhase::Open);
    // clock.advanceMs moves time without polling the timer. Worked through: 5 presses at 500 ms
    // and the window opens at 3500. Then 3 presses at 3540 (+3040), 5 again at 3552 (+3052), and
    // keypad 101 for group 1 at 3580 (+3080).
    r.clock.advanceMs(40);
    r.session->serialPress(3);
    r.clock.advanceMs(12);
    r.session->serialPress(5); // fouled: cannot win
    r.clock.advanceMs(28);
    r.session->keypadBuzz(101);
    const QList<PressRecord> presses = r.session->pressOrder().presses();
    QCOMPARE(presses.size(), 4);
    QCOMPARE(presses.at(0).verdict, PressVerdict::Foul);
    QCOMPARE(presses.at(1).verdict, PressVerdict::Won);
    QCOMPARE(presses.at(2).verdict, PressVerdict::Ignored);
    QCOMPARE(presses.at(3).verdict, PressVerdict::Ignored);
    QCOMPARE(r.session->pressOrder().text(), QStringLiteral("5 +0 ms 犯规, 3 +3040 ms, 5 +3052 ms, 1 +3080 ms"));
    // The signal fires once per recorded press.
    QCOMPARE(changed.count(), 4);

    // The next question starts a new order.
    r.session->prepareBuzzIn();
    QVERIFY(r.session->pressOrder().isEmpty());
    QCOMPARE(r.session->pressOrder().text(), QString());

    // A round without buzz-in keeps none.
    QuizRig answer(rigSettings(), QStringLiteral("1"));
    answer.session->prepareAnswerTimer();
    answer.session->serialPress(3);
    QVERIFY(answer.session->pressOrder().isEmpty());
}

// One line per question with presses, appended, in UTF-8; a question nobody
// pressed on writes nothing; a log that cannot be written does not stop the show.
void TestBuzzIn::pressOrderLoggedPerQuestion()
{
    BuzzSettings s = rigSettings();
    s.mode = BuzzMode::Free;
    QuizRig r(s);
    const QString log = pressLogFile(r.home.filePath(QStringLiteral("contest")));
    r.session->setPressLog(log);
    // The picked number is read when the question is prepared. The line for question 3 still says
    // 3, even though PickedNumber is 4 by the time that question ends.
    r.store.round.PickedNumber = QStringLiteral("3");
    r.session->prepareBuzzIn();
    r.session->serialPress(3);
    r.clock.advanceMs(12);
    r.session->serialPress(5);
    r.store.round.PickedNumber = QStringLiteral("4");
    r.session->prepareBuzzIn(); // question 3 ends
    // A question with no presses writes no line.
    r.session->prepareBuzzIn(); // question 4: nobody pressed
    r.session->serialPress(7);
    // close ends the last question and writes its line.
    r.session->close();
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // Only the ends of the lines are checked: round name and number, then the order text,
    // separated by tabs.
    QVERIFY2(lines.at(0).endsWith(QStringLiteral("\t抢答题 3\t3 +0 ms, 5 +12 ms")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).endsWith(QStringLiteral("\t抢答题 4\t7 +0 ms")), qPrintable(lines.at(1)));

    // A folder where a file stands: not written, reported, the presses still kept.
    QFile blocker(r.home.filePath(QStringLiteral("blocked")));
    // A plain file at the path that the log needs as a folder makes the write fail.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    r.session->setPressLog(pressLogFile(r.home.filePath(QStringLiteral("blocked"))));
    r.session->prepareBuzzIn();
    r.session->serialPress(2);
    // The expected warning is declared before the prepareBuzzIn that ends the question and tries
    // to write. The order is still cleared for the new question.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("press order not logged")));
    r.session->prepareBuzzIn();
    QVERIFY(r.session->pressOrder().isEmpty());
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestBuzzIn)
#include "tst_buzzin.moc"
