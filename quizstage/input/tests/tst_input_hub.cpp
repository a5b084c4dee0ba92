// The handset models table, the send queue on a manual scheduler, the hub
// on fake links (and the UDP receiver on the real loopback).
#include "input/buzzermodels.h"
#include "input/contestantlookup.h"
#include "input/handsethub.h"
#include "input/handsetsendqueue.h"
#include "input/keypadlink.h"
#include "input/keypadrecords.h"
#include "input/portregistry.h"
#include "input/serialframes.h"
#include "input/seriallink.h"
#include "input/udphandsetlink.h"

#include "core/clock/scheduler.h"
#include "core/dialogs.h"
#include "core/records.h"

#include <QUdpSocket>
#include <QtTest>

using namespace qs;

namespace {
// Handset IDs 100 + n belong to group n (n = 1..8).
class Groups : public GroupDirectory
{
public:
    // Eight entries, group n paired with handset 100 + n, so group 1 is handset 101 and group 8 is
    // handset 108.
    QList<GroupEntry> groups() const override
    {
        QList<GroupEntry> out;
        for (int n = 1; n <= 8; ++n)
            out.append({n, 100 + n});
        return out;
    }
    // Only 101..108 belong to a group: 105 gives group 5, while 100, 109 and the low IDs 8 and 9
    // used in the unknown-handset test give nullopt.
    std::optional<GroupEntry> groupOfHandset(int id) const override
    {
        if (id > 100 && id <= 108)
            return GroupEntry {id - 100, id};
        return std::nullopt;
    }
    // Group numbers outside 1..8 have no entry, matching groups() above.
    std::optional<GroupEntry> group(int n) const override
    {
        if (n >= 1 && n <= 8)
            return GroupEntry {n, 100 + n};
        return std::nullopt;
    }
};

// Both the buzzer and the voting model take the same model; tests that need another voting model
// overwrite it afterwards. The host unit "10" is what the KTB-50 test expects to see reported back
// as "serial host 10".
HandsetHubSettings hubSettings(const QString &model, PortUse use, const QString &port = QStringLiteral("COM7"))
{
    HandsetHubSettings s;
    s.use = use;
    s.buzzerModel = model;
    s.votingModel = model;
    s.port = port;
    s.hostUnit = QStringLiteral("10");
    return s;
}

// A record that does not parse gives a default KeypadEvent rather than an empty optional, so a
// test comparing its handset fails instead of dereferencing nothing.
KeypadEvent parsed(const QByteArray &record)
{
    const auto e = parseKeypadRecord(record);
    return e ? *e : KeypadEvent {};
}

// A hub on fakes with its own registry, scheduler and dialogs.
struct Rig
{
    // Declared before the hub, so the fakes, scheduler and dialogs are built before the hub that
    // uses them and destroyed after it.
    FakeLinks factory;
    ManualScheduler scheduler;
    RecordingDialogs dialogs;
    // Set from the constructor argument so two rigs can share one registry and contend for the
    // same port, as in the takeover test.
    PortRegistry &ports;
    HandsetHub hub;
    // describe() text of every handsetEvent, in the order the hub emitted them.
    QStringList events;

    explicit Rig(PortRegistry &registry)
        : ports(registry)
        , hub(factory, scheduler, dialogs, registry)
    {
        // The hub is the connection's context, so the lambda is disconnected when the hub is
        // destroyed and never writes into a dead rig.
        QObject::connect(&hub, &HandsetHub::handsetEvent, &hub, [this](const HandsetEvent &e) { events << describe(e); });
    }
    // What the operator was told: notices for the notice line, never a box
    // (a box over the stage took his keyboard while buzzers kept pressing).
    QStringList notices()
    {
        // Pending events run first, so text that reaches the dialogs through the event loop is
        // counted as well.
        QCoreApplication::processEvents();
        if (!dialogs.boxes().isEmpty())
            qWarning() << "message boxes:" << dialogs.boxes();
        // Any message box turns the result into the single entry "box", so every comparison
        // against expected notices fails when a box was shown.
        return dialogs.boxes().isEmpty() ? dialogs.texts(QStringLiteral("notice")) : QStringList {QStringLiteral("box")};
    }
};
} // namespace

class TstInputHub : public QObject
{
    Q_OBJECT

private slots:
    void modelTable_data();
    void modelTable();
    void baudPerUse_data();
    void baudPerUse();

    void queuePausesBetweenFrames();
    void queueQueryReplyOrTimeout();
    void queueCancelAndHold();

