// The keypad library binding and the keypad receiver, against the real
// libpadlinkd.so on pseudo-terminals linked as ports/COMn.
#include "core/dialogs.h"
#include "cputime.h"
#include "input/buzzermodels.h"
#include "input/keypadreceiver.h"
#include "input/padlibrary.h"
#include "ptypair.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace qs;

namespace {

// A receiver frame: body, two checksum characters, CR.
QByteArray frame(const QByteArray &body)
{
    // Worked example for "#7012": the bytes sum to 35+55+48+49+50 = 237, so the two check
    // characters are '0'+14 = '>' and '0'+13 = '=', and the frame is "#7012>=\r". Values 10 to 15
    // land on the characters after '9', not on hex letters.
    uint sum = 0;
    for (const char c : body)
        sum += quint8(c);
    // Only the low eight bits of the sum count, so each of the two characters carries a value from
    // 0 to 15.
    sum &= 0xFF;
    return body + char('0' + sum / 16) + char('0' + sum % 16) + '\r';
}

// Tells whether the library is still mapped into this process by searching the Linux memory map.
// When the map cannot be read it returns false, so a "not mapped" check would also pass there.
bool libraryMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libpadlinkd");
}

// Gathers decoded events as describe() strings, and whether any of them was handled off the
// application's main thread.
struct Collected
{
    QStringList events;
    bool allOnUiThread = true;
};

// The link itself is the context object, so the lambda runs on the thread that owns the link. into
// is held by reference and must live as long as the link can still emit.
void collect(KeypadLink &link, Collected &into)
{
    QObject::connect(&link, &KeypadLink::keypadEvent, &link, [&into](const KeypadEvent &e) {
        // One delivery on another thread clears the flag for good, and it is checked only after
        // all frames have arrived.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            into.allOnUiThread = false;
        into.events << describe(e);
    });
}

} // namespace

// Drives KeypadReceiver against the real library on pseudo-terminals. cleanup() runs after every
// slot, so each slot starts with the library unloaded, the program directory restored and ports/
// emptied.
class TestKeypad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void portNumberFromName_data();
    void portNumberFromName();
    void missingEntryPointFailsCleanly();
    void recordsArriveOnUiThreadInOrder();
    void sendsAndQueries();
    void opensComTenAndTwoReceiversAtOnce();
    void portThatCannotOpen();
    void closingFreesTheLibrary();
    void lostReceiverIsReportedAndReopened();
    void fakeLinkAnswersQueries();
    void fakeLinkSimulatesLoss();

private:
    // Makes ports/<name> a symbolic link to the terminal's slave side. It returns an empty string
    // when the link cannot be made, which callers test with isEmpty().
    QString linkPort(const QString &name, const test::PtyPair &pty);

    // Serves as $QS_HOME for the whole run; its ports/ folder holds the COMn links.
    QTemporaryDir m_home;
    // Read from QS_PROGRAM_DIR and must hold libpadlinkd.so. Slots that switch to the stub
    // directory rely on cleanup() to point back here.
    QString m_programDir;
};

void TestKeypad::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(QDir(m_home.path()).mkpath("ports"));
    // The library finds ports/COMn under $QS_HOME. Set before any library
    // thread runs.
    qputenv("QS_HOME", m_home.path().toLocal8Bit());
    m_programDir = qEnvironmentVariable("QS_PROGRAM_DIR");
    setPadLibDirectory(m_programDir);
    // Fails the run at once when QS_PROGRAM_DIR is unset or wrong, instead of every slot failing
    // later on open.
    QVERIFY2(QFile::exists(m_programDir + "/libpadlinkd.so"), qPrintable(m_programDir));
}

void TestKeypad::cleanup()
{
    // Unloading first makes the next slot load the library afresh from the directory set on the
    // next line.
    UnloadPadLib();
    setPadLibDirectory(m_programDir);
    // QDir::System is needed because the links point at device nodes or, after a loss test, at
    // nothing, and neither kind is listed as a plain file.
    for (const QString &entry : QDir(m_home.filePath("ports")).entryList(QDir::System | QDir::Files))
        QFile::remove(m_home.filePath("ports/" + entry));
}

