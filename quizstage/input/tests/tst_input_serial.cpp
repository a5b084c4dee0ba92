// Wired buzzers: the receive decoder, the frames sent, and the serial link
// on a real pseudo-terminal.
#include "core/contestdb.h"
#include "cputime.h"
#include "input/contestantlookup.h"
#include "input/handsethub.h"
#include "input/serialdecoder.h"
#include "input/serialframes.h"
#include "input/seriallink.h"
#include "ptypair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;

namespace {

// Turns spaced hex into bytes; a malformed literal stops the run.
QByteArray hex(const QString &text)
{
    QByteArray out;
    if (!parseHexBytes(text, out))
        qFatal("bad hex in test: %s", qPrintable(text));
    return out;
}

// Host presses print as "host N" so that rows can tell them apart from contestant presses.
QString text(const BuzzerEvent &e)
{
    return e.kind == BuzzerEvent::Kind::HostPress ? QStringLiteral("host %1").arg(e.number) : describe(e);
}

// Each string goes to one feed() call and stands for one receive event, so rows can split frames
// across events. Events are collected in order.
QStringList feedAll(SerialDecoder &decoder, const QStringList &events)
{
    QStringList out;
    for (const QString &event : events) {
        for (const BuzzerEvent &e : decoder.feed(hex(event)))
            out << text(e);
    }
    return out;
}

} // namespace

// Tests the wired-buzzer decoder on fixed bytes, the frames the program sends, and QtSerialLink on
// pseudo-terminals. Each slot links the terminals under its own temporary ports/ folder.
class TestSerialInput : public QObject
{
    Q_OBJECT

private slots:
    void decoder_data();
    void decoder();
    void mapsHandsetsThroughGroupTable();
    void lineNoiseCrownsNoOne_data();
    void lineNoiseCrownsNoOne();
    void scoreDisplayFrame_data();
    void scoreDisplayFrame();
    void sentFrameReaderSplitsStream();
    void serialLinkOnPseudoTerminal();
    void writeDoesNotWaitForXoff();
    void lostDeviceIsReportedAndReopened();
    void comNamesFollowProgramFolder();
    void openFailureSaysWhyInChinese_data();
    void openFailureSaysWhyInChinese();
};