    void hubOpensByModel_data();
    void hubOpensByModel();
    void hubEventsInArrivalOrder();
    void hubLampsFollowTheDevice();
    void hubLossAndRestore();
    void hubRetriesAFailedOpen();
    void hubUnknownHandsetToldOncePerQuestion();
    void hubQueryThroughTheQueue();
    void portTakeoverMidPass();
    void votingOpensOneReceiverPerPort();

    void udpOnLoopback();
    void udpPortInUseIsANotice();
};

// The link kind is carried as an int so the data table needs no metatype registration for the
// enum.
void TstInputHub::modelTable_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("link");
    QTest::addColumn<bool>("questionKeypad");
    QTest::addColumn<bool>("roundMenuKeypad");
    QTest::addColumn<bool>("judging");
    QTest::addColumn<bool>("voting");
    QTest::addColumn<bool>("displays");

    using K = HandsetLinkKind;
    QTest::newRow("KTB-40") << model::ktb40() << int(K::Serial) << false << false << false << false << true;
    QTest::newRow("KTB-50") << model::ktb50() << int(K::Serial) << false << false << false << false << true;
    QTest::newRow("KTB-30") << model::ktb30() << int(K::Keypad) << true << false << false << false << false;
    QTest::newRow("KTB-35") << model::ktb35() << int(K::Keypad) << true << true << false << false << false;
    // A keypad model, but the question screen does not bind it.
    QTest::newRow("KTB-60") << model::ktb60() << int(K::Keypad) << false << false << true << false << false;
    QTest::newRow("KTB-60A") << model::ktb60A() << int(K::Udp) << false << false << true << false << false;
    QTest::newRow("KTB-70") << model::ktb70() << int(K::Keypad) << true << false << false << true << false;
    QTest::newRow("unknown") << QStringLiteral("KTB-50") << int(K::None) << false << false << false << false << false;
}

// Each predicate is checked against the link kind, so a model counts as a keypad, serial buzzer or
// UDP model for exactly one kind. Keypad indications are expected exactly for round-menu keypads,
// and the link lamp for every kind except None.
void TstInputHub::modelTable()
{
    QFETCH(QString, model);
    QFETCH(int, link);
    QFETCH(bool, questionKeypad);
    QFETCH(bool, roundMenuKeypad);
    QFETCH(bool, judging);
    QFETCH(bool, voting);
    QFETCH(bool, displays);
    const HandsetModel &m = handsetModel(model);
    QCOMPARE(int(m.link), link);
    QCOMPARE(isKeypadModel(model), link == int(HandsetLinkKind::Keypad));
    QCOMPARE(isSerialBuzzerModel(model), link == int(HandsetLinkKind::Serial));
    QCOMPARE(isUdpModel(model), link == int(HandsetLinkKind::Udp));
    QCOMPARE(isQuestionKeypadModel(model), questionKeypad);
    QCOMPARE(isRoundMenuKeypadModel(model), roundMenuKeypad);
    QCOMPARE(hasKeypadIndications(model), roundMenuKeypad);
    QCOMPARE(m.judgingKeypad, judging);
    QCOMPARE(m.votingReceiver, voting);
    QCOMPARE(hasScoreDisplays(model), displays);
    QCOMPARE(m.linkLamp, link != int(HandsetLinkKind::None));
}

// Question screen and round menu share one speed, as do main window and back office, and voting
// never opens at a set speed. The question speed depends on the voting model too: KTB-40 buzzers
// give 9600 with KTB-50 voting but 19200 with KTB-40 voting.
void TstInputHub::baudPerUse_data()
{
    QTest::addColumn<QString>("buzzer");
    QTest::addColumn<QString>("voting");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("mainWindow");
    QTest::addColumn<int>("countdown");
    QTest::newRow("KTB-50") << model::ktb50() << model::ktb50() << 19200 << 19200 << 19200;
    QTest::newRow("KTB-40") << model::ktb40() << model::ktb50() << 9600 << 9600 << 0;
    QTest::newRow("KTB-40 with KTB-40 voting") << model::ktb40() << model::ktb40() << 19200 << 9600 << 0;
    QTest::newRow("keypads") << model::ktb35() << model::ktb70() << 9600 << 0 << 0;
}