QString TestKeypad::linkPort(const QString &name, const test::PtyPair &pty)
{
    const QString path = m_home.filePath("ports/" + name);
    // An older link of the same name, such as the dangling one a loss test leaves, would make
    // QFile::link fail.
    QFile::remove(path);
    return QFile::link(pty.slavePath(), path) ? path : QString();
}

void TestKeypad::portNumberFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("port");
    QTest::newRow("COM1") << "COM1" << 1;
    QTest::newRow("COM10") << "COM10" << 10;
    QTest::newRow("COM12") << "COM12" << 12;
    QTest::newRow("COM3 with a space") << "COM3 " << 3;
    // Only the characters after "COM", at positions 4 and 5, count: "COM123" gives 12, and the
    // trailing space in "COM3 " leaves just 3.
    QTest::newRow("characters 4 and 5 only") << "COM123" << 12;
    QTest::newRow("no number") << "COMx" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestKeypad::portNumberFromName()
{
    QFETCH(QString, name);
    QFETCH(int, port);
    QCOMPARE(keypadPortNumber(name), port);
}

void TestKeypad::missingEntryPointFailsCleanly()
{
    const QString stubDir = QCoreApplication::applicationDirPath() + "/padstub";
    QString error;
    // The stub library lacks SendHexStr, so binding stops there and the error names that entry
    // point.
    QVERIFY(!PadLibrary::load(stubDir + "/padlinkd", &error));
    QVERIFY2(error.contains("SendHexStr"), qPrintable(error));

    setPadLibDirectory(stubDir);
    // LoadPadLib() reports failure as 1 and success as 0, and it leaves PadLib() null when binding
    // failed.
    QCOMPARE(LoadPadLib(), 1);
    QVERIFY(!PadLib());
    QVERIFY2(padLibError().contains("SendHexStr"), qPrintable(padLibError()));

    // A screen then runs without keypads, and nobody is told.
    RecordingDialogs dialogs;
    KeypadReceiver receiver(dialogs);
    // Without a bound library, open fails and raises no dialog.
    QVERIFY(!receiver.open("COM3", model::ktb35()));
    QVERIFY(!receiver.lampsOn());
    QVERIFY(dialogs.messages.empty());

    // The real library binds all eight.
    setPadLibDirectory(m_programDir);
    QCOMPARE(LoadPadLib(), 0);
    QVERIFY(PadLib());
    // A second call while the library is loaded keeps that instance and still returns 0.
    QCOMPARE(LoadPadLib(), 0); // already loaded
    const PadLibrary::EntryPoints &api = PadLib()->api();
    QVERIFY(api.PadCreate && api.PadRelease && api.PadSetRevMode && api.PadIsRevAnsyMode && api.PadSendBuf && api.PadSendPobj
            && api.PadSendHexStr && api.PadRevPobj);
}

void TestKeypad::recordsArriveOnUiThreadInOrder()
{
    test::PtyPair pty;
    QVERIFY(pty.isValid());
    QVERIFY(!linkPort("COM3", pty).isEmpty());

    RecordingDialogs dialogs;
    KeypadReceiver receiver(dialogs);
    QSignalSpy lamps(&receiver, &KeypadLink::lampsChanged);
    // Opening turns the lamps on and emits lampsChanged exactly once.
    QVERIFY(receiver.open("COM3", model::ktb35()));
    QVERIFY(receiver.lampsOn());
    QCOMPARE(lamps.size(), 1);
    QVERIFY2(dialogs.messages.empty(), qPrintable(dialogs.texts().join('|')));

    Collected got;
    collect(receiver, got);
    // One frame, then two in one write, then one split across two writes.
    QVERIFY(pty.write(frame("#7012")));
    // Waiting for the first event before the next write makes sure the reader thread is already
    // running.
    QTRY_COMPARE_WITH_TIMEOUT(got.events.size(), 1, 10000);
    QVERIFY(pty.write(frame("#50035") + frame("#7004")));
    const QByteArray split = frame("#7099");
    // The 50 ms pause makes it likely that the reader sees the first three bytes alone, so
    // reassembly across reads is exercised.
    QVERIFY(pty.write(split.left(3)));
    QTest::qWait(50);
    QVERIFY(pty.write(split.mid(3)));
    // Many in a row keep their order.
    QByteArray burst;
    for (int i = 1; i <= 20; ++i)
        burst += frame(QByteArray("#7") + QByteArray::number(100 + i));
    QVERIFY(pty.write(burst));

    // The expected strings follow the order of the writes: the single frame, the two-frame write,
    // the split frame, then the burst of handsets 101 to 120.
    QStringList expected {"class=35 cmd=55 tid=12 buzz", "class=35 cmd=53 tid=3 answer=AC", "class=35 cmd=55 tid=4 buzz",
                          "class=35 cmd=55 tid=99 buzz"};
    for (int i = 1; i <= 20; ++i)
        expected << QStringLiteral("class=35 cmd=55 tid=%1 buzz").arg(100 + i);
    QTRY_COMPARE_WITH_TIMEOUT(got.events, expected, 10000);
    QVERIFY(got.allOnUiThread);

    receiver.close();
    QVERIFY(!receiver.lampsOn());
    // Close releases the library handle, which then reads as 0.
    QCOMPARE(receiver.handle(), intptr_t(0));
    // Nothing arrives after close.
    QVERIFY(pty.write(frame("#7001")));
    // 100 ms gives a reader that is still running time to deliver, so an unchanged count shows
    // that delivery has stopped.
    QTest::qWait(100);
    QCOMPARE(got.events.size(), expected.size());
}

