// padtool's handset subcommands and handsim, driven as people drive them:
// as processes, through their command lines and standard input.
#include "core/contestdb.h"
#include "core/dialogs.h"
#include "input/buzzermodels.h"
#include "input/contestantlookup.h"
#include "input/keypadreceiver.h"
#include "input/padlibrary.h"
#include "input/serialdecoder.h"
#include "input/serialframes.h"
#include "input/seriallink.h"
#include "input/udpdatagrams.h"

#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

using namespace qs;

namespace {

// The directory comes from the QS_PROGRAM_DIR environment variable, which the same tools and the
// pad library directory in initTestCase are taken from; initTestCase fails the run early if either
// executable is not there.
QString tool(const QString &name) { return qEnvironmentVariable("QS_PROGRAM_DIR") + QLatin1Char('/') + name; }

// Outcome of one finished tool run; exitCode stays -1 and both outputs stay empty when the process
// does not finish in time.
struct Run
{
    int exitCode = -1;
    QStringList out;
    QString err;
};

// Runs the tool to completion, waiting at most 30 seconds, and only then reads everything it
// wrote, so this suits one-shot padtool commands, not the interactive handsim.
Run runTool(const QString &name, const QStringList &args)
{
    QProcess p;
    p.start(tool(name), args);
    Run r;
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitCode();
    // Empty parts are dropped, so a trailing newline adds no empty entry and the output compares
    // directly against a list of expected lines.
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A running handsim: commands in, lines out.
class Sim
{
public:
    // The handler is connected before the process starts so no early output is lost. Output is
    // only collected while an event loop runs, which the QTRY macros provide while they poll. This
    // returns once the process has started, not once handsim is ready: callers wait for its
    // "ready" line themselves.
    bool start(const QStringList &args)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_pending += m_process.readAllStandardOutput();
            qsizetype end;
            // Only complete lines are moved into lines; a trailing fragment stays in m_pending
            // until a later chunk brings its newline. For example, the chunk "ready COM3 x\nsen"
            // yields one line and keeps "sen".
            while ((end = m_pending.indexOf('\n')) >= 0) {
                lines << QString::fromUtf8(m_pending.left(end));
                m_pending.remove(0, end + 1);
            }
        });
        m_process.start(tool("handsim"), args);
        return m_process.waitForStarted(10000);
    }
    // One command per line on handsim's standard input.
    void send(const QString &command) { m_process.write((command + QLatin1Char('\n')).toUtf8()); }
    // saw needs an exact whole-line match; matching is used where the tail of a line varies, such
    // as whatever follows "ready COM3 ".
    bool saw(const QString &line) const { return lines.contains(line); }
    QStringList matching(const QString &prefix) const
    {
        QStringList out;
        for (const QString &l : lines)
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    // Closing the write channel after quit gives handsim end of input as well. A hang is killed
    // and reported as -1; otherwise handsim's own exit code is returned, which the tests use to
    // tell a clean run (0) from one with refused commands (1).
    int finish()
    {
        send("quit");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
            return -1;
        }
        return m_process.exitCode();
    }
    // Stops a handsim left running when a test fails before finish, so the QProcess is not
    // destroyed while its process still runs.
    ~Sim()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }

    // Every complete output line of the run, never cleared, so saw also finds lines printed during
    // earlier steps.
    QStringList lines;

private:
    QProcess m_process;
    // Bytes received after the last newline.
    QByteArray m_pending;
};

} // namespace

class TestTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void padtoolWiredDecode();
    void padtoolWiredDecodeWithContest();
    void padtoolWiredEncode_data();
    void padtoolWiredEncode();
    void padtoolUdpDecode_data();
    void padtoolUdpDecode();
    void handsimWiredBus();
    void handsimUnplugReplug();
    void handsimKeypadReceiver();
    void handsimUdp();