void TstInputHub::baudPerUse()
{
    QFETCH(QString, buzzer);
    QFETCH(QString, voting);
    QFETCH(int, question);
    QFETCH(int, mainWindow);
    QFETCH(int, countdown);
    QCOMPARE(serialBaud(PortUse::QuestionScreen, buzzer, voting), question);
    QCOMPARE(serialBaud(PortUse::RoundMenu, buzzer, voting), question);
    QCOMPARE(serialBaud(PortUse::MainWindow, buzzer, voting), mainWindow);
    QCOMPARE(serialBaud(PortUse::BackOffice, buzzer, voting), mainWindow);
    QCOMPARE(serialBaud(PortUse::Countdown, buzzer, voting), countdown);
    QCOMPARE(serialBaud(PortUse::Voting, buzzer, voting), 0);
}

// The first frame goes out at once at 0 ms and each later item waits 600 ms after the one before.
// The second send returns false, its callback gets false, and the queue still moves on. The step
// queued afterwards runs at 1800, logged negated to tell it apart from the frames.
void TstInputHub::queuePausesBetweenFrames()
{
    ManualScheduler clock;
    HandsetSendQueue queue(clock);
    QList<qint64> at;
    QList<bool> results;
    for (int i = 0; i < 3; ++i)
        queue.frame(
            [&] {
                at << clock.nowMs();
                return at.size() != 2;
            },
            [&](bool ok) { results << ok; });
    QCOMPARE(at, QList<qint64> {0});
    QVERIFY(!queue.idle());
    // 599 ms and then 1 ms pin the gap to exactly 600 ms.
    clock.advanceMs(599);
    QCOMPARE(at.size(), 1);
    clock.advanceMs(1);
    QCOMPARE(at, (QList<qint64> {0, 600}));
    // A frame queued meanwhile waits its turn.
    queue.step([&] { at << -clock.nowMs(); });
    clock.advanceMs(5000);
    QCOMPARE(at, (QList<qint64> {0, 600, 1200, -1800}));
    QCOMPARE(results, (QList<bool> {true, false, true}));
    QVERIFY(queue.idle());
}

// The first query goes out at 0 and is answered at 100. The second goes out right after that
// reply, so its 600 ms wait ends at 700. The third reports "not sent" at 700 at once, because its
// send returned false and there is nothing to wait for.
void TstInputHub::queueQueryReplyOrTimeout()
{
    ManualScheduler clock;
    HandsetSendQueue queue(clock);
    QStringList log;
    const auto isReply = [](const HandsetEvent &e) { return e.kind == HandsetEvent::Kind::QueryReply && e.handset == 3; };
    queue.query([] { return true; }, isReply,
                [&](const std::optional<HandsetEvent> &r) {
                    log << (r ? QStringLiteral("reply %1 at %2").arg(r->text).arg(clock.nowMs()) : QStringLiteral("none"));
                });
    queue.query(
        [] { return true; }, isReply,
        [&](const std::optional<HandsetEvent> &r) { log << (r ? r->text : QStringLiteral("timeout at %1").arg(clock.nowMs())); });
    queue.query([] { return false; }, isReply,
                [&](const std::optional<HandsetEvent> &r) {
                    log << (r ? r->text : QStringLiteral("not sent at %1").arg(clock.nowMs()));
                });
    // Only replies passing the isReply predicate complete a query, so handset 4's answer leaves
    // the first query waiting.
    clock.advanceMs(100);
    HandsetEvent other;
    other.kind = HandsetEvent::Kind::QueryReply;
    other.handset = 4;
    queue.offer(other); // another handset's answer does not count
    QVERIFY(log.isEmpty());
    HandsetEvent reply = other;
    reply.handset = 3;
    reply.text = QStringLiteral("00042");
    queue.offer(reply);
    QCOMPARE(log, QStringList {QStringLiteral("reply 00042 at 100")});
    clock.advanceMs(599);
    QCOMPARE(log.size(), 1);
    clock.advanceMs(1);
    QCOMPARE(log,
             (QStringList {QStringLiteral("reply 00042 at 100"), QStringLiteral("timeout at 700"),
                           QStringLiteral("not sent at 700")}));
    // A late answer to a query that timed out is nobody's.
    queue.offer(reply);
    QCOMPARE(log.size(), 3);
    QVERIFY(queue.idle());
}