void TestSerialInput::decoder_data()
{
    QTest::addColumn<QString>("buzzerModel");
    QTest::addColumn<QString>("votingModel");
    QTest::addColumn<QString>("hostUnit");
    QTest::addColumn<QStringList>("receiveEvents"); // one hex string per receive event
    QTest::addColumn<QStringList>("expected");

    const QString k40 = model::ktb40();
    const QString k50 = model::ktb50();
    // Handsets 5 and 6 belong to contestants 3 and 4 (see the lookup below).
    QTest::newRow("ktb40 0x30 is contestant 1") << k40 << ""
                                                << "" << QStringList {"AA 30 BB"} << QStringList {"press 1"};
    // KTB-40 sends the contestant number as a byte counted from 0x30, so 0x30 is 1 and 0x39 is 10.
    // A KTB-40 frame ends in BB or 0D.
    QTest::newRow("ktb40 0x39 is contestant 10") << k40 << ""
                                                 << "" << QStringList {"AA 39 0D"} << QStringList {"press 10"};
    // With host unit "10", the same byte 0x39 becomes a host press instead.
    QTest::newRow("ktb40 unit QDQ_ZKIDH is the host") << k40 << ""
                                                      << "10" << QStringList {"AA 39 BB"} << QStringList {"host 10"};
    QTest::newRow("ktb40 noise before a frame skipped") << k40 << ""
                                                        << "" << QStringList {"00 11 55 AA 32 BB"} << QStringList {"press 3"};
    // A byte that cannot continue a frame drops it; the decoder picks up at
    // the next start byte, which may be that very byte.
    QTest::newRow("ktb40 noise in place of the terminator drops the frame")
        << k40 << ""
        << "" << QStringList {"AA 32 55 BB 0D"} << QStringList {};
    // The cut frame "AA 32" is abandoned when the next AA arrives in the following event.
    QTest::newRow("ktb40 cut frame, next start byte taken") << k40 << ""
                                                            << "" << QStringList {"AA 32", "AA 33 BB"} << QStringList {"press 4"};
    QTest::newRow("ktb40 start byte in place of the number restarts")
        << k40 << ""
        << "" << QStringList {"AA AA 33 0D"} << QStringList {"press 4"};
    // 0x2F and 0x00 name no contestant, so those frames give nothing, and decoding carries on to
    // "AA 30 BB".
    QTest::newRow("ktb40 byte below 0x30 names no contestant")
        << k40 << ""
        << "" << QStringList {"AA 2F BB AA 00 0D AA 30 BB"} << QStringList {"press 1"};
    QTest::newRow("ktb40 link status cut by a start byte")
        << k40 << ""
        << "" << QStringList {"AA DD AA 31 BB"} << QStringList {"lamp off", "press 2"};
    QTest::newRow("ktb40 no press before the terminator (pending)") << k40 << ""
                                                                    << "" << QStringList {"AA 32"} << QStringList {};
    // AA DD followed by BB reports the link lamp as red, and AA DD followed by 00 reports it as
    // off.
    QTest::newRow("ktb40 link lamp") << k40 << ""
                                     << "" << QStringList {"AA DD BB AA DD 00"} << QStringList {"lamp red", "lamp off"};
    QTest::newRow("ktb40 0xBB starts nothing") << k40 << ""
                                               << "" << QStringList {"BB 31 BB"} << QStringList {};

    // A KTB-50 frame is start, handset byte, check byte and terminator. Handset 5 (0x35) maps to
    // contestant 3 through the lookup, and 9F equals 0xAA XOR 0x35.
    QTest::newRow("ktb50 AA 35 9F 0D is handset 5") << k50 << ""
                                                    << "10" << QStringList {"AA 35 9F 0D"} << QStringList {"press 3"};
    QTest::newRow("ktb50 0xBB start and terminator") << k50 << ""
                                                     << "10" << QStringList {"BB 35 9F BB"} << QStringList {"press 3"};
    // 9E in place of 9F fails the check, and the row expects a lamp off and no press.
    QTest::newRow("ktb50 bad check byte dropped") << k50 << ""
                                                  << "10" << QStringList {"AA 35 9E 0D"} << QStringList {"lamp off"};
    QTest::newRow("ktb50 split after start") << k50 << ""
                                             << "10" << QStringList {"AA", "35 9F 0D"} << QStringList {"press 3"};
    QTest::newRow("ktb50 split after handset") << k50 << ""
                                               << "10" << QStringList {"AA 35", "9F 0D"} << QStringList {"press 3"};
    // Every split point must give the same single press.
    QTest::newRow("ktb50 split byte by byte") << k50 << ""
                                              << "10" << QStringList {"AA", "35", "9F", "0D"} << QStringList {"press 3"};
    QTest::newRow("ktb50 two frames in one event")
        << k50 << ""
        << "10" << QStringList {"AA 35 9F 0D AA 36 9C 0D"} << QStringList {"press 3", "press 4"};
    // Handset 0x3A is 10, the host unit, so it is reported as a host press.
    QTest::newRow("ktb50 host unit not mapped") << k50 << ""
                                                << "10" << QStringList {"AA 3A 90 0D"} << QStringList {"host 10"};
    QTest::newRow("ktb50 link lamp red") << k50 << ""
                                         << "10" << QStringList {"AA 01 BA 0D"} << QStringList {"lamp red"};
    // Both link frames that differ from AA 01 BA 0D report the lamp off in this row.
    QTest::newRow("ktb50 link lamp off") << k50 << ""
                                         << "10" << QStringList {"BB 01 BA 00", "AA 01 00"}
                                         << QStringList {"lamp off", "lamp off"};
    QTest::newRow("ktb50 no press before the terminator (pending)") << k50 << ""
                                                                    << "10" << QStringList {"AA 35", "9F"} << QStringList {};
    // The frame without its terminator is dropped when the next start byte arrives, and the next
    // frame decodes.
    QTest::newRow("ktb50 cut before the terminator, next frame taken")
        << k50 << ""
        << "10" << QStringList {"AA 35 9F", "AA 36 9C 0D"} << QStringList {"press 4"};
    QTest::newRow("ktb50 noise in place of the terminator drops the frame")
        << k50 << ""
        << "10" << QStringList {"AA 35 9F 55 0D AA 35 9F 0D"} << QStringList {"press 3"};
    // The stray 77 fails the check and yields a lamp off. 9F and 0D are then skipped until the BB
    // start.
    QTest::newRow("ktb50 bad check byte, resync on next start byte")
        << k50 << ""
        << "10" << QStringList {"AA 35 77 9F 0D BB 36 9C 0D"} << QStringList {"lamp off", "press 4"};
    QTest::newRow("ktb50 start byte in place of the check restarts")
        << k50 << ""
        << "10" << QStringList {"AA 35 AA 36 9C 0D"} << QStringList {"lamp off", "press 4"};
    QTest::newRow("ktb50 start byte in place of the handset restarts")
        << k50 << ""
        << "10" << QStringList {"BB AA 35 9F BB"} << QStringList {"press 3"};
    QTest::newRow("ktb50 handset byte below 0x30 resyncs")
        << k50 << ""
        << "10" << QStringList {"AA 20 8A 0D AA 36 9C 0D"} << QStringList {"press 4"};
    QTest::newRow("ktb50 link check cut by a start byte")
        << k50 << ""
        << "10" << QStringList {"AA 01 BA AA 35 9F 0D"} << QStringList {"lamp off", "press 3"};
    // With a ktb30 buzzer model and a KTB-50 voting model, frames decode as KTB-50.
    QTest::newRow("voting model selects ktb50 frames")
        << model::ktb30() << k50 << "10" << QStringList {"AA 35 9F 0D"} << QStringList {"press 3"};
    // The link frame is read in KTB-40 form, while the press is read as a KTB-50 frame for handset
    // 5, which is contestant 3.
    QTest::newRow("ktb40 buzzers answer link as ktb40")
        << k40 << k50 << "10" << QStringList {"AA 01 BB", "AA 35 9F 0D"} << QStringList {"lamp red", "press 3"};
}