private:
    // Shared home for handsim and the serial links in the tests that use it; each handsim removes
    // its port entry on exit, so port names do not collide across tests.
    QTemporaryDir m_home;
};

void TestTools::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before any child process starts, so every padtool and handsim inherits this home through
    // the environment.
    qputenv("QS_HOME", m_home.path().toLocal8Bit());
    setPadLibDirectory(qEnvironmentVariable("QS_PROGRAM_DIR"));
    QVERIFY(QFile::exists(tool("padtool")));
    QVERIFY(QFile::exists(tool("handsim")));
}

void TestTools::padtoolWiredDecode()
{
    // Receive events as arguments: a frame split over two events, two frames
    // in one, a bad check byte. Without --home numbers are not mapped.
    const Run r = runTool(
        "padtool",
        {"wired-decode", "--model", model::ktb50(), "AA", "35 9F 0D", "AA369C0DAA3A900D", "AA 35 9E 0D", "AA 01 BA 0D"});
    // The first press is split across two arguments, so the decoder keeps its state from one
    // argument to the next; hex may be given with or without spaces.
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, (QStringList {"press 5", "press 6", "press 10", "lamp off", "lamp red"}));

    // The ktb40 model uses a different framing, and a frame may be split across arguments here too
    // ("AA 39" then "0D").
    const Run k40 = runTool("padtool", {"wired-decode", "--model", model::ktb40(), "AA 30 BB AA 39", "0D", "AA DD BB"});
    QCOMPARE(k40.exitCode, 0);
    QCOMPARE(k40.out, (QStringList {"press 1", "press 10", "lamp red"}));

    // Both a missing --model and input that is not hex end with exit code 2, unlike the exit code
    // 1 that udp-decode gives for a datagram it refuses.
    QCOMPARE(runTool("padtool", {"wired-decode", "AA"}).exitCode, 2);
    QCOMPARE(runTool("padtool", {"wired-decode", "--model", model::ktb50(), "XYZ"}).exitCode, 2);
}

void TestTools::padtoolWiredDecodeWithContest()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("Res/database"));
    QString error;
    {
        // The braces end db and q before ContestDatabase::close, so no handle to the named
        // connection is still held when it is closed.
        QSqlDatabase db = ContestDatabase::create(home.filePath("Res/database/qzbank.db"), "tst_input_tools", &error);
        QVERIFY2(db.isOpen(), qPrintable(error));
        QSqlQuery q(db);
        // Maps handset 5 to group 2: the frame that padtoolWiredDecode reports as press 5 must
        // come out here as press 2.
        QVERIFY(q.exec("insert into groupname (ID, groupno, groupname) values (5, 2, 'A')"));
    }
    ContestDatabase::close("tst_input_tools");
    const Run r
        = runTool("padtool", {"wired-decode", "--model", model::ktb50(), "--home", home.path(), "AA 35 9F 0D", "AA 37 9D 0D"});
    QCOMPARE(r.exitCode, 0);
    // Handset 7 belongs to no contestant: reported, and no press, as on stage.
    QCOMPARE(r.out, (QStringList {"press 2"}));
    // On failure, the whole standard error text is printed with the assertion.
    QVERIFY2(r.err.contains(QStringLiteral("找不到参赛组！")), qPrintable(r.err));
}

void TestTools::padtoolWiredEncode_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("frame");
    // Each row gives the arguments after wired-encode and the one line of spaced hex that padtool
    // must print; reset needs --model and differs between models.
    QTest::newRow("score 7") << QStringList {"score", "4", "7"} << "AA 03 04 00 00 07 AA 0D";
    QTest::newRow("score 1234") << QStringList {"score", "1", "1234"} << "AA 03 01 0C 03 04 A3 0D";
    QTest::newRow("reset ktb50") << QStringList {"reset", "--model", model::ktb50()} << "AA 01 AB 0D";
    QTest::newRow("reset ktb40") << QStringList {"reset", "--model", model::ktb40()} << "AA CC BB";
}