// Four frames with a 600 ms gap give two sends by 600 ms. hold() stops the sending however long
// the clock runs. resume() sends the next frame at once, without waiting out the gap. cancel()
// drops the last frame and the query, emits idleChanged once, never calls the query's callback,
// and leaves nothing on the scheduler.
void TstInputHub::queueCancelAndHold()
{
    ManualScheduler clock;
    HandsetSendQueue queue(clock);
    int sent = 0;
    bool replied = false;
    for (int i = 0; i < 4; ++i)
        queue.frame([&] {
            ++sent;
            return true;
        });
    clock.advanceMs(600);
    QCOMPARE(sent, 2);
    queue.hold();
    clock.advanceMs(3000);
    QCOMPARE(sent, 2);
    queue.resume();
    QCOMPARE(sent, 3);
    queue.query([] { return true; }, [](const HandsetEvent &) { return true; },
                [&](const std::optional<HandsetEvent> &) { replied = true; });
    QSignalSpy idle(&queue, &HandsetSendQueue::idleChanged);
    queue.cancel();
    QCOMPARE(idle.size(), 1);
    QVERIFY(queue.idle());
    clock.advanceMs(5000);
    QCOMPARE(sent, 3);
    QVERIFY(!replied);
    QCOMPARE(clock.pendingCount(), 0);
}

// The expected speeds follow from baudPerUse, with voting fixed to KTB-40 in hubOpensByModel: a
// KTB-40 question screen opens at 19200, a KTB-40 main window at 9600. "nothing" rows are uses
// that do not bind that model.
void TstInputHub::hubOpensByModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("use");
    QTest::addColumn<int>("serialBaud"); // 0: no serial link opened
    QTest::addColumn<int>("keypads");
    QTest::addColumn<bool>("udp");

    QTest::newRow("question KTB-50") << model::ktb50() << int(PortUse::QuestionScreen) << 19200 << 0 << false;
    QTest::newRow("question KTB-40") << model::ktb40() << int(PortUse::QuestionScreen) << 19200 << 0 << false;
    QTest::newRow("question KTB-70") << model::ktb70() << int(PortUse::QuestionScreen) << 0 << 1 << false;
    QTest::newRow("question KTB-60: nothing") << model::ktb60() << int(PortUse::QuestionScreen) << 0 << 0 << false;
    QTest::newRow("round menu KTB-35") << model::ktb35() << int(PortUse::RoundMenu) << 0 << 1 << false;
    QTest::newRow("round menu KTB-30: nothing") << model::ktb30() << int(PortUse::RoundMenu) << 0 << 0 << false;
    QTest::newRow("main window KTB-40") << model::ktb40() << int(PortUse::MainWindow) << 9600 << 0 << false;
    QTest::newRow("main window KTB-35: nothing") << model::ktb35() << int(PortUse::MainWindow) << 0 << 0 << false;
    QTest::newRow("judging KTB-60") << model::ktb60() << int(PortUse::Judging) << 0 << 1 << false;
    QTest::newRow("judging KTB-60A") << model::ktb60A() << int(PortUse::Judging) << 0 << 0 << true;
}

// The registry is asked for "com7" after opening "COM7", so the test expects port names to match
// regardless of case. After close the owner is gone, each opened link was closed once, and no
// notice was shown.
void TstInputHub::hubOpensByModel()
{
    QFETCH(QString, model);
    QFETCH(int, use);
    QFETCH(int, serialBaud);
    QFETCH(int, keypads);
    QFETCH(bool, udp);
    PortRegistry registry;
    Rig r(registry);
    HandsetHubSettings s = hubSettings(model, PortUse(use));
    s.votingModel = model::ktb40();
    QVERIFY(r.hub.open(s));
    QCOMPARE(r.factory.serials.size(), serialBaud ? 1 : 0);
    if (serialBaud) {
        QCOMPARE(r.factory.serialAt()->opens.size(), 1);
        QCOMPARE(r.factory.serialAt()->opens[0].portName, QStringLiteral("COM7"));
        QCOMPARE(r.factory.serialAt()->opens[0].baudRate, serialBaud);
        QVERIFY(registry.owner(QStringLiteral("com7")));
    }
    QCOMPARE(r.factory.keypads.size(), keypads);
    if (keypads)
        QCOMPARE(r.factory.keypadAt()->opens, QStringList {QStringLiteral("COM7")});
    QCOMPARE(r.factory.udps.size(), udp ? 1 : 0);
    if (udp)
        QCOMPARE(r.factory.udpAt()->opens, QList<quint16> {kHandsetUdpPort});
    // The link lamp is lit exactly when at least one link was opened.
    QCOMPARE(r.hub.linkLamp(), serialBaud || keypads || udp);
    r.hub.close();
    QVERIFY(!r.hub.linkLamp());
    QVERIFY(!registry.owner(QStringLiteral("COM7")));
    if (serialBaud)
        QCOMPARE(r.factory.serialAt()->closes, 1);
    if (keypads)
        QCOMPARE(r.factory.keypadAt()->closes, 1);
    QVERIFY(r.notices().isEmpty());
}