void TestKeypad::sendsAndQueries()
{
    test::PtyPair pty;
    QVERIFY(pty.isValid());
    QVERIFY(!linkPort("COM4", pty).isEmpty());
    RecordingDialogs dialogs;
    KeypadReceiver receiver(dialogs);
    QVERIFY(receiver.open("COM4", model::ktb35()));

    // Each record reaches the device as one checksummed frame. ';' and '8' are the command values
    // 59 and 56 that tst_input_records checks in these same records.
    QVERIFY(receiver.send(keypadAcceptRecord(7)));
    QCOMPARE(pty.read(frame("#;0713").size()), frame("#;0713"));
    QVERIFY(receiver.send(keypadNumberRecord(3, 42)));
    QCOMPARE(pty.read(frame("#8030042").size()), frame("#8030042"));

    // A query: the handset answers within the wait; an answer of another
    // handset does not count.
    std::optional<std::optional<KeypadEvent>> result;
    receiver.query(keypadQueryRecord(4), [&](const std::optional<KeypadEvent> &reply) { result = reply; });
    QCOMPARE(pty.read(frame("#>041").size()), frame("#>041"));
    // The reply for handset 5 comes first and must be skipped; only the reply for handset 4
    // completes the query.
    QVERIFY(pty.write(frame("#>050999") + frame("#>040123")));
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
    QVERIFY(result->has_value());
    QCOMPARE((*result)->text, QString("0123"));
    QCOMPARE((*result)->handset, 4);

    // No answer: nothing, after the wait, without blocking the event loop.
    result.reset();
    bool loopRan = false;
    receiver.query(keypadQueryRecord(6), [&](const std::optional<KeypadEvent> &reply) { result = reply; });
    // This timer fires only if the event loop keeps turning while the query waits out its time.
    QTimer::singleShot(10, this, [&] { loopRan = true; });
    QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
    QVERIFY(loopRan);
    // The callback still runs once the wait is over, but with an empty reply.
    QVERIFY(!result->has_value());

    receiver.close();
    // On a closed receiver, send returns false.
    QVERIFY(!receiver.send(keypadAcceptRecord(7)));
}

