// Wired buzzers: the receive decoder, the frames sent, and the serial link
// on a real pseudo-terminal.
#include "input/contestantlookup.h"
#include "core/contestdb.h"
#include "ptypair.h"
#include "input/serialdecoder.h"
#include "input/serialframes.h"
#include "input/seriallink.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;

namespace {

QByteArray hex(const QString &text)
{
    QByteArray out;
    if (!parseHexBytes(text, out))
        qFatal("bad hex in test: %s", qPrintable(text));
    return out;
}

QString text(const BuzzerEvent &e)
{
    return e.kind == BuzzerEvent::Kind::HostPress ? QStringLiteral("host %1").arg(e.number) : describe(e);
}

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

class TestSerialInput : public QObject
{
    Q_OBJECT

private slots:
    void decoder_data();
    void decoder();
    void mapsHandsetsThroughGroupTable();
    void scoreDisplayFrame_data();
    void scoreDisplayFrame();
    void sentFrameReaderSplitsStream();
    void serialLinkOnPseudoTerminal();
    void comNamesFollowProgramFolder();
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
    QTest::newRow("ktb40 0x30 is contestant 1") << k40 << "" << "" << QStringList{"AA 30 BB"} << QStringList{"press 1"};
    QTest::newRow("ktb40 0x39 is contestant 10") << k40 << "" << "" << QStringList{"AA 39 0D"} << QStringList{"press 10"};
    QTest::newRow("ktb40 unit QDQ_ZKIDH is the host") << k40 << "" << "10" << QStringList{"AA 39 BB"} << QStringList{"host 10"};
    QTest::newRow("ktb40 noise skipped, terminator awaited")
        << k40 << "" << "" << QStringList{"00 11 AA 32 55 BB"} << QStringList{"press 3"};
    QTest::newRow("ktb40 link lamp") << k40 << "" << "" << QStringList{"AA DD BB AA DD 00"}
                                     << QStringList{"lamp red", "lamp off"};
    QTest::newRow("ktb40 0xBB starts nothing") << k40 << "" << "" << QStringList{"BB 31 BB"} << QStringList{};

    QTest::newRow("ktb50 AA 35 9F 0D is handset 5") << k50 << "" << "10" << QStringList{"AA 35 9F 0D"} << QStringList{"press 3"};
    QTest::newRow("ktb50 0xBB start and terminator") << k50 << "" << "10" << QStringList{"BB 35 9F BB"} << QStringList{"press 3"};
    QTest::newRow("ktb50 bad check byte dropped") << k50 << "" << "10" << QStringList{"AA 35 9E 0D"} << QStringList{"lamp off"};
    QTest::newRow("ktb50 split after start") << k50 << "" << "10" << QStringList{"AA", "35 9F 0D"} << QStringList{"press 3"};
    QTest::newRow("ktb50 split after handset") << k50 << "" << "10" << QStringList{"AA 35", "9F 0D"} << QStringList{"press 3"};
    QTest::newRow("ktb50 split byte by byte") << k50 << "" << "10" << QStringList{"AA", "35", "9F", "0D"} << QStringList{"press 3"};
    QTest::newRow("ktb50 two frames in one event") << k50 << "" << "10" << QStringList{"AA 35 9F 0D AA 36 9C 0D"}
                                                   << QStringList{"press 3", "press 4"};
    QTest::newRow("ktb50 host unit not mapped") << k50 << "" << "10" << QStringList{"AA 3A 90 0D"} << QStringList{"host 10"};
    QTest::newRow("ktb50 link lamp red") << k50 << "" << "10" << QStringList{"AA 01 BA 0D"} << QStringList{"lamp red"};
    QTest::newRow("ktb50 link lamp off") << k50 << "" << "10" << QStringList{"BB 01 BA 00", "AA 01 00"}
                                         << QStringList{"lamp off", "lamp off"};
    QTest::newRow("voting model selects ktb50 frames") << model::ktb30() << k50 << "10" << QStringList{"AA 35 9F 0D"}
                                                       << QStringList{"press 3"};
    QTest::newRow("ktb40 buzzers answer link as ktb40") << k40 << k50 << "10" << QStringList{"AA 01 BB", "AA 35 9F 0D"}
                                                        << QStringList{"lamp red", "press 3"};
}

void TestSerialInput::decoder()
{
    QFETCH(QString, buzzerModel);
    QFETCH(QString, votingModel);
    QFETCH(QString, hostUnit);
    QFETCH(QStringList, receiveEvents);
    QFETCH(QStringList, expected);

    FakeContestantLookup lookup;
    lookup.groups = {{5, 3}, {6, 4}};
    QStringList messages;
    SerialDecoder decoder(SerialDecoderConfig::fromSettings(buzzerModel, votingModel, hostUnit), &lookup,
                          [&](const QString &m) { messages << m; });
    QCOMPARE(feedAll(decoder, receiveEvents), expected);
    QCOMPARE(messages, QStringList());
    QCOMPARE(decoder.state(), 0);
    if (QString::fromLatin1(QTest::currentDataTag()).contains(QLatin1String("host")))
        QCOMPARE(lookup.lookups, 0);
}

void TestSerialInput::mapsHandsetsThroughGroupTable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    QSqlDatabase db = ContestDatabase::create(dir.filePath("qzbank.db"), "tst_input_serial", &error);
    QVERIFY2(db.isOpen(), qPrintable(error));
    {
        QSqlQuery q(db);
        QVERIFY(q.exec("insert into groupname (ID, groupno, groupname) values (5, 2, '一队'), (7, 9, '二队')"));
    }
    {
        SqlContestantLookup lookup(db);
        QStringList messages;
        SerialDecoder decoder(SerialDecoderConfig::fromSettings(model::ktb50(), QString(), "10"), &lookup,
                              [&](const QString &m) { messages << m; });
        // Handset 5 -> contestant 2; handset 8 has no contestant: the message,
        // and the press still comes with the handset number. A frame with a
        // bad check byte asks nothing.
        QCOMPARE(feedAll(decoder, {"AA 35 9F 0D", "AA 38 92 0D", "AA 37 9D 0D", "AA 39 00 0D"}),
                 (QStringList{"press 2", "press 8", "press 9", "lamp off"}));
        QCOMPARE(messages, QStringList{QStringLiteral("找不到参赛组！")});
    }
    db = QSqlDatabase();
    ContestDatabase::close("tst_input_serial");
}