// The first press arrives in two receive events yet yields a single event, so the hub has to keep
// a partial frame until its remainder arrives. The link answer at the end lights the device lamp.
void TstInputHub::hubEventsInArrivalOrder()
{
    PortRegistry registry;
    Rig r(registry);
    Groups groups;
    r.hub.setGroups(&groups);
    QVERIFY(r.hub.open(hubSettings(model::ktb50(), PortUse::QuestionScreen)));
    FakeSerialLink *serial = r.factory.serialAt();
    // KTB-50 press of handset 102 -> group 2 (0x30 + 102 = 0x96, check 0x3C),
    // split over two receive events; the host's unit 10; a link answer.
    serial->inject(QByteArray::fromHex("aa96"));
    serial->inject(QByteArray::fromHex("3c0d"));
    serial->inject(QByteArray::fromHex("aa3a900d"));
    serial->inject(QByteArray::fromHex("aa01ba0d"));
    QCOMPARE(r.events,
             (QStringList {QStringLiteral("serial buzz 2 group 2"), QStringLiteral("serial host 10"),
                           QStringLiteral("serial link-on 0")}));
    QVERIFY(r.hub.deviceLamp());

    // Keypad buzz and answer, with the group looked up.
    PortRegistry registry2;
    Rig k(registry2);
    k.hub.setGroups(&groups);
    QVERIFY(k.hub.open(hubSettings(model::ktb35(), PortUse::QuestionScreen)));
    KeypadEvent buzz;
    buzz.kind = KeypadEvent::Kind::Buzz;
    buzz.handset = 105;
    emit k.factory.keypadAt()->keypadEvent(buzz);
    KeypadEvent answer;
    answer.kind = KeypadEvent::Kind::Answer;
    answer.handset = 103;
    answer.text = QStringLiteral("AC");
    emit k.factory.keypadAt()->keypadEvent(answer);
    // The number after "keypad" is the index of the receiver that reported the event.
    QCOMPARE(k.events,
             (QStringList {QStringLiteral("keypad 0 buzz 105 group 5"), QStringLiteral("keypad 0 answer 103 group 3 AC")}));
}

// The first injected frame lights the device lamp and the second puts it out; together with the
// open that is at least three lampsChanged emissions.
void TstInputHub::hubLampsFollowTheDevice()
{
    PortRegistry registry;
    Rig r(registry);
    QSignalSpy lamps(&r.hub, &HandsetHub::lampsChanged);
    QVERIFY(r.hub.open(hubSettings(model::ktb40(), PortUse::QuestionScreen)));
    QVERIFY(r.hub.linkLamp());
    QVERIFY(r.hub.lampsShown());
    QVERIFY(!r.hub.deviceLamp());
    r.factory.serialAt()->inject(QByteArray::fromHex("aaddbb"));
    QVERIFY(r.hub.deviceLamp());
    r.factory.serialAt()->inject(QByteArray::fromHex("aadd00"));
    QVERIFY(!r.hub.deviceLamp());
    QVERIFY(lamps.size() >= 3);

    // A keypad link that fails hides the lamps.
    PortRegistry registry2;
    Rig k(registry2);
    // When the keypad link fails to open, open() returns false and both the link lamp and the
    // lamps' visibility go off.
    k.factory.keypadFailOpen = true;
    QVERIFY(!k.hub.open(hubSettings(model::ktb35(), PortUse::QuestionScreen)));
    QVERIFY(!k.hub.linkLamp());
    QVERIFY(!k.hub.lampsShown());
}