void TestKeypad::opensComTenAndTwoReceiversAtOnce()
{
    test::PtyPair ten;
    test::PtyPair one;
    QVERIFY(ten.isValid() && one.isValid());
    // COM10 checks that a two-digit port number reaches the library.
    QVERIFY(!linkPort("COM10", ten).isEmpty());
    QVERIFY(!linkPort("COM1", one).isEmpty());

    RecordingDialogs dialogs;
    KeypadReceiver a(dialogs);
    KeypadReceiver b(dialogs);
    QVERIFY(a.open("COM10", model::ktb70()));
    // Opening the second unloads the program's instance first; the first
    // receiver keeps working on the one it holds.
    QVERIFY(b.open("COM1", model::ktb70()));
    QVERIFY(a.lampsOn() && b.lampsOn());
    QVERIFY(dialogs.messages.empty());

    Collected gotA;
    Collected gotB;
    collect(a, gotA);
    collect(b, gotB);
    QVERIFY(ten.write(frame("#7010")));
    // Frames interleaved across the two terminals must each reach only their own receiver, and in
    // order.
    QVERIFY(one.write(frame("#7001")));
    QVERIFY(ten.write(frame("#7011")));
    QTRY_COMPARE_WITH_TIMEOUT(gotA.events, (QStringList {"class=35 cmd=55 tid=10 buzz", "class=35 cmd=55 tid=11 buzz"}), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(gotB.events, QStringList {"class=35 cmd=55 tid=1 buzz"}, 10000);

    a.close();
    // Closing a must leave b receiving.
    QVERIFY(one.write(frame("#7002")));
    QTRY_COMPARE_WITH_TIMEOUT(gotB.events.size(), 2, 10000);
    b.close();
}

void TestKeypad::portThatCannotOpen()
{
    RecordingDialogs dialogs;
    KeypadReceiver receiver(dialogs);
    // COM99 has no link under ports/, so the open fails. With the asynchronous-mode check on, two
    // messages are shown, in this order.
    QVERIFY(!receiver.open("COM99", model::ktb60()));
    QVERIFY(!receiver.lampsOn());
    QCOMPARE(dialogs.texts(), (QStringList {"打开设备端口失败", "设置异步接收模式失败"}));

    // The voting screen does not check the asynchronous mode.
    dialogs.messages.clear();
    receiver.setCheckAsyncMode(false);
    // With the check off, only the first message is shown.
    QVERIFY(!receiver.open("COM99", model::ktb70()));
    QCOMPARE(dialogs.texts(), QStringList {"打开设备端口失败"});
}

void TestKeypad::closingFreesTheLibrary()
{
    test::PtyPair pty;
    QVERIFY(pty.isValid());
    QVERIFY(!linkPort("COM5", pty).isEmpty());
    RecordingDialogs dialogs;
    {
        // The scope destroys this receiver before the next one is made.
        KeypadReceiver first(dialogs);
        QVERIFY(first.open("COM5", model::ktb30()));
        QVERIFY(PadLib());
        QVERIFY(libraryMapped());
        first.close();
        // Closing the last receiver drops the instance and unmaps the library, which
        // libraryMapped() reads from the process memory map.
        QVERIFY(!PadLib());
        QVERIFY2(!libraryMapped(), "libpadlinkd.so still mapped after the last receiver closed");
    }
    // The next screen loads it afresh and works.
    KeypadReceiver second(dialogs);
    QVERIFY(second.open("COM5", model::ktb30()));
    QVERIFY(libraryMapped());
    Collected got;
    collect(second, got);
    QVERIFY(pty.write(frame("#7005")));
    QTRY_COMPARE_WITH_TIMEOUT(got.events, QStringList {"class=35 cmd=55 tid=5 buzz"}, 10000);
    QVERIFY(dialogs.messages.empty());
}

// The device behind ports/COM6 goes away: lamps off and linkLost once, no
// message box, an idle process, and the receiver back on the same port name
// (lamps on, records arriving) once a new device appears there.
void TestKeypad::lostReceiverIsReportedAndReopened()
{
    auto first = std::make_unique<test::PtyPair>();
    QVERIFY(first->isValid());
    QVERIFY(!linkPort("COM6", *first).isEmpty());
    RecordingDialogs dialogs;
    KeypadReceiver receiver(dialogs);
    QSignalSpy lost(&receiver, &KeypadLink::linkLost);
    QSignalSpy restored(&receiver, &KeypadLink::linkRestored);
    QVERIFY(receiver.open("COM6", model::ktb35()));
    Collected got;
    collect(receiver, got);
    QVERIFY(first->write(frame("#7006")));
    QTRY_COMPARE_WITH_TIMEOUT(got.events, QStringList {"class=35 cmd=55 tid=6 buzz"}, 10000);

    // Closing the master end makes reads on the slave fail, and the receiver reports that as a
    // loss.
    first->closeFarEnd();
    // Its name now leads nowhere (the freed terminal number may soon serve
    // another test's device).
    const QString com6 = m_home.filePath("ports/COM6");
    QVERIFY(QFile::remove(com6));
    // The dangling link keeps every reopen attempt failing until the second terminal is linked.
    QVERIFY(QFile::link(m_home.filePath("gone"), com6));
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
    // linkLost carries the read error text as its one argument.
    QCOMPARE(lost.at(0).at(0).toString(), QString("读取设备数据错误"));
    QVERIFY(!receiver.lampsOn());
    QVERIFY(!receiver.isOpen());
    QVERIFY(receiver.isReopening());
    QVERIFY(!receiver.send(keypadAcceptRecord(6)));
    QVERIFY2(dialogs.messages.empty(), qPrintable(dialogs.texts().join('|')));

    test::checkIdleWhileAway(lost, restored);
    // The reopen half depends on the receiver having stayed quiet, so a failed check ends the slot
    // here.
    if (QTest::currentTestFailed())
        return;

    test::PtyPair second;
    QVERIFY(second.isValid());
    QVERIFY(!linkPort("COM6", second).isEmpty());
    // Allows about three reopen intervals, plus slack, for the retry timer to pick up the new
    // device.
    QTRY_COMPARE_WITH_TIMEOUT(restored.size(), 1, 3 * KeypadReceiver::kReopenIntervalMs + 2000);
    QVERIFY(receiver.lampsOn());
    QVERIFY(receiver.isOpen());
    QVERIFY(second.write(frame("#7007")));
    QTRY_COMPARE_WITH_TIMEOUT(got.events, (QStringList {"class=35 cmd=55 tid=6 buzz", "class=35 cmd=55 tid=7 buzz"}), 10000);
    QVERIFY(receiver.send(keypadAcceptRecord(7)));
    // The accept frame on the reopened port is the same one sendsAndQueries expects.
    QCOMPARE(second.read(frame("#;0713").size()), frame("#;0713"));
    // Reopening emits linkRestored only; the earlier loss is not reported again.
    QCOMPARE(lost.size(), 1);
    QVERIFY(dialogs.messages.empty());

    // Closed by the screen: a device lost afterwards is nobody's concern,
    // and the library goes as before.
    receiver.close();
    QVERIFY(!receiver.isReopening());
    QVERIFY(!PadLib());
    QVERIFY(!libraryMapped());
    second.closeFarEnd();
    // 300 ms gives a closed receiver time to report the second loss, if it were still watching the
    // port.
    QTest::qWait(300);
    QCOMPARE(lost.size(), 1);
}

void TestKeypad::fakeLinkSimulatesLoss()
{
    FakeKeypadLink link;
    QSignalSpy lost(&link, &KeypadLink::linkLost);
    QSignalSpy restored(&link, &KeypadLink::linkRestored);
    QSignalSpy lamps(&link, &KeypadLink::lampsChanged);
    QVERIFY(link.open("COM3", model::ktb35()));
    // The fake emits linkLost with the given text before returning, so the counts below need no
    // wait.
    link.simulateLoss("gone");
    QVERIFY(!link.isOpen() && !link.lampsOn());
    QVERIFY(!link.send(keypadAcceptRecord(1)));
    QCOMPARE(lost.size(), 1);
    QCOMPARE(lost.at(0).at(0).toString(), QString("gone"));
    link.simulateRestore();
    QVERIFY(link.isOpen() && link.lampsOn());
    QCOMPARE(restored.size(), 1);
    // Three lamp changes: on at open, off at the loss, on again at the restore.
    QCOMPARE(lamps.size(), 3);
}

void TestKeypad::fakeLinkAnswersQueries()
{
    FakeKeypadLink link;
    // A short reply wait means a missing answer would end the query quickly.
    link.setReplyWaitMs(20);
    QVERIFY(link.open("COM3", model::ktb35()));
    std::optional<std::optional<KeypadEvent>> result;
    link.query(keypadNumberRecord(2, 15), [&](const std::optional<KeypadEvent> &r) { result = r; });
    // The fake records the query record as one sent event.
    QCOMPARE(link.sentEvents().size(), 1);
    QByteArray ack = keypadNumberRecord(2, 0);
    // Byte 36 set to '1' marks the acknowledgment as taken, as parseKeypadRecord reads it. The
    // record keeps command 56, so it parses as a NumberAck that answers the pending query.
    ack[36] = '1';
    link.inject(ack);
    QTRY_VERIFY(result.has_value());
    QVERIFY(result->has_value());
    QVERIFY((*result)->took);
}

QTEST_GUILESS_MAIN(TestKeypad)
#include "tst_input_keypad.moc"
