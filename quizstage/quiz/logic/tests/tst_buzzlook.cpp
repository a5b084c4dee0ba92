// The timer disc's looks: each moment of a question has its own, made from
// the timer label, the phase and the seconds left; the tracker follows a
// real session through a whole question.
#include "quizrig.h"

#include "quiz/logic/buzzlook.h"

#include <QSignalSpy>
#include <QTest>

using namespace qs;

// Registers these types with Qt's meta-type system so they can serve as QTest data columns and
// travel in QVariant.
Q_DECLARE_METATYPE(qs::BuzzLook)
Q_DECLARE_METATYPE(qs::BuzzPhase)
Q_DECLARE_METATYPE(qs::TimerLabelKind)

class TestBuzzLook : public QObject
{
    Q_OBJECT

private slots:
    void looks_data();
    void looks();
    void secondsLeft_data();
    void secondsLeft();
    void followsAQuestion();
    void foulJudgedAtOnce();
};

void TestBuzzLook::looks_data()
{
    QTest::addColumn<TimerLabelKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<BuzzPhase>("phase");
    QTest::addColumn<int>("left"); // -1: no time
    QTest::addColumn<BuzzLook>("look");
    QTest::addColumn<QString>("caption");

    using K = TimerLabelKind;
    using P = BuzzPhase;
    using L = BuzzLook;
    // clang-format off
    QTest::newRow("panel hidden") << K::Time << "00:30" << false << P::Answering << 30 << L::Hidden << "";
    QTest::newRow("ready count") << K::ReadyCount << "3" << true << P::ReadyCountdown << -1 << L::Countdown << "预备";
    QTest::newRow("buzz window") << K::Time << "00:15" << true << P::Open << 15 << L::BuzzWindow << "抢答";
    // With ten seconds left the buzz window already shows LastSeconds. The answer-time rows show
    // that 11 seconds left is still AnswerTime and 3 seconds left is LastSeconds.
    QTest::newRow("buzz window, last ten") << K::Time << "00:10" << true << P::Open << 10 << L::LastSeconds << "抢答";
    QTest::newRow("answer time") << K::Time << "00:11" << true << P::Answering << 11 << L::AnswerTime << "答题";
    QTest::newRow("answer time, last seconds") << K::Time << "00:03" << true << P::Answering << 3 << L::LastSeconds << "答题";
    // Winner and Foul both carry a Contestant label, and the phase decides between them. The
    // winner's caption is the group name.
    QTest::newRow("winner") << K::Contestant << "07" << true << P::Answering << -1 << L::Winner << "七组";
    QTest::newRow("foul judged at once") << K::Contestant << "07" << true << P::Finished << -1 << L::Foul << "犯规";
    // The time-up look has no caption.
    QTest::newRow("time up") << K::Prompt << "时间到" << true << P::Finished << -1 << L::TimeUp << "";
    // clang-format on
}

void TestBuzzLook::looks()
{
    QFETCH(TimerLabelKind, kind);
    QFETCH(QString, text);
    QFETCH(bool, visible);
    QFETCH(BuzzPhase, phase);
    QFETCH(int, left);
    QFETCH(BuzzLook, look);
    QFETCH(QString, caption);

    BuzzFacts facts;
    facts.label = {text, kind};
    facts.panelVisible = visible;
    facts.phase = phase;
    facts.groupName = QStringLiteral("七组");
    // Without time left, secondsLeft stays unset, as it does for labels that hold no time.
    if (left >= 0)
        facts.secondsLeft = left;
    const BuzzDisplay d = buzzDisplayOf(facts);
    QCOMPARE(d.look, look);
    QCOMPARE(d.caption, caption);
    // A hidden panel shows no text.
    QCOMPARE(d.text, visible ? text : QString());
}

void TestBuzzLook::secondsLeft_data()
{
    QTest::addColumn<TimerLabelKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<BuzzPhase>("phase");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("left"); // -1: none

    using K = TimerLabelKind;
    using P = BuzzPhase;
    // clang-format off
    QTest::newRow("down") << K::Time << "00:25" << P::Answering << false << "00:30" << 25;
    // Counting up, the seconds left are the target minus the shown time: 00:30 - 00:25 = 5. Past
    // the target the value stops at 0.
    QTest::newRow("up") << K::Time << "00:25" << P::Answering << true << "00:30" << 5;
    QTest::newRow("up past the target") << K::Time << "00:35" << P::Answering << true << "00:30" << 0;
    // In the Open phase the shown time is taken as the seconds left even when the direction is up.
    QTest::newRow("buzz window counts down also counting up") << K::Time << "00:12" << P::Open << true << "00:15" << 12;
    QTest::newRow("minutes") << K::Time << "01:05" << P::Answering << false << "02:00" << 65;
    QTest::newRow("a number holds no time") << K::Contestant << "05" << P::Answering << false << "00:30" << -1;
    // Counting up against an empty target gives no value.
    QTest::newRow("a broken target") << K::Time << "00:05" << P::Answering << true << "" << -1;
    // clang-format on
}