// The same loss reported twice yields one notice. While lost, both lamps are off and writeFrame
// returns false. A lone byte received before the restore must be discarded, or it would join the
// next frame. The restore itself adds no notice, but a later loss is told again. Closing a hub
// while its links are lost must still call close() once on each link.
void TstInputHub::hubLossAndRestore()
{
    PortRegistry registry;
    Rig r(registry);
    QVERIFY(r.hub.open(hubSettings(model::ktb40(), PortUse::QuestionScreen)));
    FakeSerialLink *serial = r.factory.serialAt();
    serial->inject(QByteArray::fromHex("aaddbb"));
    QVERIFY(r.hub.linkLamp() && r.hub.deviceLamp());

    serial->simulateLoss(QStringLiteral("hang-up"));
    serial->simulateLoss(QStringLiteral("hang-up")); // the same loss again: not told twice
    QVERIFY(!r.hub.linkLamp());
    QVERIFY(!r.hub.deviceLamp());
    const QStringList told = r.notices();
    QCOMPARE(told, QStringList {HandsetHub::portLostMessage(QStringLiteral("COM7"), QStringLiteral("hang-up"))});
    QVERIFY(!r.hub.writeFrame(ktb40ResetFrame()));

    // Half a frame before the loss must not join a frame after it.
    serial->inject(QByteArray::fromHex("aa"));
    serial->simulateRestore();
    QVERIFY(r.hub.linkLamp());
    r.events.clear();
    serial->inject(QByteArray::fromHex("aa34bb"));
    QCOMPARE(r.events, QStringList {QStringLiteral("serial buzz 5 group 5")});
    QVERIFY(r.hub.writeFrame(ktb40ResetFrame()));
    QCOMPARE(r.notices().size(), 1);
    // A second loss is told again.
    serial->simulateLoss(QStringLiteral("gone"));
    QCOMPARE(r.notices().size(), 2);

    // The keypad receiver the same way.
    PortRegistry registry2;
    Rig k(registry2);
    QVERIFY(k.hub.open(hubSettings(model::ktb35(), PortUse::QuestionScreen)));
    emit k.factory.keypadAt()->linkLost(QStringLiteral("读取设备数据错误"));
    QVERIFY(!k.hub.linkLamp());
    QCOMPARE(k.notices().size(), 1);
    emit k.factory.keypadAt()->linkRestored();
    QVERIFY(k.hub.linkLamp());

    // A screen that closes while its device is away closes the lost links
    // too: they stop retrying the port.
    serial->simulateLoss(QStringLiteral("gone again"));
    emit k.factory.keypadAt()->linkLost(QStringLiteral("读取设备数据错误"));
    const int serialCloses = serial->closeCalls;
    const int keypadCloses = k.factory.keypadAt()->closeCalls;
    r.hub.close();
    k.hub.close();
    QCOMPARE(serial->closeCalls, serialCloses + 1);
    QCOMPARE(k.factory.keypadAt()->closeCalls, keypadCloses + 1);
}

// The first open fails, then the scheduler retries every second: 3000 ms gives 1 + 3 = 4 attempts
// but only one notice. The attempt at 4000 succeeds, and no further opens follow, so 5 in all. A
// main-window hub never retries and tells nothing.
void TstInputHub::hubRetriesAFailedOpen()
{
    PortRegistry registry;
    Rig r(registry);
    r.factory.serialFailOpen = true;
    QVERIFY(!r.hub.open(hubSettings(model::ktb50(), PortUse::QuestionScreen)));
    QVERIFY(!r.hub.linkLamp());
    r.scheduler.advanceMs(3000);
    QCOMPARE(r.factory.serialAt()->opens.size(), 4);
    QCOMPARE(r.notices().size(), 1); // told once, not once a second
    r.factory.serialAt()->failOpen = false;
    r.scheduler.advanceMs(1000);
    QVERIFY(r.hub.linkLamp());
    r.scheduler.advanceMs(5000);
    QCOMPARE(r.factory.serialAt()->opens.size(), 5);

    // The main window's pass gives up quietly.
    PortRegistry registry2;
    Rig m(registry2);
    m.factory.serialFailOpen = true;
    QVERIFY(!m.hub.open(hubSettings(model::ktb50(), PortUse::MainWindow)));
    m.scheduler.advanceMs(3000);
    QCOMPARE(m.factory.serialAt()->opens.size(), 1);
    QVERIFY(m.notices().isEmpty());
}

// Presses from a handset in no group produce no event. Each such handset is told once per
// question: three presses of 9 give one notice, handset 8 adds a second, and the known 101 only
// produces a buzz. newQuestion() clears the record, so 9 is told again.
void TstInputHub::hubUnknownHandsetToldOncePerQuestion()
{
    PortRegistry registry;
    Rig r(registry);
    Groups groups;
    r.hub.setGroups(&groups);
    QVERIFY(r.hub.open(hubSettings(model::ktb50(), PortUse::QuestionScreen)));
    // Handset 9 belongs to no group (0x39, check 0x93), three presses: none
    // of them is a buzz, and the operator is told once.
    for (int i = 0; i < 3; ++i)
        r.factory.serialAt()->inject(QByteArray::fromHex("aa39930d"));
    QCOMPARE(r.events.size(), 0);
    QCOMPARE(r.notices(), QStringList {HandsetHub::unknownHandsetMessage(9)});
    // Another unknown handset (8) is told too; a known one (101) is not.
    r.factory.serialAt()->inject(QByteArray::fromHex("aa38920d"));
    r.factory.serialAt()->inject(QByteArray::fromHex("aa953f0d"));
    QCOMPARE(r.events.last(), QStringLiteral("serial buzz 1 group 1"));
    QCOMPARE(r.notices().size(), 2);
    r.hub.newQuestion();
    r.factory.serialAt()->inject(QByteArray::fromHex("aa39930d"));
    QCOMPARE(r.notices().size(), 3);
}