void TestSerialInput::decoder()
{
    QFETCH(QString, buzzerModel);
    QFETCH(QString, votingModel);
    QFETCH(QString, hostUnit);
    QFETCH(QStringList, receiveEvents);
    QFETCH(QStringList, expected);

    FakeContestantLookup lookup;
    // Handset 5 belongs to contestant 3 and handset 6 to contestant 4; no other handset has a
    // group.
    lookup.groups = {{5, 3}, {6, 4}};
    QStringList messages;
    SerialDecoder decoder(SerialDecoderConfig::fromSettings(buzzerModel, votingModel, hostUnit), &lookup,
                          [&](const QString &m) { messages << m; });
    QCOMPARE(feedAll(decoder, receiveEvents), expected);
    // No row names an unknown handset, so no message may appear.
    QCOMPARE(messages, QStringList());
    // The row tags choose the extra checks. Unless a row's tag says "pending", the decoder must
    // end back in state 0, and rows tagged "host" must not touch the lookup.
    if (!QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("pending")))
        QCOMPARE(decoder.state(), 0);
    if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("host")))
        QCOMPARE(lookup.lookups, 0);
}

void TestSerialInput::mapsHandsetsThroughGroupTable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    // Creates a fresh database file in a temporary folder under its own connection name, which is
    // closed at the end.
    QSqlDatabase db = ContestDatabase::create(dir.filePath("qzbank.db"), "tst_input_serial", &error);
    QVERIFY2(db.isOpen(), qPrintable(error));
    {
        QSqlQuery q(db);
        // In the groupname table, ID 5 maps to groupno 2 and ID 7 to groupno 9.
        QVERIFY(q.exec("insert into groupname (ID, groupno, groupname) values (5, 2, '一队'), (7, 9, '二队')"));
    }
    {
        SqlContestantLookup lookup(db);
        QStringList messages;
        SerialDecoder decoder(SerialDecoderConfig::fromSettings(model::ktb50(), QString(), "10"), &lookup,
                              [&](const QString &m) { messages << m; });
        // Handset 5 -> contestant 2; handset 8 has no contestant: the message,
        // once however often it presses, and never a press. A frame with a
        // bad check byte, or one cut before its terminator, asks nothing.
        QCOMPARE(feedAll(decoder,
                         {"AA 35 9F 0D", "AA 38 92 0D", "AA 37 9D 0D", "AA 39 00 0D", "AA 38 92 0D", "BB 38 92 BB", "AA 3B 91",
                          "AA 3B 91 55"}),
                 (QStringList {"press 2", "press 9", "lamp off"}));
        // Handset 8 presses three times but is reported once. The frame with the bad check byte 00
        // and the two frames for handset 11 that lack a terminator never reach the lookup.
        QCOMPARE(messages, QStringList {QStringLiteral("找不到参赛组！")});
        QCOMPARE(decoder.unknownHandsets(), QVector<int> {8});
        // Another unknown handset is a report of its own.
        QCOMPARE(feedAll(decoder, {"AA 3B 91 0D", "AA 3B 91 0D"}), QStringList());
        QCOMPARE(messages.size(), 2);
        // Handset 11 is a new unknown, so it gets one more message; repeats add none.
        QCOMPARE(decoder.unknownHandsets(), (QVector<int> {8, 11}));
    }
    {
        // KTB-40 buzzers send the contestant number itself: 2 and 9 take
        // part, 4 does not.
        SqlContestantLookup lookup(db);
        QStringList messages;
        SerialDecoder decoder(SerialDecoderConfig::fromSettings(model::ktb40(), QString(), "10"), &lookup,
                              [&](const QString &m) { messages << m; });
        // KTB-40 looks up the contestant number itself: 0x31 is 2 and 0x38 is 9, both groupno
        // values. 0x33 is 4, which has no group, and 0x39 is the host unit.
        QCOMPARE(feedAll(decoder, {"AA 31 BB", "AA 33 BB", "AA 38 0D", "AA 33 0D", "AA 39 BB"}),
                 (QStringList {"press 2", "press 9", "host 10"}));
        QCOMPARE(messages, QStringList {QStringLiteral("找不到参赛组！")});
        QCOMPARE(decoder.unknownHandsets(), QVector<int> {4});
    }
    // Drops this copy of the handle so that nothing still refers to the named connection when it
    // is closed.
    db = QSqlDatabase();
    ContestDatabase::close("tst_input_serial");
}