void TestBuzzLook::secondsLeft()
{
    QFETCH(TimerLabelKind, kind);
    QFETCH(QString, text);
    QFETCH(BuzzPhase, phase);
    QFETCH(bool, up);
    QFETCH(QString, target);
    QFETCH(int, left);
    const auto got = secondsLeftOf({text, kind}, phase, up ? TimingDirection::Up : TimingDirection::Down, target);
    // value_or(-1) lets rows without a value compare as -1.
    QCOMPARE(got.value_or(-1), left);
}

void TestBuzzLook::followsAQuestion()
{
    QuizRig r;
    // The name for group 7 has spaces around it, and the winner caption later shows it trimmed.
    BuzzLookTracker tracker(*r.session, [](int g) { return g == 7 ? QStringLiteral(" 飞翔队 ") : QString(); });
    QSignalSpy spy(&tracker, &BuzzLookTracker::displayChanged);
    r.session->prepareBuzzIn();
    QCOMPARE(tracker.display().look, BuzzLook::Hidden);

    r.session->runCommand(QStringLiteral("预备"));
    QCOMPARE(tracker.display(), (BuzzDisplay {BuzzLook::Countdown, QStringLiteral("3"), QStringLiteral("预备")}));
    // Two seconds into the countdown the display shows "1". One more second opens the 15 s buzz
    // window.
    r.advanceSeconds(2);
    QCOMPARE(tracker.display().text, QStringLiteral("1"));
    r.advanceSeconds(1);
    QCOMPARE(tracker.display(), (BuzzDisplay {BuzzLook::BuzzWindow, QStringLiteral("00:15"), QStringLiteral("抢答")}));
    // At 00:11 the look is still BuzzWindow; at 00:10 it becomes LastSeconds.
    r.advanceSeconds(4);
    QCOMPARE(tracker.display().look, BuzzLook::BuzzWindow);
    r.advanceSeconds(1);
    QCOMPARE(tracker.display(), (BuzzDisplay {BuzzLook::LastSeconds, QStringLiteral("00:10"), QStringLiteral("抢答")}));

    r.session->serialPress(7);
    QCOMPARE(tracker.display(), (BuzzDisplay {BuzzLook::Winner, QStringLiteral("07"), QStringLiteral("飞翔队")}));

    // "计时" starts the 30 s answer time. After 20 s, 10 seconds remain and the look is LastSeconds;
    // at 30 s it is TimeUp with no caption.
    r.session->runCommand(QStringLiteral("计时"));
    QCOMPARE(tracker.display(), (BuzzDisplay {BuzzLook::AnswerTime, QStringLiteral("00:30"), QStringLiteral("答题")}));
    r.advanceSeconds(20);
    QCOMPARE(tracker.display().look, BuzzLook::LastSeconds);
    r.advanceSeconds(10);
    QCOMPARE(tracker.display(), (BuzzDisplay {BuzzLook::TimeUp, QStringLiteral("时间到"), QString()}));
    // Only a lower bound is checked on the number of changes, but the last signal must carry the
    // current display.
    QVERIFY(spy.count() >= 8);
    QCOMPARE(spy.last().at(0).value<BuzzDisplay>(), tracker.display());
}

void TestBuzzLook::foulJudgedAtOnce()
{
    QuizRig r;
    BuzzLookTracker tracker(*r.session, [](int) { return QStringLiteral("二组"); });
    r.session->prepareBuzzIn();
    r.session->runCommand(QStringLiteral("预备"));
    // Under the rig's judge-at-once rule, a press during the countdown ends the question as a
    // foul.
    r.session->serialPress(2);
    QCOMPARE(r.phase(), BuzzPhase::Finished);
    QCOMPARE(tracker.display(), (BuzzDisplay {BuzzLook::Foul, QStringLiteral("02"), QStringLiteral("犯规")}));
    // The next question starts afresh.
    r.session->prepareBuzzIn();
    // Preparing again and sending "预备" bring back the Countdown look, so Foul does not carry over
    // to the next question.
    r.session->runCommand(QStringLiteral("预备"));
    QCOMPARE(tracker.display().look, BuzzLook::Countdown);
}

QTEST_GUILESS_MAIN(TestBuzzLook)
#include "tst_buzzlook.moc"