// Only the first query is sent. The reply carries a query answer's class and command as well as
// handset 3. It completes the first query and releases the second at once, which gets no answer
// and reports "none" after 600 ms.
void TstInputHub::hubQueryThroughTheQueue()
{
    PortRegistry registry;
    Rig r(registry);
    QVERIFY(r.hub.open(hubSettings(model::ktb35(), PortUse::RoundMenu)));
    FakeKeypadLink *keypad = r.factory.keypadAt();
    QStringList log;
    r.hub.queueQuery(keypadQueryRecord(3),
                     [&](const std::optional<HandsetEvent> &e) { log << (e ? e->text : QStringLiteral("none")); });
    r.hub.queueQuery(keypadQueryRecord(4),
                     [&](const std::optional<HandsetEvent> &e) { log << (e ? e->text : QStringLiteral("none")); });
    QCOMPARE(keypad->sent.size(), 1);
    QCOMPARE(parsed(keypad->sent[0]).handset, 3);
    KeypadEvent reply;
    reply.kind = KeypadEvent::Kind::QueryReply;
    reply.recordClass = kKeypadClassHandset;
    reply.command = keypadcmd::Query;
    reply.handset = 3;
    reply.text = QStringLiteral("00012");
    emit keypad->keypadEvent(reply);
    QCOMPARE(log, QStringList {QStringLiteral("00012")});
    QCOMPARE(keypad->sent.size(), 2); // the next query goes out at once
    r.scheduler.advanceMs(600);
    QCOMPARE(log, (QStringList {QStringLiteral("00012"), QStringLiteral("none")}));
}

// Frames go out at 0, 600 and 1200 ms, giving three writes. A question screen opening on the same
// registry takes COM7: the pass's link is closed and portTakenOver fires once. The pass sends
// nothing while held. Closing the question gives the port back and reopens the link, and the
// remaining five frames go out, ending with group 8's.
void TstInputHub::portTakeoverMidPass()
{
    // The main window's score pass: 8 frames, 600 ms apart, on COM7.
    PortRegistry registry;
    Rig pass(registry);
    QVERIFY(pass.hub.open(hubSettings(model::ktb50(), PortUse::MainWindow)));
    QSignalSpy taken(&pass.hub, &HandsetHub::portTakenOver);
    for (int n = 1; n <= 8; ++n)
        pass.hub.queueFrame(scoreDisplayFrame(100 + n, n));
    pass.scheduler.advanceMs(1200);
    FakeSerialLink *passLink = pass.factory.serialAt();
    QCOMPARE(passLink->writes.size(), 3);

    // A question screen opens 2 s into the pass: it owns the port at once.
    Rig question(registry);
    QVERIFY(question.hub.open(hubSettings(model::ktb50(), PortUse::QuestionScreen)));
    QCOMPARE(taken.size(), 1);
    QVERIFY(!passLink->isOpen());
    QVERIFY(pass.hub.isTakenOver());
    QVERIFY(question.hub.linkLamp());
    FakeSerialLink *questionLink = question.factory.serialAt();
    QVERIFY(question.hub.writeFrame(ktb50ResetFrame()));
    QCOMPARE(questionLink->writes, QList<QByteArray> {ktb50ResetFrame()});
    questionLink->inject(QByteArray::fromHex("aa35"));
    questionLink->inject(QByteArray::fromHex("9f0d"));
    QCOMPARE(question.events, QStringList {QStringLiteral("serial buzz 5 group 5")});
    // The pass holds while the question runs.
    pass.scheduler.advanceMs(10000);
    QCOMPARE(passLink->writes.size(), 3);

    // The question closes: the pass gets its port back and carries on.
    QSignalSpy back(&pass.hub, &HandsetHub::portGivenBack);
    question.hub.close();
    QCOMPARE(back.size(), 1);
    QVERIFY(passLink->isOpen());
    pass.scheduler.advanceMs(600 * 8);
    QCOMPARE(passLink->writes.size(), 8);
    QCOMPARE(passLink->writes.last(), scoreDisplayFrame(108, 8));
}