void TestSerialInput::lineNoiseCrownsNoOne_data()
{
    QTest::addColumn<QString>("buzzerModel");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("ktb50 seed 1") << model::ktb50() << 1u;
    QTest::newRow("ktb50 seed 202") << model::ktb50() << 202u;
    QTest::newRow("ktb50 seed 77777") << model::ktb50() << 77777u;
    QTest::newRow("ktb40 seed 5") << model::ktb40() << 5u;
}

// A megabyte of random bytes, in receive events of random sizes, with whole
// frames of contestant 3 (handset 5) dropped in at random places: no press
// for a handset without a contestant, at most one report per handset, and
// every whole frame still decoded whatever noise came before it.
void TestSerialInput::lineNoiseCrownsNoOne()
{
    QFETCH(QString, buzzerModel);
    QFETCH(quint32, seed);
    const bool ktb50 = buzzerModel == model::ktb50();
    FakeContestantLookup lookup;
    lookup.groups = {{5, 3}, {6, 4}};
    // Only contestants 3 and 4 exist, so any other number decoded from noise must become an
    // unknown report, not a press.
    lookup.contestants = {3, 4};
    int messages = 0;
    SerialDecoder decoder(SerialDecoderConfig::fromSettings(buzzerModel, QString(), "10"), &lookup, [&](const QString &m) {
        QCOMPARE(m, SerialDecoder::contestantNotFoundMessage());
        ++messages;
    });
    // One whole press for contestant 3 in each format: KTB-50 handset 5, or KTB-40 byte 0x32.
    const QByteArray frame = ktb50 ? hex("AA 35 9F 0D") : hex("AA 32 BB");

    // A fixed seed per row keeps any failure reproducible.
    QRandomGenerator random(seed);
    QByteArray noise(1 << 20, Qt::Uninitialized);
    // fillRange counts in 32-bit words, so 1 MiB takes 262144 of them.
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / int(sizeof(quint32)));
    int framesIn = 0;
    QMap<int, int> presses;
    int hostPresses = 0;
    for (qsizetype pos = 0; pos < noise.size();) {
        // Chunk lengths run from 1 to 600 bytes, and the last chunk is cut to what remains.
        const qsizetype len = std::min<qsizetype>(1 + random.bounded(600), noise.size() - pos);
        QByteArray chunk = noise.mid(pos, len);
        pos += len;
        // One chunk in eight gets a whole frame at a random position, which may be its very end.
        // That is about 430 frames over roughly 3500 chunks.
        if (random.bounded(8) == 0) {
            chunk.insert(random.bounded(int(chunk.size()) + 1), frame);
            ++framesIn;
        }
        for (const BuzzerEvent &e : decoder.feed(chunk)) {
            if (e.kind == BuzzerEvent::Kind::Press)
                ++presses[e.number];
            else if (e.kind == BuzzerEvent::Kind::HostPress)
                ++hostPresses;
        }
    }
    // Guards against a seed that inserts too few frames to prove anything.
    QVERIFY(framesIn > 100);
    // Only contestants 3 and 4 take part (KTB-50: through handsets 5 and 6).
    for (auto it = presses.cbegin(); it != presses.cend(); ++it)
        QVERIFY2(it.key() == 3 || it.key() == 4, qPrintable(QStringLiteral("press %1").arg(it.key())));
    const QVector<int> &unknown = decoder.unknownHandsets();
    // No handset is reported twice, and there is exactly one message per report.
    QCOMPARE(qsizetype(QSet<int>(unknown.cbegin(), unknown.cend()).size()), unknown.size());
    QCOMPARE(qsizetype(messages), unknown.size());
    // Handsets that have contestants, and the host unit 10, must never show up as unknown.
    for (int handset : unknown)
        QVERIFY(ktb50 ? handset != 5 && handset != 6 && handset != 10 : handset != 3 && handset != 4 && handset != 10);
    // There must be at least as many presses as inserted frames. Noise may add presses for 3, but
    // no inserted frame may be lost.
    QVERIFY2(presses.value(3) >= framesIn, qPrintable(QStringLiteral("%1 of %2").arg(presses.value(3)).arg(framesIn)));
    Q_UNUSED(hostPresses);
}