void TestTools::padtoolWiredEncode()
{
    QFETCH(QStringList, args);
    QFETCH(QString, frame);
    const Run r = runTool("padtool", QStringList {"wired-encode"} + args);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringList {frame});
}

void TestTools::padtoolUdpDecode_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");
    // Each field is printed as its own key=value line, in a fixed order.
    QTest::newRow("judge digits") << QStringList {"judge", "AA BB 04 03 00 03 10 11 0A"} << 0
                                  << QStringList {"kind=4", "keypad=3", "count=3", "keys=10 11 0A", "text=9.5"};
    QTest::newRow("judge link on") << QStringList {"judge", "AABB02"} << 0 << QStringList {"kind=2"};
    // A refused datagram exits with 1 and prints nothing on standard output.
    QTest::newRow("judge too short") << QStringList {"judge", "AA BB"} << 1 << QStringList {};
    QTest::newRow("audience") << QStringList {"audience", "00 00 65 01"} << 0
                              << QStringList {"keypad=101", "choices=1", "letters=A"};
    // One byte more than the accepted audience datagram is enough to refuse it.
    QTest::newRow("audience 5 bytes") << QStringList {"audience", "00 00 65 01 00"} << 1 << QStringList {};
}

void TestTools::padtoolUdpDecode()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    const Run r = runTool("padtool", QStringList {"udp-decode"} + args);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, lines);
}

void TestTools::handsimWiredBus()
{
    Sim sim;
    // handsim publishes its device as a symbolic link under ports/ in the given home, which is why
    // the link below is opened through the same ProgramFolder.
    QVERIFY(sim.start({"--home", m_home.path(), "--port", "COM3", "--model", model::ktb50()}));
    // The port only exists once handsim reports ready, so opening before this line could fail.
    QTRY_VERIFY_WITH_TIMEOUT(!sim.matching("ready COM3 ").isEmpty(), 10000);
    QVERIFY(QFileInfo(m_home.filePath("ports/COM3")).isSymLink());

    QtSerialLink link {ProgramFolder(m_home.path())};
    QVERIFY2(link.open("COM3", 19200), qPrintable(link.errorString()));
    FakeContestantLookup lookup;
    // Handset 5 belongs to group 3 here, so each press of 5 is expected as press 3.
    lookup.groups = {{5, 3}};
    SerialDecoder decoder(SerialDecoderConfig::fromSettings(model::ktb50(), QString(), "10"), &lookup);
    QStringList events;
    // Bytes may arrive in any chunking; the decoder keeps partial frames between feed calls.
    connect(&link, &SerialLink::bytesReceived, this, [&](const QByteArray &bytes) {
        for (const BuzzerEvent &e : decoder.feed(bytes))
            events << describe(e);
    });

    sim.send("press 5");
    sim.send("press 5 10");
    sim.send("link");
    QTRY_COMPARE_WITH_TIMEOUT(events, (QStringList {"press 3", "press 3", "press 10", "lamp red"}), 10000);

    QVERIFY(link.write(scoreDisplayFrame(4, 7)));
    QVERIFY(link.write(ktb50ResetFrame()));
    // Waiting for the later write's echo and then checking the earlier one relies on handsim
    // handling received frames in order.
    QTRY_VERIFY_WITH_TIMEOUT(sim.saw("recv reset ktb50"), 10000);
    QVERIFY(sim.saw("recv score 4 7"));
    link.close();
    QCOMPARE(sim.finish(), 0);
    // QFileInfo::exists follows links, so a dangling symlink would pass it; the isSymLink check
    // rules that case out.
    QVERIFY(!QFileInfo::exists(m_home.filePath("ports/COM3")) && !QFileInfo(m_home.filePath("ports/COM3")).isSymLink());
}