// The port list carries spaces and an empty entry; receiver 1 opening "COM4" shows the space is
// trimmed. Lamps and events are per receiver: losing receiver 1 darkens only its lamp, and a vote
// on receiver 2 is reported as "keypad 2".
void TstInputHub::votingOpensOneReceiverPerPort()
{
    PortRegistry registry;
    Rig r(registry);
    TShengYin y;
    y.QDQ_XH = model::ktb70();
    y.TPQ_Com = QStringLiteral("COM3, COM4,,COM5,COM6,COM8,COM9");
    const HandsetHubSettings s = HandsetHubSettings::fromShengYin(y, PortUse::Voting);
    QCOMPARE(s.keypadPorts.size(), 5);
    QVERIFY(r.hub.open(s));
    QCOMPARE(r.hub.keypadCount(), 5);
    QCOMPARE(r.factory.keypadAt(1)->opens, QStringList {QStringLiteral("COM4")});
    QVERIFY(r.hub.receiverLamp(4));
    emit r.factory.keypadAt(1)->linkLost(QStringLiteral("gone"));
    QVERIFY(!r.hub.receiverLamp(1));
    QVERIFY(r.hub.receiverLamp(0));
    KeypadEvent vote;
    vote.kind = KeypadEvent::Kind::Other;
    vote.recordClass = kKeypadClassHandset;
    vote.command = keypadcmd::Vote;
    vote.handset = 12;
    emit r.factory.keypadAt(2)->keypadEvent(vote);
    QVERIFY(r.events.contains(QStringLiteral("keypad 2 vote 12")));
}

// The factory hands out a real UDP link in place of the fake. Port 0 lets the system choose one,
// so localPort() must be nonzero once open. Of the three datagrams, the junk one yields no event;
// QTRY_COMPARE waits for the two real events, and LinkOn lights the device lamp.
void TstInputHub::udpOnLoopback()
{
    PortRegistry registry;
    struct UdpFactory : FakeLinks
    {
        std::unique_ptr<UdpHandsetLink> makeUdpLink() override { return std::make_unique<QtUdpHandsetLink>(); }
    } factory;
    ManualScheduler scheduler;
    RecordingDialogs dialogs;
    HandsetHub hub(factory, scheduler, dialogs, registry);
    QStringList events;
    connect(&hub, &HandsetHub::handsetEvent, this, [&](const HandsetEvent &e) { events << describe(e); });
    HandsetHubSettings s = hubSettings(model::ktb60A(), PortUse::Judging);
    s.udpPort = 0; // any free port
    QVERIFY(hub.open(s));
    QVERIFY(hub.udp()->localPort() != 0);
    QVERIFY(hub.linkLamp());
    QVERIFY(hub.lampsShown());
    QUdpSocket sender;
    const QHostAddress to(QHostAddress::LocalHost);
    sender.writeDatagram(judgeDatagram(JudgeDatagram::LinkOn, 0), to, hub.udp()->localPort());
    QByteArray keys;
    QVERIFY(judgeKeysForText(QStringLiteral("9.5"), keys));
    sender.writeDatagram(judgeDatagram(JudgeDatagram::Digits, 7, keys), to, hub.udp()->localPort());
    sender.writeDatagram(QByteArray("xx"), to, hub.udp()->localPort()); // ignored
    QTRY_COMPARE(events.size(), 2);
    QCOMPARE(events[1], QStringLiteral("udp digits 7 9.5"));
    QVERIFY(hub.deviceLamp());
    hub.close();
    QVERIFY(!hub.udp()->isOpen());
}

// The holder binds a free port without sharing, so the hub's UDP bind on that port fails. open()
// returns false, the one dialog text names the port number, and the keypad link stays lit anyway.
void TstInputHub::udpPortInUseIsANotice()
{
    QUdpSocket holder;
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
    struct UdpFactory : FakeLinks
    {
        std::unique_ptr<UdpHandsetLink> makeUdpLink() override { return std::make_unique<QtUdpHandsetLink>(); }
    } factory;
    PortRegistry registry;
    ManualScheduler scheduler;
    RecordingDialogs dialogs;
    HandsetHub hub(factory, scheduler, dialogs, registry);
    HandsetHubSettings s = hubSettings(model::ktb35(), PortUse::QuestionScreen);
    s.udp = HandsetHubSettings::UdpFormat::Audience;
    s.udpPort = holder.localPort();
    QVERIFY(!hub.open(s));
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.texts().size(), 1);
    QVERIFY(dialogs.texts()[0].contains(QString::number(holder.localPort())));
    // The keypads still work.
    QVERIFY(hub.linkLamp());
}

// Runs the tests under a QCoreApplication with no GUI; the moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstInputHub)
#include "tst_input_hub.moc"