void TestSerialInput::scoreDisplayFrame_data()
{
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("frame");
    // A frame is AA 03, the display number, three value bytes, a check byte and 0D.
    QTest::newRow("7 on display 4") << 4 << 7 << "AA 03 04 00 00 07 AA 0D";
    // 1234 splits into hundreds 12, tens 3 and units 4. The check is AA^03^01^0C^03^04 = A3.
    QTest::newRow("1234 as 12,3,4") << 1 << 1234 << "AA 03 01 0C 03 04 A3 0D";
    QTest::newRow("zero") << 2 << 0 << "AA 03 02 00 00 00 AB 0D";
    // Negative values are shown as 0.
    QTest::newRow("negative as 0") << 2 << -5 << "AA 03 02 00 00 00 AB 0D";
    QTest::newRow("999") << 10 << 999 << "AA 03 0A 09 09 09 AA 0D";
}

void TestSerialInput::scoreDisplayFrame()
{
    QFETCH(int, display);
    QFETCH(int, value);
    QFETCH(QString, frame);
    const QByteArray f = qs::scoreDisplayFrame(display, value);
    QCOMPARE(hexBytes(f), frame);
    quint8 x = 0;
    // The check byte is the XOR of the first six bytes; for "7 on display 4", AA^03^04^00^00^07 =
    // AA.
    for (int i = 0; i < 6; ++i)
        x ^= quint8(f[i]);
    QCOMPARE(quint8(f[6]), x);
}

