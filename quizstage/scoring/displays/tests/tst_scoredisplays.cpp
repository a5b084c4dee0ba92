// The score displays' passes: the main window's (scores changed since its
// last pass) and the back office's (every score), their frames, the port
// claimed like any screen's, and a real pseudo-terminal.
#include "scoring/displays/contestantscoredisplays.h"
#include "scoring/displays/scoredisplay.h"

#include "core/clock/scheduler.h"
#include "core/testsupport/testhome.h"
#include "input/handsethub.h"
#include "input/linkfactory.h"
#include "input/portregistry.h"
#include "input/serialframes.h"
#include "input/seriallink.h"

#include <QSignalSpy>

using namespace qs;
using qs::test::TestHome;

namespace {

// Records every call as one text line in log, so tests compare the exact order of opens, frames
// and closes. failOpen makes open fail. failing names the one display number whose frames are
// reported as not sent; -1 matches none of the IDs these tests insert.
class RecordingDisplays : public ScoreDisplaySender
{
public:
    bool open(const QString &port, int baud) override
    {
        log << QStringLiteral("open %1 %2").arg(port).arg(baud);
        // The open is logged before the failure is reported, so a failed open still appears in
        // log.
        return !failOpen;
    }
    bool sendScore(int displayNo, int score) override
    {
        log << QStringLiteral("%1=%2").arg(displayNo).arg(score);
        // Only frames to the display numbered `failing` fail; the pass then notifies and moves on
        // to the next frame.
        return displayNo != failing;
    }
    void close() override { log << QStringLiteral("close"); }
    QStringList log;
    int failing = -1;
    bool failOpen = false;
};

// Three teams in another order than their display IDs: B (ID 1) at -5,
// A (ID 2) at 15, C (ID 3) at 7.5.
void addThreeTeams(TestHome &home)
{
    // Since passes follow groupno, the frame order is ID 2, 1, 3. B's -5 goes out as 0 through
    // qMax in displayScores, and C's 7.5 rounds to 8.
    home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (1, 2, 'B', -5)"));
    home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (2, 1, 'A', 15)"));
    home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (3, 3, 'C', 7.5)"));
}

// The two models with score displays and what a pass over the three teams
// sends on COM3.
void addDisplayModelRows()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("sent");
    // The expected log is A first (groupno 1), then B clamped to 0, then C rounded from 7.5. The
    // closing comes from the end step queued after the last frame.
    const QStringList scores {QStringLiteral("2=15"), QStringLiteral("1=0"), QStringLiteral("3=8"), QStringLiteral("close")};
    // The baud rate in the open line comes from scoreDisplayBaudRate for the model: 19200 here and
    // 9600 for KTB-40.
    QTest::newRow("KTB-50") << QStringLiteral("KTB-50型抢答器") << QStringList {QStringLiteral("open COM3 19200")} + scores;
    QTest::newRow("KTB-40") << QStringLiteral("KTB-40型抢答器") << QStringList {QStringLiteral("open COM3 9600")} + scores;
}

} // namespace