void TestTools::handsimUnplugReplug()
{
    // A pulled cable: the program's link loses the device, and finds it
    // again on its own once the device is back under the same name.
    Sim sim;
    QVERIFY(sim.start({"--home", m_home.path(), "--port", "COM4", "--model", model::ktb50()}));
    QTRY_VERIFY_WITH_TIMEOUT(!sim.matching("ready COM4 ").isEmpty(), 10000);

    QtSerialLink link {ProgramFolder(m_home.path())};
    QVERIFY2(link.open("COM4", 19200), qPrintable(link.errorString()));
    // Counts each signal, so a second loss or restore would be caught, not just the first.
    int lost = 0, restored = 0;
    QByteArray received;
    connect(&link, &SerialLink::linkLost, this, [&] { ++lost; });
    connect(&link, &SerialLink::linkRestored, this, [&] { ++restored; });
    connect(&link, &SerialLink::bytesReceived, this, [&](const QByteArray &bytes) { received += bytes; });

    sim.send("unplug");
    QTRY_VERIFY_WITH_TIMEOUT(sim.saw("sent unplug COM4"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(lost, 1, 10000);
    QVERIFY(!QFileInfo(m_home.filePath("ports/COM4")).isSymLink());
    sim.send("press 5");
    // Both this press and the second unplug are refused; these two refusals are what make the
    // final exit code 1.
    QTRY_VERIFY_WITH_TIMEOUT(sim.saw("error no device (start with --port COMn)"), 10000);
    sim.send("unplug");
    QTRY_VERIFY_WITH_TIMEOUT(sim.saw("error COM4 is unplugged already"), 10000);

    sim.send("replug");
    QTRY_COMPARE_WITH_TIMEOUT(sim.matching("sent replug COM4 ").size(), 1, 10000);
    QVERIFY(QFileInfo(m_home.filePath("ports/COM4")).isSymLink());
    QTRY_COMPARE_WITH_TIMEOUT(restored, 1, 10000);
    sim.send("press 5");
    // The press made while unplugged was refused, so everything received is exactly the single
    // 4-byte frame sent after replug.
    QTRY_COMPARE_WITH_TIMEOUT(received, QByteArray("\xAA\x35\x9F\x0D", 4), 10000);
    QVERIFY(link.write(ktb50ResetFrame()));
    QTRY_VERIFY_WITH_TIMEOUT(sim.saw("recv reset ktb50"), 10000);
    // Replugging did not emit a second linkLost.
    QCOMPARE(lost, 1);
    link.close();
    // Two refused commands: exit code 1.
    QCOMPARE(sim.finish(), 1);
    QVERIFY(!QFileInfo(m_home.filePath("ports/COM4")).isSymLink());
}

void TestTools::handsimKeypadReceiver()
{
    Sim sim;
    QVERIFY(sim.start({"--home", m_home.path(), "--port", "COM12", "--mode", "keypad"}));
    QTRY_VERIFY_WITH_TIMEOUT(!sim.matching("ready COM12 ").isEmpty(), 10000);

    RecordingDialogs dialogs;
    KeypadReceiver receiver(dialogs);
    // The keypad receiver takes the model at open time; handsim was started in keypad mode without
    // --model.
    QVERIFY(receiver.open("COM12", model::ktb35()));
    QStringList events;
    connect(&receiver, &KeypadLink::keypadEvent, this, [&](const KeypadEvent &e) { events << describe(e); });

    sim.send("keypad buzz 5");
    sim.send("keypad answer 5 AC");
    sim.send("keypad score 2 9.5");
    sim.send("keypad status 201 1");
    QTRY_COMPARE_WITH_TIMEOUT(events,
                              (QStringList {"class=35 cmd=55 tid=5 buzz", "class=35 cmd=53 tid=5 answer=AC",
                                            "class=35 cmd=49 tid=2 score=9.5", "class=38 cmd=49 tid=201 status=1"}),
                              10000);

    // A number shown is acknowledged; a query is answered with it.
    std::optional<std::optional<KeypadEvent>> ack;
    // The outer optional records that the callback ran, the inner one whether a reply came.
    receiver.query(keypadNumberRecord(4, 42), [&](const std::optional<KeypadEvent> &r) { ack = r; });
    QTRY_VERIFY_WITH_TIMEOUT(ack.has_value(), 10000);
    // The number record is acknowledged, and took is set in that acknowledgement.
    QVERIFY(ack->has_value() && (*ack)->took);
    std::optional<std::optional<KeypadEvent>> reply;
    receiver.query(keypadQueryRecord(4), [&](const std::optional<KeypadEvent> &r) { reply = r; });
    QTRY_VERIFY_WITH_TIMEOUT(reply.has_value(), 10000);
    QVERIFY(reply->has_value());
    // The number 42 sent for handset 4 is reported back as the four-digit text "0042".
    QCOMPARE((*reply)->text, QString("0042"));
    QVERIFY(sim.saw("recv number 4 0042"));
    QVERIFY(sim.saw("recv query 4"));

    // A silent handset leaves the query unanswered.
    sim.send("keypad silent 6");
    // Waits until handsim confirms the silence, so the next query cannot still be answered.
    QTRY_VERIFY_WITH_TIMEOUT(sim.saw("silent 6"), 10000);
    // Clears the earlier reply so the wait below only sees the callback for handset 6.
    reply.reset();
    receiver.query(keypadQueryRecord(6), [&](const std::optional<KeypadEvent> &r) { reply = r; });
    QTRY_VERIFY_WITH_TIMEOUT(reply.has_value(), 10000);
    // The callback still runs, but with no event, since handset 6 never answers.
    QVERIFY(!reply->has_value());

    QVERIFY(receiver.send(keypadAcceptRecord(5)));
    QTRY_VERIFY_WITH_TIMEOUT(sim.saw("recv accept 5"), 10000);
    receiver.close();
    QCOMPARE(sim.finish(), 0);
    // No dialog was raised by the receiver during the whole exchange.
    QVERIFY(dialogs.messages.empty());
}

void TestTools::handsimUdp()
{
    QUdpSocket socket;
    // Port 0 lets the system choose a free port, which is then passed to handsim.
    QVERIFY(socket.bind(QHostAddress::LocalHost, 0));
    const QString port = QString::number(socket.localPort());
    Sim sim;
    QVERIFY(sim.start({"--home", m_home.path(), "--udp-port", port}));
    sim.send("udp judge 3 9.5");
    sim.send("udp audience 101 AC");
    sim.send("udp judge 3 x");

    QList<QByteArray> datagrams;
    // Datagrams wait in the socket until read, so connecting after the sends loses none.
    connect(&socket, &QUdpSocket::readyRead, this, [&] {
        while (socket.hasPendingDatagrams())
            datagrams << socket.receiveDatagram().data();
    });
    // Exactly two datagrams: "udp judge 3 x" is refused and sends nothing.
    QTRY_COMPARE_WITH_TIMEOUT(datagrams.size(), 2, 10000);
    // Datagrams arrive in the order the commands were sent, so index 0 is the judge one.
    const auto judge = parseJudgeDatagram(datagrams[0]);
    QVERIFY(judge);
    QCOMPARE(judge->kind, int(JudgeDatagram::Digits));
    QCOMPARE(judge->keypadId, 3);
    QCOMPARE(judge->keyText(), QString("9.5"));
    const auto audience = parseAudienceDatagram(datagrams[1]);
    QVERIFY(audience);
    QCOMPARE(audience->keypadId, 101);
    QCOMPARE(audience->letters(), QString("AC"));
    // The refused command is reported and sets the exit code.
    QCOMPARE(sim.finish(), 1);
    // The one refused command printed exactly one line starting with "error ".
    QCOMPARE(sim.matching("error ").size(), 1);
}

QTEST_GUILESS_MAIN(TestTools)
#include "tst_input_tools.moc"