void TestSerialInput::sentFrameReaderSplitsStream()
{
    SentFrameReader reader;
    // A stray 0x55 between two frames must come out as one unknown byte without spoiling the
    // frames around it.
    QByteArray stream = qs::scoreDisplayFrame(3, 1234) + ktb50ResetFrame() + QByteArray("\x55", 1) + ktb40ResetFrame();
    QStringList seen;
    // Fed in awkward pieces.
    for (int i = 0; i < stream.size(); i += 3) {
        for (const SentFrame &f : reader.feed(stream.mid(i, 3)))
            seen << describe(f);
    }
    QCOMPARE(seen, (QStringList {"score 3 1234", "reset ktb50", "unknown 55", "reset ktb40"}));
    QCOMPARE(hexBytes(resetFrame(SerialFormat::Ktb50)), QString("AA 01 AB 0D"));
    QCOMPARE(hexBytes(resetFrame(SerialFormat::Ktb40)), QString("AA CC BB"));
}

void TestSerialInput::serialLinkOnPseudoTerminal()
{
    test::PtyPair pty;
    QVERIFY(pty.isValid());
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("ports"));
    // The link resolves COM3 through ports/COM3 under the program folder.
    QVERIFY(QFile::link(pty.slavePath(), home.filePath("ports/COM3")));

    QtSerialLink link {ProgramFolder(home.path())};
    QVERIFY2(link.open("COM3", 19200), qPrintable(link.errorString()));
    // devicePath() gives the resolved terminal path, not the link.
    QCOMPARE(link.devicePath(), pty.slavePath());

    FakeContestantLookup lookup;
    lookup.groups = {{5, 3}};
    SerialDecoder decoder(SerialDecoderConfig::fromSettings(model::ktb50(), QString(), "10"), &lookup);
    QStringList presses;
    connect(&link, &SerialLink::bytesReceived, this, [&](const QByteArray &bytes) {
        for (const BuzzerEvent &e : decoder.feed(bytes))
            presses << text(e);
    });

    // A frame in two writes, then two frames at once.
    QVERIFY(pty.write(hex("AA 35")));
    // Waiting for the decoder to reach state 5 after "AA 35" makes sure the two halves arrive as
    // separate receive events.
    QTRY_COMPARE_WITH_TIMEOUT(decoder.state(), 5, 10000);
    QVERIFY(pty.write(hex("9F 0D")));
    QTRY_COMPARE_WITH_TIMEOUT(presses.size(), 1, 10000);
    QVERIFY(pty.write(hex("AA 3A 90 0D AA 01 BA 0D")));
    QTRY_COMPARE_WITH_TIMEOUT(presses, (QStringList {"press 3", "host 10", "lamp red"}), 10000);

    // What the program sends reaches the device unchanged.
    QVERIFY(link.write(qs::scoreDisplayFrame(4, 7)));
    // The 8-byte frame is read on the device side byte for byte.
    QCOMPARE(hexBytes(pty.read(8)), QString("AA 03 04 00 00 07 AA 0D"));

    link.close();
    QVERIFY(!link.isOpen());
    // A write on a closed link fails.
    QVERIFY(!link.write(ktb50ResetFrame()));
    // A device path is used as it is.
    QVERIFY2(link.open(pty.slavePath(), 9600), qPrintable(link.errorString()));
    QCOMPARE(link.devicePath(), pty.slavePath());
    // "COM" without a number cannot be opened, and the link stays closed.
    QVERIFY(!link.open("COM", 9600) && !link.isOpen());
}