class TestScoreDisplays : public QObject
{
    Q_OBJECT

private slots:
    void scoreDisplays_data()
    {
        addDisplayModelRows();
        // This model has no score displays, so start stops at the zero baud rate before opening:
        // nothing is logged and nothing is said.
        QTest::newRow("wireless keypads: none") << QStringLiteral("KTB-35型抢答器") << QStringList();
    }
    void scoreDisplays()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, sent);
        TestHome home;
        addThreeTeams(home);
        home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH"), model);
        home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), QStringLiteral("COM3"));
        home.open();
        RecordingDisplays displays;
        // Team B's display (ID 1) fails its frame, so one notice is expected, and display 3 is
        // still sent afterwards.
        displays.failing = 1;
        // The update keeps its own QtScheduler with a 1 ms gap, so QTRY_VERIFY lets the real event
        // loop run the pass.
        ScoreDisplayUpdate update(displays, home.dialogs, 1);
        // The mode is left at the default, ChangedScores, which is the main window's pass.
        update.start(home.dm->ShengYin, home.dm->db());
        QTRY_VERIFY(!update.isRunning());
        QCOMPARE(displays.log, sent);
        // The display that did not answer is named, the others still get theirs.
        QCOMPARE(home.dialogs.texts(QStringLiteral("notice")),
                 sent.isEmpty() ? QStringList() : QStringList {QStringLiteral("该选手无设备！")});

        // Back on the main window with nothing changed: nothing is sent again.
        displays.log.clear();
        // All three displays are in m_shown, including the failing one, because the frame marks
        // its score before sendScore answers. Nothing differs, so the queue is empty and the port
        // is not even opened.
        QCOMPARE(update.start(home.dm->ShengYin, home.dm->db()), 0);
        // A changed score goes out alone.
        home.exec(QStringLiteral("UPDATE groupname SET FenShu = 20 WHERE groupno = 3"));
        // For the model without displays, no pass ever ran, so there is nothing to compare.
        if (!sent.isEmpty()) {
            QCOMPARE(update.start(home.dm->ShengYin, home.dm->db()), 1);
            QTRY_VERIFY(!update.isRunning());
            // section(' ', 2) takes the baud field of the first expected line: "open COM3 19200"
            // gives "19200". Only team C (ID 3) changed, so only its frame goes out.
            QCOMPARE(displays.log,
                     (QStringList {QStringLiteral("open COM3 %1").arg(sent.first().section(' ', 2)), QStringLiteral("3=20"),
                                   QStringLiteral("close")}));
        }
    }
    void scoreDisplaysWithoutPort()
    {
        // No buzzer set plugged in: no message for every team, and the next
        // return to the main window tries again.
        TestHome home;
        home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (1, 1, 'A', 15)"));
        home.open();
        RecordingDisplays displays;
        // In ChangedScores mode a failed open is silent. The pass closes the sender and leaves
        // m_shown untouched, so the next start still finds the score unsent.
        displays.failOpen = true;
        ScoreDisplayUpdate update(displays, home.dialogs, 1);
        QCOMPARE(update.start(home.dm->ShengYin, home.dm->db()), 0);
        // Only EveryScore reports a failed open, so no dialog may appear here.
        QVERIFY(home.dialogs.messages.empty());
        displays.failOpen = false;
        // Opening works now, and the score never sent counts as changed: one frame.
        QCOMPARE(update.start(home.dm->ShengYin, home.dm->db()), 1);
        QTRY_VERIFY(!update.isRunning());
        QVERIFY(displays.log.contains(QStringLiteral("1=15")));
    }
    void questionScreenTakesThePortMidPass()
    {
        // Eight teams; a question screen opens on the same port after the
        // third frame: the pass lets go at once and the rest waits for the
        // next return to the main window.
        TestHome home;
        // Display IDs 101 to 108 carry scores 10 to 80, in groupno order.
        for (int n = 1; n <= 8; ++n)
            home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (?, ?, 'T', ?)"),
                      {100 + n, n, 10 * n});
        home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH"), QStringLiteral("KTB-50型抢答器"));
        home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), QStringLiteral("COM3"));
        home.open();
        PortRegistry ports;
        auto link = std::make_unique<FakeSerialLink>();
        FakeSerialLink *passLink = link.get();
        // A real SerialScoreDisplay on a fake link and a local PortRegistry, so the question
        // screen's hub below competes with it for COM3.
        SerialScoreDisplay display(std::move(link), ports);
        ManualScheduler clock;
        // ManualScheduler moves time only through advanceMs, so the number of frames sent is
        // exact.
        ScoreDisplayUpdate update(display, home.dialogs, clock);
        QSignalSpy finished(&update, &ScoreDisplayUpdate::finished);
        QCOMPARE(update.start(home.dm->ShengYin, home.dm->db()), 8);
        // 1200 ms at the 600 ms default gap lets exactly three of the eight frames out, as the
        // next check confirms.
        clock.advanceMs(1200);
        QCOMPARE(passLink->writes.size(), 3);

        FakeLinks factory;
        HandsetHub question(factory, clock, home.dialogs, ports);
        // The QuestionScreen claim takes COM3 from the pass. The hub's portTakenOver reaches
        // dropPass through the sender's handler; the queue is cancelled and end() closes the link,
        // clears running and emits finished once.
        QVERIFY(question.open(HandsetHubSettings::fromShengYin(home.dm->ShengYin, PortUse::QuestionScreen)));
        QVERIFY(!passLink->isOpen());
        QVERIFY(!update.isRunning());
        QCOMPARE(finished.size(), 1);
        QVERIFY(question.writeFrame(ktb50ResetFrame()));
        // The reset frame went through the question screen's own link, so the port really changed
        // hands.
        QCOMPARE(factory.serialAt()->written(), ktb50ResetFrame());
        // Ten more seconds write nothing on the pass's link, which shows the queue was cancelled
        // and not merely paused.
        clock.advanceMs(10000);
        QCOMPARE(passLink->writes.size(), 3);
        question.close();

        // Back on the main window: the five scores not yet shown go out.
        QCOMPARE(update.start(home.dm->ShengYin, home.dm->db()), 5);
        // Five frames remain, because the three already sent are in m_shown and the cancelled ones
        // never reached it. The fifth gap also runs the closing step.
        clock.advanceMs(5 * 600);
        QVERIFY(!update.isRunning());
        QCOMPARE(passLink->writes.size(), 8);
        // The last frame goes to ID 108 with score 80, the eighth team.
        QCOMPARE(passLink->writes.last(), scoreDisplayFrame(108, 80));
        // The takeover is not reported to the operator: the hub of a SerialScoreDisplay reports to
        // its own RecordingDialogs and not to home.dialogs.
        QVERIFY(home.dialogs.messages.empty());
    }
    void serialScoreDisplayWritesFrames()
    {
        auto link = std::make_unique<FakeSerialLink>();
        FakeSerialLink *fake = link.get();
        // Without a registry argument, the display claims ports in PortRegistry::shared().
        SerialScoreDisplay display(std::move(link));
        QVERIFY(display.open(QStringLiteral("COM2"), 19200));
        QVERIFY(display.sendScore(5, 7));
        display.close();
        QCOMPARE(fake->opens.size(), 1);
        QCOMPARE(fake->opens.first().baudRate, 19200);
        QCOMPARE(fake->written(), scoreDisplayFrame(5, 7));
        // Closed: nothing goes out and the caller hears of it.
        QVERIFY(!display.sendScore(5, 7));
    }

    void frameBytes_data()
    {
        QTest::addColumn<int>("displayNo");
        QTest::addColumn<double>("fenShu");
        QTest::addColumn<QByteArray>("frame");
        // Only this row pins raw bytes; the other rows check the conversion from FenShu against
        // scoreDisplayFrame itself.
        QTest::newRow("score 7 to display 3") << 3 << 7.0 << QByteArray::fromHex("aa0303000007ad0d");
        QTest::newRow("negative sent as 0") << 3 << -5.0 << scoreDisplayFrame(3, 0);
        QTest::newRow("hundreds, tens, ones") << 9 << 1234.0 << scoreDisplayFrame(9, 1234);
        // 7.5 becomes 8, the same rounding that sends team C's 7.5 as 8 above.
        QTest::newRow("a fraction rounds") << 4 << 7.5 << scoreDisplayFrame(4, 8);
    }
    void frameBytes()
    {
        QFETCH(int, displayNo);
        QFETCH(double, fenShu);
        QFETCH(QByteArray, frame);
        TestHome home;
        home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (?, 1, 'A', ?)"),
                  {displayNo, fenShu});
        home.open();
        auto link = std::make_unique<FakeSerialLink>();
        FakeSerialLink *fake = link.get();
        PortRegistry ports;
        // A back-office display in EveryScore mode, started with explicit model and port strings
        // instead of the settings.
        SerialScoreDisplay display(std::move(link), ports, PortUse::BackOffice);
        ManualScheduler clock;
        ScoreDisplayUpdate update(display, home.dialogs, clock);
        update.setMode(ScoreDisplayUpdate::Mode::EveryScore);
        QCOMPARE(update.start(QStringLiteral("KTB-50型抢答器"), QStringLiteral("COM4"), home.db()), 1);
        // One frame plus the closing step completes within a single 600 ms gap.
        clock.advanceMs(600);
        QVERIFY(!update.isRunning());
        QCOMPARE(fake->writes, QList<QByteArray> {frame});
    }

    void everyScore_data()
    {
        addDisplayModelRows();
        QTest::newRow("KTB-35: none") << QStringLiteral("KTB-35型抢答器") << QStringList();
        // An unknown model string also gets baud 0, so nothing is queued.
        QTest::newRow("unknown model: none") << QStringLiteral("KTB-99") << QStringList();
    }
    void everyScore()
    {
        // The back office's pass: every score every time, also when nothing
        // changed since the last one.
        QFETCH(QString, model);
        QFETCH(QStringList, sent);
        TestHome home;
        addThreeTeams(home);
        home.open();
        RecordingDisplays displays;
        ScoreDisplayUpdate update(displays, home.dialogs, 1);
        update.setMode(ScoreDisplayUpdate::Mode::EveryScore);
        // EveryScore ignores m_shown, so the second pass, with nothing changed, sends the same
        // three frames again.
        for (int pass = 0; pass < 2; ++pass) {
            displays.log.clear();
            QCOMPARE(update.start(model, QStringLiteral("COM3"), home.db()), sent.isEmpty() ? 0 : 3);
            QTRY_VERIFY(!update.isRunning());
            QCOMPARE(displays.log, sent);
        }
        // No open or frame fails here, so no notice appears in either pass.
        QVERIFY(home.dialogs.messages.empty());
    }

    void everyScoreFailures_data()
    {
        QTest::addColumn<bool>("failOpen");
        QTest::addColumn<int>("failing");
        QTest::addColumn<QStringList>("said");
        const QString noDevice = QStringLiteral("该选手无设备！");
        // A failed open in EveryScore mode is reported exactly once, however many teams are
        // waiting.
        QTest::newRow("the port will not open: said once") << true << -1 << QStringList {noDevice};
        QTest::newRow("one display missing: said for it") << false << 2 << QStringList {noDevice};
        QTest::newRow("two displays missing: said twice") << false << 0 << QStringList {noDevice, noDevice};
    }
    void everyScoreFailures()
    {
        QFETCH(bool, failOpen);
        QFETCH(int, failing);
        QFETCH(QStringList, said);
        TestHome home;
        home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (1, 1, 'A', 1)"));
        home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (2, 2, 'B', 2)"));
        // Teams C and D share display ID 0, so failing = 0 fails two frames and gives two notices,
        // while failing = 2 fails one.
        home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (0, 3, 'C', 3)"));
        home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (0, 4, 'D', 4)"));
        home.open();
        RecordingDisplays displays;
        displays.failOpen = failOpen;
        displays.failing = failing;
        ScoreDisplayUpdate update(displays, home.dialogs, 1);
        update.setMode(ScoreDisplayUpdate::Mode::EveryScore);
        update.start(QStringLiteral("KTB-50型抢答器"), QStringLiteral("COM3"), home.db());
        QTRY_VERIFY(!update.isRunning());
        QCOMPARE(home.dialogs.texts(QStringLiteral("notice")), said);
        // Failures are only notified; no dialog box is raised.
        QVERIFY(home.dialogs.boxes().isEmpty());
        // Every display after a missing one still gets its frame.
        if (!failOpen)
            QVERIFY(displays.log.contains(QStringLiteral("2=2")));
    }

    void everyScoreStartsOverWithTheScoresOfNow()
    {
        // Added, then modified at once: the pass under way is dropped and a
        // new one sends the scores as they are now.
        TestHome home;
        // Display IDs 1 to 4 with scores 1 to 4.
        for (int n = 1; n <= 4; ++n)
            home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (?, ?, 'T', ?)"), {n, n, n});
        home.open();
        RecordingDisplays displays;
        ManualScheduler clock;
        ScoreDisplayUpdate update(displays, home.dialogs, clock);
        update.setMode(ScoreDisplayUpdate::Mode::EveryScore);
        QCOMPARE(update.start(QStringLiteral("KTB-50型抢答器"), QStringLiteral("COM3"), home.db()), 4);
        // After 600 ms the first two frames are out, and the pass is still running.
        clock.advanceMs(600);
        home.exec(QStringLiteral("UPDATE groupname SET FenShu = 40 WHERE groupno = 4"));
        // The request during a pass cancels the queue and closes the sender (the first "close" in
        // the log). It then rereads the database and queues all four again, now with 4=40.
        QCOMPARE(update.start(QStringLiteral("KTB-50型抢答器"), QStringLiteral("COM3"), home.db()), 4);
        // Ten gaps are more than the four frames and the closing step need.
        clock.advanceMs(10 * 600);
        QVERIFY(!update.isRunning());
        QCOMPARE(displays.log,
                 (QStringList {QStringLiteral("open COM3 19200"), QStringLiteral("1=1"), QStringLiteral("2=2"),
                               QStringLiteral("close"), QStringLiteral("open COM3 19200"), QStringLiteral("1=1"),
                               QStringLiteral("2=2"), QStringLiteral("3=3"), QStringLiteral("4=40"), QStringLiteral("close")}));
    }

    void mainWindowLeavesTheBackOfficePassBe()
    {
        // The back office sends every score on the port; the main window,
        // active again meanwhile, does not take the port from it and sends
        // nothing. Once the pass is over, the main window's next pass runs.
        TestHome home;
        for (int n = 1; n <= 3; ++n)
            home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (?, ?, 'T', ?)"),
                      {n, n, 10 * n});
        home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH"), QStringLiteral("KTB-50型抢答器"));
        home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), QStringLiteral("COM3"));
        home.open();
        PortRegistry ports;
        ManualScheduler clock;
        auto officeLink = std::make_unique<FakeSerialLink>();
        FakeSerialLink *office = officeLink.get();
        // The back office's display and the main window's display claim ports in the same
        // registry, so each can see the other's claim on COM3.
        SerialScoreDisplay officeDisplay(std::move(officeLink), ports, PortUse::BackOffice);
        ScoreDisplayUpdate officePass(officeDisplay, home.dialogs, clock);
        officePass.setMode(ScoreDisplayUpdate::Mode::EveryScore);
        auto mainLink = std::make_unique<FakeSerialLink>();
        FakeSerialLink *main = mainLink.get();
        SerialScoreDisplay mainDisplay(std::move(mainLink), ports);
        ScoreDisplayUpdate mainPass(mainDisplay, home.dialogs, clock);

        QCOMPARE(officePass.start(home.dm->ShengYin, home.db()), 3);
        clock.advanceMs(100);
        // The main window's ChangedScores pass finds COM3 held by the office's open hub and
        // returns 0 before opening anything.
        QCOMPARE(mainPass.start(home.dm->ShengYin, home.db()), 0);
        // No open on the main link shows the port was never touched, let alone taken from the
        // office.
        QVERIFY(main->opens.isEmpty());
        clock.advanceMs(3 * 600);
        QVERIFY(!officePass.isRunning());
        QCOMPARE(office->writes.size(), 3);
        // The office pass closed its link in end(), which lets go of its claim on COM3.
        QVERIFY(!office->isOpen());
        // The main window's m_shown is still empty, so all three scores count as changed and go
        // out.
        QCOMPARE(mainPass.start(home.dm->ShengYin, home.db()), 3);
        clock.advanceMs(3 * 600);
        QCOMPARE(main->writes.size(), 3);
        QVERIFY(home.dialogs.messages.empty());
    }
};

// QTEST_MAIN supplies main(), which creates the application object the Qt timers and signals need
// and runs every private slot.
QTEST_MAIN(TestScoreDisplays)
#include "tst_scoredisplays.moc"