void TestSerialInput::scoreDisplayFrame_data()
{
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("frame");
    QTest::newRow("7 on display 4") << 4 << 7 << "AA 03 04 00 00 07 AA 0D";
    QTest::newRow("1234 as 12,3,4") << 1 << 1234 << "AA 03 01 0C 03 04 A3 0D";
    QTest::newRow("zero") << 2 << 0 << "AA 03 02 00 00 00 AB 0D";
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
    for (int i = 0; i < 6; ++i)
        x ^= quint8(f[i]);
    QCOMPARE(quint8(f[6]), x);
}

void TestSerialInput::sentFrameReaderSplitsStream()
{
    SentFrameReader reader;
    QByteArray stream = qs::scoreDisplayFrame(3, 1234) + ktb50ResetFrame() + QByteArray("\x55", 1) + ktb40ResetFrame();
    QStringList seen;
    // Fed in awkward pieces.
    for (int i = 0; i < stream.size(); i += 3) {
        for (const SentFrame &f : reader.feed(stream.mid(i, 3)))
            seen << describe(f);
    }
    QCOMPARE(seen, (QStringList{"score 3 1234", "reset ktb50", "unknown 55", "reset ktb40"}));
    QCOMPARE(hexBytes(resetFrame(SerialFormat::Ktb50)), QString("AA 01 AB 0D"));
    QCOMPARE(hexBytes(resetFrame(SerialFormat::Ktb40)), QString("AA CC BB"));
}

void TestSerialInput::serialLinkOnPseudoTerminal()
{
    test::PtyPair pty;
    QVERIFY(pty.isValid());
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath("ports"));
    QVERIFY(QFile::link(pty.slavePath(), home.filePath("ports/COM3")));

    QtSerialLink link{ProgramFolder(home.path())};
    QVERIFY2(link.open("COM3", 19200), qPrintable(link.errorString()));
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
    QTRY_COMPARE_WITH_TIMEOUT(decoder.state(), 5, 10000);
    QVERIFY(pty.write(hex("9F 0D")));
    QTRY_COMPARE_WITH_TIMEOUT(presses.size(), 1, 10000);
    QVERIFY(pty.write(hex("AA 3A 90 0D AA 01 BA 0D")));
    QTRY_COMPARE_WITH_TIMEOUT(presses, (QStringList{"press 3", "host 10", "lamp red"}), 10000);

    // What the program sends reaches the device unchanged.
    QVERIFY(link.write(qs::scoreDisplayFrame(4, 7)));
    QCOMPARE(hexBytes(pty.read(8)), QString("AA 03 04 00 00 07 AA 0D"));

    link.close();
    QVERIFY(!link.isOpen());
    QVERIFY(!link.write(ktb50ResetFrame()));
    // A device path is used as it is.
    QVERIFY2(link.open(pty.slavePath(), 9600), qPrintable(link.errorString()));
    QCOMPARE(link.devicePath(), pty.slavePath());
    QVERIFY(!link.open("COM", 9600) && !link.isOpen());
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
    QCOMPARE(serialDevicePath("com10", folder), a.slavePath());
    QCOMPARE(serialDevicePath("/dev/ttyUSB7", folder), QString("/dev/ttyUSB7"));
    QCOMPARE(comPortNumber("COM10"), 10);
    QCOMPARE(comPortNumber("COM1"), 1);

    QStringList ports{"stale"};
    ListSerialPorts(ports, folder);
    QVERIFY(ports.size() >= 2);
    QVERIFY2(ports[0].endsWith("(COM2)") && ports[0].contains(b.slavePath()), qPrintable(ports.join('|')));
    QVERIFY2(ports[1].endsWith("(COM10)"), qPrintable(ports.join('|')));
    for (const QString &p : ports)
        QVERIFY2(portNameOfListEntry(p).startsWith("COM"), qPrintable(p));
    QCOMPARE(portNameOfListEntry(ports[1]), QString("COM10"));
}

QTEST_GUILESS_MAIN(TestSerialInput)
#include "tst_input_serial.moc"