// The device holds XOFF: the link's write returns at once, and the frames
// go out once the device sends XON.
void TestSerialInput::writeDoesNotWaitForXoff()
{
    test::PtyPair pty;
    QVERIFY(pty.isValid());
    // A default ProgramFolder is enough here because the slave path is opened directly.
    QtSerialLink link {ProgramFolder()};
    QVERIFY2(link.open(pty.slavePath(), 19200), qPrintable(link.errorString()));
    QByteArray received;
    connect(&link, &SerialLink::bytesReceived, this, [&](const QByteArray &bytes) { received += bytes; });

    // 0x13 from the device side makes the link hold back its output.
    QVERIFY(pty.write(QByteArray(1, '\x13'))); // XOFF
    QTest::qWait(50);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(link.write(qs::scoreDisplayFrame(4, 7)));
    QVERIFY(link.write(qs::scoreDisplayFrame(5, 8)));
    // Far below the second a write used to wait for its bytes.
    QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
    // Nothing reaches the device within 200 ms while XOFF holds.
    QCOMPARE(pty.read(1, 200), QByteArray());

    QVERIFY(pty.write(QByteArray(1, '\x11'))); // XON
    // After XON both frames arrive in order, 16 bytes in all. The second check is
    // AA^03^05^00^00^08 = A4.
    QCOMPARE(hexBytes(pty.read(16)), QString("AA 03 04 00 00 07 AA 0D AA 03 05 00 00 08 A4 0D"));
    // Received bytes come through as before.
    QVERIFY(pty.write(hex("AA 35 9F 0D")));
    QTRY_COMPARE_WITH_TIMEOUT(hexBytes(received), QString("AA 35 9F 0D"), 10000);
    link.close();
}

// The device behind ports/COM3 goes away: the link says so once, closes the
// port (no busy loop on a dead descriptor), drops what it still held for it,
// and opens the port again once a new device appears under the same name.
void TestSerialInput::lostDeviceIsReportedAndReopened()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("ports"));
    const QString com3 = home.filePath("ports/COM3");
    auto first = std::make_unique<test::PtyPair>();
    QVERIFY(first->isValid());
    QVERIFY(QFile::link(first->slavePath(), com3));

    QtSerialLink link {ProgramFolder(home.path())};
    QSignalSpy lost(&link, &SerialLink::linkLost);
    QSignalSpy restored(&link, &SerialLink::linkRestored);
    QByteArray received;
    connect(&link, &SerialLink::bytesReceived, this, [&](const QByteArray &bytes) { received += bytes; });
    QVERIFY2(link.open("COM3", 19200), qPrintable(link.errorString()));
    QVERIFY(link.write(ktb50ResetFrame()));
    // Reading the reset frame shows that the first device receives before the loss.
    QCOMPARE(hexBytes(first->read(4)), QString("AA 01 AB 0D"));

    // Bytes the device holds back (XOFF) when it goes away are not sent to
    // the next one.
    QVERIFY(first->write(QByteArray(1, '\x13')));
    QTest::qWait(50);
    // This frame stays queued behind XOFF when the device goes away.
    QVERIFY(link.write(qs::scoreDisplayFrame(9, 9)));
    QTest::qWait(50);
    // Closing the master end makes the slave side fail, and the link reports that as a loss.
    first->closeFarEnd();
    // Its name now leads nowhere (the freed terminal number may soon serve
    // another test's device).
    QVERIFY(QFile::remove(com3));
    QVERIFY(QFile::link(home.filePath("gone"), com3));
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 10000);
    QVERIFY(!link.isOpen());
    QVERIFY(link.isReopening());
    // Only a non-empty loss text is required, whatever its wording.
    QVERIFY(!lost.at(0).at(0).toString().isEmpty());
    QVERIFY(!link.write(ktb50ResetFrame()));

    // Idle while the device is away, and nothing more said.
    test::checkIdleWhileAway(lost, restored);
    // The reopen half assumes the idle check passed, so a failure ends the slot here.
    if (QTest::currentTestFailed())
        return;

    // A new device under the same name: reopened within the retry interval.
    test::PtyPair second;
    QVERIFY(second.isValid());
    QVERIFY(QFile::remove(com3));
    QVERIFY(QFile::link(second.slavePath(), com3));
    // Allows about three reopen intervals, plus slack, for the retry timer.
    QTRY_COMPARE_WITH_TIMEOUT(restored.size(), 1, 3 * QtSerialLink::kReopenIntervalMs + 2000);
    QVERIFY(link.isOpen());
    QCOMPARE(link.devicePath(), second.slavePath());
    QCOMPARE(lost.size(), 1);

    // Presses and frames work again; nothing of the first device's queue.
    QVERIFY(second.write(hex("AA 35 9F 0D")));
    QTRY_COMPARE_WITH_TIMEOUT(hexBytes(received), QString("AA 35 9F 0D"), 10000);
    QVERIFY(link.write(ktb50ResetFrame()));
    QCOMPARE(hexBytes(second.read(4)), QString("AA 01 AB 0D"));
    // Only the new reset frame arrives; the frame held under XOFF for the first device never shows
    // up.
    QCOMPARE(second.read(1, 200), QByteArray());

    // Closed by the screen: a device lost afterwards is nobody's concern.
    link.close();
    QVERIFY(!link.isReopening());
    second.closeFarEnd();
    // 300 ms gives a closed link time to report the second loss, if it were still watching the
    // port.
    QTest::qWait(300);
    QCOMPARE(lost.size(), 1);
}

// A port that cannot be opened says why in the operator's words, whatever
// the system's language: another program holds it, or nothing is behind
// its name.
void TestSerialInput::openFailureSaysWhyInChinese_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<QString>("why");
    // The expected texts are errorString() values, the same whatever the system locale.
    QTest::newRow("held by another link") << true << QStringLiteral("权限不足或端口已被占用");
    QTest::newRow("nothing behind the name") << false << QStringLiteral("找不到设备");
}

void TestSerialInput::openFailureSaysWhyInChinese()
{
    QFETCH(bool, held);
    QFETCH(QString, why);
    test::PtyPair pty;
    QVERIFY(pty.isValid());
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("ports"));
    QVERIFY(QFile::link(pty.slavePath(), home.filePath("ports/COM1")));
    QtSerialLink holder {ProgramFolder(home.path())};
    // With held set, a first link opens COM1 so that the second link cannot.
    if (held)
        QVERIFY2(holder.open("COM1", 19200), qPrintable(holder.errorString()));
    QtSerialLink link {ProgramFolder(home.path())};
    // A device path is opened as it is.
    QVERIFY(!link.open(held ? QStringLiteral("COM1") : home.filePath("gone"), 19200));
    QCOMPARE(link.errorString(), why);
    // openFailedMessage puts the port name and the reason into one fixed sentence.
    QCOMPARE(HandsetHub::openFailedMessage(QStringLiteral("COM1"), link.errorString()),
             QStringLiteral("无法打开端口 COM1（%1），每秒重试一次").arg(why));
    link.close();
    // Closes both links before the terminal pair goes out of scope.
    holder.close();
}

void TestSerialInput::comNamesFollowProgramFolder()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("ports"));
    test::PtyPair a;
    test::PtyPair b;
    QVERIFY(a.isValid() && b.isValid());
    QVERIFY(QFile::link(a.slavePath(), home.filePath("ports/COM10")));
    QVERIFY(QFile::link(b.slavePath(), home.filePath("ports/COM2")));
    const ProgramFolder folder(home.path());

    QCOMPARE(serialDevicePath("COM2", folder), b.slavePath());
    // Port names match regardless of case, and an absolute path passes through unchanged.
    QCOMPARE(serialDevicePath("com10", folder), a.slavePath());
    QCOMPARE(serialDevicePath("/dev/ttyUSB7", folder), QString("/dev/ttyUSB7"));
    QCOMPARE(comPortNumber("COM10"), 10);
    QCOMPARE(comPortNumber("COM1"), 1);

    QStringList ports {"stale"};
    // ListSerialPorts replaces the list's contents; the "stale" entry would fail the COM check
    // below.
    ListSerialPorts(ports, folder);
    QVERIFY(ports.size() >= 2);
    // Entries sort by port number, so COM2 comes before COM10, which a plain string sort would not
    // give. Each entry ends with "(COMn)" and shows the device path.
    QVERIFY2(ports[0].endsWith("(COM2)") && ports[0].contains(b.slavePath()), qPrintable(ports.join('|')));
    QVERIFY2(ports[1].endsWith("(COM10)"), qPrintable(ports.join('|')));
    for (const QString &p : ports)
        QVERIFY2(portNameOfListEntry(p).startsWith("COM"), qPrintable(p));
    QCOMPARE(portNameOfListEntry(ports[1]), QString("COM10"));
}

QTEST_GUILESS_MAIN(TestSerialInput)
#include "tst_input_serial.moc"
